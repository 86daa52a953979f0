"""Columns counted in code points, for readers that do not count bytes as the parsers do."""

from dataclasses import dataclass

from lin_tools.check.parsing import FileCheck

BYTE_ORDER_MARK = b"\xef\xbb\xbf"


@dataclass(frozen=True)
class SourceLines:
    """The lines of one checked file's text, as bytes."""

    lines: list[bytes]

    @classmethod
    def of(cls, check: FileCheck) -> "SourceLines":
        """The text the parser read: standard input's bytes, or else the named file again."""
        if check.text is not None:
            text = check.text
        else:
            try:
                with open(check.name, "rb") as file:
                    text = file.read()
            except OSError:
                # Gone since it was parsed: there is nothing left to count, so columns stay bytes.
                return cls([])
        if check.format == "ncf" and text.startswith(BYTE_ORDER_MARK):
            text = text[len(BYTE_ORDER_MARK) :]  # the NCF parser skips it: it takes no column
        return cls(text.split(b"\n"))

    def code_point_column(self, line: int, column: int) -> int:
        """The column, from 1, in code points of the byte column `column` on line `line`.

        The bytes before it are taken as the parsers count them, where a carriage return takes
        no column (between tokens, where it stands but for the rarest texts), and decoded: a
        byte that is not part of valid UTF-8 counts one, as the parsers read such a byte as a
        Latin-1 character."""
        text = self.lines[line - 1].replace(b"\r", b"") if 0 < line <= len(self.lines) else b""
        before = text[: column - 1]
        beyond = column - 1 - len(before)  # past the end of the line: each column one
        return len(before.decode("utf-8", errors="surrogateescape")) + beyond + 1
