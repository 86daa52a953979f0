"""What the writer takes in and what it hands out: plain data checked against the records'
fields on the way in, and text read back on the way out wherever it took the lenient form."""

from collections.abc import Callable, Sequence
from types import ModuleType
from typing import Protocol

from lin_tools.plain import to_plain
from lin_tools.writer.lexical import Spelling
from lin_tools.writer.records import Record, check_record


class Parser(Protocol):
    def parse(self) -> object: ...
    def get_diagnostics(self) -> Sequence[object]: ...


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
    if spelling.lenient_paths:
        reading = parser(file["filename"], text, lenient=True)
        tree = to_plain(reading.parse())
        if reading.get_diagnostics() or tree != file:
            raise ValueError(f"{spelling.lenient_paths[0]}: has no form that reads back the same")
    return text
