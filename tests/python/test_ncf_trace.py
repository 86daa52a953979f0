"""The rule trace on standard output (written below Python, so captured at the descriptor)."""

import re

import marvessa
import pytest
from fixtures.ncf.support import HEADER, node_text

FULL_NODE = node_text(
    frames="frames { publish F { length = 1; signals { S { size = 8; Enc; } } } }",
    encoding="encoding { Enc { logical_value, 0; bcd_value; } }",
    free_text='free_text { "x" }',
)
TRACE_LINE = re.compile(r"^( *)\[TRACE\] (ENTER (\w+)|EXIT) at (\d+):(\d+) \('(.*)'\)$")


def traced_parse(text, capfd):
    parser = marvessa.NcfParser("", text)
    parser.set_trace(True)
    parser.parse()
    return capfd.readouterr().out.splitlines()


def rules_in_balance(lines):
    """The rules entered, in order; every ENTER has its EXIT at the same indentation."""
    open_rules, entered = [], []
    for line in lines:
        indent, _, rule, *_ = TRACE_LINE.match(line).groups()
        if rule:
            assert len(indent) == 2 * len(open_rules)
            open_rules.append(rule)
            entered.append(rule)
        else:
            open_rules.pop()
            assert len(indent) == 2 * len(open_rules)
    assert open_rules == []
    return entered


def test_first_lines(capfd):
    lines = traced_parse(node_text(), capfd)
    assert lines[:4] == [
        "[TRACE] ENTER ncf_file at 1:1 ('node_capability_file')",
        "  [TRACE] ENTER language_version at 2:1 ('LIN_language_version')",
        "  [TRACE] EXIT at 3:1 ('node')",
        "  [TRACE] ENTER node_definition at 3:1 ('node')",
    ]
    assert lines[-1] == "[TRACE] EXIT at 11:1 ('<EOF>')"


def test_every_rule_traces_under_its_own_name(capfd):
    assert rules_in_balance(traced_parse(FULL_NODE, capfd)) == [
        "ncf_file", "language_version", "node_definition", "general_definition", "bitrate_definition",
        "diagnostic_definition", "frame_definition", "single_frame", "frame_properties", "signal_definition",
        "signal_entry", "signal_properties", "encoding_definition", "encoding_entry", "encoding_value",
        "encoding_value", "status_management", "free_text",
    ]  # fmt: skip


def test_a_failing_conversion_still_closes_every_rule(capfd):
    text = HEADER + 'node N { general { LIN_protocol_version = "2.2"; supplier = 99999999999; } }'
    parser = marvessa.NcfParser("", text)
    parser.set_trace(True)
    with pytest.raises(IndexError):
        parser.parse()
    lines = capfd.readouterr().out.splitlines()
    assert rules_in_balance(lines) == ["ncf_file", "language_version", "node_definition", "general_definition"]
    # The number was consumed before its conversion failed.
    assert lines[-1] == "[TRACE] EXIT at 3:72 (';')"


def test_trace_is_off_by_default_and_can_be_switched(capfd):
    parser = marvessa.NcfParser("", node_text())
    parser.parse()
    assert capfd.readouterr().out == ""
    parser.set_trace(True)  # kept for the next parse, which only meets the end of the text
    parser.parse()
    assert capfd.readouterr().out.splitlines() == [
        "[TRACE] ENTER ncf_file at 11:1 ('<EOF>')",
        "  [TRACE] ENTER language_version at 11:1 ('<EOF>')",
        "  [TRACE] EXIT at 11:1 ('<EOF>')",
        "[TRACE] EXIT at 11:1 ('<EOF>')",
    ]
    parser.set_trace(False)
    parser.parse()
    assert capfd.readouterr().out == ""


def test_set_trace_takes_one_positional_flag():
    parser = marvessa.NcfParser()
    with pytest.raises(TypeError):
        parser.set_trace(flag=True)
    with pytest.raises(TypeError):
        parser.set_trace()
