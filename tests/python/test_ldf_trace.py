"""The rule trace on standard output."""

import pathlib
import re

import pytest

import quillane
from fixtures.ldf.support import ldf_text

ROOT = pathlib.Path(__file__).resolve().parents[2]
FULL_FILES = [ROOT / "examples" / "cluster.ldf", ROOT / "tests" / "python" / "fixtures" / "ldf" / "seat_module.ldf"]

RULES = {
    "lin_description_file", "lin_protocol_version_def", "lin_language_version_def", "lin_file_revision_def",
    "lin_speed_def", "channel_name_def", "node_def", "node_composition_def", "configuration",
    "configuration_item", "signal_def", "signal_item", "init_value", "init_value_array", "init_value_scalar",
    "diagnostic_signal_def", "diagnostic_item", "signal_groups_def", "signal_group", "signal_group_item",
    "frame_def", "frame_item", "frame_signal", "sporadic_frame_def", "sporadic_frame_item",
    "event_triggered_frame_def", "event_triggered_frame_item", "diag_frame_def", "diag_frame",
    "diag_frame_item", "node_attributes_def", "node_attribute", "attributes_def", "configurable_frames",
    "configurable_frame", "schedule_table_def", "schedule_table_entry", "schedule_table_command", "command",
    "signal_encoding_type_def", "signal_encoding_entry", "signal_encoding_value", "signal_representation_def",
    "signal_representation_entry",
}

LINE = re.compile(r"^( *)\[TRACE\] (ENTER (\w+)|EXIT) at (\d+):(\d+) \('(.*)'\)$")


def traced(parser, capfd, failure=None):
    """The trace lines of one parse; `failure` is the exception the parse must raise."""
    parser.set_trace(True)
    if failure is None:
        parser.parse()
    else:
        with pytest.raises(failure):
            parser.parse()
    return capfd.readouterr().out.splitlines()


def assert_balanced(lines):
    """Every ENTER has one EXIT at its own indentation, and rules nest two spaces deeper."""
    depth = 0
    for line in lines:
        indent, _, rule, *_ = LINE.match(line).groups()
        if rule is not None:
            assert len(indent) == 2 * depth
            depth += 1
        else:
            depth -= 1
            assert len(indent) == 2 * depth
    assert depth == 0


def test_nothing_is_written_without_trace(capfd):
    quillane.LdfParser("", ldf_text()).parse()
    assert capfd.readouterr().out == ""


def test_first_lines_of_a_trace(capfd):
    text = 'LIN_description_file;\nLIN_protocol_version = "2.1";\nLIN_language_version = "2.1";\n'
    lines = traced(quillane.LdfParser("", text), capfd)
    assert lines[:3] == [
        "[TRACE] ENTER lin_description_file at 1:1 ('LIN_description_file')",
        "  [TRACE] ENTER lin_protocol_version_def at 2:1 ('LIN_protocol_version')",
        "  [TRACE] EXIT at 3:1 ('LIN_language_version')",
    ]
    assert lines[-1] == "[TRACE] EXIT at 4:1 ('<EOF>')"
    assert_balanced(lines)


def test_chosen_initial_value_form_is_nested_in_init_value(capfd):
    lines = traced(quillane.LdfParser("", ldf_text(signals="Signals { A: 8, 0, M; }")), capfd)
    start = lines.index("  [TRACE] ENTER signal_def at 2:1 ('Signals')")
    assert lines[start:start + 8] == [
        "  [TRACE] ENTER signal_def at 2:1 ('Signals')",
        "    [TRACE] ENTER signal_item at 2:11 ('A')",
        "      [TRACE] ENTER init_value at 2:17 ('0')",
        "        [TRACE] ENTER init_value_scalar at 2:17 ('0')",
        "        [TRACE] EXIT at 2:18 (',')",
        "      [TRACE] EXIT at 2:18 (',')",
        "    [TRACE] EXIT at 2:23 ('}')",
        "  [TRACE] EXIT at 3:1 ('Frames')",
    ]


def test_every_rule_is_traced_once_in_and_once_out(capfd):
    entered = set()
    for path in FULL_FILES:
        lines = traced(quillane.LdfParser(str(path)), capfd)
        assert_balanced(lines)
        entered |= {LINE.match(line).group(3) for line in lines} - {None}
    assert entered == RULES


@pytest.mark.parametrize("sections, failure, position, open_rules", [
    ({"signals": "Signals { A: x, 0, M; }"}, ValueError, "2:15 (',')", 3),
    ({"schedule_tables": "Schedule_tables { T { F delay 1e999 ms; } }"}, IndexError, "2:37 ('ms')", 4),
], ids=["signal-size", "slot-delay"])
def test_trace_stays_balanced_when_a_conversion_fails(capfd, sections, failure, position, open_rules):
    parser = quillane.LdfParser("", ldf_text(**sections))
    lines = traced(parser, capfd, failure)
    assert_balanced(lines)
    # Every rule still open when the failure struck writes its EXIT on the way out.
    assert lines[-open_rules:] == [f"{'  ' * depth}[TRACE] EXIT at {position}"
                                   for depth in reversed(range(open_rules))]
    # The depth is back at zero: a later parse starts without indentation.
    assert traced(parser, capfd)[0].startswith("[TRACE] ENTER lin_description_file")


def test_switching_the_trace_off_again(capfd):
    parser = quillane.LdfParser("", ldf_text())
    parser.set_trace(True)
    parser.set_trace(False)
    parser.parse()
    assert capfd.readouterr().out == ""
