"""A recorded log decoded by a cluster: each frame's rows through `Frame.decode_array`,
event-triggered answers under the frame that answered, and the recorded checksums checked."""

from typing import TYPE_CHECKING, Any, Protocol

from lin_tools.codec.arrays import decode_words
from lin_tools.codec.event_triggered import EventTriggeredFrame
from lin_tools.codec.frame import Frame
from lin_tools.codec.framing import protected_id
from lin_tools.logs.frame_log import FrameLog
from lin_tools.logs.frame_table import TEXT_SUFFIX, DecodedLog, FrameTable
from lin_tools.logs.numpy_import import numpy_for_logs

if TYPE_CHECKING:
    import numpy

    Array = numpy.ndarray[Any, Any]

IDENTIFIERS = 64


class Cluster(Protocol):
    """What decoding needs of a `lin_tools.Cluster`."""

    @property
    def frames(self) -> tuple[Frame, ...]: ...
    @property
    def event_triggered_frames(self) -> tuple[EventTriggeredFrame, ...]: ...
    def classic_checksum(self, frame: Frame) -> bool: ...


def expected_checksums(np: Any, words: "Array", pids: "Array") -> "Array":
    """The checksum of each payload, given as one little-endian word with zeros past its length,
    with its row of `pids` (0 for a classic checksum): the sum with the carry added back in is
    the sum's remainder modulo 255, except that a non-zero multiple of 255 stays 255; the
    checksum is its inverse."""
    # The bytes added pairwise into four 16-bit lanes, then the lanes by one multiplication
    # into the top one: no lane can carry into the next (at most 8 × 255).
    lanes = (words & np.uint64(0x00FF00FF00FF00FF)) + ((words >> np.uint64(8)) & np.uint64(0x00FF00FF00FF00FF))
    total = ((lanes * np.uint64(0x0001000100010001)) >> np.uint64(48)).astype(np.int64) + pids
    folded = total % 255
    folded[(folded == 0) & (total != 0)] = 255
    checksums: Array = (255 - folded).astype(np.int16)
    return checksums


def _pid_table(np: Any) -> "Array":
    table: Array = np.array([protected_id(frame_id) for frame_id in range(IDENTIFIERS)], dtype=np.int64)
    return table


def _frame_table(np: Any, cluster: Cluster, frame: Frame, log: FrameLog, words: "Array", pids: "Array",
                 rows: "Array", via_event: "Array | None", scaling: bool, decode_choices: bool) -> FrameTable:
    right_length = log.length[rows] == frame.length
    wrong_length = int(len(rows) - right_length.sum())
    if wrong_length:
        rows = rows[right_length]
        via_event = None if via_event is None else via_event[right_length]
    row_words = words[rows]
    columns: dict[str, Array] = {"time": log.time[rows], "channel": log.channel[rows]}
    values = decode_words(frame.signals, row_words, scaling, False)
    texts = decode_words(frame.signals, row_words, True, True) if decode_choices else {}
    for signal in frame.signals:
        columns[signal.name] = values[signal.name]
        encoding = signal.encoding
        if decode_choices and encoding is not None and not signal.is_array and encoding.reachable_logical_values():
            decoded = texts[signal.name]
            columns[signal.name + TEXT_SUFFIX] = np.array(
                [value if isinstance(value, str) else None for value in decoded.tolist()], dtype=object)
    if via_event is not None:
        columns["event_triggered"] = via_event
    failures = 0
    recorded = log.checksum[rows]
    has_checksum = recorded >= 0
    if has_checksum.any():
        row_pids = np.zeros(len(rows), dtype=np.int64)
        if not cluster.classic_checksum(frame):
            row_pids = pids[log.frame_id[rows]]
        ok = expected_checksums(np, row_words, row_pids) == recorded
        failures = int((has_checksum & ~ok).sum())
        if has_checksum.all():
            columns["checksum_ok"] = ok
        else:
            columns["checksum_ok"] = np.array([bool(good) if known else None
                                               for good, known in zip(ok.tolist(), has_checksum.tolist())],
                                              dtype=object)
    return FrameTable(frame.name, frame.frame_id, columns, wrong_length, failures)


def _in_order(np: Any, own: "Array", answers: list["Array"]) -> tuple["Array", "Array"]:
    """The rows of a frame under its own identifier and as event-triggered answers, in
    recording order, with whether each came as an answer."""
    rows = np.concatenate([own, *answers])
    through = np.concatenate([np.zeros(len(own), dtype=bool), np.ones(len(rows) - len(own), dtype=bool)])
    order = np.argsort(rows, kind="stable")
    return rows[order], through[order]


def decode_log(cluster: Cluster, log: FrameLog, scaling: bool, decode_choices: bool) -> DecodedLog:
    """`Cluster.decode_log`."""
    np = numpy_for_logs()
    # Rows grouped by identifier in one stable sort (a radix sort for bytes), each group in
    # recording order: one pass over the log, not one per frame.
    order = np.argsort(log.frame_id, kind="stable")
    counts = np.bincount(log.frame_id, minlength=IDENTIFIERS)
    starts = np.concatenate([[0], np.cumsum(counts)])

    def rows_of(frame_id: int) -> "Array":
        rows: Array = order[starts[frame_id]:starts[frame_id + 1]] if frame_id < IDENTIFIERS else order[:0]
        return rows

    # The payloads as one little-endian word each; a FrameLog's bytes past the length are zero.
    words = np.ascontiguousarray(log.data).view("<u8")[:, 0]
    pids = _pid_table(np)
    # Each identifier decodes as the first frame that has it, as `Cluster.get_frame` finds it.
    owner: dict[int, Frame] = {}
    for frame in cluster.frames:
        owner.setdefault(frame.frame_id, frame)
    answers: dict[str, list[Array]] = {}
    unmatched: dict[str, int] = {}
    event_ids = set()
    for etf in cluster.event_triggered_frames:
        event_ids.add(etf.frame_id)
        on_header = rows_of(etf.frame_id)
        first_bytes = log.data[on_header, 0]
        matched = np.zeros(len(on_header), dtype=bool)
        for frame in etf.frames:
            hit = first_bytes == pids[frame.frame_id]
            answers.setdefault(frame.name, []).append(on_header[hit])
            matched |= hit
        left = int((~matched).sum())
        if left:
            unmatched[etf.name] = left
    tables: dict[str, FrameTable] = {}
    for frame in cluster.frames:
        if owner.get(frame.frame_id) is not frame or frame.name in tables:
            continue
        via_event = None
        rows = rows_of(frame.frame_id)
        if frame.name in answers:
            rows, via_event = _in_order(np, rows, answers[frame.name])
        tables[frame.name] = _frame_table(np, cluster, frame, log, words, pids, rows, via_event, scaling,
                                           decode_choices)
    unknown = {frame_id: int(counts[frame_id]) for frame_id in range(len(counts))
               if counts[frame_id] and frame_id not in owner and frame_id not in event_ids}
    return DecodedLog(tables, unknown, unmatched, log.events)
