"""Parse LDF and NCF files and print their diagnostics and record trees.

Usage: python examples/show.py FILE...   (the format follows the suffix: .ldf or .ncf)
"""

import sys

import marvessa
import quillane

PARSERS = {".ldf": quillane.LdfParser, ".ncf": marvessa.NcfParser}
WIDTH = 140


def fields(record):
    """The record's attributes in declaration order."""
    return [name for name, value in vars(type(record)).items() if isinstance(value, property)]


def is_record(value):
    return type(value).__module__ in ("quillane", "marvessa") and bool(fields(value))


def one_line(value):
    """Every field, nested records included (an NCF record's repr leaves some out)."""
    if is_record(value):
        inner = ", ".join(f"{name}={one_line(getattr(value, name))}" for name in fields(value))
        return f"{type(value).__name__}({inner})"
    if isinstance(value, list):
        return "[" + ", ".join(one_line(item) for item in value) + "]"
    return repr(value)


def show(value, indent=0, label=""):
    """One line per record where it fits, else one line per field."""
    pad = "  " * indent
    text = one_line(value)
    if len(pad) + len(label) + len(text) <= WIDTH or not (is_record(value) or isinstance(value, list)):
        print(f"{pad}{label}{text}")
    elif is_record(value):
        print(f"{pad}{label}{type(value).__name__}")
        for name in fields(value):
            show(getattr(value, name), indent + 1, f"{name}: ")
    else:
        print(f"{pad}{label}[{len(value)} items]")
        for item in value:
            show(item, indent + 1, "- ")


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
        show(result)


if __name__ == "__main__":
    main(sys.argv[1:] or ["examples/cluster.ldf", "examples/node.ncf"])
