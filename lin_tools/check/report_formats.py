"""The three forms lin-check writes its findings in: compiler-style text, JSON and SARIF."""

import json
import re
from collections.abc import Iterable, Iterator, Sequence
from importlib.metadata import version
from urllib.parse import quote

import orjson

from lin_tools.check.parsing import Diagnostic, FileCheck
from lin_tools.check.source_lines import SourceLines
from lin_tools.command_line import DISTRIBUTION
from lin_tools.plain import Plain, to_plain
from lin_tools.rules import CATALOGUE, Finding, Rule, Selection
from lin_tools.rules.page import SYNTAX_SUMMARY
from lin_tools.rules.reasons import ERROR_REASONS

SARIF_SCHEMA = "https://json.schemastore.org/sarif-2.1.0.json"
RULE_ID = "syntax-error"  # every diagnostic of the parsers


# Severity names as compilers write them, which are also SARIF's result levels.
LEVELS = {"Error": "error", "Warning": "warning", "Info": "note"}


def level(diagnostic: Diagnostic) -> str:
    return LEVELS[diagnostic.severity.name]


# Control characters, which a terminal or a viewer would act on rather than show.
CONTROL_CHARACTERS = re.compile("[\x00-\x1f\x7f-\x9f]")


def control_escaped(message: str) -> str:
    """The message with each control character it quotes from the input written as its escape
    (\\x00), in every output form."""
    return CONTROL_CHARACTERS.sub(lambda control: f"\\x{ord(control.group()):02x}", message)


def counted(count: int, noun: str) -> str:
    return f"{count} {noun}{'' if count == 1 else 's'}"


def summary(check: FileCheck) -> str:
    findings = counted(len(check.diagnostics) + len(check.findings), "diagnostic")
    if check.error is not None:
        return f"{check.name}: {findings}; not checked to the end"
    items = ", ".join(counted(count, noun) for noun, count in check.items.items())
    return f"{check.name}: {findings}; {items}"


def text_lines(check: FileCheck, quiet: bool, verbose: bool = False) -> Iterator[str]:
    """One `FILE:LINE:COLUMN: error: MESSAGE` line per diagnostic of the parser, then one ending
    in `[RULE-ID]` per finding of a rule, then the summary unless quiet, then with `verbose`
    each schedule table's load. A file that was never read has no line: the error says so."""
    for diagnostic in check.diagnostics:
        yield (f"{check.name}:{diagnostic.line}:{diagnostic.column}: {level(diagnostic)}: "
               f"{control_escaped(diagnostic.message)}")
    for finding in check.findings:
        yield (f"{check.name}:{finding.line}:{finding.column}: {finding.severity}: {control_escaped(finding.message)} "
               f"[{finding.rule.id}]")
    if not quiet and check.read:
        yield summary(check)
    if verbose:
        for load in check.loads:
            yield (f"{check.name}: schedule table '{load.name}': cycle {load.cycle_ms:g} ms, "
                   f"bus load {load.load_percent:.1f} %")


def rule_table(rules: Iterable[Rule], selection: Selection) -> Iterator[str]:
    """The selected rules as a text table: ID, severity, name and what each checks."""
    rows = [("ID", "SEVERITY", "NAME", "CHECKS"),
            *((rule.id, rule.severity, rule.name, rule.summary) for rule in rules if selection.includes(rule.id))]
    widths = [max(len(row[column]) for row in rows) for column in range(3)]
    for row in rows:
        yield "  ".join([*(cell.ljust(width) for cell, width in zip(row, widths)), row[3]])


JSON_OPTIONS = orjson.OPT_INDENT_2 | orjson.OPT_APPEND_NEWLINE


def to_json(document: Plain) -> bytes:
    """The document as UTF-8 JSON, indented by two spaces."""
    try:
        return orjson.dumps(document, option=JSON_OPTIONS)
    except orjson.JSONEncodeError:
        # A file name holding bytes that are not UTF-8 reaches us surrogate-escaped, which has
        # no UTF-8 form; such a name is written with JSON's \u escapes, so that it reads back
        # as the same str.
        return orjson.dumps(escaping_surrogates(document), option=JSON_OPTIONS)


def escaping_surrogates(value: Plain) -> object:
    """The document with every str that holds a lone surrogate as an escaped JSON string."""
    if isinstance(value, str):
        try:
            value.encode()
        except UnicodeEncodeError:
            return orjson.Fragment(json.dumps(value))
        return value
    if isinstance(value, list):
        return [escaping_surrogates(item) for item in value]
    if isinstance(value, dict):
        return {key: escaping_surrogates(item) for key, item in value.items()}
    return value


def plain_finding(check: FileCheck, finding: Finding) -> Plain:
    """A rule's finding as the JSON document holds it: as a parser's diagnostic, and its rule."""
    return {
        "severity": finding.severity.capitalize(),
        "file": check.name,
        "line": finding.line,
        "column": finding.column,
        "message": control_escaped(finding.message),
        "rule": finding.rule.id,
    }


def plain_diagnostics(check: FileCheck) -> list[Plain]:
    diagnostics = to_plain(list(check.diagnostics))
    assert isinstance(diagnostics, list)
    for diagnostic in diagnostics:
        assert isinstance(diagnostic, dict) and isinstance(diagnostic["message"], str)
        diagnostic["message"] = control_escaped(diagnostic["message"])
        diagnostic["rule"] = None
    return diagnostics + [plain_finding(check, finding) for finding in check.findings]


def json_document(checks: Sequence[FileCheck], positions: bool = False) -> Plain:
    return {
        "files": [
            {
                "file": check.name,
                "format": check.format,
                "diagnostics": plain_diagnostics(check),
                "result": to_plain(check.result, positions=positions),
                "error": check.error,
            }
            for check in checks
        ]
    }


def artifact_location(name: str) -> dict[str, Plain]:
    # A relative name stays relative (to the directory lin-check ran in); an absolute one is a file URI.
    uri = quote(name, errors="surrogateescape")
    return {"artifactLocation": {"uri": "file://" + uri if name.startswith("/") else uri}}


# The rules of the driver in the order SARIF's ruleIndex counts them.
RULE_INDEXES = {id: index for index, id in enumerate([RULE_ID, *CATALOGUE])}


def sarif_result(
    check: FileCheck, lines: SourceLines, rule_id: str, level: str, message: str, line: int, column: int
) -> Plain:
    location = artifact_location(check.name)
    location["region"] = {"startLine": line, "startColumn": lines.code_point_column(line, column)}
    return {
        "ruleId": rule_id,
        "ruleIndex": RULE_INDEXES[rule_id],
        "level": level,
        "message": {"text": control_escaped(message)},
        "locations": [{"physicalLocation": location}],
    }


def sarif_results(check: FileCheck) -> list[Plain]:
    if not check.diagnostics and not check.findings:
        return []  # the file is not read again
    lines = SourceLines.of(check)
    return [
        *(
            sarif_result(
                check, lines, RULE_ID, level(diagnostic), diagnostic.message, diagnostic.line, diagnostic.column
            )
            for diagnostic in check.diagnostics
        ),
        *(
            sarif_result(check, lines, finding.rule.id, finding.severity, finding.message, finding.line, finding.column)
            for finding in check.findings
        ),
    ]


def rule_help(rule: Rule) -> str:
    """The rule's full text, which a SARIF viewer shows: what it checks, why a finding is an
    error where it is one, and text that makes it fire. The project has no page on the web to
    link instead."""
    reason = ERROR_REASONS.get(rule.id)
    why = f"\n\nWhy it is an error: {reason}" if reason else ""
    return f"{rule.summary}{why}\n\nFires on, for example:\n{rule.example}"


def sarif_rule(rule: Rule) -> Plain:
    return {
        "id": rule.id,
        "name": rule.name,
        "shortDescription": {"text": rule.summary},
        "help": {"text": rule_help(rule)},
        "defaultConfiguration": {"level": rule.severity},
    }


def sarif_driver() -> Plain:
    return {
        "name": "lin-check",
        "version": version(DISTRIBUTION),
        "rules": [
            {
                "id": RULE_ID,
                "name": "SyntaxError",
                "shortDescription": {"text": SYNTAX_SUMMARY},
                "help": {"text": SYNTAX_SUMMARY},
                "defaultConfiguration": {"level": "error"},
            },
            *(sarif_rule(rule) for rule in CATALOGUE.values()),
        ],
    }


def sarif_log(checks: Sequence[FileCheck]) -> Plain:
    """A SARIF 2.1.0 log: one result per diagnostic; each file that could not be read or parsed
    to its end is a tool execution notification, and makes the invocation unsuccessful."""
    failures: list[Plain] = [
        {
            "level": "error",
            "message": {"text": check.error},
            "locations": [{"physicalLocation": artifact_location(check.name)}],
        }
        for check in checks
        if check.error is not None
    ]
    return {
        "$schema": SARIF_SCHEMA,
        "version": "2.1.0",
        "runs": [
            {
                "tool": {"driver": sarif_driver()},
                "invocations": [{"executionSuccessful": not failures, "toolExecutionNotifications": failures}],
                # SARIF has no byte columns; ours count bytes and are converted line by line.
                "columnKind": "unicodeCodePoints",
                "results": [result for check in checks for result in sarif_results(check)],
            }
        ],
    }
