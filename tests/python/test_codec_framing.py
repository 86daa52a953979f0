"""The protected identifier and the checksum, against values worked out by hand."""

import pytest

from lin_tools import checksum, protected_id


def parity_by_hand(frame_id):
    """Bit by bit, the way the definition reads: P0 is the even parity of ID0, ID1, ID2
    and ID4; P1 the odd parity of ID1, ID3, ID4 and ID5."""
    bits = f"{frame_id:06b}"[::-1]  # bits[n] is IDn
    p0 = sum(int(bits[n]) for n in (0, 1, 2, 4)) % 2
    p1 = 1 - sum(int(bits[n]) for n in (1, 3, 4, 5)) % 2
    return frame_id + 64 * p0 + 128 * p1


@pytest.mark.parametrize("frame_id, expected", [(0x3C, 0x3C), (0x3D, 0x7D), (0x00, 0x80), (0x01, 0xC1),
                                                (0x10, 0x50), (0x3F, 0xBF), (0x20, 0x20)])
def test_well_known_protected_identifiers(frame_id, expected):
    assert protected_id(frame_id) == expected


@pytest.mark.parametrize("frame_id", range(64))
def test_every_identifier_gets_its_parity_bits(frame_id):
    assert protected_id(frame_id) == parity_by_hand(frame_id)


@pytest.mark.parametrize("frame_id", [-1, 64, 0xFF])
def test_identifiers_outside_six_bits_are_refused(frame_id):
    with pytest.raises(ValueError, match=str(frame_id)):
        protected_id(frame_id)


@pytest.mark.parametrize("data, pid, expected", [
    # Classic: 0x01 + 0x02 + 0x03 = 0x06, inverted 0xF9.
    (b"\x01\x02\x03", None, 0xF9),
    # 0xFF + 0x01 = 0x100: the carry wraps to 0x01, inverted 0xFE.
    (b"\xff\x01", None, 0xFE),
    # 0xF0 + 0xF0 = 0x1E0 -> 0xE1; + 0xF0 = 0x1D1 -> 0xD2; inverted 0x2D.
    (b"\xf0\xf0\xf0", None, 0x2D),
    # Nothing at all sums to 0, inverted 0xFF; eight 0xFF bytes wrap to 0xFF, inverted 0x00.
    (b"", None, 0xFF),
    (b"\xff" * 8, None, 0x00),
    # Enhanced, identifier 0x10 sent as 0x50: 0x50 + 0x12 + 0x34 = 0x96, inverted 0x69.
    (b"\x12\x34", 0x50, 0x69),
    # Enhanced with a carry: 0xC1 + 0x80 = 0x141 -> 0x42; + 0x40 = 0x82, inverted 0x7D.
    (b"\x80\x40", 0xC1, 0x7D),
    # The identifier only counts when given: the same data classically.
    (b"\x80\x40", None, 0x3F),
])
def test_checksums_worked_by_hand(data, pid, expected):
    assert checksum(data, pid) == expected
    assert checksum(list(data), protected_id=pid) == expected


@pytest.mark.parametrize("data, pid, named", [([1, 256], None, "256"), ([1, -1], None, "-1"), ([1], 0x100, "256")])
def test_checksum_refuses_values_that_are_not_bytes(data, pid, named):
    with pytest.raises(ValueError, match=named):
        checksum(data, pid)


@pytest.mark.parametrize("data, pid, named", [
    ("abc", None, "argument 'data' must be bytes-like or an iterable of ints, not str"),
    ([1, 2.5], None, "argument 'data' holds 2.5"),
    (b"\x01", "0x50", "argument 'protected_id' must be an int, not str"),
])
def test_checksum_names_the_argument_of_the_wrong_type(data, pid, named):
    with pytest.raises(TypeError, match=named):
        checksum(data, pid)
