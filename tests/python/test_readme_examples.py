"""The worked examples in the README print what their code prints: each run as a doctest from
the repository's top folder, as the README says, and compared exactly (no ellipsis but a
traceback's, which doctest always skips)."""

import doctest
import importlib.util
import pathlib

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]

# Each example: the heading of its README section and the modules beyond ours it imports.
EXAMPLES = [
    ("## Signal values in and out of frames", ["numpy"]),
    ("## Recorded traffic", ["numpy", "pandas", "pyarrow"]),
    ("## Many logs at once on Dask", ["numpy", "pandas", "pyarrow", "dask", "distributed"]),
]


@pytest.mark.parametrize("heading, needs", EXAMPLES, ids=[heading for heading, _ in EXAMPLES])
def test_the_readme_example_runs_as_shown(monkeypatch, heading, needs):
    missing = [name for name in needs if importlib.util.find_spec(name) is None]
    if missing:
        pytest.skip(f"needs {', '.join(missing)}")
    readme = (ROOT / "README.md").read_text()
    section = readme[readme.index(heading):]
    start = section.index("```pycon\n") + len("```pycon\n")
    example = section[start:section.index("```\n", start)]
    monkeypatch.chdir(ROOT)
    test = doctest.DocTestParser().get_doctest(example, {}, "README", "README.md", 0)
    assert len(test.examples) > 10
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
