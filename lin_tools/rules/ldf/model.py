"""One LDF as the rules read it: the plain records with the indexes every check needs, built once."""

from collections.abc import Sequence
from lin_tools.rules.catalogue import Record
from lin_tools.rules.versions import Version, protocol_version

# Schedule entries that are not a named frame: the diagnostic frames and the node configuration
# commands, which all travel in an 8-byte MasterReq or SlaveResp frame.
DIAGNOSTIC_SLOT_BYTES = 8


def frame_time_ms(data_bytes: int, speed_kbps: float) -> float:
    """The longest a frame with `data_bytes` of data may take on the bus, in ms: 1.4 times its
    nominal length of 34 header bits plus 10 bits per data and checksum byte."""
    return 1.4 * (34 + 10 * (data_bytes + 1)) / speed_kbps


def first_by_name(records: Sequence[Record], key: str = "name") -> dict[str, Record]:
    """Records by name; of two with one name, the first counts (the second is the duplicate)."""
    index: dict[str, Record] = {}
    for record in records:
        index.setdefault(record[key], record)
    return index


class LdfModel:
    """An LdfFile as plain data with positions, and its indexes by name."""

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
        self.signals_by_name = first_by_name(self.signals)
        self.diagnostic_signals_by_name = first_by_name(self.diagnostic_signals)

        self.frames: list[Record] = ldf["frames"]
        self.sporadic_frames: list[Record] = ldf["sporadic_frames"]
        self.event_triggered_frames: list[Record] = ldf["event_triggered_frames"]
        self.diagnostic_frames: list[Record] = ldf["diagnostic_frames"]
        self.frames_by_name = first_by_name(self.frames)
        self.sporadic_by_name = first_by_name(self.sporadic_frames)
        self.event_triggered_by_name = first_by_name(self.event_triggered_frames)
        self.frame_names: set[str] = {*self.frames_by_name, *self.sporadic_by_name, *self.event_triggered_by_name}

        self.schedule_tables: list[Record] = ldf["schedule_tables"]
        self.schedule_tables_by_name = first_by_name(self.schedule_tables)
        self.node_attributes: list[Record] = ldf["node_attributes"]
        self.node_attributes_by_name = first_by_name(self.node_attributes)
        self.signal_groups: list[Record] = ldf["signal_groups"]
        self.encodings: list[Record] = ldf["signal_encoding_types"]
        self.encodings_by_name = first_by_name(self.encodings)
        self.representations: list[Record] = ldf["signal_representations"]
        composition = ldf["node_composition"]
        self.configurations: list[Record] = composition["configurations"] if composition else []

    def frame_bytes(self, name: str) -> int | None:
        """The data bytes a frame slot may carry: an unconditional frame's size, the largest of an
        event-triggered or sporadic frame's associated frames; None for a frame not defined."""
        frame = self.frames_by_name.get(name)
        if frame is not None:
            return int(frame["frame_size"])
        grouped = self.event_triggered_by_name.get(name) or self.sporadic_by_name.get(name)
        if grouped is None:
            return None
        sizes = [self.frames_by_name[item]["frame_size"] for item in grouped["frame_names"] if item in self.frames_by_name]
        return max(sizes, default=None)

    def slot_bytes(self, command: Record) -> int | None:
        """The data bytes of the frame a schedule entry sends; None when its frame is not defined."""
        if command["type"] == "Frame":
            return self.frame_bytes(command["frame_name"])
        return DIAGNOSTIC_SLOT_BYTES

    def node_version(self, attributes: Record) -> Version:
        """The revision a node follows: its own LIN_protocol, or the file's when it gives none."""
        text: str = attributes["version"]
        return protocol_version(text) if text else self.version
