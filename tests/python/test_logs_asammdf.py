"""Our decoding of MDF4 logs agrees with asammdf's extract_bus_logging, wherever that works
(it reads the LDF through canmatrix and ldfparser), except in the ways listed as known."""

import logging
import warnings

import pytest

pytest.importorskip("asammdf")
pytest.importorskip("ldfparser")

from bench.logs.asammdf_agreement import compare  # noqa: E402

# Files of the corpus that all three readers take and whose signals cover every kind of encoding.
FILES = [
    "ClearDotX__TRK-KEA8_128__LINStack__Examples__General_Demo_Application__Node_configuration_files__Demo_Cluster1.ldf",
    "c4deszes__ldfparser__tests__ldf__iso17987.ldf",
    "c4deszes__ldfparser__tests__ldf__lin22.ldf",
    "TOSUN-Shanghai__TSMasterDemos__COM_Automation__OutOfProcess__Python__LINDemo.ldf",
]


@pytest.mark.parametrize("name", FILES)
def test_every_difference_from_asammdf_is_a_known_one(corpus_dir, tmp_path, name):
    ldf = corpus_dir / "ldf" / name
    if not ldf.exists():
        pytest.skip(f"{name} is not in the corpus")
    logging.disable(logging.CRITICAL)
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            compared, differences = compare(ldf, 3.0, tmp_path)
    finally:
        logging.disable(logging.NOTSET)
    assert compared > 0
    assert "unexplained" not in differences
    assert sum(differences.values()) < compared
