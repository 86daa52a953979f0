"""The frames of a Vector ASC log, read block by block with the native scanner."""

import datetime
from collections.abc import Iterator

from lin_tools.logs.frame_log import FrameLog
from lin_tools.logs.log_error import LogError
from lin_tools.logs.native import gathered_log, native_module

# Large enough that the per-call cost vanishes, small enough to bound memory.
BLOCK_SIZE = 8 << 20

# The ways CANoe writes the start of a measurement after `date`, with and without
# milliseconds and the 12-hour clock's am/pm.
START_FORMATS = ("%a %b %d %I:%M:%S.%f %p %Y", "%a %b %d %I:%M:%S %p %Y",
                 "%a %b %d %H:%M:%S.%f %Y", "%a %b %d %H:%M:%S %Y")

# The first bytes of the logs that are not text, with what they are.
BINARY_MAGICS = ((b"LOGG", "a BLF log"), (b"MDF     ", "an MDF log"), (b"UnFinMF ", "an unfinished MDF log"))


def start_time_of(text: str | None) -> datetime.datetime | None:
    """The start of the measurement that a header's `date` line gives, or None when it has
    none or one in a form not known (such as a date in another language)."""
    if text is None:
        return None
    for form in START_FORMATS:
        try:
            return datetime.datetime.strptime(text, form)
        except ValueError:
            continue
    return None


def _not_text(first_block: bytes) -> str | None:
    for magic, name in BINARY_MAGICS:
        if first_block.startswith(magic):
            return f"it is {name}, not ASC text"
    if b"\0" in first_block:
        return "it holds binary data (NUL bytes), not ASC text"
    return None


def asc_parts(path: str) -> Iterator[FrameLog]:
    """The frames and events of the ASC log at `path`, a FrameLog per block of the file.

    Raises LogError at once for a file that is not ASC text."""
    with open(path, "rb") as file:
        first_block = file.read(BLOCK_SIZE)
    problem = _not_text(first_block)
    if problem is not None:
        raise LogError(f"cannot read log {path} as ASC: {problem}")
    return _parts(path, first_block)


def _parts(path: str, first_block: bytes) -> Iterator[FrameLog]:
    scanner = native_module().AscScanner()
    gathered = scanner.feed(first_block)
    # The header stands at the top, so the first block holds it.
    start_time = start_time_of(scanner.start_text)
    yield gathered_log(gathered, path, start_time)
    # Opened again only once the parts are asked for, so that an iterator never used holds no file.
    with open(path, "rb") as file:
        file.seek(len(first_block))
        while block := file.read(BLOCK_SIZE):
            yield gathered_log(scanner.feed(block), path, start_time)
    yield gathered_log(scanner.finish(), path, start_time)
