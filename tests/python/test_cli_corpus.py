"""lin-check over the real files written by others: every file gets its report, a parse
stopped by a number conversion is one line on standard error, and nothing crashes."""

import json
import re

import pytest

import marvessa
import quillane
from fixtures.cli.support import assert_valid_sarif, run
from lin_tools.rules import CATALOGUE

PARSERS = {".ldf": quillane.LdfParser, ".ncf": marvessa.NcfParser}
DIAGNOSTIC_LINE = re.compile(r".+:\d+:\d+: error: .+")


@pytest.fixture(scope="module")
def corpus(corpus_dir):
    """Each corpus file's name relative to the corpus, with its diagnostic count and the
    message of the failure that stopped its parse (None when it ran to its end)."""
    files = {}
    for path in sorted(path for folder in ("ldf", "ncf") for path in (corpus_dir / folder).iterdir()):
        parser = PARSERS[path.suffix.lower()](str(path))
        try:
            parser.parse()
            failure = None
        except (ValueError, IndexError) as error:
            failure = str(error)
        files[str(path.relative_to(corpus_dir))] = (len(parser.get_diagnostics()), failure)
    return files


def expected_status(corpus):
    return max(2 if failure else 1 if count else 0 for count, failure in corpus.values())


# The parsers' own report: the consistency rules are tried on the same files below.
NO_RULES = ("--ignore", "LDF,NCF")


def test_text_report_of_every_file(corpus_dir, corpus):
    status, output, errors = run("--strict", *NO_RULES, *corpus, cwd=corpus_dir)
    lines = output.splitlines()
    summaries = [line for line in lines if not DIAGNOSTIC_LINE.fullmatch(line)]
    assert status == expected_status(corpus) == 2  # some files hold a name where a number belongs
    assert [summary.split(": ")[0] for summary in summaries] == list(corpus)
    assert len(lines) - len(summaries) == sum(count for count, _ in corpus.values())
    assert errors.splitlines() == [
        f"lin-check: {name}: parse stopped, a number could not be converted: {failure}"
        for name, (_, failure) in corpus.items()
        if failure
    ]


@pytest.mark.parametrize("output", ["json", "sarif"])
def test_documents_of_every_file(corpus_dir, corpus, output):
    status, text, errors = run("--strict", *NO_RULES, "--output", output, *corpus, cwd=corpus_dir)
    log = json.loads(text)
    assert status == expected_status(corpus) and "Traceback" not in errors
    if output == "json":
        assert [(entry["file"], len(entry["diagnostics"])) for entry in log["files"]] == [
            (name, count) for name, (count, _) in corpus.items()
        ]
    else:
        assert_valid_sarif(log)
        assert len(log["runs"][0]["results"]) == sum(count for count, _ in corpus.values())


def test_rules_over_every_file(corpus_dir, corpus):
    """Every LDF and NCF of the corpus together, so each NCF is compared with every LDF too."""
    _, text, errors = run("--output", "json", *corpus, cwd=corpus_dir)
    assert "internal error" not in errors and "Traceback" not in errors
    for entry in json.loads(text)["files"]:
        lines = (corpus_dir / entry["file"]).read_bytes().count(b"\n") + 1
        for diagnostic in entry["diagnostics"]:
            assert diagnostic["rule"] is None or diagnostic["rule"] in CATALOGUE
            assert 1 <= diagnostic["line"] <= lines and diagnostic["column"] >= 1
