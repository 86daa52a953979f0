"""Compares two builds of quillane and marvessa over the same inputs, byte for byte.

Run `dump` once with each build's Python, then `compare` the two dumps:

    OLD/bin/python fuzz/differential.py dump old.jsonl.gz
    NEW/bin/python fuzz/differential.py dump new.jsonl.gz
    python3 fuzz/differential.py compare old.jsonl.gz new.jsonl.gz

Inputs: `examples/`, the test fixtures, the real files in ../shared/corpus when present, and
`--mutations` deterministic mutations of each (spans deleted or doubled, keywords and
punctuation inserted, bytes replaced, truncations). Each input is parsed by the module of its
format from `content`, and each file that is not a mutation also from its path. What is kept
of a parse: the exception's type and message or the repr of the result; every value reached
by reading every attribute of every record, with the repr of each record on the way; the
diagnostics' reprs; and the rule trace. Besides, the modules' surface: every public name, each
class's own members in order and every docstring (the generated signatures).

`compare` prints every input whose outcome differs, and exits 1 if any does.
"""

import argparse
import contextlib
import gzip
import hashlib
import json
import os
import random
import sys
import tempfile
from collections.abc import Iterator
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CORPUS = ROOT.parent / "shared" / "corpus"
FORMATS = {".ldf": ("quillane", "LdfParser"), ".ncf": ("marvessa", "NcfParser")}


def seed_files() -> list[Path]:
    # Folder by folder, so that the order (which picks the single-fault variants) does not
    # depend on where the checkout stands beside the corpus.
    folders = [ROOT / "examples", ROOT / "tests" / "python" / "fixtures", CORPUS]
    return [
        path
        for folder in folders
        if folder.is_dir()
        for path in sorted(folder.rglob("*"))
        if path.is_file() and path.suffix.lower() in FORMATS
    ]


def dictionary(suffix: str) -> list[bytes]:
    """The fuzz dictionary's tokens for a format, as bytes."""
    lines = (ROOT / "fuzz" / f"{suffix.lstrip('.')}.dict").read_text().splitlines()
    quoted = [line[line.index('"') + 1 : line.rindex('"')] for line in lines if line.startswith('"')]
    return [token.encode().decode("unicode_escape").encode("latin-1") for token in quoted]


def mutate(text: bytes, tokens: list[bytes], rng: random.Random) -> bytes:
    data = bytearray(text)
    for _ in range(rng.randint(1, 3)):
        at = rng.randrange(len(data) + 1)
        span = rng.randint(1, 24)
        operation = rng.randrange(6)
        if operation == 0:
            del data[at : at + span]
        elif operation == 1:
            data[at:at] = data[at : at + span]
        elif operation == 2:
            data[at:at] = rng.choice(tokens)
        elif operation == 3:
            data[at:at] = rng.choice([b";", b"{", b"}", b",", b"=", b":", b'"', b"0x", b"99999999999", b"-", b"%"])
        elif operation == 4 and data:
            data[min(at, len(data) - 1)] = rng.randrange(256)
        else:
            del data[at:]
    return bytes(data)


def inputs(mutations: int) -> Iterator[tuple[str, str, bytes, Path | None]]:
    """(name, suffix, text, path) for every input; path is set for files read from disk."""
    for path in seed_files():
        suffix = path.suffix.lower()
        text = path.read_bytes()
        name = str(path.relative_to(ROOT.parent) if path.is_relative_to(ROOT.parent) else path)
        yield name, suffix, text, path
        tokens = dictionary(suffix)
        rng = random.Random(hashlib.sha256(name.encode()).digest())
        for index in range(mutations):
            yield f"{name}#{index}", suffix, mutate(text, tokens, rng), None


def walked(value: object) -> object:
    """Every value reachable from `value` through attributes, as text that keeps its type."""
    if isinstance(value, list):
        return [walked(item) for item in value]
    if hasattr(type(value), "__members__"):
        return f"enum:{value!r}"
    if value is None or isinstance(value, (bool, int, float, str)):
        return f"{type(value).__name__}:{value!r}"
    record: dict[str, object] = {"repr": shown(value)}
    for name, member in vars(type(value)).items():
        if isinstance(member, property):
            try:
                record[name] = walked(getattr(value, name))
            except UnicodeDecodeError as error:
                record[name] = f"raised {error!r}"
    return record


@contextlib.contextmanager
def captured_stdout(sink: "tempfile._TemporaryFileWrapper[bytes]") -> Iterator[None]:
    """Sends the process's standard output (where traces go) to `sink` meanwhile."""
    sys.stdout.flush()
    saved = os.dup(1)
    os.dup2(sink.fileno(), 1)
    try:
        yield
    finally:
        os.dup2(saved, 1)
        os.close(saved)


def outcome(parser_class: type, filename: str, content: bytes) -> dict[str, object]:
    diagnostics: list[str] = []
    with tempfile.TemporaryFile() as trace:
        with captured_stdout(trace):
            try:
                parser = parser_class(filename, content)
                parser.set_trace(True)
                try:
                    result: object = walked(parser.parse())
                finally:
                    diagnostics = [shown(diagnostic) for diagnostic in parser.get_diagnostics()]
            except Exception as error:  # the outcome to compare, whatever it is
                result = f"raised {type(error).__name__}: {error}"
        trace.seek(0)
        trace_digest = hashlib.sha256(trace.read()).hexdigest()
    return {"result": result, "diagnostics": diagnostics, "trace": trace_digest}


def shown(value: object) -> str:
    try:
        return repr(value)
    except UnicodeDecodeError as error:
        return f"raised {error!r}"


def surface(module: object) -> list[object]:
    names = [name for name in vars(module) if not name.startswith("_")]
    return [
        [name, getattr(vars(module)[name], "__doc__", None),
         [[member, getattr(value, "__doc__", None)] for member, value in vars(vars(module)[name]).items()]
         if isinstance(vars(module)[name], type) else None]
        for name in names
    ]  # fmt: skip


def dump(output: Path, mutations: int) -> None:
    import importlib

    modules = {suffix: importlib.import_module(module) for suffix, (module, _) in FORMATS.items()}
    count = 0
    with gzip.open(output, "wt", encoding="utf-8") as out:
        for suffix, module in modules.items():
            out.write(json.dumps({"input": f"surface {module.__name__}", "outcome": surface(module)}) + "\n")
        for name, suffix, text, path in inputs(mutations):
            parser_class = getattr(modules[suffix], FORMATS[suffix][1])
            record = {"input": name, "outcome": outcome(parser_class, "input" + suffix, text)}
            if path is not None:
                record["from_path"] = outcome(parser_class, str(path), b"")
            out.write(json.dumps(record) + "\n")
            count += 1
    print(f"{count} inputs dumped to {output}")


def load(path: Path) -> dict[str, str]:
    with gzip.open(path, "rt", encoding="utf-8") as lines:
        return {(entry := json.loads(line))["input"]: json.dumps(entry, sort_keys=True) for line in lines}


def compare(first: Path, second: Path) -> int:
    old, new = load(first), load(second)
    differing = [name for name in old.keys() | new.keys() if old.get(name) != new.get(name)]
    for name in sorted(differing):
        print(f"differs: {name}\n  - {old.get(name, 'missing')[:2000]}\n  + {new.get(name, 'missing')[:2000]}")
    print(f"{len(old)} entries compared, {len(differing)} differ")
    return 1 if differing else 0


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    dumping = commands.add_parser("dump", help="parse every input with this Python's build")
    dumping.add_argument("output", type=Path)
    dumping.add_argument("--mutations", type=int, default=40, help="mutations per file (default 40)")
    comparing = commands.add_parser("compare", help="compare two dumps")
    comparing.add_argument("first", type=Path)
    comparing.add_argument("second", type=Path)
    arguments = parser.parse_args()
    if arguments.command == "dump":
        dump(arguments.output, arguments.mutations)
        return 0
    return compare(arguments.first, arguments.second)


if __name__ == "__main__":
    raise SystemExit(main())
