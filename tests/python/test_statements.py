"""Finding the statement inside a record that holds a value the records give no position."""

import pytest

from lin_tools.check.source_lines import SourceLines
from lin_tools.check.statement_places import statement_in_record


@pytest.mark.parametrize(
    ("text", "start", "keyword", "place"),
    [
        ("diagnostic {\n  NAD = 0x30;\n}", (1, 1), "NAD", (2, 3)),
        # Comments and strings are passed over whole, across lines too.
        ("diagnostic {\n  // NAD = 1;\n  NAD = 2;\n}", (1, 1), "NAD", (3, 3)),
        ("diagnostic {\n  /* NAD\n  NAD */ NAD = 2; }", (1, 1), "NAD", (3, 10)),
        ('node { free_text { "NAD" } NAD = 2; }', (1, 1), "NAD", (1, 28)),
        # A whole word only.
        ("general { NADs = 1; NAD = 2; }", (1, 1), "NAD", (1, 21)),
        # Carriage returns take no column, as the parsers count.
        ("diagnostic {\r\n\tNAD = 1;\r\n}", (1, 1), "NAD", (2, 2)),
        # From the record's own start, not the line's.
        ("a { NAD = 1; } b { NAD = 2; }", (1, 16), "NAD", (1, 20)),
        # The file's top level, before any block.
        ("LIN_description_file;\nLIN_speed = 19.2 kbps;\nNodes { }", (1, 1), "LIN_speed", (2, 1)),
        # Not past the record's closing brace: the next record's statement is not this one's.
        ("diagnostic { P2_min = 50 ms; }\ndiagnostic { NAD = 1; }", (1, 1), "NAD", None),
        ("diagnostic { NAD", (1, 1), "LIN_speed", None),
    ],
)
def test_statement_in_record(text, start, keyword, place):
    lines = SourceLines(text.encode().split(b"\n"))
    assert statement_in_record(lines, *start, keyword.encode()) == place
