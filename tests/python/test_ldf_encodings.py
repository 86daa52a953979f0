"""Signal encoding types and signal representations."""

import pytest

from fixtures.ldf.support import parse_section, plain

EMPTY_VALUE = {"value_type": "", "signal_value": 0.0, "text": "", "min_value": 0, "max_value": 0,
               "scale": 0.0, "offset": 0.0}


def value(**given):
    return {**EMPTY_VALUE, **given}


def encoding(lines):
    """One encoding E on line 2; the lines start at column 29."""
    return f"Signal_encoding_types {{ E {{ {lines} }} }}"


@pytest.mark.parametrize("lines, expected, diagnostics", [
    ('logical_value, 3, "off";', [value(value_type="logical", signal_value=3.0, text="off")], []),
    ("logical_value, 0x10;", [value(value_type="logical", signal_value=16.0)], []),
    ("physical_value, 0, 254, 0.5, -40;",
     [value(value_type="range", max_value=254, scale=0.5, offset=-40.0)], []),
    ('physical_value, 1, 0xFE, 1, 0, "km/h";',
     [value(value_type="range", min_value=1, max_value=254, scale=1.0, text="km/h")], []),
    ("bcd_value;", [value(value_type="bcd")], []),
    ("ascii_value;", [value(value_type="ascii")], []),
    ('logical_value, 0, "it\'s"; physical_value, 1, 10, 1e-3, 1.5E2; bcd_value; ascii_value; bcd_value;',
     [value(value_type="logical", text="it's"),
      value(value_type="range", min_value=1, max_value=10, scale=0.001, offset=150.0),
      value(value_type="bcd"), value(value_type="ascii"), value(value_type="bcd")], []),
    ("", [], []),
    ("physical_value, 0.5, 254, 1, 0;", [value(value_type="range", max_value=254, scale=1.0)],
     [(2, 45, "Expected integer")]),
    ("logical_value, 1, off;", [value(value_type="logical", signal_value=1.0, text="off")],
     [(2, 47, "Expected string")]),
    ("physical_value, 0, 10, x, 0;", [value(value_type="range", max_value=10)], [(2, 52, "Expected number")]),
    ("logical_value, 1 \"on\";", [value(value_type="logical", signal_value=1.0)],
     [(2, 46, "Expected ;, found on"), (2, 46, "Expected }, found on"), (2, 46, "Expected }, found on")]),
], ids=["logical-with-text", "logical-hex", "physical", "physical-with-text", "bcd", "ascii", "mixed",
        "empty", "real-minimum", "identifier-as-text", "scale-not-a-number", "missing-comma-before-text"])
def test_signal_encoding_value(lines, expected, diagnostics):
    result, found = parse_section(signal_encoding_types=encoding(lines))
    [parsed] = result.signal_encoding_types
    assert parsed.name == "E"
    assert plain(parsed.values) == expected
    assert found == diagnostics


@pytest.mark.parametrize("keyword", ["bcd_value", "ascii_value"])
def test_marker_line_followed_by_a_comma_ends_the_encoding(keyword):
    text = encoding(f"{keyword}, 1;")
    comma = text.index(",") + 1
    result, found = parse_section(signal_encoding_types=text)
    assert found == [(2, comma, "Expected ;, found ,"), (2, comma, "Expected }, found ,"),
                     (2, comma, "Expected }, found ,")]
    assert len(result.signal_encoding_types[0].values) == 1


def test_several_encodings_and_representations():
    result, found = parse_section(
        signal_encoding_types="Signal_encoding_types {\n  A { bcd_value; }\n  B { ascii_value; }\n}",
        signal_representation="Signal_representation {\n  A: S1, S2;\n  Undefined: S3;\n}")
    assert found == []
    assert [e.name for e in result.signal_encoding_types] == ["A", "B"]
    assert plain(result.signal_representations) == [
        {"encoding_name": "A", "signal_names": ["S1", "S2"]},
        {"encoding_name": "Undefined", "signal_names": ["S3"]}]


@pytest.mark.parametrize("text, expected, diagnostics", [
    ("Signal_representation { }", [], []),
    ("Signal_representation { E: S1, Master; }", [{"encoding_name": "E", "signal_names": ["S1", "Master"]}],
     [(2, 32, "Expected identifier")]),
    ("Signal_representation { E S1; }", [{"encoding_name": "E", "signal_names": ["S1"]}],
     [(2, 27, "Expected :, found S1")]),
], ids=["empty", "keyword-in-list", "missing-colon"])
def test_signal_representation_def(text, expected, diagnostics):
    result, found = parse_section(signal_representation=text)
    assert plain(result.signal_representations) == expected
    assert found == diagnostics


def test_representation_without_encodings_and_sections_left_out():
    result, found = parse_section()
    assert (result.signal_encoding_types, result.signal_representations, found) == ([], [], [])
