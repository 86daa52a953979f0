"""What Python sees of the records: attributes, their types, views into the tree, read-only access."""

import gc
import weakref

import marvessa
import pytest
from fixtures.ncf.support import RICH_TEXT, every_record, parse

OPTIONAL_STR, OPTIONAL_INT, OPTIONAL_FLOAT = (str, type(None)), (int, type(None)), (float, type(None))

# Every class with its attributes in field order and the Python types each may hold.
ATTRIBUTES = {
    "NcfFile": {"filename": str, "language_version": str, "nodes": list},
    "NcfNodeDef": {
        "name": str, "general": marvessa.NcfGeneralDef, "diagnostic": marvessa.NcfDiagnosticDef, "frames": list,
        "encodings": list, "status": marvessa.NcfStatusManagement, "free_text": OPTIONAL_STR,
    },
    "NcfGeneralDef": {
        "protocol_version": str, "supplier_id": int, "function_id": int, "variant_id": int,
        "bitrate": marvessa.NcfBitrateDefinition, "sends_wake_up_signal": (bool, type(None)),
        "volt_from": OPTIONAL_FLOAT, "volt_to": OPTIONAL_FLOAT, "temp_from": OPTIONAL_FLOAT,
        "temp_to": OPTIONAL_FLOAT, "conformance": OPTIONAL_STR,
    },
    "NcfBitrateDefinition": {
        "type": str, "min_br": OPTIONAL_FLOAT, "max_br": OPTIONAL_FLOAT, "rates": list, "fixed_rate": OPTIONAL_FLOAT,
    },
    "NcfDiagnosticDef": {
        "nad_lhs": int, "nad_rhs": OPTIONAL_INT, "nad_list": list, "diagnostic_class": OPTIONAL_INT,
        "p2_min": OPTIONAL_FLOAT, "st_min": OPTIONAL_FLOAT, "n_as_timeout": OPTIONAL_FLOAT,
        "n_cr_timeout": OPTIONAL_FLOAT, "support_sids": list, "max_message_length": OPTIONAL_INT,
    },
    "NcfSingleFrame": {"kind": str, "name": str, "properties": marvessa.NcfFrameProperties, "signals": list},
    "NcfFrameProperties": {
        "length": int, "min_period": OPTIONAL_INT, "max_period": OPTIONAL_INT, "event_triggered_frame": OPTIONAL_STR,
    },
    "NcfSignalDef": {"name": str, "properties": marvessa.NcfSignalProperties},
    "NcfSignalProperties": {
        "init_value": marvessa.NcfInitValue, "size": int, "offset": int, "encoding_name": OPTIONAL_STR,
    },
    "NcfInitValue": {"is_array": bool, "scalar": int, "array_values": list},
    "NcfEncodingEntry": {"name": str, "values": list},
    "NcfEncodingValue": {
        "type": str, "logical_value": (marvessa.NcfLogicalValue, type(None)),
        "physical_range": (marvessa.NcfPhysicalRange, type(None)),
    },
    "NcfLogicalValue": {"signal_value": int, "text_info": OPTIONAL_STR},
    "NcfPhysicalRange": {
        "min_value": int, "max_value": int, "scale": float, "offset_val": float, "text_info": OPTIONAL_STR,
    },
    "NcfStatusManagement": {"response_error": str, "fault_state_signals": list},
}  # fmt: skip
LIST_ELEMENTS = {
    "nodes": marvessa.NcfNodeDef, "frames": marvessa.NcfSingleFrame, "encodings": marvessa.NcfEncodingEntry,
    "rates": float, "nad_list": int, "support_sids": int, "signals": marvessa.NcfSignalDef,
    "array_values": int, "values": marvessa.NcfEncodingValue, "fault_state_signals": str,
}  # fmt: skip

@pytest.fixture
def tree():
    result, diagnostics = parse(RICH_TEXT, "rich.ncf")
    assert diagnostics == []
    return result


def test_attributes_in_field_order():
    for name, attributes in ATTRIBUTES.items():
        cls = getattr(marvessa, name)
        assert [key for key, value in vars(cls).items() if isinstance(value, property)] == list(attributes), name


def test_every_class_is_reached_and_every_attribute_has_its_type(tree):
    seen = set()
    for record in every_record(tree):
        seen.add(type(record).__name__)
        for name, types in ATTRIBUTES[type(record).__name__].items():
            value = getattr(record, name)
            assert isinstance(value, types), (type(record).__name__, name, value)
            if isinstance(value, list):
                assert all(type(item) is LIST_ELEMENTS[name] for item in value), name
    assert seen == set(ATTRIBUTES)


def test_absent_optionals_are_none(tree):
    general = tree.nodes[0].general
    assert (general.temp_from, general.temp_to, general.conformance, general.bitrate.fixed_rate) == (None,) * 4
    assert tree.nodes[0].encodings[0].values[0].physical_range is None
    assert tree.nodes[0].free_text is None


@pytest.mark.parametrize("name", list(ATTRIBUTES))
def test_no_constructor(name):
    with pytest.raises(TypeError):
        getattr(marvessa, name)()


def test_attributes_are_read_only(tree):
    for record in every_record(tree):
        for name in ATTRIBUTES[type(record).__name__]:
            before = getattr(record, name)
            with pytest.raises(AttributeError):
                setattr(record, name, before)
            with pytest.raises(AttributeError):
                delattr(record, name)


def test_lists_are_new_at_every_read(tree):
    node = tree.nodes[0]
    assert tree.nodes is not tree.nodes
    tree.nodes.clear()
    node.frames.append("not a frame")
    node.status.fault_state_signals.pop()
    assert (len(tree.nodes), len(node.frames), node.status.fault_state_signals) == (1, 1, ["S"])


def test_views_keep_the_root_alive():
    root = marvessa.NcfParser("", RICH_TEXT).parse()
    alive = weakref.ref(root)
    logical = root.nodes[0].encodings[0].values[0].logical_value
    sids = root.nodes[0].diagnostic.support_sids
    del root
    gc.collect()
    assert alive() is not None
    assert (logical.signal_value, logical.text_info, sids) == (0, "off", [0xB2])
    del logical
    gc.collect()
    assert alive() is None  # a list of plain values holds nothing of the tree

