"""Values the writer refuses: a ValueError naming the path of the value, and no text."""

import re

import pytest

import marvessa
from lin_tools import to_ldf, to_ncf
from fixtures.writer.support import DELETE, NCF, ldf_plain, ncf_plain, set_at

LDF_REFUSALS = [
    # The shape of plain data.
    ("frames[0].signals[0].signal_offset", "8", "frames[0].signals[0].signal_offset: expected int, got str"),
    ("speed", True, "speed: expected float, got bool"),
    ("speed", None, "speed: expected float, got None"),
    ("nodes.master", ["M"], "nodes.master: expected str, got list"),
    ("nodes.slaves", "S", "nodes.slaves: expected a list, got str"),
    ("nodes", [], "nodes: expected a dict of LdfNodeDefinition, got list"),
    ("nodes.jitter", DELETE, "nodes.jitter: missing"),
    ("frames[1].colour", "red", "frames[1].colour: no such field of LdfFrame"),
    # Values that have no spelling.
    ("nodes.master", "Front Door", "nodes.master: 'Front Door' is not a name"),
    ("signals[1].subscribed_by", ["M", "9"], "signals[1].subscribed_by[1]: '9' is not a name"),
    ("frames[0].frame_id", 2**31, "frames[0].frame_id: 2147483648 is out of range -2147483648..2147483647"),
    ("signals[0].size", -(2**31) - 1, "signals[0].size: -2147483649 is out of range -2147483648..2147483647"),
    ("speed", float("nan"), "speed: nan is not a finite number"),
    ("nodes.time_base", float("inf"), "nodes.time_base: inf is not a finite number"),
    ("protocol_version", 'say "2.1"', "protocol_version: a string cannot hold a double quote"),
    ("signal_encoding_types[0].values[0].text", "C:\\", "signal_encoding_types[0].values[0].text: "
                                                          "a string cannot end with a backslash"),
    # Values that contradict one another or the grammar.
    ("nodes.bit_length", 48.0, "nodes.tolerant: bit_length and tolerant are written together"),
    ("signals[0].init_value.array_values", [1], "signals[0].init_value.array_values: "
                                                "a scalar initial value has no array values"),
    ("signals[0].init_value.is_array", True, "signals[0].init_value.array_values: "
                                             "an array initial value holds at least one value"),
    ("schedule_tables[0].commands[0].nad", 5, "schedule_tables[0].commands[0].nad: a Frame command has no nad"),
    ("schedule_tables[0].commands[1].data", [1, 2], "schedule_tables[0].commands[1].data: "
                                                    "a DataDump command holds 5 values"),
    ("schedule_tables[0].commands[1].type", "Wait", "schedule_tables[0].commands[1].type: "
                                                    "'Wait' is not a schedule command"),
    ("signal_encoding_types[0].values[0].signal_value", 0.5, "signal_encoding_types[0].values[0].signal_value: "
                                                             "0.5 is not an integer"),
    ("signal_encoding_types[0].values[0].signal_value", float("inf"), "signal_encoding_types[0].values[0]."
                                                                      "signal_value: inf is not an integer"),
    ("signal_encoding_types[0].values[0].signal_value", float("nan"), "signal_encoding_types[0].values[0]."
                                                                      "signal_value: nan is not an integer"),
    ("signal_encoding_types[0].values[0].scale", 2.0, "signal_encoding_types[0].values[0].scale: "
                                                      "a logical value has no scale"),
    ("signal_encoding_types[0].values[1].value_type", "linear", "signal_encoding_types[0].values[1].value_type: "
                                                               "'linear' is not one of logical, range, bcd, ascii"),
    ("sporadic_frames", [{"name": "Sp", "frame_names": []}], "sporadic_frames[0].frame_names: needs at least one name"),
    ("diagnostic_frames", [{"master_id": 60, "slave_id": 61, "master_signals": [], "slave_signals": []}] * 2,
     "diagnostic_frames: an LDF holds one pair of diagnostic frames"),
]


NCF_REFUSALS = [
    ("nodes[0].general.supplier_id", "0x1E", "nodes[0].general.supplier_id: expected int, got str"),
    ("nodes[0].name", "Lamp 1", "nodes[0].name: 'Lamp 1' is not a name"),
    ("nodes[0].general.bitrate.type", "fast", "nodes[0].general.bitrate.type: "
                                              "'fast' is not one of automatic, select, fixed"),
    ("nodes[0].general.bitrate.rates", [9.6], "nodes[0].general.bitrate.rates: type 'automatic' has no rates"),
    ("nodes[0].general.volt_from", 8.0, "nodes[0].general.volt_to: volt_from and volt_to are written together"),
    ("nodes[0].diagnostic.nad_list", [0x14], "nodes[0].diagnostic.nad_list: a NAD range has no list"),
    ("nodes[0].frames[0].kind", "send", "nodes[0].frames[0].kind: 'send' is not publish or subscribe"),
    ("nodes[0].encodings[0].values[0].logical_value", {"signal_value": 1, "text_info": None},
     "nodes[0].encodings[0].values[0].logical_value: type 'physical' has no logical_value"),
    ("nodes[0].encodings[0].values[1].logical_value", None,
     "nodes[0].encodings[0].values[1].logical_value: a logical value needs it"),
    ("nodes[0].free_text", 'say "hi"', "nodes[0].free_text: a string cannot hold a double quote"),
]


@pytest.mark.parametrize(("write", "plain_data", "path", "value", "message"),
                         [(to_ldf, ldf_plain, *row) for row in LDF_REFUSALS]
                         + [(to_ncf, ncf_plain, *row) for row in NCF_REFUSALS])
def test_plain_data_that_cannot_be_written(write, plain_data, path, value, message):
    plain = plain_data()
    set_at(plain, path, value)
    with pytest.raises(ValueError, match=f"^{re.escape(message)}$"):
        write(plain)


EXACT_REFUSALS = [
    ("channel_name", "Body LIN", "channel_name: 'Body LIN' is not a name"),
    ("nodes.master", "Master", "nodes.master: 'Master' is a keyword"),
    ("nodes.slaves", [], "nodes.slaves: a cluster without slaves"),
    ("event_triggered_frames[0].schedule_table", "", "event_triggered_frames[0].schedule_table: "
                                                     "an event-triggered frame without a collision table"),
    ("node_attributes[0].response_error_signal", "", "node_attributes[0].response_error_signal: "
                                                     "a node without a response error signal"),
]


@pytest.mark.parametrize(("path", "value", "message"), EXACT_REFUSALS)
def test_only_the_exact_grammar_when_asked(path, value, message):
    plain = ldf_plain()
    set_at(plain, path, value)
    to_ldf(plain)
    with pytest.raises(ValueError, match=f"^{re.escape(message)}, which only the lenient grammar reads$"):
        to_ldf(plain, exact=True)


def test_an_ncf_keyword_as_a_signal_name_is_only_lenient():
    plain = ncf_plain()
    set_at(plain, "nodes[0].frames[0].signals[0].name", "size")
    assert "                size {" in to_ncf(plain).splitlines()
    with pytest.raises(ValueError, match=r"^nodes\[0\]\.frames\[0\]\.signals\[0\]\.name: 'size' is a keyword"):
        to_ncf(plain, exact=True)


@pytest.mark.parametrize("changes", [
    {"schedule_tables[0].name": "Frames"},
    # The value blamed is the one that spoils the reading, not the first lenient one written.
    {"nodes.master": "Master", "signals[1].name": "Frames"},
])
def test_a_lenient_form_the_lenient_grammar_does_not_take_there_is_refused(changes):
    # A section's keyword as the name a statement starts with reads as that section.
    plain = ldf_plain()
    for path, value in changes.items():
        set_at(plain, path, value)
    blamed = list(changes)[-1]
    with pytest.raises(ValueError, match=f"^{re.escape(blamed)}: has no form that reads back the same$"):
        to_ldf(plain)


@pytest.mark.parametrize(("write", "value", "message"), [
    (to_ldf, 42, "LdfFile: expected a dict of LdfFile, got int"),
    (to_ldf, marvessa.NcfParser("", NCF).parse(), "LdfFile: expected a dict of LdfFile, got NcfFile"),
    (to_ncf, ["node"], "NcfFile: expected a dict of NcfFile, got list"),
    (to_ncf, marvessa.NcfParser("", NCF).parse().nodes[0], "expected NcfFile or its plain data, got NcfNodeDef"),
])
def test_a_value_that_is_no_file(write, value, message):
    with pytest.raises(ValueError, match=f"^{re.escape(message)}$"):
        write(value)
