"""The seller lexicon, judged by its answers at the reference days: every
name the lexicon lists for a figure or a field of the sample is put in a
clear question and must return the rows its label's question returns (the
SQL is written once per label, from the catalogue, and every name of that
label inherits it); the same question with a figure the catalogue has no
field for put in must still ask. Beside it, the mixed English of a Chinese
frame: English verbs of selling, earning and spending read as the Chinese
verbs, and the particles of Singapore and Malaysia English wherever they
stand."""
import pytest

import journey_cases as jc
from heldout_cases import ACOS, CPC, FRESH_DAYS, MARGIN, TURNOVER, total
from journey_cases import C, S_ORDERS, S_PRICE, S_PROFIT, S_QTY, by

from harbex.query.services.planner import kestrun


def snapshot(metric, dim=None):
    if dim:
        return f"SELECT {dim}, SUM({metric}) AS {metric} FROM {{t}} WHERE {{d}} AND date_id = '{{e}}' GROUP BY {dim}"
    return total(metric, snapshot=True)


def ratio(expr, snap=False):
    return f"SELECT {expr} FROM {{t}} WHERE {{d}} AND " + ("date_id = '{e}'" if snap else "{w}")


AD = dict(tables="IOA", sql=total("advertising_fee"), A=total("ad_spend"))
# Each figure's question, by its label: the words around the name, the window and the SQL.
METRICS = {
    "销售额": ("上个月{}", "上月", dict(tables="IO", sql=S_PRICE)),
    "销量": ("上个月{}", "上月", dict(tables="IO", sql=S_QTY)),
    "订单量": ("上个月{}", "上月", dict(tables="IO", sql=S_ORDERS)),
    "毛利": ("上个月{}", "上月", dict(tables="IO", sql=S_PROFIT)),
    "毛利率": ("上个月{}", "上月", dict(tables="O", sql=ratio(MARGIN))),
    "广告费": ("上个月{}", "上月", AD),
    "广告花费": ("上个月{}", "上月", AD),
    "曝光量": ("上个月{}", "上月", dict(tables="A", sql=total("impressions"))),
    "点击量": ("上个月{}", "上月", dict(tables="A", sql=total("clicks"))),
    "广告订单量": ("上个月{}", "上月", dict(tables="A", sql=total("ad_orders"))),
    "广告销售额": ("上个月{}", "上月", dict(tables="A", sql=total("ad_sales"))),
    "acos": ("上个月{}", "上月", dict(tables="A", sql=ratio(ACOS))),
    "cpc": ("上个月{}", "上月", dict(tables="A", sql=ratio(CPC))),
    "可售库存": ("现在的{}", "当前快照", dict(tables="V", sql=snapshot("available_qty"))),
    "在途库存": ("现在的{}", "当前快照", dict(tables="V", sql=snapshot("inbound_qty"))),
    "库存周转天数": ("现在的{}", "当前快照", dict(tables="V", sql=ratio(TURNOVER, snap=True))),
}
# Each field's question, by its label: a figure of a dataset that holds it.
FIELDS = {
    "渠道": ("channel_name", "IO", "price"), "国家": ("country_name", "IO", "price"),
    "平台": ("platform_name", "IO", "price"), "品牌": ("brand_name", "IO", "price"),
    "部门": ("dept_name", "IO", "price"), "销售小组": ("team_name", "IO", "price"),
    "销售": ("team_username", "O", "price"), "开发": ("develop_username", "O", "price"),
    "渠道sku": ("sell_sku", "IO", "price"), "公司sku": ("ed_sku", "O", "price"),
    "币种": ("currency", "O", "price"),
    "广告活动": ("campaign_name", "A", "ad_spend"), "广告组": ("ad_group_name", "A", "ad_spend"),
    "asin": ("asin", "A", "ad_spend"),
    "仓库": ("warehouse_name", "V", None), "物控编码": ("pmc_code", "V", None),
}
FIELD_FIGURE = {"price": "销售额", "ad_spend": "广告花费", None: "可售库存"}
UNKNOWN = ("ROAS", "CTR", "评分", "好评率")


def lexicon_cases():
    cases = []
    for k, (name, labels, kind, _) in enumerate(kestrun._seller_lexicon()):
        label = labels[0].lower() if labels else None
        if kind == "metric" and label in METRICS:
            words, win, spec = METRICS[label]
            spec = dict(spec)
            tables, sql = spec.pop("tables"), spec.pop("sql")
            cases.append(C(words.format(name), "name", tables, sql, win, **spec))
            cases.append(C(words.format(f"{name}和{UNKNOWN[k % len(UNKNOWN)]}"), "unknown"))
        elif kind == "field" and len(labels) == 1 and label in FIELDS:
            dim, tables, metric = FIELDS[label]
            figure = FIELD_FIGURE[metric]
            if metric is None:
                cases.append(C(f"现在各{name}的{figure}", "name", tables, snapshot("available_qty", dim), "当前快照"))
            else:
                cases.append(C(f"上个月各{name}的{figure}", "name", tables, by(dim, metric), "上月"))
    # one question per name: a name of two labels the same words read alike is listed once
    return list({c.question: c for c in cases}.values())


def test_every_label_of_a_figure_or_field_has_its_question():
    # A label the lexicon reads that this table lacks would go unjudged.
    labels = {labels[0].lower() for _, labels, kind, _ in kestrun._seller_lexicon() if kind != "other" and len(labels) == 1}
    assert labels - set(METRICS) - set(FIELDS) <= {"库存", "库龄（天）", "销售额（原币）"}


globals().update(jc.answer_checks(lexicon_cases(), "test_each_name_answers_as_its_label_and_an_unknown_figure_still_asks",
                                  days=FRESH_DAYS, fixture="lexicon_verdicts"))


# ---- mixed English: a Chinese frame with English words, and its particles

IO = "IO"
MIXED = [
    # an English verb of selling in a Chinese frame that names what it counts
    C("上个月美国 sold 了多少件", "verb", IO, S_QTY.replace("{w}", "{w} AND country_name = '美国'"), "上月"),
    C("上周 TikTok sell 了多少钱", "verb", IO, S_PRICE.replace("{w}", "{w} AND platform_name = 'TikTok'"), "上周"),
    C("上个月 sold 几多单", "verb", IO, S_ORDERS, "上月"),
    C("昨天 sell 咗几多 pcs", "verb", IO, S_QTY, "昨天"),
    C("本月日本 selling 了多少 units", "verb", IO, S_QTY.replace("{w}", "{w} AND country_name = '日本'"), "本月"),
    # earning is the gross profit, spending after the word of ads the ad spend
    C("上个月 earn 了多少", "verb", IO, S_PROFIT, "上月"),
    C("上周德国 earned 几多", "verb", IO, S_PROFIT.replace("{w}", "{w} AND country_name = '德国'"), "上周"),
    C("上个月广告 spend 了多少钱", "verb", **AD, win="上月"),
    C("上周推广 spent 了多少", "verb", **AD, win="上周"),
    # particles at any place of the question
    C("上个月 leh 的 sales 多少", "particle", IO, S_PRICE, "上月"),
    C("ah 上周的 revenue 几多", "particle", IO, S_PRICE, "上周"),
    C("上个月 的 orders hor 多少", "particle", IO, S_ORDERS, "上月"),
    C("lor 本月 profit 多少", "particle", IO, S_PROFIT, "本月"),
    C("上周 meh 各 country 的 sales", "particle", IO, by("country_name"), "上周"),
    # names of the lexicon in the mixed frame
    C("上个月 gp 多少 ah", "name", IO, S_PROFIT, "上月"),
    C("上周 impr 几多 lah", "name", "A", total("impressions"), "上周"),
    # what no field answers stays asked, however it is framed
    C("上个月 ROAS 多少 ah", "unknown"),
    C("上周 CTR 几多 lah", "unknown"),
    C("上个月 earn 了多少 ROAS", "unknown"),
    C("上个月 AOV 多少 leh", "unknown"),
    C("上周 sold 了多少件 火星", "unknown"),  # an unknown value beside the verb
]


globals().update(jc.answer_checks(MIXED, "test_mixed_english_reads_as_its_chinese_twin", days=FRESH_DAYS,
                                  fixture="mixed_verdicts"))

