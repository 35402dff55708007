"""Field words as sellers write them around the catalogue's labels: a name
inside a longer name is read as the longer one only, in every place a field
or a figure stands; the words of the party who asks (品牌方, 贵司) and a
people field named one by one (各业务, 各位开发)."""
import pytest

from test_kestrun_lexicon import FIELD_METRIC, LEXICON, label_of, plan, sample_labels, shape  # noqa: F401

CATALOGUE = sample_labels()


def nested_pairs():
    """(longer name, its label, kind, the shorter names of another label inside it)."""
    named = [(n, label_of(ls, CATALOGUE), k) for n, ls, k, _ in LEXICON if k != "other"]
    out = []
    for name, label, kind in named:
        if label is None:
            continue
        inner = sorted({m for m, ml, _ in named if m != name and m in name and ml is not None and ml != label})
        if inner:
            out.append((name, label, kind, inner))
    return out


PAIRS = nested_pairs()


def frames(label, kind):
    if kind == "metric":
        return ["上周{}", "上周每个渠道的{}", "上周{}是多少"]
    metric = next(m for m in FIELD_METRIC if CATALOGUE[m.lower()] & CATALOGUE[label.lower()])
    return [f"上周每个{{}}的{metric}", f"上周按{{}}看{metric}", f"上周各{{}}{metric}", f"上周{metric}按{{}}拆一下"]


@pytest.mark.parametrize("name,label,kind,inner", PAIRS, ids=[p[0] for p in PAIRS])
def test_a_name_holding_another_reads_as_the_longer_one_only(plan, name, label, kind, inner):
    # 销售 in 销售渠道, 仓 in 仓库名, 店 in 店铺名: the longer word, wherever it stands.
    for frame in frames(label, kind):
        got, like = plan(frame.format(name)), plan(frame.format(label))
        if like["status"] != "planned":
            continue  # a frame the label itself is not read in (a field after a figure of no dataset of it)
        a, b = shape(got), shape(like)
        if a[0] != b[0] and kind == "metric":  # a spend two kinds of dataset hold: either one
            a, b = a[1:2] + a[3:], b[1:2] + b[3:]
        assert a == b, frame.format(name)



@pytest.mark.parametrize("question,like", [
    # the side that asks, by a field word and 方: not a grouping, not a value
    ("我们品牌方想看上个月北岸的销量", "上个月北岸的销量"),
    ("作为平台方，想了解上周各国家的订单量", "上周各国家的订单量"),
    ("店铺方这边要一下昨天的销售额", "昨天的销售额"),
    ("渠道方想看看上个月星遥每个国家的毛利", "上个月星遥每个国家的毛利"),
    ("运营方这边想看上个月的广告费", "上个月的广告费"),
    ("Aurora品牌方想看上周的销售额", "上周Aurora的销售额"),         # the value before it stays
    ("TikTok平台方上个月的订单量", "上个月TikTok的订单量"),
    # after a word that introduces a field, the field's rows
    ("上个月各品牌方的销售额", "上个月各品牌的销售额"),
    ("上周每个平台方的订单量", "上周每个平台的订单量"),
    ("哪个渠道方上个月毛利最高", "哪个渠道上个月毛利最高"),
])
def test_a_party_named_by_a_field_word_is_the_asker(plan, question, like):
    assert shape(plan(question)) == shape(plan(like)), question


@pytest.mark.parametrize("question", [
    "上个月品牌方面的销售额怎么样",   # 方面 is no party
    "上周平台方案的订单量",            # nor 方案
])
def test_a_word_of_方_that_is_no_party_stays_asked(plan, question):
    assert plan(question)["status"] != "planned", question


@pytest.mark.parametrize("question,like", [
    # a people field named one by one: a row per person
    ("上周各业务的订单量", "上周各销售人员的订单量"),
    ("上周各销售的订单量", "上周各销售人员的订单量"),            # 销售的订单 is no verb of orders after 各
    ("上个月每个业务员同事的销售额", "上个月各销售的销售额"),
    ("每一位业务上个月卖了多少钱", "上个月各销售的销售额"),
    ("上周各位开发的销量", "上周各开发的销量"),
    ("开发同学们上个月的毛利", "上个月各开发的毛利"),
    ("每个开发上周的订单量", "上周各开发的订单量"),
    ("上个月各业务员名字的销售额", "上个月各销售的销售额"),     # the longer name of the field is read whole
])
def test_a_people_field_one_by_one_is_a_grouping(plan, question, like):
    assert shape(plan(question)) == shape(plan(like)), question


@pytest.mark.parametrize("question", [
    "上个月各业务线的销售额",   # a line of business is no person
    "上周各开发票的订单量",
])
def test_a_word_that_only_begins_like_a_people_field_stays_asked(plan, question):
    assert plan(question)["status"] != "planned", question


@pytest.mark.parametrize("question,like", [
    # wise after a field word, in Chinese or in English, with a figure's word before it
    ("上个月品牌wise销售额", "上个月各品牌的销售额"),
    ("上周订单量 国家-wise", "上周各国家的订单量"),
    ("上月牌子 wise 毛利", "上个月各品牌的毛利"),
    ("last month sales country-wise", "上个月各国家的销售额"),
    ("ad sales campaign wise last month", "上个月各广告活动的广告销售额"),
    ("last week revenue sales team wise", "上周各销售小组的销售额"),
    ("上个月各ad group name的广告花费", "上个月各广告组的广告花费"),   # a longer English field name read whole
])
def test_wise_after_a_field_word_groups_by_it(plan, question, like):
    assert shape(plan(question)) == shape(plan(like)), question


def test_wise_after_no_field_word_stays_asked(plan):
    assert plan("上个月火星wise销售额")["status"] != "planned"


@pytest.mark.parametrize("question,like", [
    # a colon after a grouping heads what follows: the grouping, and the rest as written
    ("按国家：上月柯洛森的销量", "按国家看上月柯洛森的销量"),
    ("按品牌: 上周美国的订单量", "按品牌看上周美国的订单量"),
    ("各渠道：上个月的毛利", "上个月各渠道的毛利"),
    ("每个仓库：昨天的可售库存", "昨天每个仓库的可售库存"),
    ("按照平台：近7天的销售额", "近7天按平台看销售额"),
    ("按国家：美国和日本，上月销量", "上月美国和日本按国家看销量"),   # values after it stay values
])
def test_a_colon_after_a_grouping_heads_the_question(plan, question, like):
    assert shape(plan(question)) == shape(plan(like)), question


@pytest.mark.parametrize("question,like", [
    # a listing by the seller's word for it and its measure word, an item, a team's members
    ("上个月每条链接的销量", "上个月各渠道SKU的销量"),
    ("上个月哪条链接卖得最好", "上个月哪个渠道SKU卖得最好"),
    ("上周每一条listing的订单量", "上周各渠道SKU的订单量"),
    ("上个月各链接的订单量", "上个月各渠道SKU的订单量"),
    ("上个月每个单品的销量", "上个月各SKU的销量"),
    ("上个月各组员的销售额", "上个月各销售的销售额"),
])
def test_the_sellers_words_of_a_listing_and_a_member(plan, question, like):
    assert shape(plan(question)) == shape(plan(like)), question


def test_a_link_that_is_no_listing_stays_asked(plan):
    assert plan("发一下链接给我看上个月的销量")["status"] != "planned"
