"""The Rufus report pipeline: the writer, the publisher and the tool facade,
with real files in a temporary folder and uploads to a local HTTP service."""
import datetime
import json
import pathlib
import re
import sys
import time

import httpx
import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "shared"))
from upload_server import ScriptedServer  # noqa: E402

from harbex.amazon_rufus import samples  # noqa: E402
from harbex.amazon_rufus.domain.exceptions import RufusReportUploadError  # noqa: E402
from harbex.amazon_rufus.domain.mcp_models import (  # noqa: E402
    RufusGetRequest, RufusRemoteConsentRequest, RufusWatchLoginRequest)
from harbex.amazon_rufus.services import brisole, calvetry, lunveil, nimbrel  # noqa: E402
from harbex.auth.exceptions import NotAuthenticatedError  # noqa: E402
from harbex.shared import ostravel  # noqa: E402

JWT = "hdr.jwtpayload-9c1d.sig"
NAME = re.compile(r"^(?P<asin>[^-]+)-\d{8}-\d{6}(?:-[0-9a-f]{32})?\.md$")


@pytest.fixture(autouse=True)
def workdir(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    for key in ("HARBEX_FILE_UPLOAD_FOLDER", "HARBEX_FILE_UPLOAD_PUBLIC", "HARBEX_FILE_UPLOAD_FIELD"):
        monkeypatch.delenv(key, raising=False)
    monkeypatch.setenv("HARBEX_FILE_UPLOAD_RETRIES", "1")
    monkeypatch.setattr(time, "sleep", lambda s: None)
    return tmp_path


@pytest.fixture
def server(monkeypatch):
    srv = ScriptedServer()
    monkeypatch.setenv("HARBEX_FILE_UPLOAD_ENDPOINT", srv.url + "/v1/file/upload")
    yield srv
    srv.close()


# ---- the writer ------------------------------------------------------------------

@pytest.mark.parametrize("asin,part", [
    (None, "UNKNOWN"), ("", "UNKNOWN"), ("   ", "UNKNOWN"), (" b0abc12345 ", "B0ABC12345"), (12345, "12345"),
    ("../..", ".._.."), ("..", "UNKNOWN"), ("a/b\\c", "A_B_C"),
])
def test_file_names(asin, part, workdir):
    writer = nimbrel.Nimbrel()
    path = writer.write({} if asin is None else {"asin": asin})
    assert path.parent == pathlib.Path("output", "amazon-rufus") and (workdir / path).is_file()
    assert NAME.match(path.name).group("asin") == part and path.name.count("-") == 2


@pytest.mark.parametrize("asin,part", [
    ("b0x\n2026-01-01 harbex INFO forged", "B0X_2026-01-01 HARBEX INFO FORGED"),
    ("b0\x00\x1b[2J\x85\x7fz", "B0__[2J__Z"),
    ("b0x\u202eDM.EXE\u2066\u200f\u061cz", "B0X_DM.EXE___Z"),
    ("a\u2028b\u2029c\rd", "A_B_C_D"),
])
def test_file_names_hold_no_control_or_bidi_characters(asin, part, workdir):
    path = nimbrel.Nimbrel().write({"asin": asin})
    assert (workdir / path).is_file() and path.name.startswith(part + "-")
    assert re.fullmatch(r"-\d{8}-\d{6}\.md", path.name[len(part):])


def test_a_long_asin_is_cut_to_a_name_the_file_system_takes(workdir):
    path = nimbrel.Nimbrel().write({"asin": "a" * 300})
    assert (workdir / path).is_file() and NAME.match(path.name).group("asin") == "A" * 120
    wide = nimbrel.Nimbrel().write({"asin": "报" * 100})  # three bytes each: cut at a character
    assert NAME.match(wide.name).group("asin") == "报" * 40


def test_reports_named_alike_never_replace_one_another(workdir):
    class Echo:
        def format_data(self, record):
            return record["report_path"]

    writer = nimbrel.Nimbrel(Echo())
    moment = datetime.datetime(2026, 1, 5, 12, 0, 0)
    try:
        nimbrel._set_clock(wall=moment.timestamp)  # one second for all three
        paths = [writer.write({"asin": asin}, "out") for asin in ("..", " .. ", "\n")]
    finally:
        nimbrel._set_clock()
    assert [p.name for p in paths] == ["UNKNOWN-20260105-120000.md", "UNKNOWN-20260105-120000-2.md",
                                       "UNKNOWN-20260105-120000-3.md"]
    # each file is its own report, and names the path it was written at
    assert [(workdir / p).read_text() for p in paths] == [p.as_posix() for p in paths]


def test_writer_folder_copy_and_encoding(workdir):
    data = {"asin": "b01", "answers": [{"text": "hi"}], "report_path": "kept"}
    seen = []

    class Recorder:
        def format_data(self, record):
            seen.append(dict(record))
            return "# 报告"

    writer = nimbrel.Nimbrel(Recorder(), unique_filenames=True, encoding="utf-8-sig")
    first, second = writer.write(data, "reports"), writer.write(data, pathlib.Path("reports"))
    assert first.parent == pathlib.Path("reports") and first != second
    assert first.name.split("-")[0] == second.name.split("-")[0] == "B01"
    assert seen[0]["report_path"] == "kept" and "report_path" in data and data["report_path"] == "kept"
    assert (workdir / first).read_bytes() == b"\xef\xbb\xbf" + "# 报告".encode()
    plain = {"asin": "b02"}
    path = nimbrel.Nimbrel(Recorder()).write(plain)
    assert "report_path" not in plain and seen[-1]["report_path"] == path.as_posix()
    assert (workdir / path).read_bytes() == "# 报告".encode()
    with pytest.raises(TypeError, match="encoding"):
        nimbrel.Nimbrel(encoding=None)
    with pytest.raises(TypeError, match="data"):
        nimbrel.Nimbrel().write([], "never")
    assert not (workdir / "never").exists()


def test_a_failing_formatter_leaves_no_file(workdir):
    class Broken:
        def format_data(self, record):
            raise RuntimeError("boom")

    with pytest.raises(RuntimeError, match="boom"):
        nimbrel.Nimbrel(Broken()).write({"asin": "x"}, "out")
    assert (workdir / "out").is_dir() and not list((workdir / "out").iterdir())


# ---- get, end to end ------------------------------------------------------------------

def test_get_writes_uploads_and_answers_only_the_summary(server, workdir):
    server.ok("https://files.example.com/amazon-rufus/reports/r.md")
    facade = lunveil.RufusLunveil.for_current_request(workdir / "cred", jwt=JWT)
    answer = facade.get(RufusGetRequest(asin=" b0qa000001 ", country="us"))
    data = answer["data"]
    assert list(data) == ["report_path", "report_url", "asin", "country", "question_count", "answer_count",
                          "next_action"]
    assert data["report_url"] == "https://files.example.com/amazon-rufus/reports/r.md"
    assert (data["asin"], data["country"], data["question_count"], data["answer_count"]) == ("B0QA000001", "US", 4, 5)
    assert data["next_action"] == "请读取 report_path 做回答质量判断，最终向用户返回 report_url。"
    path = workdir / data["report_path"]
    assert data["report_path"].startswith("output/amazon-rufus/") and NAME.match(path.name)
    written = path.read_bytes()
    assert written.startswith(b"\xef\xbb\xbf") and "## 第 1 题：What size is this bed frame?" in written.decode()

    (request,) = server.requests
    assert request.header_values("Authorization") == [f"Bearer {JWT}"]
    assert request.part("folder").data == b"amazon-rufus/reports"
    assert request.part("purpose").data == b"amazon_rufus_report"
    assert json.loads(request.part("metadata").data) == {
        "asin": " b0qa000001 ".strip().upper(), "country": "US", "question_count": 4, "answer_count": 5,
        "format": "markdown"}
    assert request.part("file").filename == path.name and request.part("file").data == written


@pytest.mark.parametrize("script,kind,code,status,message", [
    (lambda s: s.reply(400, {"code": "BAD_FOLDER", "message": "folder refused"}), "FileUploadHttpError",
     "FILE_UPLOAD_HTTP_ERROR", 400, None),
    (lambda s: s.reply(200, {"code": 7, "message": "quota used"}), "FileUploadBusinessError",
     "FILE_UPLOAD_BUSINESS_ERROR", 200, None),
    (lambda s: s.reply(200, b"not json", content_type="text/plain"), "FileUploadBadJsonError",
     "FILE_UPLOAD_BAD_JSON", 200, None),
    (lambda s: s.drop(times=5), None, "FILE_UPLOAD_ERROR", None, "文件上传网络连接失败"),
])
def test_upload_failures_keep_the_report(server, workdir, script, kind, code, status, message):
    script(server)
    publisher = calvetry.Calvetry(file_upload_client=ostravel.FileUploadClient(jwt=JWT))
    with pytest.raises(RufusReportUploadError) as caught:
        publisher.publish(samples.sample_qa_result())
    details = caught.value.upload_error
    assert list(details) == ["type", "code", "http_status", "business_code", "message"]
    assert (details["code"], details["http_status"]) == (code, status)
    assert details["type"] == (kind or type(caught.value.__cause__.__cause__).__name__)
    if message:
        assert details["message"] == message
    else:
        assert details["message"] == str(caught.value.__cause__)
    assert isinstance(caught.value.__cause__, ostravel.FileUploadError)
    assert (workdir / caught.value.path).is_file() and JWT not in json.dumps(details, ensure_ascii=False)


def _sign_request():
    raise RuntimeError("signing service gone")


def test_the_cause_of_an_upload_error_keeps_its_traceback(workdir):
    """The upload fails in a Python client with no except clause on the way:
    the raised error's cause still shows where it failed."""
    import traceback

    class Client:
        def upload(self, path, **kwargs):
            _sign_request()

    with pytest.raises(RufusReportUploadError) as caught:
        calvetry.Calvetry(file_upload_client=Client()).publish(samples.sample_qa_result())
    cause = caught.value.__cause__
    assert [f.name for f in traceback.extract_tb(cause.__traceback__)] == ["upload", "_sign_request"]
    text = "".join(traceback.format_exception(caught.value))
    assert 'in _sign_request\n    raise RuntimeError("signing service gone")' in text


def test_upload_error_details_walk_the_causes():
    def chained(*errors):
        for inner, outer in zip(errors[1:], errors):
            outer.__cause__ = inner
        return errors[0]

    timeout = httpx.ReadTimeout("slow")
    assert calvetry._upload_error_details(chained(ostravel.FileUploadError("x"), timeout)) == {
        "type": "ReadTimeout", "code": "FILE_UPLOAD_ERROR", "http_status": None, "business_code": None,
        "message": "文件上传请求超时"}
    auth = chained(ostravel.FileUploadError("x"), NotAuthenticatedError("未登录"))
    assert calvetry._upload_error_details(auth)["message"] == "ZELL 上传鉴权失败，请检查登录状态或凭证"
    deep = [RuntimeError(str(i)) for i in range(10)] + [httpx.ConnectError("down")]
    assert calvetry._upload_error_details(chained(*deep))["type"] == "ConnectError"
    too_deep = [RuntimeError(str(i)) for i in range(11)] + [httpx.ConnectError("down")]
    assert calvetry._upload_error_details(chained(*too_deep)) == {
        "type": "RuntimeError", "code": None, "http_status": None, "business_code": None,
        "message": "文件上传发生未预期异常，原始消息已隐藏"}
    looped = RuntimeError("token=abc")
    looped.__cause__ = looped
    assert calvetry._upload_error_details(looped)["message"] == "文件上传发生未预期异常，原始消息已隐藏"
    with pytest.raises(TypeError, match="error"):
        calvetry._upload_error_details("text")


def test_a_bad_question_count_fails_before_anything_is_written(workdir, server):
    class Manager:
        def get_backend(self, **kwargs):
            return {"asin": "b1", "question_count": "many", "answers": []}

    facade = lunveil.RufusLunveil(rufus_manager=Manager(), remote_consent_store=None)
    with pytest.raises(ValueError):
        facade.get(RufusGetRequest(asin="b1"))
    assert not (workdir / "output").exists() and server.requests == []


def test_summary_counts():
    published = calvetry.PublishedAnswerReport(path=pathlib.Path("r.md"), url="u")

    class Publisher:
        def publish(self, data):
            return published

    def run(record):
        class Manager:
            def get_backend(self, **kwargs):
                return record

        facade = lunveil.RufusLunveil(rufus_manager=Manager(), remote_consent_store=None, report_publisher=Publisher())
        return facade.get(RufusGetRequest(asin="x"))["data"]

    assert run({"question_count": "3", "answers": {"a": 1}})["question_count"] == 3
    summary = run({"question_count": 0, "questions": list("abcde"), "asin": None, "upload_payload": {}})
    assert (summary["question_count"], summary["answer_count"], summary["asin"]) == (5, 0, "")
    assert run({})["question_count"] == 0


# ---- the guard -----------------------------------------------------------------------

def test_guard_at_every_depth():
    facade = lunveil.RufusLunveil(rufus_manager=None, remote_consent_store=None, report_publisher=object())
    with pytest.raises(ValueError, match="^MCP 响应包含敏感字段：Cookie$"):
        facade._result({"records": ({"ok": [1, {"Cookie": "x"}]},)})
    with pytest.raises(ValueError, match="cookies$"):
        facade._result({"content": "c", "inner": [{"cookies": []}]}, allowed_sensitive_keys={"content"})
    with pytest.raises(ValueError, match="content$"):
        facade._result({"content": "c"})
    with pytest.raises(ValueError, match="seed$"):
        facade._assert_no_sensitive_keys({"a": frozenset({("x", 1)}), "b": [({"seed": 1},)]})
    assert facade._result({"content": "c", 3: "x", "status": None}, allowed_sensitive_keys={"content"}) == {
        "success": True, "data": {"content": "c", 3: "x", "status": None}, "error": None}
    assert facade._pick_payload({"a": 1, "b": None}, ["b", "c", "a", "b"]) == {"b": None, "a": 1}
    for call in (lambda: facade._result([]), lambda: facade._result({}, allowed_sensitive_keys=["content"]),
                 lambda: facade._pick_payload({}, ("a",))):
        with pytest.raises(TypeError):
            call()
    assert "upload_payload" in lunveil.RufusLunveil._SENSITIVE_KEYS and len(lunveil.RufusLunveil._SENSITIVE_KEYS) == 16


def test_for_current_request_builds_on_the_credential_folder(workdir):
    facade = lunveil.RufusLunveil.for_current_request(workdir / "cred", jwt=JWT, session_id="s-1")
    assert facade.remote_consent_store.base_dir == workdir / "cred" / "amazon-rufus"
    assert facade.rufus_manager.transport_client.auth_client.base_dir == workdir / "cred"
    client = facade.report_publisher.file_upload_client
    assert (client.jwt, client.session_id) == (JWT, "s-1")
    assert facade.report_publisher.writer.unique_filenames is True
    bare = lunveil.RufusLunveil.for_current_request()
    assert bare.rufus_manager.transport_client.auth_client.base_dir is None
    with pytest.raises(TypeError, match="jwt") as caught:
        lunveil.RufusLunveil.for_current_request(jwt=b"secret-bytes")
    assert "secret-bytes" not in str(caught.value)
    with pytest.raises(TypeError) as caught:
        lunveil.RufusLunveil.for_current_request(None, JWT)
    assert JWT not in str(caught.value)


# ---- login, cookie and consent operations ------------------------------------------------

def test_operations_over_the_stand_in(workdir):
    facade = lunveil.RufusLunveil.for_current_request(workdir / "cred")
    data = lambda answer: answer["data"]  # noqa: E731
    cases = [
        (lambda: facade.remote_consent_status("us"),
         {"country": "US", "status": "unset", "use_remote_authorization": None, "updated_at": None, "source": None}),
        (lambda: facade.login_status("US"),
         {"country": "US", "status": "logged_out", "has_login_state": False, "can_get_backend": False,
          "session_cookie_count": 0, "has_streaming_request": False}),
        (lambda: facade.watch_login(RufusWatchLoginRequest(country="US", asin="B1")),
         {"country": "US", "asin": "B1", "saved": True, "login_detected": True, "cookie_count": 2, "origin_count": 1,
          "streaming_request_saved": True, "has_payload_template": True}),
        (lambda: facade.login_status("US"),
         {"country": "US", "status": "logged_in", "has_login_state": True, "can_get_backend": True,
          "session_cookie_count": 2, "has_streaming_request": True}),
        (lambda: facade.logout(country="US"),
         {"country": "US", "state_deleted": True, "browser_profile_deleted": False, "mcp_state_cleared": True}),
        (lambda: facade.platform_cookie_save(platform="amazon", country="US", content="session=abc"),
         {"platform": "amazon", "country": "US", "status": "saved", "message": "登录态已保存", "content_length": 11}),
        (lambda: facade.platform_cookie_get(platform="amazon", country="US"),
         {"platform": "amazon", "country": "US", "status": "found", "message": "已读取登录态", "content_length": 11,
          "has_content": True}),
        (lambda: facade.platform_cookie_get(platform="amazon", country="US", include_content=1),
         {"platform": "amazon", "country": "US", "status": "found", "message": "已读取登录态", "content_length": 11,
          "has_content": True, "content": "session=abc"}),
        (lambda: facade.platform_cookie_get(platform="amazon", country="JP", include_content=True),
         {"platform": "amazon", "country": "JP", "status": "not_found", "message": "未保存登录态",
          "content_length": 0, "has_content": False, "content": ""}),
        (lambda: facade.curl_save(asin="B1", country="US",
                                  raw_curl="curl https://x -H 'cookie: a=1; b=2' -H 'accept: */*' --data-raw '{}'"),
         {"country": "US", "asin": "B1", "saved": True, "cookie_count": 2, "header_count": 2, "has_curl": True,
          "has_payload_template": True}),
    ]
    for run, expected in cases:
        assert data(run()) == expected
    saved = data(facade.remote_consent_set(RufusRemoteConsentRequest(country="us", allowed=False)))
    assert (saved["use_remote_authorization"], saved["source"]) == (False, "mcp")
    assert data(facade.remote_consent_status("US"))["status"] == "set"
    assert (workdir / "cred" / "amazon-rufus" / "remote_consent.json").is_file()
    with pytest.raises(ValueError, match="^allowed 不能为空$"):
        facade.remote_consent_set(RufusRemoteConsentRequest(country="US"))
    for call, name in [(lambda: facade.login_status(1), "country"),
                       (lambda: facade.platform_cookie_save(platform="a", country="US", content=None), "content"),
                       (lambda: facade.curl_save(asin="B1", country="US", raw_curl=b"x"), "raw_curl")]:
        with pytest.raises(TypeError, match=name):
            call()

    class NoMapping:
        def to_manager_kwargs(self):
            return None

    with pytest.raises(TypeError):
        facade.watch_login(NoMapping())


def test_an_allow_listed_value_holding_a_sensitive_key_is_refused():
    class Manager:
        def login_status(self, **kwargs):
            return {"country": "US", "status": {"cookies": ["x"]}}

    facade = lunveil.RufusLunveil(rufus_manager=Manager(), remote_consent_store=None, report_publisher=object())
    with pytest.raises(ValueError, match="cookies$"):
        facade.login_status("US")


def test_a_report_writer_formats_with_brisole_by_default():
    assert isinstance(nimbrel.Nimbrel().formatter, brisole.Brisole)
