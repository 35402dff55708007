"""Typed schema linking: normal form, term test, rules, profiles, readings."""
import copy
import re

import pytest

from harbex.query.services.planner import typed_schema_linking as schema
from harbex.query.services.planner.metadata_adapter import MetadataAdapter
from harbex.query.services.planner.scoped_metadata_index import build_cards


@pytest.mark.parametrize("value,expected", [
    (None, ""), (30101, "30101"), ("  ＡＢＣ（销售额） ", "abc(销售额)"), ("Straße", "strasse"),
    ("亚马逊\u3000 SC", "亚马逊 sc"), ("a\t\nb", "a b"),
])
def test_normalize(value, expected):
    assert schema.normalize(value) == expected


@pytest.mark.parametrize("term,text,expected", [
    ("sc", "亚马逊SC的销售额", True), ("sc", "disc销售", False), ("sc", "sc2", False),
    ("SP", "sp关键词", True), ("销售", "按销售额", True), ("", "销售", False),
    ("amazon sc", "AMAZON  SC 销量", True), ("sku", "skus", False),
])
def test_term_matches(term, text, expected):
    assert schema.term_matches(term, text) is expected


def test_rules_resource_validates(rules):
    validated = schema.validate_rules(rules)
    assert validated == rules and validated is not rules


def _broken(rules, path, value):
    rules = copy.deepcopy(rules)
    *head, last = path
    node = rules
    for key in head:
        node = node[key]
    if value is KeyError:
        del node[last]
    else:
        node[last] = value
    return rules


@pytest.mark.parametrize("path,value,code", [
    (("domains",), KeyError, "invalid_rules:domains_must_be_object"),
    (("domains", "sales", "terms"), "销售", "invalid_rules:domains.sales.terms_must_be_string_list"),
    (("slots", "colour"), {}, "invalid_rules:slots.colour_has_no_label"),
    (("slots", "platform", "walmart", "label_zh"), " ", "invalid_rules:slots.platform.walmart.label_zh_required"),
    (("platform_scope", "members", "ebay"), ["ebay"], "invalid_rules:platform_scope.members.ebay_is_no_platform"),
    (("platform_scope", "members", "amazon"), ["amazon_jp"],
     "invalid_rules:platform_scope.members.amazon.amazon_jp_is_no_platform"),
    (("compatibility", "ad_type_platform", "sd"), KeyError, "invalid_rules:compatibility.ad_type_platform.sd_missing"),
    (("filter_fields", "platform"), None, "invalid_rules:filter_fields.platform_must_be_string_list"),
    (("metric_terms",), [1], "invalid_rules:metric_terms_must_be_string_list"),
])
def test_broken_rules_are_refused(rules, path, value, code):
    with pytest.raises(ValueError, match="^" + re.escape(code) + "$"):
        schema.validate_rules(_broken(rules, path, value))
    with pytest.raises(TypeError):
        schema.validate_rules(None)


@pytest.mark.parametrize("question,domains,slots,metrics", [
    ("上个月的销售额", ["sales"], {}, ["销售额"]),
    ("亚马逊SC上月销量", ["sales"], {"platform": ["amazon_sc"]}, ["销量"]),
    ("亚马逊 VC 只看销售额", ["sales"], {"platform": ["amazon_vc"]}, ["销售额"]),
    ("亚马逊和沃尔玛的毛利率", ["sales"], {"platform": ["amazon", "walmart"]}, ["毛利率"]),
    # an exact platform name is that platform alone; the family word stays the family
    ("近7天Amazon-SC的销量", ["sales"], {"platform": ["amazon_sc"]}, ["销量"]),
    ("amazon_vc和AmazonSC的销量", ["sales"], {"platform": ["amazon_sc", "amazon_vc"]}, ["销量"]),
    ("amazon的销量", ["sales"], {"platform": ["amazon"]}, ["销量"]),
    ("按广告活动看SP广告的ACOS", ["advertising"], {"ad_type": ["sp"], "grain": ["campaign"]}, ["acos"]),
    ("各仓库的可售库存和库龄", ["inventory"], {}, ["可售库存", "库龄"]),
    ("销售额（原币）", ["sales"], {}, ["销售额（原币）"]),
    ("看看数据", [], {}, []),
])
def test_extract_query_semantics(rules, question, domains, slots, metrics):
    semantics = schema.extract_query_semantics(question, rules)
    assert semantics == {"domains": domains, "slots": slots, "metrics": metrics}


def test_profiles_of_the_sample_cards(catalogue, rules):
    cards = {c["dataset_alias"]: c for c in build_cards(MetadataAdapter(catalogue))}
    profiles = {alias: schema.profile_card(card, rules) for alias, card in cards.items()}
    sales, ads, stock, dept = (profiles[a] for a in ("ds_order_sales", "ds_sp_ads", "ds_inventory", "ds_comp_dept"))
    assert sales["card"] is cards["ds_order_sales"]
    assert sales["domains"] == {"sales"} and ads["domains"] == {"advertising"} and stock["domains"] == {"inventory"}
    assert profiles["ds_instant"]["domains"] == set()
    assert sales["slot_modes"] == {"platform": "filterable", "ad_type": "unknown", "grain": "unknown"}
    assert sales["slots"]["platform"] == set(rules["slots"]["platform"])
    assert ads["slot_modes"] == {"platform": "fixed", "ad_type": "fixed", "grain": "fixed"}
    assert ads["slots"] == {"platform": {"amazon_sc", "amazon_vc"}, "ad_type": {"sp"}, "grain": {"campaign"}}
    assert stock["slot_modes"]["platform"] == "fixed" and stock["slots"]["ad_type"] == set()
    assert dept["slot_modes"] == {"platform": "unknown", "ad_type": "unknown", "grain": "unknown"}
    assert "ds_order_sales" in sales["text"] and "订单销售趋势数据集" in sales["text"]


def test_profile_slot_modes_from_declarations_and_text(rules):
    card = {"dataset_alias": "ds_x", "dataset_name": "x_set", "dataset_category": "normal",
            "description": "沃尔玛广告数据集", "semantic_scope": {"ad_type": []},
            "select_column_terms": ["platform_name"]}
    profile = schema.profile_card(card, rules)
    assert profile["slot_modes"] == {"platform": "filterable", "ad_type": "unsupported", "grain": "unknown"}
    del card["select_column_terms"]
    assert schema.profile_card(card, rules)["slots"]["platform"] == {"walmart"}


def test_labels_and_alias_references(rules):
    assert [schema.slot_label(s) for s in ("platform", "ad_type", "grain")] == ["平台", "广告类型", "数据粒度"]
    assert schema.slot_value_label(rules, "platform", "amazon_vc") == "亚马逊VC"
    with pytest.raises(KeyError):
        schema.slot_label("colour")
    assert schema.ALIAS_REFERENCE_RE.findall("用ds_order_sales和xds_a、ds_inventory_里的数据") == ["ds_order_sales"]
    assert schema.MAX_TEXT_LENGTH == 128
    assert schema.FIELD_TERM_KEYS == ("metric_terms", "dimension_terms", "select_column_terms")
