"""Questions that name the catalogue's own identifiers, as an engineer or an
agent writes them: a column's name (country_name, price, available_qty) is
its label, a dataset's name, alias or table (order_sale_trend_set, ds_sp_ads,
t_30201) is that dataset, and a form's keys (metric, by, dim, window,
currency, dataset) are read by what they say. An identifier the catalogue
does not hold, a column of another dataset than the one named, or a key no
reader reads stays asked."""

import journey_cases as jc
from journey_cases import C, USD
from heldout13_cases import DESC, IO, NOW, US, SC, b, cur, eq, many, original, rk, s, t
from heldout_cases import MARGIN

CASES = [
    # a column's name is its label; a field = value before 的 filters the figure after it
    C("platform_name=Amazon-SC 的 order_qty 上月合计", "col", IO, t("order_qty", SC), win="上月"),
    C("country_name=美国 的 gross_profit 上周", "col", IO, t("gross_profit", US), win="上周"),
    C("price by country_name, 上周, order desc", "col", IO, b("country_name", "price", order=DESC), win="上周"),
    # a dataset named by its name, alias or table is the scope
    C("t_30101 gross_margin by dept_name, 上月", "set", "O", rk(MARGIN, "dept_name"), win="上月"),
    C("t_30101 price by platform_name, 上周", "set", "O", b("platform_name", "price"), win="上周"),
    C("ds_inventory: inbound_qty group by warehouse_name, order desc, limit 3", "set", "V",
      s("inbound_qty", "warehouse_name", order=DESC, limit=3), win=NOW),
    C("order_sale_trend_set: price_original by currency, 上周", "set", "O", original(), win="上周"),
    C("select sum(ad_sales) from t_30301 where country_name = '日本', 上月", "set", "A",
      t("ad_sales", eq("country_name", "日本")), win="上月"),
    C("ds_order_sales 上月 price by team_username", "set", "O", b("team_username", "price"), win="上月"),
    C("数据集：订单销售趋势；指标：销售额；维度：开发；时间：上月", "set", "O", b("develop_username", "price"), win="上月"),
    # a form's keys, in any order, quoted either way, joined by & or ;
    C("{'metric': 'ad_spend', 'by': 'campaign_name', 'window': '近7天'}", "form", "A",
      b("campaign_name", "ad_spend"), win="近7天"),
    C("metric=gross_profit&by=brand_name&time=上周", "form", IO, b("brand_name", "gross_profit"), win="上周"),
    C("dataset=custom_sp_advertising_set; metric=clicks; dim=country_name; window=上月", "form", "A",
      many(("clicks",), "country_name"), win="上月"),
    C('{"by": "country_name", "metric": "price", "currency": "USD", "time": "上周", "dataset": "ds_instant"}',
      "form", "I", cur("price", USD, "country_name"), win="上周"),
    C("t_30201 available_qty by warehouse_name, latest", "form", "V", s("available_qty", "warehouse_name"), win=NOW),
    # what no reader applies stays asked
    C("refund_rate by country_name 上月", "ask"),  # a column the catalogue does not hold
    C("ds_sp_ads: available_qty by warehouse_name, 上周", "ask"),  # a column of another dataset
    C("物控库存周转 上月销售额按开发", "ask"),  # a dataset named that holds neither
    C("t_99999 price 上月", "ask"),  # a table the catalogue does not hold
    C('{"dataset": "ds_unknown", "metric": "price", "window": "上月"}', "ask"),
    C('{"metric": "price", "region": "北美", "window": "上月"}', "ask"),  # a key no reader reads
    C('{"metric": "orders", "window": "next_week"}', "ask"),  # a window no reader reads
]

globals().update(jc.answer_checks(CASES))
