"""The LDF consistency rules: each fires at the offending item of a small faulty cluster and stays
quiet on the clean one, revisions and accepted variants included."""

import gc
import re

import pytest

import lin_tools
import quillane
from lin_tools.rules import CATALOGUE, check_ldf, selection
from lin_tools.rules.catalogue import LDF_RULES

# Every rule is quiet on this cluster; each faulty fixture below is this text with one replacement.
CLEAN = """\
LIN_description_file;
LIN_protocol_version = \"2.1\";
LIN_language_version = \"2.1\";
LIN_speed = 19.2 kbps;

Nodes {
  Master: BCM, 5 ms, 0.1 ms;
  Slaves: DoorFL, Light;
}

composite {
  configuration Twin {
    DoorFL { DoorLeft, DoorRight }
  }
}

Signals {
  WindowCmd: 2, 0, BCM, DoorFL;
  AmbientLight: 8, 0xFF, BCM, DoorFL, Light;
  WindowPos: 8, 0, DoorFL, BCM;
  DoorError: 1, 0, DoorFL, BCM;
  DoorSerial: 32, {0x00, 0x00, 0x12, 0x34}, DoorFL, BCM;
  LightLevel: 16, 0xFFFF, Light, BCM;
  LightError: 1, 0, Light, BCM;
}

Diagnostic_signals {
  MasterReqB0: 8, 0;
  SlaveRespB0: 8, 0;
}

Frames {
  BcmCommand: 0x10, BCM, 2 {
    WindowCmd, 0;
    AmbientLight, 8;
  }
  DoorStatus: 0x20, DoorFL, 3 {
    WindowPos, 8;
    DoorError, 16;
  }
  DoorIdent: 0x21, DoorFL, 4 {
    DoorSerial, 0;
  }
  LightStatus: 0x30, Light, 3 {
    LightLevel, 8;
  }
  LightHealth: 0x31, Light, 1 {
    LightError, 0;
  }
}

Sporadic_frames {
  BcmSporadic: BcmCommand;
}

Event_triggered_frames {
  SlaveEvents: Collision, 0x3A, DoorStatus, LightStatus;
}

Diagnostic_frames {
  MasterReq: 0x3C {
    MasterReqB0, 0;
  }
  SlaveResp: 0x3D {
    SlaveRespB0, 0;
  }
}

Node_attributes {
  DoorFL {
    LIN_protocol = \"2.1\";
    configured_NAD = 0x10;
    initial_NAD = 0x11;
    product_id = 0x1E, 0x0101, 2;
    response_error = DoorError;
    fault_state_signals = WindowPos;
    configurable_frames {
      BcmCommand = 0x10;
      DoorStatus;
    }
  }
  Light {
    LIN_protocol = \"2.1\";
    configured_NAD = 0x20;
    product_id = 0x1E, 0x0202;
    response_error = LightError;
    configurable_frames {
      LightStatus;
      SlaveEvents;
    }
  }
}

Schedule_tables {
  Configuration {
    AssignNAD { Light } delay 10 ms;
    AssignFrameId { DoorFL, DoorStatus } delay 10 ms;
  }
  Normal {
    BcmCommand delay 10 ms;
    DoorIdent delay 10 ms;
    LightHealth delay 10 ms;
    SlaveEvents delay 10 ms;
    BcmSporadic delay 10 ms;
  }
  Diagnostics {
    MasterReq delay 10 ms;
    SlaveResp delay 10 ms;
  }
  Collision {
    DoorStatus delay 10 ms;
    LightStatus delay 10 ms;
  }
}

Signal_groups {
  DoorGroup: 16 {
    WindowPos, 0;
    DoorError, 8;
  }
}

Signal_encoding_types {
  WindowCmdEncoding {
    logical_value, 0, \"stop\";
    logical_value, 1, \"up\";
    logical_value, 2, \"down\";
  }
  LightEncoding {
    physical_value, 0, 65000, 0.5, 0, \"lux\";
    logical_value, 0xFFFF, \"invalid\";
  }
  SerialEncoding {
    bcd_value;
  }
}

Signal_representation {
  WindowCmdEncoding: WindowCmd;
  LightEncoding: LightLevel;
  SerialEncoding: DoorSerial;
}
"""


def findings(text, rule_id=None):
    """(rule ID, line, column) of what the rules find in `text`, read as lin-check reads it: told
    the fields the parse filled in."""
    parser = quillane.LdfParser("cluster.ldf", text, lenient=True)
    record = lin_tools.to_tables(parser.parse())
    assert [str(d) for d in parser.get_diagnostics()] == []
    found = check_ldf(record, filled=parser.get_filled_fields())
    return [(f.rule.id, f.line, f.column) for f in found if rule_id in (None, f.rule.id)]


def replaced(*replacements):
    """The clean cluster with each (old, new) of `replacements` made."""
    text = CLEAN
    for old, new in replacements:
        assert text.count(old) == 1, f"{old!r} is not one place of the clean cluster"
        text = text.replace(old, new)
    return text


def position(text, anchor):
    """Line and column of the first character of `anchor`, which occurs once in `text`."""
    assert text.count(anchor) == 1, f"{anchor!r} is not one place of the faulty cluster"
    index = text.index(anchor)
    return text.count("\n", 0, index) + 1, index - text.rfind("\n", 0, index)


# (rule, text of the clean cluster, its faulty replacement, where the finding stands)
FAULTS = [
    ("LDF101", "WindowCmd, 0;", "Ghost, 0;", "Ghost, 0;"),
    ("LDF102", "MasterReqB0, 0;", "GhostB0, 0;", "GhostB0, 0;"),
    ("LDF103", "WindowCmd: 2, 0, BCM,", "WindowCmd: 2, 0, Ghost,", "WindowCmd: 2"),
    ("LDF104", "LightError: 1, 0, Light, BCM;", "LightError: 1, 0, Light, Ghost;", "LightError: 1"),
    ("LDF105", "LightHealth: 0x31, Light,", "LightHealth: 0x31, Ghost,", "LightHealth: 0x31"),
    ("LDF106", "  Light {\n", "  Lamp {\n", "Lamp {"),
    ("LDF106", "  Light {\n", "  BCM {\n", "BCM {"),
    ("LDF107", "BcmSporadic: BcmCommand;", "BcmSporadic: Ghost;", "BcmSporadic: Ghost"),
    ("LDF107", "DoorStatus, LightStatus;", "DoorStatus, Ghost;", "SlaveEvents: Collision"),
    ("LDF108", "DoorIdent delay 10 ms;", "Ghost delay 10 ms;", "Ghost delay"),
    ("LDF108", "AssignFrameId { DoorFL, DoorStatus }", "AssignFrameId { DoorFL, Ghost }", "AssignFrameId"),
    ("LDF109", "AssignNAD { Light }", "AssignNAD { Ghost }", "AssignNAD"),
    ("LDF109", "AssignNAD { Light }", "AssignNAD { BCM }", "AssignNAD"),
    ("LDF110", "response_error = LightError;", "response_error = Ghost;", "Light {"),
    ("LDF111", "fault_state_signals = WindowPos;", "fault_state_signals = Ghost;", "DoorFL {\n"),
    ("LDF112", "      DoorStatus;", "      Ghost;", "Ghost;"),
    ("LDF113", "SerialEncoding: DoorSerial;", "GhostEncoding: DoorSerial;", "GhostEncoding"),
    ("LDF114", "LightEncoding: LightLevel;", "LightEncoding: Ghost;", "LightEncoding: Ghost"),
    ("LDF115", "    DoorError, 8;", "    Ghost, 8;", "Ghost, 8;"),
    ("LDF116", "DoorFL { DoorLeft, DoorRight }", "Ghost { DoorLeft, DoorRight }", "Ghost {"),
    ("LDF201", "Slaves: DoorFL, Light;", "Slaves: DoorFL, Light, DoorFL;", "Nodes {"),
    ("LDF201", "Slaves: DoorFL, Light;", "Slaves: DoorFL, Light, BCM;", "Nodes {"),
    ("LDF202", "  LightError: 1, 0, Light, BCM;\n",
     "  LightError: 1, 0, Light, BCM;\n  WindowPos: 4, 0, DoorFL, BCM;\n", "WindowPos: 4"),
    ("LDF202", "  SlaveRespB0: 8, 0;\n", "  SlaveRespB0: 8, 0;\n  WindowCmd: 8, 0;\n", "WindowCmd: 8"),
    ("LDF203", "BcmSporadic: BcmCommand;", "BcmSporadic: BcmCommand;\n  DoorIdent: BcmCommand;",
     "DoorIdent: BcmCommand"),
    ("LDF204", "  Diagnostics {", "  Normal {", "Normal {\n    MasterReq"),
    ("LDF205", "SerialEncoding {", "LightEncoding {", "LightEncoding {\n    bcd_value"),
    ("LDF206", "LightHealth: 0x31,", "LightHealth: 0x30,", "LightHealth: 0x30"),
    ("LDF206", "SlaveEvents: Collision, 0x3A,", "SlaveEvents: Collision, 0x10,", "SlaveEvents: Collision"),
    ("LDF207", "    LightLevel, 8;\n", "    LightLevel, 8;\n    LightLevel, 0;\n", "LightLevel, 0;"),
    ("LDF208", "  Light {\n    LIN_protocol = \"2.1\";\n    configured_NAD = 0x20;",
     "  DoorFL {\n    LIN_protocol = \"2.1\";\n    configured_NAD = 0x20;",
     "DoorFL {\n    LIN_protocol = \"2.1\";\n    configured_NAD = 0x20"),
    ("LDF209", "Signal_groups {\n", "Signal_groups {\n  DoorGroup: 8 {\n  }\n", "DoorGroup: 16"),
    ("LDF301", "    DoorError, 16;", "    DoorError, 15;", "DoorError, 15;"),
    ("LDF301", "    AmbientLight, 8;", "    AmbientLight, 1;", "AmbientLight, 1;"),
    ("LDF302", "    LightLevel, 8;", "    LightLevel, 9;", "LightLevel, 9;"),
    ("LDF302", "    SlaveRespB0, 0;", "    SlaveRespB0, 60;", "SlaveRespB0, 60;"),
    ("LDF303", "LightHealth: 0x31, Light, 1 {", "LightHealth: 0x31, Light, 9 {", "LightHealth:"),
    ("LDF304", "LightLevel: 16, 0xFFFF,", "LightLevel: 17, 0xFFFF,", "LightLevel: 17"),
    ("LDF304", "LightLevel: 16, 0xFFFF,", "LightLevel: 72, 0xFFFF,", "LightLevel: 72"),
    ("LDF312", "LightLevel: 16, 0xFFFF,", "LightLevel: 24, 0xFFFF,", "0xFFFF, Light"),
    ("LDF312", "LightLevel: 16, 0xFFFF,", "LightLevel: 64, 0xFFFF,", "0xFFFF, Light"),
    ("LDF304", "LightError: 1, 0,", "LightError: 0, 0,", "LightError: 0"),
    ("LDF305", "DoorSerial: 32,", "DoorSerial: 28,", "DoorSerial: 28"),
    ("LDF305", "DoorSerial: 32, {0x00, 0x00, 0x12, 0x34}",
     "DoorSerial: 72, {0x00, 0x00, 0x12, 0x34, 0, 0, 0, 0, 0}", "DoorSerial: 72"),
    ("LDF306", "DoorIdent: 0x21, DoorFL, 4 {\n    DoorSerial, 0;", "DoorIdent: 0x21, DoorFL, 5 {\n    DoorSerial, 4;",
     "DoorSerial, 4;"),
    ("LDF307", "WindowPos: 8, 0, DoorFL, BCM;", "WindowPos: 8, 0, Light, BCM;", "WindowPos, 8;"),
    ("LDF308", "  LightError: 1, 0, Light, BCM;\n", "  LightError: 1, 0, Light, BCM;\n  Spare: 8, 0, BCM, Light;\n",
     "Spare: 8"),
    ("LDF309", "    LightHealth delay 10 ms;\n", "", "LightHealth: 0x31"),
    ("LDF309", "    BcmSporadic delay 10 ms;\n", "", "BcmSporadic: BcmCommand"),
    ("LDF310", "    DoorError, 8;", "    DoorError, 7;", "DoorError, 7;"),
    ("LDF311", "  DoorGroup: 16 {", "  DoorGroup: 8 {", "DoorError, 8;"),
    ("LDF401", "WindowCmd: 2, 0,", "WindowCmd: 2, 4,", "4, BCM, DoorFL;"),
    ("LDF401", "LightError: 1, 0,", "LightError: 1, -1,", "-1, Light"),
    ("LDF402", "{0x00, 0x00, 0x12, 0x34}", "{0x00, 0x00, 0x12}", "{0x00"),
    ("LDF402", "{0x00, 0x00, 0x12, 0x34}", "{0x00, 0x00, 0x12, 0x100}", "{0x00"),
    ("LDF403", "physical_value, 0, 65000,", "physical_value, 65000, 0,", "physical_value"),
    ("LDF404", "LightEncoding: LightLevel;", "LightEncoding: LightLevel, AmbientLight;", "LightEncoding: LightLevel"),
    ("LDF404", "logical_value, 2, \"down\";", "logical_value, 4, \"down\";", "WindowCmdEncoding: WindowCmd"),
    ("LDF405", "SerialEncoding: DoorSerial;", "SerialEncoding: DoorSerial, WindowCmd;", "SerialEncoding: DoorSerial"),
    ("LDF406", "logical_value, 0xFFFF, \"invalid\";", "logical_value, 100, \"invalid\";", "logical_value, 100"),
    ("LDF406", "logical_value, 2, \"down\";", "logical_value, 1, \"down\";", "logical_value, 1, \"down"),
    ("LDF501", "LightHealth: 0x31,", "LightHealth: 0x3C,", "LightHealth:"),
    ("LDF501", "SlaveEvents: Collision, 0x3A,", "SlaveEvents: Collision, 0x40,", "SlaveEvents:"),
    ("LDF502", "SlaveResp: 0x3D {", "SlaveResp: 0x3E {", "MasterReq: 0x3C"),
    ("LDF503", "BcmSporadic: BcmCommand;", "BcmSporadic: SlaveEvents;", "BcmSporadic:"),
    ("LDF504", "LightStatus: 0x30, Light, 3 {", "LightStatus: 0x30, Light, 4 {", "SlaveEvents:"),
    ("LDF505", "    LightLevel, 8;", "    LightLevel, 0;", "SlaveEvents:"),
    ("LDF506", "SlaveEvents: Collision,", "SlaveEvents: Ghost,", "SlaveEvents:"),
    ("LDF506", "SlaveEvents: Collision, 0x3A,", "SlaveEvents: 0x3A,", "SlaveEvents:"),
    ("LDF507", "BcmSporadic: BcmCommand;", "BcmSporadic: LightHealth;", "BcmSporadic:"),
    ("LDF508", "DoorStatus, LightStatus;", "DoorStatus, LightStatus, BcmCommand;", "SlaveEvents:"),
    ("LDF601", "configured_NAD = 0x20;", "configured_NAD = 0x7E;", "Light {"),
    ("LDF601", "initial_NAD = 0x11;", "initial_NAD = 0x00;", "DoorFL {\n"),
    ("LDF602", "product_id = 0x1E, 0x0202;", "product_id = 0x7FFF, 0x0202;", "product_id = 0x7FFF"),
    ("LDF603", "product_id = 0x1E, 0x0202;", "product_id = 0x1E, 0x10000;", "product_id = 0x1E, 0x10000"),
    ("LDF604", "0x0101, 2;", "0x0101, 256;", "product_id = 0x1E, 0x0101"),
    ("LDF605", "response_error = LightError;", "response_error = DoorError;", "Light {"),
    ("LDF606", "    product_id = 0x1E, 0x0202;\n", "", "Light {"),
    ("LDF607", "    response_error = LightError;\n", "", "Light {"),
    # At 19.2 kbit/s 4 data bytes take 84 bit times, 4.375 ms; a frame of the event-triggered
    # frame takes 3, and MasterReq 8 (6.46 ms).
    ("LDF701", "    DoorIdent delay 10 ms;", "    DoorIdent delay 4 ms;", "DoorIdent delay"),
    ("LDF701", "    SlaveEvents delay 10 ms;", "    SlaveEvents delay 2 ms;", "SlaveEvents delay"),
    ("LDF701", "    MasterReq delay 10 ms;", "    MasterReq delay 5 ms;", "MasterReq delay"),
    ("LDF701", "    AssignNAD { Light } delay 10 ms;", "    AssignNAD { Light } delay 5 ms;", "AssignNAD { Light } "
        "delay"),
    ("LDF702", "    LightHealth delay 10 ms;", "    LightHealth delay 12 ms;", "LightHealth delay"),
    # Longer than the frame at the nominal bit rate, shorter than 1.4 times that plus the jitter.
    ("LDF703", "    DoorIdent delay 10 ms;", "    DoorIdent delay 5 ms;", "DoorIdent delay"),
    ("LDF703", "    SlaveEvents delay 10 ms;", "    SlaveEvents delay 5 ms;", "SlaveEvents delay"),
    ("LDF703", "    MasterReq delay 10 ms;", "    MasterReq delay 8 ms;", "MasterReq delay"),
]


def test_clean_cluster_is_quiet():
    assert findings(CLEAN) == []


@pytest.mark.parametrize(("rule_id", "old", "new", "anchor"), FAULTS)
def test_rule_fires_at_the_offending_item(rule_id, old, new, anchor):
    faulty = replaced((old, new))
    assert findings(faulty, rule_id) == [(rule_id, *position(faulty, anchor))]


def test_every_rule_has_a_faulty_fixture():
    assert {row[0] for row in FAULTS} == set(LDF_RULES.rules)


# The statements of the Light node's attributes from its version on.
LIGHT_ATTRIBUTES = (
    "\"2.1\";\n    configured_NAD = 0x20;\n    product_id = 0x1E, 0x0202;\n    response_error = LightError;\n"
)

# (rule, replacements in the clean cluster that are still right for that rule)
ACCEPTED = [
    # A composite made of the cluster's own nodes, or the cluster's node standing for others.
    ("LDF116", [("DoorFL { DoorLeft, DoorRight }", "DoorTwin { DoorFL, Light }")]),
    # LIN 2.0 and J2602 nodes need neither a product_id nor a response_error signal.
    ("LDF606", [(LIGHT_ATTRIBUTES, "\"2.0\";\n    configured_NAD = 0x20;\n    response_error = LightError;\n")]),
    ("LDF607", [(LIGHT_ATTRIBUTES, "\"2.0\";\n    configured_NAD = 0x20;\n    product_id = 0x1E, 0x0202;\n")]),
    ("LDF607", [(LIGHT_ATTRIBUTES, "\"J2602_1_1.0\";\n    configured_NAD = 0x20;\n")]),
    # Event-triggered frames named no collision table before LIN 2.1.
    ("LDF506", [("LIN_protocol_version = \"2.1\";", "LIN_protocol_version = \"2.0\";"),
                ("SlaveEvents: Collision, 0x3A,", "SlaveEvents: 0x3A,")]),
    # The largest values the fields hold.
    ("LDF601", [("configured_NAD = 0x20;", "configured_NAD = 0x7D;")]),
    ("LDF602", [("product_id = 0x1E, 0x0202;", "product_id = 0x7FFE, 0x0202;")]),
    ("LDF603", [("product_id = 0x1E, 0x0202;", "product_id = 0x1E, 0xFFFF;")]),
    ("LDF604", [("0x0101, 2;", "0x0101, 255;")]),
    ("LDF304", [("LightLevel: 16, 0xFFFF,", "LightLevel: 16, 0,")]),
    ("LDF401", [("WindowCmd: 2, 0,", "WindowCmd: 2, 3,")]),
    ("LDF305", [("DoorSerial: 32, {0x00, 0x00, 0x12, 0x34}", "DoorSerial: 8, {0x00}")]),
    # A frame of the diagnostic frames is a configurable frame too.
    ("LDF112", [("      DoorStatus;", "      MasterReq;")]),
    # Adjacent ranges touch without overlapping.
    ("LDF406", [("logical_value, 0xFFFF, \"invalid\";", "physical_value, 65001, 65535, 1, 0;")]),
    # A delay in a time base that decimal fractions cannot represent exactly.
    ("LDF702", [("Master: BCM, 5 ms, 0.1 ms;", "Master: BCM, 0.1 ms, 0.1 ms;"),
                ("    LightHealth delay 10 ms;", "    LightHealth delay 10.7 ms;")]),
    # A slot as long as its frame may take, to the last digit a double holds: 8 data bytes
    # are 1.4 * 124 = 173.6 bit times, 9.041666... ms at 19.2 kbit/s, and no jitter.
    ("LDF703", [("Master: BCM, 5 ms, 0.1 ms;", "Master: BCM, 5 ms, 0 ms;"),
                ("    MasterReq delay 10 ms;", "    MasterReq delay 9.041666666666665 ms;")]),
    # A slot as long as its frame takes at the nominal bit rate: 124 bit times, 6.4583... ms.
    ("LDF701", [("    MasterReq delay 10 ms;", "    MasterReq delay 6.458333333333333 ms;")]),
    # A LIN 1.3 signal of whole bytes wider than 16 bits is written with one number.
    ("LDF312", [("LIN_protocol_version = \"2.1\";", "LIN_protocol_version = \"1.3\";"),
                ("LightLevel: 16, 0xFFFF,", "LightLevel: 24, 0xFFFF,")]),
]


@pytest.mark.parametrize(("rule_id", "replacements"), ACCEPTED)
def test_rule_accepts_what_is_right(rule_id, replacements):
    assert findings(replaced(*replacements), rule_id) == []


# A statement left out, whose field the lenient reading fills in with its default, and the rule
# that would judge that stand-in as written: (text of the clean cluster, replacement, rule).
LEFT_OUT = [
    ("    configured_NAD = 0x20;\n", "", "LDF601"),
    ("  SlaveResp: 0x3D {\n    SlaveRespB0, 0;\n  }\n", "", "LDF502"),
    ("  MasterReq: 0x3C {\n    MasterReqB0, 0;\n  }\n", "", "LDF502"),
    ("  Master: BCM, 5 ms, 0.1 ms;\n", "", "LDF507"),  # the master's name is unknown
]


@pytest.mark.parametrize(("old", "new", "rule_id"), LEFT_OUT)
def test_no_rule_judges_a_value_the_file_left_out(old, new, rule_id):
    assert findings(replaced((old, new)), rule_id) == []


# Numbers at the ends of what the records hold are reported, not computed with.
@pytest.mark.parametrize(("old", "new", "rule_id"), [
    ("    LightLevel, 8;", "    LightLevel, 2147483647;", "LDF302"),
    ("    LightLevel, 8;", "    LightLevel, -2147483648;", "LDF302"),
    ("LightLevel: 16, 0xFFFF,", "LightLevel: 2147483647, 0xFFFF,", "LDF304"),
    ("LightLevel: 16, 0xFFFF,", "LightLevel: -5, 0xFFFF,", "LDF304"),
    ("DoorSerial: 32,", "DoorSerial: 2147483647,", "LDF305"),
    ("LightHealth: 0x31, Light, 1 {", "LightHealth: 0x31, Light, -1 {", "LDF303"),
    ("LightHealth: 0x31,", "LightHealth: -1,", "LDF501"),
    ("  DoorGroup: 16 {\n    WindowPos, 0;", "  DoorGroup: 2147483647 {\n    WindowPos, 2147483000;", None),
    ("LightHealth: 0x31, Light, 1 {\n    LightError, 0;",
     "LightHealth: 0x31, Light, 268435455 {\n    LightError, 2147483000;", "LDF303"),
    ("LIN_speed = 19.2 kbps;", "LIN_speed = 0 kbps;", None),
    ("Master: BCM, 5 ms, 0.1 ms;", "Master: BCM, 0 ms, 0 ms;", None),
    # A delay so many time bases long that their quotient overflows a double.
    ("Master: BCM, 5 ms, 0.1 ms;", "Master: BCM, 1e-308 ms, 0.1 ms;", None),
])
def test_extreme_values(old, new, rule_id):
    found = {rule for rule, _, _ in findings(replaced((old, new)))}
    assert rule_id is None or rule_id in found


def test_selection_limits_the_rules_run():
    faulty = replaced(("WindowCmd, 0;", "Ghost, 0;"))
    record = lin_tools.to_tables(quillane.LdfParser("", faulty, lenient=True).parse())
    assert {f.rule.id for f in check_ldf(record, selection(["LDF3"]))} == {"LDF308"}
    assert {f.rule.id for f in check_ldf(record, selection(["LDF1"], ["LDF101"]))} == set()


def test_findings_name_the_items_in_order_of_place():
    faulty = replaced(("WindowCmd, 0;", "Ghost, 0;"))
    record = lin_tools.to_tables(quillane.LdfParser("", faulty, lenient=True).parse())
    found = check_ldf(record)
    assert [(f.rule.id, f.message) for f in found] == [
        ("LDF308", "signal 'WindowCmd' is carried by no frame"),
        ("LDF101", "frame 'BcmCommand' carries signal 'Ghost', which is not defined"),
    ]
    assert [(f.line, f.column) for f in found] == sorted((f.line, f.column) for f in found)


@pytest.mark.parametrize("rule", sorted(LDF_RULES.rules.values(), key=lambda rule: rule.id), ids=lambda rule: rule.id)
def test_catalogue_entry(rule):
    assert re.fullmatch(r"LDF[1-7]\d\d", rule.id)
    assert re.fullmatch(r"[a-z0-9]+(-[a-z0-9]+)*", rule.name)
    assert rule.severity in ("error", "warning")
    assert rule.summary.endswith(".") and rule.summary[0].isupper()
    assert 1 <= len(rule.example.splitlines()) <= 2
    assert CATALOGUE[rule.id] is rule


def test_rule_names_are_unique():
    names = [rule.name for rule in LDF_RULES.rules.values()]
    assert len(names) == len(set(names))


@pytest.mark.parametrize("enabled", [True, False])
def test_collector_state_is_kept(enabled):
    record = lin_tools.to_tables(quillane.LdfParser("", CLEAN, lenient=True).parse())
    (gc.enable if enabled else gc.disable)()
    try:
        check_ldf(record)
        assert gc.isenabled() is enabled
    finally:
        gc.enable()


def messages(text, rule_id=None):
    """(rule ID, message) of each finding in `text`."""
    record = lin_tools.to_tables(quillane.LdfParser("cluster.ldf", text, lenient=True).parse())
    return [(f.rule.id, f.message) for f in check_ldf(record) if rule_id in (None, f.rule.id)]


# One item at fault gives one finding, however many of its parts are wrong: (replacements, the
# rule, its one message).
ONE_FINDING_PER_ITEM = [
    # Tools write a range and a name for each of its raw values into every encoding.
    ([('logical_value, 0, \"stop\";\n    logical_value, 1, \"up\";\n    logical_value, 2, \"down\";',
       'physical_value, 0, 3, 1, 0; logical_value, 0, \"a\"; logical_value, 1, \"b\"; logical_value, 2, \"c\";'
       ' logical_value, 3, \"d\";')],
     "LDF406", "encoding 'WindowCmdEncoding' gives raw values 0 to 3 a second meaning"),
    ([("physical_value, 0, 65000, 0.5, 0, \"lux\";", "physical_value, 0, 10, 1, 0; physical_value, 5, 20, 1, 0;"),
      ("logical_value, 0xFFFF, \"invalid\";", "logical_value, 15, \"x\"; logical_value, 30, \"y\";")],
     "LDF406", "encoding 'LightEncoding' gives raw values 5 to 10, 15 a second meaning"),
    ([("LightEncoding: LightLevel;", "LightEncoding: LightLevel, AmbientLight, WindowPos;")],
     "LDF404", "encoding 'LightEncoding' uses raw values 0 to 65535, but signals 'AmbientLight' (0 to 255) and "
     "'WindowPos' (0 to 255) hold less"),
    ([("SerialEncoding: DoorSerial;", "SerialEncoding: DoorSerial, WindowCmd, LightLevel;")],
     "LDF405", "signals 'WindowCmd' and 'LightLevel' are given a representation more than once"),
    ([("LightEncoding: LightLevel;", "LightEncoding: LightLevel, Ghost, Phantom;")],
     "LDF114", "encoding 'LightEncoding' represents signals 'Ghost' and 'Phantom', which are not defined"),
    ([("LightError: 1, 0, Light, BCM;", "LightError: 1, 0, Light, Ghost, BCM, Phantom;")],
     "LDF104", "signal 'LightError' is subscribed by 'Ghost' and 'Phantom', which are not nodes"),
    ([("DoorStatus, LightStatus;", "DoorStatus, Ghost, LightStatus, Phantom;")],
     "LDF107", "event-triggered frame 'SlaveEvents' stands for frames 'Ghost' and 'Phantom', which are not defined"),
    ([("fault_state_signals = WindowPos;", "fault_state_signals = Ghost, WindowPos, Phantom;")],
     "LDF111", "node 'DoorFL' lists fault state signals 'Ghost' and 'Phantom', which are not defined"),
    ([("    WindowPos, 8;\n    DoorError, 16;", "    WindowPos, 0;\n    DoorError, 16;"), ("    LightLevel, 8;", "    "
        "LightLevel, 0;")],
     "LDF505", "event-triggered frame 'SlaveEvents' stands for frames 'DoorStatus' and 'LightStatus', which carry a "
     "signal in the first byte"),
    ([("DoorStatus, LightStatus;", "DoorStatus, LightStatus, BcmCommand, BcmCommand;")],
     "LDF508", "event-triggered frame 'SlaveEvents' stands for frames 'BcmCommand' (published by 'BCM') and "
     "'BcmCommand' (published by 'BCM'), none of them by a slave"),
]


@pytest.mark.parametrize(("replacements", "rule_id", "message"), ONE_FINDING_PER_ITEM)
def test_one_finding_per_item(replacements, rule_id, message):
    assert messages(replaced(*replacements), rule_id) == [(rule_id, message)]


# A name defined twice: the second definition is the duplicate rule's finding alone, however
# wrong it is besides, and the rules look the name up in its first definition.
DEFINED_TWICE = [
    ("  LightError: 1, 0, Light, BCM;\n", "  LightError: 1, 0, Light, BCM;\n  LightError: 24, 7, Ghost, Phantom;\n",
     "LDF202"),
    ("  LightHealth: 0x31, Light, 1 {", "  LightHealth: 0x7F, Ghost, 9 { Phantom, 70; }\n  LightHealth: 0x31, Light, "
                                        "1 {",
     None),
    ("  SerialEncoding {", "  LightEncoding { physical_value, 9, 1, 1, 0; logical_value, 9, \"x\"; }\n  "
                           "SerialEncoding {",
     "LDF205"),
    ("  Light {\n    LIN_protocol", "  DoorFL "
                                    "{ LIN_protocol = \"2.1\"; configured_NAD = 0xFF; response_error = Ghost; }\n"
     "  Light {\n    LIN_protocol", "LDF208"),
]


@pytest.mark.parametrize(("old", "new", "duplicate_rule"), DEFINED_TWICE)
def test_a_name_defined_twice_is_reported_once(old, new, duplicate_rule):
    found = messages(replaced((old, new)))
    if duplicate_rule is None:  # the first definition is the faulty one: it is judged, not the second
        assert {rule for rule, _ in found} >= {"LDF203", "LDF105", "LDF501", "LDF303"}
        assert not any("'Light'" in message and rule == "LDF105" for rule, message in found)
    else:
        assert [rule for rule, _ in found] == [duplicate_rule]


# Product identification had no limits before LIN 2.0 (LIN 1.x nodes give it in other forms).
@pytest.mark.parametrize("version", ["1.3", "1.2"])
def test_product_id_limits_start_at_lin_2_0(version):
    faulty = replaced(("product_id = 0x1E, 0x0202;", "product_id = 0x7FFF, 0x10000, 256;"))
    assert {rule for rule, _ in messages(faulty)} >= {"LDF602", "LDF603", "LDF604"}
    older = faulty.replace("LIN_protocol = \"2.1\";\n    configured_NAD = 0x20;",
                           f"LIN_protocol = \"{version}\";\n    configured_NAD = 0x20;")
    assert not {rule for rule, _ in messages(older)} & {"LDF602", "LDF603", "LDF604"}
