"""Rules encoding_definition, encoding_entry, encoding_value, status_management and free_text."""

import pytest
from fixtures.ncf.support import (
    CLOSE_LINE, ENCODING_LINE, FREE_TEXT_LINE, STATUS_LINE, assert_diagnostics, parse_node,
)  # fmt: skip


def logical(value, text=None):
    return ("logical", (value, text), None)


def physical(min_value, max_value, scale, offset, text=None):
    return ("physical", None, (min_value, max_value, scale, offset, text))


BCD, ASCII = ("bcd", None, None), ("ascii", None, None)


def described(value):
    """An NcfEncodingValue as (type, logical fields or None, physical fields or None)."""
    lv, pr = value.logical_value, value.physical_range
    return (
        value.type,
        lv and (lv.signal_value, lv.text_info),
        pr and (pr.min_value, pr.max_value, pr.scale, pr.offset_val, pr.text_info),
    )


@pytest.mark.parametrize(
    "encoding, expected, diagnostics",
    [
        ("", [], []),
        ("encoding { }", [], []),
        ('encoding { E { logical_value, 0, "off"; logical_value, 1, "on"; } }',
         [("E", [logical(0, "off"), logical(1, "on")])], []),
        ('encoding { T { physical_value, 0, 254, 0.5, -40, "degC"; } U { physical_value, 0, 0xFF, 1, 1e-3; } }',
         [("T", [physical(0, 254, 0.5, -40.0, "degC")]), ("U", [physical(0, 255, 1.0, 0.001)])], []),
        ("encoding { B { bcd_value; } A { ascii_value; } Empty { } }", [("B", [BCD]), ("A", [ASCII]), ("Empty", [])],
         []),
        ('encoding { M { logical_value, 3; physical_value, 1, 10, 0.25, 0, "V"; bcd_value; ascii_value; } }',
         [("M", [logical(3), physical(1, 10, 0.25, 0.0, "V"), BCD, ASCII])], []),
        # A value once begun is present, with what its readers returned.
        ("encoding { E { logical_value 0; } }", [("E", [logical(0)])], [(ENCODING_LINE, 30, "Expected ,, found '0'")]),
        ("encoding { E { logical_value, 1, 2; } }", [("E", [logical(1, "2")])],
         [(ENCODING_LINE, 34, "Expected string literal")]),
        ("encoding { E { physical_value, 1, 2; } }", [("E", [physical(1, 2, 0.0, 0.0)])],
         [(ENCODING_LINE, 36, "Expected ,, found ';'"), (ENCODING_LINE, 36, "Expected number, found ';'"),
          (ENCODING_LINE, 38, "Expected ,, found '}'"), (ENCODING_LINE, 38, "Expected number, found '}'"),
          (ENCODING_LINE, 40, "Expected ;, found '}'"), (STATUS_LINE, 1, "Expected }, found 'status_management'")]),
        # Any other word ends the entry's values; being an identifier, it then opens an entry of its own.
        ("encoding { E { logical_value, 0; logical_valu, 1; } }", [("E", [logical(0)]), ("logical_valu", [])],
         [(ENCODING_LINE, 34, "Expected }, found 'logical_valu'"),
          (ENCODING_LINE, 46, "Expected {, found ','"), (ENCODING_LINE, 46, "Expected }, found ','"), ...]),
    ],
)  # fmt: skip
def test_encodings(encoding, expected, diagnostics):
    node, found = parse_node(encoding=encoding)
    assert [(entry.name, [described(v) for v in entry.values]) for entry in node.encodings] == expected
    assert_diagnostics(found, diagnostics)


@pytest.mark.parametrize(
    "status, response_error, fault_state_signals, diagnostics",
    [
        ("status_management { response_error = RespErr; fault_state_signals = S1, S2; }", "RespErr", ["S1", "S2"],
         []),
        ("status_management { response_error = RespErr; }", "RespErr", [], []),
        # The names are taken from whatever token stands there.
        ('status_management { response_error = "Err"; fault_state_signals = 5; }', "Err", ["5"], []),
        ("status_management { response_error = RE; fault_state_signals = ; }", "RE", [";"],
         [(STATUS_LINE, 66, "Expected ;, found '}'")]),
        ("status_management { response_error = RE; fault_state_signals = A B; }", "RE", ["A"],
         [(STATUS_LINE, 66, "Expected ;, found 'B'"), (STATUS_LINE, 66, "Expected }, found 'B'"),
          (STATUS_LINE, 66, "Expected }, found 'B'"), (STATUS_LINE, 66, "Unexpected token at top level: 'B'")]),
        # Without the block, the node's closing brace becomes the response error.
        ("", "}", [],
         [(CLOSE_LINE, 1, "Expected status_management, found '}'"), (CLOSE_LINE, 1, "Expected {, found '}'"),
          (CLOSE_LINE, 1, "Expected response_error, found '}'"), (CLOSE_LINE, 1, "Expected =, found '}'"),
          (CLOSE_LINE + 1, 1, "Expected ;, found '<EOF>'"), (CLOSE_LINE + 1, 1, "Expected }, found '<EOF>'"),
          (CLOSE_LINE + 1, 1, "Expected }, found '<EOF>'")]),
    ],
)  # fmt: skip
def test_status_management(status, response_error, fault_state_signals, diagnostics):
    node, found = parse_node(status=status)
    assert (node.status.response_error, node.status.fault_state_signals) == (response_error, fault_state_signals)
    assert_diagnostics(found, diagnostics)


@pytest.mark.parametrize(
    "free_text, expected, diagnostics",
    [
        ("", None, []),
        ('free_text { "Wiper motor, front" }', "Wiper motor, front", []),
        ('free_text { "" }', "", []),
        ('free_text { "line one\nline two" }', "line one\nline two", []),
        # Escapes are kept as written.
        ('free_text { "a \\"quoted\\" word" }', 'a \\"quoted\\" word', []),
        # The brace is taken as the text; the node's own brace then closes the block.
        ("free_text { }", "}",
         [(FREE_TEXT_LINE, 13, "Expected string literal"), (CLOSE_LINE + 1, 1, "Expected }, found '<EOF>'")]),
        ('free_text { "a" "b" }', "a",
         [(FREE_TEXT_LINE, 17, "Expected }, found 'b'"), (FREE_TEXT_LINE, 17, "Expected }, found 'b'"),
          (FREE_TEXT_LINE, 17, "Unexpected token at top level: 'b'")]),
    ],
)  # fmt: skip
def test_free_text(free_text, expected, diagnostics):
    node, found = parse_node(free_text=free_text)
    assert node.free_text == expected
    assert_diagnostics(found, diagnostics)
