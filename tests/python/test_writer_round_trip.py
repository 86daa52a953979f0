"""Nothing lost: text written by to_ldf / to_ncf reads back, without a single diagnostic, into
the plain data it was written from; for our own files and every file of the corpus."""

import pathlib
from dataclasses import dataclass

import pytest

import marvessa
import quillane
from lin_tools import to_ldf, to_ncf, to_plain

HERE = pathlib.Path(__file__).parent
EXAMPLES = HERE.parents[1] / "examples"


@dataclass(frozen=True)
class Format:
    parser: type
    write: object
    folder: str


LDF = Format(quillane.LdfParser, to_ldf, "ldf")
NCF = Format(marvessa.NcfParser, to_ncf, "ncf")
FORMATS = {"ldf": LDF, "ncf": NCF}


def read(form, path, text=None, *, lenient):
    """The plain data and diagnostics of a reading; None for a reading that a number stops."""
    parser = form.parser(str(path), text or "", lenient=lenient)
    try:
        tree = parser.parse()
    except (ValueError, IndexError):
        return None, None
    return to_plain(tree), parser.get_diagnostics()


def written_back(form, path, *, lenient):
    """(plain data read, plain data of the written text read back, its diagnostics), or None
    for a file whose reading in that mode gave diagnostics: only a clean reading is whole."""
    plain, diagnostics = read(form, path, lenient=lenient)
    if plain is None or diagnostics:
        return None
    # What the exact grammar read it can write: only a lenient reading may need a lenient form.
    text = form.write(plain, exact=not lenient)
    again, diagnostics = read(form, path, text, lenient=False)
    if lenient and diagnostics != []:
        # A value that only the lenient grammar reads is written in the lenient form.
        again, diagnostics = read(form, path, text, lenient=True)
    return plain, again, diagnostics


def own_files():
    return [("ldf", EXAMPLES / "cluster.ldf"), ("ncf", EXAMPLES / "node.ncf")] + [
        (folder, path) for folder in FORMATS for path in sorted((HERE / "fixtures" / folder).glob(f"*.{folder}"))
    ]


@pytest.mark.parametrize(("folder", "path"), own_files(), ids=lambda value: getattr(value, "name", value))
def test_our_files_are_written_back_whole(folder, path):
    plain, again, diagnostics = written_back(FORMATS[folder], path, lenient=False)
    assert diagnostics == []
    assert again == plain


@pytest.mark.parametrize("folder", FORMATS)
def test_every_corpus_file_is_written_back_whole(corpus_dir, folder):
    paths = sorted(path for path in (corpus_dir / folder).iterdir() if path.suffix.lower() == f".{folder}")
    if not paths:
        pytest.skip(f"no {folder} files in the corpus")
    form, checked, lost = FORMATS[folder], 0, {}
    for path in paths:
        for lenient in (False, True):
            outcome = written_back(form, path, lenient=lenient)
            if outcome is None:
                continue
            plain, again, diagnostics = outcome
            checked += 1
            if diagnostics or again != plain:
                lost[path.name, lenient] = diagnostics
    assert lost == {}
    # Without a single clean reading the loop above would prove nothing.
    assert checked > 0


def test_positions_make_no_difference():
    tree = quillane.LdfParser(str(EXAMPLES / "cluster.ldf")).parse()
    assert to_ldf(to_plain(tree, positions=True)) == to_ldf(tree) == to_ldf(to_plain(tree))
