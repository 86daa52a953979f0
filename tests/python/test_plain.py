"""to_plain: records of both modules as plain dicts, lists and scalars."""

import json
import pathlib

import pytest

import marvessa
import quillane
from lin_tools import to_plain

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"


def parsed(parser_class, name):
    return parser_class(str(EXAMPLES / name)).parse()


def test_ldf_tree_fields_in_declared_order():
    ldf = to_plain(parsed(quillane.LdfParser, "cluster.ldf"))
    assert list(ldf) == [
        "filename", "protocol_version", "language_version", "file_revision", "speed", "channel_name",
        "nodes", "node_composition", "signals", "diagnostic_signals", "frames", "sporadic_frames",
        "event_triggered_frames", "diagnostic_frames", "node_attributes", "schedule_tables",
        "signal_groups", "signal_encoding_types", "signal_representations",
    ]
    assert ldf["speed"] == 19.2 and ldf["file_revision"] == "1.3" and ldf["node_composition"] is None
    assert ldf["nodes"] == {
        "master": "BCM", "time_base": 5.0, "jitter": 0.1, "bit_length": 48.0, "tolerant": 40.0,
        "slaves": ["DoorFL", "RainLight"],
    }
    assert ldf["frames"][0]["signals"][0] == {"signal_name": "WindowCmd", "signal_offset": 0}
    assert ldf["signals"][5]["init_value"] == {"is_array": True, "scalar": 0, "array_values": [0, 0, 0x12, 0x34]}
    assert ldf["node_attributes"][1]["product_id"] == {"supplier_id": 0x1E, "function_id": 0x0202, "variant": None}


def test_ncf_tree_shows_what_the_record_texts_leave_out():
    node = to_plain(parsed(marvessa.NcfParser, "node.ncf"))["nodes"][0]
    assert list(node) == ["name", "general", "diagnostic", "frames", "encodings", "status", "free_text"]
    assert node["general"]["bitrate"] == {
        "type": "automatic", "min_br": 9.6, "max_br": 19.2, "rates": [], "fixed_rate": None,
    }
    assert node["general"]["sends_wake_up_signal"] is True
    assert node["frames"][1]["properties"]["event_triggered_frame"] == "ETF_Doors"
    assert node["encodings"][1]["values"][1] == {
        "type": "logical",
        "logical_value": {"signal_value": 255, "text_info": "unknown"},
        "physical_range": None,
    }


@pytest.mark.parametrize(
    ("parser_class", "text"),
    [
        (quillane.LdfParser, "LIN_description_file"),
        (marvessa.NcfParser, "node_capability_file;\nLIN_language_version = 2.2;"),
    ],
)
def test_diagnostic_with_severity_name(parser_class, text):
    parser = parser_class("in.txt", text)
    parser.parse()
    first = parser.get_diagnostics()[0]
    assert to_plain(first) == {
        "severity": "Error", "file": "in.txt", "line": first.line, "column": first.column, "message": first.message,
    }


@pytest.mark.parametrize("module", [quillane, marvessa])
def test_enumeration_values_by_name(module):
    assert [to_plain(member) for member in module.Diagnostic.Severity.__members__.values()] == [
        "Error", "Warning", "Info",
    ]


EXAMPLE_FILES = [(quillane.LdfParser, "cluster.ldf"), (marvessa.NcfParser, "node.ncf")]


@pytest.mark.parametrize(("parser_class", "name"), EXAMPLE_FILES)
def test_whole_tree_is_json_data(parser_class, name):
    tree = to_plain(parsed(parser_class, name))
    assert json.loads(json.dumps(tree)) == tree


@pytest.mark.parametrize(
    "value", [object(), quillane.LdfParser(content="x"), {"a": 1}, (1, 2)], ids=["object", "parser", "dict", "tuple"]
)
def test_values_that_are_no_records(value):
    with pytest.raises(TypeError, match="cannot convert"):
        to_plain(value)
