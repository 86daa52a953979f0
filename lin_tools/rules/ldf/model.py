"""One LDF as the rules read it: its sections as tables (`to_tables`) with the indexes every
check needs, built once.

A large file holds hundreds of thousands of records. Read a column at a time, most checks are
C-level operations on lists and sets (is every published_by a node?), and only a check that
finds a fault walks its rows one by one to place the findings."""

from bisect import bisect_left, bisect_right
from collections.abc import Container, Sequence
from functools import cached_property, partial
from itertools import accumulate, chain, compress, repeat
from operator import and_, eq, ge, gt
from typing import Any, NamedTuple, TypeVar

from lin_tools.rules.catalogue import Record, Table
from lin_tools.rules.filled import Filled
from lin_tools.rules.shared import Interval
from lin_tools.rules.versions import Version, protocol_version

# Schedule entries that are not a named frame: the diagnostic frames and the node configuration
# commands, which all travel in an 8-byte MasterReq or SlaveResp frame.
DIAGNOSTIC_SLOT_BYTES = 8


# What the checks ask of a signal most often, gathered once per signal: its size in bits, whether
# it is a byte array, and its publisher (empty for a diagnostic signal).
SignalFacts = tuple[int, bool, str]
# The encoding lines that claim raw values.
CLAIMING = frozenset({"logical", "range"})


class EncodingClaims(NamedTuple):
    """The encoding lines that claim raw values, in file order: their rows in the table of
    encoding lines, their encodings' rows, and the lowest and highest raw value each claims."""

    rows: list[int]
    owners: list[int]
    lows: list[float]
    highs: list[float]


Item = TypeVar("Item")


def nominal_frame_time_ms(data_bytes: int, speed_kbps: float) -> float:
    """How long a frame with `data_bytes` of data takes on the bus at its nominal speed, in ms:
    34 header bits plus 10 bits per data and checksum byte, without any space between bytes."""
    return (34 + 10 * (data_bytes + 1)) / speed_kbps


def frame_time_ms(data_bytes: int, speed_kbps: float) -> float:
    """The longest a frame with `data_bytes` of data may take on the bus, in ms: 1.4 times its
    nominal time, the space a node may leave between its bytes."""
    return 1.4 * nominal_frame_time_ms(data_bytes, speed_kbps)


def first_by_key(keys: Sequence[str], values: Sequence[Item]) -> dict[str, Item]:
    """The values by key; of two with one key, the first counts (the second is the duplicate)."""
    return dict(zip(reversed(keys), reversed(values)))


def rows_by_name(table: Table) -> dict[str, int]:
    """The rows of a table by their "name", the first of two with one name."""
    names: list[str] = table["name"]
    return first_by_key(names, range(len(names)))


def rows_missing(values: Sequence[str], known: Container[str]) -> list[int]:
    """The rows whose value `known` does not hold, in order. Most files hold no such row, which
    one C-level pass tells before any row is looked at on its own."""
    if all(map(known.__contains__, values)):
        return []
    return [row for row, value in enumerate(values) if value not in known]


def row_starts(child: Table, parents: int) -> list[int]:
    """Where each parent's rows begin in a child table (the rows run in their owners' order),
    and where the last ends: the rows of parent p are starts[p] to starts[p + 1]."""
    return list(map(partial(bisect_left, child["owner"]), range(parents + 1)))


def kept_rows(table: Table, keep: Sequence[bool]) -> dict[str, Any]:
    """The table with only the rows that `keep` marks: the same rows of its nested records, and
    the rows of its child tables (those with an "owner") that belong to a kept row, their owners
    renumbered."""
    renumbered = list(accumulate(keep, initial=-1))[1:]
    kept: dict[str, Any] = {}
    for key, column in table.items():
        if not isinstance(column, dict):
            kept[key] = list(compress(column, keep))
        elif "owner" in column:
            owners = column["owner"]
            child = kept_rows(column, [keep[owner] for owner in owners])
            child["owner"] = [renumbered[owner] for owner in child["owner"]]
            kept[key] = child
        else:
            kept[key] = kept_rows(column, keep)
    return kept


def row_record(table: Table, row: int) -> dict[str, Any]:
    """One row of a table as `to_plain(..., positions=True)` gives its record: a nested record
    as a dict, the rows of a child table that belong to it as a list of dicts (each with its
    "owner" too)."""
    record: dict[str, Any] = {}
    for key, column in table.items():
        if not isinstance(column, dict):
            record[key] = column[row]
        elif "owner" in column:
            owners = column["owner"]
            children = range(bisect_left(owners, row), bisect_right(owners, row))
            record[key] = [row_record(column, child) for child in children]
        else:
            record[key] = row_record(column, row)
    return record


def defined_twice(tables: Sequence[Table]) -> bool:
    """Whether some name is given to two rows of the tables, which share one namespace."""
    columns = [table["name"] for table in tables]
    return len(set(chain.from_iterable(columns))) != sum(map(len, columns))


def first_definitions(tables: Sequence[Table]) -> list[Table]:
    """Tables whose names share one namespace, without the rows that define a name again."""
    seen: set[str] = set()
    firsts: list[Table] = []
    for table in tables:
        keep = []
        for name in table["name"]:
            keep.append(name not in seen)
            seen.add(name)
        firsts.append(kept_rows(table, keep))
    return firsts


# The sections whose items share one namespace of names.
NAMESPACES = (("signals", "diagnostic_signals"), ("frames", "sporadic_frames", "event_triggered_frames"),
              ("schedule_tables",), ("signal_encoding_types",), ("node_attributes",), ("signal_groups",))


class LdfModel:
    """An LdfFile as tables, and its indexes by name. Indexes that only some checks need are
    built on first use. `filled` tells the fields its parse filled in: a check asks about a
    row only once it is about to report the row's value.

    A name defined twice is the duplicate rules' finding alone: every other rule judges and looks
    up its first definition, so that one mistake gives one finding. So the tables of named items
    hold each name's first definition only; the tables as written are `as_written`, and `repeating`
    holds the first section of each namespace in which some name is given twice."""

    def __init__(self, as_written: Record, filled: Filled = Filled()) -> None:
        self.as_written = as_written
        self.written = filled.written
        self.written_row = filled.written_row
        self.repeating: set[str] = set()
        ldf = dict(as_written)
        for namespace in NAMESPACES:
            tables = [as_written[section] for section in namespace]
            if defined_twice(tables):
                self.repeating.add(namespace[0])
                ldf.update(zip(namespace, first_definitions(tables)))
        self.version: Version = protocol_version(ldf["protocol_version"])
        self.speed: float = ldf["speed"]
        nodes = ldf["nodes"]
        self.nodes_record: Record = nodes
        self.master: str = nodes["master"]
        self.slaves: list[str] = nodes["slaves"]
        self.node_names: set[str] = {self.master, *self.slaves}
        self.slave_names: set[str] = set(self.slaves)

        self.signals: Table = ldf["signals"]
        self.diagnostic_signals: Table = ldf["diagnostic_signals"]
        self.frames: Table = ldf["frames"]
        self.frame_signals: Table = self.frames["signals"]
        self.sporadic_frames: Table = ldf["sporadic_frames"]
        self.event_triggered_frames: Table = ldf["event_triggered_frames"]
        self.diagnostic_frames: Table = ldf["diagnostic_frames"]
        self.frames_by_name = rows_by_name(self.frames)
        self.sporadic_by_name = rows_by_name(self.sporadic_frames)
        self.event_triggered_by_name = rows_by_name(self.event_triggered_frames)
        self.frame_names: set[str] = {*self.frames_by_name, *self.sporadic_by_name, *self.event_triggered_by_name}

        self.schedule_tables: Table = ldf["schedule_tables"]
        self.commands: Table = self.schedule_tables["commands"]
        self.node_attributes: Table = ldf["node_attributes"]
        self.signal_groups: Table = ldf["signal_groups"]
        self.encodings: Table = ldf["signal_encoding_types"]
        self.encoding_values: Table = self.encodings["values"]
        self.representations: Table = ldf["signal_representations"]
        composition = ldf["node_composition"]
        self.configurations: Table | None = composition["configurations"] if composition else None
        # Thousands of nodes share a handful of LIN_protocol strings: each is read once.
        self.versions: dict[str, Version] = {"": self.version}

    @cached_property
    def signal_facts(self) -> dict[str, SignalFacts]:
        """The signals of the Signals section by name, the first of two with one name."""
        signals = self.signals
        facts = zip(signals["size"], signals["init_value"]["is_array"], signals["published_by"])
        return first_by_key(signals["name"], list(facts))

    @cached_property
    def diagnostic_signal_facts(self) -> dict[str, SignalFacts]:
        signals = self.diagnostic_signals
        facts = zip(signals["size"], signals["init_value"]["is_array"], repeat(""))
        return first_by_key(signals["name"], list(facts))

    @cached_property
    def frame_signal_starts(self) -> list[int]:
        return row_starts(self.frame_signals, len(self.frames["name"]))

    @cached_property
    def node_attributes_by_name(self) -> dict[str, int]:
        return rows_by_name(self.node_attributes)

    @cached_property
    def signals_by_name(self) -> dict[str, int]:
        return rows_by_name(self.signals)

    @cached_property
    def schedule_tables_by_name(self) -> dict[str, int]:
        return rows_by_name(self.schedule_tables)

    @cached_property
    def encodings_by_name(self) -> dict[str, int]:
        return rows_by_name(self.encodings)

    @cached_property
    def encoding_claims(self) -> EncodingClaims:
        """The raw values the encoding lines claim, one column per fact: a logical value claims
        one raw value, a physical range its min to max; bcd and ascii lines claim none."""
        values = self.encoding_values
        kinds = values["value_type"]
        claiming = list(map(CLAIMING.__contains__, kinds))
        logical = [kind == "logical" for kind in compress(kinds, claiming)]
        signal_values = list(compress(values["signal_value"], claiming))
        return EncodingClaims(
            rows=list(compress(range(len(kinds)), claiming)),
            owners=list(compress(values["owner"], claiming)),
            lows=[value if is_logical else low
                  for is_logical, value, low in zip(logical, signal_values, compress(values["min_value"], claiming))],
            highs=[value if is_logical else high
                   for is_logical, value, high in zip(logical, signal_values, compress(values["max_value"], claiming))],
        )

    @cached_property
    def untidy_encodings(self) -> list[int]:
        """The encodings (by row) with a range that runs backwards, or with claims that do not
        rise from line to line: only these may hold overlaps, and need a closer look."""
        claims = self.encoding_claims
        owners, lows, highs = claims.owners, claims.lows, claims.highs
        backwards = set(compress(owners, map(gt, lows, highs)))
        next_owners = owners[1:]
        crowded = compress(next_owners, map(and_, map(eq, owners, next_owners), map(ge, highs, lows[1:])))
        return sorted(backwards.union(crowded))

    def claims_of(self, encoding: int) -> slice:
        """Where one encoding's claims are in `encoding_claims`."""
        owners = self.encoding_claims.owners
        return slice(bisect_left(owners, encoding), bisect_right(owners, encoding))

    @cached_property
    def encoding_spans(self) -> dict[str, Interval | None]:
        """The span from the lowest to the highest raw value each encoding claims, by name (None
        for one that claims none), the first of two with one name."""
        claims = self.encoding_claims
        # Claims that rise from line to line span from the first one's low to the last one's high.
        first_lows = dict(zip(reversed(claims.owners), reversed(claims.lows)))
        last_highs = dict(zip(claims.owners, claims.highs))
        spans: dict[int, Interval] = dict(zip(last_highs, zip(map(first_lows.__getitem__, last_highs),
                                                              last_highs.values())))
        for encoding in self.untidy_encodings:
            place = self.claims_of(encoding)
            spans[encoding] = (min(claims.lows[place]), max(claims.highs[place]))
        names = self.encodings["name"]
        return first_by_key(names, list(map(spans.get, range(len(names)))))

    def frame_bytes(self, name: str) -> int | None:
        """The data bytes a frame slot may carry: an unconditional frame's size, the largest of an
        event-triggered or sporadic frame's associated frames; None for a frame not defined."""
        sizes: list[int] = self.frames["frame_size"]
        row = self.frames_by_name.get(name)
        if row is not None:
            return sizes[row]
        row = self.event_triggered_by_name.get(name)
        grouped = self.event_triggered_frames
        if row is None:
            row = self.sporadic_by_name.get(name)
            grouped = self.sporadic_frames
        if row is None:
            return None
        frames = self.frames_by_name
        return max((sizes[frames[item]] for item in grouped["frame_names"][row] if item in frames), default=None)

    def slot_bytes(self, kind: str, frame_name: str) -> int | None:
        """The data bytes of the frame a schedule entry of `kind` sends; None when its frame is
        not defined."""
        if kind == "Frame":
            return self.frame_bytes(frame_name)
        return DIAGNOSTIC_SLOT_BYTES

    def node_version(self, text: str) -> Version:
        """The revision a node follows: its own LIN_protocol, or the file's when it gives none."""
        version = self.versions.get(text)
        if version is None:
            version = self.versions[text] = protocol_version(text)
        return version
