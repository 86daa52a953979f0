"""Real node capability files written by others: every one parses to the end and reads back whole."""

import marvessa
import pytest
from fixtures.ncf.support import every_record


def test_every_real_file_parses(corpus_dir):
    paths = sorted((corpus_dir / "ncf").glob("*.ncf"))
    if not paths:
        pytest.skip("no NCF files in the corpus")
    for path in paths:
        parser = marvessa.NcfParser(str(path))
        result = parser.parse()  # a conversion failure would raise here
        assert result.filename == str(path)
        for record in every_record(result):
            repr(record)
        for diagnostic in parser.get_diagnostics():
            assert (diagnostic.file, diagnostic.severity) == (str(path), marvessa.Diagnostic.Error), repr(diagnostic)
