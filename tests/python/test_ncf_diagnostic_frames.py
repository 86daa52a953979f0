"""Rules diagnostic_definition, frame_definition, single_frame, frame_properties and the signal rules."""

import pytest
from fixtures.ncf.support import (
    DIAGNOSTIC_LINE, FRAMES_LINE, STATUS_LINE, assert_diagnostics, assert_fields, parse_node,
)  # fmt: skip

DIAGNOSTIC_DEFAULTS = {
    "nad_rhs": None, "nad_list": [], "diagnostic_class": None, "p2_min": None, "st_min": None,
    "n_as_timeout": None, "n_cr_timeout": None, "support_sids": [], "max_message_length": None,
}  # fmt: skip
SIGNAL_LINE = FRAMES_LINE + 1  # of signal_frames()


@pytest.mark.parametrize(
    "diagnostic, fields, diagnostics",
    [
        ("diagnostic { NAD = 2; }", {"nad_lhs": 2}, []),
        ("diagnostic { NAD = 1 to 3; }", {"nad_lhs": 1, "nad_rhs": 3}, []),
        ("diagnostic { NAD = 1, 2, 3; }", {"nad_lhs": 1, "nad_list": [2, 3]}, []),
        ("diagnostic { NAD = 0x7F; diagnostic_class = 2; P2_min = 50 ms; ST_min = 0 ms; N_As_timeout = 1000 ms;"
         " N_Cr_timeout = 1000.5 ms; support_sid { 0xB0, 0xB2 }; max_message_length = 4095; }",
         {"nad_lhs": 127, "diagnostic_class": 2, "p2_min": 50.0, "st_min": 0.0, "n_as_timeout": 1000.0,
          "n_cr_timeout": 1000.5, "support_sids": [0xB0, 0xB2], "max_message_length": 4095}, []),
        ("diagnostic { NAD = 1; support_sid { 0xB2 }; }", {"nad_lhs": 1, "support_sids": [178]}, []),
        # A statement once begun is stored from whatever its readers returned.
        ("diagnostic { NAD = 1; P2_min = 50; }", {"nad_lhs": 1, "p2_min": 50.0},
         [(DIAGNOSTIC_LINE, 34, "Expected ms, found ';'")]),
        ("diagnostic { NAD = 1 to; }", {"nad_lhs": 1, "nad_rhs": 0},
         [(DIAGNOSTIC_LINE, 24, "Expected integer, found ';'"), (DIAGNOSTIC_LINE, 26, "Expected ;, found '}'")]),
        # Optional statements out of order are not recognised.
        ("diagnostic { NAD = 1; ST_min = 10 ms; P2_min = 50 ms; }", {"nad_lhs": 1, "st_min": 10.0},
         [(DIAGNOSTIC_LINE, 39, "Expected }, found 'P2_min'"), ...]),
        ("diagnostic { diagnostic_class = 1; }", {"nad_lhs": 0},
         [(DIAGNOSTIC_LINE, 14, "Expected NAD, found 'diagnostic_class'"),
          (DIAGNOSTIC_LINE, 14, "Expected =, found 'diagnostic_class'"),
          (DIAGNOSTIC_LINE, 14, "Expected integer, found 'diagnostic_class'"),
          (DIAGNOSTIC_LINE, 31, "Expected ;, found '='"), (DIAGNOSTIC_LINE, 31, "Expected }, found '='"), ...]),
    ],
)  # fmt: skip
def test_diagnostic_definition(diagnostic, fields, diagnostics):
    node, found = parse_node(diagnostic=diagnostic)
    assert_fields(node.diagnostic, DIAGNOSTIC_DEFAULTS | fields)
    assert_diagnostics(found, diagnostics)


FRAME_DEFAULTS = {"min_period": None, "max_period": None, "event_triggered_frame": None}


@pytest.mark.parametrize(
    "frames, expected, diagnostics",
    [
        ("frames { }", [], []),
        ("frames { publish F1 { length = 2; } }", [("publish", "F1", {"length": 2})], []),
        ("frames { subscribe F2 { length = 8; min_period = 10 ms; max_period = 100 ms;"
         " event_triggered_frame = ETF1; } }",
         [("subscribe", "F2", {"length": 8, "min_period": 10, "max_period": 100, "event_triggered_frame": "ETF1"})],
         []),
        ("frames { publish F { length = 1; signals { } } subscribe G { length = 2; max_period = 5 ms; } }",
         [("publish", "F", {"length": 1}), ("subscribe", "G", {"length": 2, "max_period": 5})], []),
        # Names are taken from whatever token stands there.
        ('frames { publish 0x10 { length = 1; } subscribe "F 2" { length = 2; event_triggered_frame = 7; } }',
         [("publish", "0x10", {"length": 1}),
          ("subscribe", "F 2", {"length": 2, "event_triggered_frame": "7"})], []),
        ("frames { publish F { length = 1; min_period = 10.5 ms; } }",
         [("publish", "F", {"length": 1, "min_period": 0})],
         [(FRAMES_LINE, 47, "Expected integer, found '10.5'")]),
        ("frames { publish F { length = 1; max_period = 20; } }",
         [("publish", "F", {"length": 1, "max_period": 20})], [(FRAMES_LINE, 49, "Expected ms, found ';'")]),
        ("frames { publish F { } }", [("publish", "F", {"length": 0})],
         [(FRAMES_LINE, 22, "Expected length, found '}'"), (FRAMES_LINE, 22, "Expected =, found '}'"),
          (FRAMES_LINE, 22, "Expected integer, found '}'"), (FRAMES_LINE, 24, "Expected ;, found '}'"),
          (STATUS_LINE, 1, "Expected }, found 'status_management'")]),
        # Without the block its three expects fail on the status block, which is then read as usual.
        ("", [], [(STATUS_LINE, 1, "Expected frames, found 'status_management'"),
                  (STATUS_LINE, 1, "Expected {, found 'status_management'"),
                  (STATUS_LINE, 1, "Expected }, found 'status_management'")]),
    ],
)  # fmt: skip
def test_frames(frames, expected, diagnostics):
    node, found = parse_node(frames=frames)
    assert [(frame.kind, frame.name, frame.signals) for frame in node.frames] == [(k, n, []) for k, n, _ in expected]
    for frame, (_, _, properties) in zip(node.frames, expected):
        assert_fields(frame.properties, FRAME_DEFAULTS | properties)
    assert node.status.response_error == "RE"
    assert_diagnostics(found, diagnostics)


def signal_frames(signals):
    """A frames block with one frame whose signal entries stand alone on the line after the block opens."""
    return f"frames {{ publish F {{ length = 2; signals {{\n{signals}\n}} }} }}"


SIGNAL_DEFAULTS = {
    "init_value.is_array": False, "init_value.scalar": 0, "init_value.array_values": [], "size": 0, "offset": 0,
    "encoding_name": None,
}  # fmt: skip


@pytest.mark.parametrize(
    "signals, expected, diagnostics",
    [
        ("S { size = 8; init_value = { 1, 2 }; offset = 4; Enc; }",
         [("S", {"size": 8, "offset": 4, "init_value.is_array": True, "init_value.array_values": [1, 2],
                 "encoding_name": "Enc"})], []),
        ("S { }", [("S", {})], []),
        ("S { init_value = 7; }", [("S", {"init_value.scalar": 7})], []),
        ("S { init_value = {0x0A}; size = 16; }",
         [("S", {"init_value.is_array": True, "init_value.array_values": [10], "size": 16})], []),
        ("S { Enc; }", [("S", {"encoding_name": "Enc"})], []),
        ("S { offset = 3; init_value = -1; size = 2; }",
         [("S", {"offset": 3, "init_value.scalar": -1, "size": 2})], []),
        ("A { size = 1; } B { size = 2; }", [("A", {"size": 1}), ("B", {"size": 2})], []),
        ("S { size = 8 }", [("S", {"size": 8})], [(SIGNAL_LINE, 14, "Expected ;, found '}'")]),
        ("S { Enc }", [("S", {"encoding_name": "Enc"})], [(SIGNAL_LINE, 9, "Expected ;, found '}'")]),
        # A repeated property, or one after the encoding name, ends the properties there.
        ("S { size = 8; size = 9; }", [("S", {"size": 8})],
         [(SIGNAL_LINE, 15, "Expected }, found 'size'"), (SIGNAL_LINE, 15, "Expected }, found 'size'"), ...]),
        ("S { Enc; size = 8; }", [("S", {"encoding_name": "Enc"})],
         [(SIGNAL_LINE, 10, "Expected }, found 'size'"), ...]),
        # A keyword is no signal name: the entry loop ends on it.
        ("size { size = 8; }", [], [(SIGNAL_LINE, 1, "Expected }, found 'size'"), ...]),
    ],
)  # fmt: skip
def test_signals(signals, expected, diagnostics):
    node, found = parse_node(frames=signal_frames(signals))
    [frame] = node.frames
    assert [signal.name for signal in frame.signals] == [name for name, _ in expected]
    for signal, (_, properties) in zip(frame.signals, expected):
        assert_fields(signal.properties, SIGNAL_DEFAULTS | properties)
    assert_diagnostics(found, diagnostics)
