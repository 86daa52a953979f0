"""The canonical layout: grammar order, one statement per line, four-space blocks, units written
out, identifiers in hexadecimal, reals in their shortest form, lenient forms where needed."""

import pytest

import marvessa
import quillane
from lin_tools import to_ldf, to_ncf
from fixtures.writer.support import LDF, ldf_plain, ncf_plain, plain_of, set_at


def test_an_ldf_in_the_canonical_layout():
    assert to_ldf(ldf_plain()).startswith(
        "LIN_description_file;\n"
        'LIN_protocol_version = "2.1";\n'
        'LIN_language_version = "2.1";\n'
        "LIN_speed = 19.2 kbps;\n"
        "Channel_name = Body;\n"
        "\n"
        "Nodes {\n"
        "    Master: M, 5 ms, 0.1 ms;\n"
        "    Slaves: S;\n"
        "}\n"
        "\n"
        "Signals {\n"
        "    Lamp: 8, 0, M, S;\n"
        "    Ack: 1, 0, S, M;\n"
        "}\n"
        "\n"
        "Frames {\n"
        "    Command: 0x10, M, 1 {\n"
        "        Lamp, 0;\n"
        "    }\n"
    )


def test_an_ncf_in_the_canonical_layout():
    assert to_ncf(ncf_plain()).startswith(
        "node_capability_file;\n"
        'LIN_language_version = "2.2";\n'
        "\n"
        "node Lamp {\n"
        "    general {\n"
        '        LIN_protocol_version = "2.2";\n'
        "        supplier = 0x1E;\n"
        "        function = 0x1;\n"
        "        variant = 0x0;\n"
        "        bitrate = automatic min 9.6 kbps max 19.2 kbps;\n"
        "    }\n"
        "    diagnostic {\n"
        "        NAD = 0x10 to 0x13;\n"
        "    }\n"
    )


def test_sections_come_in_grammar_order_whatever_the_order_read():
    # Signal groups are read leniently before the signals; they are written after the schedule tables.
    text = LDF.replace("Signals {", "Signal_groups { G: 8 { Lamp, 0; } } Signals {")
    written = to_ldf(plain_of(quillane.LdfParser, text, lenient=True))
    assert written.index("\nSignal_groups {") > written.index("\nSchedule_tables {") > written.index("\nSignals {")


LDF_LINES = [
    ("speed", 20.0, "LIN_speed = 20 kbps;"),
    ("speed", 0.1, "LIN_speed = 0.1 kbps;"),
    ("speed", 1e-7, "LIN_speed = 1e-7 kbps;"),
    ("speed", 1.5e300, "LIN_speed = 1.5e300 kbps;"),
    ("speed", 19, "LIN_speed = 19 kbps;"),
    ("nodes.jitter", 0.30000000000000004, "    Master: M, 5 ms, 0.30000000000000004 ms;"),
    ("frames[0].frame_id", 60, "    Command: 0x3C, M, 1 {"),
    ("node_attributes[0].configured_nad", 0x7F, "        configured_NAD = 0x7F;"),
    ("node_attributes[0].product_id.variant", 255, "        product_id = 0x1E, 0x1, 0xFF;"),
    ("signals[0].init_value", {"is_array": True, "scalar": 0, "array_values": [1, 255]},
     "    Lamp: 8, { 1, 255 }, M, S;"),
    ("signals[0].size", 16, "    Lamp: 16, 0, M, S;"),
    ("signal_encoding_types[0].values[0].text", "", "        logical_value, 0;"),
    # No escapes and no comments inside a literal: its text goes out as it is.
    ("signal_encoding_types[0].values[0].text", "é, \\n // not a comment",
     '        logical_value, 0, "é, \\n // not a comment";'),
    ("protocol_version", "J2602_1_1.0", 'LIN_protocol_version = "J2602_1_1.0";'),
    ("file_revision", "7", 'LDF_file_revision = "7";'),
]
# Values that only the lenient grammar reads are written in its form.
LDF_LENIENT_LINES = [
    ("channel_name", "Body LIN", 'Channel_name = "Body LIN";'),
    ("event_triggered_frames[0].schedule_table", "", "    Event: 0x3A, Reply;"),
    ("nodes.master", "Master", "    Master: Master, 5 ms, 0.1 ms;"),
]


@pytest.mark.parametrize(("lenient", "path", "value", "line"),
                         [(False, *row) for row in LDF_LINES] + [(True, *row) for row in LDF_LENIENT_LINES])
def test_an_ldf_value_is_spelled(lenient, path, value, line):
    plain = ldf_plain()
    set_at(plain, path, value)
    text = to_ldf(plain)
    assert line in text.splitlines()
    assert plain_of(quillane.LdfParser, text, lenient=lenient) == plain


NCF_LINES = [
    ("nodes[0].general.bitrate", {"type": "select", "min_br": None, "max_br": None, "rates": [9.6, 19.2],
                                  "fixed_rate": None}, "        bitrate = select { 9.6 kbps, 19.2 kbps };"),
    ("nodes[0].general.bitrate", {"type": "fixed", "min_br": None, "max_br": None, "rates": [], "fixed_rate": 10.4},
     "        bitrate = 10.4 kbps;"),
    ("nodes[0].general.sends_wake_up_signal", False, "        sends_wake_up_signal = no;"),
    ("nodes[0].diagnostic.nad_rhs", None, "        NAD = 0x10;"),
    ("nodes[0].diagnostic.support_sids", [176, 178], "        support_sid { 176, 178 };"),
    ("nodes[0].frames[0].properties.min_period", 10, "            min_period = 10 ms;"),
    ("nodes[0].frames[0].signals[0].properties.encoding_name", None, "                    offset = 0;"),
    ("nodes[0].frames[0].signals[0].properties.init_value",
     {"is_array": True, "scalar": 0, "array_values": [18, 52]}, "                    init_value = { 18, 52 };"),
    ("nodes[0].encodings[0].values[1].logical_value.text_info", "", '            logical_value, 255, "";'),
    ("nodes[0].free_text", "two\nlines", '        "two'),
]


@pytest.mark.parametrize(("path", "value", "line"), NCF_LINES)
def test_an_ncf_value_is_spelled(path, value, line):
    plain = ncf_plain()
    set_at(plain, path, value)
    text = to_ncf(plain)
    assert line in text.splitlines()
    assert plain_of(marvessa.NcfParser, text) == plain


def test_a_nad_list_follows_its_first_value():
    plain = ncf_plain()
    set_at(plain, "nodes[0].diagnostic.nad_rhs", None)
    set_at(plain, "nodes[0].diagnostic.nad_list", [0x11, 0x12])
    assert "        NAD = 0x10, 0x11, 0x12;" in to_ncf(plain).splitlines()


def test_a_cluster_without_slaves_has_no_slaves_line():
    plain = ldf_plain()
    set_at(plain, "nodes.slaves", [])
    text = to_ldf(plain)
    assert "Slaves" not in text
    assert plain_of(quillane.LdfParser, text, lenient=True) == plain


def test_optional_statements_left_out_are_not_written():
    plain = ldf_plain()
    for path in ("channel_name", "file_revision"):
        set_at(plain, path, None)
    set_at(plain, "event_triggered_frames", [])
    text = to_ldf(plain)
    assert "Channel_name" not in text and "Event_triggered_frames" not in text
    assert plain_of(quillane.LdfParser, text) == plain


@pytest.mark.parametrize(("old", "new", "line"), [
    ("Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }", "Nodes { Commander: M, 5 ms, 0.1 ms; Responders: S; }",
     "    Slaves: S;"),
    ("Command: 0x10, M, 1 {", "Command: 0x10, M {", "    Command: 0x10, M, 2 {"),
    ('LIN_protocol = "2.1";', "LIN_protocol = 2.0;", '        LIN_protocol = "2.0";'),
])
def test_an_older_grammar_read_leniently_is_written_in_the_current_one(old, new, line):
    plain = plain_of(quillane.LdfParser, LDF.replace(old, new), lenient=True)
    text = to_ldf(plain, exact=True)
    assert line in text.splitlines()
    assert plain_of(quillane.LdfParser, text) == plain
