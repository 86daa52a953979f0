"""Signal values in and out of LIN frames, for the frames of an LDF, in the style of cantools.

`load_file` (or `Cluster` over a parsed `quillane.LdfFile`) gives the cluster's frames;
each `Frame` encodes a mapping of signal values into its payload and decodes payloads
back, one at a time or many at once into numpy arrays (`Frame.decode_array`).
`protected_id` and `checksum` compute the identifier byte and the checksum of the bus.
"""

from lin_tools.codec.cluster import Cluster, ClusterProblem, LoadError, load_file
from lin_tools.codec.encoding import Encoding, LogicalValue, PhysicalRange, Value
from lin_tools.codec.event_triggered import EventTriggeredFrame
from lin_tools.codec.frame import Frame
from lin_tools.codec.framing import checksum, protected_id
from lin_tools.codec.signal import EncodeError, Signal

__all__ = [
    "Cluster",
    "ClusterProblem",
    "EncodeError",
    "Encoding",
    "EventTriggeredFrame",
    "Frame",
    "LoadError",
    "LogicalValue",
    "PhysicalRange",
    "Signal",
    "Value",
    "checksum",
    "load_file",
    "protected_id",
]
