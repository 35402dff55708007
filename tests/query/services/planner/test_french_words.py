"""Sellers who mix French into the question or write it alone (le mois dernier 的
chiffre d'affaires, commandes par marque stp, les 5 meilleurs pays). Each French
word is planned as its Chinese twin, with or without its accents and with either
apostrophe; a French word for a figure or a value the catalogue does not hold, or
a word no table reads, stays asked, and a French function word in capitals is a
code."""

import journey_cases as jc
from heldout13_cases import CA, DE, DESC, JP, NOW, UK, US, b, cur, ne, rk, s, t
from heldout_cases import MARGIN
from journey_cases import C, EUR, USD

NO_AMAZON = "platform_name NOT IN ('Amazon-SC', 'Amazon-VC')"

CASES = [
    # figures, fields, periods; accents and the apostrophe optional or either
    C("chiffre d’affaires par marque cette semaine", "fr", "IO", b("brand_name", "price"), "本周"),
    C("commandes avant-hier au Royaume-Uni", "fr", "IO", t("orders", UK), "前天"),
    C("marge brute par pays le trimestre dernier", "fr", "O", rk(MARGIN, "country_name"), "上季度"),
    C("ventes d'Allemagne cette année", "fr", "IO", t("price", DE), "今年"),
    C("depenses pub par campagne ce mois-ci s'il vous plait", "fr", "A", b("campaign_name", "ad_spend"), "本月"),
    C("unités vendues par équipe les 30 derniers jours", "fr", "IO", b("team_name", "order_qty"), "近30天"),
    C("bénéfice brut au Japon le mois passé, merci beaucoup", "fr", "IO", t("gross_profit", JP), "上月"),
    C("combien de commandes hier au Canada", "fr", "IO", t("orders", CA), "昨天"),
    C("stocks disponibles 德国FBA仓 maintenant", "fr", "V", s("available_qty", None, "warehouse_name = '德国FBA仓'"),
      NOW),
    # order and ranking, exclusion, currency
    C("ventes les 7 derniers jours par plateforme du plus grand au plus petit", "fr", "IO",
      b("platform_name", "price", order=DESC), "近7天"),
    C("les 5 meilleurs pays en commandes la semaine derniere", "fr", "IO",
      b("country_name", "orders", order=DESC, limit=5), "上周"),
    C("ventes sans Amazon le mois dernier par plateforme", "fr", "IO", b("platform_name", "price", NO_AMAZON), "上月"),
    C("ventes sauf Temu 上月 par plateforme", "fr", "IO", b("platform_name", "price", ne("platform_name", "Temu")),
      "上月"),
    C("ventes en dollars 美国站 hier merci", "fr", "IO", cur("price", USD, None, US), "昨天"),
    C("chiffre d'affaires Allemagne semaine passée en euros", "fr", "IO", cur("price", EUR, None, DE), "上周"),
    C("ventes DE la semaine dernière", "fr", "IO", t("price", DE), "上周"),  # DE in capitals: the country's code
    # a span between two named days
    C("les ventes du Black Friday au Cyber Monday aux États-Unis", "fr", "IO", t("price", US), "黑五..网一"),
    # still asked: a value or a figure the catalogue lacks, a word no table reads, a span of words it does not
    C("ventes en France le mois dernier", "fr"),
    C("taux de conversion hier", "fr"),
    C("retours par marque le mois dernier", "fr"),
    C("quelle marque a le plus de ventes le mois dernier", "fr"),
    C("ventes au mois dernier", "fr"),
]

globals().update(jc.answer_checks(CASES))
