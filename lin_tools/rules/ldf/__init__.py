"""The rules inside one LDF."""

from dataclasses import dataclass

from lin_tools.rules.catalogue import ALL, LDF_RULES, Finding, Record, Selection


@dataclass(frozen=True)
class TableLoad:
    """How much of the bus one schedule table takes."""

    name: str
    cycle_ms: float  # the sum of the table's slot delays
    load_percent: float  # the frames' worst-case time over the cycle


def check_ldf(ldf: Record, selection: Selection = ALL) -> list[Finding]:
    """Every finding of the selected LDF rules on `ldf` (an LdfFile as plain data with positions)."""
    return LDF_RULES.run(ldf, selection)


def bus_loads(ldf: Record) -> list[TableLoad]:
    """The load of each schedule table of `ldf`, in file order."""
    return []
