"""Reads every attribute of every record of a parse result, as a program that walks the
whole tree would."""

from functools import lru_cache

RECORD_MODULES = ("quillane", "marvessa")


@lru_cache(maxsize=None)
def attribute_names(cls: type) -> tuple[str, ...]:
    return tuple(name for name, value in vars(cls).items() if isinstance(value, property))


def walk(record) -> int:
    """Reads all attributes below `record`, lists element by element; returns the number
    of attribute reads."""
    reads = 0
    for name in attribute_names(type(record)):
        value = getattr(record, name)
        reads += 1
        for item in value if isinstance(value, list) else (value,):
            if type(item).__module__ in RECORD_MODULES:
                reads += walk(item)
    return reads
