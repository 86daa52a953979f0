"""numpy for the log readers, with the install command when it is missing."""

from typing import Any


def numpy_for_logs() -> Any:
    try:
        import numpy
    except ImportError:
        raise ImportError("reading logs needs numpy: pip install 'lin-description-parsers[logs]'") from None
    return numpy
