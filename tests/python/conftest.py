import pathlib

import pytest

CORPUS = pathlib.Path(__file__).resolve().parents[2].parent / "shared" / "corpus"


@pytest.fixture(scope="session")
def corpus_dir():
    """The shared folder of real LDF/NCF files written by others; absent on some machines."""
    if not CORPUS.is_dir():
        pytest.skip("real-file corpus not present")
    return CORPUS
