"""Words that generated files are made of: body-electronics devices, mounting zones and
the quantities their signals carry, combined into names of the length real files use
(in the corpus of real LDFs the median name has 11 bytes, and about a quarter of the
names are longer than 15)."""

import random

DEVICES = [
    ("WinLift", "WL"), ("DoorLock", "DL"), ("Mirror", "MIR"), ("SeatHtr", "SH"), ("SeatMot", "SM"),
    ("Wiper", "WP"), ("RLS", "RLS"), ("Sunroof", "SR"), ("Blower", "BLW"), ("AmbLight", "AL"),
    ("StwSwitch", "SWS"), ("BattSens", "BS"), ("ParkAssist", "PA"), ("Tailgate", "TG"),
    ("HeadLvl", "HL"), ("FuelPump", "FP"),
]

ZONES = ["FL", "FR", "RL", "RR", "F", "R", "Roof", "C"]

QUANTITIES = [
    "Pos", "PosTarget", "MotorCurrent", "Temp", "Volt", "ErrSt", "Learned", "AntiPinchEvent",
    "SwReq", "HallCnt", "SpeedReq", "Blocked", "ThermalProtection", "CalValue", "Mode",
    "Humidity", "Light", "IlluminationLevel", "WakeupReason", "Stall",
]

# Physical units; two of them are non-ASCII (UTF-8 in the generated files).
UNITS = ["%", "mA", "V", "degC", "\u00b0C", "km/h", "\u00b5s", "lux", "rpm", "mm"]

LOGICAL_STATES = [
    "off", "on", "idle", "opening", "closing", "blocked", "not learned", "learned",
    "no error", "error", "invalid", "init", "sleep", "active",
]

PROTOCOL_VERSIONS = ["2.0", "2.1", "2.2"]


def _parts(index: int) -> tuple[str, str, str, int]:
    """Device, its abbreviation, zone and number of the node with this index: every
    index has its own combination, and numbers stay short as files grow."""
    device, abbreviation = DEVICES[index % len(DEVICES)]
    zone = ZONES[(index // len(DEVICES)) % len(ZONES)]
    return device, abbreviation, zone, index // (len(DEVICES) * len(ZONES))


def node_name(index: int) -> str:
    device, _, zone, number = _parts(index)
    return f"{device}_{zone}{number}"


class Names:
    """The names of one generated node. In a cluster (LDF) every name is unique across
    the file; in a node's own file (NCF) the device's abbreviation suffices."""

    def __init__(self, index: int, cluster_wide: bool):
        _, abbreviation, zone, number = _parts(index)
        self.node = node_name(index)
        self.prefix = f"{abbreviation}{zone}{number}" if cluster_wide else abbreviation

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
