"""Emoji and symbols that carry meaning, as sellers type them on a phone: a
flag is its country (two regional indicators, two letters), ❌ and 🚫 before a
value exclude it, ➕ joins two items, an arrow beside an order word restates
it, 💰 after 多少 is the money, 📦 the stock, 🔝 the top; pictographs that say
nothing are language. A symbol of meaning that no reading applies, a flag of a
country the catalogue lacks and an excluded value that does not exist stay
asked."""

import pytest

import journey_cases as jc
from heldout13_cases import (CA, DE, DESC, IO, JP, NOW, UK, among, b, many, ne, s, t)
from journey_cases import C
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)

from harbex.query.services.planner import kestrun

CASES = [
    # flags, alone, side by side, beside a code of Latin letters and inside a sentence
    C("🇩🇪 近7天订单量", "flag", IO, t("orders", DE), win="近7天"),
    C("🇺🇸🇯🇵 上周销量分别多少", "flag", IO, among("country_name", ("美国", "日本"), "order_qty"), win="上周"),
    C("上个月🇬🇧卖了多少💰", "flag", IO, t("price", UK), win="上月"),
    C("🇨🇦站 近30天 毛利", "flag", IO, t("gross_profit", CA), win="近30天"),
    C("日本站上周订单量多少🇯🇵", "flag", IO, t("orders", JP), win="上周"),  # the flag restates the country
    # exclusion before a value, a flag among them
    C("❌Walmart 上周各平台订单量", "exclude", IO, b("platform_name", "orders", ne("platform_name", "Walmart")),
      win="上周"),
    C("各国家上月销售额 🚫🇺🇸", "exclude", IO, b("country_name", "price", ne("country_name", "美国")), win="上月"),
    C("⛔ 二部，各部门近7天毛利", "exclude", IO, b("dept_name", "gross_profit", ne("dept_name", "二部")), win="近7天"),
    # joining, order, top and hints
    C("🇯🇵 上周 销量➕订单量", "join", IO, many(("order_qty", "orders"), None, JP), win="上周"),
    C("上周各品牌销售额 📉 降序", "order", IO, b("brand_name", "price", order=DESC), win="上周"),
    C("各仓可售库存 🔽 排序", "order", "V", s("available_qty", "warehouse_name", order=DESC), win=NOW),
    C("🔝5 品牌 上月毛利", "top", IO, b("brand_name", "gross_profit", order=DESC, limit=5), win="上月"),
    C("🙏🙏 上周✨各渠道✨订单量 😂", "decoration", IO, b("channel_name", "orders"), win="上周"),
    C("🔥🔥 上周各国家销售额", "decoration", IO, b("country_name", "price"), win="上周"),
    C("近7天各品牌订单量！📈", "decoration", IO, b("brand_name", "orders"), win="近7天"),
    # asked: a country the catalogue lacks, a value that does not exist, a symbol with no safe reading
    C("🇧🇷 上周销量", "flag"),
    C("🇮🇹站 上月销售额", "flag"),
    C("❌Shopee 上月各平台销售额", "exclude"),
    C("Temu❌ 上月各平台销售额", "exclude"),
    C("各品牌上月毛利 ⬆️", "order"),
    C("各国家上周销量 ⬆️ 从高到低", "order"),
    C("🔥品牌 上月销售额", "top"),
    C("上周销量 ➕", "join"),
    C("🏴\U000e0067\U000e0062\U000e0065\U000e006e\U000e0067\U000e007f 上周销售额", "flag"),
    # a verdict on the stock with no figure and no bar
    C("库存够不够", "verdict"),
    C("美国仓库存还够吗", "verdict"),
    C("日本库存多不多", "verdict"),
]

globals().update(jc.answer_checks(CASES))


@pytest.mark.parametrize("typed,read", [
    ("🇬🇧🇩🇪 上月", "GB DE 上月"),        # two flags are two codes
    ("明天🇺🇸能卖多少", "明天US能卖多少"),
    ("🇺🇸vs🇯🇵", "US vs JP"),              # a code stands apart from Latin letters
    ("❌Temu", "不要Temu"),
    ("❌不要Temu", "不要Temu"),            # the word already says it
    ("多少💵", "多少钱"),                  # the money, never a currency
    ("销售额💵 上月", "销售额💵 上月"),      # beside a figure of money it restates it
    ("📦 各仓可售 ⬇️ 从多到少", "📦 各仓可售 ⬇️ 从多到少"),
])
def test_symbols_are_read_as_their_words(typed, read):
    assert kestrun._read_symbols(typed)[0] == read


def test_a_symbol_read_is_disclosed_and_quoted_as_typed(flow):
    notes = " ".join(flow("销售额 按平台 ❌Temu 上月")["answer_contract"]["required_disclosures_zh"])
    assert "「❌」→「不要」" in notes
    asked = " ".join(flow("🇧🇷 上周销量")["model_view"]["pending_confirmations_zh"])
    assert "「🇧🇷」" in asked
