"""Names that must be unique: nodes in the file; frames, signals and encodings in a node."""

from collections.abc import Iterable, Iterator

from lin_tools.rules.catalogue import NCF_RULES, Finding, Record, Rule
from lin_tools.rules.ncf.model import NcfModel
from lin_tools.rules.shared import defined_again, repeated_names

DUPLICATE_NODE = NCF_RULES.rule(
    "NCF201", "duplicate-node", "error",
    "Every node of the file has its own name.",
    "node Door { ... }\nnode Door { ... }",
)
DUPLICATE_FRAME = NCF_RULES.rule(
    "NCF202", "duplicate-frame", "error",
    "Every frame of a node has its own name.",
    "publish Status { length = 1; }\nsubscribe Status { length = 2; }",
)
DUPLICATE_SIGNAL = NCF_RULES.rule(
    "NCF203", "duplicate-signal", "error",
    "Every signal of a node has its own name, across all its frames.",
    "Pos { size = 8; offset = 0; }\nPos { size = 8; offset = 8; }",
)
DUPLICATE_ENCODING = NCF_RULES.rule(
    "NCF204", "duplicate-encoding", "error",
    "Every encoding of a node has its own name.",
    "Flag { logical_value, 0; }\nFlag { logical_value, 1; }",
)


def repeated(records: Iterable[Record], rule: Rule, kind: str, where: str) -> Iterator[Finding]:
    """A finding at each record whose name an earlier record already has."""
    listed = list(records)
    for place, name in repeated_names(record["name"] for record in listed):
        yield rule.at(listed[place], defined_again(kind, name) + where)


@NCF_RULES.check(DUPLICATE_NODE, DUPLICATE_FRAME, DUPLICATE_SIGNAL, DUPLICATE_ENCODING)
def names_unique(model: NcfModel) -> Iterator[Finding]:
    yield from repeated(model.ncf["nodes"], DUPLICATE_NODE, "node", "")
    for node in model.nodes:
        where = f" in node '{node.name}'"
        yield from repeated(node.node["frames"], DUPLICATE_FRAME, "frame", where)
        yield from repeated((item.signal for item in node.signals), DUPLICATE_SIGNAL, "signal", where)
        yield from repeated(node.node["encodings"], DUPLICATE_ENCODING, "encoding", where)
