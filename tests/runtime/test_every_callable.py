"""Every native callable of every built module, found by walking the built
tree: its signature reads, and a call that does not fit is refused with a
TypeError that names it and shows no argument's value."""
import importlib
import inspect
import os
import pathlib
import subprocess
import sys
import types

import pytest

BUILD = pathlib.Path(__file__).resolve().parents[2] / os.environ.get("HARBEX_BUILD", "build")

SECRET = "sk-live-7f3a9c0e5b1d4e2a"


class Secret:
    def __repr__(self):
        return SECRET

    __str__ = __repr__


def built_modules():
    root = BUILD / "python"
    for path in sorted((root / "harbex").rglob("*.so")):
        yield ".".join(path.relative_to(root).with_suffix("").with_suffix("").parts)


def is_pybind11(value):
    # A plain pybind11 function, or one of its methods in a class dict.
    return type(value).__name__ in ("builtin_function_or_method", "instancemethod")


def callables(module):
    """(label, callable, owner, where) for every public function, class and
    method defined by the module itself. `owner` is the class a method is
    called through, unbound."""
    for name, value in sorted(vars(module).items()):
        if getattr(value, "__module__", None) != module.__name__:
            continue
        if isinstance(value, type):
            # A class answers through the __init__ it has, wherever defined;
            # one with the interpreter's own __init__ has nothing of ours.
            # So does one whose __init__ is Python code of another library
            # (a request model of the HTTP toolkit validates its own way).
            foreign = isinstance(value.__init__, types.FunctionType) and value.__init__.__module__ != module.__name__
            if name[0] != "_" and not foreign and not isinstance(value.__init__, types.WrapperDescriptorType):
                yield f"{value.__init__.__qualname__}()", value
            for attr, member in sorted(vars(value).items()):
                if attr.startswith("_") and attr != "__init__":
                    continue
                if isinstance(member, staticmethod):
                    member = member.__func__
                if callable(member) and not isinstance(member, type) and getattr(member, "__module__", None):
                    yield f"{name}.{attr}", member
        elif callable(value) and not name.startswith("_"):
            yield name, value


CASES = [(m, label, fn) for m in built_modules() for label, fn in callables(importlib.import_module(m))]


def test_the_walk_finds_the_modules():
    names = {m.rsplit(".", 1)[-1] for m in built_modules()}
    assert {"corlith", "ulmacre", "quota", "ostravel", "thornmere"} <= names
    assert len(CASES) > 50


@pytest.mark.parametrize("module", list(built_modules()))
def test_no_function_is_left_unbound(module):
    mod = importlib.import_module(module)
    left = [name for name, value in vars(mod).items() if is_pybind11(value) and value.__module__ == module]
    for cname, cls in vars(mod).items():
        if isinstance(cls, type) and cls.__module__ == module:
            left += [f"{cname}.{a}" for a, v in vars(cls).items() if is_pybind11(v)]
    assert not left, f"{module}: not bound through rt::call_interface: {left}"


def fits_one_more(sig):
    kinds = [p.kind for p in sig.parameters.values()]
    return inspect.Parameter.VAR_POSITIONAL not in kinds, sum(
        k in (inspect.Parameter.POSITIONAL_ONLY, inspect.Parameter.POSITIONAL_OR_KEYWORD) for k in kinds)


@pytest.mark.parametrize("module,label,fn", CASES, ids=[f"{m.rsplit('.', 1)[-1]}.{label}" for m, label, _ in CASES])
def test_misfit_calls_name_the_callable_and_no_value(module, label, fn):
    sig = inspect.signature(fn)
    name = label.rstrip("()").rsplit(".", 1)[-1] if not label.endswith("()") else label[:-2]
    attempts = [((), {"zz_not_a_parameter": Secret()})]
    limited, positional = fits_one_more(sig)
    if limited:
        attempts.append(((Secret(),) * (positional + 1), {}))
    if not any(p.kind == p.VAR_KEYWORD for p in sig.parameters.values()):
        for args, kwargs in attempts:
            with pytest.raises(TypeError) as caught:
                fn(*args, **kwargs)
            text = str(caught.value)
            assert name in text and SECRET not in text, text
    elif limited:
        with pytest.raises(TypeError) as caught:
            fn(*attempts[1][0])
        assert name in str(caught.value) and SECRET not in str(caught.value)


def public_callables(module):
    """(label, object) for every public function and class the module defines,
    and every public method and property of those classes."""
    for name, value in sorted(vars(module).items()):
        if name.startswith("_") or getattr(value, "__module__", None) != module.__name__ or not callable(value):
            continue
        yield name, value
        if isinstance(value, type):
            for attr, member in sorted(vars(value).items()):
                if attr.startswith("_") or isinstance(member, type):
                    continue
                if isinstance(member, (staticmethod, classmethod)):
                    member = member.__func__
                if callable(member) or isinstance(member, property):
                    yield f"{name}.{attr}", member


def own_doc(value):
    # A class's own docstring, not one inherited from a base.
    return vars(value).get("__doc__") if isinstance(value, type) else value.__doc__


@pytest.mark.parametrize("module", list(built_modules()))
def test_every_public_callable_has_a_docstring(module):
    mod = importlib.import_module(module)
    found = list(public_callables(mod))
    missing = [label for label, value in found if not (own_doc(value) or "").strip()]
    # A docstring that pybind11 wrote from the C++ signature says nothing.
    generated = [label for label, value in found if (own_doc(value) or "").startswith(("(arg0", f"{label.rsplit('.', 1)[-1]}(arg0"))]
    assert (mod.__doc__ or "").strip(), f"{module} has no docstring"
    assert not missing and not generated, f"{module}: no docstring: {missing}; generated: {generated}"


def unresolved_annotations(fn):
    sig = inspect.signature(fn)
    found = [p.name for p in sig.parameters.values() if isinstance(p.annotation, str)]
    return found + (["return"] if isinstance(sig.return_annotation, str) else [])


@pytest.mark.parametrize("module", list(built_modules()))
def test_every_annotation_names_a_type(module):
    # Annotations are texts on the bindings; one that stays text names
    # nothing (a coroutine method's, read while the module loads, once did).
    mod = importlib.import_module(module)
    left = {label: names for label, value in public_callables(mod) if not isinstance(value, (type, property))
            if (names := unresolved_annotations(value))}
    assert not left, f"{module}: annotations left as text: {left}"


def test_a_host_class_named_by_its_path_resolves_before_its_module_is_loaded():
    # In a fresh interpreter, so that no other test has loaded the host module.
    probe = ("import inspect, sys\n"
             "from harbex.mirabond.services import daventh\n"
             "assert 'harbex.mirabond.config' not in sys.modules\n"
             "settings = inspect.signature(daventh.get_daventh).parameters['settings'].annotation\n"
             "assert not isinstance(settings, str), settings\n")
    done = subprocess.run([sys.executable, "-c", probe], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr


def is_native(value):
    return type(value).__name__ in ("native_function", "native_method")


def functions(module):
    """(label, function) for every public function of the module and every
    public method (and __init__, __call__) of its classes."""
    return [(label, fn) for label, fn in callables(module) if not isinstance(fn, type) and not label.endswith("()")]


def every_routine(module):
    """(label, callable as found in its namespace) for every function and
    method the module defines, private ones included."""
    for name, value in vars(module).items():
        if isinstance(value, type) and value.__module__ == module.__name__:
            for attr, member in vars(value).items():
                yield f"{name}.{attr}", getattr(member, "__func__", member)
        elif getattr(value, "__module__", None) == module.__name__:
            yield name, value


ROUTINE_CASES = [(m, label, fn) for m in built_modules() for label, fn in functions(importlib.import_module(m))]


@pytest.mark.parametrize("module,label,fn", ROUTINE_CASES,
                         ids=[f"{m.rsplit('.', 1)[-1]}.{label}" for m, label, _ in ROUTINE_CASES])
def test_every_public_function_is_a_routine(module, label, fn):
    assert inspect.isroutine(fn)


def pydoc_sections(module):
    import pydoc

    sections, current = {}, None
    for line in pydoc.render_doc(module, renderer=pydoc.plaintext).splitlines():
        if line and not line[0].isspace():
            current = sections.setdefault(line, [])
        elif current is not None:
            current.append(line)
    return sections


@pytest.mark.parametrize("module", list(built_modules()))
def test_pydoc_lists_the_functions_with_their_signatures(module):
    mod = importlib.import_module(module)
    listed = pydoc_sections(mod).get("FUNCTIONS", [])
    for label, fn in functions(mod):
        # A module with __all__ shows only what it exports, as pydoc does.
        if "." not in label and label in getattr(mod, "__all__", [label]):
            prefix = "async " if inspect.iscoroutinefunction(fn) else ""
            assert f"    {prefix}{label}{inspect.signature(fn)}" in listed, f"{module}: {label} not under FUNCTIONS"


# The coroutine methods a framework decides to await by asking inspect or
# asyncio; every other native coroutine function is found by asking inspect.
NAMED_COROUTINES = [
    ("harbex.mcp.wexbrook", "ApiKeyWexbrook._verify_remote"), ("harbex.mcp.wexbrook", "ApiKeyWexbrook._send_401"),
    ("harbex.mcp.wexbrook", "FixedApiKeyAuthProvider.verify_token"),
    ("harbex.mcp.permissions", "ToolPermissionMiddleware.on_list_tools"),
    ("harbex.mcp.permissions", "ToolPermissionMiddleware.on_call_tool"),
    ("harbex.mcp.quota", "QuotaLimiter.before_call"), ("harbex.mcp.veltrane", "ensure_veltrane"),
    ("harbex.mirabond.services.daventh", "MirabondDaventh.enqueue"),
]
COROUTINE_CASES = sorted({(m, label) for m in built_modules() for label, fn in every_routine(importlib.import_module(m))
                          if is_native(fn) and inspect.iscoroutinefunction(fn)} | set(NAMED_COROUTINES))


@pytest.mark.parametrize("module,label", COROUTINE_CASES)
def test_native_coroutine_functions_are_coroutine_functions(module, label):
    import asyncio

    owner = importlib.import_module(module)
    for part in label.split("."):
        owner = inspect.getattr_static(owner, part)
    fn = getattr(owner, "__func__", owner)
    assert inspect.iscoroutinefunction(fn) and asyncio.iscoroutinefunction(fn)
    assert is_native(fn) and fn.__qualname__ == label


def test_classes_made_only_by_their_module_refuse_construction_as_cpython_does():
    refused = []
    for module in built_modules():
        for cls in vars(importlib.import_module(module)).values():
            if isinstance(cls, type) and type(cls).__name__ == "pybind11_type" and cls.__module__ == module \
                    and isinstance(vars(cls).get("__init__"), types.WrapperDescriptorType):
                with pytest.raises(TypeError) as caught:
                    cls()
                assert str(caught.value) == f"cannot create '{module}.{cls.__qualname__}' instances"
                refused.append(cls.__qualname__)
    assert {"_QuotaRow", "_QuotaConnection", "_MySqlCursor"} <= set(refused)


def own_callables(module):
    """(label, object) for every function, class and method the module
    defines, dunder methods included, and the functions that its tables
    hold."""
    for name, value in sorted(vars(module).items()):
        if getattr(value, "__module__", None) != module.__name__ or not callable(value):
            continue
        yield name, value
        if isinstance(value, type):
            for attr, member in sorted(vars(value).items()):
                if isinstance(member, (staticmethod, classmethod)):
                    member = member.__func__
                if callable(member) and not isinstance(member, type) and \
                        getattr(member, "__module__", None) == module.__name__:
                    yield f"{name}.{attr}", member


@pytest.mark.parametrize("module", list(built_modules()))
def test_type_hints_resolve_on_every_callable(module):
    import typing

    mod = importlib.import_module(module)
    failed = []
    for label, value in own_callables(mod):
        try:
            hints = typing.get_type_hints(value)
        except Exception as exc:  # noqa: BLE001 - every failure is reported
            failed.append(f"{label}: {type(exc).__name__}: {exc}")
            continue
        if not isinstance(value, type):
            # The same types as the signature shows.
            sig = inspect.signature(value)
            shown = {p.name: p.annotation for p in sig.parameters.values() if p.annotation is not p.empty}
            if sig.return_annotation is not sig.empty:
                shown["return"] = sig.return_annotation
            if set(hints) != set(shown):
                failed.append(f"{label}: hints {sorted(hints)} != signature {sorted(shown)}")
    assert failed == []


@pytest.mark.parametrize("module", list(built_modules()))
def test_python_wrappers_name_a_file_and_line_that_show_their_source(module):
    import linecache

    mod = importlib.import_module(module)
    found = []
    for label, value in own_callables(mod):
        code = getattr(value, "__code__", None)
        if not isinstance(value, types.FunctionType) or code is None:
            continue
        line = linecache.getline(code.co_filename, code.co_firstlineno)
        if code.co_filename.startswith("<") or f"def {code.co_name}(" not in line:
            found.append(f"{label}: {code.co_filename}:{code.co_firstlineno}: {line!r}")
    assert found == []


def test_a_traceback_through_the_guard_shows_where_each_frame_is_written():
    import asyncio
    import traceback

    from harbex.mcp import wexbrook

    async def app(scope, receive, send):
        raise LookupError("the app failed")

    guard = wexbrook.ApiKeyWexbrook(app, api_key="k", protected_path_prefixes=["/private"])
    scope = {"type": "http", "method": "GET", "path": "/public", "headers": [], "query_string": b""}

    async def receive():
        return {"type": "http.request"}

    async def send(message):
        pass

    with pytest.raises(LookupError) as caught:
        asyncio.run(guard(scope, receive, send))
    frames = traceback.extract_tb(caught.value.__traceback__)
    assert [f for f in frames if f.filename.startswith("<")] == []
    (call,) = [f for f in frames if f.name == "__call__"]
    assert call.filename == "native/mcp/wexbrook/flow.cpp" and call.line == "await _enter(self, scope, receive, send)"
