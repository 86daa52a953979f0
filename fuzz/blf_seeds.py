"""Writes seeds for the BLF fuzz target into a folder: object streams, as a log's containers
hold them once uncompressed: a few objects made here, and those of the BLF files named and,
when the bench's writer can run (numpy and the built package), of a few small logs it writes.

    python fuzz/blf_seeds.py FOLDER [BLF_FILE ...]
"""

import pathlib
import struct
import sys
import tempfile
import zlib

# Signature, header size, header version, object size (header included), object type.
OBJECT_HEADER = struct.Struct("<4sHHII")
# After a container's object header: compression method, reserved fields, uncompressed size.
CONTAINER_FIELDS = struct.Struct("<HHIII")
LOG_CONTAINER, DEFLATED = 10, 2


def object_stream(blf: bytes) -> bytes:
    """The objects of a BLF file after its header: a container's data uncompressed, any other
    object as it stands, up to the first damage."""
    (at,) = struct.unpack_from("<I", blf, 4)
    parts = []
    while at + OBJECT_HEADER.size <= len(blf):
        signature, header_size, _, size, kind = OBJECT_HEADER.unpack_from(blf, at)
        if signature != b"LOBJ" or size < header_size:
            break
        if kind == LOG_CONTAINER:
            method = CONTAINER_FIELDS.unpack_from(blf, at + header_size)[0]
            data = blf[at + header_size + CONTAINER_FIELDS.size:at + size]
            try:
                parts.append(zlib.decompress(data) if method == DEFLATED else data)
            except zlib.error:
                break
        else:
            parts.append(blf[at:at + size + size % 4])
        at += size + size % 4
    return b"".join(parts)


def blf_object(object_type: int, body: bytes, stamp: int = 0) -> bytes:
    """An object with a header of version 1, its time stamp in nanoseconds, padded as BLF pads."""
    size = 32 + len(body)
    return struct.pack("<4sHHIIIHHQ", b"LOBJ", 32, 1, size, object_type, 2, 0, 0, stamp) + body + bytes(size % 4)


def made_here() -> bytes:
    """A LinMessage, a LinMessage2, a sleep event and a CAN message."""
    lin_message = struct.pack("<HBB8s4BHBB4x", 1, 0x21, 2, b"\x12\x34", 0, 0, 0, 0, 0x5C, 0, 0)
    lin_message2 = bytearray(160)
    lin_message2[12:14] = struct.pack("<H", 2)  # channel
    lin_message2[37:39] = bytes([0x3C, 8])  # identifier, data bytes
    lin_message2[112:120] = bytes(range(1, 9))
    lin_message2[120:123] = bytes([0x77, 0, 1])  # checksum, direction
    return b"".join([blf_object(11, lin_message, 1000), blf_object(57, bytes(lin_message2), 2000),
                     blf_object(20, bytes(8), 3000), blf_object(1, bytes(16), 4000)])


def written_logs(folder: pathlib.Path) -> list[pathlib.Path]:
    """Small logs of both message layouts and both object header versions, by the bench's
    writer; none without numpy."""
    try:
        import numpy
        from bench.logs.blf_writer import write_blf
        from bench.logs.traffic import GeneratedEvent, Traffic
        from lin_tools.logs import FrameLog
    except ImportError as error:  # numpy, or the package's modules, which the package needs
        print(f"blf_seeds: no written logs ({error})", file=sys.stderr)
        return []
    rows = numpy.arange(6)
    length = (rows + 1).astype(numpy.uint8)
    data = numpy.where(numpy.arange(8) < length[:, None], 0xA5, 0).astype(numpy.uint8)
    frames = FrameLog(time=rows * 0.01, channel=numpy.ones(6, numpy.uint16), frame_id=(rows * 11).astype(numpy.uint8),
                      length=length, data=data, direction=(rows % 2).astype(numpy.uint8),
                      checksum=numpy.where(rows == 3, -1, rows * 40).astype(numpy.int16))
    events = (GeneratedEvent(0.0, 1, "wakeup"), GeneratedEvent(0.025, 1, "checksum_error", 5, b"\x01", 7),
              GeneratedEvent(0.06, 1, "sleep"))
    traffic = Traffic(frames, events)
    paths = []
    for object_type in ("LinMessage", "LinMessage2"):
        for header_version in (1, 2):
            path = folder / f"{object_type}-{header_version}.blf"
            write_blf(str(path), traffic, object_type=object_type, header_version=header_version)
            paths.append(path)
    return paths


def main() -> None:
    seeds = pathlib.Path(sys.argv[1])
    seeds.mkdir(parents=True, exist_ok=True)
    (seeds / "made_here.objects").write_bytes(made_here())
    with tempfile.TemporaryDirectory() as scratch:
        for path in [*map(pathlib.Path, sys.argv[2:]), *written_logs(pathlib.Path(scratch))]:
            stream = object_stream(path.read_bytes())
            if stream:
                (seeds / f"{path.stem}.objects").write_bytes(stream)


if __name__ == "__main__":
    main()
