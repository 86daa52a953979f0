"""A cluster's frames, built from a parsed LDF, found by name or identifier."""

import os
from collections.abc import Mapping, Sequence
from dataclasses import dataclass
from typing import TYPE_CHECKING

import quillane
from lin_tools.codec.encoding import ByteForm, Encoding, LogicalValue, Payload, PhysicalRange, Value
from lin_tools.codec.event_triggered import EventTriggeredFrame
from lin_tools.codec.frame import Frame, misplaced, wrong_length
from lin_tools.codec.framing import checksum, protected_id
from lin_tools.codec.signal import Signal
from lin_tools.plain import to_plain
from lin_tools.rules.versions import LIN_2_0, protocol_version

if TYPE_CHECKING:
    from lin_tools.logs.frame_log import FrameLog
    from lin_tools.logs.frame_table import DecodedLog

# The length of both diagnostic frames, which the file does not write.
DIAGNOSTIC_FRAME_LENGTH = 8
# The diagnostic frames' identifiers: their checksum is classic whatever the nodes' revision.
DIAGNOSTIC_IDS = (0x3C, 0x3D)


@dataclass(frozen=True)
class ClusterProblem:
    """What the parser leaves unchecked and a cluster cannot do without, where it is written:
    a name that nothing in the file defines, or a signal placed outside its frame."""

    file: str
    line: int
    column: int
    message: str


LoadDiagnostic = quillane.Diagnostic | ClusterProblem


class LoadError(ValueError):
    """A file that cannot give a complete cluster. `diagnostics` holds every error found
    (parser diagnostics and unresolved names), each listed in the message as
    ``FILE:LINE:COL: MESSAGE``."""

    def __init__(self, summary: str, diagnostics: Sequence[LoadDiagnostic] = ()) -> None:
        self.diagnostics: tuple[LoadDiagnostic, ...] = tuple(diagnostics)
        lines = [summary] + [f"{d.file}:{d.line}:{d.column}: {d.message}" for d in self.diagnostics]
        super().__init__("\n".join(lines))


def _encoding(record: quillane.LdfSignalEncodingType) -> Encoding:
    entries: list[LogicalValue | PhysicalRange] = []
    byte_form: ByteForm | None = None
    for line in record.values:
        if line.value_type == "logical":
            entries.append(LogicalValue(int(line.signal_value), line.text))
        elif line.value_type == "range":
            entries.append(PhysicalRange(line.min_value, line.max_value, line.scale, line.offset, line.text))
        elif byte_form is None and line.value_type == "bcd":
            byte_form = "bcd"
        elif byte_form is None and line.value_type == "ascii":
            byte_form = "ascii"
    return Encoding(record.name, tuple(entries), byte_form)


def _init_value(init: quillane.LdfInitValue, size: int) -> int | bytes:
    if not init.is_array:
        return init.scalar
    width = (size + 7) // 8
    return bytes(value & 0xFF for value in init.array_values[:width]).ljust(width, b"\0")


class _Builder:
    """Resolves the names of one parsed file into frames, collecting what does not resolve."""

    def __init__(self, ldf: quillane.LdfFile) -> None:
        self.ldf = ldf
        self.problems: list[ClusterProblem] = []
        encodings = {record.name: _encoding(record) for record in reversed(ldf.signal_encoding_types)}
        self.encoding_of: dict[str, Encoding] = {}
        # Several representation lines may name one signal: the last one counts.
        for representation in ldf.signal_representations:
            encoding = encodings.get(representation.encoding_name)
            if encoding is None:
                self.complain(representation, f"Undefined encoding type '{representation.encoding_name}'")
                continue
            for name in representation.signal_names:
                self.encoding_of[name] = encoding

    def complain(self, record: object, message: str) -> None:
        place = to_plain(record, positions=True)
        assert isinstance(place, dict)
        line, column = place["line"], place["column"]
        assert isinstance(line, int) and isinstance(column, int)
        self.problems.append(ClusterProblem(self.ldf.filename, line, column, message))

    def frame(self, record: object, name: str, frame_id: int, length: int, publisher: str | None,
              placed: Sequence[quillane.LdfFrameSignal | quillane.LdfDiagnosticFrameSignal],
              defined: Mapping[str, quillane.LdfSignal | quillane.LdfDiagnosticSignal]) -> Frame | None:
        """The frame written at `record`, or None when its length is not one a frame can have."""
        problem = wrong_length(length)
        if problem is not None:
            # Refused before its signals are placed: a payload of that size would cost memory
            # and time in proportion to the number written.
            self.complain(record, f"Frame '{name}': {problem}")
            return None
        signals = []
        carried: set[str] = set()
        for item in placed:
            definition = defined.get(item.signal_name)
            if definition is None:
                self.complain(item, f"Frame '{name}' carries undefined signal '{item.signal_name}'")
                continue
            if item.signal_name in carried:
                # Values are keyed by signal name: a second place would have no value of its own.
                self.complain(item, f"Frame '{name}' carries signal '{item.signal_name}' twice")
                continue
            carried.add(item.signal_name)
            # Checked before the initial value is laid out, which takes memory in proportion
            # to the size the file gives.
            problem = misplaced(definition.name, item.signal_offset, definition.size, length)
            if problem is not None:
                self.complain(item, f"Frame '{name}': {problem}")
                continue
            signals.append(Signal(definition.name, item.signal_offset, definition.size,
                                  _init_value(definition.init_value, definition.size),
                                  self.encoding_of.get(definition.name)))
        return Frame(name, frame_id, length, publisher, signals)

    def frames(self) -> list[Frame]:
        """Every frame that builds; what stops the others is in `problems`."""
        ldf = self.ldf
        signals = {signal.name: signal for signal in reversed(ldf.signals)}
        frames = [self.frame(f, f.name, f.frame_id, f.frame_size, f.published_by, f.signals, signals)
                  for f in ldf.frames]
        diagnostic_signals = {signal.name: signal for signal in reversed(ldf.diagnostic_signals)}
        for pair in ldf.diagnostic_frames:
            frames.append(self.frame(pair, "MasterReq", pair.master_id, DIAGNOSTIC_FRAME_LENGTH,
                                     ldf.nodes.master, pair.master_signals, diagnostic_signals))
            frames.append(self.frame(pair, "SlaveResp", pair.slave_id, DIAGNOSTIC_FRAME_LENGTH,
                                     None, pair.slave_signals, diagnostic_signals))
        return [frame for frame in frames if frame is not None]


class Cluster:
    """The frames of one LIN cluster: its unconditional frames and, when the file has them,
    the diagnostic frames MasterReq and SlaveResp. Raises LoadError when a frame carries a
    signal that the file does not define, that lies outside the frame or that it already
    carries, when a frame's length is outside 1..8 bytes, or when a representation names
    an encoding type that the file does not define. Raises TypeError for anything but a
    parsed LDF: `load_file` reads one from a file."""

    def __init__(self, ldf: quillane.LdfFile) -> None:
        if not isinstance(ldf, quillane.LdfFile):
            raise TypeError(f"Cluster takes a parsed quillane.LdfFile, not {type(ldf).__name__}; "
                            "to read an LDF file, call lin_tools.load_file(path)")
        builder = _Builder(ldf)
        frames = builder.frames()
        if builder.problems:
            raise LoadError(f"cannot load {ldf.filename}:", builder.problems)
        self.frames: tuple[Frame, ...] = tuple(frames)
        # A repeated name or identifier finds the first frame, as lenient reading keeps the first.
        self._by_name = {frame.name: frame for frame in reversed(self.frames)}
        self._by_id = {frame.frame_id: frame for frame in reversed(self.frames)}
        self.event_triggered_frames: tuple[EventTriggeredFrame, ...] = tuple(
            EventTriggeredFrame(record.name, record.frame_id,
                                tuple(self._by_name[name] for name in record.frame_names if name in self._by_name))
            for record in ldf.event_triggered_frames)
        # The revision each publisher follows decides its checksum; the master's is the file's.
        versions = {attributes.name: attributes.version for attributes in reversed(ldf.node_attributes)}
        self._classic_publishers = {
            node for node in {frame.publisher for frame in self.frames if frame.publisher is not None}
            if protocol_version(versions.get(node, ldf.protocol_version)) < LIN_2_0}

    def __repr__(self) -> str:
        return f"Cluster({[frame.name for frame in self.frames]!r})"

    def get_frame(self, name_or_id: str | int) -> Frame:
        """The frame with this name, or with this frame identifier; KeyError naming it otherwise."""
        if isinstance(name_or_id, str):
            found = self._by_name.get(name_or_id)
            what = repr(name_or_id)
        else:
            found = self._by_id.get(name_or_id)
            what = f"with identifier 0x{name_or_id:02X}"
        if found is None:
            raise KeyError(f"no frame {what}")
        return found

    def classic_checksum(self, frame: Frame) -> bool:
        """Whether `frame`'s checksum is the classic one: for the diagnostic frames 0x3C and
        0x3D, and for frames whose publisher follows LIN 1.x (its LIN_protocol, or the file's
        for the master and a node without attributes); enhanced otherwise."""
        return frame.frame_id in DIAGNOSTIC_IDS or frame.publisher in self._classic_publishers

    def checksum(self, frame: Frame, data: Payload) -> int:
        """The checksum byte a node sends after `data` as the response of `frame`."""
        if self.classic_checksum(frame):
            return checksum(data)
        return checksum(data, protected_id(frame.frame_id))

    def encode(self, frame: str | int, data: Mapping[str, object], scaling: bool = True,
               padding: bool = True, strict: bool = True) -> bytes:
        """`Frame.encode` of the frame with this name or identifier."""
        return self.get_frame(frame).encode(data, scaling=scaling, padding=padding, strict=strict)

    def decode(self, frame: str | int, data: Payload, scaling: bool = True,
               decode_choices: bool = True) -> dict[str, Value]:
        """`Frame.decode` of the frame with this name or identifier."""
        return self.get_frame(frame).decode(data, scaling=scaling, decode_choices=decode_choices)


    def decode_log(self, log: "FrameLog", *, scaling: bool = True, decode_choices: bool = False) -> "DecodedLog":
        """Every frame of `log` that this cluster knows, decoded: a `FrameTable` per frame of
        the cluster (MasterReq and SlaveResp included when it has them), keyed by name, with
        what did not decode counted on the result (`DecodedLog`). An event-triggered frame's
        answer is decoded as the frame whose protected identifier its first byte carries.
        Values are those of `Frame.decode_array`; with `decode_choices`, a signal with logical
        values also gets a text column. Needs numpy."""
        from lin_tools.codec.log_decoding import decode_log
        return decode_log(self, log, scaling, decode_choices)


def load_file(path: str | os.PathLike[str]) -> Cluster:
    """The cluster of the LDF at `path`, read leniently, as LIN tools write them. Raises
    LoadError when the file cannot be read, has errors (warnings do not count) or leaves
    names undefined: never a cluster with parts left out."""
    name = os.fspath(path)
    try:
        parser = quillane.LdfParser(name, lenient=True)
    except RuntimeError as error:
        # The parser's message names the file and says why; its traceback would add nothing.
        raise LoadError(str(error)) from None
    # A lenient parse does not raise: a number that does not convert is an error at its token.
    ldf = parser.parse()
    errors = [d for d in parser.get_diagnostics() if d.severity == quillane.Diagnostic.Error]
    if errors and name.lower().endswith(".ncf"):
        raise LoadError(f"cannot load {name}: it is a node capability file (NCF); load_file reads LDF files")
    if errors:
        raise LoadError(f"cannot load {name}:", errors)
    return Cluster(ldf)
