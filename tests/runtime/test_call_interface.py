"""The call interface: native functions, methods and constructors answer a
call as a Python function of the same signature does."""
import asyncio
import functools
import inspect

import callprobe
import pytest


# Python twins of the probe's native shapes, under the same qualified names.
def one(x): pass
def mixed(a, b, /, c, d=1, *, e, g=2): pass
def keyword_only(*, x): pass
def nothing(): pass
def defaults(a, b=None, c="x"): pass
def star(a, *args, k=1, **kwargs): pass


class Box:
    def __init__(self, value, *, label=""): pass
    def get(self, key, default=None): pass


TWINS = {"one": one, "mixed": mixed, "keyword_only": keyword_only, "nothing": nothing, "defaults": defaults,
         "star": star}

CALLS = [
    ("one", (1, 2), {}), ("one", (), {}), ("one", (1,), {"x": 2}), ("one", (), {"q": 1}),
    ("one", (1, 2), {"q": 1}), ("one", (), {"y": 1, "x": 2}),
    ("mixed", (1, 2, 3, 4, 5), {}), ("mixed", (1, 2, 3, 4, 5), {"e": 1}), ("mixed", (1, 2, 3, 4, 5, 6), {"e": 1, "g": 2}),
    ("mixed", (1,), {}), ("mixed", (), {}), ("mixed", (1, 2, 3), {}), ("mixed", (), {"a": 1, "b": 2, "q": 3}),
    ("mixed", (1, 2), {"c": 3, "c2": 1}), ("mixed", (1, 2, 3), {"c": 3}), ("mixed", (1, 2), {"e": 1}),
    ("keyword_only", (1,), {}), ("keyword_only", (), {}), ("keyword_only", (1,), {"x": 1}),
    ("nothing", (1,), {}), ("nothing", (1, 2), {}), ("nothing", (), {"a": 1}),
    ("defaults", (1, 2, 3, 4), {}), ("defaults", (), {"b": 1, "c": 2}), ("defaults", (1,), {"a": 1}),
    ("star", (), {}), ("star", (), {"k": 2}), ("star", (1,), {"a": 2}),
]


def message(fn, args, kwargs):
    with pytest.raises(TypeError) as caught:
        fn(*args, **kwargs)
    return str(caught.value)


@pytest.mark.parametrize("name,args,kwargs", CALLS)
def test_misfit_calls_answer_as_python_functions(name, args, kwargs):
    assert message(getattr(callprobe, name), args, kwargs) == message(TWINS[name], args, kwargs)


@pytest.mark.parametrize("make,args,kwargs", [
    (lambda m: m.Box, (), {}), (lambda m: m.Box, (1, 2), {}), (lambda m: m.Box, (1,), {"tag": 1}),
    (lambda m: m.Box(1).get, (), {}), (lambda m: m.Box(1).get, (1, 2, 3), {}),
    (lambda m: m.Box.get, (), {}), (lambda m: m.Box(1).get, (1,), {"key": 1}),
])
def test_methods_and_constructors_count_self_as_python_does(make, args, kwargs):
    twin = make(__import__(__name__, fromlist=["Box"]))
    assert message(make(callprobe), args, kwargs) == message(twin, args, kwargs)


def test_signatures_and_names_read_as_a_python_function():
    for name, twin in TWINS.items():
        assert inspect.signature(getattr(callprobe, name)) == inspect.signature(twin), name
    assert str(inspect.signature(callprobe.Box)) == "(value, *, label='')"
    assert str(inspect.signature(callprobe.Box(1).get)) == "(key, default=None)"
    assert str(inspect.signature(callprobe.Counter)) == "(start=0)"
    # A default that is an object read at load shows as that object.
    assert inspect.signature(callprobe.limited).parameters["n"].default is callprobe.MAX
    get = callprobe.Box.get
    assert (get.__name__, get.__qualname__, get.__module__) == ("get", "Box.get", "callprobe")
    assert callprobe.defaults.__doc__ == "Three values back, two of them optional."
    assert callprobe.one.__doc__ is None

    @functools.wraps(callprobe.mixed)
    def wrapper(*args, **kwargs):
        return callprobe.mixed(*args, **kwargs)

    assert str(inspect.signature(wrapper)) == "(a, b, /, c, d=1, *, e, g=2)"


def test_fitting_calls_reach_the_function_with_defaults_filled_in():
    assert callprobe.mixed(1, 2, 3, e=5) == (1, 2, 3, 1, 5, 2)
    assert callprobe.mixed(1, 2, c=3, d=4, g=6, e=5) == (1, 2, 3, 4, 5, 6)
    assert callprobe.star(1, 2, 3, k=4, z=5) == (1, (2, 3), 4, {"z": 5})
    box = callprobe.Box(3, label="l")
    assert (box.get("label"), box.get("missing", 0), callprobe.Box.get(box, key="value")) == ("l", 0, 3)
    assert (callprobe.Counter(5).add(2), callprobe.Counter.zero()) == (7, 0)
    # Tables made at load hold the functions the module shows.
    assert callprobe.HANDLERS["one"] is callprobe.one
    assert callprobe.SPECS[0][1] is callprobe.defaults and callprobe.SPECS[1][0] is callprobe.one


@pytest.mark.parametrize("kind,error,text", [
    ("value", ValueError, "bad value"), ("runtime", RuntimeError, "broken"), ("python", KeyError, "'missing'"),
])
def test_errors_of_the_function_pass_through(kind, error, text):
    with pytest.raises(error) as caught:
        callprobe.fail(kind)
    assert str(caught.value) == text


class Secret:
    def __repr__(self):
        return "sk-live-0123456789abcdef"

    __str__ = __repr__


@pytest.mark.parametrize("call", [
    lambda s: callprobe.typed(s), lambda s: callprobe.Counter(s), lambda s: callprobe.Counter(1, s),
])
def test_argument_kinds_refused_without_showing_the_value(call):
    with pytest.raises(TypeError) as caught:
        call(Secret())
    assert "sk-live" not in str(caught.value)


@pytest.mark.parametrize("call,text", [
    # CPython's own wording for a builtin, with the function's name: a
    # parameter by its name (keyword-only ones too), a positional-only one by
    # its place, or as "argument" when it is the only parameter.
    (lambda: callprobe.checked("a", "1"), "checked() argument 'count' must be int, not str"),
    (lambda: callprobe.checked("a", 1, rows=5), "checked() argument 'rows' must be list, not int"),
    (lambda: callprobe.checked("a", 1, label=b"x"), "checked() argument 'label' must be str, not bytes"),
    (lambda: callprobe.checked(1, 2), "checked() argument 1 must be str, not int"),
    (lambda: callprobe.single(3), "single() argument must be str, not int"),
    # Methods and coroutine methods by their qualified name, as the call
    # shape's messages have it; self is not counted.
    (lambda: callprobe.Box(1).named(3), "Box.named() argument 'key' must be str, not int"),
    (lambda: callprobe.Box.named(callprobe.Box(1), key=None), "Box.named() argument 'key' must be str, not NoneType"),
    (lambda: asyncio.run(callprobe.Box(1).fetch(3)), "Box.fetch() argument 'key' must be str, not int"),
    # A value inside an argument keeps its own wording, even under the
    # argument's name.
    (lambda: callprobe.checked("a", 1, [5]), "rows must be dict, not int"),
])
def test_a_wrong_argument_type_names_the_function_and_the_argument(call, text):
    with pytest.raises(TypeError) as caught:
        call()
    assert str(caught.value) == text


def test_functions_and_methods_are_routines_and_module_functions_do_not_bind():
    for fn in (callprobe.one, callprobe.star, callprobe.Box.get, callprobe.Box(1).get, callprobe.Counter.add):
        assert inspect.isroutine(fn), fn

    class Holder:
        held = callprobe.one
        made = classmethod(callprobe.one)

    assert Holder().held is callprobe.one and Holder().held(4) == 4
    assert Holder.made() is Holder and Holder().made() is Holder
    assert callprobe.Box.get.__get__(None, callprobe.Box) is callprobe.Box.get


def test_annotations_show_in_the_signature_as_the_objects_they_name():
    sig = inspect.signature(callprobe.annotated)
    assert str(sig) == ("(when: datetime.date, items: list[callprobe.Box] | None = None, *args: int, "
                        "flag: bool = False, **kwargs: Callable[[str, int], NoneType]) -> dict[str, typing.Any]")
    assert sig.parameters["items"].annotation.__args__[0].__args__[0] is callprobe.Box
    assert str(inspect.signature(callprobe.Box(1).size)) == "() -> int"
    # A type that names nothing stays the text it was given.
    assert inspect.signature(callprobe.unresolved).parameters["x"].annotation == "NoSuchName"
    assert inspect.signature(callprobe.one).return_annotation is inspect.Signature.empty


def test_an_annotation_of_no_parameter_is_refused_when_adopted():
    with pytest.raises(TypeError, match=r'adopted: rt::types\("x: int, y: str"\): "y" is not a parameter'):
        callprobe._adopt(callprobe._misannotated)
