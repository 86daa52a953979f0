"""The Node_attributes section."""

import pytest

from fixtures.ldf.support import parse_section, plain

REQUIRED = 'LIN_protocol = "2.1"; configured_NAD = 0x10; product_id = 0x1E, 1; response_error = Err;'

NODE = {"name": "N", "version": "2.1", "configured_nad": 16, "initial_nad": None,
        "product_id": {"supplier_id": 30, "function_id": 1, "variant": None},
        "response_error_signal": "Err", "fault_state_signals": [], "p2_min": None, "st_min": None,
        "n_as_timeout": None, "n_cr_timeout": None, "response_tolerance": None, "configurable_frames": []}


def block(body):
    """One node block on line 2; `body` starts at column 23."""
    return f"Node_attributes {{ N {{ {body} }} }}"


def stray(column, found):
    """A token that ends the node block early is reported by the block, by the section and
    by the schedule tables that the top rule looks for next."""
    return [(2, column, f"Expected }}, found {found}"), (2, column, f"Expected }}, found {found}"),
            *[(2, column, f"Expected {what}, found {found}") for what in ("Schedule_tables", "{", "}")]]


@pytest.mark.parametrize("body, expected, diagnostics", [
    (REQUIRED, NODE, []),
    ('LIN_protocol = "2.1"; configured_NAD = 0x10; initial_NAD = 0x11; product_id = 0x1E, 0x0001, 2;'
     " response_error = Err;",
     {**NODE, "initial_nad": 17, "product_id": {"supplier_id": 30, "function_id": 1, "variant": 2}}, []),
    (REQUIRED + " fault_state_signals = A, B; P2_min = 50 ms; ST_min = 0 ms; N_As_timeout = 1000 ms;"
     " N_Cr_timeout = 999.5 ms; configurable_frames { F1 = 0x10; F2; } response_tolerance = 38.5 %;",
     {**NODE, "fault_state_signals": ["A", "B"], "p2_min": 50.0, "st_min": 0.0, "n_as_timeout": 1000.0,
      "n_cr_timeout": 999.5, "response_tolerance": 38.5,
      "configurable_frames": [{"frame_name": "F1", "message_id": 16}, {"frame_name": "F2", "message_id": None}]},
     []),
    (REQUIRED + " configurable_frames { }", NODE, []),
    (REQUIRED + " P2_min = 50;", {**NODE, "p2_min": 50.0}, [(2, 123, "Expected ms, found ;")]),
    (REQUIRED + " response_tolerance = 40;", {**NODE, "response_tolerance": 40.0},
     [(2, 135, "Expected %, found ;")]),
    (REQUIRED + " fault_state_signals = A, Master;", {**NODE, "fault_state_signals": ["A", "Master"]},
     [(2, 137, "Expected identifier")]),
    ('LIN_protocol = 2.1; configured_NAD = 0x10; product_id = 0x1E, 1; response_error = Err;',
     NODE, [(2, 38, "Expected string")]),
    (REQUIRED.replace("Err", '"Err"'), NODE, [(2, 107, "Expected identifier")]),
    # Optional statements are recognised only in their fixed order.
    (REQUIRED + " ST_min = 0 ms; P2_min = 50 ms;", {**NODE, "st_min": 0.0}, stray(127, "P2_min")),
    (REQUIRED + " response_tolerance = 40 %; configurable_frames { F; }",
     {**NODE, "response_tolerance": 40.0}, stray(139, "configurable_frames")),
], ids=["required", "initial-nad-and-variant", "every-statement", "empty-configurable-frames",
        "missing-ms", "missing-percent", "keyword-fault-signal", "version-not-string",
        "response-error-as-string", "st-min-before-p2-min", "tolerance-before-configurable-frames"])
def test_node_attribute(body, expected, diagnostics):
    result, found = parse_section(node_attributes=block(body))
    assert plain(result.node_attributes) == [expected]
    assert found == diagnostics


def test_several_nodes():
    text = ("Node_attributes {\n"
            '  A { LIN_protocol = "2.0"; configured_NAD = 1; product_id = 2, 3; response_error = EA; }\n'
            '  B { LIN_protocol = "2.2"; configured_NAD = 4; product_id = 5, 6, 7; response_error = EB; }\n'
            "}")
    result, found = parse_section(node_attributes=text)
    assert found == []
    assert [(n.name, n.version, n.configured_nad, n.product_id.variant, n.response_error_signal)
            for n in result.node_attributes] == [("A", "2.0", 1, None, "EA"), ("B", "2.2", 4, 7, "EB")]


def test_empty_section():
    result, found = parse_section(node_attributes="Node_attributes { }")
    assert (result.node_attributes, found) == ([], [])


def test_missing_response_error():
    result, found = parse_section(node_attributes=block(
        'LIN_protocol = "2.1"; configured_NAD = 1; product_id = 1, 2; P2_min = 50 ms;'))
    # response_error is required: P2_min is taken as the signal name and the statement
    # runs out of step; the unit "ms" then ends the block early.
    assert found[:4] == [(2, 84, "Expected response_error, found P2_min"), (2, 84, "Expected =, found P2_min"),
                         (2, 84, "Expected identifier"), (2, 91, "Expected ;, found =")]
    assert result.node_attributes[0].response_error_signal == "P2_min"
