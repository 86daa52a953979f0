"""The NCF rules on real files written by others: no rule raises, and every finding points into
the file it was found in."""

import marvessa
import pytest
import quillane

from lin_tools import to_plain, to_tables
from lin_tools.rules import check_ncf, check_ncf_against_ldf


def parsed(parser_class, path):
    # A few files hold ISO-8859-1 bytes; lenient reading takes every file to its end.
    return parser_class(str(path), path.read_bytes().decode("latin-1"), lenient=True).parse()


def plain(parser_class, path):
    return to_plain(parsed(parser_class, path), positions=True)


def corpus_files(corpus_dir, kind):
    paths = sorted(path for path in (corpus_dir / kind).iterdir() if path.suffix.lower() == f".{kind}")
    if not paths:
        pytest.skip(f"no {kind.upper()} files in the corpus")
    return paths


def assert_inside(findings, path):
    lines = len(path.read_bytes().splitlines())
    for finding in findings:
        assert 1 <= finding.line <= lines and finding.column >= 1, (path.name, finding)


def test_rules_run_on_every_real_ncf(corpus_dir):
    for path in corpus_files(corpus_dir, "ncf"):
        assert_inside(check_ncf(plain(marvessa.NcfParser, path)), path)


def test_every_real_ncf_against_every_real_ldf_describing_one_of_its_nodes(corpus_dir):
    ncfs = {path: plain(marvessa.NcfParser, path) for path in corpus_files(corpus_dir, "ncf")}
    compared = 0
    for ldf_path in corpus_files(corpus_dir, "ldf"):
        ldf = to_tables(parsed(quillane.LdfParser, ldf_path))
        described = {ldf["nodes"]["master"], *ldf["nodes"]["slaves"]} if ldf["nodes"] else set()
        for ncf_path, ncf in ncfs.items():
            if described & {node["name"] for node in ncf["nodes"]}:
                assert_inside(check_ncf_against_ldf(ncf, ldf), ncf_path)
                compared += 1
    assert compared, "no real NCF node is described by a real LDF"
