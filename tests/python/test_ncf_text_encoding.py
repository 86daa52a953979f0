"""Bytes outside ASCII, in literals and elsewhere: every text reaching Python is valid UTF-8."""

import marvessa
import pytest
from fixtures.ncf.support import NODE_LINE, every_record, field, node_text


def parse_bytes(tmp_path, data):
    path = tmp_path / "bytes.ncf"
    path.write_bytes(data)
    parser = marvessa.NcfParser(str(path))
    return parser.parse(), parser.get_diagnostics()


def with_bytes(text, replacement):
    """`text` as bytes, with each @ replaced by `replacement`."""
    return text.encode().replace(b"@", replacement)


LITERAL = {"free_text": 'free_text { "@" }'}


@pytest.mark.parametrize(
    "blocks, replacement, path, expected",
    [
        # In literals, UTF-8 sequences stay; any other byte is read as ISO-8859-1.
        (LITERAL, b"\xb0C", "free_text", "°C"),
        (LITERAL, b"\xc2\xb0C", "free_text", "°C"),
        (LITERAL, b"caf\xe9 \xe2\x82\xac", "free_text", "café €"),
        (LITERAL, b"\xe2\x82", "free_text", "\xe2\x82"),  # a sequence cut short
        (LITERAL, b"\xed\xa0\x80", "free_text", "\xed\xa0\x80"),  # a surrogate
        (LITERAL, b"\xc0\xaf", "free_text", "\xc0\xaf"),  # an overlong form
        (LITERAL, b"\xf4\x90\x80\x80", "free_text", "\xf4\x90\x80\x80"),  # beyond U+10FFFF
        # Outside literals a byte starts no token; it is taken as a name where any token is.
        ({"name": "@"}, b"\xb0", "name", "°"),
        ({"name": "@"}, b"\x80", "name", "\x80"),
        ({"name": "@"}, b"\xc3\xa9", "name", "é"),
        ({"name": "@"}, b"\xf0\x9f\x9a\x97", "name", "\U0001f697"),
        ({"status": "status_management { response_error = @; fault_state_signals = @, @; }"}, b"\xfe",
         "status.fault_state_signals", ["þ", "þ"]),
        ({"frames": "frames { publish @ { length = 1; event_triggered_frame = @; } }"}, b"\xa7",
         "frames.0.properties.event_triggered_frame", "§"),
    ],
)  # fmt: skip
def test_bytes_become_valid_text(tmp_path, blocks, replacement, path, expected):
    result, diagnostics = parse_bytes(tmp_path, with_bytes(node_text(**blocks), replacement))
    assert diagnostics == []
    assert field(result.nodes[0], path) == expected


def test_literal_from_content_keeps_its_characters():
    result = marvessa.NcfParser("", node_text(free_text='free_text { "°C, µs, 温度" }')).parse()
    assert result.nodes[0].free_text == "°C, µs, 温度"


def test_stray_bytes_anywhere_never_break_reading(tmp_path):
    junk = b"\xb0\xff\x80\xc3"
    text = node_text(
        name="@",
        general='general { LIN_protocol_version = "@"; supplier = @; function = 1; variant = 0; bitrate = @ kbps; }',
        frames="frames { publish @ { length = 1; signals { S { @ } } } }",
        encoding='encoding { E { logical_value, 0, "@"; physical_value, 0, 1, 1, 0, "@"; } }',
        status="status_management { response_error = @; }",
        free_text="free_text { @ }",
    )
    result, diagnostics = parse_bytes(tmp_path, with_bytes(text, junk))
    assert diagnostics  # every stray byte outside a literal is one unexpected token
    assert all(isinstance(repr(d), str) and isinstance(d.message, str) for d in diagnostics)
    for record in every_record(result):
        assert isinstance(repr(record), str)
    assert result.nodes[0].name == "°"


def test_positions_count_bytes(tmp_path):
    _, diagnostics = parse_bytes(tmp_path, with_bytes(node_text(name="@ @"), b"\xc3\xa9"))
    first = diagnostics[0]
    assert (first.line, first.column, first.message) == (NODE_LINE, 9, "Expected {, found 'é'")
