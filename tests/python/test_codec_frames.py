"""Frames of small inline LDF texts: bit layout, arrays, padding, encodings, errors.
`frame` makes such a frame for the other codec tests too."""

import sys

import pytest
import quillane

import lin_tools

TEMPLATE = """LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LIN_speed = 19.2 kbps;
Nodes {{ Master: M, 5 ms, 0.1 ms; Slaves: S; }}
Signals {{
{signals}}}
Frames {{
  F: 0x12, S, {length} {{
{placed}  }}
}}
Signal_encoding_types {{
{encodings}}}
Signal_representation {{
{representations}}}
"""


def frame(signals, length=8, encodings="", representations=""):
    """Frame F (0x12) of an inline LDF, holding `signals`: (name, size, init, offset) each,
    init written as in the file ("0", "{1, 2}")."""
    text = TEMPLATE.format(
        signals="".join(f"  {name}: {size}, {init}, S, M;\n" for name, size, init, _ in signals),
        placed="".join(f"    {name}, {offset};\n" for name, _, _, offset in signals),
        length=length, encodings=encodings, representations=representations)
    parser = quillane.LdfParser("inline.ldf", text, lenient=True)
    ldf = parser.parse()
    assert parser.get_diagnostics() == []
    return lin_tools.Cluster(ldf).get_frame("F")


LAYOUT = [("A", 3, "0", 0), ("B", 10, "0", 5), ("C", 12, "0", 20), ("D", 1, "0", 63)]

WHEEL = """  Wheel { logical_value, 0, "stop"; logical_value, 1, "turn"; physical_value, 2, 100, 0.5, 10, "rpm"; }\n"""


@pytest.mark.parametrize("values, payload", [
    # B starts at bit 5 of byte 0 and runs into byte 1: its low 3 bits are byte 0's top bits.
    ({"A": 0, "B": 0b1010101111, "C": 0, "D": 0}, bytes([0b11100000, 0b01010101, 0, 0, 0, 0, 0, 0])),
    ({"A": 5, "B": 0, "C": 0xABC, "D": 0}, bytes([0x05, 0, 0xC0, 0xAB, 0, 0, 0, 0])),
    ({"A": 0, "B": 0, "C": 0, "D": 1}, bytes([0, 0, 0, 0, 0, 0, 0, 0x80])),
])
def test_signals_are_laid_least_significant_bit_first(values, payload):
    f = frame(LAYOUT)
    assert f.encode(values, scaling=False, padding=False) == payload
    assert f.decode(payload, scaling=False) == values


@pytest.mark.parametrize("padding, payload", [(True, bytes([0xFF, 0xF0])), (False, bytes([0x00, 0x00]))])
def test_bits_no_signal_covers_are_recessive_unless_padding_is_off(padding, payload):
    f = frame([("Low", 4, "0", 8)], length=2)
    assert f.encode({"Low": 0}, padding=padding) == payload


def test_signals_not_given_take_their_initial_values():
    f = frame([("A", 8, "0x5A", 0), ("B", 16, "{0x01, 0x02}", 8), ("C", 8, "0", 24)], length=4)
    assert f.encode({"C": 7}) == bytes([0x5A, 0x01, 0x02, 0x07])


def test_a_byte_array_is_bytes_in_payload_order():
    f = frame([("Id", 24, "{1, 2, 3}", 8)], length=4)
    assert f.decode(bytes([9, 0x11, 0x22, 0x33]), scaling=False) == {"Id": b"\x11\x22\x33"}
    assert f.decode(bytes([9, 0x11, 0x22, 0x33])) == {"Id": b"\x11\x22\x33"}
    assert f.encode({"Id": b"\xaa\xbb\xcc"}, padding=False) == bytes([0, 0xAA, 0xBB, 0xCC])
    assert f.encode({"Id": [1, 2, 3]}, padding=False) == bytes([0, 1, 2, 3])


@pytest.mark.parametrize("raw, value", [
    (0, "stop"), (1, "turn"), (2, 11.0), (3, 11.5), (100, 60.0), (101, 101), (255, 255),
])
def test_decoding_through_an_encoding(raw, value):
    f = frame([("W", 8, "0", 0)], length=1, encodings=WHEEL, representations="  Wheel: W;\n")
    decoded = f.decode(bytes([raw]))["W"]
    assert decoded == value and type(decoded) is type(value)


def test_without_decode_choices_logical_values_stay_raw():
    f = frame([("W", 8, "0", 0)], length=1, encodings=WHEEL, representations="  Wheel: W;\n")
    assert f.decode(b"\x01", decode_choices=False) == {"W": 1}
    assert f.decode(b"\x03", decode_choices=False) == {"W": 11.5}


@pytest.mark.parametrize("value, raw", [
    ("turn", 1), (11.0, 2), (60.0, 100), (60, 100),
    # (value - 10) / 0.5: 11.24 -> 2.48 -> 2; 11.25 -> 2.5, a tie, away from zero -> 3; 11.26 -> 2.52 -> 3.
    (11.24, 2), (11.25, 3), (11.26, 3),
    # A number no range holds but equal to a logical value selects it.
    (1, 1),
])
def test_encoding_through_an_encoding_rounds_to_the_nearest_raw_value(value, raw):
    f = frame([("W", 8, "0", 0)], length=1, encodings=WHEEL, representations="  Wheel: W;\n")
    assert f.encode({"W": value}) == bytes([raw])


def test_a_negative_scale_still_finds_its_range():
    encodings = "  Down { physical_value, 0, 200, -0.5, 50; }\n"
    f = frame([("T", 8, "0", 0)], length=1, encodings=encodings, representations="  Down: T;\n")
    assert f.encode({"T": -50}) == bytes([200])
    assert f.encode({"T": 50}) == bytes([0])
    assert f.decode(bytes([10])) == {"T": 45.0}
    with pytest.raises(ValueError, match="'T'"):
        f.encode({"T": 51})


@pytest.mark.parametrize("encodings, raw, value", [
    # A logical value inside an earlier range: the range wins.
    ("  E { physical_value, 0, 10, 2, 0; logical_value, 5, \"five\"; }\n", 5, 10.0),
    # The same lines the other way round: the logical value wins.
    ("  E { logical_value, 5, \"five\"; physical_value, 0, 10, 2, 0; }\n", 5, "five"),
    ("  E { logical_value, 5, \"five\"; physical_value, 0, 10, 2, 0; }\n", 6, 12.0),
    # Two ranges over the same raw value: the first one.
    ("  E { physical_value, 0, 10, 1, 100; physical_value, 5, 20, 1, 0; }\n", 7, 107.0),
    ("  E { physical_value, 0, 10, 1, 100; physical_value, 5, 20, 1, 0; }\n", 15, 15.0),
    # Two logical lines with one raw value: the first text.
    ("  E { logical_value, 3, \"first\"; logical_value, 3, \"second\"; }\n", 3, "first"),
])
def test_the_first_matching_line_decodes(encodings, raw, value):
    for size in (8, 16):  # a table of every raw value, and a function of it
        f = frame([("X", size, "0", 0)], length=2, encodings=encodings, representations="  E: X;\n")
        assert f.decode(bytes([raw, 0]))["X"] == value


def test_the_last_representation_of_a_signal_counts():
    encodings = ("  Plain { physical_value, 0, 255, 1, 0; }\n"
                 "  Doubled { physical_value, 0, 255, 2, 0; }\n")
    representations = "  Doubled: X;\n  Plain: X, Y;\n  Doubled: Y;\n"
    f = frame([("X", 8, "0", 0), ("Y", 8, "0", 8)], length=2, encodings=encodings, representations=representations)
    assert f.decode(bytes([3, 3])) == {"X": 3.0, "Y": 6.0}


@pytest.mark.parametrize("values, message", [
    ({"W": "sideways"}, "signal 'W'.*'sideways'"),
    ({"W": 200.0}, "signal 'W'.*200.0"),
    ({"W": -3}, "signal 'W'"),
    ({"Q": 1}, "frame 'F' has no signal 'Q'"),
    ({"W": b"\x01"}, "signal 'W'"),
    ({"W": float("nan")}, "signal 'W'.*not a finite number"),
])
def test_strict_encoding_names_what_it_cannot_encode(values, message):
    f = frame([("W", 8, "0", 0)], length=1, encodings=WHEEL, representations="  Wheel: W;\n")
    with pytest.raises(ValueError, match=message):
        f.encode(values)


@pytest.mark.parametrize("values, payload", [
    ({"W": "sideways"}, b"\x07"),      # an unknown text: the initial value
    ({"W": 200.0}, bytes([100])),      # past the top of the range: its top
    ({"W": -30.0}, bytes([2])),        # below the range: its bottom
    ({"Q": 1, "W": "turn"}, b"\x01"),  # an unknown signal is left out
    ({"W": float("inf")}, b"\x07"),   # not a number at all: the initial value
    ({"W": 1e308}, bytes([100])),      # far beyond the range, where (value - 10) / 0.5 overflows: its top
    ({"W": -1e308}, bytes([2])),
])
def test_lenient_encoding_falls_back_to_something_sound(values, payload):
    f = frame([("W", 8, "7", 0)], length=1, encodings=WHEEL, representations="  Wheel: W;\n")
    assert f.encode(values, strict=False) == payload


@pytest.mark.parametrize("values, strict, result", [
    ({"R": 16}, True, ValueError), ({"R": -1}, True, ValueError), ({"R": 2.0}, True, ValueError),
    ({"R": 16}, False, b"\x0f"), ({"R": -1}, False, b"\x00"), ({"R": 2.0}, False, b"\x03"),
    ({"R": 15}, True, b"\x0f"),
])
def test_raw_values_must_fit_their_bits(values, strict, result):
    f = frame([("R", 4, "3", 0)], length=1)
    if result is ValueError:
        with pytest.raises(ValueError, match="signal 'R'"):
            f.encode(values, scaling=False, padding=False, strict=strict)
    else:
        assert f.encode(values, scaling=False, padding=False, strict=strict) == result


BCD = "  Digits { bcd_value; }\n"
ASCII = "  Text { ascii_value; }\n"


@pytest.mark.parametrize("encodings, size, init, payload, value", [
    # Packed BCD, the first byte sent holding the most significant digits.
    (BCD, 32, "{0, 0, 0, 0}", bytes([0x00, 0x01, 0x23, 0x45]), 12345),
    (BCD, 16, "{0, 0}", bytes([0x98, 0x76]), 9876),
    (BCD, 8, "0", bytes([0x42]), 42),
    (ASCII, 32, "{0, 0, 0, 0}", b"LIN2", "LIN2"),
    (ASCII, 32, "{0, 0, 0, 0}", b"ok\0\0", "ok"),
    (ASCII, 8, "0", b"A", "A"),
    # A scalar reads its bytes in the order sent, as a byte array does.
    (BCD, 16, "0", bytes([0x98, 0x76]), 9876),
    (BCD, 24, "0", bytes([0x01, 0x23, 0x45]), 12345),
    (ASCII, 16, "0", b"AB", "AB"),
    (ASCII, 24, "0", b"ok\0", "ok"),
])
def test_bcd_and_ascii_both_ways(encodings, size, init, payload, value):
    name = encodings.split()[0]
    f = frame([("V", size, init, 0)], length=size // 8, encodings=encodings, representations=f"  {name}: V;\n")
    assert f.decode(payload) == {"V": value}
    assert f.encode({"V": value}) == payload


@pytest.mark.parametrize("encodings, payload, value", [
    (BCD, bytes([0x1A, 0x00]), b"\x1a\x00"),   # a nibble that is no digit: the raw bytes
    (ASCII, bytes([0x41, 0xC4]), b"A\xc4"),    # a byte above 0x7F: the raw bytes
])
def test_bytes_that_are_no_bcd_or_ascii_decode_raw(encodings, payload, value):
    name = encodings.split()[0]
    f = frame([("V", 16, "{0, 0}", 0)], length=2, encodings=encodings, representations=f"  {name}: V;\n")
    assert f.decode(payload) == {"V": value}


@pytest.mark.parametrize("encodings, value", [(BCD, 123456), (BCD, -1), (ASCII, "toolong"), (ASCII, "Ä")])
def test_bcd_and_ascii_refuse_what_does_not_fit(encodings, value):
    name = encodings.split()[0]
    f = frame([("V", 16, "{0, 0}", 0)], length=2, encodings=encodings, representations=f"  {name}: V;\n")
    with pytest.raises(ValueError, match="signal 'V'"):
        f.encode({"V": value})


@pytest.mark.parametrize("payload", [b"", b"\x00", b"\x00" * 3])
def test_a_payload_of_the_wrong_length_names_the_frame_and_both_lengths(payload):
    f = frame([("A", 8, "0", 0)], length=2)
    with pytest.raises(ValueError, match=f"frame 'F' is 2 bytes long, got {len(payload)} bytes"):
        f.decode(payload)


@pytest.mark.parametrize("payload, kind", [("10 27", "str"), ("ab", "str"), (0x1027, "int"), (None, "NoneType")])
def test_a_payload_that_is_not_bytes_like_is_a_type_error(payload, kind):
    f = frame([("A", 8, "0", 0)], length=2)
    expected = fr"frame 'F': the payload must be bytes-like \(bytes, bytearray or memoryview\), not {kind}"
    with pytest.raises(TypeError, match=expected):
        f.decode(payload)


def test_decode_array_without_numpy_says_what_to_install(monkeypatch):
    f = frame([("A", 8, "0", 0)], length=1)
    monkeypatch.setitem(sys.modules, "numpy", None)
    with pytest.raises(ImportError, match=r"decode_array needs numpy: pip install 'lin-description-parsers\[arrays\]'"):
        f.decode_array([b"\x00"])
