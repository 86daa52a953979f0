"""Non-ASCII bytes: whatever a file holds, every text handed to Python is valid UTF-8."""

import pytest

import quillane
from fixtures.ldf.support import ldf_text, plain

ENCODING = 'Signal_encoding_types {{ E {{ physical_value, 0, 250, 0.5, -40, "{unit}"; }} }}'

# Byte sequences that are not UTF-8 (lone continuation, cut-off sequences, overlong
# form, surrogate, beyond U+10FFFF) next to well-formed ones.
SEQUENCES = [bytes([b]) for b in range(0x80, 0x100)] + [
    b"\xc3\xa9", b"\xe2\x82", b"\xe2\x82\xac", b"\xf0\x9f\x98\x80", b"\xf0\x9f\x98", b"\xed\xa0\x80",
    b"\xc0\xaf", b"\xf4\x90\x80\x80", b"\xef\xbb\xbf",
]

# Where the bytes go: inside string literals, as (part of) names, as stray tokens
# between items and after the last section.
PLACES = {
    "version-literal": lambda b: ldf_text().encode().replace(b'"2.1"', b'"2' + b + b'1"', 1),
    "text-literal": lambda b: ldf_text(signal_encoding_types=ENCODING.format(unit="x")).encode()
    .replace(b'"x"', b'"' + b + b'"'),
    "signal-name": lambda b: ldf_text(signals="Signals { A: 8, 0, M; }").encode().replace(b"A:", b + b":"),
    "subscriber": lambda b: ldf_text(signals="Signals { A: 8, 0, M, S; }").encode().replace(b"S;", b + b";"),
    "stray-in-nodes": lambda b: ldf_text().encode().replace(b"S2;", b"S2 " + b + b";"),
    "after-the-end": lambda b: ldf_text().encode() + b + b"\n",
}


def parse_bytes(tmp_path, data):
    path = tmp_path / "bytes.ldf"
    path.write_bytes(data)
    parser = quillane.LdfParser(str(path))
    return parser.parse(), parser


@pytest.mark.parametrize("place", PLACES)
def test_no_byte_sequence_breaks_reading_the_result(tmp_path, place):
    for sequence in SEQUENCES:
        result, parser = parse_bytes(tmp_path, PLACES[place](sequence))
        # Every attribute, every text and every diagnostic can be read.
        plain(result)
        repr(result)
        for diagnostic in parser.get_diagnostics():
            repr(diagnostic)


@pytest.mark.parametrize("sequence, text", [
    (b"\xb0C", "°C"),            # Latin-1 degree sign
    ("°C".encode(), "°C"),       # the same in UTF-8 is kept, not encoded twice
    (b"\xe9t\xe9", "été"),
    (b"\xc3", "Ã"),              # a cut-off UTF-8 sequence is read as Latin-1
    (b"\xe2\x82\xac", "€"),
    (b"\xed\xa0\x80", "í\xa0\x80"),  # a surrogate is no UTF-8: three Latin-1 bytes
])
def test_bytes_in_a_string_literal(tmp_path, sequence, text):
    data = ldf_text(signal_encoding_types=ENCODING.format(unit="x")).encode().replace(b'"x"', b'"' + sequence + b'"')
    result, parser = parse_bytes(tmp_path, data)
    assert parser.get_diagnostics() == []
    assert result.signal_encoding_types[0].values[0].text == text


def test_degree_sign_given_as_content():
    parser = quillane.LdfParser("", ldf_text(signal_encoding_types=ENCODING.format(unit="°C")))
    result = parser.parse()
    assert parser.get_diagnostics() == []
    assert result.signal_encoding_types[0].values[0].text == "°C"
    assert "text='°C'" in repr(result)


@pytest.mark.parametrize("sequence, token", [(b"\xff", "ÿ"), (b"\xc3\xa9", "é"), (b"\xe2\x82", "â")])
def test_stray_bytes_outside_literals(tmp_path, sequence, token):
    result, parser = parse_bytes(tmp_path, PLACES["stray-in-nodes"](sequence))
    found = [(d.line, d.column, d.message) for d in parser.get_diagnostics()]
    column = ldf_text().index("S2;") + 4
    # A well-formed sequence is one token; anything else one token per byte.
    assert found[:2] == [(1, column, f"Expected ;, found {token}"), (1, column, f"Expected }}, found {token}")]
    assert result.nodes.slaves == ["S1", "S2"]


def test_stray_byte_taken_as_a_name(tmp_path):
    result, parser = parse_bytes(tmp_path, PLACES["subscriber"](b"\xb5"))
    assert [d.message for d in parser.get_diagnostics()] == ["Expected identifier"]
    assert result.signals[0].subscribed_by == ["µ"]
    assert "subscribed_by=['µ']" in repr(result.signals[0])
