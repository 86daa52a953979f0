"""Consistency rules: what makes a file that follows its grammar unusable on a LIN bus.

The rules read plain data with positions and return `Finding`s placed at the offending item:
an LDF as tables (`lin_tools.to_tables(ldf)`), since a cluster may hold hundreds of thousands of
records, and an NCF as `lin_tools.to_plain(ncf, positions=True)`. `check_ldf`, `bus_loads` and
`check_ncf_against_ldf` each read the LDF's tables into an `LdfModel`; `read_ldf` does it once
for all of them. `CATALOGUE` holds every rule by ID.
"""

from collections.abc import Mapping

from lin_tools.rules.catalogue import (
    ALL,
    LDF_RULES,
    NCF_AGAINST_LDF_RULES,
    NCF_RULES,
    Finding,
    Record,
    Rule,
    Selection,
    Severity,
    UnknownRule,
    selection,
)
from lin_tools.rules.ldf import LdfModel, TableLoad, bus_loads, check_ldf, read_ldf
from lin_tools.rules.ncf import check_ncf, check_ncf_against_ldf

CATALOGUE: Mapping[str, Rule] = dict(
    sorted(
        (id, rule) for registry in (LDF_RULES, NCF_RULES, NCF_AGAINST_LDF_RULES) for id, rule in registry.rules.items()
    )
)

__all__ = [
    "ALL",
    "CATALOGUE",
    "LDF_RULES",
    "NCF_AGAINST_LDF_RULES",
    "NCF_RULES",
    "Finding",
    "LdfModel",
    "Record",
    "Rule",
    "Selection",
    "Severity",
    "TableLoad",
    "UnknownRule",
    "bus_loads",
    "check_ldf",
    "check_ncf",
    "check_ncf_against_ldf",
    "read_ldf",
    "selection",
]
