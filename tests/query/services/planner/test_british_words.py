"""British and American sellers writing English: their words for the money
taken (takings) and for selling (flog, shift), their courtesy (if you would,
if you don't mind, when you've a moment), a breakdown asked with the verb
(break down, split out), what a figure came to, a country's site by its
adjective or its shop, Britain's named days (Bonfire Night, Burns Night) and
days written day first or as ordinals (the 1st to the 15th of November).
Turnover stays asked: in Britain it is the money taken, elsewhere the
stock's turnover. Judged at the reference days."""

import journey_cases as jc
from heldout13_cases import CA, DE, DESC, JP, UK, b, t
from heldout_cases import FRESH_DAYS
from journey_cases import C

IO = "IO"
CASES = [
    # the money taken and the verbs of selling
    C("Total takings by platform last week", "fig", IO, b("platform_name", "price"), win="上周"),
    C("How many units did Germany shift yesterday?", "fig", IO, t("order_qty", DE), win="昨天"),
    C("Which country flogged the most last month?", "fig", IO, b("country_name", "order_qty", order=DESC, limit=1),
      win="上月"),
    C("units shifted per brand this month", "fig", IO, b("brand_name", "order_qty"), win="本月"),
    # courtesy, a breakdown by its verb, what a figure came to
    C("Orders by country last week, if you don't mind", "polite", IO, b("country_name", "orders"), win="上周"),
    C("Could you pull last month's gross profit for Japan when you get a moment", "polite", IO,
      t("gross_profit", JP), win="上月"),
    C("Break down this month's orders by platform", "split", IO, b("platform_name", "orders"), win="本月"),
    C("split out last week's units by country", "split", IO, b("country_name", "order_qty"), win="上周"),
    C("What did gross profit in Germany add up to last month?", "total", IO, t("gross_profit", DE), win="上月"),
    # a country's site, shop or store by its name or adjective; across all of them is one total
    C("Orders on the Japanese site yesterday", "site", IO, t("orders", JP), win="昨天"),
    C("takings for our British shop last month", "site", IO, t("price", UK), win="上月"),
    C("Sales on the Canadian site last week", "site", IO, t("price", CA), win="上周"),
    C("sales last month across all platforms", "site", IO, t("price"), win="上月"),
    # Britain's named days and English days written day first or as ordinals
    C("Takings on Guy Fawkes Night", "day", IO, t("price"), win="11-05..11-05"),
    C("Orders on Burns Night", "day", IO, t("orders"), win="01-25..01-25"),
    C("Orders from 3 to 9 November", "date", IO, t("orders"), win="11-03..11-09"),
    C("Sales on the 2nd of December", "date", IO, t("price"), win="12-02..12-02"),
    C("Units sold between the 10th and the 20th of October", "date", IO, t("order_qty"), win="10-10..10-20"),
    C("Gross profit from October 5th to 12th", "date", IO, t("gross_profit"), win="10-05..10-12"),
    # still asked: turnover is two-way; a span written backwards; stock moved is no sale
    C("What's our turnover been this month?", "asked"),
    C("Turnover by country last month", "asked"),
    C("Sales from the 15th to the 1st of November", "asked"),
    C("How much stock moved between warehouses last week", "asked"),
]

globals().update(jc.answer_checks(CASES, days=FRESH_DAYS))
