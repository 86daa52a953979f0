"""Parse LDF and NCF files and print their diagnostics and record trees.

Usage: python examples/show.py FILE...   (the format follows the suffix: .ldf or .ncf)
"""

import sys

import marvessa
import quillane

PARSERS = {".ldf": quillane.LdfParser, ".ncf": marvessa.NcfParser}


def fields(record):
    """The record's attributes in declaration order."""
    return [name for name, value in vars(type(record)).items() if isinstance(value, property)]


def is_record(value):
    return type(value).__module__ in ("quillane", "marvessa") and bool(fields(value))


def show(value, indent, label):
    pad = "  " * indent
    if is_record(value):
        print(f"{pad}{label}{type(value).__name__}")
        for name in fields(value):
            show(getattr(value, name), indent + 1, f"{name}: ")
    elif isinstance(value, list) and any(is_record(item) for item in value):
        print(f"{pad}{label}{len(value)} item(s)")
        for item in value:
            show(item, indent + 1, "- ")
    else:
        print(f"{pad}{label}{value!r}")


def main(paths):
    for path in paths:
        suffix = path[path.rfind("."):].lower()
        if suffix not in PARSERS:
            sys.exit(f"{path}: unknown format (expected .ldf or .ncf)")
        parser = PARSERS[suffix](path)
        result = parser.parse()
        diagnostics = parser.get_diagnostics()
        print(f"== {path}: {len(diagnostics)} diagnostic(s)")
        for d in diagnostics:
            print(f"{d.file}:{d.line}:{d.column}: error: {d.message}")
        show(result, 0, "")


if __name__ == "__main__":
    main(sys.argv[1:] or ["examples/cluster.ldf", "examples/node.ncf"])
