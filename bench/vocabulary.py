"""Words that generated files are made of: body-electronics devices, mounting zones and
the quantities their signals carry, combined into names of the length real files use."""

import random

DEVICES = [
    ("WindowLift", "WinLft"), ("DoorLock", "DrLck"), ("MirrorAdjust", "MirAdj"),
    ("SeatHeater", "StHtr"), ("SeatMotor", "StMot"), ("WiperMotor", "WprMot"),
    ("RainLightSensor", "RLS"), ("SunroofMotor", "SunRf"), ("ClimateBlower", "ClmBlw"),
    ("AmbientLight", "AmbLgt"), ("SteeringSwitch", "StwSw"), ("BatterySensor", "BatSns"),
    ("ParkAssist", "PrkAst"), ("TailgateLatch", "TlgLtc"), ("HeadlampLeveling", "HdlLvl"),
    ("FuelPumpControl", "FuelPmp"),
]

ZONES = ["FL", "FR", "RL", "RR", "Front", "Rear", "Roof", "Center"]

QUANTITIES = [
    "PositionActual", "PositionTarget", "MotorCurrent", "MotorTemperature", "SupplyVoltage",
    "ErrorStatus", "LearnedState", "AntiPinchEvent", "SwitchRequest", "HallCounter",
    "SpeedRequest", "BlockedFlag", "ThermalProtection", "CalibrationValue", "OperatingMode",
    "HumidityLevel", "LightIntensity", "IlluminationLevel", "WakeupReason", "StallDetected",
]

# Physical units; two of them are non-ASCII (UTF-8 in the generated files).
UNITS = ["%", "mA", "V", "degC", "\u00b0C", "km/h", "\u00b5s", "lux", "rpm", "mm"]

LOGICAL_STATES = [
    "off", "on", "idle", "opening", "closing", "blocked", "not learned", "learned",
    "no error", "error", "invalid", "init", "sleep", "active",
]

PROTOCOL_VERSIONS = ["2.0", "2.1", "2.2"]


def node_name(index: int) -> str:
    device, _ = DEVICES[index % len(DEVICES)]
    return f"{device}_{_zone(index)}_{index}"


def _zone(index: int) -> str:
    return ZONES[(index // len(DEVICES)) % len(ZONES)]


class Names:
    """The names of one generated node, derived from its index so that every node of a
    file has names of its own."""

    def __init__(self, index: int):
        _, abbreviation = DEVICES[index % len(DEVICES)]
        self.node = node_name(index)
        self.prefix = f"{abbreviation}{_zone(index)}{index}"

    def signal(self, quantity: str) -> str:
        return f"{self.prefix}_{quantity}"

    def frame(self, role: str) -> str:
        return f"{self.prefix}_{role}"

    def encoding(self, quantity: str) -> str:
        return f"{self.prefix}_{quantity}_Enc"


def hex_byte(rng: random.Random) -> str:
    return f"0x{rng.randrange(256):02X}"


def unit_rng(seed: int, kind: str, index: int) -> random.Random:
    """A generator of its own for each node, so that a node's text does not depend on
    how many nodes come before it."""
    return random.Random(f"{seed}/{kind}/{index}")


class Layout:
    """Line ends and indentation of one generated stretch of text: files merged from
    several tools mix CRLF with LF and tabs with spaces."""

    def __init__(self, rng: random.Random):
        self.newline = "\r\n" if rng.random() < 0.3 else "\n"
        self.indent = "\t" if rng.random() < 0.25 else "    "

    def lines(self, lines: list[str]) -> str:
        return self.newline.join(lines) + self.newline
