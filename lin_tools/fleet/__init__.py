"""Many recorded logs decoded at once on a Dask cluster, from a laptop's local cluster to a
scheduler of many machines (the ``fleet`` extra): `decode_logs`."""

from lin_tools.fleet.decode_logs import decode_logs
from lin_tools.logs.decode_summary import DecodeSummary

__all__ = ["DecodeSummary", "decode_logs"]
