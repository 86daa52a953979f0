"""The canonical layout shared by both formats: one statement per line, blocks indented by four
spaces, a blank line between top-level sections."""

from collections.abc import Iterator
from contextlib import contextmanager
from typing import Protocol

INDENT = "    "


class Positioned(Protocol):
    """A record being written, which may know where it stood in the text it was read from."""

    @property
    def position(self) -> tuple[int, int] | None: ...


class Lines:
    """The text being written, line by line; joined only once everything could be spelled, so
    that a value that cannot be written leaves no text behind.

    `at` names the record that a statement or block is written from; this layout has no use for
    it, but one that places comments by the records' positions does."""

    def __init__(self) -> None:
        self.lines: list[str] = []
        self.depth = 0

    def add(self, statement: str, at: Positioned | None = None) -> None:
        self.lines.append(INDENT * self.depth + statement)

    @contextmanager
    def block(self, opening: str, at: Positioned | None = None) -> Iterator[None]:
        """``opening {``, the lines written inside, then ``}``."""
        self.lines.append(INDENT * self.depth + f"{opening} {{")
        self.depth += 1
        yield
        self.depth -= 1
        self.lines.append(INDENT * self.depth + "}")

    def blank(self) -> None:
        self.lines.append("")

    def text(self, newline: str = "\n") -> str:
        return newline.join(self.lines) + newline
