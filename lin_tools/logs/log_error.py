"""The one exception of the log readers."""


class LogError(ValueError):
    """A log that cannot be read at all: missing, a directory, or not of its format. Damage
    inside a log of the right format is not an error: the frames before it are kept and
    the damage is one of the log's events."""
