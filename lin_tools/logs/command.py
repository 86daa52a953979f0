"""`lin-decode`: recorded LIN logs decoded by an LDF into a file per frame and log."""

import argparse
import os
import sys
from collections.abc import Sequence
from dataclasses import dataclass, field
from importlib.metadata import version

from lin_tools.codec import Cluster, LoadError, load_file
from lin_tools.command_line import DISTRIBUTION, run_command
from lin_tools.logs.frame_log import LogEvents
from lin_tools.logs.frame_table import TEXT_SUFFIX, FrameTable
from lin_tools.logs.log_error import LogError
from lin_tools.logs.reading import SUFFIXES, read_log
from lin_tools.logs.table_files import OutputFormat, TableFile

DESCRIPTION = """\
Decodes LIN frames recorded in Vector ASC or BLF logs, or MDF4 bus logging (with the mdf
extra), by the frames and signals of an LDF. Each frame of each log goes to its own file,
DIR/<frame>/<log>.parquet (or .csv): a column of time, channel, one per signal, and where the
log recorded checksums, checksum_ok. A log is read in chunks, so logs larger than memory decode
too; each file is written under a temporary name and renamed when complete.

A directory given as LOG stands for every .asc, .blf, .mf4 and .mdf file under it.

Exit status: 0 when all went well; 1 with --strict when a checksum failed or a frame identifier
was not in the LDF; 2 when the LDF or a log could not be read, or a log's output files already
exist (without --force). A log that fails does not stop the others.
"""

CHUNK_FRAMES = 1 << 20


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
    parser.add_argument("--version", action="version", version=f"%(prog)s {version(DISTRIBUTION)}")
    return parser


def logs_named(name: str) -> list[str]:
    """The logs a name stands for: the file itself, or every log under a directory, sorted."""
    if not os.path.isdir(name):
        return [name]
    return sorted(os.path.join(folder, file) for folder, _, files in os.walk(name) for file in files
                  if os.path.splitext(file)[1].lower() in SUFFIXES)


@dataclass
class LogSummary:
    """What one log came to."""

    name: str
    rows: dict[str, int] = field(default_factory=dict)
    wrong_length: dict[str, int] = field(default_factory=dict)
    checksum_failures: dict[str, int] = field(default_factory=dict)
    unknown_ids: dict[int, int] = field(default_factory=dict)
    unmatched_event_triggered: dict[str, int] = field(default_factory=dict)
    events: LogEvents = field(default_factory=LogEvents)
    frames: int = 0

    def add(self, table: FrameTable) -> None:
        for counts, count in ((self.rows, len(table)), (self.wrong_length, table.wrong_length),
                              (self.checksum_failures, table.checksum_failures)):
            if count:
                counts[table.name] = counts.get(table.name, 0) + count

    def text(self) -> str:
        lines = [f"{self.name}: {self.frames:,} frames"]
        for name, count in self.rows.items():
            extras = [f"{what} {counts[name]:,}" for what, counts in
                      (("wrong length", self.wrong_length), ("checksum failures", self.checksum_failures))
                      if counts.get(name)]
            rows = f"{count:,} row{'' if count == 1 else 's'}"
            lines.append(f"  {name}: {rows}" + (f" ({', '.join(extras)})" if extras else ""))
        for name, count in self.wrong_length.items():
            if name not in self.rows:
                lines.append(f"  {name}: 0 rows (wrong length {count:,})")
        if self.unknown_ids:
            listed = ", ".join(f"0x{frame_id:02X} ({count:,})" for frame_id, count in sorted(self.unknown_ids.items()))
            lines.append(f"  unknown identifiers: {listed}")
        for name, count in self.unmatched_event_triggered.items():
            lines.append(f"  {name}: {count:,} answers naming none of its frames")
        if self.events.counts:
            listed = ", ".join(f"{kind} {count:,}" for kind, count in self.events.counts.items())
            lines.append(f"  events: {listed}")
        return "\n".join(lines)

    @property
    def findings(self) -> bool:
        return bool(self.unknown_ids or any(self.checksum_failures.values()))


class Progress:
    """A line on a terminal's standard error, rewritten as chunks are decoded; nothing when
    standard error is not a terminal."""

    def __init__(self, total: int) -> None:
        self.total = total
        self.shown = sys.stderr.isatty()

    def update(self, index: int, name: str, frames: int) -> None:
        if self.shown:
            done = "#" * (20 * index // max(self.total, 1))
            shown = f"{index + 1}/{self.total} {os.path.basename(name)}: {frames:,} frames"
            sys.stderr.write(f"\r[{done:<20}] {shown}\x1b[K")
            sys.stderr.flush()

    def close(self) -> None:
        if self.shown:
            sys.stderr.write("\r\x1b[K")
            sys.stderr.flush()


def _selected(cluster: Cluster, arguments: Arguments) -> dict[str, set[str] | None]:
    """The frames to write, each with the signals to keep (None: all); ValueError names what is unknown."""
    names = [frame.name for frame in cluster.frames]
    wanted = names if arguments.frames is None else [name.strip() for name in arguments.frames.split(",")]
    unknown = [name for name in wanted if name not in names]
    if unknown:
        raise ValueError(f"the LDF has no frame {', '.join(unknown)}")
    if arguments.signals is None:
        return {name: None for name in wanted}
    signals = {name.strip() for name in arguments.signals.split(",")}
    carried = {signal.name for frame in cluster.frames for signal in frame.signals}
    missing = sorted(signals - carried)
    if missing:
        raise ValueError(f"no frame of the LDF carries signal {', '.join(missing)}")
    chosen: dict[str, set[str] | None] = {}
    for name in wanted:
        kept = {signal.name for signal in cluster.get_frame(name).signals} & signals
        if kept:
            chosen[name] = kept
    return chosen


def _trimmed(table: FrameTable, signals: set[str] | None) -> FrameTable:
    if signals is None:
        return table
    frame_signals = {name for name in table.columns if name not in ("time", "channel")}
    dropped = {name for name in frame_signals
               if name.removesuffix(TEXT_SUFFIX) not in signals and name not in ("event_triggered", "checksum_ok")}
    return FrameTable(table.name, table.frame_id, {k: v for k, v in table.columns.items() if k not in dropped},
                      table.wrong_length, table.checksum_failures)


def _output_path(arguments: Arguments, frame: str, log: str) -> str:
    stem = os.path.splitext(os.path.basename(log))[0]
    return os.path.join(arguments.output_dir, frame, f"{stem}.{arguments.output}")



def decode_one(name: str, cluster: Cluster, chosen: dict[str, set[str] | None], arguments: Arguments,
               progress: Progress, index: int) -> LogSummary:
    """Decodes one log into its files; raises LogError or OSError when it cannot."""
    summary = LogSummary(name)
    targets = {frame: _output_path(arguments, frame, name) for frame in chosen}
    existing = [path for path in targets.values() if os.path.exists(path)]
    if existing and not arguments.force:
        raise LogError(f"{name}: {existing[0]} already exists (--force replaces it)")
    files: dict[str, TableFile] = {}
    try:
        for chunk in read_log(name, chunk_frames=CHUNK_FRAMES):
            decoded = cluster.decode_log(chunk, scaling=not arguments.raw, decode_choices=arguments.decode_choices)
            summary.frames += len(chunk)
            summary.events = summary.events + chunk.events
            for frame_id, count in decoded.unknown_ids.items():
                summary.unknown_ids[frame_id] = summary.unknown_ids.get(frame_id, 0) + count
            for etf, count in decoded.unmatched_event_triggered.items():
                summary.unmatched_event_triggered[etf] = summary.unmatched_event_triggered.get(etf, 0) + count
            for frame, signals in chosen.items():
                table = decoded[frame]
                summary.add(table)
                if len(table):
                    if frame not in files:
                        files[frame] = TableFile(targets[frame], arguments.output)
                    files[frame].append(_trimmed(table, signals))
            progress.update(index, name, summary.frames)
        for file in files.values():
            file.commit()
    except BaseException:
        for file in files.values():
            file.abandon()
        raise
    # A frame without rows this time leaves no file: one kept from an earlier run would be stale.
    for frame, path in targets.items():
        if frame not in files and os.path.exists(path):
            os.unlink(path)
    return summary


def main(argv: Sequence[str] | None = None) -> int:
    return run_command(command, argv)


def command(argv: Sequence[str] | None) -> int:
    arguments = Arguments(**vars(argument_parser().parse_args(argv)))
    try:
        cluster = load_file(arguments.ldf)
        chosen = _selected(cluster, arguments)
    except (LoadError, ValueError) as failure:
        print(f"lin-decode: {failure}", file=sys.stderr)
        return 2
    logs = [log for name in arguments.logs for log in logs_named(name)]
    outputs: dict[str, str] = {}
    for log in logs:
        stem = os.path.splitext(os.path.basename(log))[0]
        if stem in outputs:
            print(f"lin-decode: {outputs[stem]} and {log} would write the same files "
                  f"(<frame>/{stem}.{arguments.output}); decode them into different directories", file=sys.stderr)
            return 2
        outputs[stem] = log
    status = 0
    progress = Progress(len(logs))
    for index, log in enumerate(logs):
        try:
            summary = decode_one(log, cluster, chosen, arguments, progress, index)
        except (LogError, OSError) as failure:
            progress.close()
            print(f"lin-decode: {failure}", file=sys.stderr)
            status = 2
            continue
        progress.close()
        print(summary.text())
        if arguments.strict and summary.findings and status == 0:
            status = 1
    return status
