"""Errors, logging, lookups and the clock of the runtime."""
import datetime
import io
import logging
import subprocess
import sys
import textwrap

import pytest
import rtprobe


def test_raise_from_chains_like_python():
    with pytest.raises(rtprobe.ProbeError) as info:
        rtprobe.raise_from("outer", "inner")
    exc = info.value
    assert str(exc) == "outer" and isinstance(exc, RuntimeError)
    assert isinstance(exc.__cause__, ValueError) and str(exc.__cause__) == "inner"
    assert exc.__suppress_context__ is True
    assert rtprobe.ProbeError.__module__ == "rtprobe"


def test_require_str_names_the_argument():
    assert rtprobe.require_str("x") == "x"
    with pytest.raises(TypeError, match=r"^value must be str, not bytes$"):
        rtprobe.require_str(b"x")


def test_logging_goes_to_the_named_logger_with_lazy_arguments(caplog):
    with caplog.at_level(logging.INFO, logger="harbex.probe"):
        rtprobe.log_info2("harbex.probe", "a", 3)
        rtprobe.log("harbex.probe", logging.DEBUG, "hidden %s", 1)
    records = [r for r in caplog.records if r.name == "harbex.probe"]
    assert [r.getMessage() for r in records] == ["value=a other=3"]
    assert records[0].args == ("a", 3)


def test_a_traceback_is_the_records_scrubbed_exception_text():
    def fail():
        raise RuntimeError("upstream said Authorization: Bearer sk-live-123456 at https://u:pw@h.example/x?token=t0k")

    try:
        fail()
    except RuntimeError as e:
        error = e
    stream = io.StringIO()
    handler = logging.StreamHandler(stream)
    handler.setFormatter(logging.Formatter("%(levelname)s %(name)s %(message)s"))
    records = []
    handler.addFilter(lambda r: records.append(r) or True)
    logger = logging.getLogger("harbex.probe.trace")
    logger.addHandler(handler)
    try:
        rtprobe.log_traceback("harbex.probe.trace", logging.ERROR, "proxy failed: tool=%s error_type=%s",
                              ("t1", "RuntimeError"), error)
        logger.setLevel(logging.CRITICAL)
        rtprobe.log_traceback("harbex.probe.trace", logging.ERROR, "hidden %s", ("x",), error)
    finally:
        logger.removeHandler(handler)
        logger.setLevel(logging.NOTSET)
    [record] = records
    assert (record.msg, record.args, record.getMessage()) == (
        "proxy failed: tool=%s error_type=%s", ("t1", "RuntimeError"), "proxy failed: tool=t1 error_type=RuntimeError")
    assert record.exc_info is None and record.funcName == "test_a_traceback_is_the_records_scrubbed_exception_text"
    out = stream.getvalue()
    first, *trace = out.rstrip("\n").split("\n")
    assert first == "ERROR harbex.probe.trace proxy failed: tool=t1 error_type=RuntimeError"
    assert trace[0] == "Traceback (most recent call last):" and "in fail" in out
    assert trace[-1].startswith("RuntimeError: upstream said")
    for secret in ("sk-live-123456", "u:pw", "t0k"):
        assert secret not in out


def test_get_and_truthiness_follow_python():
    assert rtprobe.get({"a": 1}, "a", None) == 1
    assert rtprobe.get({"a": 1}, "b", 5) == 5
    assert rtprobe.get({1: "x"}, 1.0, None) == "x"  # 1 == 1.0 as a key
    assert [rtprobe.truthy(v) for v in (0, 0.0, "", [], {}, None, "0", [0])] == [
        False, False, False, False, False, False, True, True]
    assert rtprobe.import_attr("os.path", "join") is __import__("os").path.join


def test_clock_seam_and_beijing_day():
    try:
        # 2026-12-18 16:30 UTC is 00:30 on 19 December in Beijing.
        rtprobe._set_clock(wall=lambda: 1797611400.0, monotonic=lambda: 42.0)
        assert rtprobe.wall() == 1797611400.0 and rtprobe.monotonic() == 42.0
        assert rtprobe.beijing_today() == datetime.date(2026, 12, 19)
    finally:
        rtprobe._set_clock()
    assert abs(rtprobe.wall() - datetime.datetime.now().timestamp()) < 5


def test_first_use_from_two_threads_does_not_deadlock():
    # The first Beijing day reads the zone database, which may let another
    # thread take the GIL while the zone is being made; that thread must
    # wait for the GIL, not for a lock the maker holds.
    script = textwrap.dedent("""
        import datetime, sys, threading, time, types
        fake = types.ModuleType("zoneinfo")
        def ZoneInfo(key):
            time.sleep(0.2)
            return datetime.timezone(datetime.timedelta(hours=8))
        fake.ZoneInfo = ZoneInfo
        sys.modules["zoneinfo"] = fake
        import rtprobe
        days = []
        threads = [threading.Thread(target=lambda: days.append(rtprobe.beijing_today())) for _ in range(2)]
        for t in threads: t.start()
        for t in threads: t.join()
        print(len(days))
    """)
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60)
    assert done.stdout.strip() == "2", done.stderr
