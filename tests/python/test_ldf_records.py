"""The record classes as Python sees them: read-only views with typed attributes."""

import gc
import pathlib
import re

import pytest

import quillane

ROOT = pathlib.Path(__file__).resolve().parents[2]
FULL_FILES = [ROOT / "examples" / "cluster.ldf", ROOT / "tests" / "python" / "fixtures" / "ldf" / "seat_module.ldf"]

# Every class with its attributes, in registration and field order, and the Python type
# each getter's signature names.
ATTRIBUTES = {
    "LdfProductId": {"supplier_id": "int", "function_id": "int", "variant": "int | None"},
    "LdfNodeDefinition": {"master": "str", "time_base": "float", "jitter": "float", "bit_length": "float | None",
                          "tolerant": "float | None", "slaves": "list[str]"},
    "LdfConfigurableFrame": {"frame_name": "str", "message_id": "int | None"},
    "LdfNodeAttribute": {"name": "str", "version": "str", "configured_nad": "int", "initial_nad": "int | None",
                         "product_id": "LdfProductId", "response_error_signal": "str",
                         "fault_state_signals": "list[str]", "p2_min": "float | None", "st_min": "float | None",
                         "n_as_timeout": "float | None", "n_cr_timeout": "float | None",
                         "response_tolerance": "float | None", "configurable_frames": "list[LdfConfigurableFrame]"},
    "LdfConfigurationItem": {"composite_node": "str", "logical_nodes": "list[str]"},
    "LdfConfiguration": {"name": "str", "items": "list[LdfConfigurationItem]"},
    "LdfNodeComposition": {"configurations": "list[LdfConfiguration]"},
    "LdfInitValue": {"is_array": "bool", "scalar": "int", "array_values": "list[int]"},
    "LdfSignal": {"name": "str", "size": "int", "init_value": "LdfInitValue", "published_by": "str",
                  "subscribed_by": "list[str]"},
    "LdfDiagnosticSignal": {"name": "str", "size": "int", "init_value": "LdfInitValue"},
    "LdfSignalGroupItem": {"signal_name": "str", "group_offset": "int"},
    "LdfSignalGroup": {"name": "str", "group_size": "int", "items": "list[LdfSignalGroupItem]"},
    "LdfFrameSignal": {"signal_name": "str", "signal_offset": "int"},
    "LdfFrame": {"name": "str", "frame_id": "int", "published_by": "str", "frame_size": "int",
                 "signals": "list[LdfFrameSignal]"},
    "LdfSporadicFrame": {"name": "str", "frame_names": "list[str]"},
    "LdfEventTriggeredFrame": {"name": "str", "schedule_table": "str", "frame_id": "int", "frame_names": "list[str]"},
    "LdfDiagnosticFrameSignal": {"signal_name": "str", "signal_offset": "int"},
    "LdfDiagnosticFrame": {"master_id": "int", "slave_id": "int", "master_signals": "list[LdfDiagnosticFrameSignal]",
                           "slave_signals": "list[LdfDiagnosticFrameSignal]"},
    "LdfScheduleTableCommand": {"type": "str", "frame_time": "float", "frame_name": "str", "node_name": "str",
                                "nad": "int", "id": "int", "byte": "int", "mask": "int", "inv": "int",
                                "new_nad": "int", "frame_index": "int", "pid1": "int | None", "pid2": "int | None",
                                "pid3": "int | None", "pid4": "int | None", "data": "list[int]"},
    "LdfScheduleTable": {"name": "str", "commands": "list[LdfScheduleTableCommand]"},
    "LdfSignalEncodingValue": {"value_type": "str", "signal_value": "float", "text": "str", "min_value": "int",
                               "max_value": "int", "scale": "float", "offset": "float"},
    "LdfSignalEncodingType": {"name": "str", "values": "list[LdfSignalEncodingValue]"},
    "LdfSignalRepresentation": {"encoding_name": "str", "signal_names": "list[str]"},
    "LdfFile": {"filename": "str", "protocol_version": "str", "language_version": "str",
                "file_revision": "str | None", "speed": "float", "channel_name": "str | None",
                "nodes": "LdfNodeDefinition", "node_composition": "LdfNodeComposition | None",
                "signals": "list[LdfSignal]", "diagnostic_signals": "list[LdfDiagnosticSignal]",
                "frames": "list[LdfFrame]", "sporadic_frames": "list[LdfSporadicFrame]",
                "event_triggered_frames": "list[LdfEventTriggeredFrame]",
                "diagnostic_frames": "list[LdfDiagnosticFrame]", "node_attributes": "list[LdfNodeAttribute]",
                "schedule_tables": "list[LdfScheduleTable]", "signal_groups": "list[LdfSignalGroup]",
                "signal_encoding_types": "list[LdfSignalEncodingType]",
                "signal_representations": "list[LdfSignalRepresentation]"},
}


def collect(record, found):
    """One instance of every record class reachable from `record`."""
    found.setdefault(type(record).__name__, record)
    for name in ATTRIBUTES[type(record).__name__]:
        value = getattr(record, name)
        for element in value if isinstance(value, list) else [value]:
            if type(element).__module__ == "quillane":
                collect(element, found)
    return found


@pytest.fixture(scope="module")
def instances():
    found = {}
    for path in FULL_FILES:
        collect(quillane.LdfParser(str(path)).parse(), found)
    assert set(found) == set(ATTRIBUTES)
    return found


@pytest.mark.parametrize("name", ATTRIBUTES)
def test_attributes_in_field_order_with_their_python_types(name):
    cls = getattr(quillane, name)
    properties = {attr: member for attr, member in vars(cls).items() if isinstance(member, property)}
    assert list(properties) == list(ATTRIBUTES[name])
    for attr, python_type in ATTRIBUTES[name].items():
        signature = properties[attr].fget.__doc__.strip()
        assert re.sub(r"quillane\.", "", signature) == f"(self: {name}) -> {python_type}"


@pytest.mark.parametrize("name", ATTRIBUTES)
def test_no_constructor(name):
    with pytest.raises(TypeError, match=r": No constructor defined!$"):
        getattr(quillane, name)()


@pytest.mark.parametrize("name", ATTRIBUTES)
def test_read_only(name, instances):
    record = instances[name]
    first = next(iter(ATTRIBUTES[name]))
    before = getattr(record, first)
    with pytest.raises(AttributeError):
        setattr(record, first, before)
    with pytest.raises(AttributeError):
        delattr(record, first)
    with pytest.raises(AttributeError):
        record.extra = 1
    assert getattr(record, first) == before


@pytest.mark.parametrize("name", ATTRIBUTES)
def test_str_equals_repr(name, instances):
    record = instances[name]
    assert str(record) == repr(record)
    assert repr(record).startswith(name + "(")


def test_views_keep_the_whole_tree_alive():
    signal = quillane.LdfParser(str(FULL_FILES[0])).parse().signals[0]
    product = quillane.LdfParser(str(FULL_FILES[0])).parse().node_attributes[0].product_id
    init = quillane.LdfParser(str(FULL_FILES[0])).parse().signals[5].init_value
    gc.collect()
    assert (signal.name, product.variant, init.array_values) == ("WindowCmd", 2, [0, 0, 0x12, 0x34])


def test_lists_are_new_at_every_read():
    f = quillane.LdfParser(str(FULL_FILES[0])).parse()
    assert f.signals is not f.signals
    assert f.signals[0].name == f.signals[0].name
    signals, slaves = f.signals, f.nodes.slaves
    signals.clear()
    slaves.append("Intruder")
    assert len(f.signals) == 16
    assert f.nodes.slaves == ["DoorFL", "RainLight", "WindowLift_FL"]


def test_optionals_are_none_or_a_value():
    present = quillane.LdfParser(str(FULL_FILES[0])).parse()
    door, rain = present.node_attributes[:2]
    assert (door.initial_nad, door.product_id.variant, door.configurable_frames[0].message_id) == (17, 2, 16)
    assert (rain.initial_nad, rain.product_id.variant, rain.configurable_frames[0].message_id) == (None,) * 3
    assert [type(v) for v in (door.p2_min, door.st_min, door.n_as_timeout, door.n_cr_timeout,
                              door.response_tolerance)] == [float] * 5
    assert (rain.p2_min, rain.st_min, rain.n_as_timeout, rain.n_cr_timeout, rain.response_tolerance) == (None,) * 5
    assert (present.nodes.bit_length, present.nodes.tolerant) == (48.0, 40.0)
    assert type(present.nodes.bit_length) is float
    ranged, plain_range = present.schedule_tables[0].commands[3], present.schedule_tables[0].commands[2]
    assert (ranged.pid1, ranged.pid2, ranged.pid3, ranged.pid4) == (0x10, 0xB0, 0xFF, 0xFF)
    assert (plain_range.pid1, plain_range.pid2, plain_range.pid3, plain_range.pid4) == (None,) * 4
    assert present.node_composition is None
    composite = quillane.LdfParser(str(FULL_FILES[1])).parse().node_composition
    assert isinstance(composite, quillane.LdfNodeComposition)


def test_signal_value_is_a_float():
    value = quillane.LdfParser(str(FULL_FILES[0])).parse().signal_encoding_types[0].values[1]
    assert (value.signal_value, type(value.signal_value)) == (1.0, float)
