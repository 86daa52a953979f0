"""The rules inside one NCF: each fires at the offending item of a small faulty text and is quiet
on the clean text it was made from."""

import marvessa
import pytest

from lin_tools import to_plain
from lin_tools.rules import CATALOGUE, check_ncf, selection
from lin_tools.rules.catalogue import NCF_RULES

CLEAN = """node_capability_file;
LIN_language_version = "2.1";
node Door {
    general {
        LIN_protocol_version = "2.1";
        supplier = 0x0011;
        function = 0x0022;
        variant = 1;
        bitrate = automatic min 9.6 kbps max 19.2 kbps;
    }
    diagnostic {
        NAD = 0x10 to 0x13;
    }
    frames {
        subscribe Cmd {
            length = 2;
            signals {
                Request { init_value = 0; size = 2; offset = 0; Req; }
                Target { init_value = 0xFF; size = 8; offset = 8; Pos; }
            }
        }
        publish State {
            length = 4;
            signals {
                Fault { init_value = 0; size = 1; offset = 0; Flag; }
                Position { init_value = 0; size = 8; offset = 8; Pos; }
                Serial { init_value = { 0x12, 0x34 }; size = 16; offset = 16; Code; }
            }
        }
    }
    encoding {
        Req { logical_value, 0, "idle"; logical_value, 1, "open"; }
        Pos { physical_value, 0, 200, 0.5, 0, "percent"; logical_value, 255, "unknown"; }
        Flag { logical_value, 0, "ok"; logical_value, 1, "fault"; }
        Code { bcd_value; }
    }
    status_management {
        response_error = Fault;
        fault_state_signals = Position;
    }
}
"""

STATUS_BLOCK = """    status_management {
        response_error = Fault;
        fault_state_signals = Position;
    }
"""

SECOND_DOOR = """node Door {
    general { LIN_protocol_version = "2.1"; supplier = 1; function = 1; variant = 0; bitrate = 19.2 kbps; }
    diagnostic { NAD = 0x20; }
    frames { publish Echo { length = 1; signals { EchoErr { init_value = 0; size = 1; offset = 0; } } } }
    status_management { response_error = EchoErr; }
}
"""


def lenient_parse(text):
    """The parser, once it has read `text` as lin-check reads it, and the file as plain data."""
    parser = marvessa.NcfParser("node.ncf", text, lenient=True)
    return parser, to_plain(parser.parse(), positions=True)


def read(text):
    parser, ncf = lenient_parse(text)
    return ncf, parser.get_diagnostics()


def fired(text, rule_id):
    """The lines of what the rule finds, told the fields the parse filled in, as lin-check tells it."""
    parser, ncf = lenient_parse(text)
    return [finding.line for finding in check_ncf(ncf, selection([rule_id]), filled=parser.get_filled_fields())]


def edited(old, new):
    if old is None:
        return CLEAN + new
    assert CLEAN.count(old) == 1, f"{old!r} must name one place of the clean text"
    return CLEAN.replace(old, new)


def test_the_clean_text_reads_without_diagnostics_and_breaks_no_rule():
    ncf, diagnostics = read(CLEAN)
    assert list(diagnostics) == []
    assert check_ncf(ncf) == []


# (rule, text of the clean node to replace (None: append), replacement, line of the finding)
FAULTS = [
    ("NCF101", "size = 1; offset = 0; Flag;", "size = 1; offset = 0; Ghost;", 25),
    ("NCF102", "response_error = Fault;", "response_error = Ghost;", 37),
    ("NCF103", "fault_state_signals = Position;", "fault_state_signals = Position, Ghost;", 37),
    ("NCF104", STATUS_BLOCK, "", 3),  # the block is missing: the node holds the place
    ("NCF105", "response_error = Fault;", "response_error = Target;", 37),
    ("NCF106", "offset = 16; Code; }", "offset = 16; }", 35),
    ("NCF201", None, SECOND_DOOR, 42),
    ("NCF202", "publish State {", "publish Cmd {", 22),
    ("NCF203", "Position { init_value = 0;", "Target { init_value = 0;", 26),
    ("NCF204", "Code { bcd_value; }", "Code { bcd_value; }\n        Req { ascii_value; }", 36),
    ("NCF301", "length = 4;", "length = 9;", 23),
    ("NCF301", "length = 4;", "length = 0;", 23),
    ("NCF302", "size = 8; offset = 8; Pos; }\n                Serial", "size = 8; offset = 0; Pos; "
        "}\n                Serial", 26),
    ("NCF303", "length = 2;", "length = 1;", 19),
    ("NCF303", "Request { init_value = 0; size = 2; offset = 0;", "Request { init_value = 0; size = 2; offset = -1;",
     18),
    ("NCF304", "Request { init_value = 0; size = 2;", "Request { init_value = 0; size = 0;", 18),
    ("NCF304", "size = 16; offset = 16;", "size = 12; offset = 16;", 27),
    ("NCF304", "init_value = { 0x12, 0x34 }; size = 16;", "init_value = 0; size = 20;", 27),
    ("NCF305", "size = 16; offset = 16;", "size = 16; offset = 12;", 27),
    ("NCF306", "    frames {\n", "    frames {\n        publish Events { length = 0; }\n", 15),
    ("NCF401", "init_value = 0xFF;", "init_value = 0x100;", 19),
    ("NCF401", "init_value = 0; size = 2;", "init_value = -1; size = 2;", 18),
    ("NCF401", "{ 0x12, 0x34 }", "{ 0x12, 0x134 }", 27),
    ("NCF402", "{ 0x12, 0x34 }", "{ 0x12 }", 27),
    ("NCF402", "{ 0x12, 0x34 }", "{ 0x12, 0x34, 0x56 }", 27),
    ("NCF403", 'logical_value, 1, "open"', 'logical_value, 4, "open"', 32),  # Request has 2 bits
    ("NCF403", "physical_value, 0, 200,", "physical_value, 0, 256,", 33),
    ("NCF403", "physical_value, 0, 200,", "physical_value, -1, 200,", 33),
    ("NCF404", "physical_value, 0, 200,", "physical_value, 200, 100,", 33),
    ("NCF405", 'logical_value, 255, "unknown"', 'logical_value, 200, "unknown"', 33),
    ("NCF405", 'logical_value, 1, "fault"', 'logical_value, 0, "fault"', 34),
    ("NCF601", "NAD = 0x10 to 0x13;", "NAD = 0x10 to 0x7E;", 11),
    ("NCF601", "NAD = 0x10 to 0x13;", "NAD = 0x10, 0x00;", 11),
    ("NCF602", "NAD = 0x10 to 0x13;", "NAD = 0x13 to 0x10;", 11),
    ("NCF603", "supplier = 0x0011;", "supplier = 0x7FFF;", 4),
    ("NCF603", "function = 0x0022;", "function = 0x10000;", 4),
    ("NCF603", "variant = 1;", "variant = 0x100;", 4),
    ("NCF604", "max 19.2 kbps", "max 25 kbps", 9),
    ("NCF604", "automatic min 9.6 kbps max 19.2 kbps", "select { 9.6 kbps, 0.5 kbps }", 9),
    ("NCF604", "automatic min 9.6 kbps max 19.2 kbps", "20.5 kbps", 9),
    ("NCF605", "min 9.6 kbps max 19.2 kbps", "min 19.2 kbps max 9.6 kbps", 9),
]


@pytest.mark.parametrize(("rule_id", "old", "new", "line"), FAULTS)
def test_a_fault_is_found_at_its_item(rule_id, old, new, line):
    assert fired(edited(old, new), rule_id) == [line]
    assert fired(CLEAN, rule_id) == []


# Edits that stay inside every limit, right at its edge.
LIMITS = [
    ("supplier = 0x0011;", "supplier = 0x7FFE;"),
    ("function = 0x0022;", "function = 0xFFFF;"),
    ("variant = 1;", "variant = 0xFF;"),
    ("NAD = 0x10 to 0x13;", "NAD = 0x01 to 0x7D;"),
    ("NAD = 0x10 to 0x13;", "NAD = 0x13 to 0x13;"),
    ("NAD = 0x10 to 0x13;", "NAD = 0x7D, 0x01;"),
    ("min 9.6 kbps max 19.2 kbps", "min 1 kbps max 20 kbps"),
    ("automatic min 9.6 kbps max 19.2 kbps", "select { 1 kbps, 10.417 kbps, 20 kbps }"),
    ("automatic min 9.6 kbps max 19.2 kbps", "automatic"),
    ("length = 4;", "length = 8;"),
    ("init_value = 0; size = 2;", "init_value = 3; size = 2;"),
    ("{ 0x12, 0x34 }", "{ 0x00, 0xFF }"),
    ("physical_value, 0, 200, 0.5, 0, \"percent\"; logical_value, 255", "physical_value, 0, 254, 0.5, 0, \"percent\"; "
        "logical_value, 255"),
    ("Serial { init_value = { 0x12, 0x34 }; size = 16; offset = 16; Code; }",
     "Serial { init_value = 0xFFFF; size = 16; offset = 16; Code; }"),  # a 16-bit scalar
]


@pytest.mark.parametrize(("old", "new"), LIMITS)
def test_values_at_a_limit_break_no_rule(old, new):
    ncf, _ = read(edited(old, new))
    assert check_ncf(ncf) == []


# A statement left out, whose field the lenient reading fills in with its default, and the rule
# that would judge that stand-in as written: (text of the clean node, replacement, rule).
REQUEST = "Request { init_value = 0; size = 2; offset = 0;"
LEFT_OUT = [
    ("length = 4;", "", "NCF301"),
    ("length = 4;", "", "NCF303"),
    ("size = 8; offset = 8; Pos; }\n                Serial", "size = 8; Pos; }\n                Serial", "NCF302"),
    (REQUEST, "Request { init_value = 0; offset = 0;", "NCF304"),
    (REQUEST, "Request { init_value = 0; offset = 0;", "NCF403"),
    ("Target { init_value = 0xFF; size = 8;", "Target { init_value = 0xFF;", "NCF401"),
    ("init_value = { 0x12, 0x34 }; size = 16;", "init_value = { 0x12, 0x34 };", "NCF402"),
    ("NAD = 0x10 to 0x13;", "", "NCF601"),
    ("    diagnostic {\n        NAD = 0x10 to 0x13;\n    }\n", "", "NCF601"),
]


@pytest.mark.parametrize(("old", "new", "rule_id"), LEFT_OUT)
def test_no_rule_judges_a_value_the_file_left_out(old, new, rule_id):
    assert fired(edited(old, new), rule_id) == []


def test_a_frame_without_its_length_gives_the_parser_warning_alone():
    text = edited("length = 4;", "")
    _, diagnostics = read(text)
    assert [(d.severity.name, d.message) for d in diagnostics] == [("Warning", "Missing statement 'length'")]
    assert fired(text, "NCF") == []


def test_signals_are_not_measured_against_a_length_that_is_rejected():
    assert fired(edited("length = 4;", "length = 0;"), "NCF3") == [23]  # NCF301 alone, none for its 3 signals


def test_an_empty_frame_of_length_0_is_a_placeholder_not_a_faulty_frame():
    text = edited("    frames {\n", "    frames {\n        publish Events { length = 0; }\n")
    assert fired(text, "NCF301") == []
    [finding] = check_ncf(read(text)[0], selection(["NCF306"]))
    assert (finding.severity, finding.message) == ("warning", "frame 'Events' has length 0 and no signals: a "
                                                              "placeholder, not a frame")


def test_every_rule_has_a_faulty_text():
    assert {row[0] for row in FAULTS} == set(NCF_RULES.rules)


@pytest.mark.parametrize(
    ("version", "fires"), [("2.0", False), ("J2602_1_1.0", False), ("2.1", True), ("ISO17987:2015", True)]
)
def test_a_response_error_is_required_from_lin_2_1(version, fires):
    text = edited(STATUS_BLOCK, "").replace('LIN_protocol_version = "2.1";', f'LIN_protocol_version = "{version}";')
    assert fired(text, "NCF104") == ([3] if fires else [])


def test_each_overlap_is_reported_once_naming_every_signal_it_meets():
    text = edited("Serial { init_value = { 0x12, 0x34 }; size = 16; offset = 16; Code; }",
                  "Serial { init_value = { 0x12, 0x34 }; size = 16; offset = 0; Code; }")
    ncf, _ = read(text)
    [finding] = check_ncf(ncf, selection(["NCF302"]))
    assert (finding.line, finding.message) == (27, "signal 'Serial' overlaps 'Fault', 'Position' in frame 'State'")


def test_an_encoding_is_measured_against_its_narrowest_signal():
    # Pos serves an 8-bit and, after the edit, a 4-bit signal: 200 fits the one but not the other.
    ncf, _ = read(edited("Target { init_value = 0xFF; size = 8;", "Target { init_value = 0xF; size = 4;"))
    messages = [finding.message for finding in check_ncf(ncf, selection(["NCF403"]))]
    assert messages == ["raw values 0..200 and 255 of encoding 'Pos' do not fit in the 4 bits of signal 'Target'"]


def test_rules_are_catalogued_with_their_group_prefix():
    for rule_id, rule in NCF_RULES.rules.items():
        assert CATALOGUE[rule_id] is rule and rule_id[:3] == "NCF" and rule_id[3] in "12346"


# A node follows its own protocol version, or the file's language version when it gives none.
@pytest.mark.parametrize(("language", "protocol", "fires"), [
    ("2.1", '"2.1"', True),
    ("1.3", '"1.0"', False),
    ("2.1", '"1.0"', False),  # the node's own revision decides
    ("1.3", None, False),  # no protocol version: the file's revision
    ("2.0", None, True),
])
def test_product_id_limits_start_at_lin_2_0(language, protocol, fires):
    text = edited("supplier = 0x0011;", "supplier = 0x7FFF;").replace('LIN_language_version = "2.1";',
                                                                    f'LIN_language_version = "{language}";')
    old = 'LIN_protocol_version = "2.1";'
    text = text.replace(old, "" if protocol is None else f"LIN_protocol_version = {protocol};")
    assert fired(text, "NCF603") == ([4] if fires else [])


# One item at fault gives one finding, however many of its parts are wrong.
@pytest.mark.parametrize(("old", "new", "rule_id", "message"), [
    ('Req { logical_value, 0, "idle"; logical_value, 1, "open"; }',
     'Req { physical_value, 0, 3, 1, 0; logical_value, 0, "a"; logical_value, 1, "b"; logical_value, 2, "c"; }',
     "NCF405", "raw values 0, 1 and 2 of encoding 'Req' are already described by an earlier line"),
    ('Flag { logical_value, 0, "ok"; logical_value, 1, "fault"; }',
     'Flag { logical_value, 0, "ok"; logical_value, 2, "x"; logical_value, 3, "y"; }',
     "NCF403", "raw values 2 and 3 of encoding 'Flag' do not fit in the 1 bits of signal 'Fault'"),
    ("fault_state_signals = Position;", "fault_state_signals = Ghost, Position, Phantom;",
     "NCF103", "fault-state signals 'Ghost' and 'Phantom' are not signals of node 'Door'"),
])
def test_one_finding_per_item(old, new, rule_id, message):
    ncf, _ = read(edited(old, new))
    assert [finding.message for finding in check_ncf(ncf, selection([rule_id]))] == [message]


def test_an_encoding_defined_twice_is_judged_by_its_first_definition():
    text = edited('Code { bcd_value; }', 'Code { bcd_value; }\n        Flag '
                                         '{ logical_value, 0, "a"; logical_value, 0, "b"; logical_value, 7, "c"; }')
    ncf, _ = read(text)
    assert [finding.rule.id for finding in check_ncf(ncf)] == ["NCF204"]
