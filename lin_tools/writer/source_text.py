"""A file's bytes as text and back, its encoding, byte order mark and line ends kept, so that a
formatted file differs from its original in nothing but the layout."""

from dataclasses import dataclass

BYTE_ORDER_MARK = b"\xef\xbb\xbf"


class Refused(Exception):
    """A file left as it is; the message says why."""


@dataclass(frozen=True)
class SourceText:
    text: str
    encoding: str  # "utf-8", or "latin-1" for a file that is not UTF-8
    byte_order_mark: bool
    newline: str  # "\r\n" when the first line ends so, else "\n"

    @classmethod
    def decode(cls, data: bytes) -> "SourceText":
        """Raises Refused for bytes that mix UTF-8 with another encoding: written back in either
        one, the other's characters would change."""
        mark = data.startswith(BYTE_ORDER_MARK)
        body = data[len(BYTE_ORDER_MARK):] if mark else data
        try:
            text, encoding = body.decode("utf-8"), "utf-8"
        except UnicodeDecodeError:
            escaped = body.decode("utf-8", "surrogateescape")
            if mark or any(character > "\x7f" and not "\udc80" <= character <= "\udcff" for character in escaped):
                raise Refused("mixes UTF-8 with bytes of another encoding") from None
            # Every byte beyond ASCII stands alone, as in the Latin-1 files that older tools write.
            text, encoding = body.decode("latin-1"), "latin-1"
        line_end = text.find("\n")
        newline = "\r\n" if line_end > 0 and text[line_end - 1] == "\r" else "\n"
        return cls(text, encoding, mark, newline)

    def encode(self, text: str) -> bytes:
        return (BYTE_ORDER_MARK if self.byte_order_mark else b"") + text.encode(self.encoding)
