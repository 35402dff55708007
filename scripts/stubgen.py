#!/usr/bin/env python3
"""Writes the type stubs of the native modules from what they show at run
time: a `.pyi` beside every module's shared object under the tree given (by
default build/python) and the `py.typed` marker of the harbex package.

Every public function, class and method takes the parameters, kinds and
annotations of its signature (rt::types on the binding) and its docstring,
which is what IDEs show; a parameter or result without an annotation is
`Any` (the special methods of Python's data model take the types the
language gives them). A default that is a simple literal (None, True,
False, a number, a short text, an empty tuple) is written as it is, so hover shows it;
any other default is `...`. A field of a record or a request model with a
default has its default too, so that a constructor called without it type
checks. An annotation that stayed text (it
named nothing the module could resolve) stops the generator, so that a typo
never turns into `Any` unseen. Private names (one leading underscore) stay
out, unless a public annotation names one. Dataclasses are stubbed as
dataclasses (frozen ones as frozen, unhashable ones with `__hash__` None),
TypedDicts as TypedDicts.

Usage: stubgen.py [TREE] [--stamp FILE]
"""
import argparse
import builtins
import collections.abc
import dataclasses
import enum
import importlib
import inspect
import pathlib
import re
import sys
import types
import typing

HEADER = "# Generated at build time from the module's signatures (scripts/stubgen.py); do not edit.\n"
# The stub's stand-in for the metaclass of pybind11's classes.
NATIVE_META = "_NativeType"
# Class attributes every class has, or that no stub spells.
SKIPPED_CLASS_NAMES = {
    "__dict__", "__doc__", "__module__", "__weakref__", "__qualname__", "__slots__", "__annotations__",
    "__dataclass_fields__", "__dataclass_params__", "__hash__", "_abc_impl", "__abstractmethods__",
    "__parameters__", "__orig_bases__", "__protocol_attrs__", "__non_callable_proto_members__",
    "_is_protocol", "_is_runtime_protocol", "__subclasshook__", "__init_subclass__", "__class_getitem__",
    "__required_keys__", "__optional_keys__", "__total__",
}
# What pydantic's model class writes into a model (its base declares them).
PYDANTIC_MADE = {"__json_encoder__"}
# What a dataclass decorator writes into its class: the stub's decorator
# says it.
DATACLASS_MADE = {"__init__", "__repr__", "__eq__", "__setattr__", "__delattr__", "__match_args__",
                  "__lt__", "__le__", "__gt__", "__ge__", "__getstate__", "__setstate__"}
# The types the language gives the special methods, where a binding names
# none: (parameters after self, result).
DATA_MODEL = {
    "__eq__": (("object",), "bool"), "__ne__": (("object",), "bool"),
    "__repr__": ((), "str"), "__str__": ((), "str"), "__len__": ((), "int"), "__bool__": ((), "bool"),
    "__hash__": ((), "int"), "__setattr__": (("str", "object"), "None"), "__delattr__": (("str",), "None"),
    "__contains__": (("object",), "bool"),
}


# typing's TypedDict key qualifiers; Python 3.10's typing has neither.
_KEY_QUALIFIERS = tuple(q for q in (getattr(typing, "NotRequired", None), getattr(typing, "Required", None)) if q)

class StubError(Exception):
    pass


def private(name):
    """A name of the module's own insides: one leading underscore, not a
    special name."""
    return name.startswith("_") and not (name.startswith("__") and name.endswith("__"))


def spellable(cls):
    """True when cls is reachable by its module and qualified name."""
    value = sys.modules.get(cls.__module__)
    for part in cls.__qualname__.split("."):
        value = getattr(value, part, None)
    return value is cls


def is_framework_marker(default):
    module = type(default).__module__ or ""
    return module.split(".")[0] in ("fastapi", "pydantic")


def pydantic_model(cls):
    return any(b.__module__ == "pydantic.main" and b.__name__ == "BaseModel" for b in cls.__mro__)


# Longer texts are `...`, as typeshed writes them.
LITERAL_TEXT_LIMIT = 50


def default_text(value):
    """A default as the stub writes it: the literal of a simple value, else
    `...`."""
    if value is None or type(value) is bool:
        return repr(value)
    if type(value) is int or type(value) is float and value == value and abs(value) != float("inf"):
        return repr(value)
    if type(value) is str and len(value) <= LITERAL_TEXT_LIMIT and value.isprintable():
        return repr(value)
    if type(value) is tuple and not value:
        return "()"
    return "..."


def field_defaults(cls):
    """The defaults of the fields of a dataclass or a pydantic model that
    have one, by field name (a default made by a factory is `...`)."""
    if dataclasses.is_dataclass(cls):
        return {f.name: default_text(f.default) if f.default is not dataclasses.MISSING else "..."
                for f in dataclasses.fields(cls)
                if f.default is not dataclasses.MISSING or f.default_factory is not dataclasses.MISSING}
    if pydantic_model(cls):
        fields = getattr(cls, "model_fields", None)
        if isinstance(fields, dict):  # pydantic 2
            return {name: "..." if f.default_factory is not None else default_text(f.default)
                    for name, f in fields.items() if not f.is_required()}
        return {name: "..." if f.default_factory is not None else default_text(f.default)
                for name, f in getattr(cls, "__fields__", {}).items() if not f.required}
    return {}


def module_names(tree):
    for path in sorted((tree / "harbex").rglob("*.so")):
        yield ".".join(path.relative_to(tree).with_suffix("").with_suffix("").parts), path


def docstring(obj, indent):
    """The stub lines of obj's own docstring (none for a docstring that the
    object only inherits or that a dataclass wrote from its signature)."""
    doc = obj if isinstance(obj, str) else vars(obj).get("__doc__") if isinstance(obj, type) else \
        getattr(obj, "__doc__", None)
    if not isinstance(doc, str) or not doc.strip():
        return []
    if isinstance(obj, type) and dataclasses.is_dataclass(obj) and doc.startswith(obj.__name__ + "("):
        return []
    text = inspect.cleandoc(doc).replace("\\", "\\\\").replace('"""', '\\"\\"\\"')
    if text.endswith('"'):
        text += " "
    lines = text.split("\n")
    lines[0] = f'{indent}"""{lines[0]}'
    lines[1:] = [f"{indent}{line}" if line else "" for line in lines[1:]]
    lines[-1] += '"""'
    return lines


class Writer:
    """The text of one module's stub, with the imports its types need."""

    def __init__(self, module):
        self.module = module
        self.name = module.__name__
        self.imports = set()
        self.typing = set()
        self.needs_meta = False
        self.lines = []
        # Private classes of the module that a public annotation names.
        self.needed = []

    def own(self, name):
        """The module's value of that name: an attribute, or a TypedDict that
        the module keeps in its _types (rt::declare_types), which the stub
        declares as a private class."""
        value = getattr(self.module, name, None)
        if value is None:
            value = getattr(getattr(self.module, "_types", None), name, None)
        return value

    # ------------------------------------------------------------ types

    def qualified(self, cls):
        mod, qual = cls.__module__, cls.__qualname__
        if mod == "builtins" and getattr(builtins, qual, None) is not cls:
            # An interpreter type that only types names (traceback).
            for name, value in vars(types).items():
                if value is cls:
                    self.imports.add("types")
                    return f"types.{name}"
        if mod == "builtins":
            return qual
        if mod == self.name and self.own(qual.split(".")[0]) is not None:
            top = qual.split(".")[0]
            if private(top) and top not in self.needed:
                self.needed.append(top)
            return qual
        if mod == "typing":
            self.typing.add(qual.split(".")[0])
            return qual
        if mod == "collections.abc" or mod == "_collections_abc":
            self.imports.add("collections.abc")
            return f"collections.abc.{qual}"
        if mod.startswith("_") and "." not in mod:
            # A type of the interpreter's C half (_contextvars.Token) is
            # spelled by the module that offers it (contextvars.Token).
            public = sys.modules.get(mod[1:]) or importlib.import_module(mod[1:])
            if getattr(public, qual, None) is cls:
                mod = mod[1:]
        elif not spellable(cls):
            raise StubError(f"{mod}.{qual} is not reachable by that name")
        self.imports.add(mod)
        return f"{mod}.{qual}"

    def annotation(self, ann, where):
        if ann is inspect.Parameter.empty:
            self.typing.add("Any")
            return "Any"
        if ann is None or ann is type(None):
            return "None"
        if ann is Ellipsis:
            return "..."
        if isinstance(ann, typing.ForwardRef):
            ann = ann.__forward_arg__  # a TypedDict key that names a later class of its module
        if isinstance(ann, str):
            resolved = self.resolve(ann)
            if isinstance(resolved, str):
                raise StubError(f"{where}: the annotation {ann!r} names nothing that {self.name} can resolve")
            return self.annotation(resolved, where)
        if isinstance(ann, list):
            return "[" + ", ".join(self.annotation(a, where) for a in ann) + "]"
        if ann is typing.Any:
            self.typing.add("Any")
            return "Any"
        origin, args = typing.get_origin(ann), typing.get_args(ann)
        if origin is typing.Union or isinstance(ann, types.UnionType):
            return " | ".join(self.annotation(a, where) for a in args)
        if origin is typing.Literal:
            self.typing.add("Literal")
            return "Literal[" + ", ".join(repr(a) for a in args) + "]"
        if origin is typing.ClassVar:
            self.typing.add("ClassVar")
            return f"ClassVar[{self.annotation(args[0], where)}]"
        if origin is not None and origin in _KEY_QUALIFIERS:
            return self.annotation(args[0], where)  # a TypedDict's key sets say it
        if origin is not None:
            if origin is collections.abc.Callable and args and args[0] is not Ellipsis and not isinstance(args[0], list):
                args = (list(args[:-1]), args[-1])
            head = self.qualified(origin) if isinstance(origin, type) else self.annotation(origin, where)
            return head + "[" + ", ".join(self.annotation(a, where) for a in args) + "]" if args else head
        if isinstance(ann, type):
            return self.qualified(ann)
        if isinstance(ann, typing.TypeVar) or getattr(ann, "__module__", None) == "typing":
            name = getattr(ann, "_name", None) or getattr(ann, "__name__", None)
            if name and hasattr(typing, name):
                self.typing.add(name)
                return name
        raise StubError(f"{where}: cannot spell the annotation {ann!r} in a stub")

    def resolve(self, text):
        # A text annotation (a forward reference) read as the call interface
        # reads rt::types: over the module's names and typing's, a module
        # imported by name where a name is neither.
        names = {name: getattr(typing, name) for name in typing.__all__}
        names.update(vars(self.module))
        for _ in range(8):
            try:
                return eval(text, names)
            except NameError as exc:
                try:
                    names[exc.name] = importlib.import_module(exc.name)
                except (ImportError, TypeError, ValueError):
                    return text
            except Exception:
                return text
        return text

    def value_type(self, value):
        """The type of a constant, with the type of its items where all of
        them have one (a table of names is a frozenset[str])."""
        if value is None:
            return "None"
        try:
            head = self.qualified(type(value))
        except StubError:
            self.typing.add("Any")
            return "Any"
        if isinstance(value, re.Pattern):
            return f"{head}[{type(value.pattern).__name__}]"
        if type(value) in (list, set, frozenset, tuple) and value:
            items = [self.value_type(v) for v in value]
            if len(set(items)) == 1:
                return f"{head}[{items[0]}, ...]" if type(value) is tuple else f"{head}[{items[0]}]"
            if type(value) is tuple and len(items) <= 4:
                return f"{head}[{', '.join(items)}]"
        if type(value) is dict:
            keys = {self.value_type(k) for k in value}
            values = {self.value_type(v) for v in value.values()}
            if len(keys) == 1 and len(values) == 1:
                return f"{head}[{keys.pop()}, {values.pop()}]"
            if keys == {"str"}:
                # A record of mixed values, as JSON holds them.
                self.typing.add("Any")
                return f"{head}[str, Any]"
        return head

    # ------------------------------------------------------- signatures

    def signature(self, fn, where, *, method, name="", init=False):
        try:
            sig = inspect.signature(fn)
        except (TypeError, ValueError) as exc:
            raise StubError(f"{where}: no signature ({exc})") from None
        params = list(sig.parameters.values())
        model = DATA_MODEL.get(name) if method else None
        parts = []
        star = False
        for i, p in enumerate(params):
            if method and i == 0 and p.kind in (p.POSITIONAL_ONLY, p.POSITIONAL_OR_KEYWORD):
                text = p.name
            elif is_framework_marker(p.default):
                # The web framework reads the default as the parameter's
                # declaration and passes the declared type; called directly
                # without it, the parameter holds the marker.
                declared = self.annotation(p.annotation, f"{where}({p.name})")
                text = f"{p.name}: {declared}" if declared == "Any" else \
                    f"{p.name}: {declared} | {self.qualified(type(p.default))}"
            elif model and p.annotation is p.empty and 0 < i <= len(model[0]) and \
                    p.kind in (p.POSITIONAL_ONLY, p.POSITIONAL_OR_KEYWORD):
                text = f"{p.name}: {model[0][i - 1]}"
            else:
                text = f"{p.name}: {self.annotation(p.annotation, f'{where}({p.name})')}"
            if p.kind == p.VAR_POSITIONAL:
                text = "*" + text
                star = True
            elif p.kind == p.VAR_KEYWORD:
                text = "**" + text
            elif p.kind == p.KEYWORD_ONLY and not star:
                parts.append("*")
                star = True
            if p.default is not p.empty:
                text += " = " + default_text(p.default)
            parts.append(text)
            if p.kind == p.POSITIONAL_ONLY and (i + 1 == len(params) or params[i + 1].kind != p.POSITIONAL_ONLY):
                parts.append("/")
        if init and sig.return_annotation is inspect.Signature.empty:
            result = "None"
        elif model and sig.return_annotation is inspect.Signature.empty:
            result = model[1]
        else:
            result = self.annotation(sig.return_annotation, f"{where} result")
        return f"({', '.join(parts)}) -> {result}"

    def function(self, name, fn, where, indent="", *, method=False, decorator=None):
        if decorator:
            self.lines.append(f"{indent}@{decorator}")
        prefix = "async def" if inspect.iscoroutinefunction(fn) else "def"
        sig = self.signature(fn, where, method=method, name=name, init=name == "__init__")
        doc = docstring(fn, indent + "    ")
        self.lines.append(f"{indent}{prefix} {name}{sig}:" + ("" if doc else " ..."))
        self.lines += doc

    # ------------------------------------------------------------ classes

    def klass(self, name, cls, indent="", where=None):
        where = where or f"{self.name}.{name}"
        record = dataclasses.is_dataclass(cls)
        typed_dict = typing.is_typeddict(cls)
        bases = [b for b in cls.__bases__ if b is not object and b.__name__ != "pybind11_object"]
        bases = [b for b in bases if b.__module__ == "typing" or spellable(b)]
        heads = []
        if typed_dict:
            # Every key in one class, an optional one marked NotRequired
            # (typing_extensions': the host's Python may be 3.10).
            self.typing.add("TypedDict")
            heads.append("TypedDict")
            bases = []
        for b in bases:
            if b is typing.Generic or b.__module__ == "typing" and b.__name__ == "Protocol":
                self.typing.add(b.__name__)
                params = getattr(cls, "__parameters__", ())
                heads.append(b.__name__ + (f"[{', '.join(p.__name__ for p in params)}]" if params else ""))
            else:
                heads.append(self.qualified(b))
        meta = type(cls)
        if meta.__name__ == "pybind11_type":
            self.needs_meta = True
            heads.append(f"metaclass={NATIVE_META}")
        elif meta is not type and not any(isinstance(b, type) and type(b) is meta for b in bases) and \
                not issubclass(cls, enum.Enum) and meta.__module__ != "typing" and not typed_dict:
            heads.append(f"metaclass={self.qualified(meta)}")
        if not cls.__flags__ & (1 << 10):  # Py_TPFLAGS_BASETYPE
            self.typing.add("final")
            self.lines.append(f"{indent}@final")
        if record:
            self.imports.add("dataclasses")
            params = cls.__dataclass_params__
            flags = [f"{flag}=True" for flag in ("frozen", "order", "unsafe_hash") if getattr(params, flag)]
            flags += [f"{flag}=False" for flag in ("init", "eq") if not getattr(params, flag)]
            self.lines.append(f"{indent}@dataclasses.dataclass" + (f"({', '.join(flags)})" if flags else ""))
        self.lines.append(f"{indent}class {name}" + (f"({', '.join(heads)})" if heads else "") + ":")
        inner = indent + "    "
        start = len(self.lines)
        self.lines += docstring(cls, inner)
        # The fields a class annotates (a record's, a request model's).
        fields = dict(vars(cls).get("__annotations__", {}))
        defaults = field_defaults(cls)
        for field, hint in fields.items():
            if private(field) and not typed_dict:
                continue
            tail = f" = {defaults[field]}" if field in defaults else ""
            spelled = self.field_type(hint, f"{where}.{field}")
            if typed_dict and field in cls.__optional_keys__:
                self.imports.add("from typing_extensions import NotRequired")
                spelled = f"NotRequired[{spelled}]"
            self.lines.append(f"{inner}{field}: {spelled}{tail}")
        if "__hash__" in vars(cls) and cls.__hash__ is None and not typed_dict:
            self.typing.add("ClassVar")
            self.lines.append(f"{inner}__hash__: ClassVar[None]  # type: ignore[assignment]")
        for attr, member in vars(cls).items():
            if attr in SKIPPED_CLASS_NAMES or attr in fields or private(attr) or typed_dict or \
                    record and attr in DATACLASS_MADE or attr in PYDANTIC_MADE and pydantic_model(cls):
                continue
            if isinstance(member, type) and member.__name__ == attr:
                self.klass(attr, member, inner, f"{where}.{attr}")
                continue
            self.member(attr, member, cls, f"{where}.{attr}", inner)
        if len(self.lines) == start:
            self.lines.append(f"{inner}...")

    def field_type(self, hint, where):
        # Field types are the class's own annotations, not rt::types: one
        # that names nothing this stub can spell (a text, a type made on the
        # fly) stands for Any.
        try:
            return self.annotation(hint, where)
        except StubError:
            self.typing.add("Any")
            return "Any"

    def member(self, attr, member, cls, where, indent):
        if isinstance(member, staticmethod):
            self.function(attr, member.__func__, where, indent, decorator="staticmethod")
        elif isinstance(member, classmethod):
            self.function(attr, member.__func__, where, indent, method=True, decorator="classmethod")
        elif isinstance(member, property):
            hint = inspect.Parameter.empty
            if member.fget is not None:
                try:
                    hint = inspect.signature(member.fget).return_annotation
                except (TypeError, ValueError):
                    # A pybind11 getter: the C++ result type that its
                    # signature line names, where that is a builtin.
                    line = (getattr(member.fget, "__doc__", None) or "").split("\n")[0]
                    found = re.fullmatch(r"\w*\(.*\) -> (int|bool|str|float|bytes)", line)
                    if found:
                        hint = getattr(builtins, found.group(1))
            doc = docstring(member, indent + "    ")
            self.lines.append(f"{indent}@property")
            self.lines.append(f"{indent}def {attr}(self) -> {self.annotation(hint, where)}:" + ("" if doc else " ..."))
            self.lines += doc
            if member.fset is not None:
                self.lines.append(f"{indent}@{attr}.setter")
                self.lines.append(f"{indent}def {attr}(self, value: {self.annotation(hint, where)}) -> None: ...")
        elif attr == "__match_args__":
            self.lines.append(f"{indent}__match_args__ = {member!r}")
        elif attr == "__init__" and getattr(member, "__module__", None) == "typing":
            return  # typing's own, on a Protocol
        elif attr == "__init__" and isinstance(member, types.WrapperDescriptorType):
            # A class made only by its module (it has no constructor).
            self.function(attr, member, where, indent, method=True)
        elif isinstance(member, (types.WrapperDescriptorType, types.MethodDescriptorType,
                                 types.MemberDescriptorType, types.GetSetDescriptorType)):
            return
        elif inspect.isroutine(member) and callable(member):
            self.function(attr, member, where, indent, method=True)
        elif isinstance(member, type) or attr.startswith("_"):
            return
        elif any(attr in vars(base).get("__annotations__", {}) for base in cls.__mro__[1:]):
            return  # a value of a field that a base declares (with its type)
        else:
            self.lines.append(f"{indent}{attr}: {self.value_type(member)}")

    # ------------------------------------------------------------ module

    def build(self):
        exported = getattr(self.module, "__all__", None)
        if exported is not None:
            self.lines.append(f"__all__ = {list(exported)!r}")
        for name, value in vars(self.module).items():
            if name.startswith("__") and name.endswith("__"):
                continue
            if isinstance(value, types.ModuleType):
                continue
            if private(name) and (exported is None or name not in exported):
                continue
            own = getattr(value, "__module__", None) == self.name
            if not own and exported is not None and name in exported:
                if isinstance(value, type) or inspect.isroutine(value):
                    self.imports.add(f"from {value.__module__} import {value.__qualname__} as {name}")
                else:
                    self.lines.append(f"{name}: {self.value_type(value)}")
                continue
            where = f"{self.name}.{name}"
            if isinstance(value, type):
                if own and value.__qualname__ == name:
                    self.lines.append("")
                    self.klass(name, value)
                continue
            if inspect.isroutine(value) and callable(value):
                if own:
                    self.function(name, value, where)
                continue
            if callable(value) and not own:
                continue  # another module's callable object, re-exported
            self.lines.append(f"{name}: {self.value_type(value)}")
        # The private classes that public annotations name, and those that
        # theirs name.
        done = 0
        while done < len(self.needed):
            name = self.needed[done]
            done += 1
            value = self.own(name)
            if not isinstance(value, type):
                raise StubError(f"{self.name}.{name}: a public annotation names this private value")
            self.lines.append("")
            self.klass(name, value)
        head = [HEADER]
        head += docstring(self.module.__doc__ or "", "")
        names = sorted(self.typing)
        if names:
            head.append(f"from typing import {', '.join(names)}")
        head += [f"import {m}" for m in sorted(self.imports) if not m.startswith("from ")]
        head += sorted(m for m in self.imports if m.startswith("from "))
        if self.needs_meta:
            head += ["", f"class {NATIVE_META}(type): ..."]
        return "\n".join(head + [""] + self.lines).rstrip() + "\n"


def missing_package(exc):
    """The third-party package whose absence failed an import, or None.
    pybind11 reports a failed module init as ImportError("initialization
    failed") with the real error as its cause."""
    while exc is not None:
        if isinstance(exc, ModuleNotFoundError):
            top = (exc.name or "").split(".")[0]
            if top and top != "harbex":
                return top
        exc = exc.__cause__ or exc.__context__
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tree", nargs="?", default="build/python")
    parser.add_argument("--stamp")
    args = parser.parse_args()
    tree = pathlib.Path(args.tree).resolve()
    sys.path.insert(0, str(tree))
    failed, skipped = [], []
    for name, path in module_names(tree):
        try:
            module = importlib.import_module(name)
        except ImportError as exc:
            missing = missing_package(exc)
            if not missing:
                raise
            print(f"stubgen: {name}: no stub, {missing} is not installed for this interpreter")
            skipped.append(f"{name}: {missing}\n")
            continue
        try:
            text = Writer(module).build()
        except StubError as exc:
            failed.append(str(exc))
            continue
        stub = path.parent / (name.rsplit(".", 1)[-1] + ".pyi")
        if not stub.exists() or stub.read_text() != text:
            stub.write_text(text)
    (tree / "harbex" / "py.typed").touch()
    if failed:
        for line in failed:
            print(f"stubgen: {line}", file=sys.stderr)
        sys.exit(1)
    if args.stamp:
        # The stamp names the modules left without a stub, for the tests.
        pathlib.Path(args.stamp).write_text("".join(skipped))


if __name__ == "__main__":
    main()
