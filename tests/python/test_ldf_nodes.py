"""The Nodes section and the node composition (composite) section."""

import pytest

from fixtures.ldf.support import fields, parse_section, plain

NODES = {"master": "M", "time_base": 5.0, "jitter": 0.1, "bit_length": None, "tolerant": None,
         "slaves": ["S1", "S2"]}


@pytest.mark.parametrize("text, expected, diagnostics", [
    ("Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S1, S2; }", NODES, []),
    ("Nodes {\n  Master: M, 5 ms, 0.1 ms, 48 bits, 40 %;\n  Slaves: S1, S2;\n}",
     {**NODES, "bit_length": 48.0, "tolerant": 40.0}, []),
    ("Nodes { Master: M, 5 ms, 0.1 ms, 48, 40 %; Slaves: S1, S2; }",
     {**NODES, "bit_length": 48.0, "tolerant": 40.0}, [(2, 36, "Expected bits, found ,")]),
    ("Nodes { Master: M, 5 ms, 0.1 ms, 48 bits, 40; Slaves: S1, S2; }",
     {**NODES, "bit_length": 48.0, "tolerant": 40.0}, [(2, 45, "Expected %, found ;")]),
    ("Nodes { Master: M, 5, 0.1 ms; Slaves: S1, S2; }", NODES, [(2, 21, "Expected ms, found ,")]),
    ("Nodes { Master: M, 5 ms, 0.1; Slaves: S1, S2; }", NODES, [(2, 29, "Expected ms, found ;")]),
    ("Nodes { Master: M, 5 ms, 0.1 ms; Slaves: A, Master; }",
     {**NODES, "slaves": ["A", "Master"]}, [(2, 45, "Expected identifier")]),
    ("Nodes { Master: M, 5 ms, 0.1 ms; Slaves: ; }",
     {**NODES, "slaves": [";"]}, [(2, 42, "Expected identifier"), (2, 44, "Expected ;, found }")]),
    # Names are not compared with each other.
    ("Nodes { Master: M, 5 ms, 0.1 ms; Slaves: M, S1, S1; }", {**NODES, "slaves": ["M", "S1", "S1"]}, []),
    ("Nodes { Master: 1, 5 ms, 0.1 ms; Slaves: S1, S2; }",
     {**NODES, "master": "1"}, [(2, 17, "Expected identifier")]),
], ids=["required", "bits-and-tolerance", "missing-bits", "missing-percent", "missing-ms-after-time-base",
        "missing-ms-after-jitter", "keyword-as-slave", "no-slaves", "duplicates-kept", "number-as-master"])
def test_node_def(text, expected, diagnostics):
    result, found = parse_section(nodes=text)
    assert fields(result.nodes) == expected
    assert result.node_composition is None
    assert found == diagnostics


def test_master_line_missing_runs_out_of_step():
    _, found = parse_section(nodes="Nodes { Slaves: S1, S2; }")
    assert found[:6] == [
        (2, 9, "Expected Master, found Slaves"), (2, 9, "Expected :, found Slaves"),
        (2, 9, "Expected identifier"),        # Slaves is taken as the master's name
        (2, 15, "Expected ,, found :"), (2, 15, "Expected number"),  # the colon is read as time base
        (2, 17, "Expected ms, found S1"),
    ]


@pytest.mark.parametrize("text, expected", [
    ("composite { }", {"configurations": []}),
    ("composite {\n  configuration C1 {\n    CN1 { L1, L2 }\n    CN2 { L3 }\n  }\n  configuration C2 { }\n}",
     {"configurations": [
         {"name": "C1", "items": [{"composite_node": "CN1", "logical_nodes": ["L1", "L2"]},
                                  {"composite_node": "CN2", "logical_nodes": ["L3"]}]},
         {"name": "C2", "items": []}]}),
], ids=["empty", "two-configurations"])
def test_node_composition(text, expected):
    result, found = parse_section(composite=text)
    assert found == []
    assert plain(result.node_composition) == expected


def test_node_composition_errors():
    result, found = parse_section(composite="composite { configuration C1 { CN1 { Master, L2 } } }")
    assert found == [(2, 38, "Expected identifier")]
    assert plain(result.node_composition.configurations[0].items) == [
        {"composite_node": "CN1", "logical_nodes": ["Master", "L2"]}]


def test_semicolon_after_configuration_item_ends_the_section():
    result, found = parse_section(composite="composite { configuration C1 { CN1 { L1 }; } }")
    # The item loop and the section both stop at the semicolon, and every mandatory
    # section after it reports the same token.
    after = [(2, 42, f"Expected {what}, found ;")
             for section in ("Signals", "Frames", "Node_attributes", "Schedule_tables")
             for what in (section, "{", "}")]
    assert found == [(2, 42, "Expected }, found ;"), (2, 42, "Expected }, found ;"), *after]
    assert plain(result.node_composition) == {
        "configurations": [{"name": "C1", "items": [{"composite_node": "CN1", "logical_nodes": ["L1"]}]}]}


def test_composite_must_follow_nodes_directly():
    # After the signals the composite keyword is not looked for: it ends the file.
    result, found = parse_section(signals="Signals { } composite { }")
    assert result.node_composition is None
    assert found[0] == (2, 13, "Expected Frames, found composite")
