"""Real description files written by others: every one is read to its end or stopped
only by a number conversion, and whatever comes back can be read."""

import pytest

import quillane
from fixtures.ldf.support import plain

# Files whose text makes a number conversion fail, with the failure. Each holds a
# construct this grammar does not accept (a frame without its size, a LIN 1.3 or
# J2602 statement, ...), after which an integer position meets a name.
CONVERSION_FAILURES = {
    "AhmadAyedi__ldf_file_lev0__ldfV0.1__ldf2.ldf": "invalid stoi argument",
    "ClearDotX__TRK-KEA8_128__LINStack__NCFTool__LDF_and_NPF_Examples__LIN_20.ldf": "invalid stoi argument",
    "c4deszes__ldfparser__tests__ldf__j2602_1.ldf": "invalid stoi argument",
    "c4deszes__ldfparser__tests__ldf__j2602_1_no_values.ldf": "invalid stoi argument",
    "c4deszes__ldfparser__tests__ldf__lin13.ldf": "invalid stoi argument",
    "c4deszes__ldfparser__tests__ldf__lin20.ldf": "invalid stoi argument",
    "damosvil__emulin__config__database.ldf": "invalid stoi argument",
    "ecubus__EcuBus-Pro__test__dolin__Test.ldf": "invalid stoi argument",
    "oniisancr__LDF_Parser__sample_ldf__exampleLIN_2.0_Large.ldf": "invalid stoi argument",
    "oniisancr__LDF_Parser__sample_ldf__exampleLIN_J2602_1.ldf": "invalid stoi argument",
}


def corpus_files(corpus_dir):
    files = sorted(p for p in (corpus_dir / "ldf").iterdir() if p.suffix.lower() == ".ldf")
    if not files:
        pytest.skip("no LDF files in the corpus")
    return files


def test_every_corpus_file(corpus_dir):
    failed = {}
    for path in corpus_files(corpus_dir):
        parser = quillane.LdfParser(str(path))
        try:
            result = parser.parse()
        except (ValueError, IndexError) as error:
            failed[path.name] = str(error)
        else:
            plain(result)
            repr(result)
        for diagnostic in parser.get_diagnostics():
            assert diagnostic.file == str(path)
            assert diagnostic.line >= 1 and diagnostic.column >= 1
            repr(diagnostic)
    assert failed == {name: message for name, message in CONVERSION_FAILURES.items()
                      if (corpus_dir / "ldf" / name).exists()}
