"""Realistic NCFs of our own, compared with their whole expected record tree."""

import pathlib

import marvessa
import pytest
from fixtures.ncf.support import FOLDER, as_data

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "node.ncf"


# Builders of the expected trees; every field is spelt out, defaults included.
def fixed(rate):
    return {"type": "fixed", "min_br": None, "max_br": None, "rates": [], "fixed_rate": rate}


def automatic(min_br=None, max_br=None):
    return {"type": "automatic", "min_br": min_br, "max_br": max_br, "rates": [], "fixed_rate": None}


def select(*rates):
    return {"type": "select", "min_br": None, "max_br": None, "rates": list(rates), "fixed_rate": None}


def general(protocol, supplier, function, variant, bitrate, wake_up=None, volt=(None, None), temp=(None, None),
            conformance=None):  # fmt: skip
    return {
        "protocol_version": protocol, "supplier_id": supplier, "function_id": function, "variant_id": variant,
        "bitrate": bitrate, "sends_wake_up_signal": wake_up, "volt_from": volt[0], "volt_to": volt[1],
        "temp_from": temp[0], "temp_to": temp[1], "conformance": conformance,
    }  # fmt: skip


def diagnostic(nad, nad_rhs=None, nad_list=(), diagnostic_class=None, p2_min=None, st_min=None, n_as=None,
               n_cr=None, sids=(), max_message_length=None):  # fmt: skip
    return {
        "nad_lhs": nad, "nad_rhs": nad_rhs, "nad_list": list(nad_list), "diagnostic_class": diagnostic_class,
        "p2_min": p2_min, "st_min": st_min, "n_as_timeout": n_as, "n_cr_timeout": n_cr, "support_sids": list(sids),
        "max_message_length": max_message_length,
    }  # fmt: skip


def frame(kind, name, length, signals, min_period=None, max_period=None, event_triggered_frame=None):
    properties = {"length": length, "min_period": min_period, "max_period": max_period,
                  "event_triggered_frame": event_triggered_frame}  # fmt: skip
    return {"kind": kind, "name": name, "properties": properties, "signals": signals}


def signal(name, size=0, offset=0, init=0, encoding=None):
    """`init` is a scalar, or a list for an array initial value."""
    is_array = isinstance(init, list)
    init_value = {"is_array": is_array, "scalar": 0 if is_array else init, "array_values": init if is_array else []}
    properties = {"init_value": init_value, "size": size, "offset": offset, "encoding_name": encoding}
    return {"name": name, "properties": properties}


def logical(value, text=None):
    return {"type": "logical", "logical_value": {"signal_value": value, "text_info": text}, "physical_range": None}


def physical(min_value, max_value, scale, offset, text=None):
    physical_range = {"min_value": min_value, "max_value": max_value, "scale": scale, "offset_val": offset,
                      "text_info": text}  # fmt: skip
    return {"type": "physical", "logical_value": None, "physical_range": physical_range}


BCD = {"type": "bcd", "logical_value": None, "physical_range": None}
ASCII = {"type": "ascii", "logical_value": None, "physical_range": None}


def entry(name, *values):
    return {"name": name, "values": list(values)}


def node(name, general, diagnostic, frames, status, encodings=(), free_text=None):
    return {"name": name, "general": general, "diagnostic": diagnostic, "frames": frames,
            "encodings": list(encodings), "status": status, "free_text": free_text}  # fmt: skip


def status(response_error, *fault_state_signals):
    return {"response_error": response_error, "fault_state_signals": list(fault_state_signals)}


WINDOW_LIFT = node(
    "WindowLift_FL",
    general("2.2", 0x0123, 0x4A01, 2, automatic(9.6, 19.2), True, (8.0, 16.5), (-40.0, 85.0), "LIN2.2"),
    diagnostic(0x10, nad_rhs=0x13, diagnostic_class=2, p2_min=50.0, st_min=0.0, n_as=1000.0, n_cr=1000.0,
               sids=[0xB0, 0xB2, 0xB7, 0x22], max_message_length=64),
    [
        frame("subscribe", "WL_Command", 2, [
            signal("WL_Request", 2, 0, 0, "WindowRequest"),
            signal("WL_TargetPos", 8, 8, 0xFF, "Position"),
        ], min_period=10, max_period=100),
        frame("publish", "WL_Status", 6, [
            signal("WL_RespErr", 1, 0, 0, "ErrorFlag"),
            signal("WL_Position", 8, 8, 0, "Position"),
            signal("WL_MotorTemp", 8, 16, 40, "Temperature"),
            signal("WL_PartNumber", 16, 24, [0x12, 0x34], "PartCode"),
            signal("WL_Variant", 8, 40, [0x41], "VariantLetter"),
        ], max_period=50, event_triggered_frame="ETF_Doors"),
    ],
    status("WL_RespErr", "WL_Position", "WL_MotorTemp"),
    [
        entry("WindowRequest", logical(0, "idle"), logical(1, "open"), logical(2, "close")),
        entry("Position", physical(0, 200, 0.5, 0.0, "percent"), logical(255, "unknown")),
        entry("Temperature", physical(0, 250, 1.0, -40.0, "degC")),
        entry("ErrorFlag", logical(0, "no error"), logical(1, "error")),
        entry("PartCode", BCD),
        entry("VariantLetter", ASCII),
    ],
    "Driver door window lift with anti-pinch protection.",
)  # fmt: skip

BODY_NODES = [
    node(
        "LightSensor",
        general("2.1", 0xB4, 0x0101, 0, fixed(19.2), False),
        diagnostic(0x21, nad_list=[0x22, 0x23], diagnostic_class=1),
        [frame("publish", "LS_Data", 3, [
            signal("LS_Ambient", 16, 0), signal("LS_Rain", 4, 16), signal("LS_Fault", 1, 20),
        ])],
        status("LS_Fault"),
    ),
    node(
        "SeatHeater",
        general("2.1", 0xB4, 0x0202, 1, select(9.6, 19.2, 10.417), True, temp=(-30.5, 70.0)),
        diagnostic(0x30, n_as=1000.0, n_cr=1000.0, sids=[0xB2], max_message_length=6),
        [
            frame("subscribe", "SH_Control", 1, [signal("SH_Level", 2, 0, 0, "HeatLevel")]),
            frame("publish", "SH_Info", 8, [
                signal("SH_Serial", 32, 0, [0, 0, 0, 0], "SerialDigits"),
                signal("SH_Name", 16, 32, [0x53, 0x48], "NameText"),
                signal("SH_RespErr", 1, 48),
            ], min_period=20),
        ],
        status("SH_RespErr", "SH_RespErr"),
        [
            entry("HeatLevel", logical(0, "off"), logical(1, "low"), logical(2, "high"), logical(3)),
            entry("SerialDigits", BCD),
            entry("NameText", ASCII),
        ],
        "Seat heater, two stages; level 3 is reserved.",
    ),
    node(
        "WiperMotor",
        general("2.0", 0x7FFF, 0x0303, 10, automatic(max_br=20.0), volt=(9.0, 16.0), conformance="LIN2.0"),
        diagnostic(0x40, nad_rhs=0x41, p2_min=25.0, st_min=5.5),
        [
            frame("subscribe", "WM_Command", 1, [signal("WM_Mode", 3, 0, 0, "WiperMode")], max_period=100),
            frame("publish", "WM_Status", 2, [
                signal("WM_Speed", 8, 0, 0, "WiperSpeed"), signal("WM_RespErr", 1, 8), signal("WM_Park"),
            ], min_period=10, max_period=200, event_triggered_frame="ETF_Wiper"),
        ],
        status("WM_RespErr", "WM_Speed", "WM_Mode"),
        [
            entry("WiperMode", logical(0, "off"), logical(1, "interval"), logical(2, "slow"), logical(3, "fast")),
            entry("WiperSpeed", physical(0, 254, 0.25, -10.0, "rpm"), physical(255, 255, 1.0, 0.0)),
        ],
    ),
]  # fmt: skip

TEMPERATURE_SENSOR = node(
    "TempSensor",
    general("2.0", 30, 17, 1, fixed(10.417)),
    diagnostic(0x55),
    [frame("publish", "TS_Value", 2, [signal("TS_Temp", 12, 0, 0x7FF, "OutsideTemp"), signal("TS_Err", 1, 12)])],
    status("TS_Err"),
    [entry("OutsideTemp", physical(0, 4094, 0.05, -50.0, "°C"), logical(4095, "Sensor außer Betrieb"))],
    "Messbereich -50 °C bis 154 °C",
)


@pytest.mark.parametrize(
    "path, language_version, nodes",
    [
        (EXAMPLE, "2.2", [WINDOW_LIFT]),
        (FOLDER / "body_nodes.ncf", "2.1", BODY_NODES),
        (FOLDER / "temperature_sensor_crlf_latin1.ncf", "2.0", [TEMPERATURE_SENSOR]),
    ],
    ids=lambda value: value.name if isinstance(value, pathlib.Path) else None,
)
def test_realistic_files(path, language_version, nodes):
    parser = marvessa.NcfParser(str(path))
    result = parser.parse()
    assert parser.get_diagnostics() == []
    assert as_data(result) == {"filename": str(path), "language_version": language_version, "nodes": nodes}
