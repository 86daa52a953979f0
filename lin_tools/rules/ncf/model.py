"""An NCF as plain data with the indexes the rules share, built once per file."""

from dataclasses import dataclass, field

from lin_tools.rules.catalogue import Record
from lin_tools.rules.filled import Filled
from lin_tools.rules.limits import MAX_SCALAR_BITS
from lin_tools.rules.versions import Version, protocol_version


def placed(record: Record, fallback: Record) -> Record:
    """`record` when the text gave its position, else `fallback` (a block the lenient reading
    filled in has no position of its own)."""
    return record if record["line"] else fallback


@dataclass(slots=True)  # one per signal of the file: no dictionary each
class FrameSignal:
    frame: Record
    signal: Record  # an NcfSignalDef: "name" and "properties"

    @property
    def properties(self) -> Record:
        return self.signal["properties"]  # type: ignore[no-any-return]

    @property
    def size(self) -> int:
        return self.properties["size"]  # type: ignore[no-any-return]

    @property
    def offset(self) -> int:
        return self.properties["offset"]  # type: ignore[no-any-return]

    @property
    def is_byte_array(self) -> bool:
        # LIN has no scalar wider than 16 bits: a wider signal, or one whose initial value is a
        # list, is a byte array.
        return bool(self.properties["init_value"]["is_array"]) or self.size > MAX_SCALAR_BITS


@dataclass
class NodeModel:
    node: Record
    filled: Filled
    language_version: str = ""  # the file's, which a node without a protocol version follows
    signals: list[FrameSignal] = field(default_factory=list)  # every frame's signals, in file order
    signals_by_name: dict[str, FrameSignal] = field(default_factory=dict)  # the first of each name
    encodings_by_name: dict[str, Record] = field(default_factory=dict)  # the first of each name
    users_of_encoding: dict[str, list[FrameSignal]] = field(default_factory=dict)

    def __post_init__(self) -> None:
        for frame in self.node["frames"]:
            for signal in frame["signals"]:
                item = FrameSignal(frame, signal)
                self.signals.append(item)
                self.signals_by_name.setdefault(signal["name"], item)
                encoding = signal["properties"]["encoding_name"]
                if encoding is not None:
                    self.users_of_encoding.setdefault(encoding, []).append(item)
        for encoding in self.node["encodings"]:
            self.encodings_by_name.setdefault(encoding["name"], encoding)

    @property
    def name(self) -> str:
        return self.node["name"]  # type: ignore[no-any-return]

    @property
    def general(self) -> Record:
        return placed(self.node["general"], self.node)

    @property
    def diagnostic(self) -> Record:
        return placed(self.node["diagnostic"], self.node)

    @property
    def status(self) -> Record:
        return placed(self.node["status"], self.node)

    @property
    def protocol_version(self) -> str:
        return self.node["general"]["protocol_version"]  # type: ignore[no-any-return]

    def follows(self, revision: Version) -> bool:
        """Whether the node's protocol version, or the file's language version when the node
        gives none, has the rules of LIN `revision`."""
        return protocol_version(self.protocol_version or self.language_version) >= revision

    def gives(self, block: str, field: str) -> bool:
        """Whether the file gives `field` of the node's `block` ("general", "diagnostic", ...):
        a block left out holds only stand-ins."""
        return self.filled.written(self.node, block) and self.filled.written(self.node[block], field)

    @property
    def gives_nad(self) -> bool:
        return self.gives("diagnostic", "nad_lhs")

    def nads(self) -> list[int]:
        """Every NAD the diagnostic block writes: both ends of a range, or each value of a list;
        none when it writes no NAD statement."""
        if not self.gives_nad:
            return []
        diagnostic = self.node["diagnostic"]
        if diagnostic["nad_rhs"] is not None:
            return [diagnostic["nad_lhs"], diagnostic["nad_rhs"]]
        return [diagnostic["nad_lhs"], *diagnostic["nad_list"]]

    def accepts_nad(self, nad: int) -> bool:
        diagnostic = self.node["diagnostic"]
        if diagnostic["nad_rhs"] is not None:
            return bool(diagnostic["nad_lhs"] <= nad <= diagnostic["nad_rhs"])
        return nad in self.nads()


class NcfModel:
    """An NcfFile as plain data with positions, whose parse filled in the fields `filled`."""

    def __init__(self, ncf: Record, filled: Filled = Filled()) -> None:
        self.ncf = ncf
        self.written = filled.written
        self.nodes = [NodeModel(node, filled, ncf["language_version"]) for node in ncf["nodes"]]
