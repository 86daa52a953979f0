"""One LDF as the rules read it: the plain records with the indexes every check needs, built once."""

from collections.abc import Sequence
from functools import cached_property
from math import inf

from lin_tools.rules.catalogue import Record
from lin_tools.rules.versions import Version, protocol_version

# Schedule entries that are not a named frame: the diagnostic frames and the node configuration
# commands, which all travel in an 8-byte MasterReq or SlaveResp frame.
DIAGNOSTIC_SLOT_BYTES = 8


Interval = tuple[float, float]


# What the checks ask of a signal most often, gathered once per signal: its size in bits, whether
# it is a byte array, and its publisher (empty for a diagnostic signal). A plain tuple, because
# building one per signal of a large file has to be cheap.
SignalFacts = tuple[int, bool, str]
# An encoding's claims: the raw values its lines claim and those lines, in file order, the span
# from the lowest to the highest of them, and whether they are tidy (see `tidy`).
EncodingClaims = tuple[list[Interval], list[Record], Interval | None, bool]


def frame_time_ms(data_bytes: int, speed_kbps: float) -> float:
    """The longest a frame with `data_bytes` of data may take on the bus, in ms: 1.4 times its
    nominal length of 34 header bits plus 10 bits per data and checksum byte."""
    return 1.4 * (34 + 10 * (data_bytes + 1)) / speed_kbps


def tidy(intervals: list[Interval]) -> bool:
    """Whether no interval runs backwards and no two overlap: then an encoding needs no closer
    look, which matters for the tens of thousands of small encodings."""
    if len(intervals) == 2:
        (low, high), (other_low, other_high) = intervals
        return low <= high and other_low <= other_high and (high < other_low or other_high < low)
    previous_high = -inf
    # Sorted by their lows, intervals that do not overlap each end before the next begins.
    for low, high in sorted(intervals):
        if low > high or low <= previous_high:
            return False
        previous_high = high
    return True


def by_name(records: Sequence[Record], key: str = "name") -> dict[str, Record]:
    """Records by name; of two with one name, the first counts (the second is the duplicate)."""
    return {record[key]: record for record in reversed(records)}


class LdfModel:
    """An LdfFile as plain data with positions, and its indexes by name. Indexes that only some
    checks need are built on first use."""

    def __init__(self, ldf: Record) -> None:
        self.file = ldf
        self.version: Version = protocol_version(ldf["protocol_version"])
        self.speed: float = ldf["speed"]
        nodes = ldf["nodes"]
        self.nodes_record: Record = nodes
        self.master: str = nodes["master"]
        self.slaves: list[str] = nodes["slaves"]
        self.node_names: set[str] = {self.master, *self.slaves}
        self.slave_names: set[str] = set(self.slaves)

        self.signals: list[Record] = ldf["signals"]
        self.diagnostic_signals: list[Record] = ldf["diagnostic_signals"]
        self.frames: list[Record] = ldf["frames"]
        self.sporadic_frames: list[Record] = ldf["sporadic_frames"]
        self.event_triggered_frames: list[Record] = ldf["event_triggered_frames"]
        self.diagnostic_frames: list[Record] = ldf["diagnostic_frames"]
        self.frames_by_name = by_name(self.frames)
        self.sporadic_by_name = by_name(self.sporadic_frames)
        self.event_triggered_by_name = by_name(self.event_triggered_frames)
        self.frame_names: set[str] = {*self.frames_by_name, *self.sporadic_by_name, *self.event_triggered_by_name}

        self.schedule_tables: list[Record] = ldf["schedule_tables"]
        self.node_attributes: list[Record] = ldf["node_attributes"]
        self.signal_groups: list[Record] = ldf["signal_groups"]
        self.encodings: list[Record] = ldf["signal_encoding_types"]
        self.representations: list[Record] = ldf["signal_representations"]
        composition = ldf["node_composition"]
        self.configurations: list[Record] = composition["configurations"] if composition else []
        # Thousands of nodes share a handful of LIN_protocol strings: each is read once.
        self.versions: dict[str, Version] = {"": self.version}

    @cached_property
    def signal_facts(self) -> dict[str, SignalFacts]:
        """The signals of the Signals section by name, the first of two with one name."""
        return {
            signal["name"]: (signal["size"], signal["init_value"]["is_array"], signal["published_by"])
            for signal in reversed(self.signals)
        }

    @cached_property
    def diagnostic_signal_facts(self) -> dict[str, SignalFacts]:
        return {
            signal["name"]: (signal["size"], signal["init_value"]["is_array"], "")
            for signal in reversed(self.diagnostic_signals)
        }

    @cached_property
    def carried_signals(self) -> set[str]:
        """The names of the signals the unconditional frames carry."""
        return {item["signal_name"] for frame in self.frames for item in frame["signals"]}

    @cached_property
    def node_attributes_by_name(self) -> dict[str, Record]:
        return by_name(self.node_attributes)

    @cached_property
    def schedule_tables_by_name(self) -> dict[str, Record]:
        return by_name(self.schedule_tables)

    @cached_property
    def encodings_by_name(self) -> dict[str, Record]:
        return by_name(self.encodings)

    @cached_property
    def encoding_claims(self) -> list[EncodingClaims]:
        """The claims of each encoding, in file order: a logical value claims one raw value, a
        physical range its min to max; bcd and ascii lines claim none."""
        claims: list[EncodingClaims] = []
        for encoding in self.encodings:
            claimed: list[Interval] = []
            lines: list[Record] = []
            low, high = inf, -inf
            for value in encoding["values"]:
                kind = value["value_type"]
                if kind == "logical":
                    interval = (value["signal_value"], value["signal_value"])
                elif kind == "range":
                    interval = (value["min_value"], value["max_value"])
                else:
                    continue
                claimed.append(interval)
                lines.append(value)
                if interval[0] < low:
                    low = interval[0]
                if interval[1] > high:
                    high = interval[1]
            if not claimed:
                claims.append((claimed, lines, None, True))
            elif len(claimed) == 1:
                claims.append((claimed, lines, (low, high), low <= high))
            else:
                claims.append((claimed, lines, (low, high), tidy(claimed)))
        return claims

    @cached_property
    def encoding_spans(self) -> dict[str, Interval | None]:
        """The span of raw values of each encoding by name, the first of two with one name."""
        pairs = zip(reversed(self.encodings), reversed(self.encoding_claims))
        return {encoding["name"]: span for encoding, (_, _, span, _) in pairs}

    def frame_bytes(self, name: str) -> int | None:
        """The data bytes a frame slot may carry: an unconditional frame's size, the largest of an
        event-triggered or sporadic frame's associated frames; None for a frame not defined."""
        frame = self.frames_by_name.get(name)
        if frame is not None:
            size: int = frame["frame_size"]
            return size
        grouped = self.event_triggered_by_name.get(name) or self.sporadic_by_name.get(name)
        if grouped is None:
            return None
        frames = self.frames_by_name
        sizes = [frames[item]["frame_size"] for item in grouped["frame_names"] if item in frames]
        return max(sizes, default=None)

    def slot_bytes(self, command: Record) -> int | None:
        """The data bytes of the frame a schedule entry sends; None when its frame is not defined."""
        if command["type"] == "Frame":
            return self.frame_bytes(command["frame_name"])
        return DIAGNOSTIC_SLOT_BYTES

    def node_version(self, attributes: Record) -> Version:
        """The revision a node follows: its own LIN_protocol, or the file's when it gives none."""
        text: str = attributes["version"]
        version = self.versions.get(text)
        if version is None:
            version = self.versions[text] = protocol_version(text)
        return version
