"""Many payloads at once into numpy arrays: the same values as one decode at a time."""

import random

import pytest

from test_codec_frames import frame

numpy = pytest.importorskip("numpy")

ENCODINGS = """  Level { physical_value, 0, 200, 0.5, -20, "C"; logical_value, 255, "invalid"; }
  Mode { logical_value, 0, "off"; logical_value, 1, "on"; }
  Wide { logical_value, 7, "seven"; physical_value, 0, 100000, 0.25, 1; }
  Digits { bcd_value; }
  Text { ascii_value; }
"""
SIGNALS = [("Lvl", 8, "0", 0), ("Md", 2, "0", 8), ("Raw", 6, "0", 10), ("Big", 20, "0", 16),
           ("Bcd", 8, "0", 36), ("Ser", 16, "{0, 0}", 48)]
REPRESENTATIONS = "  Level: Lvl;\n  Mode: Md;\n  Wide: Big;\n  Digits: Bcd;\n  Text: Ser;\n"


@pytest.fixture(scope="module")
def wide():
    return frame(SIGNALS, encodings=ENCODINGS, representations=REPRESENTATIONS)


@pytest.fixture(scope="module")
def payloads():
    rng = random.Random(5)
    rows = [bytes(rng.getrandbits(8) for _ in range(8)) for _ in range(400)]
    rows += [bytes([255, 1, 7, 0, 0, 0, 0x41, 0x42]), bytes([0, 0, 0, 0, 0, 0, 0, 0])]
    return rows


def as_arrays_give(name, value, raw, scaling):
    """What the array of a signal holds where `decode` gives `value` (`raw` unscaled)."""
    if name == "Ser":  # a byte array: with ASCII, the bytes without NULs at the end
        return raw.rstrip(b"\0") if scaling else raw
    return value


@pytest.mark.parametrize("scaling, decode_choices", [(False, False), (True, False), (True, True)])
def test_arrays_hold_what_decode_gives(wide, payloads, scaling, decode_choices):
    arrays = wide.decode_array(payloads, scaling=scaling, decode_choices=decode_choices)
    from_matrix = wide.decode_array(numpy.frombuffer(b"".join(payloads), numpy.uint8).reshape(-1, 8),
                                    scaling=scaling, decode_choices=decode_choices)
    assert arrays.keys() == from_matrix.keys() == {s.name for s in wide.signals}
    for name in arrays:
        assert numpy.array_equal(arrays[name], from_matrix[name])
    for row, payload in enumerate(payloads):
        values = wide.decode(payload, scaling=scaling, decode_choices=decode_choices)
        raws = wide.decode(payload, scaling=False)
        for name, value in values.items():
            got = arrays[name][row]
            got = bytes(got) if name == "Ser" else got
            assert got == as_arrays_give(name, value, raws[name], scaling), (name, payload.hex())


@pytest.mark.parametrize("decode_choices", [False, True])
def test_wide_bcd_and_ascii_scalars_decode_as_one_at_a_time(decode_choices):
    f = frame([("Num", 24, "0", 0), ("Txt", 24, "0", 24)], length=6,
              encodings="  D { bcd_value; }\n  A { ascii_value; }\n", representations="  D: Num;\n  A: Txt;\n")
    payloads = [bytes([0x12, 0x34, 0x56]) + b"IL\x80", bytes([0x5A, 0, 0]) + b"LIN"]
    arrays = f.decode_array(payloads, decode_choices=decode_choices)
    assert arrays["Num"].tolist() == [123456, 0x5A]
    # Scalars read their bytes in the order sent, as byte arrays do; the raw value of b"LIN" is 0x4E494C.
    assert arrays["Txt"].tolist() == ([0x80_4C_49, "LIN"] if decode_choices else [0x80_4C_49, 0x4E_49_4C])
    assert [f.decode(p, decode_choices=decode_choices)["Txt"] for p in payloads] == [0x80_4C_49, "LIN"]


def test_the_kinds_of_array(wide, payloads):
    floats = wide.decode_array(payloads)
    assert floats["Raw"].dtype == numpy.uint64
    assert floats["Lvl"].dtype == numpy.float64 and floats["Big"].dtype == numpy.float64
    assert floats["Lvl"][-2] == 255.0 and floats["Lvl"][-1] == -20.0
    assert floats["Ser"][-2] == b"AB"
    texts = wide.decode_array(payloads, decode_choices=True)
    assert texts["Lvl"].dtype == object and texts["Lvl"][-2] == "invalid"
    assert texts["Md"][-2] == "on" and texts["Big"][-2] == "seven"


def test_byte_arrays_come_back_as_rows_of_bytes():
    f = frame([("Id", 24, "{0, 0, 0}", 8)], length=4)
    arrays = f.decode_array([bytes([9, 1, 2, 3]), bytes([9, 4, 5, 6])])
    assert arrays["Id"].tolist() == [[1, 2, 3], [4, 5, 6]]


def test_bcd_byte_arrays_become_numbers():
    f = frame([("Id", 16, "{0, 0}", 0)], length=2, encodings="  D { bcd_value; }\n", representations="  D: Id;\n")
    assert f.decode_array([bytes([0x12, 0x34]), bytes([0x1A, 0])])["Id"].tolist() == [1234, -1]


@pytest.mark.parametrize("payloads, message", [
    ([b"\x00" * 8, b"\x00" * 7], "frame 'F' is 8 bytes long, got 7 bytes"),
    ("matrix", r"frame 'F' is 8 bytes long, got payloads of shape \(2, 7\)"),
])
def test_payloads_of_the_wrong_length_are_refused(wide, payloads, message):
    if payloads == "matrix":
        payloads = numpy.zeros((2, 7), numpy.uint8)
    with pytest.raises(ValueError, match=message):
        wide.decode_array(payloads)


@pytest.mark.parametrize("given", [[], "matrix"])
def test_no_payloads_give_empty_arrays_of_every_kind(wide, given):
    bcd = frame([("Id", 16, "{0, 0}", 0)], length=2, encodings="  D { bcd_value; }\n", representations="  D: Id;\n")
    for f in (wide, bcd):
        payloads = numpy.zeros((0, f.length), numpy.uint8) if given == "matrix" else given
        for options in ({"scaling": False}, {}, {"decode_choices": True}):
            arrays = f.decode_array(payloads, **options)
            assert {name: len(values) for name, values in arrays.items()} == {s.name: 0 for s in f.signals}


def test_a_nested_list_decodes_as_its_bytes(wide, payloads):
    nested = [list(payload) for payload in payloads]
    from_bytes, from_lists = wide.decode_array(payloads), wide.decode_array(nested)
    assert all(numpy.array_equal(from_lists[name], values) for name, values in from_bytes.items())


@pytest.mark.parametrize("payloads, error, message", [
    ([[0] * 7 + [256]], ValueError, "a payload of frame 'F' holds a number that is not a byte 0..255"),
    ([[0] * 7 + [0.5]], TypeError, "a payload of frame 'F' must be bytes-like or a sequence of ints, not list"),
    ([8], TypeError, "a payload of frame 'F' must be bytes-like or a sequence of ints, not int"),
    (["abcdefgh"], TypeError, "a payload of frame 'F' must be bytes-like or a sequence of ints, not str"),
])
def test_payloads_that_are_not_bytes_are_refused(wide, payloads, error, message):
    with pytest.raises(error, match=message):
        wide.decode_array(payloads)
