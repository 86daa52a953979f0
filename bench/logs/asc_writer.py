"""Writes generated traffic as a Vector ASC log, line for line as CANoe logs LIN.

`write_asc(path, traffic)` gives the short frame lines; `detailed=True` the full lines CANoe
writes with the checksum, header and frame times and the bit timing of each byte. Reading the
log gives back `traffic.frames` exactly, but for the checksums of the short form, which has
none (they read as NO_CHECKSUM).
"""

import datetime
import math
from collections.abc import Callable, Iterator

from bench.logs.traffic import GeneratedEvent, Traffic
from lin_tools.logs import RX

BAUD = 19200
# Header and frame times in bit times as CANoe gives them: a header of 40 bits (break,
# delimiter, sync and identifier with their spaces), then 10 bits a byte and the checksum.
HEADER_BITS = 40
BYTE_BITS = 10
# The break and its delimiter in nanoseconds: 18 and 2 bit times.
BREAK_NS = (937500, 104167)
# The identifiers of the diagnostic frames, which always use the classic checksum.
CLASSIC_IDS = (0x3C, 0x3D)


def _seconds(value: float) -> str:
    """`value` in fixed notation, with CANoe's six decimals where they are exact and as many
    more as it takes otherwise, so that it reads back as the same double."""
    for decimals in range(6, 18):
        text = f"{value:.{decimals}f}"
        if float(text) == value:
            return text
    return repr(value)


def _relative(previous: float, time: float) -> str:
    """The text of the step from `previous` to `time` that a reader adding it to `previous`
    turns into `time` exactly; the plain difference can be an ulp off."""
    step = time - previous
    candidates = [step]
    for toward in (math.inf, -math.inf):
        near = step
        for _ in range(8):
            near = math.nextafter(near, toward)
            candidates.append(near)
    for candidate in candidates:
        text = _seconds(candidate)
        if previous + float(text) == time:
            return text
    raise ValueError(f"no relative timestamp leads from {previous!r} to {time!r} exactly")


def _canoe_date(start: datetime.datetime) -> str:
    half = "am" if start.hour < 12 else "pm"
    return f"{start:%a %b %d %I:%M:%S}.{start.microsecond // 1000:03d} {half} {start.year}"


class _Clock:
    """The time written at the head of each line, absolute or relative to the line before."""

    def __init__(self, relative: bool) -> None:
        self.relative = relative
        self.previous = 0.0

    def __call__(self, time: float) -> str:
        text = _relative(self.previous, time) if self.relative else _seconds(time)
        self.previous = time
        return f"{text:>11}"


def _timing(time: float, length: int, checksum: int, frame_id: int, number: Callable[[int], str]) -> str:
    """CANoe's detailed fields of a frame that ends at `time`, at BAUD."""
    bit = 1 / BAUD
    start = time - (HEADER_BITS + BYTE_BITS * (length + 1)) * bit
    end_of_header = start + HEADER_BITS * bit
    ends_of_bytes = " ".join(f"{end_of_header + BYTE_BITS * (i + 1) * bit:.6f}" for i in range(length))
    full = HEADER_BITS + BYTE_BITS * (length + 1)
    model = "classic" if frame_id in CLASSIC_IDS else "enhanced"
    recorded = f"checksum = {number(checksum)}   " if checksum >= 0 else ""
    return (f"  {recorded}header time = {HEADER_BITS:3d}, full time = {full:3d}  SOF = {start:.6f}  BR = {BAUD}"
            f"  break = {BREAK_NS[0]} {BREAK_NS[1]}   EOH = {end_of_header:.6f}   EOB =  {ends_of_bytes}  sim = 0"
            f"    EOF = {time:.6f}  RBR = {BAUD}  HBR = {BAUD:.6f}  HSO = 26000     RSO = 26000     CSM = {model}")


def write_asc(path: str, traffic: Traffic, *, detailed: bool = False, base: str = "hex",
              timestamps: str = "absolute", channel_name: Callable[[int], str] = lambda n: f"L{n}") -> None:
    """Writes `traffic` to `path` as an ASC log with numbers in `base` ("hex" or "dec") and
    `timestamps` "absolute" or "relative" (each from the line before)."""
    if base not in ("hex", "dec") or timestamps not in ("absolute", "relative"):
        raise ValueError(f"base must be hex or dec and timestamps absolute or relative, not {base!r}, {timestamps!r}")
    number: Callable[[int], str] = (lambda n: f"{n:02x}") if base == "hex" else str
    clock = _Clock(timestamps == "relative")
    date = _canoe_date(traffic.start_time)

    def frame_line(index: int) -> str:
        frames = traffic.frames
        length = int(frames.length[index])
        data = " ".join(number(int(byte)) for byte in frames.data[index][:length])
        time = float(frames.time[index])
        direction = "Rx" if int(frames.direction[index]) == RX else "Tx"
        line = (f"{clock(time)} {channel_name(int(frames.channel[index])):<3} "
                f"{number(int(frames.frame_id[index])):<16} {direction:<8} {length} {data}")
        if not detailed:
            return line
        return line + _timing(time, length, int(frames.checksum[index]), int(frames.frame_id[index]), number)

    def event_line(event: GeneratedEvent) -> str:
        head = f"{clock(event.time)} {channel_name(event.channel):<3}"
        if event.kind == "checksum_error":
            data = " ".join(number(byte) for byte in event.data)
            line = f"{head} {number(event.frame_id)} CSErr Rx {len(event.data)} {data}"
            if detailed:
                return line + _timing(event.time, len(event.data), event.checksum, event.frame_id, number)
            return f"{line}  checksum = {number(event.checksum)}"
        if event.kind == "wakeup":
            start = event.time - 0.000250
            return f"{head} WakeupFrame     Rx         80  SOF = {start:.6f}  BR = {BAUD}  LengthCode = 0"
        return f"{head} SleepModeEvent 0 entering sleep mode due to sleep mode frame"

    def body() -> Iterator[str]:
        waiting = iter(traffic.events)
        event = next(waiting, None)
        for index, time in enumerate(traffic.frames.time.tolist()):
            while event is not None and event.time < time:
                yield event_line(event)
                event = next(waiting, None)
            yield frame_line(index)
        while event is not None:
            yield event_line(event)
            event = next(waiting, None)

    with open(path, "w", encoding="ascii", newline="\r\n") as log:
        log.write(f"date {date}\nbase {base}  timestamps {timestamps}\ninternal events logged\n"
                  f"// version 13.0.0\nBegin Triggerblock {date}\n{clock(0.0)} Start of measurement\n")
        for line in body():
            log.write(line + "\n")
        log.write("End TriggerBlock\n")
