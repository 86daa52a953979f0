"""Placing a finding at the statement that holds the value found at fault, for the values the
records give no position of their own (a node's NAD, supplier or response-error signal): the
finding comes at its record, and the statement is looked up in the text from there."""

import re
from collections.abc import Iterable, Iterator

from lin_tools.check.source_lines import SourceLines
from lin_tools.rules import Finding

# What can stand between the record's start and the statement: comments and strings are passed
# over whole, so that a word inside them is never taken for the statement.
TOKEN = re.compile(rb'//.*|/\*|"(?:[^"\\]|\\.)*"?|[A-Za-z_][A-Za-z0-9_]*|[{}]')


def statement_in_record(lines: SourceLines, line: int, column: int, keyword: bytes) -> tuple[int, int] | None:
    """Where the first word `keyword` stands in the record that begins at line:column, which
    ends with the brace that closes its block; None when the record has no such statement."""
    depth = 0
    in_comment = False
    for number in range(line, len(lines.lines) + 1):
        text = lines.lines[number - 1].replace(b"\r", b"")
        position = column - 1 if number == line else 0
        while position <= len(text):
            if in_comment:
                end = text.find(b"*/", position)
                if end < 0:
                    break
                in_comment, position = False, end + 2
                continue
            match = TOKEN.search(text, position)
            if match is None:
                break
            token, position = match.group(), match.end()
            if token == b"/*":
                in_comment = True
            elif token == b"{":
                depth += 1
            elif token == b"}":
                depth -= 1
                if depth <= 0:
                    return None
            elif token == keyword:
                return number, match.start() + 1
    return None


def placed_at_statements(findings: Iterable[Finding], lines: SourceLines) -> Iterator[Finding]:
    """The findings, each one that names a statement moved to it when its record has it."""
    for finding in findings:
        place = None
        if finding.keyword is not None:
            place = statement_in_record(lines, finding.line, finding.column, finding.keyword.encode())
        yield finding if place is None else finding._replace(line=place[0], column=place[1])
