"""Russian, Arabic and Filipino (Taglish) words sellers on Ozon and
Wildberries, on Noon and Amazon.ae/.sa, and Filipino assistants mix into a
question, planned as their Chinese twins: a Russian stem with the endings a
seller types (выручка, выручки, по выручке; прошлая неделя, на прошлой
неделе), по before a field or a figure as 按 it; an Arabic word with the
article and the prepositions run onto it (المبيعات, والمبيعات, بالمبيعات);
Taglish question words, linkers and request prefixes (magkano, ilan, sino,
po, yung, pakicheck). What these languages name that the catalogue lacks (a
country, a currency, a figure) or a word no row reads stays asked; English
keeps its own reading where no Filipino word stands."""

import journey_cases as jc
from heldout13_cases import ASC, DE, DESC, IO, JP, NOW, US, US_WH, WMT, b, cur, ne, s, t
from journey_cases import C, JPY, USD
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)

CASES = [
    # Russian: one stem row reads each case form; по + a field in the dative plural is 按 it
    C("за прошлую неделю выручка по странам", "ru", IO, b("country_name", "price"), "上周"),
    C("выручку по брендам покажите на этой неделе", "ru", IO, b("brand_name", "price"), "本周"),
    C("сколько заказов было вчера в Германии", "ru", IO, t("orders", DE), "昨天"),
    C("выручка по брендам в этом месяце, без TikTok", "ru", IO, b("brand_name", "price", ne("platform_name", "TikTok")),
      "本月"),
    C("топ 5 брендов по прибыли за последние 30 дней", "ru", IO, b("brand_name", "gross_profit", order=DESC, limit=5),
      "近30天"),
    C("клики по кампаниям на прошлой неделе", "ru", "A", b("campaign_name", "clicks"), "上周"),
    C("расходы на рекламу за последние 7 дней по кампаниям", "ru", "A", b("campaign_name", "ad_spend"), "近7天"),
    C("выручка в Японии в прошлом месяце в иенах", "ru", IO, cur("price", JPY, None, JP), "上月"),
    C("выручка 美国 в прошлом месяце кроме TikTok", "ru", IO, t("price", US, ne("platform_name", "TikTok")), "上月"),
    C("остатки по складам сейчас", "ru", "V", s("available_qty", "warehouse_name"), NOW),
    C("остатков меньше всего 3个 公司SKU сейчас", "ru", "V", s("available_qty", "ed_sku", order=ASC, limit=3), NOW),
    # months by their stems, and a number in Arabic-Indic digits
    C("выручка в ноябре по странам", "ru", IO, b("country_name", "price"), "11月"),
    C("المبيعات في نوفمبر حسب المنصة", "ar", IO, b("platform_name", "price"), "11月"),
    C("المبيعات آخر ٧ أيام", "ar", IO, t("price"), "近7天"),
    C("Magkano po yung sales noong Nobyembre?", "tl", IO, t("price"), "11月"),
    # Arabic: the article, و and the attached prepositions by rule
    C("المبيعات حسب الدولة الشهر الماضي", "ar", IO, b("country_name", "price"), "上月"),
    C("كم عدد الطلبات أمس في ألمانيا", "ar", IO, t("orders", DE), "昨天"),
    C("والمبيعات في اليابان هذا الشهر", "ar", IO, t("price", JP), "本月"),
    C("أعلى 5 علامات تجارية بالمبيعات الأسبوع الماضي", "ar", IO, b("brand_name", "price", order=DESC, limit=5), "上周"),
    C("تكلفة الإعلانات لكل حملة آخر 7 أيام", "ar", "A", b("campaign_name", "ad_spend"), "近7天"),
    C("المبيعات الأسبوع الماضي باستثناء أمريكا", "ar", IO, t("price", ne("country_name", "美国")), "上周"),
    C("المخزون في الطريق في 美西FBA仓 الآن", "ar", "V", s("inbound_qty", None, US_WH), NOW),
    # Filipino: question words, linkers, request prefixes; the English read as English
    C("Magkano po yung benta natin kahapon sa Japan?", "tl", IO, t("price", JP), "昨天"),
    C("Ilan po yung orders ng bawat brand ngayong buwan?", "tl", IO, b("brand_name", "orders"), "本月"),
    C("Pakicheck po ng sales per platform noong nakaraang linggo", "tl", IO, b("platform_name", "price"), "上周"),
    C("Sino po yung top 5 na salesperson by sales this month?", "tl", "O",
      b("team_username", "price", order=DESC, limit=5), "本月"),
    C("Magkano po yung gross profit ng Walmart this month?", "tl", IO, t("gross_profit", WMT), "本月"),
    C("Magkano po ang sales maliban sa Walmart last week?", "tl", IO, t("price", ne("platform_name", "Walmart")), "上周"),
    C("Ilan po yung clicks per campaign sa huling 7 araw?", "tl", "A", b("campaign_name", "clicks"), "近7天"),
    C("Paki-convert naman po sa USD yung sales natin last week", "tl", IO, cur("price", USD), "上周"),
    # an English weekday before the week it is of
    C("Ilan po yung orders natin noong Friday last week?", "tl", IO, t("orders"), "上周五"),
    C("sales by country Monday this week", "en", IO, b("country_name", "price"), "本周一"),
    # English with no Filipino word: "at" is where, not "and"
    C("sales at Walmart last week", "en", IO, t("price", WMT), "上周"),
    # content these languages name that no reader applies stays asked
    C("выручка в рублях за прошлый месяц", "ru"),
    C("возвраты за прошлый месяц", "ru"),
    C("выручка Казахстан прошлый месяц", "ru"),
    C("выручка на следующей неделе", "ru"),
    C("выручка по поставщикам за прошлый месяц", "ru"),
    C("مبيعات الإمارات الشهر الماضي", "ar"),
    C("المبيعات بالدرهم هذا الشهر", "ar"),
    C("مبيعات رقم الهاتف الشهر الماضي", "ar"),
    C("المبيعات الشهر القادم", "ar"),
    C("Magkano yung sales natin sa Saudi last week po?", "tl"),
    C("Magkano po yung sales sa piso last month?", "tl"),
    C("Ilan po yung returns natin last month?", "tl"),
    C("Magkano po yung sales bukas?", "tl"),
    C("показывай выручку за следующий месяц", "ru"),
]

globals().update(jc.answer_checks(CASES))


def test_the_words_read_are_disclosed(flow):
    for question, read in [("выручка по брендам на прошлой неделе", ["「выручка」→「销售额」", "「по брендам」→「按品牌」"]),
                           ("المبيعات الأسبوع الماضي", ["「المبيعات」→「销售额」", "「الأسبوع الماضي」→「上周」"]),
                           # magkano asks money, or the figure named in English after it
                           ("Magkano po yung benta last week?", ["「Magkano」→「多少钱」", "「benta」→「销售额」"]),
                           ("Magkano po yung sales last week?", ["「Magkano」→「多少」"])]:
        notes = " ".join(flow(question)["answer_contract"]["required_disclosures_zh"])
        assert all(r in notes for r in read), notes
