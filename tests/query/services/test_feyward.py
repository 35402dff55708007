"""Inner failures of query-service results and their field reasons."""
import pytest

from harbex.query.services import feyward

LIMIT_REASON = {"field": "body.query.limit", "message": "Input should be less than or equal to 500000"}


def inner(**result):
    return {"success": True, "code": 200, "result": result}


def refusal(error):
    return inner(success=False, error=error)


@pytest.mark.parametrize("result,expected", [
    # the engine's documented refusal
    (refusal({"code": "VALIDATION_ERROR", "message": "请求参数验证失败", "details": {"errors": [LIMIT_REASON]}}),
     {"code": "VALIDATION_ERROR",
      "message": "请求参数验证失败（body.query.limit: Input should be less than or equal to 500000）",
      "details": {"errors": [LIMIT_REASON]}}),
    # no error record, or one of the wrong kind
    (inner(success=False), {"code": "QUERY_SERVICE_ERROR", "message": "取数服务返回失败但未说明原因", "details": None}),
    (refusal(["x"]), {"code": "QUERY_SERVICE_ERROR", "message": "取数服务返回失败但未说明原因", "details": None}),
    (refusal("boom"), {"code": "QUERY_SERVICE_ERROR", "message": "取数服务返回失败但未说明原因", "details": None}),
    # a numeric code, a message with blanks (ideographic space too)
    (refusal({"code": 500, "message": "\u3000 引擎超时 \n"}), {"code": "500", "message": "引擎超时", "details": None}),
    # blanks only: the message stays empty, the reasons stand alone
    (refusal({"message": "   ", "details": {"errors": [{"message": "x"}]}}),
     {"code": "QUERY_SERVICE_ERROR", "message": "（x）", "details": {"errors": [{"message": "x"}]}}),
    # details kept exactly, even when they give no reasons
    (refusal({"code": "E", "message": "m", "details": {}}), {"code": "E", "message": "m", "details": {}}),
    (refusal({"code": "E", "message": "m", "details": "text"}), {"code": "E", "message": "m", "details": "text"}),
])
def test_inner_failures(result, expected):
    got = feyward.extract_inner_result_error(result)
    assert got == expected and list(got) == ["code", "message", "details"]


@pytest.mark.parametrize("result", [
    inner(), inner(success=True), inner(success=None), inner(success=0), inner(success="false"),
    None, [], "text", {"result": []}, {"result": None}, {"success": False},
])
def test_no_inner_failure(result):
    assert feyward.extract_inner_result_error(result=result) is None


@pytest.mark.parametrize("details,expected", [
    ({"errors": [{"field": f"f{i}", "message": f"m{i}"} for i in range(8)]},
     "；".join(f"f{i}: m{i}" for i in range(6))),
    # skipped entries use up the six places
    ({"errors": [1, "x", None, [], {"field": "f"}, {"message": ""}, {"message": "seventh"}]}, ""),
    ({"errors": [{"field": "  f ", "message": " m "}, {"message": "only"}, {"field": "f", "message": "   "},
                 {"field": 7, "message": 8}]}, "f: m；only；7: 8"),
    ({"errors": "x"}, ""), ("x", ""), (None, ""), ({}, ""),
])
def test_field_level_reasons(details, expected):
    assert feyward.field_level_reasons(details) == expected


def test_secrets_in_engine_texts_are_scrubbed():
    got = feyward.extract_inner_result_error(refusal({
        "message": "upstream https://svc.example/q?api_key=abc123 refused",
        "details": {"errors": [{"field": "token", "message": "Authorization: Bearer abc.def.ghi"}]}}))
    assert "abc123" not in got["message"] and "abc.def.ghi" not in got["message"]


REFUSED = {"code": "VALIDATION_ERROR", "message": "请求参数验证失败", "details": {"errors": [LIMIT_REASON]}}
READ = {"code": "VALIDATION_ERROR",
        "message": "请求参数验证失败（body.query.limit: Input should be less than or equal to 500000）",
        "details": {"errors": [LIMIT_REASON]}}


@pytest.mark.parametrize("flow", [
    # run_flow's result of a refused run: the refusal it carries, and the service's answer under "result"
    {"status": "planned", "result": refusal(REFUSED), "run_error": READ},
    {"status": "planned", "result": refusal(REFUSED)},
    # a carried refusal is taken as it was written
    {"status": "planned", "result": inner(success=True), "run_error": READ},
])
def test_a_refused_flow_result_is_read_from_the_flow_result_itself(flow):
    assert feyward.extract_inner_result_error(flow) == READ


@pytest.mark.parametrize("flow", [
    {"status": "planned", "result": inner(success=True, data=[])},
    {"status": "planned", "result": inner(success=True), "run_error": None},
    {"status": "planned", "result": inner(success=True), "run_error": {"message": "no code"}},
])
def test_a_flow_result_that_went_through_has_no_refusal(flow):
    assert feyward.extract_inner_result_error(flow) is None
