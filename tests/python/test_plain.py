"""to_plain: records of both modules as plain dicts, lists and scalars."""

import gc
import json
import pathlib

import pytest

import marvessa
import quillane
from fixtures.cli.support import NCF_OK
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
        "slaves": ["DoorFL", "RainLight", "WindowLift_FL"],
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


# The native conversion against the same conversion written over the Python attributes.

FIXTURES = pathlib.Path(__file__).resolve().parent / "fixtures"
PARSERS = {".ldf": quillane.LdfParser, ".ncf": marvessa.NcfParser}


def attribute_walk(value):
    """The oracle: every property of a record's class in declaration order, read through
    Python and converted in turn; an enumeration value by its name."""
    if hasattr(type(value), "__members__"):
        return value.name
    if value is None or isinstance(value, (bool, int, float, str)):
        return value
    if isinstance(value, list):
        return [attribute_walk(item) for item in value]
    names = [name for name, member in vars(type(value)).items() if isinstance(member, property)]
    return {name: attribute_walk(getattr(value, name)) for name in names}


def as_text(tree):
    # JSON text tells apart what == does not: the order of keys, 1 from 1.0 and from True.
    return json.dumps(tree)


def parse_outcome(path):
    """The root record (None when a number conversion stopped the parse) and the diagnostics."""
    parser = PARSERS[path.suffix.lower()](str(path))
    try:
        result = parser.parse()
    except (ValueError, IndexError):
        result = None
    return result, parser.get_diagnostics()


def assert_native_matches_walk(path):
    result, diagnostics = parse_outcome(path)
    assert as_text(to_plain(result)) == as_text(attribute_walk(result)), path.name
    assert as_text(to_plain(diagnostics)) == as_text(attribute_walk(diagnostics)), path.name
    # Records read from the tree are views into it, converted just as well on their own.
    for name in attribute_walk(result) or ():
        part = getattr(result, name)
        assert as_text(to_plain(part)) == as_text(attribute_walk(part)), (path.name, name)


OWN_FILES = sorted(
    [*EXAMPLES.glob("*.ldf"), *EXAMPLES.glob("*.ncf"), *(FIXTURES / "ldf").glob("*.ldf"), *(FIXTURES / "ncf").glob("*.ncf")]
)


@pytest.mark.parametrize("path", OWN_FILES, ids=[path.name for path in OWN_FILES])
def test_native_conversion_equals_attribute_walk(path):
    assert_native_matches_walk(path)


def test_native_conversion_equals_attribute_walk_on_real_files(corpus_dir):
    paths = sorted(path for folder in ("ldf", "ncf") for path in (corpus_dir / folder).iterdir())
    assert {path.suffix.lower() for path in paths} == set(PARSERS)
    for path in paths:
        assert_native_matches_walk(path)


# Positions: "line" and "column" after every record's own fields.


def never_given(tree):
    """Whether a converted record holds only the values a record starts with."""
    if isinstance(tree, dict):
        return all(never_given(value) for value in tree.values())
    return tree in ("", 0, False, None, [])


def without_positions(tree, text_lines):
    """The tree with every record's position taken out, after checking that each record has
    one, as its last two keys, inside the text; 0:0 only for a record the text never gave
    (such as a signal's initial value left out), which holds nothing but starting values."""
    if isinstance(tree, list):
        return [without_positions(item, text_lines) for item in tree]
    if not isinstance(tree, dict):
        return tree
    *fields, line_key, column_key = tree
    assert (line_key, column_key) == ("line", "column"), list(tree)
    line, column = tree["line"], tree["column"]
    assert type(line) is int and type(column) is int, tree
    if (line, column) == (0, 0):
        assert never_given(tree), tree
    else:
        assert line >= 1 and column >= 1, tree
        assert line <= len(text_lines) and column <= len(text_lines[line - 1]) + 1, (line, column)
    return {key: without_positions(tree[key], text_lines) for key in fields}


@pytest.mark.parametrize("path", OWN_FILES, ids=[path.name for path in OWN_FILES])
def test_positions_follow_every_records_fields(path):
    result, diagnostics = parse_outcome(path)
    placed = to_plain(result, positions=True)
    assert as_text(without_positions(placed, path.read_bytes().split(b"\n"))) == as_text(to_plain(result))
    # A diagnostic has its own line and column; it gains nothing.
    assert as_text(to_plain(diagnostics, positions=True)) == as_text(to_plain(diagnostics))


LDF_TEXT = """LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LIN_speed = 19.2 kbps;
Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S1; }
Signals {
  Sig: 8, 0, M, S1;
}
Frames { F: 0x10, M, 1 { Sig, 0; } }
Node_attributes { }
Schedule_tables { T { F delay 10 ms; } }
"""
NCF_TEXT = NCF_OK


@pytest.mark.parametrize(
    ("parser_class", "text", "path", "position"),
    [
        (quillane.LdfParser, LDF_TEXT, [], (1, 1)),
        (quillane.LdfParser, LDF_TEXT, ["nodes"], (5, 1)),
        (quillane.LdfParser, LDF_TEXT, ["signals", 0], (7, 3)),
        (quillane.LdfParser, LDF_TEXT, ["frames", 0], (9, 10)),
        (quillane.LdfParser, LDF_TEXT, ["frames", 0, "signals", 0], (9, 26)),
        (quillane.LdfParser, LDF_TEXT, ["schedule_tables", 0], (11, 19)),
        (quillane.LdfParser, LDF_TEXT, ["schedule_tables", 0, "commands", 0], (11, 23)),
        (marvessa.NcfParser, NCF_TEXT, [], (1, 1)),
        (marvessa.NcfParser, NCF_TEXT, ["nodes", 0, "general"], (4, 3)),
        (marvessa.NcfParser, NCF_TEXT, ["nodes", 0, "diagnostic"], (5, 3)),
        (marvessa.NcfParser, NCF_TEXT, ["nodes", 0, "frames", 0, "signals", 0], (6, 46)),
        (marvessa.NcfParser, NCF_TEXT, ["nodes", 0, "status"], (7, 3)),
    ],
)
def test_position_is_the_records_first_token(parser_class, text, path, position):
    record = to_plain(parser_class("in.txt", text).parse(), positions=True)
    for step in path:
        record = record[step]
    assert (record["line"], record["column"]) == position


@pytest.mark.parametrize("enabled", [True, False], ids=["collector-on", "collector-off"])
def test_the_conversion_leaves_the_collector_as_it_found_it(enabled):
    # The native conversion pauses the cyclic collector while it builds the tree.
    tree = quillane.LdfParser(str(EXAMPLES / "cluster.ldf")).parse()
    (gc.enable if enabled else gc.disable)()
    try:
        to_plain(tree)
        assert gc.isenabled() is enabled
    finally:
        gc.enable()
