"""Rules node_definition, general_definition and bitrate_definition."""

import pytest
from fixtures.ncf.support import (
    CLOSE_LINE, DIAGNOSTIC_LINE, FREE_TEXT_LINE, GENERAL_LINE, assert_diagnostics, assert_fields,
    node_text, parse, parse_node,
)  # fmt: skip

MANDATORY = 'LIN_protocol_version = "2.1"; supplier = 0x1E; function = 1; variant = 0;'
BITRATE_LINE = GENERAL_LINE + 2  # of general_lines()
OPTIONAL_LINE = GENERAL_LINE + 3


def general_lines(bitrate="19.2 kbps", optional=""):
    """A general block over five lines: the bit rate and the optional statements each start a line."""
    return f"general {{\n{MANDATORY}\nbitrate = {bitrate};\n{optional}\n}}"


def test_smallest_node():
    text = (
        'node_capability_file; LIN_language_version = "2.1";'
        ' node N { general { LIN_protocol_version = "2.1" ; supplier = 0x1E ; function = 1 ; variant = 0 ;'
        " bitrate = 19.2 kbps ; } diagnostic { NAD = 1 ; } frames { } status_management { response_error = RE ; } }"
    )
    result, diagnostics = parse(text)
    assert diagnostics == []
    [node] = result.nodes
    assert_fields(node, {
        "name": "N", "frames": [], "encodings": [], "free_text": None,
        "general.protocol_version": "2.1", "general.supplier_id": 30, "general.function_id": 1,
        "general.variant_id": 0, "general.sends_wake_up_signal": None, "general.volt_from": None,
        "general.volt_to": None, "general.temp_from": None, "general.temp_to": None, "general.conformance": None,
        "general.bitrate.type": "fixed", "general.bitrate.fixed_rate": 19.2, "general.bitrate.min_br": None,
        "general.bitrate.max_br": None, "general.bitrate.rates": [],
        "diagnostic.nad_lhs": 1, "diagnostic.nad_rhs": None, "diagnostic.nad_list": [],
        "status.response_error": "RE", "status.fault_state_signals": [],
    })  # fmt: skip


@pytest.mark.parametrize(
    "name, blocks, expected_name, diagnostics",
    [
        ("Light_1", {}, "Light_1", []),
        # Whatever token stands after `node` is the name, without a finding.
        ('"Front Light"', {}, "Front Light", []),
        ("general", {}, "general", []),
        ("42", {}, "42", []),
        # A missing name takes the brace, and only the brace's expect fails.
        ("", {}, "{", [(GENERAL_LINE, 1, "Expected {, found 'general'")]),
        # The blocks come in a fixed order: an encoding block after the status block ends the node.
        ("N", {"free_text": "encoding { }"}, "N",
         [(FREE_TEXT_LINE, 1, "Expected }, found 'encoding'"),
          (FREE_TEXT_LINE, 1, "Unexpected token at top level: 'encoding'")]),
        ("N", {"general": ""}, "N",
         [(DIAGNOSTIC_LINE, 1, "Expected general, found 'diagnostic'"),
          (DIAGNOSTIC_LINE, 1, "Expected {, found 'diagnostic'"),
          (DIAGNOSTIC_LINE, 1, "Expected LIN_protocol_version, found 'diagnostic'"),
          (DIAGNOSTIC_LINE, 1, "Expected =, found 'diagnostic'"),
          (DIAGNOSTIC_LINE, 1, "Expected string literal"),
          (DIAGNOSTIC_LINE, 12, "Expected ;, found '{'"), ...]),
    ],
)  # fmt: skip
def test_node_definition(name, blocks, expected_name, diagnostics):
    node, found = parse_node(name, **blocks)
    assert node.name == expected_name
    assert_diagnostics(found, diagnostics)


def test_a_node_left_open():
    result, diagnostics = parse(node_text().rstrip().removesuffix("}"))
    assert [node.name for node in result.nodes] == ["N"]
    assert diagnostics == [(CLOSE_LINE, 1, "Expected }, found '<EOF>'")]


@pytest.mark.parametrize(
    "general, fields, diagnostics",
    [
        ('general { LIN_protocol_version = "2.0"; supplier = 0x7FFF; function = 0X00A1; variant = 255;'
         " bitrate = 9.6 kbps; }",
         {"protocol_version": "2.0", "supplier_id": 0x7FFF, "function_id": 0xA1, "variant_id": 255}, []),
        ('general { LIN_protocol_version = "2.0"; supplier = abc; function = 1.5; variant = -1;'
         " bitrate = 9.6 kbps; }",
         {"supplier_id": 0, "function_id": 0, "variant_id": -1},
         [(GENERAL_LINE, 52, "Expected integer, found 'abc'"),
          (GENERAL_LINE, 68, "Expected integer, found '1.5'")]),
        ('general { LIN_protocol_version = 2.0; supplier = 1; function = 2; variant = 3; bitrate = 9.6 kbps; }',
         {"protocol_version": "2.0", "supplier_id": 1}, [(GENERAL_LINE, 34, "Expected string literal")]),
        ('general { LIN_protocol_version "2.0"; supplier = 1 function = 2; variant = 3; bitrate = 9.6 kbps; }',
         {"protocol_version": "2.0", "supplier_id": 1, "function_id": 2},
         [(GENERAL_LINE, 32, "Expected =, found '2.0'"), (GENERAL_LINE, 52, "Expected ;, found 'function'")]),
        ("general { supplier = 1; function = 2; variant = 3; bitrate = 9.6 kbps; }",
         {"protocol_version": "supplier"},
         [(GENERAL_LINE, 11, "Expected LIN_protocol_version, found 'supplier'"),
          (GENERAL_LINE, 11, "Expected =, found 'supplier'"), (GENERAL_LINE, 11, "Expected string literal"),
          (GENERAL_LINE, 20, "Expected ;, found '='"), (GENERAL_LINE, 20, "Expected supplier, found '='"), ...]),
    ],
)  # fmt: skip
def test_general_mandatory_statements(general, fields, diagnostics):
    node, found = parse_node(general=general)
    assert_fields(node.general, fields)
    assert_diagnostics(found, diagnostics)


@pytest.mark.parametrize(
    "bitrate, fields, diagnostics",
    [
        ("19.2 kbps", {"type": "fixed", "fixed_rate": 19.2}, []),
        ("20 kbps", {"type": "fixed", "fixed_rate": 20.0}, []),
        ("0x14 kbps", {"type": "fixed", "fixed_rate": 20.0}, []),
        ("automatic", {"type": "automatic"}, []),
        ("automatic min 1 kbps max 20 kbps", {"type": "automatic", "min_br": 1.0, "max_br": 20.0}, []),
        ("automatic max 20 kbps", {"type": "automatic", "max_br": 20.0}, []),
        ("automatic min 1.5 kbps", {"type": "automatic", "min_br": 1.5}, []),
        ("select { 19.2 kbps, 9.6 kbps }", {"type": "select", "rates": [19.2, 9.6]}, []),
        ("select { 10.417 kbps }", {"type": "select", "rates": [10.417]}, []),
        # The value counts whether or not its unit is there.
        ("20", {"type": "fixed", "fixed_rate": 20.0}, [(BITRATE_LINE, 13, "Expected kbps, found ';'")]),
        ("select { 19.2, 9.6 kbps }", {"type": "select", "rates": [19.2, 9.6]},
         [(BITRATE_LINE, 24, "Expected kbps, found ','")]),
        ("fast kbps", {"type": "fixed", "fixed_rate": 0.0}, [(BITRATE_LINE, 11, "Expected number, found 'fast'")]),
        ("select { }", {"type": "select", "rates": [0.0]},
         [(BITRATE_LINE, 20, "Expected number, found '}'"), (BITRATE_LINE, 21, "Expected kbps, found ';'"),
          (BITRATE_LINE, 21, "Expected }, found ';'")]),
        # max before min: the min is left for the statement's semicolon.
        ("automatic max 20 kbps min 1 kbps", {"type": "automatic", "max_br": 20.0},
         [(BITRATE_LINE, 33, "Expected ;, found 'min'"), (BITRATE_LINE, 33, "Expected }, found 'min'"), ...]),
    ],
)  # fmt: skip
def test_bitrate_definition(bitrate, fields, diagnostics):
    node, found = parse_node(general=general_lines(bitrate=bitrate))
    defaults = {"min_br": None, "max_br": None, "rates": [], "fixed_rate": None}
    assert_fields(node.general.bitrate, defaults | fields)
    assert_diagnostics(found, diagnostics)


@pytest.mark.parametrize(
    "optional, fields, diagnostics",
    [
        ("sends_wake_up_signal = yes;", {"sends_wake_up_signal": True}, []),
        ("sends_wake_up_signal = no;", {"sends_wake_up_signal": False}, []),
        ('sends_wake_up_signal = "yes";', {"sends_wake_up_signal": True}, []),
        ('sends_wake_up_signal = "no";', {"sends_wake_up_signal": False}, []),
        ('sends_wake_up_signal = "Yes";', {"sends_wake_up_signal": False}, []),
        ('sends_wake_up_signal = "";', {"sends_wake_up_signal": False}, []),
        ("volt_range = 9, 16.5;", {"volt_from": 9.0, "volt_to": 16.5}, []),
        ("temp_range = -40, 85;", {"temp_from": -40.0, "temp_to": 85.0}, []),
        ("volt_range = .5, 0x10;", {"volt_from": 0.5, "volt_to": 16.0}, []),
        ('conformance = "LIN2.1";', {"conformance": "LIN2.1"}, []),
        ('sends_wake_up_signal = no; volt_range = 7, 18; temp_range = -40.5, 1.25e2; conformance = "";',
         {"sends_wake_up_signal": False, "volt_from": 7.0, "volt_to": 18.0, "temp_from": -40.5, "temp_to": 125.0,
          "conformance": ""}, []),
        # A statement once begun is stored from whatever its readers returned.
        ("sends_wake_up_signal = yes volt_range = 9 16;", {"sends_wake_up_signal": True, "volt_from": 9.0,
                                                         "volt_to": 16.0},
         [(OPTIONAL_LINE, 28, "Expected ;, found 'volt_range'"), (OPTIONAL_LINE, 43, "Expected ,, found '16'")]),
        ("temp_range = low, high;", {"temp_from": 0.0, "temp_to": 0.0},
         [(OPTIONAL_LINE, 14, "Expected number, found 'low'"), (OPTIONAL_LINE, 19, "Expected number, found 'high'")]),
        ("sends_wake_up_signal = 1;", {"sends_wake_up_signal": None},
         [(OPTIONAL_LINE, 24, "Expected 'yes' or 'no'"), (OPTIONAL_LINE, 24, "Expected ;, found '1'"),
          (OPTIONAL_LINE, 24, "Expected }, found '1'"), ...]),
        # Out of order, the later statement is not recognised.
        ('conformance = "x"; volt_range = 9, 16;', {"conformance": "x", "volt_from": None},
         [(OPTIONAL_LINE, 20, "Expected }, found 'volt_range'"), ...]),
    ],
)  # fmt: skip
def test_general_optional_statements(optional, fields, diagnostics):
    node, found = parse_node(general=general_lines(optional=optional))
    defaults = dict.fromkeys(
        ["sends_wake_up_signal", "volt_from", "volt_to", "temp_from", "temp_to", "conformance"]
    )
    assert_fields(node.general, defaults | fields)
    assert_diagnostics(found, diagnostics)

