"""Platform scope: enum resolution, requested and excluded platforms, the
filter state, the permission component, the value enumeration with its
manual command, and the disclosures of the scope."""
import copy
import shlex
import subprocess

import pytest

from fixtures.planner import intent_rules
from harbex.query.services.planner import kestrun as k
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

# Small rules: "shein" is a slot value without members, and the server text
# "Amazon" is listed under both Amazon members.
RULES = {"platform_scope": {
    "members": {"amazon": ["amazon_sc", "amazon_vc"], "amazon_sc": ["amazon_sc"], "walmart": ["walmart"]},
    "filter_values": {"amazon_sc": ["Amazon-SC", "亚马逊SC", "Amazon"], "amazon_vc": ["Amazon VC", "Amazon"],
                      "walmart": ["Walmart"]},
}}
AMAZON = ["amazon_sc", "amazon_vc"]


def resolution(status, values=(), members=(), missing=(), ambiguous=None):
    r = {"status": status, "resolved_filter_values": list(values), "resolved_values_are_authorized": status == "resolved",
         "resolved_semantic_members": list(members), "missing_semantic_members": list(missing)}
    if ambiguous is not None:
        r["ambiguous_values"] = list(ambiguous)
    return r


@pytest.mark.parametrize("members,values,expected", [
    ([], ["Amazon-SC"], resolution("not_applicable")),
    (None, "not even checked", resolution("not_applicable")),
    (AMAZON, None, resolution("required", missing=AMAZON)),
    (AMAZON, [" 亚马逊sc ", "Walmart"], resolution("resolved", ["亚马逊sc"], ["amazon_sc"], ["amazon_vc"], [])),
    (AMAZON, ["amazon vc", "Amazon-SC", "AMAZON-SC", "Amazon-SC "],
     resolution("resolved", ["AMAZON-SC", "Amazon-SC", "amazon vc"], AMAZON, [], [])),
    (AMAZON, ["Amazon", "Amazon-SC"], resolution("ambiguous", missing=["amazon_vc"], ambiguous=["Amazon"])),
    (AMAZON, ["Walmart"], resolution("no_authorized_overlap", missing=AMAZON, ambiguous=[])),
    (["temu"], ["Temu"], resolution("no_authorized_overlap", missing=["temu"], ambiguous=[])),
])
def test_resolve_platform_enum(members, values, expected):
    got = k._resolve_platform_enum(members, values, RULES)
    assert got == expected and list(got) == list(expected)


@pytest.mark.parametrize("values", ["Amazon-SC", b"x", ["Amazon-SC", 3], ["Amazon-SC", " "], [""]])
def test_malformed_authorised_values(values):
    with pytest.raises(TypeError, match="^authorized_platform_values_must_be_strings$"):
        k._resolve_platform_enum(AMAZON, values, RULES)


def test_resolution_rule_errors():
    with pytest.raises(TypeError):
        k._resolve_platform_enum(AMAZON, None, None)
    with pytest.raises(KeyError, match="filter_values"):
        k._resolve_platform_enum(AMAZON, ["x"], {"platform_scope": {}})


# --- platform scope -----------------------------------------------------

@pytest.fixture
def readings(monkeypatch):
    """Records every text the host's schema linking is asked to read."""
    texts = []
    real = k.schema.extract_query_semantics

    def recorder(text, rules):
        texts.append(text)
        return real(text, rules)

    monkeypatch.setattr(k.schema, "extract_query_semantics", recorder)
    return texts


@pytest.fixture(scope="module")
def rules():
    r = copy.deepcopy(intent_rules())
    r["platform_scope"]["filter_values"]["amazon_vc"].append("Amazon")
    r["platform_scope"]["filter_values"]["amazon_sc"].append("Amazon")
    return r


def selection(*platforms):
    return {"slots": {"platform": list(platforms)}}


def test_empty_question_reads_nothing(readings, rules):
    scope = k._platform_scope(selection("amazon"), rules, None)
    assert readings == []
    assert list(scope) == ["requested_slots", "excluded_slots", "polarity_conflict_slots", "excluded_semantic_members",
                           "semantic_members", "authorized_enum_values", "requires_permission_enum_validation",
                           "permission_field", "component_lookup", "enum_resolution", "excluded_enum_resolution",
                           "authorization_rule"]
    assert scope == {
        "requested_slots": ["amazon"], "excluded_slots": [], "polarity_conflict_slots": [],
        "excluded_semantic_members": [], "semantic_members": AMAZON, "authorized_enum_values": [],
        "requires_permission_enum_validation": True, "permission_field": "platform_name", "component_lookup": None,
        "enum_resolution": resolution("required", missing=AMAZON), "excluded_enum_resolution": resolution("not_applicable"),
        "authorization_rule": "resolve_only_from_current_account_component_enum"}


@pytest.mark.parametrize("sel", [{}, {"slots": {"platform": "amazon"}}, {"slots": None}])
def test_no_platform_requested(sel, rules):
    scope = k._platform_scope(sel, rules, [" Amazon-SC ", "", "Amazon-SC", 7], query="看销量")
    assert scope["authorized_enum_values"] == ["Amazon-SC", "Amazon-SC", "7"]
    assert (scope["requested_slots"], scope["excluded_slots"], scope["semantic_members"]) == ([], [], [])
    assert (scope["requires_permission_enum_validation"], scope["permission_field"], scope["authorization_rule"]) == (
        False, "", "not_applicable")
    assert scope["enum_resolution"] == scope["excluded_enum_resolution"] == resolution("not_applicable")


def test_host_readings_follow_the_windows_in_order(readings, rules):
    q = "亚马逊的销量，排除沃尔玛，temu除外，扣除tiktok"
    scope = k._platform_scope(selection("amazon"), rules, ["Amazon-SC", " Walmart ", "Amazon-SC"], query=q)
    # negated span, postfix window, exclusion verb, framed exclusion, then the positive reading.
    assert readings == ["排除沃尔玛", "temu", "扣除tiktok", "temu除外", q.replace("排除沃尔玛", "　" * 5)
                        .replace("temu除外", "　" * 6).replace("扣除tiktok", "　" * 8)]
    assert scope["excluded_slots"] == ["walmart", "temu", "tiktok"]
    assert scope["excluded_semantic_members"] == ["temu", "tiktok", "walmart"]
    assert scope["semantic_members"] == AMAZON
    assert scope["authorized_enum_values"] == ["Amazon-SC", "Walmart", "Amazon-SC"]
    assert scope["enum_resolution"] == resolution("resolved", ["Amazon-SC"], ["amazon_sc"], ["amazon_vc"], [])
    assert scope["excluded_enum_resolution"] == resolution("resolved", ["Walmart"], ["walmart"], ["temu", "tiktok"], [])


@pytest.mark.parametrize("platforms,query,requested,excluded,conflicts", [
    (["amazon", "walmart"], "除了沃尔玛之外的亚马逊销量", ["amazon"], ["walmart"], []),
    (["walmart"], "剔除沃尔玛；看沃尔玛销量", [], ["walmart"], ["walmart"]),
    (["walmart"], "沃尔玛在不看沃尔玛时", [], ["walmart"], ["walmart"]),
    (["walmart"], "不看沃尔玛，沃尔玛除外", [], ["walmart"], []),
    (["walmart"], "无需扣除沃尔玛", [], ["walmart"], []),
    (["amazon", "walmart"], "包括沃尔玛在内的亚马逊销量", ["amazon"], [], []),
    (["amazon", "walmart"], "包括沃尔玛在内的亚马逊和沃尔玛销量", ["amazon", "walmart"], [], []),
    (["walmart"], "不包括沃尔玛在内", [], ["walmart"], []),
    (["shein"], "shein的销量", ["shein"], [], []),
])
def test_requested_and_excluded_platforms(rules, platforms, query, requested, excluded, conflicts):
    scope = k._platform_scope(selection(*platforms), rules, None, query=query)
    assert (scope["requested_slots"], scope["excluded_slots"], scope["polarity_conflict_slots"]) == (
        requested, excluded, conflicts)
    assert scope["requires_permission_enum_validation"] is bool(requested or excluded)


@pytest.mark.parametrize("query,texts", [
    # The inclusive aside is read, and the question once more without it.
    ("包括沃尔玛在内的亚马逊销量", ["包括沃尔玛在内的亚马逊销量", "包括沃尔玛在内",
                                    "　" * 7 + "的亚马逊销量"]),
    ("包括退货在内的亚马逊销量", ["包括退货在内的亚马逊销量", "包括退货在内"]),
])
def test_inclusive_mentions_cost_one_more_reading_only_when_they_name_a_platform(readings, rules, query, texts):
    k._platform_scope(selection("amazon", "walmart"), rules, None, query=query)
    assert readings == texts


def test_unknown_platform_and_shared_members(rules):
    shein = k._platform_scope(selection("shein"), rules, ["SHEIN"], query="shein的销量")
    assert shein["semantic_members"] == [] and shein["requires_permission_enum_validation"] is True
    assert shein["enum_resolution"] == resolution("not_applicable")
    shared = k._platform_scope(selection("amazon"), rules, ["亚马逊SC", "亚马逊VC"], query="亚马逊的销量，不要亚马逊SC")
    assert shared["excluded_semantic_members"] == ["amazon_sc"] and shared["semantic_members"] == ["amazon_vc"]
    assert shared["enum_resolution"]["resolved_filter_values"] == ["亚马逊VC"]
    assert shared["excluded_enum_resolution"]["resolved_filter_values"] == ["亚马逊SC"]


def test_platform_scope_errors(rules):
    for call in [lambda: k._platform_scope(None, rules, None), lambda: k._platform_scope({}, None, None),
                 lambda: k._platform_scope({}, rules, None, query=None),
                 lambda: k._platform_scope({}, rules, None, "q"), lambda: k._platform_scope({}, rules)]:
        with pytest.raises(TypeError):
            call()
    with pytest.raises(KeyError, match="members"):
        k._platform_scope(selection("amazon"), {"platform_scope": {}, **{x: rules[x] for x in rules if x != "platform_scope"}},
                          None, query="亚马逊")
    with pytest.raises(TypeError, match="authorized_platform_values_must_be_strings"):
        k._platform_scope(selection("amazon"), rules, "Amazon-SC", query="亚马逊")


# --- filter state -------------------------------------------------------

def state_record(validate, status=None):
    r = {"requires_permission_enum_validation": validate}
    if status is not None:
        r["enum_resolution"] = {"status": status}
    return r


@pytest.mark.parametrize("record,ready,state", [
    (state_record(True, "resolved"), False, "unknown"),
    ({}, False, "unknown"),
    ({}, True, "not_requested"),
    (state_record(False, "resolved"), True, "not_requested"),
    (state_record(True), True, "blocked"),
    (state_record(True, "not_applicable"), True, "blocked"),
    (state_record(True, "ambiguous"), True, "blocked"),
    (state_record(True, "required"), True, "requires_permission_enum"),
    (state_record(True, "resolved"), True, "resolved"),
])
def test_platform_filter_state(record, ready, state):
    assert k._platform_filter_state(record, data_ready=ready) == state
    if ready:
        assert k._platform_filter_state(platform=record) == state


@pytest.mark.parametrize("excluded_status,state", [
    ("resolved", "resolved"), ("required", "requires_permission_enum"), ("ambiguous", "blocked"),
    ("no_authorized_overlap", "blocked"),
])
def test_an_exclusion_only_scope_reads_the_excluded_resolution(rules, excluded_status, state):
    record = {"requires_permission_enum_validation": True, "requested_slots": [], "excluded_slots": ["walmart"],
              "enum_resolution": resolution("not_applicable"), "excluded_enum_resolution": {"status": excluded_status}}
    assert k._platform_filter_state(record) == state
    # 剔除沃尔玛 on an account that sees Walmart: the plan is fine.
    scope = k._platform_scope(selection(), rules, ["Walmart", "亚马逊SC"], query="看销量，剔除沃尔玛")
    assert scope["enum_resolution"]["status"] == "not_applicable"
    assert k._platform_filter_state(scope) == "resolved"
    assert k._platform_filter_state(k._platform_scope(selection(), rules, None, query="看销量，剔除沃尔玛")) == (
        "requires_permission_enum")


def test_platform_filter_state_errors():
    for call in [lambda: k._platform_filter_state(None), lambda: k._platform_filter_state({}, True)]:
        with pytest.raises(TypeError):
            call()


# --- component lookup ---------------------------------------------------

def adapter(component="ds_comp_platform", authorised=True, column="platform_name"):
    datasets = [{"dataset_alias": "ds_sales", "dataset_name": "sales_set", "display_name_zh": "销售",
                 "table_id": 1, "dataset_category": "normal",
                 "fields": [{"field_name": "sales", "verbose_name": "销售额", "field_type": "metric"},
                            {"field_name": "platform_name", "verbose_name": "平台", "field_type": "dimension"}],
                 "select_columns": [{"column_name": column, "component_dataset_alias": component,
                                     "verbose_name": "平台"}]}]
    if authorised:
        datasets.append({"dataset_alias": component, "dataset_name": "platform_set", "display_name_zh": "平台组件",
                         "description": "查询组件平台数据集", "table_id": 77, "dataset_category": "query_component",
                         "fields": [{"field_name": "platform_name", "verbose_name": "平台", "field_type": "dimension"}]})
    return MetadataAdapter({"datasets": datasets})


def test_component_lookup_found():
    assert k._platform_component_lookup(adapter(), "ds_sales", "亚马逊的销量") == {
        "guidance_status": "permission_enum_only", "field_name": "platform_name",
        "component_dataset_alias": "ds_comp_platform", "component_table_id": 77}


@pytest.mark.parametrize("meta,alias", [
    (adapter(authorised=False), "ds_sales"),
    (adapter(column="channel_name"), "ds_sales"),
    (adapter(), "ds_missing"),
])
def test_component_lookup_unavailable(meta, alias):
    assert k._platform_component_lookup(meta, alias, "q") == {"guidance_status": "unavailable",
                                                              "field_name": "platform_name"}


def test_repeated_component_lookups_leave_every_guidance_record_whole(monkeypatch):
    # Repeated requests are answered from kept records: the lookup reads
    # them, and a replaced build_guidance is handed records of its own.
    meta = adapter()
    real = k.fenwise.build_guidance
    full = lambda alias, **options: real(meta, alias, output_mode="full", max_dimensions=1, max_metrics=1, **options)
    expected = [full("ds_sales", query="亚马逊的销量"),
                full("ds_comp_platform", query="平台", requested_fields=["platform_name"])]
    found = k._platform_component_lookup(meta, "ds_sales", "亚马逊的销量")
    for _ in range(3):
        assert k._platform_component_lookup(meta, "ds_sales", "亚马逊的销量") == found
    handed = []

    def keeping(*args, **options):
        handed.append(real(*args, **options))
        return handed[-1]
    monkeypatch.setattr(k.fenwise, "build_guidance", keeping)
    for _ in range(3):
        assert k._platform_component_lookup(meta, "ds_sales", "亚马逊的销量") == found
    for record in handed:
        record["permission_scope"]["filter_fields"].clear()
        record["dataset"].clear()
    monkeypatch.undo()
    assert [full("ds_sales", query="亚马逊的销量"),
            full("ds_comp_platform", query="平台", requested_fields=["platform_name"])] == expected
    assert k._platform_component_lookup(meta, "ds_sales", "亚马逊的销量") == found


def guidance_of(filter_fields, component=None):
    """A build_guidance stand-in: the chosen dataset's filter columns, then
    the component's own record (or an error to raise)."""
    calls = []

    def build(adapter, alias, **options):
        calls.append((alias, options))
        if len(calls) == 1:
            return {"permission_scope": {"filter_fields": filter_fields}}
        if isinstance(component, Exception):
            raise component
        return component
    return build, calls


ENTRY = {"field_name": "platform_name", "component_dataset_alias": "ds_p", "component_table_id": 5,
         "explicit_filter_allowed": True}
COMPONENT = {"guidance_status": "ready", "dataset": {"dataset_alias": "ds_p2", "table_id": "9"}}


def test_component_lookup_reads_the_components_own_guidance(monkeypatch):
    build, calls = guidance_of([ENTRY, dict(ENTRY, component_dataset_alias="ds_other")], COMPONENT)
    monkeypatch.setattr(k.fenwise, "build_guidance", build)
    assert k._platform_component_lookup("meta", "ds_sales", "亚马逊") == {
        "guidance_status": "ready", "field_name": "platform_name", "component_dataset_alias": "ds_p2",
        "component_table_id": "9"}
    assert calls == [("ds_sales", {"query": "亚马逊", "output_mode": "full", "max_dimensions": 1, "max_metrics": 1}),
                     ("ds_p", {"query": "平台", "requested_fields": ["platform_name"], "output_mode": "full",
                               "max_dimensions": 1, "max_metrics": 1})]


@pytest.mark.parametrize("fields,component", [
    ([{"verbose_name": "x"}, ENTRY], COMPONENT),
    ([dict(ENTRY, explicit_filter_allowed=False)], COMPONENT),
    ([dict(ENTRY, component_dataset_alias="")], COMPONENT),
    ([ENTRY], LookupError("dataset_not_found")),
    ([ENTRY], ValueError("ambiguous")),
    ([ENTRY], TypeError("bad")),
])
def test_component_lookup_failures_fold_into_unavailable(monkeypatch, fields, component):
    monkeypatch.setattr(k.fenwise, "build_guidance", guidance_of(fields, component)[0])
    assert k._platform_component_lookup("meta", "ds_sales", "q")["guidance_status"] == "unavailable"


def test_component_lookup_lets_other_errors_through(monkeypatch):
    monkeypatch.setattr(k.fenwise, "build_guidance", guidance_of([ENTRY], RuntimeError("down"))[0])
    with pytest.raises(RuntimeError):
        k._platform_component_lookup("meta", "ds_sales", "q")
    monkeypatch.setattr(k.fenwise, "build_guidance", guidance_of([ENTRY], {"guidance_status": "ready"})[0])
    with pytest.raises(KeyError):
        k._platform_component_lookup("meta", "ds_sales", "q")
    for args in [("meta", None, "q"), ("meta", "ds", b"q")]:
        with pytest.raises(TypeError):
            k._platform_component_lookup(*args)


# --- value enumeration --------------------------------------------------

class Enum:
    def __init__(self, result):
        self.result, self.calls = result, []

    def __call__(self, *args, **kwargs):
        self.calls.append((args, kwargs))
        if isinstance(self.result, BaseException):
            raise self.result
        return self.result


@pytest.mark.parametrize("result,table_id,values,called", [
    (["A"], None, [], False),
    (["A"], "", [], False),
    ([" Amazon-SC", "Amazon-SC", "", 3], 0, ["Amazon-SC", "3"], True),
    (None, 7, [], True),
    ([], 7, [], True),
    (ConnectionError("down"), 7, [], True),
    (LookupError("no cached values"), "7", [], True),
])
def test_auto_enum_platform_values(result, table_id, values, called):
    fn = Enum(result)
    assert k._auto_enum_platform_values(fn, table_id) == values
    assert fn.calls == ([((table_id, "platform_name"), {"limit": 100})] if called else [])
    assert k._auto_enum_platform_values(None, 7) == []


@pytest.mark.parametrize("stop", [KeyboardInterrupt(), SystemExit(1)])
def test_auto_enum_never_swallows_an_interrupt_or_an_exit(stop):
    with pytest.raises(type(stop)):
        k._auto_enum_platform_values(Enum(stop), 7)


def test_auto_enum_result_must_be_iterable():
    with pytest.raises(TypeError):
        k._auto_enum_platform_values(Enum(5), 7)


# --- disclosures --------------------------------------------------------

DEFAULT = "用户未指定亚马逊SC或亚马逊VC，本次默认按亚马逊SC + 亚马逊VC处理。"
BLOCKED = "「亚马逊」按亚马逊SC + 亚马逊VC解释，但本次查询被阻断，未按该范围执行任何取数。"
DOWNGRADE = "当前账号实际可用范围为亚马逊SC，未枚举到亚马逊VC；本次直接查询可用部分，不把结果表述为完整亚马逊范围。"
SC_ONLY = resolution("resolved", ["亚马逊SC"], ["amazon_sc"], ["amazon_vc"], [])


def scope_record(requested=(), excluded=(), enum=None):
    return {"requested_slots": list(requested), "excluded_semantic_members": list(excluded), "enum_resolution": enum}


@pytest.mark.parametrize("record,blocked,texts", [
    (scope_record(["amazon"], ["amazon_vc"], SC_ONLY), False, ["已按用户要求排除亚马逊VC，未将排除项重新扩入查询范围。"]),
    (scope_record([], ["walmart", "jd"]), False, ["已按用户要求排除Walmart、jd，未将排除项重新扩入查询范围。"]),
    (scope_record(["walmart"]), False, []),
    ({}, True, []),
    (scope_record(["amazon"], [], SC_ONLY), True, [BLOCKED]),
    (scope_record(["amazon"]), False, [DEFAULT]),
    (scope_record(["amazon"], [], resolution("required", missing=AMAZON)), False, [DEFAULT]),
    (scope_record(["amazon"], [], resolution("ambiguous", missing=AMAZON, ambiguous=["x"])), False, [DEFAULT]),
    (scope_record(["amazon"], [], resolution("no_authorized_overlap", missing=AMAZON, ambiguous=[])), False,
     [DEFAULT]),
    (scope_record(["amazon"], [], SC_ONLY), False, [DEFAULT, DOWNGRADE]),
    (scope_record(["amazon"], [], resolution("resolved", ["a", "b"], AMAZON, [], [])), False, [DEFAULT]),
])
def test_platform_scope_disclosures(record, blocked, texts):
    assert k._platform_scope_disclosures(record, blocked=blocked) == texts


def test_an_excluded_other_platform_keeps_the_amazon_downgrade(rules):
    # 亚马逊的销量，排除Walmart on an account that sees only 亚马逊SC: the
    # exclusion is disclosed, and so is the missing 亚马逊VC.
    scope = k._platform_scope(selection("amazon"), rules, ["亚马逊SC", "Walmart"], query="亚马逊的销量，排除沃尔玛")
    assert k._platform_scope_disclosures(scope) == ["已按用户要求排除Walmart，未将排除项重新扩入查询范围。", DOWNGRADE]
    record = scope_record(["amazon"], ["walmart"], SC_ONLY)
    assert k._platform_scope_disclosures(record, blocked=True) == [
        "已按用户要求排除Walmart，未将排除项重新扩入查询范围。"]


def test_disclosure_errors():
    for call in [lambda: k._platform_scope_disclosures(None), lambda: k._platform_scope_disclosures({}, True)]:
        with pytest.raises(TypeError):
            call()


# --- manual enumeration command -----------------------------------------

def shell_words(command):
    """The words a POSIX shell hands to `harbex` for the command."""
    script = 'harbex() { for a in "$@"; do printf "%s\\0" "$a"; done; }; ' + command
    out = subprocess.run(["sh", "-c", script], capture_output=True, check=True).stdout
    return out.decode("utf-8").split("\0")[:-1]


def test_enum_command_for_an_integer_table_id():
    command = k._platform_enum_command(7)
    payload = '{"tableId":7,"dimensions":[{"field":"platform_name","alias":"platform_name"}],"metrics":[],"limit":100}'
    assert command == "harbex query simple --table-id 7 --json '" + payload + "' --run --pretty"
    assert shell_words(command) == ["query", "simple", "--table-id", "7", "--json", payload, "--run", "--pretty"]


@pytest.mark.parametrize("table_id", ["7", "ds.platform-1_a", "a b", "x'; touch pwned; echo '", "$(id)", "`id`",
                                      "平台", "it's", 0])
def test_enum_command_keeps_every_value_one_literal_word(table_id, tmp_path):
    command = k._platform_enum_command(table_id)
    words = shell_words("cd " + shlex.quote(str(tmp_path)) + " && " + command)
    payload = k.json.dumps({"tableId": table_id, "dimensions": [{"field": "platform_name", "alias": "platform_name"}],
                            "metrics": [], "limit": 100}, ensure_ascii=False, separators=(",", ":"))
    assert words == ["query", "simple", "--table-id", str(table_id), "--json", payload, "--run", "--pretty"]
    assert list(tmp_path.iterdir()) == []


def test_enum_command_quotes_a_single_quote_posix_style():
    assert k._platform_enum_command("it's").startswith("harbex query simple --table-id 'it'\\''s' --json ")
    assert "'\\''" in k._platform_enum_command("x'y").split(" --json ", 1)[1]


@pytest.mark.parametrize("table_id", [None, ""])
def test_no_command_without_a_table_id(table_id):
    assert k._platform_enum_command(table_id) is None


@pytest.mark.parametrize("query", ["上周TikTok的销售额", "上周Zalando的销售额", "上周TikTok和Zalando的销售额"])
def test_a_call_enumerates_each_platform_table_once_with_the_platform_limit(query):
    # The platform scope and the value reader (an unread value looked up
    # among the account's values) share one enumeration per table and call.
    from fixtures.kestrun_sample import SampleEnum, load_sample_catalogue
    from harbex.query.services.planner.metadata_adapter import MetadataAdapter

    enum = SampleEnum()
    k.build_model_kestrun(MetadataAdapter(load_sample_catalogue()), query, enum_fn=enum, refresh_fn=lambda: None)
    platform = [(table, limit) for table, field, limit in enum.calls if field == "platform_name"]
    assert platform and all(limit == 100 for _, limit in platform), enum.calls
    assert len(platform) == len(set(platform)), enum.calls
