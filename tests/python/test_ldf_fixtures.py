"""Complete, realistic files of our own, read field by field without a single diagnostic."""

import pathlib

import pytest

import quillane
from fixtures.ldf.support import plain

ROOT = pathlib.Path(__file__).resolve().parents[2]
FIXTURES = ROOT / "tests" / "python" / "fixtures" / "ldf"


def read(path):
    parser = quillane.LdfParser(str(path))
    result = parser.parse()
    assert parser.get_diagnostics() == []
    return result


def scalar(value):
    return {"is_array": False, "scalar": value, "array_values": []}


def array(*values):
    return {"is_array": True, "scalar": 0, "array_values": list(values)}


def signal(name, size, init, publisher, *subscribers):
    return {"name": name, "size": size, "init_value": init, "published_by": publisher,
            "subscribed_by": list(subscribers)}


def frame(name, frame_id, publisher, size, *signals):
    return {"name": name, "frame_id": frame_id, "published_by": publisher, "frame_size": size,
            "signals": [{"signal_name": s, "signal_offset": o} for s, o in signals]}


def node(name, version, nad, product, error, **optional):
    supplier, function, *variant = product
    return {"name": name, "version": version, "configured_nad": nad, "initial_nad": optional.get("initial_nad"),
            "product_id": {"supplier_id": supplier, "function_id": function,
                           "variant": variant[0] if variant else None},
            "response_error_signal": error, "fault_state_signals": optional.get("fault_state_signals", []),
            **{key: optional.get(key) for key in ("p2_min", "st_min", "n_as_timeout", "n_cr_timeout",
                                                  "response_tolerance")},
            "configurable_frames": [{"frame_name": f, "message_id": i}
                                    for f, i in optional.get("configurable_frames", [])]}


def slot(kind, time, **given):
    return {"type": kind, "frame_time": time, "frame_name": "", "node_name": "", "nad": 0, "id": 0, "byte": 0,
            "mask": 0, "inv": 0, "new_nad": 0, "frame_index": 0, "pid1": None, "pid2": None, "pid3": None,
            "pid4": None, "data": [], **given}


def frames_slot(time, *names):
    return [slot("Frame", time, frame_name=name) for name in names]


def encoding_value(kind, value=0.0, text="", low=0, high=0, scale=0.0, offset=0.0):
    return {"value_type": kind, "signal_value": value, "text": text, "min_value": low, "max_value": high,
            "scale": scale, "offset": offset}


def byte_signals(prefix, count):
    return [{"signal_name": f"{prefix}{i}", "signal_offset": 8 * i} for i in range(count)]


def test_example_cluster():
    f = read(ROOT / "examples" / "cluster.ldf")
    assert (f.filename, f.protocol_version, f.language_version, f.file_revision, f.speed, f.channel_name) == (
        str(ROOT / "examples" / "cluster.ldf"), "2.1", "2.1", "1.3", 19.2, "BodyLin")
    assert plain(f.nodes) == {"master": "BCM", "time_base": 5.0, "jitter": 0.1, "bit_length": 48.0,
                              "tolerant": 40.0, "slaves": ["DoorFL", "RainLight", "WindowLift_FL"]}
    assert f.node_composition is None
    assert plain(f.signals) == [
        signal("WindowCmd", 2, scalar(0), "BCM", "DoorFL"),
        signal("MirrorFold", 1, scalar(0), "BCM", "DoorFL"),
        signal("AmbientLight", 8, scalar(255), "BCM", "DoorFL", "RainLight"),
        signal("WindowPos", 8, scalar(0), "DoorFL", "BCM"),
        signal("DoorFLError", 1, scalar(0), "DoorFL", "BCM"),
        signal("DoorSerial", 32, array(0, 0, 0x12, 0x34), "DoorFL", "BCM"),
        signal("LightLevel", 16, scalar(65535), "RainLight", "BCM"),
        signal("RainIntensity", 4, scalar(0), "RainLight", "BCM"),
        signal("RainLightError", 1, scalar(0), "RainLight", "BCM"),
        signal("WL_Request", 2, scalar(0), "BCM", "WindowLift_FL"),
        signal("WL_TargetPos", 8, scalar(0xFF), "BCM", "WindowLift_FL"),
        signal("WL_RespErr", 1, scalar(0), "WindowLift_FL", "BCM"),
        signal("WL_Position", 8, scalar(0), "WindowLift_FL", "BCM"),
        signal("WL_MotorTemp", 8, scalar(40), "WindowLift_FL", "BCM"),
        signal("WL_PartNumber", 16, array(0x12, 0x34), "WindowLift_FL", "BCM"),
        signal("WL_Variant", 8, array(0x41), "WindowLift_FL", "BCM"),
    ]
    assert plain(f.diagnostic_signals) == [
        {"name": name, "size": 8, "init_value": scalar(0)}
        for name in ("MasterReqB0", "MasterReqB1", "SlaveRespB0", "SlaveRespB1")]
    assert plain(f.frames) == [
        frame("BcmCommand", 0x10, "BCM", 2, ("WindowCmd", 0), ("MirrorFold", 2), ("AmbientLight", 8)),
        frame("DoorStatus", 0x20, "DoorFL", 2, ("WindowPos", 0), ("DoorFLError", 8)),
        frame("DoorIdent", 0x21, "DoorFL", 4, ("DoorSerial", 0)),
        frame("LightStatus", 0x30, "RainLight", 3, ("LightLevel", 0), ("RainIntensity", 16),
              ("RainLightError", 20)),
        frame("DoorEvent", 0x23, "DoorFL", 2, ("DoorFLError", 8)),
        frame("LightEvent", 0x31, "RainLight", 2, ("RainLightError", 8)),
        frame("WL_Command", 0x11, "BCM", 2, ("WL_Request", 0), ("WL_TargetPos", 8)),
        frame("WL_Status", 0x22, "WindowLift_FL", 6, ("WL_RespErr", 0), ("WL_Position", 8), ("WL_MotorTemp", 16),
              ("WL_PartNumber", 24), ("WL_Variant", 40)),
    ]
    assert plain(f.sporadic_frames) == [{"name": "BcmSporadic", "frame_names": ["BcmCommand"]}]
    assert plain(f.event_triggered_frames) == [
        {"name": "SlaveEvents", "schedule_table": "CollisionTable", "frame_id": 0x3A,
         "frame_names": ["DoorEvent", "LightEvent"]}]
    assert plain(f.diagnostic_frames) == [
        {"master_id": 0x3C, "slave_id": 0x3D, "master_signals": byte_signals("MasterReqB", 2),
         "slave_signals": byte_signals("SlaveRespB", 2)}]
    assert plain(f.node_attributes) == [
        node("DoorFL", "2.1", 0x10, (0x1E, 0x0101, 2), "DoorFLError", initial_nad=0x11,
             fault_state_signals=["WindowPos", "DoorFLError"], p2_min=50.0, st_min=0.0, n_as_timeout=1000.0,
             n_cr_timeout=1000.0, response_tolerance=38.5,
             configurable_frames=[("BcmCommand", 0x10), ("DoorStatus", 0x20), ("DoorIdent", None)]),
        node("RainLight", "2.1", 0x20, (0x1E, 0x0202), "RainLightError",
             configurable_frames=[("BcmCommand", None), ("LightStatus", None), ("SlaveEvents", None)]),
        node("WindowLift_FL", "2.2", 0x12, (0x0123, 0x4A01, 2), "WL_RespErr",
             fault_state_signals=["WL_Position", "WL_MotorTemp"], p2_min=50.0, st_min=0.0, n_as_timeout=1000.0,
             n_cr_timeout=1000.0, configurable_frames=[("WL_Command", None), ("WL_Status", None)]),
    ]
    assert plain(f.schedule_tables) == [
        {"name": "Configuration", "commands": [
            slot("AssignNAD", 10.0, node_name="RainLight"),
            slot("ConditionalChangeNAD", 10.0, nad=0x7F, id=0x01, byte=0x03, mask=0x01, inv=0xFF, new_nad=0x20),
            slot("AssignFrameIdRange", 10.0, node_name="DoorFL"),
            slot("AssignFrameIdRange", 10.0, node_name="RainLight", pid1=0x10, pid2=0xB0, pid3=0xFF, pid4=0xFF),
            slot("AssignFrameId", 10.0, node_name="DoorFL", frame_name="DoorStatus"),
            slot("DataDump", 10.0, node_name="DoorFL", data=[1, 2, 3, 4, 5]),
            slot("SaveConfiguration", 10.0, node_name="DoorFL"),
            slot("FreeFormat", 10.0, data=[0x10, 0x06, 0xB2, 0x00, 0xFF, 0x7F, 0xFF, 0xFF]),
        ]},
        {"name": "Normal", "commands": [*frames_slot(10.0, "BcmCommand", "DoorStatus"),
                                        *frames_slot(15.0, "LightStatus"),
                                        *frames_slot(10.0, "SlaveEvents", "DoorIdent", "BcmSporadic")]},
        {"name": "Diagnostics", "commands": [slot("MasterReq", 10.0), slot("SlaveResp", 10.0)]},
        {"name": "CollisionTable", "commands": frames_slot(10.0, "DoorEvent", "LightEvent")},
        {"name": "WindowLift", "commands": frames_slot(10.0, "WL_Command", "WL_Status")},
    ]
    assert plain(f.signal_groups) == [
        {"name": "DoorGroup", "group_size": 16, "items": [{"signal_name": "WindowPos", "group_offset": 0},
                                                          {"signal_name": "DoorFLError", "group_offset": 8}]}]
    assert plain(f.signal_encoding_types) == [
        {"name": "WindowCmdEncoding", "values": [encoding_value("logical", 0.0, "stop"),
                                                 encoding_value("logical", 1.0, "up"),
                                                 encoding_value("logical", 2.0, "down")]},
        {"name": "LightEncoding", "values": [encoding_value("range", text="lux", high=65000, scale=0.5),
                                             encoding_value("logical", 65535.0, "invalid")]},
        {"name": "AmbientEncoding", "values": [encoding_value("range", text="lux", high=254, scale=0.5),
                                               encoding_value("logical", 255.0, "invalid")]},
        {"name": "SerialEncoding", "values": [encoding_value("bcd")]},
        {"name": "NameEncoding", "values": [encoding_value("ascii")]},
        {"name": "ErrorEncoding", "values": [encoding_value("logical", 0.0, "no error"),
                                             encoding_value("logical", 1.0)]},
    ]
    assert plain(f.signal_representations) == [
        {"encoding_name": "WindowCmdEncoding", "signal_names": ["WindowCmd"]},
        {"encoding_name": "LightEncoding", "signal_names": ["LightLevel"]},
        {"encoding_name": "AmbientEncoding", "signal_names": ["AmbientLight"]},
        {"encoding_name": "SerialEncoding", "signal_names": ["DoorSerial"]},
        {"encoding_name": "ErrorEncoding", "signal_names": ["DoorFLError", "RainLightError"]},
    ]


def test_seat_module_with_composite_crlf_and_latin1():
    f = read(FIXTURES / "seat_module.ldf")
    assert (f.protocol_version, f.language_version, f.file_revision, f.speed, f.channel_name) == (
        "2.2", "2.2", None, 10.417, "SeatLin")
    assert plain(f.nodes) == {"master": "SeatGateway", "time_base": 10.0, "jitter": 0.5, "bit_length": None,
                              "tolerant": None, "slaves": ["SeatMotors", "SeatHeater", "SeatMemory"]}
    assert plain(f.node_composition) == {"configurations": [
        {"name": "Standard", "items": [
            {"composite_node": "SeatMotors", "logical_nodes": ["MotorFront", "MotorBack"]},
            {"composite_node": "SeatHeater", "logical_nodes": ["HeaterCushion"]}]},
        {"name": "Luxury", "items": [
            {"composite_node": "SeatMotors", "logical_nodes": ["MotorFront", "MotorBack", "MotorLumbar"]}]},
    ]}
    assert plain(f.signals) == [
        signal("MotorCmd", 4, scalar(0), "SeatGateway", "SeatMotors"),
        signal("HeaterLevel", 2, scalar(0), "SeatGateway", "SeatHeater"),
        signal("MemorySlot", 3, scalar(7), "SeatGateway", "SeatMemory", "SeatMotors"),
        signal("SeatPosition", 24, array(0x80, 0x80, 0x80), "SeatMotors", "SeatGateway", "SeatMemory"),
        signal("CushionTemp", 8, scalar(0), "SeatHeater", "SeatGateway"),
        signal("MotorsResponseError", 1, scalar(0), "SeatMotors", "SeatGateway"),
        signal("HeaterResponseError", 1, scalar(0), "SeatHeater", "SeatGateway"),
        signal("MemoryResponseError", 1, scalar(0), "SeatMemory", "SeatGateway"),
    ]
    assert plain(f.diagnostic_signals) == [
        {"name": f"{prefix}{i}", "size": 8, "init_value": scalar(0)}
        for prefix in ("MasterReqB", "SlaveRespB") for i in range(8)]
    assert plain(f.frames) == [
        frame("GatewayCmd", 1, "SeatGateway", 2, ("MotorCmd", 0), ("HeaterLevel", 4), ("MemorySlot", 8)),
        frame("MotorStatus", 2, "SeatMotors", 4, ("SeatPosition", 0), ("MotorsResponseError", 24)),
        frame("HeaterStatus", 3, "SeatHeater", 2, ("CushionTemp", 0), ("HeaterResponseError", 8)),
        frame("MemoryStatus", 4, "SeatMemory", 1, ("MemoryResponseError", 0)),
    ]
    assert plain(f.sporadic_frames) == [{"name": "SeatSporadic", "frame_names": ["GatewayCmd", "MemoryStatus"]}]
    assert plain(f.event_triggered_frames) == [
        {"name": "SeatEvent", "schedule_table": "SeatCollision", "frame_id": 16, "frame_names": []}]
    assert plain(f.diagnostic_frames) == [
        {"master_id": 60, "slave_id": 61, "master_signals": byte_signals("MasterReqB", 8),
         "slave_signals": byte_signals("SlaveRespB", 8)}]
    assert plain(f.node_attributes) == [
        node("SeatMotors", "2.2", 0x21, (0x0123, 0x4567, 0), "MotorsResponseError", initial_nad=0x21,
             p2_min=25.5, st_min=10.0, configurable_frames=[("GatewayCmd", None), ("MotorStatus", None)]),
        node("SeatHeater", "2.2", 0x22, (0x0123, 0x4568), "HeaterResponseError",
             fault_state_signals=["CushionTemp"], n_as_timeout=1000.0, n_cr_timeout=1000.0,
             response_tolerance=40.0),
        node("SeatMemory", "2.2", 0x23, (0x0123, 0x4569, 1), "MemoryResponseError",
             configurable_frames=[("GatewayCmd", None), ("MemoryStatus", None)]),
    ]
    assert plain(f.schedule_tables) == [
        {"name": "SeatNormal",
         "commands": frames_slot(20.0, "GatewayCmd", "MotorStatus", "HeaterStatus", "SeatEvent")},
        {"name": "SeatCollision", "commands": frames_slot(20.0, "MotorStatus", "MemoryStatus")},
        {"name": "SeatDiag", "commands": [slot("MasterReq", 20.0), slot("SlaveResp", 20.0)]},
    ]
    assert plain(f.signal_groups) == [
        {"name": "SeatStatus", "group_size": 32,
         "items": [{"signal_name": "SeatPosition", "group_offset": 0},
                   {"signal_name": "MotorsResponseError", "group_offset": 24}]}]
    assert plain(f.signal_encoding_types) == [
        {"name": "TempEncoding", "values": [
            encoding_value("range", text="°C", high=250, scale=0.5, offset=-40.0),  # Latin-1 degree sign
            encoding_value("logical", 255.0, "sensor fault")]},
        {"name": "HeaterEncoding", "values": [encoding_value("logical", 0.0, "off"),
                                              encoding_value("logical", 1.0, "low"),
                                              encoding_value("logical", 2.0, "high")]},
    ]
    assert plain(f.signal_representations) == [
        {"encoding_name": "TempEncoding", "signal_names": ["CushionTemp"]},
        {"encoding_name": "HeaterEncoding", "signal_names": ["HeaterLevel"]},
    ]


def test_mandatory_sections_only():
    f = read(FIXTURES / "minimal_lin20.ldf")
    assert (f.protocol_version, f.language_version, f.file_revision, f.speed, f.channel_name) == (
        "2.0", "2.0", None, 9.6, None)
    assert plain(f.nodes) == {"master": "Gateway", "time_base": 5.0, "jitter": 0.1, "bit_length": None,
                              "tolerant": None, "slaves": ["Sensor"]}
    assert f.node_composition is None
    assert plain(f.signals) == [signal("Request", 8, scalar(0), "Gateway", "Sensor"),
                                signal("Reading", 16, scalar(0), "Sensor", "Gateway"),
                                signal("SensorError", 1, scalar(0), "Sensor", "Gateway")]
    assert plain(f.frames) == [frame("GatewayFrame", 0x11, "Gateway", 1, ("Request", 0)),
                               frame("SensorFrame", 0x12, "Sensor", 3, ("Reading", 0), ("SensorError", 16))]
    assert plain(f.node_attributes) == [
        node("Sensor", "2.0", 1, (0x7FFF, 1), "SensorError",
             configurable_frames=[("GatewayFrame", 0x1001), ("SensorFrame", 0x1002)])]
    assert plain(f.schedule_tables) == [{"name": "Main", "commands": frames_slot(10.0, "GatewayFrame",
                                                                                 "SensorFrame")}]
    assert (f.diagnostic_signals, f.sporadic_frames, f.event_triggered_frames, f.diagnostic_frames,
            f.signal_groups, f.signal_encoding_types, f.signal_representations) == ([],) * 7


@pytest.mark.parametrize("path", [ROOT / "examples" / "cluster.ldf", *sorted(FIXTURES.glob("*.ldf"))],
                         ids=lambda path: path.name)
def test_content_and_file_give_the_same_tree(path):
    # Our files are ASCII apart from one Latin-1 byte, which reaches the parser as UTF-8
    # when handed over as content and must read the same as from the file.
    text = path.read_bytes().decode("latin-1")
    from_file = quillane.LdfParser(str(path)).parse()
    from_content = quillane.LdfParser(str(path), text).parse()
    assert repr(from_content) == repr(from_file)
