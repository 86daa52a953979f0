"""Formatting one text: read leniently, refused when the reading left anything out or made
anything up, written back in the canonical layout with every comment."""

import re
from collections.abc import Callable, Collection, Sequence
from dataclasses import dataclass
from types import ModuleType
from typing import Any

import marvessa
import quillane

from lin_tools.plain import to_plain
from lin_tools.writer import ldf, ncf
from lin_tools.writer.layout import Lines
from lin_tools.writer.lexical import Fields, Spelling
from lin_tools.writer.reading import parser_of, write_text
from lin_tools.writer import renaming
from lin_tools.writer.renaming import KINDS, UnknownName, rename
from lin_tools.writer.source_text import Refused


@dataclass(frozen=True)
class Format:
    module: ModuleType
    root: str
    write_file: Callable[[Fields, Lines], None]
    spelling: Callable[[bool], Spelling]  # given whether to keep J2602:2021's words
    kinds: Collection[str]  # of the names it can rename


FORMATS = {
    "ldf": Format(quillane, "LdfFile", ldf.write_file, lambda j2602: ldf.spelling(False, j2602), renaming.LDF.names),
    "ncf": Format(marvessa, "NcfFile", ncf.write_file, lambda _: Spelling(ncf.KEYWORDS, False), renaming.NCF.names),
}


@dataclass(frozen=True)
class Rename:
    """One rename, from "kind:Old=New"."""

    kind: str
    old: str
    new: str

    @classmethod
    def parse(cls, text: str) -> "Rename":
        match = re.fullmatch(r"(\w+):(\w+)=(\w+)", text)
        if not match:
            raise ValueError(f"{text!r} is not KIND:OLD=NEW, as in signal:Speed=VehicleSpeed")
        if match.group(1) not in KINDS:
            raise ValueError(f"{match.group(1)!r} is not a kind of name: one of {', '.join(KINDS)}")
        return cls(*match.groups())


# The words of J2602:2021 that stand for LIN's, as the scanner takes words: outside comments
# and string literals.
TOKENS = re.compile(r'"(?:\\.|[^"\\])*"?|//[^\n]*|/\*(?:.*?\*/|.*)|\w+|.', re.S)
J2602_WORDS = frozenset(ldf.J2602_WORDS.values())


def uses_j2602_words(text: str) -> bool:
    return any(token.group() in J2602_WORDS for token in TOKENS.finditer(text))


def formatted(text: str, format_name: str, *, name: str = "", newline: str = "\n", j2602_wording: bool = False,
              renames: Sequence[Rename] = (), renamed: set[Rename] | None = None) -> str:
    """`text` in the canonical layout with its comments, lines ended by `newline`. Raises Refused
    naming the first diagnostic (or filled-in value) of its lenient reading, which the text would
    lose (or gain), and a rename that cannot be made. With `j2602_wording`, an LDF that used
    J2602:2021's Commander and Responders keeps them. The renames that the text had a name for
    are added to `renamed`."""
    form = FORMATS[format_name]
    read = parser_of(form.module, form.root)
    parser = read(name, text, lenient=True)
    try:
        tree = parser.parse()
    except (ValueError, IndexError) as failure:
        raise Refused(f"{name}: the parse stopped, a number could not be converted: {failure}") from None
    for diagnostic in parser.get_diagnostics():
        raise Refused(f"{name}:{diagnostic.line}:{diagnostic.column}: {diagnostic.severity.name.lower()}: "
                      f"{diagnostic.message}")
    for filled in parser.get_filled_fields():
        raise Refused(f"{name}:{filled.line}:{filled.column}: {filled.record}.{filled.field} was filled in")
    value: Any = tree
    expected = to_plain(tree)
    if renames:
        value = to_plain(tree, positions=True)
        for change in renames:
            if change.kind not in form.kinds:
                continue  # an NCF has no schedule tables to rename
            try:
                value = rename(value, change.kind, change.old, change.new)
            except UnknownName:
                continue
            except ValueError as failure:
                raise Refused(f"{name}: {failure}") from None
            expected = rename(expected, change.kind, change.old, change.new)
            if renamed is not None:
                renamed.add(change)
    spelling = form.spelling(j2602_wording and format_name == "ldf" and uses_j2602_words(text))
    comments = parser.get_comments()
    written = write_text(form.module, form.root, form.write_file, value, spelling, comments, newline)
    # The writer is built to lose nothing; a file is only replaced once that is seen to hold.
    again = read(name, written, lenient=True)
    kept = to_plain(again.parse()) == expected and not again.get_diagnostics() and not again.get_filled_fields()
    # Sections written in grammar order take their comments along, so only the order may differ.
    if not kept or sorted(c.text for c in again.get_comments()) != sorted(c.text for c in comments):
        raise Refused(f"{name}: its formatted text would not read back the same (a fault of lin-fmt)")
    return written
