"""Text that is no text (a surrogate code point, half of a character, as a
JSON escape can carry it; bytes that are not UTF-8 on a command line) is
refused where it comes in: a ValueError that names the argument, the code
point and its place in the caller's text, at every entry point."""
import os
import pathlib
import subprocess
import sys

import pytest

from fixtures.kestrun_sample import SampleEnum, sample_adapter
from harbex.query.services.planner import corlith, entry, fenwise, hollin, kestrun, ulmacre

ROOT = pathlib.Path(__file__).resolve().parents[4]
BUILD = pathlib.Path(os.environ.get("HARBEX_BUILD", ROOT / "build"))
CUT = "近7天各国家的\ud83d销售额"  # U+D83D at position 7


def _cards():
    return ulmacre.load_authorized_cards(sample_adapter())


ENTRIES = [
    ("build_model_kestrun", "query", lambda q: kestrun.build_model_kestrun(
        sample_adapter(), q, enum_fn=SampleEnum(), refresh_fn=lambda: None)),
    ("build_kestrun", "query", lambda q: kestrun.build_kestrun(sample_adapter(), q)),
    ("run_plan", "request", lambda q: entry.run_plan(q, user_email="ops@example.com", base_dir=_base())),
    ("run_flow", "request", lambda q: entry.run_flow(q, user_email="ops@example.com", base_dir=_base())),
    ("parse", "query", lambda q: corlith.parse(q)),
    ("build_guidance", "query", lambda q: fenwise.build_guidance(sample_adapter(), "ds_order_sales", query=q)),
    ("plan_query", "query", lambda q: ulmacre.plan_query(q, _cards(), kestrun._load_rules_resource())),
    ("requested_canonical_fields", "query", lambda q: hollin.requested_canonical_fields(q)),
]

_BASE = []


def _base():
    return _BASE[0]


@pytest.mark.parametrize("name,argument,call", ENTRIES, ids=[e[0] for e in ENTRIES])
def test_a_cut_character_is_refused_naming_the_argument(name, argument, call, tmp_path):
    _BASE[:] = [str(tmp_path)]
    with pytest.raises(ValueError) as refused:
        call(CUT)
    assert str(refused.value) == f"{name}() argument '{argument}' holds an unpaired surrogate U+D83D at position 7"


def test_an_item_of_a_list_argument_is_named_too():
    with pytest.raises(ValueError, match=r"argument 'requested_fields' item 1 holds an unpaired surrogate U\+DC00 "
                                         r"at position 2"):
        kestrun.build_model_kestrun(sample_adapter(), "近7天各渠道销售额", requested_fields=["渠道", "国家\udc00"],
                                    enum_fn=SampleEnum(), refresh_fn=lambda: None)


def test_whole_characters_are_planned_as_before():
    contract = kestrun.build_model_kestrun(sample_adapter(), "近7天各国家的😀销售额", enum_fn=SampleEnum(),
                                           refresh_fn=lambda: None)
    assert contract["status"] in ("planned", "clarify_required")


@pytest.mark.parametrize("program,expected", [
    ([str(BUILD / "bin" / "corlith")], "corlith: the question is not UTF-8 text: byte 0xED at position 2"),
    ([sys.executable, "-m", "harbex.query", "plan"],
     "run_plan() argument 'request' holds an unpaired surrogate U+DCED at position 2"),
], ids=["corlith", "harbex-query"])
def test_bytes_that_are_not_utf8_on_a_command_line(program, expected, tmp_path):
    if not pathlib.Path(program[0]).exists():
        pytest.skip("no corlith program in this build")
    env = dict(os.environ, HARBEX_HOME=str(tmp_path))
    done = subprocess.run(program + [b"\xe8\xbf\x917\xed\xa0\xbd\xe5\xa4\xa9"], env=env, capture_output=True,
                          timeout=60)
    err = done.stderr.decode("utf-8", "replace")
    assert done.returncode == 2 and expected in err and "Traceback" not in err, err
