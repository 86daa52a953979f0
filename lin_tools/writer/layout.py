"""The canonical layout shared by both formats: one statement per line, blocks indented by four
spaces, a blank line between top-level sections."""

from collections.abc import Iterator
from contextlib import contextmanager

INDENT = "    "


class Lines:
    """The text being written, line by line; joined only once everything could be spelled, so
    that a value that cannot be written leaves no text behind."""

    def __init__(self) -> None:
        self.lines: list[str] = []
        self.depth = 0

    def add(self, statement: str) -> None:
        self.lines.append(INDENT * self.depth + statement)

    @contextmanager
    def block(self, opening: str) -> Iterator[None]:
        """``opening {``, the lines written inside, then ``}``."""
        self.add(f"{opening} {{")
        self.depth += 1
        yield
        self.depth -= 1
        self.add("}")

    def blank(self) -> None:
        self.lines.append("")

    def text(self) -> str:
        return "\n".join(self.lines) + "\n"
