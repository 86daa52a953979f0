"""A selection decided once for every rule of a registry."""

from collections.abc import Iterable
from dataclasses import dataclass

from lin_tools.rules.catalogue import Selection


@dataclass(frozen=True)
class ResolvedSelection(Selection):
    """The same choice as the selection it was made from, answered by a set lookup: a large file
    can have tens of thousands of findings, and each is filtered through the selection."""

    chosen: frozenset[str] = frozenset()

    def includes(self, id: str) -> bool:
        return id in self.chosen


def resolved(selection: Selection, ids: Iterable[str]) -> ResolvedSelection:
    """`selection` decided for each of `ids`."""
    return ResolvedSelection(selection.select, selection.ignore, frozenset(id for id in ids if selection.includes(id)))
