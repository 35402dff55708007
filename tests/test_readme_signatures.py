"""Every signature the README shows is the callable's real one: the same
parameters, in the same order, of the same kinds, with the same defaults."""
import ast
import importlib
import inspect
import os
import pathlib
import re

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[1]
README = (ROOT / "README.md").read_text(encoding="utf-8")
# `name(params)` in backticks, the name dotted and a class possibly called (`Brisole().format_data`).
SHOWN = re.compile(r"`([A-Za-z_][\w.]*(?:\(\)\.\w+)*)\(([^`]*)\)`")
# Calls the README writes as examples of use, not as signatures.
EXAMPLES = {'MirabondRunRequest(scenario="sales")'}


TREE = ROOT / os.environ.get("HARBEX_BUILD", "build") / "python"
NONE = object()  # no default


def modules():
    names = sorted(".".join(p.relative_to(TREE).with_suffix("").with_suffix("").parts)
                   for p in (TREE / "harbex").rglob("*.so"))
    return [importlib.import_module(name) for name in names]


def resolve(name):
    """The callable a README name stands for: a dotted name under the module it
    starts with (its last part, kestrun.build_model_kestrun), or a name that
    exactly one native module holds. The callback names the entry gives the
    planner stand for those callbacks."""
    from harbex.query.services.planner import entry

    if name in ("enum_fn", "refresh_fn"):
        refresh, enumerate_, _ = entry._make_callbacks(None, "a@example.com", None)
        return {"enum_fn": enumerate_, "refresh_fn": refresh}[name], False
    parts = name.replace("()", "").split(".")
    method = "()" in name
    found = []
    for module in modules():
        short = module.__name__.rsplit(".", 1)[1]
        path = parts[1:] if parts[0] == short else parts
        value = module
        for part in path:
            value = getattr(value, part, None)
        if value is not None and value is not module and callable(value) and \
                getattr(value, "__module__", module.__name__) == module.__name__:
            found.append(value)
    found = list({id(v): v for v in found}.values())
    assert len(found) == 1, f"the README's {name} names {len(found)} callables"
    return found[0], method


def shown_parameters(text):
    """(name, kind, default text or None) of each parameter the README shows."""
    args = ast.parse(f"def f({text}): pass").body[0].args
    out = []
    defaults = [None] * (len(args.posonlyargs) + len(args.args) - len(args.defaults)) + list(args.defaults)
    for arg, default in zip(args.posonlyargs + args.args, defaults):
        kind = "POSITIONAL_ONLY" if arg in args.posonlyargs else "POSITIONAL_OR_KEYWORD"
        out.append((arg.arg, kind, NONE if default is None else ast.unparse(default)))
    if args.vararg:
        out.append((args.vararg.arg, "VAR_POSITIONAL", NONE))
    for arg, default in zip(args.kwonlyargs, args.kw_defaults):
        out.append((arg.arg, "KEYWORD_ONLY", NONE if default is None else ast.unparse(default)))
    if args.kwarg:
        out.append((args.kwarg.arg, "VAR_KEYWORD", NONE))
    return out


def real_parameters(fn, method):
    params = list(inspect.signature(fn).parameters.values())
    if method and params and params[0].name == "self":
        params = params[1:]
    return [(p.name, p.kind.name, NONE if p.default is inspect.Parameter.empty else p.default) for p in params]


def signatures():
    found = []
    for match in SHOWN.finditer(README):
        name, text = match.group(1), " ".join(match.group(2).split())
        if f"{name}({text})" in EXAMPLES:
            continue
        try:
            shown_parameters(text)
        except SyntaxError:
            continue  # a call with values, a C++ or shell text
        found.append((name, text))
    return found


def test_the_readme_shows_signatures():
    names = {name for name, _ in signatures()}
    assert {"kestrun.build_model_kestrun", "parse", "Brisole().format_data"} <= names


@pytest.mark.parametrize("name,text", signatures(), ids=lambda v: v if "(" not in v else None)
def test_each_signature_the_readme_shows_is_the_real_one(name, text):
    fn, method = resolve(name)
    shown, real = shown_parameters(text), real_parameters(fn, method)
    assert [(n, k) for n, k, _ in shown] == [(n, k) for n, k, _ in real], f"README {name}({text})"
    for (n, _, default), (_, _, actual) in zip(shown, real):
        if default is NONE or actual is NONE:
            assert default is actual, f"README {name}: {n} has a default on one side only"
        elif default != "...":  # `...` leaves the value out
            assert ast.literal_eval(default) == actual, f"README {name}: {n}={default}, not {actual!r}"


def indented_blocks(text):
    """The README's indented code blocks, dedented: runs of lines indented by at
    least four spaces more than the paragraph before them, after a blank line."""
    blocks, lines = [], text.split("\n")
    i = 0
    while i < len(lines):
        if lines[i].strip() == "" and i + 1 < len(lines) and lines[i + 1].startswith("    ") and \
                not lines[i + 1].lstrip().startswith(("- ", "|")):
            indent = len(lines[i + 1]) - len(lines[i + 1].lstrip())
            j = i + 1
            while j < len(lines) and (lines[j].strip() == "" or lines[j].startswith(" " * indent)):
                j += 1
            blocks.append("\n".join(line[indent:] for line in lines[i + 1:j]).strip("\n"))
            i = j
        else:
            i += 1
    return blocks


def test_python_examples_are_whole_python():
    # A block that calls the planner's modules is Python a host can paste: a
    # paragraph run into it (an unclosed block) does not parse.
    python = [b for b in indented_blocks(README) if re.search(r"\b(entry|feyward|kestrun)\.\w+\(", b)]
    assert python
    for block in python:
        ast.parse(block)


def test_every_coded_error_is_listed_with_its_class():
    raised = {"query_too_long": "ValueError"}
    for path in (ROOT / "native").rglob("*.cpp"):
        for base, code in re.findall(r'raise_coded\(\s*PyExc_(\w+),\s*"(\w+)"', path.read_text(encoding="utf-8")):
            raised[code] = base
    assert len(raised) > 1
    for code, base in raised.items():
        assert re.search(rf"^\s*\| `{code}` \| `Planner{base}` \|", README, re.M), code
