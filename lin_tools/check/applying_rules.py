"""Applying the consistency rules to checked files: each file's own rules, and the nodes of
each NCF against every LDF checked with it."""

from collections.abc import Iterator, Sequence
from contextlib import contextmanager

from lin_tools.check.parsing import FileCheck
from lin_tools.check.source_lines import SourceLines
from lin_tools.plain import to_plain, to_tables
from lin_tools.rules import (
    LDF_RULES,
    NCF_AGAINST_LDF_RULES,
    NCF_RULES,
    Finding,
    LdfModel,
    Record,
    Selection,
    bus_loads,
    check_ldf,
    check_ncf,
    check_ncf_against_ldf,
    read_ldf,
)
from lin_tools.check.statement_places import placed_at_statements


def ncf_record(check: FileCheck) -> Record:
    """An NCF's record tree as plain data with positions: what its rules and the comparison of
    its nodes with an LDF read."""
    plain = to_plain(check.result, positions=True)
    assert isinstance(plain, dict)
    return plain


def rules_input(check: FileCheck) -> Record | LdfModel:
    """The file's record tree as its own rules read it: an LDF's as tables, since they check its
    many records a column at a time, read into the model that the comparison with NCFs reads
    too; an NCF's as plain data with positions."""
    if check.format == "ldf":
        return read_ldf(to_tables(check.result), filled=check.filled)
    return ncf_record(check)


@contextmanager
def checking_rules(check: FileCheck) -> Iterator[None]:
    """Runs the rules on one file. A fault of ours in a rule is reported as the file's error and
    does not stop the other files."""
    try:
        yield
    except Exception as failure:
        check.findings = []
        check.error = f"internal error while applying the rules to {check.name}: {type(failure).__name__}: {failure}"


def in_place(check: FileCheck, findings: list[Finding]) -> list[Finding]:
    """The findings by position, each at its statement where it names one, but for those on a
    line with a syntax error: what could not be read there is in the records as a stand-in
    (a zero, an empty name), which the rules would only report again."""
    if any(finding.keyword is not None for finding in findings):
        findings = list(placed_at_statements(findings, SourceLines.of(check)))
    unread = {diagnostic.line for diagnostic in check.diagnostics if diagnostic.severity.name == "Error"}
    if unread:
        findings = [finding for finding in findings if finding.line not in unread]
    findings.sort(key=lambda finding: (finding.line, finding.column))
    return findings


def reads_records(format_name: str, selection: Selection) -> bool:
    """Whether some selected rule reads a file of this format: its own rules, and for either
    format the comparison of an NCF with an LDF."""
    own = LDF_RULES if format_name == "ldf" else NCF_RULES
    return any(selection.includes(id) for registry in (own, NCF_AGAINST_LDF_RULES) for id in registry.rules)


def apply_rules(
    check: FileCheck, selection: Selection, with_loads: bool = False, keep: bool = False
) -> Record | LdfModel | None:
    """Puts what the file's own rules find into `check.findings` (and, asked to, an LDF's
    schedule loads into `check.loads`). With `keep`, returns what the comparison of NCFs with
    LDFs reads: an NCF as plain data with positions, an LDF as its rules read it. None when not
    asked to, when the file has no record tree or when the rules failed on it."""
    if check.format is None or check.result is None or not (with_loads or reads_records(check.format, selection)):
        return None  # the conversion alone would take longer than the parse
    kept = None
    with checking_rules(check):
        data = rules_input(check)
        if isinstance(data, LdfModel):
            findings = check_ldf(data, selection)
            if with_loads:
                check.loads = bus_loads(data)
        else:
            findings = check_ncf(data, selection, filled=check.filled)
        check.findings = in_place(check, findings)
        if keep:
            kept = data
    return kept


def compare_with_clusters(check: FileCheck, ncf: Record, ldfs: Sequence[LdfModel], selection: Selection) -> None:
    """Adds to an NCF's findings what its nodes disagree on with each LDF that describes them."""
    with checking_rules(check):
        compared = [
            finding for ldf in ldfs for finding in check_ncf_against_ldf(ncf, ldf, selection, filled=check.filled)
        ]
        check.findings = in_place(check, check.findings + compared)
