"""Realistic LIN logs generated from an LDF, written as Vector ASC and BLF by our own writers
and as MDF4 through asammdf: the inputs of the log benchmarks and of the readers' tests."""
