"""An NCF node against the LDF of its cluster: each disagreement is found at the NCF's item, and
the examples make one consistent cluster."""

import pathlib

import marvessa
import pytest
import quillane

from lin_tools import to_plain, to_tables
from lin_tools.rules import check_ncf, check_ncf_against_ldf, selection
from lin_tools.rules.catalogue import NCF_AGAINST_LDF_RULES
from test_rules_ncf import CLEAN as CLEAN_NCF
from test_rules_ncf import edited as edited_ncf
from test_rules_ncf import lenient_parse

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"

CLEAN_LDF = """LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LIN_speed = 19.2 kbps;
Nodes { Master: Body, 5 ms, 0.1 ms; Slaves: Door; }
Signals {
  Request: 2, 0, Body, Door;
  Target: 8, 0xFF, Body, Door;
  Fault: 1, 0, Door, Body;
  Position: 8, 0, Door, Body;
  Serial: 16, {0x12, 0x34}, Door, Body;
}
Frames {
  Cmd: 0x10, Body, 2 { Request, 0; Target, 8; }
  State: 0x20, Door, 4 { Fault, 0; Position, 8; Serial, 16; }
}
Node_attributes {
  Door {
    LIN_protocol = "2.1";
    configured_NAD = 0x11;
    product_id = 0x0011, 0x0022, 1;
    response_error = Fault;
  }
}
Schedule_tables { Normal { Cmd delay 10 ms; State delay 10 ms; } }
"""


def ldf_tables(text):
    parser = quillane.LdfParser("cluster.ldf", text, lenient=True)
    return to_tables(parser.parse()), parser.get_diagnostics()


def ncf_plain(text):
    parser = marvessa.NcfParser("node.ncf", text, lenient=True)
    return to_plain(parser.parse(), positions=True), parser.get_diagnostics()


def findings(ncf_text, ldf_text, select=()):
    """What the rules find, told the fields the NCF's parse filled in, as lin-check tells them."""
    parser, ncf = lenient_parse(ncf_text)
    ldf = ldf_tables(ldf_text)[0]
    return check_ncf_against_ldf(ncf, ldf, selection(list(select)), filled=parser.get_filled_fields())


def edited_ldf(old, new):
    assert CLEAN_LDF.count(old) == 1, f"{old!r} must name one place of the clean LDF"
    return CLEAN_LDF.replace(old, new)


def test_the_clean_pair_reads_without_diagnostics_and_agrees():
    assert list(ldf_tables(CLEAN_LDF)[1]) == []
    assert findings(CLEAN_NCF, CLEAN_LDF) == []


# (rule, file edited, text to replace, replacement, line of the finding in the NCF)
DISAGREEMENTS = [
    ("NCF901", "ldf", "configured_NAD = 0x11;", "configured_NAD = 0x20;", 11),
    # the initial NAD decides
    ("NCF901", "ldf", "configured_NAD = 0x11;", "configured_NAD = 0x11;\n    initial_NAD = 0x14;", 11),
    ("NCF901", "ncf", "NAD = 0x10 to 0x13;", "NAD = 0x10, 0x12;", 11),
    ("NCF902", "ldf", "product_id = 0x0011, 0x0022, 1;", "product_id = 0x0011, 0x0022, 2;", 4),
    ("NCF902", "ldf", "product_id = 0x0011, 0x0022, 1;", "product_id = 0x0012, 0x0022;", 4),
    ("NCF903", "ldf", 'LIN_protocol = "2.1";', 'LIN_protocol = "2.0";', 4),
    ("NCF904", "ldf", "LIN_speed = 19.2 kbps;", "LIN_speed = 20 kbps;", 9),
    ("NCF904", "ncf", "automatic min 9.6 kbps max 19.2 kbps", "select { 9.6 kbps, 10.4 kbps }", 9),
    ("NCF904", "ncf", "automatic min 9.6 kbps max 19.2 kbps", "9.6 kbps", 9),
    ("NCF905", "ldf", "response_error = Fault;", "response_error = Position;", 37),
    ("NCF911", "ldf", "State: 0x20", "Status: 0x20", 22),
    ("NCF912", "ldf", "State: 0x20, Door, 4", "State: 0x20, Door, 5", 23),
    ("NCF913", "ldf", "State: 0x20, Door, 4", "State: 0x20, Body, 4", 22),
    ("NCF913", "ldf", "Cmd: 0x10, Body, 2", "Cmd: 0x10, Door, 2", 15),
    ("NCF914", "ncf", "                Serial { init_value = { 0x12, 0x34 }; size = 16; offset = 16; Code; }\n", "",
     22),
    ("NCF921", "ldf", "Position, 8; Serial, 16; }", "Position, 8; }", 27),
    ("NCF922", "ldf", "Position, 8;", "Position, 9;", 26),
    ("NCF923", "ldf", "Position: 8, 0, Door, Body;", "Position: 7, 0, Door, Body;", 26),
    ("NCF924", "ldf", "Target: 8, 0xFF,", "Target: 8, 0,", 19),
    ("NCF924", "ldf", "{0x12, 0x34}", "{0x12, 0x35}", 27),
    ("NCF925", "ldf", "Request: 2, 0, Body, Door;", "Request: 2, 0, Body, Body;", 18),
]


@pytest.mark.parametrize(("rule_id", "edited_file", "old", "new", "line"), DISAGREEMENTS)
def test_a_disagreement_is_found_at_the_ncf_item(rule_id, edited_file, old, new, line):
    ncf = edited_ncf(old, new) if edited_file == "ncf" else CLEAN_NCF
    ldf = edited_ldf(old, new) if edited_file == "ldf" else CLEAN_LDF
    assert [finding.line for finding in findings(ncf, ldf, [rule_id])] == [line]
    assert findings(CLEAN_NCF, CLEAN_LDF, [rule_id]) == []


def test_every_rule_has_a_disagreement():
    assert {row[0] for row in DISAGREEMENTS} == set(NCF_AGAINST_LDF_RULES.rules)


GENERAL_BLOCK = CLEAN_NCF[CLEAN_NCF.index("    general {") : CLEAN_NCF.index("    diagnostic {")]

# A statement the NCF leaves out, whose field the lenient reading fills in with its default, and
# the comparison that would take that stand-in for the node's value: (NCF text, replacement, rule).
LEFT_OUT = [
    ("NAD = 0x10 to 0x13;", "", "NCF901"),
    ("supplier = 0x0011;", "", "NCF902"),
    (GENERAL_BLOCK, "", "NCF902"),
    ('LIN_protocol_version = "2.1";', "", "NCF903"),
    (GENERAL_BLOCK, "", "NCF903"),
    ("length = 4;", "", "NCF912"),
    ("size = 8; offset = 8; Pos; }\n                Serial", "size = 8; Pos; }\n                Serial", "NCF922"),
    ("Target { init_value = 0xFF; size = 8;", "Target { init_value = 0xFF;", "NCF923"),
]


@pytest.mark.parametrize(("old", "new", "rule_id"), LEFT_OUT)
def test_a_value_the_ncf_left_out_is_not_compared(old, new, rule_id):
    assert findings(edited_ncf(old, new), CLEAN_LDF, [rule_id]) == []


@pytest.mark.parametrize(
    ("old", "new"),
    [
        ("LIN_speed = 19.2 kbps;", "LIN_speed = 9.6 kbps;"),  # the low end of the automatic range
        ("configured_NAD = 0x11;", "configured_NAD = 0x20;\n    initial_NAD = 0x13;"),  # the initial NAD decides
        ("product_id = 0x0011, 0x0022, 1;", "product_id = 0x0011, 0x0022;"),  # no variant to compare
        ("response_error = Fault;", ""),  # nothing to compare
    ],
)
def test_what_the_ldf_leaves_open_agrees(old, new):
    assert findings(CLEAN_NCF, edited_ldf(old, new)) == []


@pytest.mark.parametrize(
    "section",
    ["Event_triggered_frames { Report: Normal, 0x3A, State; }", "Sporadic_frames { Report: Cmd; }"],
)
def test_a_frame_the_ldf_holds_as_event_triggered_or_sporadic_is_not_missing(section):
    ncf = edited_ncf("    frames {\n", "    frames {\n        publish Report { length = 1; }\n")
    assert [finding.rule.id for finding in findings(ncf, CLEAN_LDF)] == ["NCF911"]
    ldf = edited_ldf("Node_attributes {", section + "\nNode_attributes {")
    assert list(ldf_tables(ldf)[1]) == []
    assert findings(ncf, ldf) == []


def test_a_node_the_ldf_does_not_describe_is_not_compared():
    stranger = CLEAN_NCF.replace("node Door {", "node Window {")
    assert findings(stranger, edited_ldf("configured_NAD = 0x11;", "configured_NAD = 0x70;")) == []


def test_the_master_is_compared_by_its_frames_and_the_cluster_speed():
    master = CLEAN_NCF.replace("node Door {", "node Body {")
    ids = sorted(finding.rule.id for finding in findings(master, CLEAN_LDF))
    # Body publishes Cmd and subscribes to State in the LDF; the NCF says the opposite, and of
    # the two signals it claims to subscribe to, the LDF routes neither to it.
    assert ids == ["NCF913", "NCF913", "NCF925", "NCF925"]


def example_text(name):
    return (EXAMPLES / name).read_text()


def test_the_examples_are_one_clean_cluster():
    ncf, ncf_diagnostics = ncf_plain(example_text("node.ncf"))
    ldf, ldf_diagnostics = ldf_tables(example_text("cluster.ldf"))
    assert (list(ncf_diagnostics), list(ldf_diagnostics)) == ([], [])
    assert {node["name"] for node in ncf["nodes"]} <= set(ldf["nodes"]["slaves"])
    assert check_ncf(ncf) == [] and check_ncf_against_ldf(ncf, ldf) == []


@pytest.mark.parametrize(
    ("old", "new", "expected"),
    [
        ("length = 6;", "length = 7;", [(41, "NCF912")]),
        ("NAD = 0x10 to 0x13;", "NAD = 0x14 to 0x17;", [(20, "NCF901")]),  # the block holding the NAD
    ],
)
def test_a_tampered_example_node_is_reported_at_the_tampered_item(old, new, expected):
    text = example_text("node.ncf")
    assert text.count(old) == 1
    ncf, _ = ncf_plain(text.replace(old, new))
    ldf, _ = ldf_tables(example_text("cluster.ldf"))
    assert [(finding.line, finding.rule.id) for finding in check_ncf_against_ldf(ncf, ldf)] == expected


def test_messages_name_the_items_on_both_sides():
    found = findings(CLEAN_NCF.replace("node Door {", "node Body {"), CLEAN_LDF, ["NCF913"])
    messages = sorted(finding.message for finding in found)
    assert messages == [
        "node 'Body' publishes frame 'State' here, and the LDF has it published by 'Door'",
        "node 'Body' subscribes to frame 'Cmd' here, and the LDF has it published by 'Body'",
    ]
