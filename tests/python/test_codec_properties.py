"""Properties of every frame of every corpus file: any payload of the frame's length
decodes, raw values survive a round trip, and a payload of another length is refused."""

import pytest
from hypothesis import HealthCheck, assume, given, settings
from hypothesis import strategies as st

import lin_tools
from lin_tools import PhysicalRange

SETTINGS = settings(max_examples=200, deadline=None, suppress_health_check=[HealthCheck.function_scoped_fixture])


@pytest.fixture(scope="module")
def corpus_frames(corpus_dir):
    frames = []
    for path in sorted(p for p in (corpus_dir / "ldf").iterdir() if p.suffix.lower() == ".ldf"):
        try:
            frames += lin_tools.load_file(path).frames
        except lin_tools.LoadError:  # files meant to be broken
            continue
    assert len(frames) > 200
    return frames


def raw_values(frame):
    """Any raw value of each signal: an int of its bits, or bytes for a byte array."""
    return st.fixed_dictionaries({
        signal.name: st.binary(min_size=signal.byte_count, max_size=signal.byte_count) if signal.is_array
        else st.integers(0, signal.mask)
        for signal in frame.signals})


@SETTINGS
@given(data=st.data())
def test_every_payload_of_the_right_length_decodes(corpus_frames, data):
    frame = data.draw(st.sampled_from(corpus_frames))
    payload = data.draw(st.binary(min_size=frame.length, max_size=frame.length))
    options = data.draw(st.sampled_from([(True, True), (True, False), (False, False)]))
    values = frame.decode(payload, *options)
    assert list(values) == list(dict.fromkeys(signal.name for signal in frame.signals))


def overlaps(frame):
    seen = 0
    for signal in frame.signals:
        bits = signal.mask << signal.offset
        if seen & bits or signal.offset + signal.size > 8 * frame.length:
            return True
        seen |= bits
    return False


@SETTINGS
@given(data=st.data())
def test_raw_values_survive_encode_then_decode(corpus_frames, data):
    frame = data.draw(st.sampled_from([f for f in corpus_frames if not overlaps(f)]))
    values = data.draw(raw_values(frame))
    padding = data.draw(st.booleans())
    assert frame.decode(frame.encode(values, scaling=False, padding=padding), scaling=False) == values


def decodes_to_one_raw_value(signal, raw):
    """Whether the value that `raw` decodes to encodes back to `raw` alone. Not so for a raw
    value outside the ranges of an encoding that has some (it decodes to the raw int, which
    strict encoding refuses as a physical value), one inside a range of scale 0 (all its raw
    values mean one physical value), or a text that several logical values share."""
    encoding = signal.encoding
    if signal.is_array or encoding is None:
        return True
    texts = [line.text for line in encoding.entries if not isinstance(line, PhysicalRange)]
    for line in encoding.entries:
        if isinstance(line, PhysicalRange) and line.holds_raw(raw):
            return line.scale != 0
        if not isinstance(line, PhysicalRange) and line.raw == raw:
            return texts.count(line.text) == 1
    return not encoding.ranges()


@SETTINGS
@given(data=st.data())
def test_decoded_values_encode_back_to_the_same_raw_values(corpus_frames, data):
    frame = data.draw(st.sampled_from([f for f in corpus_frames if not overlaps(f)]))
    payload = data.draw(st.binary(min_size=frame.length, max_size=frame.length))
    raw = frame.decode(payload, scaling=False)
    assume(all(decodes_to_one_raw_value(signal, raw[signal.name]) for signal in frame.signals))
    assert frame.decode(frame.encode(frame.decode(payload)), scaling=False) == raw


@SETTINGS
@given(data=st.data())
def test_a_payload_of_another_length_is_refused(corpus_frames, data):
    frame = data.draw(st.sampled_from(corpus_frames))
    length = data.draw(st.integers(0, 12).filter(lambda n: n != frame.length))
    with pytest.raises(ValueError) as caught:
        frame.decode(bytes(length))
    assert str(caught.value) == f"frame {frame.name!r} is {frame.length} bytes long, got {length} bytes"
