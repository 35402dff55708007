"""English typed fast, with a letter dropped (revnue), doubled (ordders),
swapped with its neighbour (slaes, teh), replaced by the key beside it
(sakes) or added (saless): the word is read as the one word the readers know
a single edit away, and the answer says so. A real English word (ship,
rates), a code, a name in pinyin, a word near two words of different
figures or near none stays as typed, and so asked where it is content."""

import pytest

import journey_cases as jc
from journey_cases import C, by
from test_kestrun_seller_phrasings import assert_planned_alike, flow  # noqa: F401 (flow: the fixture)

from harbex.query.services.planner import kestrun


# (slipped, spelt right): planned alike.
TWINS = [
    # metrics
    ("revenu by country last week", "revenue by country last week"),
    ("gross profti by brand this month", "gross profit by brand this month"),
    ("salles on amazon last month", "sales on amazon last month"),
    ("unitts sold in germany last week", "units sold in germany last week"),
    ("ad spedn by campaign last 7 days", "ad spend by campaign last 7 days"),
    ("sals by country yesterday", "sales by country yesterday"),
    # fields
    ("orders per platfrom yesterday", "orders per platform yesterday"),
    ("top 5 brnads by sales last month", "top 5 brands by sales last month"),
    ("orders by chanel yesterday", "orders by channel yesterday"),
    ("acos by campaing last week", "acos by campaign last week"),
    ("sales by xountry last week", "sales by country last week"),
    ("inventory per warehuse", "inventory per warehouse"),
    # time words
    ("sales by brand lsat week", "sales by brand last week"),
    ("orders by country last mnth", "orders by country last month"),
    ("sales in canada last quater", "sales in canada last quarter"),
    ("ad spend last 7 dyas", "ad spend last 7 days"),
    ("novmber sales by country", "november sales by country"),
    # function and filter words
    ("revenue for teh uk this year", "revenue for the uk this year"),
    ("sales by country adn brand last week", "sales by country and brand last week"),
    ("revenue excludng tiktok last month", "revenue excluding tiktok last month"),
    ("sales withuot amazon last month", "sales without amazon last month"),
    # values
    ("sales in germny last week", "sales in germany last week"),
    ("orders in cnada yesterday", "orders in canada yesterday"),
    ("revenue on amazn last month", "revenue on amazon last month"),
]

CASES = [
    C("sakes by country last week", "e", "IO", by("country_name", "price"), "上周"),
    C("Slaes by brand last mont", "e", "IO", by("brand_name", "price"), "上月"),
    C("how many ordders by platform yesterday", "e", "IO", by("platform_name", "orders"), "昨天"),
    # still asked: two edits away (revneu), near two words of different
    # figures (acoss: acos or across), a real word that is no figure (ship,
    # rates), or near nothing the catalogue holds (retrun rate)
    C("revneu by country last week", "e"),
    C("acoss by campaign last week", "e"),
    C("ship sales by country last week", "e"),
    C("rates by country last week", "e"),
    C("retrun rate by brand last month", "e"),
]

globals().update(jc.answer_checks(CASES))


@pytest.mark.parametrize("slipped,written", TWINS, ids=[t[0] for t in TWINS])
def test_a_slip_is_planned_as_spelt_right(slipped, written, flow):
    assert_planned_alike(flow, slipped, written)


# (typed, as read): the reader alone.
READINGS = [
    ("saless and ordrs", "sales and orders"),  # ords and orders name one figure: the longer is shown
    ("weke", "week"),  # were is a k-for-r away, but r is no key beside k
    ("Slaes by contry", "Sales by country"),  # a capital first letter stays
    # kept as typed: words of the language, codes, capitals inside, names in pinyin, short words
    ("over the past week", "over the past week"),
    ("ship sales", "ship sales"),
    ("fro the uk", "fro the uk"),
    ("SP-Slaes ED-revnue", "SP-Slaes ED-revnue"),
    ("slaes2 SlAes", "slaes2 SlAes"),
    ("zhangwei and chen jing", "zhangwei and chen jing"),
    ("wek sls", "wek sls"),
    ("letzte woche umsatz", "letzte woche umsatz"),
    ("salts by country", "salts by country"),  # t for e: no key beside it
    ("sept sales", "sept sales"),  # a month as the time reader writes it, not dept
    # a capital inside the sentence, before a title word or of a name of the language
    ("sales by Contry", "sales by Contry"),
    ("Showa Day sales", "Showa Day sales"),
    ("Chanel sales", "Chanel sales"),
]


@pytest.mark.parametrize("typed,read", READINGS, ids=[r[0] for r in READINGS])
def test_the_reader_reads_only_a_slip_with_one_word_near(typed, read):
    assert kestrun._read_english_slips(typed)[0] == read


def test_each_slip_read_is_disclosed(flow):
    notes = " ".join(flow("slaes lsat week by contry")["answer_contract"]["required_disclosures_zh"])
    assert "「slaes」按「sales」" in notes and "「lsat」按「last」" in notes and "「contry」按「country」" in notes


def test_the_word_list_is_current():
    import pathlib
    import subprocess
    import sys

    script = pathlib.Path(__file__).resolve().parents[4] / "scripts/gen_english_words.py"
    if not pathlib.Path("/usr/share/dict/american-english").exists():
        pytest.skip("the English word list (wamerican) is not installed")
    result = subprocess.run([sys.executable, str(script), "--check"], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr


def test_an_ask_quotes_the_slip_as_typed(flow):
    out = flow("revneu for teh US last month")
    assert out["status"] == "clarify_required"
    said = str(out)
    assert "revneu for teh US" in said and "revneu for the US" not in said
