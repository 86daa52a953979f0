"""read_log whatever the format: which reader a file goes to, what cannot be read at all, and
the frames by channel and in chunks."""

import pytest

numpy = pytest.importorskip("numpy")

from lin_tools.logs import FrameLog, LogError, LogEvent, LogEvents, read_log  # noqa: E402
from lin_tools.logs.reading import in_chunks  # noqa: E402
from logs_support import frame_log  # noqa: E402


@pytest.mark.parametrize("name, make, message", [
    ("missing.asc", None, "no such file"),
    ("folder.blf", "dir", "is a directory"),
    ("trace.txt", "file", "suffix '.txt' names no log format"),
    ("trace", "file", "the name has no suffix"),
])
def test_what_cannot_be_read_is_one_error_naming_the_file(tmp_path, name, make, message):
    path = tmp_path / name
    if make == "dir":
        path.mkdir()
    elif make == "file":
        path.write_text("   0.01 L1 10 Rx 1 00\n")
    with pytest.raises(LogError, match=message) as raised:
        read_log(path)
    assert str(path) in str(raised.value)


def test_an_unknown_format_name_is_refused(tmp_path):
    path = tmp_path / "x.asc"
    path.write_text("")
    with pytest.raises(ValueError, match="chunk_frames must be at least 1"):
        read_log(path, chunk_frames=0)
    with pytest.raises(ValueError, match="unknown log format 'csv'"):
        read_log(path, format="csv")  # type: ignore[arg-type]


def parts(*sizes, events_at=()):
    """FrameLog parts of the given sizes; each part whose index is in `events_at` carries a wake-up."""
    made = []
    row = 0
    for index, size in enumerate(sizes):
        part = frame_log([(row + i, b"\x00", None) for i in range(size)])
        row += size
        if index in events_at:
            part = FrameLog(**part.columns(), events=LogEvents.of({"wakeup": 1}, [
                LogEvent("wakeup", None, index, "line")]), source="x")
        made.append(part)
    return made


@pytest.mark.parametrize("sizes, chunk, expected", [
    ((5, 5, 5), 4, [4, 4, 4, 3]),
    ((0, 3, 0, 9), 4, [4, 4, 4]),
    ((12,), 4, [4, 4, 4]),
    ((2,), 10, [2]),
    ((0,), 3, [0]),          # an empty log still gives one chunk
])
def test_chunks_are_exactly_the_size_asked(sizes, chunk, expected):
    chunks = list(in_chunks(iter(parts(*sizes)), chunk))
    assert [len(c) for c in chunks] == expected
    assert numpy.concatenate([c.frame_id for c in chunks]).tolist() == list(range(sum(sizes)))


def test_events_ride_with_the_chunk_they_were_read_in():
    chunks = list(in_chunks(iter(parts(3, 3, 3, events_at=(1, 2))), 2))
    assert [c.events.counts.get("wakeup", 0) for c in chunks] == [0, 1, 0, 1, 0]
    tail = list(in_chunks(iter(parts(4, 0, events_at=(1,))), 2))
    assert [len(c) for c in tail] == [2, 2, 0] and tail[-1].events.counts == {"wakeup": 1}


def test_events_add_up_keeping_the_first_of_each_kind():
    def events(kind, positions):
        return LogEvents.of({kind: len(positions) * 10}, [LogEvent(kind, None, p, "line") for p in positions])
    total = events("spike", [1, 2, 3]) + events("spike", [4, 5, 6]) + events("sleep", [7])
    assert total.counts == {"spike": 60, "sleep": 10}
    assert [event.position for event in total.first["spike"]] == [1, 2, 3, 4, 5]
    assert total.total == 70
