"""Sellers on the other marketplace sites write the site's language into the
question or alone: Italian (vendite per marca il mese scorso), Portuguese
(faturamento dos EUA ontem), Dutch (omzet per merk vorige maand), Polish
(sprzedaż według marki), Swedish (ordrar i Tyskland igår) and Turkish
(satışlar markaya göre geçen ay), with or without their accents and umlauts,
and the month names of these and of German, Spanish and French. Each word is
planned as its Chinese twin; a word for a figure or a value the catalogue does
not hold, or a word no table reads, stays asked."""

import datetime

import journey_cases as jc
from harbex.query.services.sample_db import beijing_today
from heldout13_cases import DE, DESC, NOW, US, b, cur, ne, s, t
from journey_cases import C, EUR, USD

# Last month, by its name in three languages, as the planner's day (Beijing's) counts it: the sample holds
# its days whatever day the tests run.
_LAST = (beijing_today().replace(day=1) - datetime.timedelta(days=1))
_IT = ["gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre", "ottobre",
       "novembre", "dicembre"][_LAST.month - 1]
_DE = ["Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
       "Dezember"][_LAST.month - 1]
_FR = ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre", "novembre",
       "décembre"][_LAST.month - 1]

CASES = [
    # Italian
    C("vendite per marca il mese scorso", "it", "IO", b("brand_name", "price"), "上月"),
    C("fatturato della Germania negli ultimi 7 giorni grazie", "it", "IO", t("price", DE), "近7天"),
    C("i 5 migliori paesi per ordini la settimana scorsa", "it", "IO",
      b("country_name", "orders", order=DESC, limit=5), "上周"),
    C("vendite senza Temu il mese scorso per piattaforma", "it", "IO",
      b("platform_name", "price", ne("platform_name", "Temu")), "上月"),
    C("fatturato in euro Germania mese scorso", "it", "IO", cur("price", EUR, None, DE), "上月"),
    C("scorte disponibili per magazzino", "it", "V", s("available_qty", "warehouse_name"), NOW),
    # Portuguese, accents left out in some
    C("vendas por marca no mês passado", "pt", "IO", b("brand_name", "price"), "上月"),
    C("faturamento dos EUA ontem, obrigado", "pt", "IO", t("price", US), "昨天"),
    C("facturacao exceto Walmart por plataforma mes passado", "pt", "IO",
      b("platform_name", "price", ne("platform_name", "Walmart")), "上月"),
    C("os 3 melhores canais em vendas semana passada", "pt", "IO",
      b("channel_name", "price", order=DESC, limit=3), "上周"),
    C("vendas em dólares nos EUA este ano", "pt", "IO", cur("price", USD, None, US), "今年"),
    # Dutch
    C("omzet per merk vorige maand", "nl", "IO", b("brand_name", "price"), "上月"),
    C("bestellingen in Duitsland gisteren", "nl", "IO", t("orders", DE), "昨天"),
    C("brutowinst per land afgelopen 7 dagen", "nl", "IO", b("country_name", "gross_profit"), "近7天"),
    C("advertentiekosten per campagne deze maand", "nl", "A", b("campaign_name", "ad_spend"), "本月"),
    # Polish, accents left out in some
    C("sprzedaż według marki w zeszłym miesiącu", "pl", "IO", b("brand_name", "price"), "上月"),
    C("zamowienia w Niemczech wczoraj", "pl", "IO", t("orders", DE), "昨天"),
    C("sprzedaż bez Temu według platformy w tym miesiącu", "pl", "IO",
      b("platform_name", "price", ne("platform_name", "Temu")), "本月"),
    C("3 najlepszych marek według sprzedaży w zeszłym tygodniu", "pl", "IO",
      b("brand_name", "price", order=DESC, limit=3), "上周"),
    # Swedish, umlauts left out in one
    C("forsaljning per varumarke forra manaden", "sv", "IO", b("brand_name", "price"), "上月"),
    C("ordrar i Tyskland igår tack", "sv", "IO", t("orders", DE), "昨天"),
    C("annonskostnader per kampanj förra veckan", "sv", "A", b("campaign_name", "ad_spend"), "上周"),
    # Turkish: a field with its postposition, a country with its ending, accents left out
    C("satışlar markaya göre geçen ay", "tr", "IO", b("brand_name", "price"), "上月"),
    C("Almanya'da dün sipariş sayısı", "tr", "IO", t("orders", DE), "昨天"),
    C("satislar ulkeye gore son 7 gun", "tr", "IO", b("country_name", "price"), "近7天"),
    C("mevcut stok depoya göre", "tr", "V", s("available_qty", "warehouse_name"), NOW),
    # which one sold or had the most (sold alone is the pieces)
    C("qual marca teve mais vendas mês passado", "pt", "IO", b("brand_name", "price", order=DESC, limit=1), "上月"),
    C("vilket varumärke sålde mest förra månaden", "sv", "IO", b("brand_name", "order_qty", order=DESC, limit=1),
      "上月"),
    C("która marka miała najwięcej zamówień w zeszłym miesiącu", "pl", "IO",
      b("brand_name", "orders", order=DESC, limit=1), "上月"),
    # mixed into Chinese
    C("德国站上个月的 vendite 多少", "mixed", "IO", t("price", DE), "上月"),
    C("上个月 omzet 按品牌", "mixed", "IO", b("brand_name", "price"), "上月"),
    # month names, alone, with a day and with a year
    C(f"{_IT} 的销售额", "months", "IO", t("price"), "上月"),
    # A day of all countries: the sample's rows of one country on one day change with the day the tests run.
    C(f"5 {_IT} 的销量", "months", "IO", t("order_qty"), f"{_LAST.month:02d}-05..{_LAST.month:02d}-05"),
    C(f"{_DE} {_LAST.year} Umsatz nach Marke", "months", "IO", b("brand_name", "price"), "上月"),
    C(f"ventes de {_FR} par plateforme", "months", "IO", b("platform_name", "price"), "上月"),
    # still asked: a figure or a value the catalogue lacks, a word no table reads
    C("tasso di conversione ieri", "it"),
    C("resi per marca il mese scorso", "it"),
    C("vendite in Italia il mese scorso", "it"),
    C("vendite per fornitore il mese scorso", "it"),
    C("retouren per merk vorige maand", "nl"),
    C("moms förra månaden försäljning", "sv"),
    C("zwroty według marki w zeszłym miesiącu", "pl"),
]

globals().update(jc.answer_checks(CASES))
