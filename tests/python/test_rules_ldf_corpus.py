"""The LDF rules on real files: they run on every one, every finding points into its file, and
the faults that real files are known to hold are found where they are."""

import pytest

import lin_tools
import quillane
from lin_tools.rules import bus_loads, check_ldf


def checked(path):
    record = lin_tools.to_tables(quillane.LdfParser(str(path), lenient=True).parse())
    return record, check_ldf(record)


def test_rules_run_on_every_real_file(corpus_dir):
    paths = sorted(path for path in (corpus_dir / "ldf").iterdir() if path.suffix.lower() == ".ldf")
    assert paths
    for path in paths:
        lines = path.read_bytes().count(b"\n") + 1
        record, found = checked(path)
        misplaced = [finding for finding in found if not (1 <= finding.line <= lines and finding.column >= 1)]
        assert misplaced == [], path.name
        assert all(load.cycle_ms >= 0 and load.load_percent >= 0 for load in bus_loads(record)), path.name


# (file, rule, line, what is wrong there)
KNOWN_FAULTS = [
    # The LIN 2.1 example: RSM's response error signal is published by LSM.
    ("c4deszes__ldfparser__tests__ldf__lin21.ldf", "LDF605", 32),
    ("c4deszes__ldfparser__tests__ldf__lin21.ldf", "LDF307", 71),
    # The LIN 2.2A example represents signals it never defines, one of them misspelt.
    ("ebroecker__canmatrix__a.ldf", "LDF114", 139),
    ("ebroecker__canmatrix__a.ldf", "LDF114", 140),
    # A byte array that starts at bit 7.
    ("ecubus__EcuBus-Pro__test__dolin__2.2.ldf", "LDF306", 72),
    # A LIN 1.3 encoding of 16-bit raw values on 8-bit signals.
    ("c4deszes__ldfparser__tests__ldf__lin13.ldf", "LDF404", 207),
    # A physical range written from its maximum down to its minimum.
    ("richClubb__python-lin__test__unitTest__Python_LIN_testLDF.ldf", "LDF403", 165),
    # Identifiers 0x40 and up, which a LIN frame cannot carry.
    ("c4deszes__ldfparser__tests__ldf__lin_schedules.ldf", "LDF501", 43),
]


@pytest.mark.parametrize(("name", "rule_id", "line"), KNOWN_FAULTS)
def test_known_fault_found(corpus_dir, name, rule_id, line):
    _, found = checked(corpus_dir / "ldf" / name)
    assert line in [finding.line for finding in found if finding.rule.id == rule_id]
