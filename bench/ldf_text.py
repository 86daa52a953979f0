"""A large LIN description file: one master and any number of slave nodes, each slave
with its signals, frames, attributes, schedule tables and encodings, so that every
section and every statement kind of the format occurs throughout the text."""

import random
from typing import Iterator

from vocabulary import (
    LOGICAL_STATES, PROTOCOL_VERSIONS, QUANTITIES, UNITS, Layout, Names, hex_byte, node_name, unit_rng,
)

MASTER = "BCM_Gateway"

HEADER = """/*
 * Body LIN cluster, generated for parser benchmarks.
 * Every slave node brings its own signals, frames, attributes and schedules.
 */
LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LDF_file_revision = "BodyLin_Bench_1.0";
LIN_speed = 19.2 kbps;
Channel_name = BodyLin_Bench;

"""

DIAGNOSTIC_SIGNALS = "".join(
    f"    {kind}B{i}: 8, 0;\n" for kind in ("MasterReq", "SlaveResp") for i in range(8)
)

DIAGNOSTIC_FRAMES = (
    "Diagnostic_frames {\n"
    "    MasterReq: 0x3C {\n"
    + "".join(f"        MasterReqB{i}, {8 * i};\n" for i in range(8))
    + "    }\n"
    "    SlaveResp: 0x3D {\n"
    + "".join(f"        SlaveRespB{i}, {8 * i};\n" for i in range(8))
    + "    }\n"
    "}\n\n"
)


class Signal:
    def __init__(self, name: str, rng: random.Random, publisher: str, subscribers: list[str]):
        self.name = name
        self.size = rng.choice([1, 2, 2, 4, 8, 8, 8, 16, 16, 24, 32])
        if self.size > 16:
            self.init = "{" + ", ".join(hex_byte(rng) for _ in range(self.size // 8)) + "}"
        else:
            value = rng.randrange(1 << self.size) if rng.random() < 0.3 else 0
            self.init = f"0x{value:X}" if rng.random() < 0.3 else str(value)
        self.publisher = publisher
        self.subscribers = subscribers


class Frame:
    def __init__(self, name: str, frame_id: int, publisher: str, signals: list[Signal]):
        self.name = name
        self.frame_id = frame_id
        self.publisher = publisher
        self.placed: list[tuple[str, int]] = []
        offset = 0
        for signal in signals:
            self.placed.append((signal.name, offset))
            offset += signal.size
        self.size = max(1, (offset + 7) // 8)


class SlaveNode:
    """Everything one slave contributes to the file, drawn from its own generator."""

    def __init__(self, index: int, seed: int):
        rng = unit_rng(seed, "ldf", index)
        self.rng = rng
        self.index = index
        self.names = Names(index, cluster_wide=True)
        self.layout = Layout(rng)
        neighbour = node_name(index + 1)
        quantities = rng.sample(QUANTITIES, rng.randint(6, 12))
        self.signals = []
        for i, quantity in enumerate(quantities):
            # Requests come from the master; everything else is the slave's status.
            if i % 4 == 0:
                self.signals.append(Signal(self.names.signal(quantity), rng, MASTER, [self.names.node]))
            else:
                subscribers = [MASTER] + ([neighbour] if rng.random() < 0.3 else [])
                self.signals.append(Signal(self.names.signal(quantity), rng, self.names.node, subscribers))
        self.frames = self._frames()
        self.encodings = self._encodings()

    def _frames(self) -> list[Frame]:
        requests = [s for s in self.signals if s.publisher == MASTER]
        statuses = [s for s in self.signals if s.publisher != MASTER]
        frames: list[Frame] = []
        for publisher, role, signals in ((MASTER, "Cmd", requests), (self.names.node, "Status", statuses)):
            for packed in _packed(signals):
                number = len(frames)
                frames.append(Frame(self.names.frame(f"{role}{number}"), self._frame_id(number), publisher, packed))
        return frames

    def _frame_id(self, number: int) -> int:
        return (self.index * 3 + number) % 0x3C

    def _encodings(self) -> list[tuple[str, list[str], list[str]]]:
        encodings = []
        rng = self.rng
        for signal in self.signals:
            if rng.random() < 0.4:
                continue
            kind = rng.random()
            if kind < 0.45:
                states = rng.sample(LOGICAL_STATES, min(1 << signal.size, rng.randint(2, 4)))
                lines = [f'logical_value, {i}, "{state}";' for i, state in enumerate(states)]
                if rng.random() < 0.2:
                    lines.append(f"logical_value, {len(states)};")
            elif kind < 0.85:
                top = min((1 << signal.size) - 1, 0xFFFFFF)
                scale = rng.choice(["1", "0.5", "0.1", "0.25", "2"])
                offset = rng.choice(["0", "-40", "-100.5", "12"])
                lines = [f'physical_value, 0, {max(top - 1, 0)}, {scale}, {offset}, "{rng.choice(UNITS)}";']
                if rng.random() < 0.3:
                    lines.append(f"physical_value, 0, {top}, 1, 0;")
                if top > 1:
                    lines.append(f'logical_value, {top}, "invalid";')
            elif kind < 0.95:
                lines = ["bcd_value;"]
            else:
                lines = ["ascii_value;"]
            encodings.append((signal.name + "_Enc", lines, [signal.name]))
        return encodings

    # One chunk of text per section; a section is the chunks of all nodes in order.

    def signals_chunk(self) -> str:
        lines = [f"// {self.names.node}"] if self.index % 2 else []
        for s in self.signals:
            line = f"{s.name}: {s.size}, {s.init}, {', '.join([s.publisher] + s.subscribers)};"
            lines.append(line + (" // status" if self.rng.random() < 0.1 else ""))
        return self._indented(lines)

    def frames_chunk(self) -> str:
        lines = []
        for f in self.frames:
            lines.append(f"{f.name}: 0x{f.frame_id:02X}, {f.publisher}, {f.size} {{")
            lines += [f"{self.layout.indent}{name}, {offset};" for name, offset in f.placed]
            lines.append("}")
        return self._indented(lines)

    def sporadic_chunk(self) -> str:
        if self.index % 4:
            return ""
        names = ", ".join(f.name for f in self.frames[:2])
        return self._indented([f"{self.names.frame('Sporadic')}: {names};"])

    def event_triggered_chunk(self) -> str:
        if self.index % 3:
            return ""
        frames = "".join(f", {f.name}" for f in self.frames[1:]) if self.index % 5 else ""
        return self._indented([f"{self.names.frame('Event')}: {self.names.frame('Collision')}, 0x3A{frames};"])

    def node_attributes_chunk(self) -> str:
        rng = self.rng
        lines = [
            f'LIN_protocol = "{rng.choice(PROTOCOL_VERSIONS)}";',
            f"configured_NAD = 0x{1 + self.index % 0x7D:02X};",
        ]
        if rng.random() < 0.5:
            lines.append(f"initial_NAD = 0x{1 + (self.index + 7) % 0x7D:02X};")
        variant = f", {rng.randrange(16)}" if rng.random() < 0.5 else ""
        lines.append(f"product_id = 0x{rng.randrange(0x7FFF):04X}, 0x{rng.randrange(0xFFFF):04X}{variant};")
        lines.append(f"response_error = {self.signals[1].name};")
        if rng.random() < 0.6:
            lines.append(f"fault_state_signals = {', '.join(s.name for s in self.signals[2:4])};")
        for keyword, value in (("P2_min", "50"), ("ST_min", "0"), ("N_As_timeout", "1000"), ("N_Cr_timeout", "1000")):
            if rng.random() < 0.7:
                lines.append(f"{keyword} = {value} ms;")
        if rng.random() < 0.8:
            lines.append("configurable_frames {")
            for f in self.frames:
                message_id = f" = 0x{f.frame_id:02X}" if rng.random() < 0.6 else ""
                lines.append(f"{self.layout.indent}{f.name}{message_id};")
            lines.append("}")
        if rng.random() < 0.5:
            lines.append(f"response_tolerance = {rng.choice(['38.5', '40', '30'])} %; /* of the bit time */")
        body = [f"{self.layout.indent}{line}" for line in lines]
        return self._indented([f"{self.names.node} {{"] + body + ["}"])

    def schedule_tables_chunk(self) -> str:
        rng = self.rng
        slots = [f"{f.name} delay {rng.choice(['10', '15', '20', '12.5'])} ms;" for f in self.frames]
        slots += ["MasterReq delay 10 ms;", "SlaveResp delay 10 ms;"]
        lines = [f"{self.names.frame('Normal')} {{"] + [self.layout.indent + s for s in slots] + ["}"]
        if self.index % 4 == 0:
            lines += [f"{self.names.frame('Config')} {{"]
            lines += [self.layout.indent + s + " delay 10 ms;" for s in self._configuration_slots()]
            lines += ["}"]
        return self._indented(lines)

    def _configuration_slots(self) -> list[str]:
        rng = self.rng
        node = self.names.node
        data = lambda n: ", ".join(hex_byte(rng) for _ in range(n))  # noqa: E731
        return [
            f"AssignNAD {{ {node} }}",
            f"ConditionalChangeNAD {{ 0x7F, 0x01, 0x03, 0x01, 0xFF, 0x{1 + self.index % 0x7D:02X} }}",
            f"AssignFrameIdRange {{ {node}, 0 }}",
            f"AssignFrameIdRange {{ {node}, 0, {data(4)} }}",
            f"AssignFrameId {{ {node}, {self.frames[0].name} }}",
            f"DataDump {{ {node}, {data(5)} }}",
            f"SaveConfiguration {{ {node} }}",
            f"FreeFormat {{ {data(8)} }}",
        ]

    def signal_groups_chunk(self) -> str:
        if self.index % 4 != 1:
            return ""
        members = self.signals[1:4]
        lines = [f"{self.names.frame('Group')}: {sum(s.size for s in members)} {{"]
        offset = 0
        for s in members:
            lines.append(f"{self.layout.indent}{s.name}, {offset};")
            offset += s.size
        return self._indented(lines + ["}"])

    def encodings_chunk(self) -> str:
        lines = []
        for name, values, _ in self.encodings:
            lines += [f"{name} {{"] + [self.layout.indent + v for v in values] + ["}"]
        return self._indented(lines)

    def representations_chunk(self) -> str:
        return self._indented([f"{name}: {', '.join(signals)};" for name, _, signals in self.encodings])

    def composition_chunk(self) -> str:
        if self.index % 8:
            return ""
        logical = ", ".join(node_name(self.index + i) for i in range(3))
        return self._indented([
            f"configuration {self.names.frame('Variant')} {{",
            f"{self.layout.indent}{self.names.frame('Composite')} {{ {logical} }}",
            "}",
        ])

    def _indented(self, lines: list[str]) -> str:
        return self.layout.lines([self.layout.indent + line for line in lines]) if lines else ""


SECTIONS = [
    # (keyword, chunk method); the sections of the file in their fixed order
    ("Signals", "signals_chunk"),
    ("Diagnostic_signals", None),
    ("Frames", "frames_chunk"),
    ("Sporadic_frames", "sporadic_chunk"),
    ("Event_triggered_frames", "event_triggered_chunk"),
    ("Diagnostic_frames", None),
    ("Node_attributes", "node_attributes_chunk"),
    ("Schedule_tables", "schedule_tables_chunk"),
    ("Signal_groups", "signal_groups_chunk"),
    ("Signal_encoding_types", "encodings_chunk"),
    ("Signal_representation", "representations_chunk"),
]


def _packed(signals: list[Signal]) -> Iterator[list[Signal]]:
    """The signals in groups that fit the eight bytes of one frame."""
    group: list[Signal] = []
    for signal in signals:
        if group and sum(s.size for s in group) + signal.size > 64:
            yield group
            group = []
        group.append(signal)
    if group:
        yield group


def ldf_text(node_count: int, seed: int) -> Iterator[str]:
    """The file, in pieces, for `node_count` slave nodes."""
    chunks: dict[str, list[str]] = {method: [] for _, method in SECTIONS if method}
    chunks["composition_chunk"] = []
    for index in range(node_count):
        node = SlaveNode(index, seed)
        for method, pieces in chunks.items():
            pieces.append(getattr(node, method)())
    yield HEADER
    yield "Nodes {\n    Master: " + MASTER + ", 5 ms, 0.1 ms, 48 bits, 40 %;\n    Slaves: "
    names = [node_name(i) for i in range(node_count)] or ["NoSlave"]
    yield ",\n        ".join(", ".join(names[i:i + 4]) for i in range(0, len(names), 4))
    yield ";\n}\n\ncomposite {\n"
    yield from chunks["composition_chunk"]
    yield "}\n\n"
    for keyword, method in SECTIONS:
        if keyword == "Diagnostic_signals":
            yield "Diagnostic_signals {\n" + DIAGNOSTIC_SIGNALS + "}\n\n"
        elif keyword == "Diagnostic_frames":
            yield DIAGNOSTIC_FRAMES
        else:
            yield keyword + " {\n"
            yield from chunks[method]
            yield "}\n\n"
