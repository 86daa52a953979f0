"""Signals, diagnostic signals, initial values and signal groups."""

import pytest

from fixtures.ldf.support import parse_section, plain


def scalar(value):
    return {"is_array": False, "scalar": value, "array_values": []}


def array(*values):
    return {"is_array": True, "scalar": 0, "array_values": list(values)}


def signal(name, size, init, publisher, *subscribers):
    return {"name": name, "size": size, "init_value": init, "published_by": publisher,
            "subscribed_by": list(subscribers)}


def after_section(line, column, found):
    """What every mandatory section after the one under test reports when it meets the
    same stray token."""
    return [(line, column, f"Expected {what}, found {found}")
            for section in ("Frames", "Node_attributes", "Schedule_tables") for what in (section, "{", "}")]


@pytest.mark.parametrize("text, expected, diagnostics", [
    ("Signals { Speed: 16, 0, ECU, Dash; }", [signal("Speed", 16, scalar(0), "ECU", "Dash")], []),
    ("Signals {\n  A: 8, 0, M;\n  B: 1, 1, S1, M, S2;\n}",
     [signal("A", 8, scalar(0), "M"), signal("B", 1, scalar(1), "S1", "M", "S2")], []),
    ("Signals { A: 16, {0, 255}, M; }", [signal("A", 16, array(0, 255), "M")], []),
    ("Signals { A: 0x10, 0x1F, M; }", [signal("A", 16, scalar(31), "M")], []),
    ("Signals { A: 8, -1, M; }", [signal("A", 8, scalar(-1), "M")], []),
    ("Signals { A: 8, 1.5, M; }", [signal("A", 8, scalar(1), "M")], [(2, 17, "Expected integer")]),
    ("Signals { A: 8, {1, 2.5, 3}, M; }", [signal("A", 8, array(1, 2, 3), "M")], [(2, 21, "Expected integer")]),
    ("Signals { A: 8, 0, M, S1, Slaves; }",
     [signal("A", 8, scalar(0), "M", "S1", "Slaves")], [(2, 27, "Expected identifier")]),
    ("Signals { A: 8, 0, Master; }", [signal("A", 8, scalar(0), "Master")], [(2, 20, "Expected identifier")]),
    # A missing semicolon is reported at the next signal, which is then read normally.
    ("Signals { A: 8, 0, M B: 8, 1, M; }",
     [signal("A", 8, scalar(0), "M"), signal("B", 8, scalar(1), "M")], [(2, 22, "Expected ;, found B")]),
    ("Signals { A 8, 0, M; }", [signal("A", 8, scalar(0), "M")], [(2, 13, "Expected :, found 8")]),
    ("Signals { }", [], []),
    # Names are kept as written, duplicates and all.
    ("Signals { A: 8, 0, M, M; A: 8, 0, M; }",
     [signal("A", 8, scalar(0), "M", "M"), signal("A", 8, scalar(0), "M")], []),
], ids=["one", "several", "array", "hex", "negative", "real-initial-value", "real-in-array",
        "keyword-subscriber", "keyword-publisher", "missing-semicolon", "missing-colon", "empty", "duplicates"])
def test_signal_def(text, expected, diagnostics):
    result, found = parse_section(signals=text)
    assert plain(result.signals) == expected
    assert found == diagnostics


@pytest.mark.parametrize("text, expected, diagnostics", [
    ("Diagnostic_signals {\n  MasterReqB0: 8, 0;\n  Block: 24, {1, 2, 3};\n}",
     [{"name": "MasterReqB0", "size": 8, "init_value": scalar(0)},
      {"name": "Block", "size": 24, "init_value": array(1, 2, 3)}], []),
    ("Diagnostic_signals { }", [], []),
    # A diagnostic signal has no publisher: the comma stops the section.
    ("Diagnostic_signals { D: 8, 0, M; }", [{"name": "D", "size": 8, "init_value": scalar(0)}],
     [(2, 29, "Expected ;, found ,"), (2, 29, "Expected }, found ,"), *after_section(2, 29, ",")]),
], ids=["scalar-and-array", "empty", "with-publisher"])
def test_diagnostic_signal_def(text, expected, diagnostics):
    result, found = parse_section(diagnostic_signals=text)
    assert plain(result.diagnostic_signals) == expected
    assert found == diagnostics


def test_optional_sections_left_out_give_empty_lists():
    result, found = parse_section()
    assert found == []
    assert (result.diagnostic_signals, result.signal_groups) == ([], [])


@pytest.mark.parametrize("text, expected, diagnostics", [
    ("Signal_groups {\n  G1: 16 { A, 0; B, 8; }\n  G2: 8 { }\n}",
     [{"name": "G1", "group_size": 16, "items": [{"signal_name": "A", "group_offset": 0},
                                                 {"signal_name": "B", "group_offset": 8}]},
      {"name": "G2", "group_size": 8, "items": []}], []),
    ("Signal_groups { }", [], []),
    # Sizes and offsets are not compared with anything.
    ("Signal_groups { G: 4 { A, 0x20; } }",
     [{"name": "G", "group_size": 4, "items": [{"signal_name": "A", "group_offset": 32}]}], []),
    ("Signal_groups { G: 8 { A 0; } }",
     [{"name": "G", "group_size": 8, "items": [{"signal_name": "A", "group_offset": 0}]}],
     [(2, 26, "Expected ,, found 0")]),
    # A semicolon after the group's brace ends the section.
    ("Signal_groups { G: 8 { A, 0; }; }",
     [{"name": "G", "group_size": 8, "items": [{"signal_name": "A", "group_offset": 0}]}],
     [(2, 31, "Expected }, found ;")]),
], ids=["two-groups", "empty", "hex-offset", "missing-comma", "semicolon-after-group"])
def test_signal_groups_def(text, expected, diagnostics):
    result, found = parse_section(signal_groups=text)
    assert plain(result.signal_groups) == expected
    assert found == diagnostics
