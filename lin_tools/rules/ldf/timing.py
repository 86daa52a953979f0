"""Schedule slots long enough for their frames and aligned to the master's time base, and the
load each schedule table puts on the bus."""

from collections.abc import Iterator
from dataclasses import dataclass
from math import inf, isinf

from lin_tools.rules.catalogue import LDF_RULES, Finding, Record
from lin_tools.rules.ldf.model import DIAGNOSTIC_SLOT_BYTES, LdfModel, frame_time_ms, nominal_frame_time_ms

SLOT_TOO_SHORT = LDF_RULES.rule(
    "LDF701", "slot-too-short", "error",
    "A schedule slot lasts at least its frame's nominal time.",
    "LIN_speed = 9.6 kbps; ...\nSchedule_tables { Normal { Status8Bytes delay 10 ms; } }",
)
SLOT_OFF_TIME_BASE = LDF_RULES.rule(
    "LDF702", "slot-off-time-base", "warning",
    "A schedule slot's delay is a whole multiple of the master's time base.",
    "Master: BCM, 5 ms, 0.1 ms; ...\nSchedule_tables { Normal { Status delay 12 ms; } }",
)
SLOT_BELOW_WORST_CASE = LDF_RULES.rule(
    "LDF703", "slot-below-worst-case", "warning",
    "A schedule slot lasts at least its frame's worst-case time plus the master's jitter.",
    "LIN_speed = 19.2 kbps; ...\nSchedule_tables { Normal { Status8Bytes delay 5 ms; } }",
)

# Delays and time bases are decimal fractions read into doubles ("0.1 ms" times 3 is not 0.3).
RELATIVE_TOLERANCE = 1e-9


@dataclass(frozen=True)
class TableLoad:
    """How much of the bus one schedule table takes."""

    name: str
    cycle_ms: float  # the sum of the table's slot delays
    load_percent: float  # the frames' worst-case time over the cycle


def slot_time_ms(model: LdfModel, kind: str, frame_name: str) -> float | None:
    """The worst-case time of the frame a slot sends; None when the frame or the bit rate is unknown."""
    data_bytes = model.slot_bytes(kind, frame_name)
    if data_bytes is None or model.speed <= 0:
        return None
    return frame_time_ms(data_bytes, model.speed)


def bus_loads(ldf: Record | LdfModel) -> list[TableLoad]:
    """The load of each schedule table of `ldf` (an LdfFile as tables, `to_tables`, or the model
    `read_ldf` reads), in file order.

    A table's cycle is the sum of its slot delays in ms. Its load is the sum of the worst-case
    times of the frames its slots send, over the cycle, in percent. A frame's worst-case time is
    1.4 × (34 + 10 × (N + 1)) bit times at `LIN_speed`, N being its data bytes: an unconditional
    frame's size, the largest associated frame of an event-triggered or sporadic frame, 8 for
    MasterReq, SlaveResp and the node configuration commands. A slot whose frame is not defined
    adds to the cycle but not to the load; a table with an empty cycle, or a file without a bit
    rate, has load 0.
    """
    model = ldf if isinstance(ldf, LdfModel) else LdfModel(ldf)
    # Every table as written, a name given twice included: each takes its own share of the bus.
    tables = model.as_written["schedule_tables"]
    names = tables["name"]
    cycles, busy = [0.0] * len(names), [0.0] * len(names)
    commands = tables["commands"]
    for owner, kind, frame_name, delay in zip(commands["owner"], commands["type"], commands["frame_name"],
                                              commands["frame_time"]):
        cycles[owner] += delay
        time = slot_time_ms(model, kind, frame_name)
        if time is not None:
            busy[owner] += time
    return [TableLoad(name, cycle, 100 * time / cycle if cycle > 0 else 0.0)
            for name, cycle, time in zip(names, cycles, busy)]


def off_time_base(delay: float, time_base: float) -> bool:
    if time_base <= 0:
        return False
    ticks = delay / time_base
    # Past 2**53 every double is a whole number, and a quotient that overflows is past that too.
    if isinf(ticks):
        return False
    return abs(ticks - round(ticks)) > RELATIVE_TOLERANCE * max(1.0, ticks)


@LDF_RULES.check(SLOT_TOO_SHORT, SLOT_OFF_TIME_BASE, SLOT_BELOW_WORST_CASE)
def slots_timed(model: LdfModel) -> Iterator[Finding]:
    nodes = model.nodes_record
    time_base, jitter = nodes["time_base"], nodes["jitter"]
    commands, tables = model.commands, model.schedule_tables["name"]
    delays = commands["frame_time"]
    # A delay that the largest frame of the file would fit in is long enough for any slot: only
    # shorter ones need their frame looked up.
    largest = max(DIAGNOSTIC_SLOT_BYTES, max(model.frames["frame_size"], default=0))
    long_enough = inf if model.speed <= 0 else (frame_time_ms(largest, model.speed) + jitter) * (1 - RELATIVE_TOLERANCE)
    # Files repeat a few delays and frames over and over: judge each once.
    if min(delays, default=inf) < long_enough:
        # By frame: the time it takes at nominal speed, and the most it may take with the jitter.
        needed: dict[str, tuple[float, float] | None] = {}
        rows = zip(commands["owner"], commands["type"], commands["frame_name"], delays)
        for row, (owner, kind, frame_name, delay) in enumerate(rows):
            if delay >= long_enough:
                continue
            key = frame_name if kind == "Frame" else ""
            if key not in needed:
                data_bytes = model.slot_bytes(kind, frame_name)
                needed[key] = None if data_bytes is None or model.speed <= 0 else (
                    nominal_frame_time_ms(data_bytes, model.speed), frame_time_ms(data_bytes, model.speed) + jitter)
            times = needed[key]
            if times is None:
                continue
            nominal, worst = times
            if delay < nominal * (1 - RELATIVE_TOLERANCE):
                yield SLOT_TOO_SHORT.at_row(
                    commands, row, f"schedule table '{tables[owner]}' gives {slot_name(kind, frame_name)} "
                    f"{delay:g} ms, less than the {nominal:.2f} ms it takes at the nominal bit rate")
            elif delay < worst * (1 - RELATIVE_TOLERANCE):
                yield SLOT_BELOW_WORST_CASE.at_row(
                    commands, row, f"schedule table '{tables[owner]}' gives {slot_name(kind, frame_name)} "
                    f"{delay:g} ms, less than the {worst:.2f} ms it may take with the master's jitter")
    misaligned = {delay for delay in set(delays) if off_time_base(delay, time_base)}
    if not misaligned:
        return
    for row, (owner, kind, frame_name, delay) in enumerate(
            zip(commands["owner"], commands["type"], commands["frame_name"], delays)):
        if delay in misaligned:
            yield SLOT_OFF_TIME_BASE.at_row(
                commands, row, f"schedule table '{tables[owner]}' gives {slot_name(kind, frame_name)} {delay:g} ms, "
                f"not a multiple of the {time_base:g} ms time base")


def slot_name(kind: str, frame_name: str) -> str:
    return f"frame '{frame_name}'" if kind == "Frame" else f"'{kind}'"
