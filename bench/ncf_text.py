"""A large node capability file: any number of nodes, each with every block of the
format, drawn so that every statement kind and every alternative form occurs."""

from typing import Iterator

from vocabulary import (
    LOGICAL_STATES, PROTOCOL_VERSIONS, QUANTITIES, UNITS, Layout, Names, hex_byte, unit_rng,
)

# A string literal is a yes only when it says so.
WAKE_UP_ANSWERS = ["yes", "no", '"yes"']

HEADER = """/*
 * Node capability files of a body LIN cluster, generated for parser benchmarks.
 */
node_capability_file;
LIN_language_version = "2.2";

"""


class NodeText:
    """The text of one node, drawn from the node's own generator."""

    def __init__(self, index: int, seed: int):
        self.rng = unit_rng(seed, "ncf", index)
        self.index = index
        self.names = Names(index, cluster_wide=False)
        self.layout = Layout(self.rng)
        self.quantities = self.rng.sample(QUANTITIES, self.rng.randint(6, 12))
        self.lines: list[str] = []
        self.depth = 0

    def text(self) -> str:
        if self.index % 3 == 0:
            self.line(f"// {self.names.node}: generated node {self.index}")
        self.block(f"node {self.names.node}", self.node_body)
        return self.layout.lines(self.lines)

    def line(self, text: str) -> None:
        self.lines.append(self.layout.indent * self.depth + text)

    def block(self, opening: str, body, closing: str = "}") -> None:
        self.line(opening + " {")
        self.depth += 1
        body()
        self.depth -= 1
        self.line(closing)

    def node_body(self) -> None:
        self.block("general", self.general)
        self.block("diagnostic", self.diagnostic)
        self.block("frames", self.frames)
        if self.rng.random() < 0.8:
            self.block("encoding", self.encodings)
        self.block("status_management", self.status)
        if self.rng.random() < 0.5:
            self.line(f'free_text {{ "{self.names.node}: window lift with anti-pinch, see data sheet" }}')

    def general(self) -> None:
        rng = self.rng
        self.line(f'LIN_protocol_version = "{rng.choice(PROTOCOL_VERSIONS)}";')
        self.line(f"supplier = 0x{rng.randrange(0x7FFF):04X};")
        self.line(f"function = 0x{rng.randrange(0xFFFF):04X};")
        self.line(f"variant = {rng.randrange(16)};")
        form = self.index % 3
        if form == 0:
            self.line("bitrate = automatic min 9.6 kbps max 19.2 kbps;")
        elif form == 1:
            self.line("bitrate = select { 9.6 kbps, 10.4 kbps, 19.2 kbps };")
        else:
            self.line("bitrate = 19.2 kbps;")
        if rng.random() < 0.7:
            self.line(f"sends_wake_up_signal = {rng.choice(WAKE_UP_ANSWERS)};")
        if rng.random() < 0.7:
            self.line("volt_range = 8.0, 16.5;")
        if rng.random() < 0.7:
            self.line("temp_range = -40, 85;  /* degrees Celsius */")
        if rng.random() < 0.7:
            self.line('conformance = "LIN2.2";')

    def diagnostic(self) -> None:
        rng = self.rng
        nad = 1 + self.index % 0x70
        form = self.index % 3
        if form == 0:
            self.line(f"NAD = 0x{nad:02X} to 0x{nad + 3:02X};")
        elif form == 1:
            self.line(f"NAD = {nad}, {nad + 1}, {nad + 2};")
        else:
            self.line(f"NAD = {nad};")
        if rng.random() < 0.7:
            self.line(f"diagnostic_class = {rng.randint(1, 3)};")
        for keyword, value in (("P2_min", "50"), ("ST_min", "0"), ("N_As_timeout", "1000"), ("N_Cr_timeout", "1000")):
            if rng.random() < 0.7:
                self.line(f"{keyword} = {value} ms;")
        if rng.random() < 0.7:
            self.line("support_sid { 0xB0, 0xB2, 0xB7, 0x22 };")
        if rng.random() < 0.7:
            self.line("max_message_length = 64;")

    def frames(self) -> None:
        signals_per_frame = 4
        for number in range(0, len(self.quantities), signals_per_frame):
            kind = "subscribe" if number == 0 else "publish"
            quantities = self.quantities[number:number + signals_per_frame]
            self.block(f"{kind} {self.names.frame(f'Frame{number // signals_per_frame}')}",
                       lambda: self.frame_body(quantities))

    def frame_body(self, quantities: list[str]) -> None:
        rng = self.rng
        self.line(f"length = {rng.randint(2, 8)};")
        if rng.random() < 0.5:
            self.line("min_period = 10 ms;")
        if rng.random() < 0.6:
            self.line(f"max_period = {rng.choice([50, 100, 200])} ms;")
        if rng.random() < 0.2:
            self.line(f"event_triggered_frame = {self.names.frame('Event')};")
        if rng.random() < 0.95:
            self.block("signals", lambda: self.signals(quantities))

    def signals(self, quantities: list[str]) -> None:
        offset = 0
        for quantity in quantities:
            size = self.rng.choice([1, 2, 4, 8, 8, 16, 24])
            properties = [self.init_value(size), f"size = {size};", f"offset = {offset};"]
            self.rng.shuffle(properties)
            if self.rng.random() < 0.7:
                properties.append(f"{self.names.encoding(quantity)};")
            self.line(f"{self.names.signal(quantity)} {{ {' '.join(properties)} }}")
            offset += size

    def init_value(self, size: int) -> str:
        if size > 16:
            return "init_value = { " + ", ".join(hex_byte(self.rng) for _ in range(size // 8)) + " };"
        return f"init_value = {self.rng.choice(['0', '1', '0xFF'][: 3 if size >= 8 else 2])};"

    def encodings(self) -> None:
        for quantity in self.quantities:
            if self.rng.random() < 0.7:
                self.block(self.names.encoding(quantity), self.encoding_values)

    def encoding_values(self) -> None:
        rng = self.rng
        kind = rng.random()
        if kind < 0.45:
            for i, state in enumerate(rng.sample(LOGICAL_STATES, rng.randint(2, 4))):
                self.line(f'logical_value, {i}, "{state}";')
            if rng.random() < 0.2:
                self.line("logical_value, 15;")
        elif kind < 0.85:
            scale = rng.choice(["1", "0.5", "0.1", "0.25"])
            offset = rng.choice(["0", "-40", "-100.5"])
            self.line(f'physical_value, 0, 254, {scale}, {offset}, "{rng.choice(UNITS)}";')
            if rng.random() < 0.3:
                self.line("physical_value, 0, 250, 1, 0;")
            self.line('logical_value, 255, "invalid";')
        elif kind < 0.95:
            self.line("bcd_value;")
        else:
            self.line("ascii_value;")

    def status(self) -> None:
        self.line(f"response_error = {self.names.signal(self.quantities[0])};")
        if self.rng.random() < 0.7:
            faults = ", ".join(self.names.signal(q) for q in self.quantities[1:3])
            self.line(f"fault_state_signals = {faults};")


def ncf_text(node_count: int, seed: int) -> Iterator[str]:
    """The file, in pieces, for `node_count` nodes."""
    yield HEADER
    for index in range(node_count):
        yield NodeText(index, seed).text()
