"""Small FrameLogs written inline for the log tests."""

import numpy

from lin_tools.logs import NO_CHECKSUM, RX, FrameLog


def frame_log(rows, source="inline"):
    """A FrameLog of (frame_id, data, checksum) rows, or (time, channel, frame_id, data, checksum,
    direction) rows; times count 0.01 s a row where not given."""
    full = [row if len(row) == 6 else (0.01 * (index + 1), 1, *row, RX) for index, row in enumerate(rows)]
    data = numpy.zeros((len(full), 8), dtype=numpy.uint8)
    for index, row in enumerate(full):
        data[index, :len(row[3])] = list(row[3])
    return FrameLog(
        time=numpy.array([row[0] for row in full], dtype=numpy.float64),
        channel=numpy.array([row[1] for row in full], dtype=numpy.uint16),
        frame_id=numpy.array([row[2] for row in full], dtype=numpy.uint8),
        length=numpy.array([len(row[3]) for row in full], dtype=numpy.uint8), data=data,
        direction=numpy.array([row[5] for row in full], dtype=numpy.uint8),
        checksum=numpy.array([NO_CHECKSUM if row[4] is None else row[4] for row in full], dtype=numpy.int16),
        source=source)


def written_tables(out_dir, log):
    """The rows that files in `out_dir` hold for `log`, a pandas frame per frame: its parts'
    files (`<log>-<part>.parquet`) one after the other, or its one file."""
    import pathlib
    import re

    import pandas
    stem = pathlib.Path(log).stem
    own = re.compile(rf"{re.escape(stem)}(-\d{{4,}})?\.parquet")
    tables = {}
    for folder in sorted(pathlib.Path(out_dir).iterdir()):
        files = sorted(path for path in folder.iterdir() if own.fullmatch(path.name))
        if files:
            tables[folder.name] = pandas.concat([pandas.read_parquet(path) for path in files], ignore_index=True)
    return tables


def serial_tables(cluster, log):
    """What decoding `log` whole gives, a pandas frame per frame with rows, as the files hold it."""
    from lin_tools import read_log
    tables = {}
    for name, table in cluster.decode_log(read_log(log)).items():
        if len(table):
            frame = table.to_pandas()
            if "checksum_ok" not in frame:
                frame["checksum_ok"] = None
            tables[name] = frame
    return tables


def assert_same_tables(written, expected):
    import pandas
    assert list(sorted(written)) == list(sorted(expected))
    for name, frame in expected.items():
        pandas.testing.assert_frame_equal(written[name], frame, check_dtype=False, obj=name)
