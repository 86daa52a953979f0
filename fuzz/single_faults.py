"""Measures how lenient reading recovers from one syntax fault.

Takes the valid real files (../shared/corpus without those whose MANIFEST notes say INVALID,
FRAGMENT or NONSTANDARD), `examples/` and the test fixtures, keeps those that read leniently
without an error, and makes single-fault variants of each: a string literal's closing or
opening quote deleted, a `{`, `}`, `;`, `,`, `:` or `=` deleted, a keyword misspelt, or a stray
token inserted. The variants are chosen by a fixed seed, so every run measures the same texts.
Each variant is read leniently by the module of its format, and the table gives per kind of
fault and format:

- variants: how many were read;
- one error: the share that gave exactly one error (warnings are not counted);
- no error: the share that gave none (the fault taken as a statement skipped with a warning,
  or as written);
- max: the largest number of errors one variant gave;
- duplicates: variants with two diagnostics at the same line and column with the same message;
- lost: variants where an item outside the one the fault is in (a header statement, a
  section's entry, an NCF node's block, frame or encoding) is missing or reads differently
  than in the clean file.

    python fuzz/single_faults.py [--variants N] [--seed S] [--show KIND]

`--show KIND` also prints each variant of that kind (a kind's name, or `all`) whose outcome
misses a target, with its errors. The modules measured are those the interpreter imports:
put another build first on the path to measure it (`PYTHONPATH=BUILD python ...`).
"""

import argparse
import collections
import csv
import dataclasses
import random
import re
from collections.abc import Callable, Iterator
from pathlib import Path

import marvessa
import quillane
from differential import CORPUS, dictionary, seed_files
from lin_tools.plain import to_plain

PARSERS = {".ldf": quillane.LdfParser, ".ncf": marvessa.NcfParser}
SKIPPED_NOTES = ("INVALID", "FRAGMENT", "NONSTANDARD")
STRAY_TOKENS = [";", ",", ":", "=", "{", "}", "42", "stray"]
# The header statements of an LDF file hold no position of their own: their keywords give it.
LDF_HEADER_KEYWORDS = {
    "protocol_version": "LIN_protocol_version", "language_version": "LIN_language_version",
    "file_revision": "LDF_file_revision", "speed": "LIN_speed", "channel_name": "Channel_name",
}  # fmt: skip


@dataclasses.dataclass(frozen=True)
class Token:
    kind: str  # "string", "word", "number" or the punctuation byte itself
    start: int
    end: int
    closed: bool = True  # a string literal's closing quote is there


TOKEN = re.compile(
    rb'(?P<blank>\s+|//[^\n]*|/\*.*?(?:\*/|\Z))|(?P<string>"(?:\\.|[^"\\])*("?))'
    rb"|(?P<word>[A-Za-z_]\w*)|(?P<number>[-+]?(?:0[xX][0-9A-Fa-f]+|\d*\.?\d+(?:[eE][-+]?\d+)?))|(?P<other>.)",
    re.DOTALL,
)


def tokens(text: bytes) -> list[Token]:
    found = []
    for match in TOKEN.finditer(text):
        if match["blank"] is not None:
            continue
        if match["string"] is not None:
            found.append(Token("string", match.start(), match.end(), bool(match.group(3))))
        elif match["word"] is not None:
            found.append(Token("word", match.start(), match.end()))
        elif match["number"] is not None:
            found.append(Token("number", match.start(), match.end()))
        else:
            found.append(Token(match["other"].decode("latin-1"), match.start(), match.end()))
    return found


@dataclasses.dataclass(frozen=True)
class Variant:
    name: str
    suffix: str
    kind: str
    offset: int  # where the fault is, in the clean text
    text: bytes


# A kind of fault: the places in a text where it can be made, and the text with it made there.
Sites = Callable[[bytes, list[Token], set[bytes]], list[int]]
Make = Callable[[bytes, int, random.Random, set[bytes]], bytes | None]


def deleted(text: bytes, at: int, rng: random.Random, keywords: set[bytes]) -> bytes:
    return text[:at] + text[at + 1 :]


def punctuation(*marks: str) -> Sites:
    return lambda text, found, keywords: [t.start for t in found if t.kind in marks]


def misspelt(text: bytes, at: int, rng: random.Random, keywords: set[bytes]) -> bytes | None:
    word = re.match(rb"\w+", text[at:]).group(0)
    spellings = [word[:i] + word[i + 1 :] for i in range(len(word))]  # a letter left out
    spellings += [word[:i] + word[i + 1 : i + 2] + word[i : i + 1] + word[i + 2 :] for i in range(len(word) - 1)]
    spellings = sorted({s for s in spellings if s != word and s not in keywords and re.fullmatch(rb"[A-Za-z_]\w*", s)})
    return text[:at] + rng.choice(spellings) + text[at + len(word) :] if spellings else None


def inserted(text: bytes, at: int, rng: random.Random, keywords: set[bytes]) -> bytes:
    """A token inserted before the one at `at`, with blanks around it so that it stays one."""
    return text[:at] + b" " + rng.choice(STRAY_TOKENS).encode() + b" " + text[at:]


KINDS: dict[str, tuple[Sites, Make]] = {
    "lost closing quote": (lambda text, found, kw: [t.end - 1 for t in found if t.kind == "string" and t.closed],
                           deleted),
    "lost opening quote": (lambda text, found, kw: [t.start for t in found if t.kind == "string"], deleted),
    "lost {": (punctuation("{"), deleted),
    "lost }": (punctuation("}"), deleted),
    "lost ;": (punctuation(";"), deleted),
    "lost ,": (punctuation(","), deleted),
    "lost : or =": (punctuation(":", "="), deleted),
    "misspelt keyword": (lambda text, found, kw: [t.start for t in found if text[t.start : t.end] in kw], misspelt),
    "stray token": (lambda text, found, kw: [t.start for t in found], inserted),
}  # fmt: skip


def keywords(suffix: str) -> set[bytes]:
    return {token for token in dictionary(suffix) if re.fullmatch(rb"[A-Za-z_]\w*", token)}


def manifest_excluded() -> set[Path]:
    manifest = CORPUS / "MANIFEST.tsv"
    if not manifest.is_file():
        return set()
    with manifest.open(newline="", encoding="utf-8") as rows:
        return {CORPUS / row["local_name"] for row in csv.DictReader(rows, delimiter="\t")
                if any(note in row["notes"] for note in SKIPPED_NOTES)}  # fmt: skip


def parse(suffix: str, text: bytes) -> tuple[object, list[object]]:
    parser = PARSERS[suffix]("input" + suffix, text, lenient=True)
    return parser.parse(), parser.get_diagnostics()


def errors(diagnostics: list[object]) -> list[object]:
    return [d for d in diagnostics if d.severity.name == "Error"]


def clean_files() -> list[tuple[str, str, bytes]]:
    """(name, suffix, text) of every seed file that reads leniently without an error."""
    excluded = manifest_excluded()
    clean = []
    for path in seed_files():
        if path in excluded:
            continue
        suffix, text = path.suffix.lower(), path.read_bytes()
        if not errors(parse(suffix, text)[1]):
            clean.append((path.name, suffix, text))
    return clean


def variants(files: list[tuple[str, str, bytes]], per_kind: int, seed: int) -> Iterator[Variant]:
    """`per_kind` variants of each kind for each format, taken from its files in turn."""
    for suffix in PARSERS:
        words = keywords(suffix)
        of_format = [(name, text, tokens(text)) for name, s, text in files if s == suffix]
        for kind, (sites, make) in KINDS.items():
            rng = random.Random(f"{seed}:{suffix}:{kind}")
            queues = []
            for name, text, found in of_format:
                places = sites(text, found, words)
                rng.shuffle(places)
                if places:
                    queues.append((name, text, places))
            made = 0
            while queues and made < per_kind:
                for name, text, places in list(queues):
                    if not places:
                        queues.remove((name, text, places))
                        continue
                    at = places.pop()
                    faulty = make(text, at, rng, words)
                    if faulty is not None and made < per_kind:
                        yield Variant(name, suffix, kind, at, faulty)
                        made += 1


class Places:
    """Byte offsets of the lines and columns of a text, counted as the readers count them:
    lines end at a line feed, and a carriage return takes no column."""

    def __init__(self, text: bytes) -> None:
        self.lines = []
        start = 0
        for line in text.split(b"\n"):
            self.lines.append([start + i for i, byte in enumerate(line) if byte != 13] + [start + len(line)])
            start += len(line) + 1

    def offset(self, line: int, column: int) -> int:
        offsets = self.lines[line - 1]
        return offsets[min(column, len(offsets)) - 1]


def items(record: object, text: bytes) -> dict[tuple, tuple[int, object]]:
    """The items of a file that a fault may take along one at a time, by a key that does not
    depend on positions: (key) -> (offset of the item in `text`, its value without positions)."""
    places = Places(text)
    words = {}
    for token in tokens(text):
        if token.kind == "word":
            words.setdefault(text[token.start : token.end].decode("latin-1"), []).append(token.start)

    def keyword_offset(keyword: str, after: int) -> int:
        return next((at for at in words.get(keyword, []) if at >= after), len(text))

    found: dict[tuple, tuple[int, object]] = {}

    def add(key: tuple, value: object, offset: int | None = None) -> None:
        if offset is None:
            offset = places.offset(value["line"], value["column"]) if isinstance(value, dict) else 0
        ordinal = sum(1 for k in found if k[:-1] == key)
        found[(*key, ordinal)] = (offset, without_positions(value))

    plain = to_plain(record, positions=True)
    if "nodes" in plain and isinstance(plain["nodes"], list):  # NCF
        add(("language_version",), plain["language_version"], keyword_offset("LIN_language_version", 0))
        for node in plain["nodes"]:
            start = places.offset(node["line"], node["column"])
            for block in ("general", "diagnostic", "status"):
                if node[block] is not None:
                    add((node["name"], block), node[block])
            add((node["name"], "free_text"), node["free_text"], keyword_offset("free_text", start))
            for frame in node["frames"]:
                add((node["name"], "frame", frame["name"]), frame)
            for encoding in node["encodings"]:
                add((node["name"], "encoding", encoding["name"]), encoding)
        return found
    for field, value in plain.items():
        if field in LDF_HEADER_KEYWORDS:
            add((field,), value, keyword_offset(LDF_HEADER_KEYWORDS[field], 0))
        elif isinstance(value, dict):
            add((field,), value)
        elif isinstance(value, list):
            for entry in value:
                add((field, entry.get("name") or entry.get("encoding_name")), entry)
    return found


def without_positions(value: object) -> object:
    if isinstance(value, dict):
        return {k: without_positions(v) for k, v in value.items() if k not in ("line", "column")}
    if isinstance(value, list):
        return [without_positions(v) for v in value]
    return value


def lost_items(clean: dict[tuple, tuple[int, object]], faulty: dict[tuple, tuple[int, object]], fault: int) -> list:
    """The clean items, other than the one the fault is in, that the faulty text lost or changed.
    An item spans from its own offset to the next item's."""
    ordered = sorted(clean.items(), key=lambda item: item[1][0])
    lost = []
    for index, (key, (offset, value)) in enumerate(ordered):
        end = ordered[index + 1][1][0] if index + 1 < len(ordered) else float("inf")
        if offset <= fault < end:
            continue
        if key not in faulty or faulty[key][1] != value:
            lost.append(key)
    return lost


@dataclasses.dataclass
class Tally:
    variants: int = 0
    one_error: int = 0
    no_error: int = 0
    most: int = 0
    duplicates: int = 0
    lost: int = 0

    def add(self, count: int, duplicate: bool, lost: bool) -> None:
        self.variants += 1
        self.one_error += count == 1
        self.no_error += count == 0
        self.most = max(self.most, count)
        self.duplicates += duplicate
        self.lost += lost

    def row(self, label: str) -> str:
        share = f"{100 * self.one_error / self.variants:5.1f} %" if self.variants else "    -  "
        none = f"{100 * self.no_error / self.variants:5.1f} %" if self.variants else "    -  "
        counts = f"{self.most:>4} {self.duplicates:>10} {self.lost:>5}"
        return f"{label:<24} {self.variants:>8} {share:>9} {none:>9} {counts}"


def measure(per_kind: int, seed: int, show: str | None) -> None:
    files = clean_files()
    clean_items = {(name, suffix): items(parse(suffix, text)[0], text) for name, suffix, text in files}
    tallies: dict[tuple[str, str], Tally] = collections.defaultdict(Tally)
    for variant in variants(files, per_kind, seed):
        record, diagnostics = parse(variant.suffix, variant.text)
        found = errors(diagnostics)
        places = collections.Counter((d.line, d.column, d.message) for d in diagnostics)
        duplicate = any(count > 1 for count in places.values())
        lost = lost_items(clean_items[variant.name, variant.suffix], items(record, variant.text), variant.offset)
        for key in ((variant.kind, variant.suffix), (variant.kind, "both"), ("all kinds", variant.suffix)):
            tallies[key].add(len(found), duplicate, bool(lost))
        if show in (variant.kind, "all") and (len(found) != 1 or duplicate or lost):
            around = variant.text[max(variant.offset - 30, 0) : variant.offset + 30].decode("latin-1")
            print(f"{variant.name} {variant.kind} at byte {variant.offset} ({around!r}): {len(found)} errors")
            for d in found:
                print(f"    {d.line}:{d.column} {d.message}")
            if duplicate or lost:
                print(f"    duplicates: {duplicate}, lost: {lost}")
    print(f"{len(files)} clean files: {sum(s == '.ldf' for _, s, _ in files)} LDF, "
          f"{sum(s == '.ncf' for _, s, _ in files)} NCF; seed {seed}")  # fmt: skip
    print(f"{'kind':<24} {'variants':>8} {'one error':>9} {'no error':>9} {'max':>4} {'duplicates':>10} {'lost':>5}")
    for kind in [*KINDS, "all kinds"]:
        for suffix in (".ldf", ".ncf", "both"):
            if (kind, suffix) in tallies:
                print(tallies[kind, suffix].row(f"{kind} {suffix.lstrip('.')}"))
    total = Tally()
    for (kind, suffix), tally in tallies.items():
        if suffix == "both":
            for field in ("variants", "one_error", "no_error", "duplicates", "lost"):
                setattr(total, field, getattr(total, field) + getattr(tally, field))
            total.most = max(total.most, tally.most)
    print(total.row("all"))


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--variants", type=int, default=30, help="variants per kind of fault and format (default 30)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the choice of variants (default 1)")
    parser.add_argument("--show", metavar="KIND", help="print the variants of KIND (or all) that miss a target")
    arguments = parser.parse_args()
    measure(arguments.variants, arguments.seed, arguments.show)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
