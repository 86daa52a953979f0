"""What the writer takes in and what it hands out: plain data checked against the records'
fields on the way in, and text read back on the way out wherever it took the lenient form."""

from collections.abc import Callable, Iterable, Sequence
from types import ModuleType
from typing import Any, Protocol, cast

from lin_tools.plain import to_plain
from lin_tools.writer.comments import PlacedLines, read_comments
from lin_tools.writer.layout import Lines
from lin_tools.writer.lexical import Fields, Spelling
from lin_tools.writer.records import Record, check_record


class Parser(Protocol):
    """What the writer and lin-fmt read of either module's parser."""

    def parse(self) -> object: ...
    def get_diagnostics(self) -> Sequence[Any]: ...
    def get_filled_fields(self) -> Sequence[Any]: ...
    def get_comments(self) -> Sequence[Any]: ...


def write_text(module: ModuleType, root: str, write_file: Callable[[Fields, Lines], None], value: object,
               spelling: Spelling, comments: Iterable[Any] | None, newline: str = "\n") -> str:
    """The text of `value`, a `root` record of `module` or its plain data, with `comments`
    placed by the records' positions and lines ended by `newline`."""
    placed = read_comments(comments or ())
    file = read_input(module, root, value)
    source: object = file
    if placed:
        # The checked data lacks the positions; the value they came with is written instead.
        source = to_plain(value, positions=True) if isinstance(value, getattr(module, root)) else value
        if not isinstance(source, dict) or "line" not in source:
            raise ValueError("comments are placed by the records' positions: give a parsed file, or plain data "
                             "with positions (to_plain(..., positions=True))")
    lines = spelling.lines = PlacedLines() if placed else Lines()
    write_file(Fields(cast(Record, source), spelling), lines)
    text = lines.text_with(placed, newline) if isinstance(lines, PlacedLines) else lines.text(newline)
    return written(text, spelling, file, parser_of(module, root))


def parser_of(module: ModuleType, root: str) -> Callable[..., Parser]:
    """The parser class of `module` that reads a `root` record: LdfParser for LdfFile."""
    parser: Callable[..., Parser] = getattr(module, root.removesuffix("File") + "Parser")
    return parser


def read_input(module: ModuleType, root: str, value: object) -> Record:
    """The plain data of `value`, a `root` record of `module` or plain data of one."""
    if isinstance(value, getattr(module, root)):
        # A parse gives every field in the type it declares: there is nothing to check.
        plain = to_plain(value)
        assert isinstance(plain, dict)
        return plain
    if type(value).__module__ == module.__name__:
        raise ValueError(f"expected {root} or its plain data, got {type(value).__name__}")
    return check_record(module, value, root)


def written(text: str, spelling: Spelling, file: Record, parser: Callable[..., Parser]) -> str:
    """`text` once it is known to read back into `file`.

    The exact forms read back by construction. The lenient grammar takes some of its forms only
    in some places, so text that holds one is read back once to be sure."""
    if spelling.lenient_values:
        reading = parser(file["filename"], text, lenient=True)
        tree = to_plain(reading.parse())
        diagnostics = reading.get_diagnostics()
        if diagnostics or tree != file:
            # The value to blame is the last lenient one at or before the first finding's line.
            found = diagnostics[0].line if diagnostics else 0
            before = [path for line, path in spelling.lenient_values if line <= found]
            blamed = before[-1] if before else spelling.lenient_values[0][1]
            raise ValueError(f"{blamed}: has no form that reads back the same")
    return text
