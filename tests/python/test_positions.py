"""Where each record's first token stands, as to_plain(..., positions=True) shows it.

The fixtures are written so that every record type occurs, and the token each record
begins at can be told from the record itself: its name for a named item, its keyword or
value for the rest. Walking the records and their plain dicts side by side, the text at
each dict's line and column must begin with that token.
"""

import marvessa
import pytest
import quillane
from lin_tools import to_plain

LDF = """\
/* a comment before the first token */ LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LIN_speed = 19.2 kbps;
Nodes {
  Master: Body, 5 ms, 0.1 ms;
  Slaves: Seat;
}
composite {
  configuration Variant1 {
    Seat { SeatL, SeatR }
  }
}
Signals { Temp: 16, 0, Body, Seat; Heater: 8, {1, 2}, Seat, Body; }
Diagnostic_signals { Diag0: 8, 0; Diag1: 8, 0; }
Frames {
  TempFrame: 0x10, Body, 2 {
    Temp, 0;
  }
}
Sporadic_frames { Sporadic1: TempFrame; }
Event_triggered_frames {
  Event1: Normal, 0x3A, TempFrame;
}
Diagnostic_frames {
  MasterReq: 0x3C { Diag0, 0; }
  SlaveResp: 0x3D { Diag1, 0; }
}
Node_attributes {
  Seat {
    LIN_protocol = "2.1";
    configured_NAD = 0x01;
    product_id = 0x1234, 0x5678;
    response_error = Temp;
    configurable_frames { TempFrame = 0x01; }
  }
}
Schedule_tables {
  Normal {
    TempFrame delay 10 ms;
    AssignNAD { Seat } delay 5 ms;
  }
}
Signal_groups {
  Group1: 16 { Heater, 0; }
}
Signal_encoding_types {
  TempEnc {
    logical_value, 0, "stop";
    physical_value, 0, 100, 1, 0, "degC";
  }
}
Signal_representation {
  TempEnc: Temp;
}
"""

NCF = """\
node_capability_file;
LIN_language_version = "2.1";
node Seat {
  general {
    LIN_protocol_version = "2.1";
    supplier = 0x1234; function = 0x0001; variant = 1;
    bitrate = automatic min 10 kbps max 20 kbps;
  }
  diagnostic { NAD = 1 to 3; }
  frames {
    publish SeatStatus {
      length = 2;
      signals {
        Belt { size = 1; init_value = 0; offset = 0; BeltEnc; }
        Tilt { size = 16; init_value = {1, 2}; offset = 8; }
      }
    }
  }
  encoding {
    BeltEnc {
      logical_value, 0, "closed";
      physical_value, 0, 100, 1, 0, "deg";
    }
  }
  status_management { response_error = Belt; }
}
"""

ENCODING_KEYWORDS = {"logical": "logical_value", "range": "physical_value", "physical": "physical_value"}

# The first token of each record that is not a named item.
FIRST_TOKENS = {
    "LdfFile": lambda r: "LIN_description_file",
    "NcfFile": lambda r: "node_capability_file",
    "LdfNodeDefinition": lambda r: "Nodes",
    "LdfNodeComposition": lambda r: "composite",
    "LdfProductId": lambda r: "product_id",
    "LdfDiagnosticFrame": lambda r: "MasterReq",
    "LdfInitValue": lambda r: "{" if r.is_array else str(r.scalar),
    "NcfInitValue": lambda r: "{" if r.is_array else str(r.scalar),
    "LdfScheduleTableCommand": lambda r: r.frame_name if r.type == "Frame" else r.type,
    "LdfSignalEncodingValue": lambda r: ENCODING_KEYWORDS[r.value_type],
    "NcfGeneralDef": lambda r: "general",
    "NcfDiagnosticDef": lambda r: "diagnostic",
    "NcfBitrateDefinition": lambda r: r.type,
    "NcfFrameProperties": lambda r: "length",
    "NcfSignalProperties": lambda r: "size",
    "NcfEncodingValue": lambda r: ENCODING_KEYWORDS[r.type],
    "NcfLogicalValue": lambda r: "logical_value",
    "NcfPhysicalRange": lambda r: "physical_value",
    "NcfStatusManagement": lambda r: "status_management",
}
NAME_FIELDS = ("name", "signal_name", "composite_node", "encoding_name", "frame_name")


def first_token(record):
    """The text the record's first token begins with: a named item's name, else as above."""
    kind = type(record).__name__
    if kind in FIRST_TOKENS:
        return FIRST_TOKENS[kind](record)
    return next(getattr(record, field) for field in NAME_FIELDS if hasattr(record, field))


def records_with_dicts(record, plain):
    """Every record below `record` (itself included) paired with its plain dict."""
    yield record, plain
    for name, value in plain.items():
        if name in ("line", "column"):
            continue
        attribute = getattr(record, name)
        if isinstance(value, dict):
            yield from records_with_dicts(attribute, value)
        elif isinstance(value, list) and value and isinstance(value[0], dict):
            for element, element_plain in zip(attribute, value):
                yield from records_with_dicts(element, element_plain)


@pytest.mark.parametrize(("parser", "text", "module"), [
    (quillane.LdfParser, LDF, quillane), (marvessa.NcfParser, NCF, marvessa),
], ids=["ldf", "ncf"])  # fmt: skip
def test_every_record_dict_holds_the_position_of_its_first_token(parser, text, module):
    made = parser("positions", text)
    root = made.parse()
    assert made.get_diagnostics() == []
    lines = text.splitlines()
    seen = set()
    for record, plain in records_with_dicts(root, to_plain(root, positions=True)):
        kind = type(record).__name__
        seen.add(kind)
        assert list(plain)[-2:] == ["line", "column"], kind
        at = lines[plain["line"] - 1][plain["column"] - 1 :]
        assert at.startswith(first_token(record)), (kind, plain["line"], plain["column"], at)
    # Every record class of the module occurs in its fixture.
    assert seen == {name for name in dir(module) if name.startswith(("Ldf", "Ncf")) and not name.endswith("Parser")}


def test_the_root_starts_at_the_first_token_after_a_comment():
    root = to_plain(quillane.LdfParser("positions", LDF).parse(), positions=True)
    assert (root["line"], root["column"]) == (1, LDF.index("LIN_description_file") + 1)


def test_a_record_the_text_does_not_give_has_position_zero():
    # A signal without init_value: its initial value is a record the text never wrote.
    text = NCF.replace("size = 16; init_value = {1, 2}; offset = 8;", "size = 16; offset = 8;")
    root = marvessa.NcfParser("positions", text).parse()
    angle = root.nodes[0].frames[0].signals[1]
    plain = to_plain(angle, positions=True)
    assert (plain["properties"]["init_value"]["line"], plain["properties"]["init_value"]["column"]) == (0, 0)


def test_positions_are_left_out_unless_asked_for():
    plain = to_plain(quillane.LdfParser("positions", LDF).parse())
    assert "line" not in plain and "line" not in plain["frames"][0]
