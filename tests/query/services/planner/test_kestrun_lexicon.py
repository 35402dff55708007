"""The seller lexicon, read both ways over the sample catalogue: every name
it lists for a metric or a field plans exactly as the catalogue's label
does (the same dataset, columns, filters, order and limit, so the same rows
at a window with data), and the same question with a figure or a value the
catalogue lacks put in still asks. Names of other concepts (净利润, 点击率)
are never read as the label of a shorter name inside them; slips of a label
are read as it only where exactly that label is close."""
import tempfile

import pytest

from harbex.query.services.planner import kestrun

LEXICON = kestrun._seller_lexicon()
FIELD_METRIC = ("销售额", "可售库存", "广告花费")  # a figure of a dataset that holds the field
UNKNOWN_METRIC, UNKNOWN_VALUE = "复购率", "火星"


@pytest.fixture(scope="module")
def plan():
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    with tempfile.TemporaryDirectory() as folder:
        qm = QueryManager(base_dir=folder)
        yield lambda q: entry.run_plan(q, user_email="ops@example.com", base_dir=folder, query_manager=qm)


def sample():
    from harbex.query.services.manager import load_sample_catalogue
    from harbex.query.services.planner.metadata_adapter import MetadataAdapter

    return MetadataAdapter(load_sample_catalogue())


@pytest.fixture(scope="module")
def labels_by_table():
    """{table id: {field: label}}."""
    tables = {row["dataset_alias"]: row["table_id"] for row in sample().datasets_rows()}
    out = {}
    for row in sample().fields_rows():
        out.setdefault(tables[row["dataset_alias"]], {})[row["field_name"]] = row["verbose_name"]
    return out


def sample_labels():
    """{label: set of dataset aliases} over the sample's business datasets."""
    rows = sample().fields_rows()
    held = {}
    for row in rows:
        if row["dataset_alias"].startswith("ds_comp_"):
            continue
        for label in [row["verbose_name"], *(row.get("alt_verbose_names") or [])]:
            held.setdefault(label.lower(), set()).add(row["dataset_alias"])
    return held


@pytest.fixture(scope="module")
def catalogue():
    return sample_labels()


def shape(contract):
    """What decides the rows: the dataset and the template's columns, filters, order and limit."""
    assert contract["status"] == "planned", contract.get("model_view")
    t = contract["execution_ref"]["query_template"]
    key = lambda items: sorted(repr(sorted(i.items())) for i in items or [] if isinstance(i, dict))
    return (t.get("tableId"), key(t.get("dimensions")), key(t.get("metrics")), key(t.get("filters")),
            repr(t.get("orderBy") or t.get("order")), t.get("limit"))


def label_of(labels, catalogue):
    return next((l for l in labels if l.lower() in catalogue), None)


def question_pairs(catalogue):
    """(name question, label question, the name's labels) for every metric and field name whose label the sample holds."""
    out = []
    for name, labels, kind, place in LEXICON:
        label = label_of(labels, catalogue)
        if kind == "other" or label is None or name == label.lower() or len(labels) > 1 and kind == "field":
            continue
        if kind == "metric":
            out.append((f"上个月{name}", f"上个月{label}", labels))
        else:
            metric = next(m for m in FIELD_METRIC if catalogue[m.lower()] & catalogue[label.lower()])
            out.append((f"上个月各{name}的{metric}", f"上个月各{label}的{metric}", labels))
    return out


def test_the_lexicon_names_each_label_of_the_sample(catalogue):
    # Every business figure and field of the sample has its row (times and grains aside).
    named = {n for name, labels, kind, _ in LEXICON if kind != "other" for n in [name, *map(str.lower, labels)]}
    missing = sorted(set(catalogue) - named - {"日期", "账单日期", "月份", "周", "创建时间", "近30天销量", "库龄（天）",
                                               "销售额（原币）"})
    assert missing == []


PAIRS = question_pairs(sample_labels())


@pytest.mark.parametrize("name_q,label_q,labels", PAIRS, ids=[p[0] for p in PAIRS])
def test_each_name_plans_as_its_label_and_an_inserted_unknown_asks(plan, labels_by_table, name_q, label_q, labels):
    named, plain = plan(name_q), shape(plan(label_q))
    got = shape(named)
    # A label two kinds of dataset hold (the spend) may be planned on
    # either: then the name's figure is that dataset's field of the label.
    if got[0] != plain[0]:
        metrics = named["execution_ref"]["query_template"]["metrics"]
        if all(labels_by_table[got[0]].get(m["field"]) in labels for m in metrics):
            got, plain = got[1:2] + got[3:], plain[1:2] + plain[3:]
    assert got == plain
    for inserted in (f"{name_q}和{UNKNOWN_METRIC}", f"{UNKNOWN_VALUE}{name_q}"):
        assert plan(inserted)["status"] != "planned", inserted


def test_another_concept_is_not_read_as_a_shorter_name_inside_it(plan):
    # 净利润 is no 毛利, 点击率 no 点击量, 订单金额 no 订单量: each stays as typed and is asked about.
    # 利润 alone, its rate and its amount are the gross ones where the catalogue counts no other (the clipped words).
    for name, labels, kind, _ in LEXICON:
        if kind != "other" or name in ("自营店铺", "托管店铺", "利润", "利润率", "利润额"):
            continue
        contract = plan(f"上个月的{name}")
        assert contract["status"] != "planned", name


@pytest.mark.parametrize("question,like", [
    ("上个月的毛利律", "上个月的毛利率"),        # a sound-alike of a label
    ("上周的毛立", "上周的毛利"),
    ("上周定单量", "上周订单量"),
    ("上个月消售额", "上个月销售额"),
    ("昨天各仓库的周专天数", "昨天各仓库的库存周转天数"),  # of a name of the label
    ("昨天的库存周天数", "昨天的库存周转天数"),    # a character dropped
    ("上周广告售额", "上周广告销售额"),
])
def test_a_slip_reads_as_the_one_label_close_to_it(plan, question, like):
    contract = plan(question)
    assert shape(contract) == shape(plan(like))
    assert any("看作输入笔误" in t for t in contract["answer_contract"]["required_disclosures_zh"])


@pytest.mark.parametrize("question", [
    "上个月的话费",        # a word of its own, not a slip of the name 花费
    "上周的点击率",        # 率 does not sound like 量
    "上个月按销售大组统计销售额",  # 大 is no 小
    "inbound inventory for the moon warehouse",  # a warehouse named by an unknown head noun: no field, no grouping
])
def test_what_is_no_name_is_still_asked(plan, question):
    assert plan(question)["status"] != "planned"


@pytest.mark.parametrize("question,like", [
    ("上个月美国加拿大的销售额", "上个月美国和加拿大的销售额"),  # 国加 is no slip of 国家
    ("美西FBA仓的在途库存", "仓库是美西FBA仓的在途库存"),       # 仓 after a value is the value's
])
def test_a_name_inside_a_value_is_the_value(plan, question, like):
    assert shape(plan(question)) == shape(plan(like))


@pytest.mark.parametrize("question,like", [
    # A name of several labels: the one a dataset holds with the rest of the question.
    ("stock on hand by warehouse", "各仓库的可售库存"),
    ("上周的库存数", "上周的库存"),
    ("各SKU的可售库存", "各公司SKU的可售库存"),      # beside stock, the company's SKU
    ("上个月sku销量前十", "上个月渠道SKU销量前十"),  # beside sales, the channel's
    ("turnover days by SKU", "各公司SKU的库存周转天数"),
])
def test_a_name_of_several_labels_reads_as_the_one_that_fits(plan, question, like):
    assert shape(plan(question)) == shape(plan(like))


@pytest.mark.parametrize("question,like", [
    ("上周每个广告活动分别花了多少", "上周每个广告活动的广告花费"),  # beside what only ads hold
    ("B04JB1T2E5上周花了多少钱", "B04JB1T2E5上周的广告花费"),
    ("上个月的毛利总额", "上个月的毛利"),                        # a total word is the figure
    ("钱进开发的品上月卖了多少钱", "开发钱进上月的销售额"),
    ("best selling brand last month", "上个月卖得最好的品牌"),
])
def test_a_sellers_wording_plans_as_its_labels(plan, question, like):
    assert shape(plan(question)) == shape(plan(like))


@pytest.mark.parametrize("question,like", [
    # A field's short name run into a figure's name that shares its last character.
    ("各仓库存周转天数从高到低", "各仓库的库存周转天数从高到低"),
    ("每仓库存周转天数", "每个仓库的库存周转天数"),
    ("按仓库存看周转天数", "按仓库看库存周转天数"),
    ("各仓库存的周转天数", "各仓库的库存周转天数"),
    # 各/每/按 and a one-character field word run into a figure or a time word.
    ("上月各组销售额", "上月各销售小组的销售额"),
    ("每店上周订单量", "上周每个渠道的订单量"),
    ("按组看上月毛利", "按销售小组看上月毛利"),
    ("各站上个月销量", "上个月各国家的销量"),
    ("各店昨天的销售额", "昨天各渠道的销售额"),
    # A slip right after a field's name that shares a character with it.
    ("各仓库村周转天数", "各仓库的库存周转天数"),
    ("按仓库纯看周转天数", "按仓库看库存周转天数"),
    ("每仓库寸周转天数", "每个仓库的库存周转天数"),
    # The initials pinyin input mixes up (c/ch, z/zh, s/sh).
    ("各仓库的库存邹转天数", "各仓库的库存周转天数"),
    ("上周的销苏量", None),   # 销苏量 is no label's slip (苏 sounds like 数, not 售)
])
def test_a_field_word_before_a_figure_gives_way_to_it(plan, question, like):
    if like is None:
        assert plan(question)["status"] != "planned"
    else:
        assert shape(plan(question)) == shape(plan(like))


# ---- slips of typing by sound: a character of the same pinyin picked by mistake

def assert_read_as(plan, question, like):
    contract = plan(question)
    assert shape(contract) == shape(plan(like)), question
    assert any("看作输入笔误" in t for t in contract["answer_contract"]["required_disclosures_zh"]), question


@pytest.mark.parametrize("question,like", [
    # the slipped character at each place of the label
    ("上个月销受额", "上个月销售额"),
    ("上个月销售鹅", "上个月销售额"),
    ("上个月猫利率", "上个月毛利率"),
    ("上个月毛力率", "上个月毛利率"),
    ("上周订担量", "上周订单量"),
    ("上周曝光两", "上周曝光量"),
    ("上周报光量", "上周曝光量"),                  # 曝 as sellers say it (bào)
    # labels of two characters, where the slip is no word of its own
    ("上个月各不门的销售额", "上个月各部门的销售额"),
    ("上个月各部们的销售额", "上个月各部门的销售额"),
    ("上个月各品派的毛利", "上个月各品牌的毛利"),
    ("上个月各渠到的销量", "上个月各渠道的销量"),
    ("上个月各国佳的销量", "上个月各国家的销量"),
    # the weaker step (an/ang, n/l) in a label of three characters or more
    ("上周订当量", "上周订单量"),
    ("上周订单娘", "上周订单量"),
])
def test_a_label_slipped_by_sound_reads_as_the_label(plan, question, like):
    assert_read_as(plan, question, like)


@pytest.mark.parametrize("question,like", [
    # a slip inside a longer label, at its first, middle or last characters
    ("上周光告订单量", "上周广告订单量"),
    ("上周广告订单两", "上周广告订单量"),
    ("上周点机量", "上周点击量"),
    ("各仓库的库存周转填数", "各仓库的库存周转天数"),
    ("上个月科售库存", "上个月可售库存"),
    ("上个月可售酷存", "上个月可售库存"),
    ("上个月可售库村", "上个月可售库存"),
    ("上周广告销受额", "上周广告销售额"),
    ("各仓库的周转天书", "各仓库的库存周转天数"),     # 天书 is a word, the stretch is not
    ("在途库纯", "在途库存"),
])
def test_a_slip_inside_a_longer_label_reads_as_the_label(plan, question, like):
    assert_read_as(plan, question, like)


@pytest.mark.parametrize("question,like", [
    # after a value: the value's place word
    ("德国战上个月的订单量", "德国站上个月的订单量"),
    ("上个月英国栈的销售额", "上个月英国站的销售额"),
    ("上个月US栈的销量", "上个月US站的销量"),
    ("上个月德国战点的销量", "上个月德国站点的销量"),
    ("美西苍的在途库存", "美西仓的在途库存"),
    # after a word that introduces a field: the field
    ("上个月各点铺的销量", "上个月各店铺的销量"),
    ("上个月每个点的销量", "上个月每个店的销量"),
    ("上个月各战的订单量", "上个月各站的订单量"),
    ("上个月各租的销售额", "上个月各组的销售额"),
    ("按苍看可售库存", "按仓看可售库存"),
])
def test_a_place_word_slipped_by_sound_reads_as_the_place_word(plan, question, like):
    assert_read_as(plan, question, like)


@pytest.mark.parametrize("question", [
    # real words one sound or one character away from a label or a place word
    "上个月的话费", "上周的电话费", "上个月的定价", "上个月的单价", "上个月毛衣的销量",
    "上个月的小量", "上个月的存活", "上个月不满的订单量", "上个月部分渠道的销售额",
    "上个月各站长的销量", "上个月美国占比", "上个月重点品牌的销量", "上个月各族的销量",
    "上个月德国战队的销量", "上个月各点评的销量", "上个月美国组合的销量",
    # a slip beside an unknown metric or value still asks
    "上个月的毛利律和复购率", "上个月火星战的销量",
])
def test_a_real_word_near_a_label_is_not_read_as_a_slip(plan, question):
    contract = plan(question)
    assert contract["status"] != "planned", question


def test_the_sound_table_is_current_with_the_lexicon():
    # A name added to the lexicon needs its characters' readings and the words
    # beside it: the generated table is made again and must be the same.
    import pathlib, shutil, subprocess, sys

    script = pathlib.Path(__file__).resolve().parents[4] / "scripts" / "gen_sound_groups.py"
    if not shutil.which("uconv") or not pathlib.Path("/usr/lib/python3/dist-packages/jieba/dict.txt").exists():
        pytest.skip("uconv (icu-devtools) or jieba's dictionary is not installed")
    result = subprocess.run([sys.executable, str(script), "--check"], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
