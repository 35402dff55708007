"""Time words beside the words that are no time: a count after a week (上周五个国家 is
上周 and five countries, not last Friday), a weekday after its week (上周的周五, Friday
last week), the English period words (the current month, the month so far), two days
of a month joined in a site language (dal 1 al 15 novembre, vom 3. bis 9. Dezember),
a month name that is also an everyday word (mars, mayo) read as a month only where it
stands as one, an approximating word before a count asked (约有几单), and how a figure
changed after its grain (每天…有什么变化). Judged at the reference days."""

import journey_cases as jc
from heldout13_cases import b, t
from heldout_cases import FRESH_DAYS
from journey_cases import C

IO = "IO"
BY_DAY = " ORDER BY 1"

CASES = [
    # a count after a week is the week and the count; a count that fits the scope's values is read
    C("上周五个国家的销量", "count", IO, b("country_name", "order_qty"), win="上周"),
    C("本周五个国家各自的订单量", "count", IO, b("country_name", "orders"), win="本周"),
    C("上周五个工作日的销量", "count", IO, t("order_qty"), win="上周工作日"),
    # the weekday itself stays a day where no measure word and noun follow
    C("上周五的销量", "count", IO, t("order_qty"), win="上周五"),
    C("上周五单量多少", "count", IO, t("orders"), win="上周五"),
    # a weekday after its week, written apart, in Chinese, a site language and English
    C("上周周五的销量", "weekday", IO, t("order_qty"), win="上周五"),
    C("上周的周三各国家订单量", "weekday", IO, b("country_name", "orders"), win="上周三"),
    C("上个礼拜的礼拜一毛利", "weekday", IO, t("gross_profit"), win="上周一"),
    C("上周那个星期六的销售额", "weekday", IO, t("price"), win="上周六"),
    C("上周当中的周三订单量", "weekday", IO, t("orders"), win="上周三"),
    C("上周 venerdì 的销量", "weekday", IO, t("order_qty"), win="上周五"),
    C("sales last week on Friday", "weekday", IO, t("price"), win="上周五"),
    C("orders on Tuesday last week", "weekday", IO, t("orders"), win="上周二"),
    C("last week's Sunday gross profit by country", "weekday", IO, b("country_name", "gross_profit"), win="上周日"),
    C("上周的周一到周三销量", "weekday", IO, t("order_qty"), win="上周一..上周三"),
    # the weekday with its week after it, and the last weekday in a site language
    C("Umsatz Freitag letzte Woche", "weekday", IO, t("price"), win="上周五"),
    C("ventas del jueves de la semana pasada", "weekday", IO, t("price"), win="上周四"),
    C("vendite venerdì scorso", "weekday", IO, t("price"), win="上周五"),
    C("ventes lundi dernier par pays", "weekday", IO, b("country_name", "price"), win="上周一"),
    C("Umsatz am letzten Mittwoch", "weekday", IO, t("price"), win="上周三"),
    # English period words end where their Chinese twins do
    C("sales for the current month", "period", IO, t("price"), win="本月"),
    C("orders this calendar month by platform", "period", IO, b("platform_name", "orders"), win="本月"),
    C("units sold the month so far", "period", IO, t("order_qty"), win="本月"),
    C("gross profit in the current quarter", "period", IO, t("gross_profit"), win="本季度"),
    # two days of a month in a site language's words
    C("vendite dal 1 al 15 novembre", "span", IO, t("price"), win="11-01..11-15"),
    C("ventes du 1er au 15 novembre par pays", "span", IO, b("country_name", "price"), win="11-01..11-15"),
    C("ventas del 5 al 20 de octubre", "span", IO, t("price"), win="10-05..10-20"),
    C("Umsatz vom 3. bis 9. Oktober", "span", IO, t("price"), win="10-03..10-09"),
    C("omzet van 2 tot 12 november", "span", IO, t("price"), win="11-02..11-12"),
    C("sprzedaż od 1 do 10 listopada", "span", IO, t("price"), win="11-01..11-10"),
    # a month name that is also a word, where it stands as a time
    C("ventes en mars", "month", IO, t("price"), win="3月"),
    C("ventas de mayo por país", "month", IO, b("country_name", "price"), win="5月"),
    C("försäljning i mars", "month", IO, t("price"), win="3月"),
    # an approximating word before a count asked
    C("上周订单量约有几单", "approx", IO, t("orders"), win="上周"),
    C("上周约有多少单", "approx", IO, t("orders"), win="上周"),
    C("昨天差不多卖了几件", "approx", IO, t("order_qty"), win="昨天"),
    # how a figure changed after its grain: the series by that grain
    C("上周每天销量有什么变化", "trend", IO, b("date_id", "order_qty", order=BY_DAY), win="上周"),
    C("近30天每天的订单量怎么变的", "trend", IO, b("date_id", "orders", order=BY_DAY), win="近30天"),
    C("上个月每周毛利的走势如何", "trend", IO, b("week_id", "gross_profit", order=BY_DAY), win="上月"),
    # still asked: a count the scope does not hold, another count of weekdays, a month name alone
    # in a Chinese question (a brand?), a number after 约 (a condition), a change without its grain
    C("上周三个国家的销量", "asked"),
    C("本周三家店的订单量", "asked"),
    C("上周四个工作日的销量", "asked"),
    C("mars的销量", "asked"),
    C("mayo上个月的销量", "asked"),
    C("上周订单量约100单的渠道", "asked"),
    C("上周销量有什么变化", "asked"),
    C("Sales from the 15th to the 1st of November", "asked"),
]

globals().update(jc.answer_checks(CASES, days=FRESH_DAYS))
