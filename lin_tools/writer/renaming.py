"""Renaming one signal, frame, node, encoding or schedule table in the plain data of an LDF or NCF,
together with every reference to it."""

import copy
import re
from collections.abc import Iterator
from dataclasses import dataclass
from types import ModuleType
from typing import Any

import marvessa
import quillane

from lin_tools.plain import Plain, to_plain
from lin_tools.writer.ldf import KEYWORDS as LDF_KEYWORDS
from lin_tools.writer.lexical import IDENTIFIER
from lin_tools.writer.ncf import KEYWORDS as NCF_KEYWORDS
from lin_tools.writer.records import check_record

KINDS = ("signal", "frame", "node", "encoding", "schedule_table")


class UnknownName(ValueError):
    """A rename of a name that the file does not hold: in one file of many, nothing to do."""


@dataclass(frozen=True)
class Format:
    """What renaming needs to know of one format: its records, its keywords, and every field
    that holds a name of each kind, as a path of field names through the plain data with "[]"
    for every element of a list. A definition and a reference are alike here: a name stands
    for the same thing wherever it is written."""

    title: str
    module: ModuleType
    root: str
    keywords: frozenset[str]
    names: dict[str, tuple[str, ...]]


LDF = Format("LDF", quillane, "LdfFile", LDF_KEYWORDS, {
    # A diagnostic signal shares the namespace of the other signals: frames place both alike.
    "signal": ("signals[].name", "diagnostic_signals[].name", "frames[].signals[].signal_name",
               "diagnostic_frames[].master_signals[].signal_name", "diagnostic_frames[].slave_signals[].signal_name",
               "signal_groups[].items[].signal_name", "signal_representations[].signal_names[]",
               "node_attributes[].response_error_signal", "node_attributes[].fault_state_signals[]"),
    # Unconditional, sporadic and event-triggered frames share one namespace: a schedule slot
    # or a configurable frame names any of them. MasterReq and SlaveResp are keywords.
    "frame": ("frames[].name", "sporadic_frames[].name", "sporadic_frames[].frame_names[]",
              "event_triggered_frames[].name", "event_triggered_frames[].frame_names[]",
              "node_attributes[].configurable_frames[].frame_name", "schedule_tables[].commands[].frame_name"),
    "node": ("nodes.master", "nodes.slaves[]", "node_composition.configurations[].items[].composite_node",
             "node_composition.configurations[].items[].logical_nodes[]", "signals[].published_by",
             "signals[].subscribed_by[]", "frames[].published_by", "node_attributes[].name",
             "schedule_tables[].commands[].node_name"),
    "encoding": ("signal_encoding_types[].name", "signal_representations[].encoding_name"),
    "schedule_table": ("schedule_tables[].name", "event_triggered_frames[].schedule_table"),
})
# The nodes of one NCF belong to one cluster, so a name means the same in each of them.
NCF = Format("NCF", marvessa, "NcfFile", NCF_KEYWORDS, {
    "signal": ("nodes[].frames[].signals[].name", "nodes[].status.response_error",
               "nodes[].status.fault_state_signals[]"),
    # An event-triggered frame is defined in the cluster's LDF; its NCF only names it.
    "frame": ("nodes[].frames[].name", "nodes[].frames[].properties.event_triggered_frame"),
    "node": ("nodes[].name",),
    "encoding": ("nodes[].encodings[].name", "nodes[].frames[].signals[].properties.encoding_name"),
})


def rename(value: object, kind: str, old: str, new: str) -> dict[str, Plain]:
    """The plain data of `value` with the `kind` named `old` named `new`, wherever it stands.

    `value` is an `LdfFile` or `NcfFile`, or the plain data `to_plain` gives for one; plain
    data keeps its positions, if it has them, and is never changed itself. `kind` is one of
    "signal", "frame", "node", "encoding" and "schedule_table". The name is changed in these
    fields, its definitions and its references alike:

    - LDF signal: the name of a signal or diagnostic signal, a frame's or diagnostic frame's
      signal placements, signal group items, signal representations, and a node attribute's
      response error signal and fault state signals.
    - LDF frame: the name of an unconditional, sporadic or event-triggered frame, the frames of
      a sporadic or event-triggered frame, a node attribute's configurable frames, and the frame
      of a schedule command (a frame slot or AssignFrameId).
    - LDF node: the master, the slaves, a composite node and its logical nodes, the publisher and
      subscribers of a signal, the publisher of a frame, a node attribute's node, and the node
      of a schedule command.
    - LDF encoding: a signal encoding type's name and a signal representation's encoding.
    - LDF schedule table: its name and an event-triggered frame's collision table.
    - NCF, in every node of the file: a signal's name and a node's response error and fault state
      signals; a frame's name and the event-triggered frame a frame is sent in; a node's name;
      an encoding's name and a signal's encoding. An NCF has no schedule tables.

    `old` may stand in any of these fields of its kind, and `new` in none of them (so that no two
    things are made one), unless the two are the same, which gives an unchanged copy. `new` must
    be a name and not a keyword of the format. Raises ValueError naming the kind and the names
    for a rename that breaks one of these rules, and for plain data that is not an LDF's or
    NCF's, naming the path of the value that does not fit.
    """
    form, data = plain_copy(value)
    if kind not in KINDS:
        raise ValueError(f"{kind!r} is not a kind of name: one of {', '.join(KINDS)}")
    noun = kind.replace("_", " ")
    if kind not in form.names:
        raise ValueError(f"an {form.title} has no {noun}s")
    what = f"cannot rename {noun} {old!r} to {new!r}"
    if not IDENTIFIER.fullmatch(new):
        raise ValueError(f"{what}: {new!r} is not a name")
    if new in form.keywords:
        raise ValueError(f"{what}: {new!r} is a keyword of {form.title}")
    # An empty or absent value (a schedule command without a node, a signal without an
    # encoding) names nothing.
    fields = [(container, key) for path in form.names[kind] for container, key in places(data, path)
              if container[key]]
    names = {container[key] for container, key in fields}
    if old not in names:
        raise UnknownName(f"{what}: there is no {noun} {old!r}")
    if new != old and new in names:
        raise ValueError(f"{what}: {new!r} is another {noun}'s name")
    for container, key in fields:
        if container[key] == old:
            container[key] = new
    return data


def plain_copy(value: object) -> tuple[Format, dict[str, Any]]:
    """The format of `value` and a copy of its plain data that can be changed."""
    for form in (LDF, NCF):
        if isinstance(value, getattr(form.module, form.root)):
            plain = to_plain(value)
            assert isinstance(plain, dict)
            return form, plain
    if not isinstance(value, dict):
        raise ValueError(f"expected an LdfFile, an NcfFile or the plain data of one, got {type(value).__name__}")
    # The root field that both formats have, in a different shape.
    form = NCF if isinstance(value.get("nodes"), list) else LDF
    check_record(form.module, value, form.root)
    return form, copy.deepcopy(value)


def places(data: Any, path: str) -> Iterator[tuple[Any, Any]]:
    """Each field at `path` in `data` as its container and key; an absent optional record holds
    none."""
    *steps, last = re.findall(r"\[\]|\w+", path)
    containers = [data]
    for step in steps:
        containers = [inner for container in containers
                      for inner in (container if step == "[]" else [container[step]]) if inner is not None]
    for container in containers:
        yield from ((container, key) for key in (range(len(container)) if last == "[]" else [last]))
