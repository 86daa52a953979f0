"""Every error that lin-check reports on the real files the corpus calls valid, pinned: each is a
fault of its file, written there. A new error on one of these files is a false alarm until shown
otherwise, and one that goes missing is a fault no longer found."""

import csv

from lin_tools.check.parsing import check_file
from lin_tools.check.applying_rules import apply_rules
from lin_tools.rules import ALL

# The errors of each valid file, as (rule, line); a file not named here has none.
ERRORS = {
    # Slots of 10 ms for 8-byte configuration frames that take 12.9 ms at 9.6 kbit/s, nominally.
    "ClearDotX__TRK-KEA8_128__LINStack__NCFTool__LDF_and_NPF_Examples__LIN_20.ldf": [
        ("LDF701", 128), ("LDF701", 129), ("LDF701", 130), ("LDF701", 131), ("LDF701", 132), ("LDF701", 133)],
    # The master node CEM names as its response error a signal that RSM sends.
    "PersonalTransport__LIN__examples__CEM.ncf": [("NCF105", 83)],
    # Representations of signals that are not defined (one misspelt).
    "barbaratomberger__ldf-parser__src__test__resources__example.ldf": [("LDF114", 135), ("LDF114", 136)],
    "ebroecker__canmatrix__a.ldf": [("LDF114", 139), ("LDF114", 140)],
    "sdiricco__js-ldfparser__python__examples__lin22.ldf": [("LDF114", 139), ("LDF114", 140)],
    # Signals and frames of 'MasterECU' and 'Slave', where the nodes are named otherwise.
    "c4deszes__ldfparser__examples__network.ldf": [
        ("LDF103", 12), ("LDF104", 13), ("LDF104", 14), ("LDF104", 15), ("LDF105", 19)],
    "c4deszes__ldfparser__tests__ldf__valid.ldf": [
        ("LDF104", 18), ("LDF103", 19), ("LDF103", 20), ("LDF103", 21), ("LDF105", 29)],
    "uCAN-LIN__LinUSBConverter__python_lib__examples__example_LDF.ldf": [
        ("LDF103", 12), ("LDF104", 13), ("LDF104", 14), ("LDF104", 15), ("LDF105", 19)],
    # RSM's response error is LSM's signal, and RSM's frame carries it; the event-triggered frame's
    # frames carry a signal in the byte that tells them apart.
    "c4deszes__ldfparser__tests__ldf__lin21.ldf": [("LDF605", 36), ("LDF307", 71), ("LDF505", 76)],
    # Identifiers 0x40 and up, which a header cannot carry; as above for the event-triggered frame.
    "c4deszes__ldfparser__tests__ldf__lin_schedules.ldf": [
        ("LDF501", 43), ("LDF501", 46), ("LDF501", 49), ("LDF501", 52), ("LDF501", 55), ("LDF501", 58),
        ("LDF505", 64)],
    # A byte array at bit 7.
    "ecubus__EcuBus-Pro__test__dolin__2.2.ldf": [("LDF306", 72)],
    # NAD 0x7F, the broadcast address, as a node's own.
    "ecubus__EcuBus-Pro__test__dolin__20250109.ldf": [("LDF601", 91), ("LDF601", 92)],
    "ecubus__EcuBus-Pro__test__dolin__CHANGAN_WLK151Z_LIN_1.1.ldf": [("LDF601", 84), ("LDF601", 85)],
    # GlassPanel's response error is a signal that MRR_CTRL_RH sends.
    "ecubus__EcuBus-Pro__test__dolin__BYD_HT_and_SZ.ldf": [("LDF605", 203)],
    # Three signals defined and carried twice, NAD 0xFF, an encoding defined twice, and
    # representations of an encoding and signals that are not defined.
    "ecubus__EcuBus-Pro__test__dolin__test_2_.ldf": [
        ("LDF202", 45), ("LDF202", 46), ("LDF202", 47), ("LDF207", 106), ("LDF207", 107), ("LDF207", 108),
        ("LDF601", 143), ("LDF601", 144), ("LDF601", 156), ("LDF601", 157), ("LDF205", 199), ("LDF113", 230),
        ("LDF114", 232)],
    # Nodes whose response errors and configurable frames are not defined; a range written backwards.
    "richClubb__python-lin__test__unitTest__Python_LIN_testLDF.ldf": [
        ("LDF110", 100), ("LDF112", 104), ("LDF112", 105), ("LDF110", 113), ("LDF112", 117), ("LDF112", 118),
        ("LDF403", 165)],
}

NOT_CLEAN = ("INVALID", "FRAGMENT", "NONSTANDARD")


def valid_files(corpus_dir):
    with open(corpus_dir / "MANIFEST.tsv", newline="", encoding="utf-8") as manifest:
        rows = list(csv.DictReader(manifest, delimiter="\t"))
    return [corpus_dir / row["local_name"] for row in rows
            if not any(word in row["notes"].upper() for word in NOT_CLEAN)]


def rule_errors(path):
    check = check_file(str(path), None, trace=False)
    apply_rules(check, ALL)
    assert check.error is None, check.error
    return [(finding.rule.id, finding.line) for finding in check.findings if finding.severity == "error"]


def test_every_pinned_file_is_a_valid_corpus_file(corpus_dir):
    assert set(ERRORS) <= {path.name for path in valid_files(corpus_dir)}


def test_valid_files_give_only_their_real_faults(corpus_dir):
    found = {path.name: rule_errors(path) for path in valid_files(corpus_dir)}
    assert {name: errors for name, errors in found.items() if errors} == ERRORS
