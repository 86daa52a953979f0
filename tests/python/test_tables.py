"""to_tables: the plain data of a record tree with each list of records as one table of columns."""

import pytest

import marvessa
import quillane
from lin_tools import to_plain, to_tables
from test_plain import OWN_FILES, as_text, parse_outcome


def is_table(value):
    return isinstance(value, dict) and isinstance(value.get("line"), list)


def records_of(table):
    """The records a table holds, each as `to_plain(..., positions=True)` makes it: the oracle
    that ties every column, nested table and owner to the record it came from."""
    count = len(table["line"])
    columns = {}
    for key, column in table.items():
        if key == "owner":
            continue
        if is_table(column) and "owner" in column:
            children = [[] for _ in range(count)]
            for owner, child in zip(column["owner"], records_of(column), strict=True):
                children[owner].append(child)
            columns[key] = children
        elif is_table(column):
            columns[key] = records_of(column)
        else:
            columns[key] = [untabled(value) for value in column]
        assert len(columns[key]) == count, key
    return [{key: column[row] for key, column in columns.items()} for row in range(count)]


def untabled(value):
    if is_table(value):
        return records_of(value)
    if isinstance(value, dict):
        return {key: untabled(item) for key, item in value.items()}
    if isinstance(value, list):
        return [untabled(item) for item in value]
    return value


def assert_tables_hold_the_plain_tree(path):
    result, _ = parse_outcome(path)
    if result is not None:
        assert as_text(untabled(to_tables(result))) == as_text(to_plain(result, positions=True)), path.name


@pytest.mark.parametrize("path", OWN_FILES, ids=[path.name for path in OWN_FILES])
def test_tables_hold_every_record_of_the_tree(path):
    assert_tables_hold_the_plain_tree(path)


def test_tables_hold_every_record_of_real_files(corpus_dir):
    for path in sorted(path for folder in ("ldf", "ncf") for path in (corpus_dir / folder).iterdir()):
        assert_tables_hold_the_plain_tree(path)


LDF_TEXT = """LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LIN_speed = 19.2 kbps;
Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S1, S2; }
Signals {
  A: 8, 0, M, S1;
  B: 16, {1, 2}, S1, M;
}
Frames {
  Empty: 0x01, M, 1 { }
  Cmd: 0x02, M, 1 { A, 0; }
  Status: 0x03, S1, 2 { B, 0; }
}
"""


def test_nested_lists_of_records_are_one_table_with_owners():
    tables = to_tables(quillane.LdfParser("t.ldf", LDF_TEXT).parse())
    frames = tables["frames"]
    assert frames["name"] == ["Empty", "Cmd", "Status"]
    assert frames["line"] == [11, 12, 13]
    assert frames["signals"]["signal_name"] == ["A", "B"]
    assert frames["signals"]["owner"] == [1, 2]
    # A record inside each record is a table of the same length, without owners.
    assert tables["signals"]["init_value"]["is_array"] == [False, True]
    assert tables["signals"]["init_value"]["array_values"] == [[], [1, 2]]
    assert "owner" not in tables["signals"]["init_value"]
    # The file itself and its single records stay dicts.
    assert tables["nodes"]["slaves"] == ["S1", "S2"] and tables["nodes"]["line"] == 5


@pytest.mark.parametrize("value", [None, 5, "text", [], {}, quillane.Diagnostic.Severity.Error])
def test_anything_but_a_record_is_refused(value):
    with pytest.raises(TypeError, match="cannot convert a .* to tables"):
        to_tables(value)


def test_a_record_of_either_module_converts():
    ncf = marvessa.NcfParser("n.ncf", 'node_capability_file;\nLIN_language_version = "2.1";\n').parse()
    assert to_tables(ncf)["nodes"]["line"] == []
