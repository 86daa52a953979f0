"""The two numbers a LIN header and response carry besides the data: the protected
identifier and the checksum."""

from collections.abc import Iterable


def protected_id(frame_id: int) -> int:
    """The frame identifier 0..63 with its two parity bits: P0 = ID0^ID1^ID2^ID4 at bit 6
    and P1 = not(ID1^ID3^ID4^ID5) at bit 7. Raises ValueError for any other identifier."""
    if not 0 <= frame_id <= 0x3F:
        raise ValueError(f"frame identifier {frame_id} is outside 0..63")
    bit = [(frame_id >> n) & 1 for n in range(6)]
    p0 = bit[0] ^ bit[1] ^ bit[2] ^ bit[4]
    p1 = 1 ^ bit[1] ^ bit[3] ^ bit[4] ^ bit[5]
    return frame_id | p0 << 6 | p1 << 7


def checksum(data: bytes | bytearray | memoryview | Iterable[int], protected_id: int | None = None) -> int:
    """The checksum byte sent after `data`.

    Without `protected_id` it is the classic checksum (LIN 1.x frames and the diagnostic
    frames 0x3C/0x3D), over the data bytes alone. With it, it is the enhanced checksum of
    LIN 2.x, which also covers the identifier: pass the protected identifier as sent on
    the bus (``protected_id(frame_id)``), not the bare frame identifier.

    The bytes are added with the carry wrapped around (256 counts as 1) and the sum inverted.
    Raises TypeError for a `data` or `protected_id` of the wrong type (a str is not data).
    """
    if isinstance(data, str):
        raise TypeError("checksum() argument 'data' must be bytes-like or an iterable of ints, not str")
    if protected_id is not None and not isinstance(protected_id, int):
        raise TypeError(f"checksum() argument 'protected_id' must be an int, not {type(protected_id).__name__}")
    if protected_id is not None and not 0 <= protected_id <= 0xFF:
        raise ValueError(f"protected identifier {protected_id} is not a byte")
    total = 0 if protected_id is None else protected_id
    for byte in data:
        if not isinstance(byte, int):
            raise TypeError(f"checksum() argument 'data' holds {byte!r}, which is not an int")
        if not 0 <= byte <= 0xFF:
            raise ValueError(f"checksum data holds {byte}, which is not a byte")
        total += byte
        if total > 0xFF:
            total -= 0xFF
    return ~total & 0xFF
