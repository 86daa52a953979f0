"""No module of lin_tools imports, directly or through others, a module that imports it back.

Imports are read from the source, so that the ones a run never executes count too: those under
`if TYPE_CHECKING:`, which a type checker follows, and those inside functions."""

import ast
import pathlib

import lin_tools

PACKAGE = pathlib.Path(lin_tools.__file__).parent


def module_name(path: pathlib.Path) -> str:
    parts = path.relative_to(PACKAGE.parent).with_suffix("").parts
    return ".".join(parts[:-1] if parts[-1] == "__init__" else parts)


def imported(module: str, is_package: bool, tree: ast.AST, known: set[str]) -> set[str]:
    """The modules of `known` that the module's source imports anywhere in it."""
    found: set[str] = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            found.update(alias.name for alias in node.names)
        elif isinstance(node, ast.ImportFrom):
            base = node.module or ""
            if node.level:
                # A relative import counts from the module's package (from itself, for a package).
                anchor = module.split(".")
                anchor = anchor[: len(anchor) - node.level + (1 if is_package else 0)]
                base = ".".join([*anchor, base] if base else anchor)
            found.add(base)
            # `from package import module` imports that module.
            found.update(f"{base}.{alias.name}" for alias in node.names)
    return (found & known) - {module}


def import_graph() -> dict[str, set[str]]:
    sources = {module_name(path): path for path in PACKAGE.rglob("*.py")}
    known = set(sources)
    return {
        module: imported(module, path.name == "__init__.py", ast.parse(path.read_text(), str(path)), known)
        for module, path in sources.items()
    }


def cycles(graph: dict[str, set[str]]) -> list[list[str]]:
    """The groups of modules that reach one another through their imports (Tarjan's strongly
    connected components), each of more than one module."""
    index: dict[str, int] = {}
    lowest: dict[str, int] = {}
    stack: list[str] = []
    groups: list[list[str]] = []

    def visit(module: str) -> None:
        index[module] = lowest[module] = len(index)
        stack.append(module)
        for target in sorted(graph[module]):
            if target not in index:
                visit(target)
                lowest[module] = min(lowest[module], lowest[target])
            elif target in stack:
                lowest[module] = min(lowest[module], index[target])
        if lowest[module] == index[module]:
            group = []
            while True:
                member = stack.pop()
                group.append(member)
                if member == module:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for module in sorted(graph):
        if module not in index:
            visit(module)
    return groups


def test_no_module_of_lin_tools_is_in_an_import_cycle():
    graph = import_graph()
    assert "lin_tools.check.command" in graph  # the walk found the package's modules
    found = cycles(graph)
    assert not found, "modules that import one another: " + "; ".join(
        ", ".join(f"{module} imports {sorted(graph[module] & set(group))}" for module in group) for group in found
    )
