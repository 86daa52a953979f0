"""The logs' worked example in the README prints what the code prints, run as a doctest from
the repository's top folder."""

import doctest
import pathlib

import pytest

pytest.importorskip("numpy")
pytest.importorskip("pandas")
pytest.importorskip("pyarrow")

ROOT = pathlib.Path(__file__).resolve().parents[2]
SECTION = "## Recorded traffic"


def test_the_readme_example_runs_as_shown(monkeypatch):
    readme = (ROOT / "README.md").read_text()
    section = readme[readme.index(SECTION):]
    start = section.index("```pycon\n") + len("```pycon\n")
    example = section[start:section.index("```\n", start)]
    monkeypatch.chdir(ROOT)
    test = doctest.DocTestParser().get_doctest(example, {}, "README", "README.md", 0)
    assert len(test.examples) > 10
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
