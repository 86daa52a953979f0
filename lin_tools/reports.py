"""The three forms lin-check writes its findings in: compiler-style text, JSON and SARIF."""

import json
from collections.abc import Iterator, Sequence
from importlib.metadata import version
from urllib.parse import quote

import orjson

from lin_tools.checking import Diagnostic, FileCheck
from lin_tools.columns import SourceLines
from lin_tools.plain import Plain, to_plain

DISTRIBUTION = "lin-description-parsers"
SARIF_SCHEMA = "https://json.schemastore.org/sarif-2.1.0.json"
RULE_ID = "syntax-error"

# Severity names as compilers write them, which are also SARIF's result levels.
LEVELS = {"Error": "error", "Warning": "warning", "Info": "note"}


def level(diagnostic: Diagnostic) -> str:
    return LEVELS[diagnostic.severity.name]


def counted(count: int, noun: str) -> str:
    return f"{count} {noun}{'' if count == 1 else 's'}"


def summary(check: FileCheck) -> str:
    findings = counted(len(check.diagnostics), "diagnostic")
    if check.error is not None:
        return f"{check.name}: {findings}; not checked to the end"
    items = ", ".join(counted(count, noun) for noun, count in check.items.items())
    return f"{check.name}: {findings}; {items}"


def text_lines(check: FileCheck, quiet: bool) -> Iterator[str]:
    """One `FILE:LINE:COLUMN: error: MESSAGE` line per diagnostic, then the summary unless quiet."""
    for diagnostic in check.diagnostics:
        yield f"{check.name}:{diagnostic.line}:{diagnostic.column}: {level(diagnostic)}: {diagnostic.message}"
    if not quiet:
        yield summary(check)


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


def json_document(checks: Sequence[FileCheck], positions: bool = False) -> Plain:
    return {
        "files": [
            {
                "file": check.name,
                "format": check.format,
                "diagnostics": to_plain(list(check.diagnostics)),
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


def sarif_result(check: FileCheck, lines: SourceLines, diagnostic: Diagnostic) -> Plain:
    location = artifact_location(check.name)
    column = lines.code_point_column(diagnostic.line, diagnostic.column)
    location["region"] = {"startLine": diagnostic.line, "startColumn": column}
    return {
        "ruleId": RULE_ID,
        "ruleIndex": 0,
        "level": level(diagnostic),
        "message": {"text": diagnostic.message},
        "locations": [{"physicalLocation": location}],
    }


def sarif_results(check: FileCheck) -> list[Plain]:
    if not check.diagnostics:
        return []  # the file is not read again
    lines = SourceLines.of(check)
    return [sarif_result(check, lines, diagnostic) for diagnostic in check.diagnostics]


def sarif_driver() -> Plain:
    return {
        "name": "lin-check",
        "version": version(DISTRIBUTION),
        "rules": [
            {
                "id": RULE_ID,
                "name": "SyntaxError",
                "shortDescription": {"text": "The text does not follow the grammar of its format."},
                "defaultConfiguration": {"level": "error"},
            }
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
