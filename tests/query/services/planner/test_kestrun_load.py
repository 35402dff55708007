"""Planner core load: bindings, public names, and what loading does not do."""
import datetime
import importlib.resources
import json
import os
import subprocess
import sys
import typing

import pytest

from harbex.query.services.planner import kestrun

PKG = "harbex.query.services.planner."
SIBLINGS = ["ulmacre", "fenwise", "plan_integrity", "corlith", "typed_schema_linking", "metadata_adapter"]

PUBLIC_CONSTANTS = {
    "INTERNAL_CONTRACT", "MODEL_CONTRACT", "MAX_OUTPUT_BYTES", "SUPPORTED_GLOBAL_CURRENCIES",
    "CLARIFICATION_MESSAGES", "BUSINESS_DATASET_MESSAGES", "BLOCK_REASON_MESSAGES", "DISCLOSURE_MESSAGES",
    "FORBIDDEN_OUTPUT_MESSAGES", "METADATA_UPGRADE_COMMAND", "PLATFORM_MEMBER_LABELS", "CANDIDATE_REASON_LABELS",
    "MAX_RECOMMENDED_FIELDS", "MAX_CANDIDATE_CARDS", "MAX_FILTER_COMPONENTS", "FILTER_VALUE_MATCH_POLICY",
    "CHART_REFERENCE_PATTERN", "STANDARD_UUID_PATTERN", "MAX_COMPONENT_CANDIDATES",
}
IMPORTED = {"json", "re", "date_type", "timedelta", "unicodedata", "deepcopy", "files", "Any", "Iterable",
            "Sequence", "planner", "fenwise", "plan_integrity", "corlith", "schema", "MetadataAdapter"}
ENTRIES = {"build_kestrun", "build_model_kestrun", "build_model_contract"}


def test_public_names_are_the_constants_and_the_imports():
    # The result types (TypedDicts) are the stubs' and the host's.
    public = {n for n in vars(kestrun) if not n.startswith("_") and not typing.is_typeddict(getattr(kestrun, n))}
    assert public - ENTRIES == PUBLIC_CONSTANTS | IMPORTED


def test_imports_are_bound_under_their_local_names():
    import re
    import unicodedata
    from copy import deepcopy

    assert (kestrun.json, kestrun.re, kestrun.unicodedata, kestrun.deepcopy) == (json, re, unicodedata, deepcopy)
    assert (kestrun.date_type, kestrun.timedelta) == (datetime.date, datetime.timedelta)
    assert kestrun.files is importlib.resources.files
    assert (kestrun.Any, kestrun.Iterable, kestrun.Sequence) == (typing.Any, typing.Iterable, typing.Sequence)
    # Siblings are bound as modules, so their functions are found at call time.
    for local, name in [("planner", "ulmacre"), ("fenwise", "fenwise"), ("plan_integrity", "plan_integrity"),
                        ("corlith", "corlith"), ("schema", "typed_schema_linking")]:
        assert getattr(kestrun, local) is sys.modules[PKG + name]
    assert kestrun.MetadataAdapter is sys.modules[PKG + "metadata_adapter"].MetadataAdapter


def test_contract_identifiers_and_limits():
    assert (kestrun.INTERNAL_CONTRACT, kestrun.MODEL_CONTRACT) == ("kestrun_contract_v1", "kestrun_model_contract_v2")
    assert (kestrun.MAX_OUTPUT_BYTES, kestrun.MAX_RECOMMENDED_FIELDS, kestrun.MAX_CANDIDATE_CARDS,
            kestrun.MAX_FILTER_COMPONENTS, kestrun.MAX_COMPONENT_CANDIDATES) == (24000, 3, 3, 6, 30)


# Runs in a fresh interpreter: loads the siblings first (their own loads are
# theirs), turns every function of theirs into a recorder, then loads the
# planner core under an audit hook that sees every file opened.
PROBE = r"""
import sys, json, importlib
import datetime, unicodedata, copy, importlib.resources, typing, re
P = "harbex.query.services.planner."
mode = sys.argv[1]
if mode.startswith("missing:"):
    sys.modules[P + mode[len("missing:"):]] = None
elif mode.startswith("without:"):
    mod, name = mode[len("without:"):].split(".")
    delattr(importlib.import_module(P + mod), name)
calls, opens = [], []
if mode == "clean":
    for name in %(siblings)r:
        mod = importlib.import_module(P + name)
        for attr, value in list(vars(mod).items()):
            if callable(value) and not attr.startswith("__"):
                def recorder(*a, _n=name + "." + attr, _f=value, **k):
                    calls.append(_n)
                    return _f(*a, **k)
                setattr(mod, attr, recorder)
    sys.addaudithook(lambda event, args: event == "open" and opens.append(str(args[0])))
try:
    importlib.import_module(P + "kestrun")
except Exception as exc:
    cause = exc
    while cause.__cause__ is not None:
        cause = cause.__cause__
    print(json.dumps({"error": type(exc).__name__, "cause": type(cause).__name__}))
else:
    print(json.dumps({"calls": calls, "opens": [p for p in opens if not p.endswith(".so")]}))
""" % {"siblings": SIBLINGS}


def run_probe(mode):
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in sys.path if p))
    out = subprocess.run([sys.executable, "-c", PROBE, mode], capture_output=True, text=True, env=env, timeout=60)
    assert out.returncode == 0, out.stderr
    return json.loads(out.stdout.strip().splitlines()[-1])


def test_loading_reads_no_file_and_calls_no_planner_function():
    assert run_probe("clean") == {"calls": [], "opens": []}


# The extension's load reports ImportError (ModuleNotFoundError, naming it,
# for a missing module), chained (through any sibling that fails first) from
# the failure itself.
@pytest.mark.parametrize("mode,error,cause", [
    (f"missing:{name}", "ModuleNotFoundError", "ModuleNotFoundError") for name in SIBLINGS] + [
    ("without:ulmacre.MAX_CANDIDATES", "ImportError", "AttributeError"),
    ("without:metadata_adapter.MetadataAdapter", "ImportError", "AttributeError"),
])
def test_a_missing_sibling_or_name_fails_the_load(mode, error, cause):
    assert run_probe(mode) == {"error": error, "cause": cause}
