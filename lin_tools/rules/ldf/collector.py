"""Running the rules without the cyclic garbage collector."""

import gc
from collections.abc import Iterator
from contextlib import contextmanager


@contextmanager
def collector_paused() -> Iterator[None]:
    """The rules allocate many small containers and create no reference cycles, while the file's
    records are millions of dicts: a collection during the rules would only walk those records
    again, and on a large file it takes longer than the rules themselves."""
    enabled = gc.isenabled()
    gc.disable()
    try:
        yield
    finally:
        if enabled:
            gc.enable()
