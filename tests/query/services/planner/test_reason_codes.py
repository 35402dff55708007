"""Every reason code the planner can put in clarification_reason_codes is one the
kestrun stub's ReasonCode names, so that a host typing its reads against the
stub meets no code it was not told of.

The codes are written where they are emitted, as literals handed to a few
idioms (a gate that fires, a reason added, a coverage finding, a blocked
resolution, a plan result): each idiom is read from the planner's sources."""
import pathlib
import re
import typing

import pytest

from harbex.query.services.planner import kestrun

ROOT = pathlib.Path(__file__).resolve().parents[4]
PLANNER = ROOT / "native/query/services/planner"

CODE = r'"([a-z][a-z0-9_]*)"'
# The idioms that emit a literal reason code, each with the file pattern it lives in.
EMITTERS = {
    "a reason added": ("**/*.[ch]pp", re.compile(r"\badd_reason\(\s*" + CODE)),
    "a gate that fires": ("**/*.[ch]pp", re.compile(r"\bfire\(\s*[^,;()]+,\s*" + CODE)),
    "a reason appended": ("**/*.[ch]pp", re.compile(r"clarification_reasons\.append\(\s*lit<" + CODE + r">")),
    "an ask about the scope": ("**/*.[ch]pp", re.compile(r"\bask_about_scope\(\s*\w+,\s*" + CODE)),
    "a coverage code": ("kestrun/coverage/*.hpp", re.compile(r"constexpr const char\*\s+k\w*Code\s*=\s*" + CODE)),
    "a coverage finding": ("kestrun/coverage/*.cpp", re.compile(r"\badd\(\s*[^,;]+,\s*[^,;]+,\s*" + CODE)),
    "an unapplied scope": ("kestrun/scope/*.cpp", re.compile(r"\basks\.push_back\(\{\s*" + CODE)),
    "a blocked resolution": ("kestrun/components/*.hpp",
                             re.compile(r"inline const Block \w+\{(?:[^{};]*?,){3}\s*" + CODE + r"\s*\}")),
    "a chart's code": ("kestrun/contract/*.cpp",
                       re.compile(r'clarification_reason_codes">\(\),\s*texts\(\{\s*' + CODE)),
    "a plan's result": ("ulmacre/*.cpp", re.compile(r'\bresult\("(?:clarify_required|blocked)",[^;]*?,\s*' + CODE + r"\)")),
}


def emitted():
    found = {}
    for idiom, (files, pattern) in EMITTERS.items():
        for path in PLANNER.glob(files):
            # Comments name codes too; only code emits them.
            text = re.sub(r"//[^\n]*", "", path.read_text(encoding="utf-8"))
            for code in pattern.findall(text):
                found.setdefault(idiom, {}).setdefault(code, str(path.relative_to(ROOT)))
    return found


def stub_reason_codes():
    # As a host reads the type: the model view's list of ReasonCode.
    (listed,) = typing.get_args(typing.get_type_hints(kestrun.ModelView)["clarification_reason_codes"])
    return set(typing.get_args(listed))


@pytest.fixture(scope="module")
def codes_by_idiom():
    return emitted()


def test_each_emitter_is_still_read(codes_by_idiom):
    # An idiom renamed in the sources would leave its codes unchecked.
    assert sorted(set(EMITTERS) - set(codes_by_idiom)) == []


def test_every_emitted_code_is_in_the_stub(codes_by_idiom):
    named = stub_reason_codes()
    missing = {code: where for found in codes_by_idiom.values() for code, where in found.items() if code not in named}
    assert missing == {}, f"reason codes the stub's ReasonCode lacks: {missing}"
