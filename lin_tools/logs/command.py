"""`lin-decode`: recorded LIN logs decoded by an LDF into a file per frame and log."""

import argparse
import os
import sys
import functools
from collections.abc import Callable, Sequence
from dataclasses import dataclass
from importlib.metadata import version
from typing import Any

from lin_tools.codec import LoadError, load_file
from lin_tools.command_line import DISTRIBUTION, run_command
from lin_tools.logs.log_batch import Result, check_names, decode_batch
from lin_tools.logs.log_error import LogError
from lin_tools.logs.log_parts import LogPart
from lin_tools.logs.part_decoding import DecodeOptions, chosen_frames
from lin_tools.logs.reading import logs_under
from lin_tools.logs.table_files import OutputFormat

DESCRIPTION = """\
Decodes LIN frames recorded in Vector ASC or BLF logs, or MDF4 bus logging (with the mdf
extra), by the frames and signals of an LDF. Each frame of each log goes to its own file,
DIR/<frame>/<log>.parquet (or .csv): a column of time, channel, one per signal, and where the
log recorded checksums, checksum_ok. A log is read in chunks, so logs larger than memory decode
too; each file is written under a temporary name and renamed when complete.

A directory given as LOG stands for every .asc, .blf, .mf4 and .mdf file under it.

Logs are decoded one after the other here, or with --workers or --scheduler as tasks on a Dask
cluster (the fleet extra), each log a task, or each part of it with --chunk-frames. A task that
is run again after its worker died replaces its files whole. Workers open the logs and write DIR
by the paths given here, so on a cluster of several machines every one must see them there.

Exit status: 0 when all went well; 1 with --strict when a checksum failed or a frame identifier
was not in the LDF; 2 when the LDF or a log could not be read, or a log's output files already
exist (without --force). A log that fails does not stop the others.
"""


@dataclass
class Arguments:
    logs: list[str]
    ldf: str
    output_dir: str
    output: OutputFormat
    frames: str | None
    signals: str | None
    raw: bool
    decode_choices: bool
    strict: bool
    force: bool
    workers: int | None
    scheduler: str | None
    chunk_frames: int | None


def argument_parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(prog="lin-decode", description=DESCRIPTION,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("logs", nargs="+", metavar="LOG", help="a log (.asc, .blf, .mf4, .mdf) or a directory of logs")
    parser.add_argument("--ldf", required=True, help="the LDF whose frames and signals decode the logs")
    parser.add_argument("-o", "--output-dir", default="decoded", metavar="DIR",
                        help="where the files go, one folder per frame (default: decoded)")
    parser.add_argument("--output", choices=("parquet", "csv"), default="parquet",
                        help="file format (default: parquet)")
    parser.add_argument("--frames", metavar="A,B", help="only these frames")
    parser.add_argument("--signals", metavar="X,Y", help="only these signals (and only frames that carry one)")
    parser.add_argument("--raw", action="store_true", help="raw signal values, without the encodings' scaling")
    parser.add_argument("--decode-choices", action="store_true",
                        help="beside a signal with logical values, a column <signal>.text of their texts")
    parser.add_argument("--strict", action="store_true",
                        help="exit 1 when a checksum failed or a frame identifier is not in the LDF")
    parser.add_argument("--force", action="store_true", help="replace output files that already exist")
    spread = parser.add_mutually_exclusive_group()
    spread.add_argument("--workers", type=_positive, metavar="N",
                        help="decode on a local Dask cluster of N worker processes (the fleet extra)")
    spread.add_argument("--scheduler", metavar="ADDRESS",
                        help="decode on the Dask cluster of this scheduler, such as tcp://host:8786; every "
                             "worker must see the logs and DIR under the same paths (the fleet extra)")
    parser.add_argument("--chunk-frames", type=_positive, metavar="N",
                        help="decode a log of more frames in parts of about N frames, each a task of its own "
                             "written to <frame>/<log>-<part>.parquet (ASC and BLF; default: a task per log)")
    parser.add_argument("--version", action="version", version=f"%(prog)s {version(DISTRIBUTION)}")
    return parser


def _positive(text: str) -> int:
    try:
        number = int(text)
    except ValueError:
        number = 0
    if number < 1:
        raise argparse.ArgumentTypeError(f"{text!r} is not a positive whole number")
    return number


class Progress:
    """A line on a terminal's standard error, rewritten as chunks are decoded; nothing when
    standard error is not a terminal."""

    def __init__(self, logs: Sequence[str]) -> None:
        self.logs = {log: index for index, log in reversed(list(enumerate(logs)))}
        self.shown = sys.stderr.isatty()

    def of(self, part: LogPart) -> Callable[[int], None] | None:
        """What shows how far `part` has come, given its frames decoded so far."""
        if not self.shown:
            return None
        index, total = self.logs[part.path], len(self.logs)
        done = "#" * (20 * index // max(total, 1))
        name = os.path.basename(part.path) + ("" if part.index is None else f" part {part.index + 1}/{part.count}")

        def show(frames: int) -> None:
            sys.stderr.write(f"\r[{done:<20}] {index + 1}/{total} {name}: {frames:,} frames\x1b[K")
            sys.stderr.flush()
        return show

    def close(self) -> None:
        if self.shown:
            sys.stderr.write("\r\x1b[K")
            sys.stderr.flush()


def _listed(text: str | None) -> list[str] | None:
    return None if text is None else [name.strip() for name in text.split(",")]


def _serial(task: Callable[..., Result], calls: Sequence[tuple[Any, ...]]) -> list[Result | Exception]:
    """Runs each call here, in order; a log that cannot be read fails its own call."""
    outcomes: list[Result | Exception] = []
    for call in calls:
        try:
            outcomes.append(task(*call))
        except (LogError, OSError) as failure:
            outcomes.append(failure)
    return outcomes


def main(argv: Sequence[str] | None = None) -> int:
    return run_command(command, argv)


def command(argv: Sequence[str] | None) -> int:
    arguments = Arguments(**vars(argument_parser().parse_args(argv)))
    try:
        cluster = load_file(arguments.ldf)
        options = DecodeOptions(arguments.output_dir, chosen_frames(cluster, _listed(arguments.frames),
                                                                    _listed(arguments.signals)),
                                arguments.output, scaling=not arguments.raw, decode_choices=arguments.decode_choices)
        logs = [log for name in arguments.logs for log in logs_under(name)]
        check_names(logs, options)
    except (LoadError, ValueError) as failure:
        print(f"lin-decode: {failure}", file=sys.stderr)
        return 2
    batch = functools.partial(decode_batch, logs, cluster, options, chunk_frames=arguments.chunk_frames,
                              overwrite=arguments.force, overwrite_hint="--force")
    try:
        if arguments.workers is None and arguments.scheduler is None:
            progress = Progress(logs)
            try:
                summary = batch(_serial, progress=progress.of)
            finally:
                progress.close()
        else:
            from lin_tools.fleet.dask_runner import DaskRunner, dask_client
            with dask_client(workers=arguments.workers, scheduler=arguments.scheduler) as client:
                summary = batch(DaskRunner(client))
    except (ImportError, OSError) as failure:  # Dask missing, or the output folder not to be read
        print(f"lin-decode: {failure}", file=sys.stderr)
        return 2
    status = 0
    for log in logs:
        if log in summary.failed:
            print(f"lin-decode: {summary.failed[log]}", file=sys.stderr)
            status = 2
        else:
            print(summary.logs[log].text())
            if arguments.strict and summary.logs[log].findings and status == 0:
                status = 1
    return status
