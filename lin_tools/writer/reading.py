"""What the writer takes in and what it hands out: plain data checked against the records'
fields on the way in, and text read back on the way out wherever it took the lenient form."""

from collections.abc import Callable, Sequence
from types import ModuleType
from typing import Protocol

from lin_tools.plain import to_plain
from lin_tools.writer.lexical import Spelling
from lin_tools.writer.records import Record, check_record


class Finding(Protocol):
    @property
    def line(self) -> int: ...


class Parser(Protocol):
    def parse(self) -> object: ...
    def get_diagnostics(self) -> Sequence[Finding]: ...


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
