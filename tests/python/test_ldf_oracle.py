"""ldfparser, an LDF reader in pure Python written by others, as a black-box oracle: on every
real file that it reads, its frames and signals agree with our lenient reading."""

import pytest

import quillane

ldfparser = pytest.importorskip("ldfparser")


def name_of(node):
    return getattr(node, "name", None)


def theirs(path):
    # A few files hold ISO-8859-1 bytes in their comments; ours reads bytes as they are.
    ldf = ldfparser.parse_ldf(str(path), encoding="latin-1")
    frames = {frame.name: (frame.frame_id, frame.length, name_of(frame.publisher),
                           sorted((offset, signal.name) for offset, signal in frame.signal_map))
              for frame in ldf.get_unconditional_frames()}
    signals = {signal.name: (signal.width, signal.init_value, name_of(signal.publisher))
               for signal in ldf.get_signals()}
    return frames, signals


def ours(path):
    ldf = quillane.LdfParser(str(path), lenient=True).parse()
    frames = {frame.name: (frame.frame_id, frame.frame_size, frame.published_by,
                           sorted((signal.signal_offset, signal.signal_name) for signal in frame.signals))
              for frame in ldf.frames}
    signals = {signal.name: (signal.size,
                             signal.init_value.array_values if signal.init_value.is_array else signal.init_value.scalar,
                             signal.published_by)
               for signal in ldf.signals}
    return frames, signals


def test_frames_and_signals_agree(corpus_dir):
    paths = sorted(path for path in (corpus_dir / "ldf").iterdir() if path.suffix.lower() == ".ldf")
    disagreements, compared = {}, 0
    for path in paths:
        try:
            expected = theirs(path)
        except Exception:  # the oracle rejects the file: nothing to compare
            continue
        compared += 1
        found = ours(path)
        if found != expected:
            disagreements[path.name] = {"theirs": expected, "ours": found}
    assert disagreements == {}
    assert compared >= len(paths) // 2
