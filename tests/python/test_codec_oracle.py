"""ldfparser, a pure-Python LDF library written by others, as a black-box oracle for the
codec: on every unconditional frame of every corpus file that it reads, raw values encode
to the same bytes and payloads decode to the same raw and physical values.

Where we differ on purpose:
- ldfparser fills the bits no signal covers with 0; we fill them with 1 by default, as the
  recessive bus reads them, so its bytes are compared with ``padding=False``.
- ldfparser raises on a raw value that no line of the signal's encoding holds; we return
  the raw int. Such payloads are compared by raw values only.
- ldfparser fails with TypeError on every payload of a frame that has a signal with a BCD
  or ASCII encoding, whether a byte array or not; those payloads too are compared by raw
  values only (the unit tests check our BCD and ASCII conversions).
"""

import math
import random
from dataclasses import dataclass, field

import pytest

import lin_tools
from lin_tools import PhysicalRange

ldfparser = pytest.importorskip("ldfparser")

PAYLOADS_PER_FRAME = 25


@dataclass
class Comparison:
    frames: int = 0
    raw_values: int = 0
    physical_values: int = 0
    texts: int = 0
    payloads_encoded: int = 0
    unmatched_payloads: int = 0
    byte_form_payloads: int = 0
    disagreements: list[tuple[object, ...]] = field(default_factory=list)


def their_ldf(path):
    # Most files are UTF-8; a few hold ISO-8859-1 bytes, which ldfparser cannot read as UTF-8.
    try:
        return ldfparser.parse_ldf(str(path), encoding="utf-8")
    except UnicodeDecodeError:
        return ldfparser.parse_ldf(str(path), encoding="latin-1")


def matches_a_line(signal, raw):
    return signal.encoding is None or signal.is_array or any(
        entry.holds_raw(raw) if isinstance(entry, PhysicalRange) else entry.raw == raw
        for entry in signal.encoding.entries)


def as_theirs(value):
    return list(value) if isinstance(value, bytes) else value


def compare_frame(ours, theirs, rng, found):
    where = (ours.name,)
    for _ in range(PAYLOADS_PER_FRAME):
        data = bytes(rng.getrandbits(8) for _ in range(ours.length))
        raw = ours.decode(data, scaling=False)
        their_raw = theirs.decode_raw(data)
        found.raw_values += len(their_raw)
        if {name: as_theirs(value) for name, value in raw.items()} != their_raw:
            found.disagreements.append(where + ("raw", data.hex(), raw, their_raw))

        their_bytes = bytes(theirs.encode_raw({name: as_theirs(value) for name, value in raw.items()}))
        found.payloads_encoded += 1
        if ours.encode(raw, scaling=False, padding=False) != their_bytes:
            found.disagreements.append(where + ("encode", raw, their_bytes.hex()))

        if not all(matches_a_line(signal, raw[signal.name]) for signal in ours.signals):
            found.unmatched_payloads += 1
            with pytest.raises(ValueError):
                theirs.decode(data)
            continue
        if any(signal.encoding is not None and signal.encoding.byte_form for signal in ours.signals):
            found.byte_form_payloads += 1
            with pytest.raises(TypeError):
                theirs.decode(data)
            continue
        values, their_values = ours.decode(data), theirs.decode(data)
        for name, theirs_value in their_values.items():
            value = values[name]
            if isinstance(value, float):
                found.physical_values += 1
                agree = math.isclose(value, theirs_value, rel_tol=1e-9, abs_tol=1e-12)
            else:
                found.texts += isinstance(value, str)
                agree = as_theirs(value) == theirs_value
            if not agree:
                found.disagreements.append(where + ("value", name, data.hex(), value, theirs_value))


@pytest.fixture(scope="module")
def comparison(corpus_dir):
    rng = random.Random(2024)
    found = Comparison()
    for path in sorted(p for p in (corpus_dir / "ldf").iterdir() if p.suffix.lower() == ".ldf"):
        try:
            theirs = their_ldf(path)
        except Exception:  # the oracle rejects the file: nothing to compare
            continue
        cluster = lin_tools.load_file(path)
        for their_frame in theirs.get_unconditional_frames():
            found.frames += 1
            compare_frame(cluster.get_frame(their_frame.name), their_frame, rng, found)
    return found


def test_every_frame_agrees(comparison):
    assert comparison.disagreements == []


@pytest.mark.parametrize("count, at_least", [
    ("frames", 200),
    ("raw_values", 20_000),
    ("physical_values", 1_000),
    ("texts", 500),
    ("payloads_encoded", 5_000),
    ("unmatched_payloads", 1),
    ("byte_form_payloads", 1),
])
def test_the_comparison_covers_the_corpus(comparison, count, at_least):
    assert getattr(comparison, count) >= at_least, comparison
