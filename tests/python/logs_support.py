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
