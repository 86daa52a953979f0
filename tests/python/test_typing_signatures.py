"""The installed stubs spell every attribute type and method signature as the modules do.

mypy.stubtest (test_typing.py) checks that the stubs name exactly what the modules have, but
it cannot see the types: pybind11 functions carry their signatures only as text, in the
first line of their docstring, such as "(self: quillane.LdfFile) -> list[quillane.LdfFrame]".
Here each class's stub is rendered in that notation and compared with those texts.
"""

import ast
import pathlib
import re

import pytest

import marvessa
import quillane

# "parse(self: quillane.LdfParser) -> quillane.LdfFile"; a property getter has no name.
RUNTIME_SIGNATURE = re.compile(r"\w*(\(self: .*?\) -> .*)")


def stub_classes(module):
    """The installed stub's classes by qualified name, each as its statements after those
    of its bases in the stub."""
    path = pathlib.Path(module.__file__).parent / f"{module.__name__}-stubs" / "__init__.pyi"
    classes = {}

    def collect(body, prefix):
        for node in body:
            if isinstance(node, ast.ClassDef):
                bases = [classes.get(ast.unparse(base), []) for base in node.bases]
                classes[prefix + node.name] = [*(item for base in bases for item in base), *node.body]
                collect(node.body, f"{prefix}{node.name}.")

    collect(ast.parse(path.read_text()).body, "")
    return classes


def argument_text(argument, default):
    text = f"{argument.arg}: {ast.unparse(argument.annotation)}"
    return text if default is None else f"{text} = {ast.literal_eval(default)!r}"


def stub_signature(function, class_name):
    """A stub method as pybind11 writes it: self's type spelled out, no positional-only marker."""
    arguments = function.args
    parameters = [*arguments.posonlyargs, *arguments.args]
    defaults = [None] * (len(parameters) - len(arguments.defaults)) + arguments.defaults
    texts = [f"self: {class_name}"]
    texts += [argument_text(parameter, default) for parameter, default in list(zip(parameters, defaults))[1:]]
    if arguments.kwonlyargs:
        texts += ["*", *map(argument_text, arguments.kwonlyargs, arguments.kw_defaults)]
    return f"({', '.join(texts)}) -> {ast.unparse(function.returns)}"


def stub_members(body, class_name):
    functions = [node for node in body if isinstance(node, ast.FunctionDef)]
    return {function.name: stub_signature(function, class_name) for function in functions}


def runtime_members(cls, module_name):
    """Signatures of the class's own pybind11 properties and methods, module prefix removed."""
    members = {}
    for name, value in vars(cls).items():
        function = value.fget if isinstance(value, property) else value
        match = RUNTIME_SIGNATURE.match(getattr(function, "__doc__", None) or "")
        if match:
            members[name] = match.group(1).replace(f"{module_name}.", "")
        elif name == "__init__":
            # pybind11's stand-in that raises "No constructor defined!": the stubs declare an
            # argument no value can be passed to, so that type checkers reject every call.
            members[name] = f"(self: {cls.__name__}, no_constructor: Never) -> None"
    return members


def classes_of(module):
    # Not Diagnostic.Severity: its members are pybind11's enumeration machinery, which spells
    # its signatures in its own way; stubtest checks that the stubs name them.
    return [pytest.param(module, name, id=f"{module.__name__}.{name}")
            for name, value in vars(module).items() if isinstance(value, type)]


@pytest.mark.parametrize(("module", "class_name"), classes_of(quillane) + classes_of(marvessa))
def test_stub_signatures_match_the_module(module, class_name):
    stub = stub_members(stub_classes(module)[class_name], class_name)
    runtime = runtime_members(getattr(module, class_name), module.__name__)
    assert {name: stub.get(name) for name in runtime} == runtime
