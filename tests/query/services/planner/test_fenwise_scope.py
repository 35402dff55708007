"""fenwise: permission filter scope and default filters."""
import pytest

from harbex.query.services.planner import fenwise

DATASETS = [{"dataset_alias": "ds_sales", "table_id": 1},
            {"dataset_alias": "ds_comp_dept", "table_id": 11},
            {"dataset_alias": "ds_comp_channel", "table_id": 12},
            {"dataset_alias": "ds_comp_team"}]
FIELDS = [{"dataset_alias": "ds_sales", "field_name": "dept_name"},
          {"dataset_alias": "ds_sales", "field_name": "channel_name"},
          {"dataset_alias": "ds_other", "field_name": "team_name"}]


def link(column, component, label=None, current="ds_sales"):
    row = {"current_dataset_alias": current, "column_name": column, "component_dataset_alias": component}
    if label is not None:
        row["verbose_name"] = label
    return row


LINKS = [link("dept_name", "ds_comp_dept", "部门"), link("channel_name", "ds_comp_channel", "渠道"),
         link("team_name", "ds_comp_team", "销售小组"), link("develop_username", "ds_comp_dev", "开发"),
         link("brand_name", "ds_comp_brand", "品牌"), link("country_name", "ds_comp_country", "国家", current="ds_ads")]


def scope(query="", explicit=(), mode="contract", cap=32, links=LINKS, datasets=DATASETS):
    return fenwise._permission_scope("ds_sales", datasets, FIELDS, links, query, set(explicit), mode, cap)


def listed(result):
    return [(e["field_name"], e["component_status"]) for e in result["filter_fields"]]


def test_policy_values_and_a_dataset_without_links():
    assert scope(links=[]) == {
        "default_scope": "current_authenticated_account", "client_may_expand_scope": False,
        "default_filter_invention_allowed": False, "explicit_filter_requires_component_validation": True,
        "filter_fields": [], "filter_field_count": 0, "components_truncated": False, "blocked_filter_fields": []}


def test_contract_mode_lists_relevant_and_blocked_links():
    result = scope("按渠道看")
    assert listed(result) == [("channel_name", "component_available"),
                              ("develop_username", "blocked_missing_authorized_component"),
                              ("brand_name", "blocked_missing_authorized_component")]
    assert result["filter_fields"][0] == {"field_name": "channel_name", "verbose_name": "渠道",
                                          "component_status": "component_available",
                                          "component_dataset_alias": "ds_comp_channel", "component_table_id": 12}
    assert result["filter_fields"][1] == {"field_name": "develop_username", "verbose_name": "开发",
                                          "component_status": "blocked_missing_authorized_component"}
    assert (result["filter_field_count"], result["components_truncated"]) == (5, True)
    assert result["blocked_filter_fields"] == ["develop_username", "brand_name"]


def test_contract_mode_with_nothing_relevant_and_everything_authorised():
    links = LINKS[:3]
    result = scope("看看数据", links=links)
    assert result["filter_fields"] == [] and result["filter_field_count"] == 3 and result["components_truncated"]


@pytest.mark.parametrize("query,leading", [
    ("三部的销售额", ["dept_name", "team_name"]),
    ("部门为华东的数据", ["dept_name", "team_name"]),
    # Grouping names no value: the link keeps its label score (92), below the explicit name.
    ("按部门分组", ["team_name", "dept_name"]),
])
def test_department_value_ranks_like_an_explicit_name(query, leading):
    names = [e["field_name"] for e in scope(query, explicit={"team_name"})["filter_fields"]]
    assert names[:2] == leading


def test_cap_lists_the_best_and_still_names_every_blocked_column():
    assert listed(scope("按渠道", cap=1)) == [("channel_name", "component_available")]
    result = scope("", cap=1)
    assert listed(result) == [("develop_username", "blocked_missing_authorized_component")]
    assert result["blocked_filter_fields"] == ["develop_username", "brand_name"]


def test_full_mode_lists_every_link_with_its_availability():
    result = scope("按渠道看", mode="full")
    assert [e["field_name"] for e in result["filter_fields"]] == [
        "channel_name", "dept_name", "team_name", "develop_username", "brand_name"]
    flags = {e["field_name"]: (e["field_in_dataset_fields"], e["explicit_filter_allowed"])
             for e in result["filter_fields"]}
    assert flags == {"channel_name": (True, True), "dept_name": (True, True), "team_name": (False, True),
                     "develop_username": (False, False), "brand_name": (False, False)}
    team = result["filter_fields"][2]
    assert team["component_table_id"] == "" and not result["components_truncated"]


def test_sales_person_column_is_scored_without_the_veto():
    links = [link("team_username", "ds_comp_team", "销售")]
    assert listed(scope("销售额是多少", links=links)) == [("team_username", "component_available")]


def test_explicit_name_of_no_link_changes_nothing():
    assert scope("看看", explicit={"nope"}) == scope("看看")


def test_duplicate_columns_and_argument_kinds():
    with pytest.raises(ValueError, match="^duplicate_dataset_select_column$"):
        scope(links=[link("dept_name", "ds_comp_dept"), link("dept_name", "ds_comp_team")])
    with pytest.raises(KeyError, match="current_dataset_alias"):
        scope(links=[{"column_name": "x"}])
    with pytest.raises(TypeError):
        fenwise._permission_scope("ds_sales", DATASETS, FIELDS, LINKS, "", ["x"], "contract", 32)
    with pytest.raises(TypeError):
        fenwise._permission_scope("ds_sales", tuple(DATASETS), FIELDS, LINKS, "", set(), "contract", 32)


# ---------------------------------------------------------------- default filters

def field(alias, name, config, **extra):
    return {"dataset_alias": alias, "field_name": name, "filter_config": config, **extra}


ENUM = {"value": ["一部"], "remark": "x", "operator": "in"}


def test_default_filters_own_fields_then_component_fields():
    fields = [field("ds_sales", "a", {"type": "enum"}, verbose_name="甲", field_type="metric"),
              field("ds_comp_dept", "dept_name", ENUM, verbose_name="部门名称"),
              field("ds_sales", "b", ENUM),
              field("ds_comp_team", "team_name", {"type": "enum"}, verbose_name=None),
              field("ds_comp_x", "shop", {"type": "enum"})]
    links = [link("dept_name", "ds_comp_dept"), link("team_name", "ds_comp_team"),
             link("shop", "ds_comp_dept"), link("dept_name", "ds_comp_dept", current="ds_ads")]
    assert fenwise._default_filters("ds_sales", fields, links) == [
        {"field_name": "a", "verbose_name": "甲", "field_type": "metric", "source_dataset_alias": "ds_sales",
         "filter_config": {"type": "enum"}},
        {"field_name": "b", "verbose_name": "", "field_type": "dimension", "source_dataset_alias": "ds_sales",
         "filter_config": {"operator": "in", "value": ["一部"]}},
        {"field_name": "dept_name", "verbose_name": "部门名称", "field_type": "dimension",
         "source_dataset_alias": "ds_comp_dept", "filter_config": {"operator": "in", "value": ["一部"]}},
        {"field_name": "team_name", "verbose_name": None, "field_type": "dimension",
         "source_dataset_alias": "ds_comp_team", "filter_config": {"type": "enum"}},
    ]


@pytest.mark.parametrize("config", [None, {}, "", False, 0])
def test_disabled_configurations_are_not_listed(config):
    fields = [field("ds_sales", "a", config), field("ds_comp_dept", "dept_name", config)]
    assert fenwise._default_filters("ds_sales", fields, [link("dept_name", "ds_comp_dept")]) == []


def test_later_component_row_wins_and_null_values_stay():
    fields = [field("ds_comp_dept", "dept_name", {"type": "enum"}),
              field("ds_comp_dept", "dept_name", {"type": "range", "value": None, "filter_agg": None})]
    (entry,) = fenwise._default_filters("ds_sales", fields, [link("dept_name", "ds_comp_dept")])
    assert entry["filter_config"] == {"type": "range", "value": None, "filter_agg": None}


def test_default_filter_failures():
    with pytest.raises(KeyError, match="column_name"):
        fenwise._default_filters("ds_sales", [], [{"current_dataset_alias": "ds_sales", "component_dataset_alias": "c"}])
    with pytest.raises(TypeError):
        fenwise._default_filters("ds_sales", [], [link("x", 5)])
    with pytest.raises(TypeError):
        fenwise._default_filters("ds_sales", ["row"], [])
    with pytest.raises(KeyError, match="field_name"):
        fenwise._default_filters("ds_sales", [{"dataset_alias": "ds_sales", "filter_config": ENUM}], [])
