"""Sellers who mix another language into the question: Spanish words among
Chinese or alone (ventas por país, pedidos de la semana pasada, porfa),
Japanese words and kana (売上, 国ごと, 円建てで, 一番多い, お願いします) and
written Cantonese (嘅, 咗, 幾多, 嗰個禮拜, 睇下係咪…). Each is planned as its
Mandarin twin; a foreign word for a figure or a value the catalogue does not
hold stays asked, and a Spanish function word in capitals is a code."""

import journey_cases as jc
from heldout13_cases import ASC, CA, DE, DESC, JP, JP_WH, NOW, TT, UK, UK_WH, US, WMT, ad, b, cur, ne, rk, s, t
from heldout_cases import ACOS, MARGIN, TURNOVER
from journey_cases import C, JPY, USD

TEMU = ne("platform_name", "Temu")

CASES = [
    # Spanish: figures, fields, periods, order, exclusion, currency; accents optional
    C("ventas de la semana pasada por marca", "es", "IO", b("brand_name", "price"), "上周"),
    C("pedidos por plataforma este mes", "es", "IO", b("platform_name", "orders"), "本月"),
    C("unidades vendidas en Japón ayer", "es", "IO", t("order_qty", JP), "昨天"),
    C("beneficio bruto por país, mes pasado, de mayor a menor", "es", "IO",
      b("country_name", "gross_profit", order=DESC), "上月"),
    C("ventas en dólares de Reino Unido esta semana", "es", "IO", cur("price", USD, None, UK), "本周"),
    C("pedidos sin Walmart últimos 14 días por canal", "es", "IO",
      b("channel_name", "orders", ne("platform_name", "Walmart")), "近14天"),
    C("cuántos pedidos de TikTok la semana pasada", "es", "IO", t("orders", TT), "上周"),
    C("top 5 marcas por ventas, mes pasado", "es", "IO", b("brand_name", "price", order=DESC, limit=5), "上月"),
    C("stock en tránsito por almacén ahora", "es", "V", s("inbound_qty", "warehouse_name"), NOW),
    C("gasto de publicidad de Estados Unidos la semana pasada", "es", "IOA", win="上周", **ad(US)),
    C("ventas por dia, ultimos 7 dias, Alemania", "es", "IO", b("date_id", "price", DE), "近7天"),
    C("margen por marca mes pasado", "es", "O", rk(MARGIN, "brand_name"), "上月"),
    C("ventas DE mes pasado", "es", "IO", t("price", DE), "上月"),
    # still asked: a figure or a value the catalogue lacks, a word no table reads
    C("tasa de conversión por país mes pasado", "es"),
    C("ventas de Brasil mes pasado", "es"),
    C("devoluciones por marca semana pasada", "es"),
    C("ventas de México la semana pasada", "es"),

    # Japanese: kanji words, kana particles and endings, 、 as the comma
    C("先月の国別の粗利", "ja", "IO", b("country_name", "gross_profit"), "上月"),
    C("今週のブランドごとの売上を教えて", "ja", "IO", b("brand_name", "price"), "本周"),
    C("昨日の注文数はいくらですか", "ja", "IO", t("orders"), "昨天"),
    C("先月のTikTokの売上、ドル建てで", "ja", "IO", cur("price", USD, None, TT), "上月"),
    C("先週、売上が一番多いプラットフォームは？", "ja", "IO", b("platform_name", "price", order=DESC, limit=1), "上周"),
    C("日本FBA仓の今の在途はどのくらい", "ja", "V", s("inbound_qty", None, JP_WH), NOW),
    C("先月末の在庫回転日数、国ごと", "ja", "V", rk(TURNOVER, "country_name", snapshot=True), "上月"),
    C("今月の売上、円建てで、国別", "ja", "IO", cur("price", JPY, "country_name"), "本月"),
    C("日本のACOS、先月はどうでしたか", "ja", "A", rk(ACOS, None, JP), "上月"),
    C("先月の売上を教えてね", "ja", "IO", t("price"), "上月"),
    C("先週の注文数を見たいです", "ja", "IO", t("orders"), "上周"),
    C("先月の英国の粗利はいくらだった？", "ja", "IO", t("gross_profit", UK), "上月"),
    C("先月のコンバージョン率", "ja"),
    C("先月の売上は売れないですか", "ja"),  # a negation among the endings is no ending
    C("先月の韓国の売上", "ja"),

    # Cantonese: 嘅, 咗, 幾多, 嗰個禮拜 (that week), a check of the top one after a ranking
    C("琴日各平台賣咗幾多件", "yue", "IO", b("platform_name", "order_qty"), "昨天"),
    C("上個禮拜德國嘅毛利係幾多", "yue", "IO", t("gross_profit", DE), "上周"),
    C("呢個月邊個品牌嘅訂單量最多", "yue", "IO", b("brand_name", "orders", order=DESC, limit=1), "本月"),
    C("上個月各平台嘅銷售額由低到高排下，睇下係咪Temu最低", "yue", "IO", b("platform_name", "price", order=ASC),
      "上月"),
    C("近30日各國嘅ACOS由高到低排，睇下係咪美國第一", "yue", "A", rk(ACOS, "country_name", order=DESC), "近30天"),
    C("黑五嗰個星期TikTok嘅訂單量", "yue", "IO", t("orders", TT), "黑五那周"),
    C("除咗Temu，上個禮拜各平台嘅銷售額", "yue", "IO", b("platform_name", "price", TEMU), "上周"),
    C("琴日英國倉仲有幾多可售", "yue", "V", s("available_qty", None, UK_WH), "昨天"),
    # still asked: a figure the catalogue lacks; a check that names a time or a figure the ranking does not show
    C("上個禮拜啲退款多唔多", "yue"),
    C("上个月各国销售额从高到低，看看是不是上周最高", "yue"),
    C("上个月各国销售额从高到低，看看是不是日本ACOS最高", "yue"),
]

globals().update(jc.answer_checks(CASES))
