"""The rules lin-check applies beyond the grammar, and what one of them finds.

Every rule has a stable ID (its format's prefix and three digits: the first digit groups related
rules, so an ID prefix such as ``LDF1`` selects a group), a short kebab-case name, a default
severity, a one-line summary and a short example of text that makes it fire.
"""

from collections.abc import Callable, Iterable, Mapping, Sequence
from dataclasses import dataclass
from operator import attrgetter
from typing import Any, Literal, NamedTuple, TypeAlias

Severity: TypeAlias = Literal["error", "warning"]

Record: TypeAlias = Mapping[str, Any]
"""A record as plain data with positions (`to_plain(..., positions=True)`): a dict with a
"line" and a "column" beside the record's fields."""

Table: TypeAlias = Mapping[str, Any]
"""A list of records as plain data in one table (`to_tables`): a list per field, and "line"
and "column" lists, the i-th entry of each belonging to the i-th record."""


@dataclass(frozen=True)
class Rule:
    id: str  # "LDF101"
    name: str  # "undefined-signal"
    severity: Severity  # "error": a LIN tool would refuse it or it breaks communication
    summary: str  # what it checks, one sentence
    example: str  # text that makes it fire, at most two lines

    def at(self, record: Record, message: str, keyword: str | None = None) -> "Finding":
        """A finding of this rule placed at the record's first token; with `keyword`, at the
        statement of the record that it begins, where the text holds one."""
        # Made straight from its fields, past NamedTuple's Python-level constructor: a large
        # file has tens of thousands of findings.
        return _new_finding(Finding, (self, message, record["line"], record["column"], keyword))

    def at_row(self, table: Table, row: int, message: str, keyword: str | None = None) -> "Finding":
        """A finding of this rule placed at the first token of the table's record `row`."""
        return _new_finding(Finding, (self, message, table["line"][row], table["column"][row], keyword))


class Finding(NamedTuple):
    """A tuple rather than a class of its own, so that making one is cheap; `_replace` gives a
    copy with other fields."""

    rule: Rule
    message: str
    line: int
    column: int
    # The statement (its first word) that holds the value at fault, in a record that gives the
    # value no position of its own; `lin_tools.check.statement_places` moves the finding there.
    keyword: str | None = None

    @property
    def severity(self) -> Severity:
        return self.rule.severity


_new_finding = tuple.__new__
# Findings are ordered by their place in the text.
_place = attrgetter("line", "column")


Check: TypeAlias = Callable[[Any], Iterable[Finding]]
"""Reads one model (a format's records with their indexes) and yields what its rules find."""


@dataclass(frozen=True)
class RegisteredCheck:
    rules: frozenset[str]  # the IDs of every rule the check may report
    run: Check


class Registry:
    """The rules of one kind of check (one format, or an NCF against its LDF) and the checks
    that apply them."""

    def __init__(self) -> None:
        self.rules: dict[str, Rule] = {}
        self.checks: list[RegisteredCheck] = []

    def rule(self, id: str, name: str, severity: Severity, summary: str, example: str) -> Rule:
        assert id not in self.rules, f"rule {id} defined twice"
        defined = Rule(id, name, severity, summary, example)
        self.rules[id] = defined
        return defined

    def check(self, *rules: Rule) -> Callable[[Check], Check]:
        """Registers the decorated function as the check that reports `rules`."""

        def register(run: Check) -> Check:
            self.checks.append(RegisteredCheck(frozenset(rule.id for rule in rules), run))
            return run

        return register

    def run(self, model: object, selection: "Selection") -> list[Finding]:
        """Every finding of the selected rules, in the order of their places in the text."""
        findings: list[Finding] = []
        for check in self.checks:
            chosen = {id for id in check.rules if selection.includes(id)}
            if chosen == check.rules:
                findings.extend(check.run(model))
            elif chosen:
                findings.extend(finding for finding in check.run(model) if finding.rule.id in chosen)
        findings.sort(key=_place)
        return findings


class UnknownRule(ValueError):
    """A rule ID or prefix that names no rule."""


@dataclass(frozen=True)
class Selection:
    """Which rules run, chosen by IDs or ID prefixes as ruff chooses them: a rule runs when
    some `select` prefix matches it (every rule when `select` is empty) and no `ignore` prefix
    does, except that the longer of two matching prefixes decides."""

    select: tuple[str, ...] = ()
    ignore: tuple[str, ...] = ()

    def includes(self, id: str) -> bool:
        selected = max((len(prefix) for prefix in self.select if id.startswith(prefix)), default=-1)
        if not self.select:
            selected = 0
        ignored = max((len(prefix) for prefix in self.ignore if id.startswith(prefix)), default=-1)
        return selected >= 0 and selected > ignored

    def validate(self, ids: Iterable[str]) -> None:
        """Raises UnknownRule for a prefix that matches none of `ids`."""
        known = list(ids)
        for prefix in (*self.select, *self.ignore):
            if not any(id.startswith(prefix) for id in known):
                raise UnknownRule(f"no rule ID starts with {prefix!r}")


def selection(select: Sequence[str] = (), ignore: Sequence[str] = ()) -> Selection:
    """A selection from command-line values, which may hold comma-separated lists."""

    def split(values: Sequence[str]) -> tuple[str, ...]:
        return tuple(part.strip().upper() for value in values for part in value.split(",") if part.strip())

    return Selection(split(select), split(ignore))


ALL = Selection()

LDF_RULES = Registry()  # inside one LDF
NCF_RULES = Registry()  # inside one NCF
NCF_AGAINST_LDF_RULES = Registry()  # an NCF's node against the LDF that describes it too
