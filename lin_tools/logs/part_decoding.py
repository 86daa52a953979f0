"""The tasks of decoding logs into files: finding the files already written, decoding one part
of a log into a file per frame, and removing files that would mislead. Each runs where the logs and the
output directory are, in this process or on a worker of a cluster, and returns only counts
and names."""

import glob
import os
import re
from collections.abc import Callable, Iterable, Mapping
from dataclasses import dataclass, field

from lin_tools.codec import Cluster
from lin_tools.logs.frame_table import TEXT_SUFFIX, FrameTable
from lin_tools.logs.log_parts import PART_SUFFIX, LogPart, Seams, log_stem, read_part
from lin_tools.logs.log_summary import LogSummary
from lin_tools.logs.table_files import OutputFormat, TableFile

# Columns kept whichever signals are chosen.
KEPT_COLUMNS = ("time", "channel", "event_triggered", "checksum_ok")


@dataclass(frozen=True)
class DecodeOptions:
    """What to write and where: `frames` maps each frame to write to the signals to keep (None:
    all), into `out_dir/<frame>/<log>[-<part>].<output>`."""

    out_dir: str
    frames: Mapping[str, frozenset[str] | None]
    output: OutputFormat = "parquet"
    scaling: bool = True
    decode_choices: bool = False

    def path(self, frame: str, stem: str) -> str:
        return os.path.join(self.out_dir, frame, f"{stem}.{self.output}")


def chosen_frames(cluster: Cluster, frames: Iterable[str] | None = None,
                  signals: Iterable[str] | None = None) -> dict[str, frozenset[str] | None]:
    """The frames to write, each with the signals to keep (None: all): `frames` (all by default),
    narrowed by `signals` to those that carry one. ValueError names what the cluster lacks."""
    names = [frame.name for frame in cluster.frames]
    wanted = names if frames is None else list(frames)
    unknown = [name for name in wanted if name not in names]
    if unknown:
        raise ValueError(f"the LDF has no frame {', '.join(unknown)}")
    if signals is None:
        return {name: None for name in wanted}
    kept_signals = frozenset(signals)
    carried = {signal.name for frame in cluster.frames for signal in frame.signals}
    missing = sorted(kept_signals - carried)
    if missing:
        raise ValueError(f"no frame of the LDF carries signal {', '.join(missing)}")
    chosen: dict[str, frozenset[str] | None] = {}
    for name in wanted:
        kept = frozenset(signal.name for signal in cluster.get_frame(name).signals) & kept_signals
        if kept:
            chosen[name] = kept
    return chosen


@dataclass
class PartResult:
    """What decoding one part came to: its counts, its files by frame, and its seams."""

    part: LogPart
    summary: LogSummary
    files: dict[str, str] = field(default_factory=dict)
    seams: Seams = field(default_factory=lambda: Seams(None, None))


def output_files(options: DecodeOptions) -> list[str]:
    """The files of the output format already in the folders of the frames to write."""
    suffix = f".{options.output}"
    return sorted(os.path.join(folder, name) for frame in options.frames
                  for folder in [os.path.join(options.out_dir, frame)] if os.path.isdir(folder)
                  for name in os.listdir(folder) if name.endswith(suffix))


def files_of_logs(files: list[str], logs: list[str], options: DecodeOptions) -> dict[str, list[str]]:
    """Which of `files` each of `logs` wrote, whole or in parts, by their names; looked up by
    name, so that many logs in a folder of many files cost no more than one pass over each."""
    by_name: dict[str, list[str]] = {}
    for path in files:
        name = os.path.basename(path).removesuffix(f".{options.output}")
        for stem in {name, PART_SUFFIX.sub("", name)}:
            by_name.setdefault(stem, []).append(path)
    found = {}
    for log in logs:
        own = re.compile(rf"{re.escape(log_stem(log))}(-\d{{4,}})?\.{options.output}")
        found[log] = [path for path in by_name.get(log_stem(log), []) if own.fullmatch(os.path.basename(path))]
    return found


def decode_part(part: LogPart, cluster: Cluster, options: DecodeOptions,
                progress: Callable[[int], None] | None = None) -> PartResult:
    """Decodes `part` into a file per frame that has rows in it, each written under a temporary
    name and renamed once complete, so that running it again, after a worker died, replaces
    them whole. Raises LogError or OSError when the log cannot be read."""
    result = PartResult(part, LogSummary(part.path))
    files: dict[str, TableFile] = {}
    try:
        for chunk in read_part(part):
            decoded = cluster.decode_log(chunk, scaling=options.scaling, decode_choices=options.decode_choices)
            result.summary.add_decoded(chunk, decoded, options.frames)
            for frame, signals in options.frames.items():
                table = decoded[frame]
                if len(table):
                    if frame not in files:
                        files[frame] = TableFile(options.path(frame, part.stem), options.output)
                    files[frame].append(_trimmed(table, signals))
            if progress is not None:
                progress(result.summary.frames)
        for file in files.values():
            file.commit()
    except BaseException:
        for file in files.values():
            file.abandon()
        raise
    result.files = {frame: file.path for frame, file in files.items()}
    result.seams = Seams.of(part)
    return result


def tidy(stale: list[str], written: list[str]) -> None:
    """Removes the `stale` files, which would mislead beside the new ones, and what tasks that
    died while writing one of the `written` files left behind."""
    for path in stale:
        if os.path.exists(path):
            os.unlink(path)
    for path in written:
        folder, name = os.path.split(path)
        for leftover in glob.glob(os.path.join(glob.escape(folder or "."), f".{glob.escape(name)}.*.partial")):
            os.unlink(leftover)


def _trimmed(table: FrameTable, signals: frozenset[str] | None) -> FrameTable:
    if signals is None:
        return table
    dropped = {name for name in table.columns
               if name not in KEPT_COLUMNS and name.removesuffix(TEXT_SUFFIX) not in signals}
    return FrameTable(table.name, table.frame_id, {k: v for k, v in table.columns.items() if k not in dropped},
                      table.wrong_length, table.checksum_failures)
