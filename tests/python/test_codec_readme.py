"""The codec's worked example in the README prints what the code prints: run as a doctest from
the repository's top folder, as the README says, and compared exactly (no ellipsis but a
traceback's, which doctest always skips)."""

import doctest
import pathlib

import pytest

pytest.importorskip("numpy")

ROOT = pathlib.Path(__file__).resolve().parents[2]
SECTION = "## Signal values in and out of frames"


def test_the_readme_example_runs_as_shown(monkeypatch):
    readme = (ROOT / "README.md").read_text()
    section = readme[readme.index(SECTION):]
    example = section[section.index("```pycon\n") + len("```pycon\n"):section.index("```\n", section.index("```pycon"))]
    monkeypatch.chdir(ROOT)
    test = doctest.DocTestParser().get_doctest(example, {}, "README", "README.md", 0)
    assert len(test.examples) > 10
    runner = doctest.DocTestRunner()
    runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
