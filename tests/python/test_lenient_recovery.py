"""Lenient reading of a text with one syntax fault: one error where the fault is, no
diagnostic twice, and every record around the faulty one read as in the clean text. The
exact reading of the same texts is the grammar's own and stays as it was."""

import collections

import marvessa
import pytest
import quillane
from lin_tools.plain import to_plain

LDF = """LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LIN_speed = 19.2 kbps;
Channel_name = DB;
Nodes {
  Master: M, 5 ms, 0.1 ms;
  Slaves: S1, S2;
}
Signals {
  A: 8, 0, M, S1;
  B: 16, {0, 0}, S1, M;
  C: 8, 255, S2, M;
}
Frames {
  FA: 0x10, M, 2 {
    A, 0;
  }
  FB: 0x11, S1, 2 {
    B, 0;
  }
}
Node_attributes {
  S1 {
    LIN_protocol = "2.1";
    configured_NAD = 0x01;
    product_id = 0x1E, 0x1;
    response_error = B;
    P2_min = 50 ms;
  }
  S2 {
    LIN_protocol = "2.1";
    configured_NAD = 0x02;
    product_id = 0x1E, 0x2;
    response_error = C;
  }
}
Schedule_tables {
  Normal {
    FA delay 10 ms;
    FB delay 10 ms;
  }
  Config {
    AssignNAD { S1 } delay 10 ms;
  }
}
Signal_encoding_types {
  Onoff {
    logical_value, 0, "off";
    logical_value, 1, "on";
  }
}
Signal_representation {
  Onoff: A, C;
}
"""

NCF = """node_capability_file;
LIN_language_version = "2.2";
node N {
    general {
        LIN_protocol_version = "2.2";
        supplier = 0x1E;
        function = 1;
        variant = 0;
        bitrate = 19.2 kbps;
    }
    diagnostic {
        NAD = 1;
        support_sid { 0xB2, 0xB7 };
    }
    frames {
        publish F1 {
            length = 2;
            signals {
                S1 { size = 8; offset = 0; init_value = 0; Enc; }
                S2 { size = 16; offset = 8; init_value = { 1, 2 }; }
            }
        }
        subscribe F2 {
            length = 1;
        }
    }
    encoding {
        Enc {
            logical_value, 0, "off";
            logical_value, 1, "on";
        }
    }
    status_management {
        response_error = S1;
    }
    free_text { "text" }
}
"""

PARSERS = {"ldf": (quillane.LdfParser, LDF), "ncf": (marvessa.NcfParser, NCF)}


def read(form, text, lenient=True):
    """The items of the record read (see `items`) and the diagnostics as (severity, line,
    column, message)."""
    parser = PARSERS[form][0]("", text, lenient=lenient)
    result = parser.parse()
    return items(to_plain(result)), [(d.severity.name, d.line, d.column, d.message) for d in parser.get_diagnostics()]


def items(record):
    """What one fault may take along at most, by name: a header statement or a section's
    entry of an LDF file; a block, frame or encoding of an NCF node."""
    found = {}
    for field, value in record.items():
        if field == "nodes" and isinstance(value, list):
            for node in value:
                for block in ("general", "diagnostic", "status", "free_text"):
                    found[node["name"], block] = node[block]
                found.update({(node["name"], "frame", frame["name"]): frame for frame in node["frames"]})
                found.update({(node["name"], "encoding", entry["name"]): entry for entry in node["encodings"]})
        elif isinstance(value, list):
            found.update({(field, entry.get("name") or entry.get("encoding_name")): entry for entry in value})
        else:
            found[field,] = value
    return found


# format, text of the clean file, the same with the fault, the one error as (line, column,
# message). Every record reads as in the clean file, the one the fault is in too.
SINGLE_FAULTS = {
    # A literal left open ends at the end of its line, before the ';' or '}' there.
    "LDF closing quote lost": ("ldf", 'LIN_protocol_version = "2.1";', 'LIN_protocol_version = "2.1;',
                               (2, 24, "Unterminated string literal")),
    "NCF closing quote lost": ("ncf", 'free_text { "text" }', 'free_text { "text }',
                               (36, 17, "Unterminated string literal")),
    "NCF closing quote lost before a line end": ("ncf", '"2.2";\n        supplier', '"2.2;\n        supplier',
                                                 (5, 32, "Unterminated string literal")),
    # A literal whose opening quote is left out starts after the value separator before it.
    "LDF opening quote lost": ("ldf", 'LIN_language_version = "2.1";', "LIN_language_version = 2.1\";",
                               (3, 24, "String literal without opening quote")),
    "NCF opening quote lost": ("ncf", 'logical_value, 0, "off";', 'logical_value, 0, off";',
                               (29, 31, "String literal without opening quote")),
    # A '{' left out inside a line before what the block holds, and a '}' left out before a
    # line that is indented no deeper than the block's first or before what follows a list.
    "LDF '{' lost inside a line": ("ldf", "AssignNAD { S1 }", "AssignNAD S1 }",
                                   (44, 15, "Expected {, found S1")),
    "NCF '{' lost inside a line": ("ncf", "S1 { size", "S1 size",
                                   (19, 20, "Expected {, found 'size'")),
    "LDF '}' lost after a frame": ("ldf", "    A, 0;\n  }\n", "    A, 0;\n",
                                   (18, 3, "Expected }, found FB")),
    "LDF '}' lost after a node's attributes": ("ldf", "50 ms;\n  }\n", "50 ms;\n",
                                               (30, 3, "Expected }, found S2")),
    "LDF '}' lost after a list": ("ldf", "{0, 0}, S1", "{0, 0, S1",
                                  (12, 15, "Expected }, found ,")),
    "NCF '}' lost at a line end": ("ncf", "Enc; }", "Enc;",
                                   (20, 17, "Expected }, found 'S2'")),
    "NCF '}' lost before a ';'": ("ncf", "0xB7 };", "0xB7 ;",
                                  (13, 34, "Expected }, found ';'")),
    # A ',' left out between two values.
    "LDF ',' lost": ("ldf", "0x1E, 0x1;", "0x1E 0x1;", (27, 23, "Expected ,, found 0x1")),
    "NCF ',' lost": ("ncf", "{ 1, 2 }", "{ 1 2 }", (20, 62, "Expected ,, found '2'")),
    # A keyword one slip off is read as meant.
    "LDF section keyword misspelt": ("ldf", "Signals {", "Singals {",
                                     (10, 1, "Expected Signals, found Singals")),
    "LDF statement keyword misspelt": ("ldf", "P2_min", "P2_mni",
                                       (29, 5, "Expected P2_min, found P2_mni")),
    "LDF command keyword misspelt": ("ldf", "AssignNAD", "AsignNAD",
                                     (44, 5, "Expected AssignNAD, found AsignNAD")),
    "NCF block keyword misspelt": ("ncf", "general {", "genral {", (4, 5, "Expected general, found 'genral'")),
    "NCF signal statement misspelt": ("ncf", "offset = 8", "ofset = 8",
                                      (20, 33, "Expected offset, found 'ofset'")),
    "NCF frame keyword misspelt": ("ncf", "publish F1", "pubilsh F1",
                                   (16, 9, "Expected publish, found 'pubilsh'")),
    # A token too many is passed.
    "LDF stray token in a statement": ("ldf", "M, 2 {", "M, ; 2 {", (16, 16, "Expected integer")),
    "LDF stray '}' before a statement": ("ldf", "  C: 8", "  } C: 8", (13, 3, "Expected identifier")),
    "LDF stray '{' before a statement": ("ldf", '    LIN_protocol = "2.1";\n    configured_NAD = 0x02;',
                                         '    { LIN_protocol = "2.1";\n    configured_NAD = 0x02;',
                                         (32, 5, "Expected node attribute, found {")),
    "NCF stray token in a statement": ("ncf", "supplier = 0x1E", "supplier = ; 0x1E",
                                       (6, 20, "Expected integer, found ';'")),
    "NCF stray token before a name": ("ncf", "node N", "node = N", (3, 6, "Expected name, found '='")),
    "NCF stray '}' before a statement": ("ncf", "        function", "        } function",
                                         (7, 9, "Unexpected token in general: '}'")),
    "NCF stray '{' before a statement": ("ncf", "            length = 1;", "            { length = 1;",
                                         (24, 13, "Unexpected token in frame: '{'")),
}  # fmt: skip


def duplicates(diagnostics):
    return [d for d, count in collections.Counter(d[1:] for d in diagnostics).items() if count > 1]


@pytest.mark.parametrize("form, clean, faulty, error", SINGLE_FAULTS.values(), ids=SINGLE_FAULTS.keys())
def test_single_fault_gives_one_error_and_keeps_the_records(form, clean, faulty, error):
    text = PARSERS[form][1]
    assert text.count(clean) == 1
    expected, _ = read(form, text)
    found, diagnostics = read(form, text.replace(clean, faulty))
    assert [d for d in diagnostics if d[0] == "Error"] == [("Error", *error)]
    assert duplicates(diagnostics) == []
    assert found == expected


# A keyword read as meant leaves the reading in step: a fault right after it is reported too.
def test_fault_after_a_misspelt_keyword_is_reported():
    _, diagnostics = read("ldf", LDF.replace("P2_min = 50 ms;", "P2_mni = 50 ms; ;"))
    assert [d for d in diagnostics if d[0] == "Error"] == [
        ("Error", 29, 5, "Expected P2_min, found P2_mni"),
        ("Error", 29, 21, "Expected node attribute, found ;"),
    ]


# A text cut short leaves blocks open that all end at its end, with findings of their own
# in between: the end is reported once.
def test_text_cut_short_is_reported_once():
    _, diagnostics = read("ncf", NCF[: NCF.index("general {") + len("general {")])
    assert [d for d in diagnostics if d[0] == "Error"] == [("Error", 4, 14, "Expected }, found '<EOF>'")]
    assert duplicates(diagnostics) == []


# Read exactly, a literal left open runs on to the end of the text (the grammar's own
# reading, which stays as it was), where lenient reading ends it at its line's end.
@pytest.mark.parametrize("form, clean, faulty, literal, diagnostics", [
    ("ldf", 'logical_value, 1, "on";', 'logical_value, 1, "on;',
     lambda record: record.signal_encoding_types[0].values[1].text,
     [(56, 1, "Expected ;, found <EOF>"), (56, 1, "Expected }, found <EOF>"), (56, 1, "Expected }, found <EOF>"),
      (50, 23, "Unterminated string literal")]),
    ("ncf", 'free_text { "text" }', 'free_text { "text }', lambda record: record.nodes[0].free_text,
     [(38, 1, "Expected }, found '<EOF>'"), (38, 1, "Expected }, found '<EOF>'"),
      (36, 17, "Unterminated string literal")]),
])  # fmt: skip
def test_exact_reading_of_a_literal_left_open_is_the_grammars(form, clean, faulty, literal, diagnostics):
    parse, text = PARSERS[form]
    faulty_text = text.replace(clean, faulty)
    parser = parse("", faulty_text)
    assert literal(parser.parse()) == faulty_text[faulty_text.index(faulty) + faulty.index('"') + 1 :]
    assert [(d.line, d.column, d.message) for d in parser.get_diagnostics()] == diagnostics
    lenient = parse("", faulty_text, lenient=True)
    assert literal(lenient.parse()) == literal(parse("", text).parse())


# A token too many before a schedule command this reader does not know: its warning
# stands at the command's name, past the token, as every skip stands at what it names.
def test_skipped_command_after_a_token_too_many_stands_at_its_name():
    _, diagnostics = read("ldf", LDF.replace("  Normal {", "  Normal-1 Unassign {"))
    line = 1 + LDF[: LDF.index("  Normal {")].count("\n")
    assert ("Warning", line, 12, "Skipped unknown schedule command 'Unassign'") in diagnostics
