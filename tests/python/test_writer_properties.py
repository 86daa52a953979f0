"""The round trip on generated trees: any plain data of the records' shape that the grammar can
hold is written in the exact grammar and reads back, without a diagnostic, into the same data.

The trees are drawn from the records' own field tables; only what ties fields together (a
schedule command's kind and its arguments, an initial value's two forms, ...) is spelled out here.
"""

import os

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import marvessa
import quillane
from lin_tools import to_ldf, to_ncf, to_plain
from lin_tools.writer import ldf, ncf
from lin_tools.writer.records import fields

TREES = settings(max_examples=2000 if os.environ.get("LIN_STRESS") else 150, deadline=None, database=None,
                 suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large])

INTEGERS = st.integers(-(2**31), 2**31 - 1)
REALS = st.floats(allow_nan=False, allow_infinity=False)
# Any text but the two characters a literal cannot hold.
STRINGS = st.text(st.characters(exclude_characters='"\\', exclude_categories=["Cs"]), max_size=12)
# The fields of type str that hold a string literal; every other one holds a name.
STRING_FIELDS = {"protocol_version", "language_version", "file_revision", "version", "text", "conformance",
                 "free_text", "text_info"}
OPENING_KEYWORDS = {section for section, _, _ in ldf.SECTIONS} | {
    "LIN_description_file", "LIN_protocol_version", "LIN_language_version", "LDF_file_revision", "LIN_speed",
    "Channel_name"}
EMPTY = {"str": "", "int": 0, "float": 0.0, "bool": False, "optional": None, "list": []}


LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_"


def names(keywords):
    return st.builds(str.__add__, st.sampled_from(LETTERS), st.text(LETTERS + "0123456789", max_size=7)).filter(
        lambda name: name not in keywords)


def trees(module, root, keywords, whole, given):
    """Plain data of `root`: a record named in `whole` is drawn by its strategy there, a field
    named in `given[record]` by its strategy, every other field by its type."""

    def record(name):
        if name in whole:
            return whole[name]
        own = given.get(name, {})
        return st.fixed_dictionaries({field: own[field] if field in own else by_type(shape, field)
                                      for field, shape in fields(module, name)})

    def by_type(shape, field):
        if shape.kind == "optional":
            return st.none() | by_type(shape.item, field)
        if shape.kind == "list":
            # A list of names is a name list, which holds at least one name.
            return st.lists(by_type(shape.item, field), min_size=int(shape.item.kind == "str"), max_size=3)
        if shape.kind == "str":
            return STRINGS if field in STRING_FIELDS else names(keywords)
        simple = {"int": INTEGERS, "float": REALS, "bool": st.booleans()}.get(shape.kind)
        return simple if simple is not None else st.deferred(lambda: record(shape.kind))

    return record(root)


def defaults(module, name, **given):
    """A record with every field at its default but those given."""
    return st.fixed_dictionaries({field: given.get(field, st.just(EMPTY[shape.kind]))
                                  for field, shape in fields(module, name)})


INIT_VALUES = st.one_of(
    st.fixed_dictionaries({"is_array": st.just(False), "scalar": INTEGERS, "array_values": st.just([])}),
    st.fixed_dictionaries({"is_array": st.just(True), "scalar": st.just(0),
                           "array_values": st.lists(INTEGERS, min_size=1, max_size=4)}),
)
BOTH_OR_NEITHER = st.none() | st.tuples(REALS, REALS)


def with_pair(strategy, first, second):
    """Records of `strategy` whose two optional fields are both given or both absent."""
    return st.tuples(strategy, BOTH_OR_NEITHER).map(
        lambda drawn: {**drawn[0], first: drawn[1] and drawn[1][0], second: drawn[1] and drawn[1][1]})


def ldf_command(kind):
    forms = {"name": names(ldf.KEYWORDS), "hex": INTEGERS, "int": INTEGERS}
    arguments = {field: forms[form] for field, form in ldf.COMMAND_ARGUMENTS[kind] if form != "data"}
    if kind == "Frame":
        arguments["frame_name"] = forms["name"]
    if kind in ldf.DATA_LENGTHS:
        arguments["data"] = st.lists(INTEGERS, min_size=ldf.DATA_LENGTHS[kind], max_size=ldf.DATA_LENGTHS[kind])
    command = defaults(quillane, "LdfScheduleTableCommand", type=st.just(kind), frame_time=REALS, **arguments)
    if kind != "AssignFrameIdRange":
        return command
    pids = st.none() | st.tuples(*[INTEGERS] * 4)
    return st.tuples(command, pids).map(lambda drawn: {**drawn[0], **dict(zip(ldf.PIDS, drawn[1] or [None] * 4))})


def ldf_encoding_value(kind):
    given = {field: STRINGS if field == "text" else INTEGERS if field.endswith("_value") else REALS
             for field in ldf.VALUE_FIELDS[kind]}
    if kind == "logical":
        given["signal_value"] = INTEGERS.map(float)
    return defaults(quillane, "LdfSignalEncodingValue", value_type=st.just(kind), **given)


def ldf_trees(lenient=False):
    """LDF trees in the exact grammar; with `lenient`, also with the values that only the lenient
    grammar reads: keywords as node names, any channel name, clusters without slaves, and
    event-triggered frames without a collision table."""
    given = {"LdfFile": {"filename": st.just("")}}
    if lenient:
        # Not the keywords that open a section or a header statement: a statement that starts
        # with one reads as that section or statement.
        node = names(ldf.KEYWORDS) | st.sampled_from(sorted(ldf.KEYWORDS - OPENING_KEYWORDS))
        given = {
            "LdfFile": {"filename": st.just(""), "channel_name": st.none() | STRINGS},
            "LdfNodeDefinition": {"master": node, "slaves": st.lists(node, max_size=3)},
            "LdfSignal": {"published_by": node, "subscribed_by": st.lists(node, max_size=3)},
            "LdfFrame": {"published_by": node},
            "LdfNodeAttribute": {"name": node},
            "LdfEventTriggeredFrame": {"schedule_table": st.just("") | names(ldf.KEYWORDS)},
        }
    whole = {
        "LdfInitValue": INIT_VALUES,
        "LdfScheduleTableCommand": st.one_of(*map(ldf_command, ldf.COMMAND_ARGUMENTS)),
        "LdfSignalEncodingValue": st.one_of(*map(ldf_encoding_value, ldf.VALUE_FIELDS)),
    }
    whole["LdfNodeDefinition"] = with_pair(trees(quillane, "LdfNodeDefinition", ldf.KEYWORDS, whole, given),
                                           "bit_length", "tolerant")
    given["LdfFile"]["diagnostic_frames"] = st.lists(trees(quillane, "LdfDiagnosticFrame", ldf.KEYWORDS, whole, {}),
                                                     max_size=1)
    return trees(quillane, "LdfFile", ldf.KEYWORDS, whole, given)


def ncf_bitrate(kind):
    rate = REALS
    given = {"automatic": {"min_br": st.none() | rate, "max_br": st.none() | rate},
             "select": {"rates": st.lists(rate, min_size=1, max_size=3)}, "fixed": {"fixed_rate": rate}}[kind]
    return defaults(marvessa, "NcfBitrateDefinition", type=st.just(kind), **given)


def ncf_trees():
    whole = {
        "NcfInitValue": INIT_VALUES,
        "NcfBitrateDefinition": st.one_of(*map(ncf_bitrate, ncf.BITRATE_FIELDS)),
    }
    for kind, parts in ncf.VALUE_FIELDS.items():
        record = {"logical": "NcfLogicalValue", "physical": "NcfPhysicalRange"}.get(kind)
        parts_given = {part: trees(marvessa, record, ncf.KEYWORDS, whole, {}) for part in parts}
        whole.setdefault("NcfEncodingValue", [])
        whole["NcfEncodingValue"].append(defaults(marvessa, "NcfEncodingValue", type=st.just(kind), **parts_given))
    whole["NcfEncodingValue"] = st.one_of(*whole["NcfEncodingValue"])
    general = trees(marvessa, "NcfGeneralDef", ncf.KEYWORDS, whole, {})
    whole["NcfGeneralDef"] = with_pair(with_pair(general, "volt_from", "volt_to"), "temp_from", "temp_to")
    nads = st.one_of(st.tuples(INTEGERS, st.just([])), st.tuples(st.none(), st.lists(INTEGERS, max_size=3)))
    diagnostic = trees(marvessa, "NcfDiagnosticDef", ncf.KEYWORDS, whole, {})
    whole["NcfDiagnosticDef"] = st.tuples(diagnostic, nads).map(
        lambda drawn: {**drawn[0], "nad_rhs": drawn[1][0], "nad_list": drawn[1][1]})
    given = {"NcfFile": {"filename": st.just("")},
             "NcfSingleFrame": {"kind": st.sampled_from(["publish", "subscribe"])}}
    return trees(marvessa, "NcfFile", ncf.KEYWORDS, whole, given)


@pytest.mark.parametrize(("parser", "write", "strategy"), [
    (quillane.LdfParser, to_ldf, ldf_trees()),
    (marvessa.NcfParser, to_ncf, ncf_trees()),
], ids=["ldf", "ncf"])
@TREES
@given(data=st.data())
def test_generated_trees_are_written_back_whole(parser, write, strategy, data):
    tree = data.draw(strategy)
    reading = parser("", write(tree, exact=True))
    assert to_plain(reading.parse()) == tree
    assert reading.get_diagnostics() == []


@TREES
@given(ldf_trees(lenient=True))
def test_generated_ldf_trees_with_lenient_values_read_back_leniently(tree):
    reading = quillane.LdfParser("", to_ldf(tree), lenient=True)
    assert to_plain(reading.parse()) == tree
    assert reading.get_diagnostics() == []
