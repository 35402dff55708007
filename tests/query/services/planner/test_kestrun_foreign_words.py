"""Chinese written the Japanese way, German words among Chinese or English,
and Sichuan words plan as their Mandarin twins do, for every reader (figures,
fields, values, order and time); a word for a figure the catalogue lacks
stays asked, and words English, Mandarin or the catalogue share with those
languages keep their own reading."""
import pytest

from harbex.query.services.planner import kestrun
from test_kestrun_lexicon import plan, shape  # noqa: F401  (plan is a fixture)

READ_AS = "已按简体/普通话用词理解问题"


@pytest.mark.parametrize("question,twin", [
    # Japanese: periods, の between words, X別 as each X, an order, a currency, holidays X の日.
    ("先週の国別注文数", "上周各国家订单量"),
    ("今月のチャネル別売上高 多い順", "本月各渠道销售额从高到低"),
    ("一昨日のTemuの販売数量", "前天Temu的销量"),
    ("前四半期のブランド別粗利", "上季度各品牌毛利"),
    ("先々月の広告費", "上上个月的广告费"),
    ("先月の売上 ユーロで", "上个月的销售额 按欧元"),
    ("海の日の売上", "海之日的销售额"),
    ("敬老の日のプラットフォーム別注文数", "敬老之日各平台订单量"),
    ("スポーツの日の粗利", "体育之日的毛利"),
    ("各倉庫の在途在庫", "各仓库的在途库存"),
    # German: inflected periods, figures, fields after nach/pro/各, ohne, holidays.
    ("Gewinn nach Marke letzten Monat", "上个月按品牌的毛利"),
    ("vorgestern Bestellungen pro Kanal", "前天按渠道的订单量"),
    ("Werbekosten diese Woche", "本周广告费"),
    ("Absatz letzte 14 Tage ohne heute", "近14天不含今天的销量"),
    ("die letzten 7 Tage Gewinn nach Ländern", "近7天按国家的毛利"),
    ("各 Plattform Umsatz gestern", "昨天各平台销售额"),
    ("Umsatz ohne Temu diesen Monat", "本月不含Temu的销售额"),
    ("Heiligabend 的 Erlös", "平安夜的销售额"),
    ("在途 Bestand 各个 Lager", "在途库存各个仓库"),
    # Sichuan: 好多 before or after a figure, 莫得算, 一哈, closing particles.
    ("上周美国站卖了好多单", "上周美国站卖了多少单"),
    ("昨天Temu的销售额是好多嘛", "昨天Temu的销售额是多少"),
    ("本月广告费花了好多噻", "本月广告费花了多少"),
    ("莫得算加拿大 上个月各国家的销量", "不算加拿大 上个月各国家的销量"),
    ("近7天各渠道的订单量列一哈", "近7天各渠道的订单量列一下"),
    ("晓不晓得上周毛利是好多", "知不知道上周毛利是多少"),
])
def test_a_foreign_or_dialect_question_plans_as_its_mandarin_twin(plan, question, twin):
    contract = plan(question)
    assert shape(contract) == shape(plan(twin))
    assert any(t.startswith(READ_AS) and "→" in t for t in contract["answer_contract"]["required_disclosures_zh"])


@pytest.mark.parametrize("question", [
    "Konversionsrate letzte Woche",   # a ratio the catalogue has no field for
    "先月の客単価",                    # the same, in Japanese
    "letzte Woche Umsatz und Retourenquote",  # an unknown figure beside a known one
    "先月の火星の売上",                # a value that does not exist
    "上个月销售额是好多 比起火星",      # an inserted unknown value after a dialect word
])
def test_what_the_twin_asks_about_stays_asked(plan, question):
    assert plan(question)["status"] != "planned"


@pytest.mark.parametrize("text", [
    # German function words alone are English or nothing of a question.
    "sales in Euro last month",
    "top 3 pro sellers by sales",
    "Die Hard 的销量",
    "HX-DE-01 上周的销量",
    # Mandarin 好多 that asks nothing, 哈 inside a word.
    "这个月比上个月好多了",
    "哈尔滨仓的库存",
])
def test_lookalikes_read_as_typed(text):
    assert kestrun._read_writing(text) == (text, [])
