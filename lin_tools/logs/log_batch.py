"""Decoding many logs as tasks, run one after the other here or spread over a cluster: each
log is planned, its parts are decoded, the parts' seams checked, and files that would mislead
removed. Whatever runs the tasks, the files and the counts are the same."""

from collections.abc import Callable, Sequence
from typing import Any, Protocol, TypeVar

from lin_tools.codec import Cluster
from lin_tools.logs.decode_summary import DecodeSummary
from lin_tools.logs.log_error import LogError
from lin_tools.logs.log_parts import PART_SUFFIX, LogPart, log_parts, log_stem, parts_agree
from lin_tools.logs.log_summary import LogSummary
from lin_tools.logs.part_decoding import DecodeOptions, PartResult, decode_part, files_of_logs, output_files, tidy

Result = TypeVar("Result")



class Runner(Protocol):
    """Runs `task` once for each of `calls`, all of them as it likes: each call's result, or the
    exception that it failed with, in the order of `calls`."""

    def __call__(self, task: Callable[..., Result], calls: Sequence[tuple[Any, ...]]) -> list[Result | Exception]: ...


def failure_text(error: Exception) -> str:
    """Why a task failed: a LogError or OSError says it itself, anything else with its kind."""
    return str(error) if isinstance(error, (LogError, OSError)) else f"{type(error).__name__}: {error}"


def check_names(logs: Sequence[str], options: DecodeOptions) -> None:
    """Raises ValueError when two logs would write the same files, before any is written: logs
    of one name, or one named as a part of the other is (``run`` and ``run-0001``)."""
    stems: dict[str, str] = {}
    for log in logs:
        stem = log_stem(log)
        if stem in stems:
            raise ValueError(f"{stems[stem]} and {log} would write the same files (<frame>/{stem}.{options.output}); "
                             "decode them into different directories")
        stems[stem] = log
    for stem, log in stems.items():
        whole = stems.get(PART_SUFFIX.sub("", stem), log)
        if whole != log:
            raise ValueError(f"{whole} and {log} would write the same files (<frame>/{stem}.{options.output}, "
                             f"also a part of {whole}); decode them into different directories")


def decode_batch(logs: Sequence[str], cluster: Cluster, options: DecodeOptions, run: Runner, *,
                 chunk_frames: int | None = None, overwrite: bool = False, overwrite_hint: str = "overwrite=True",
                 progress: Callable[[LogPart], Callable[[int], None] | None] | None = None) -> DecodeSummary:
    """Decodes `logs` by `cluster` into files as `options` say, each log in parts of about
    `chunk_frames` frames, its tasks run by `run`. A log whose files already exist fails unless
    `overwrite`; a log that fails leaves no new files and stops no other."""
    check_names(logs, options)
    summary = DecodeSummary(options.out_dir, options.output)
    listed = _done(run(output_files, [(options,)]))
    existing = files_of_logs(listed, list(logs), options)
    plans: dict[str, list[LogPart]] = {}
    for log, planned in zip(logs, run(log_parts, [(log, chunk_frames) for log in logs])):
        if isinstance(planned, Exception):
            summary.failed[log] = failure_text(planned)
        elif existing[log] and not overwrite:
            summary.failed[log] = f"{log}: {existing[log][0]} already exists ({overwrite_hint} replaces it)"
        else:
            plans[log] = planned
    calls = [(part, cluster, options, None if progress is None else progress(part))
             for planned in plans.values() for part in planned]
    outcomes = iter(run(decode_part, calls))
    results = {log: [next(outcomes) for _ in planned] for log, planned in plans.items()}
    stale: list[str] = []
    # A log whose parts do not meet as the whole log reads is decoded again whole.
    again = [log for log, parts in results.items()
             if len(parts) > 1 and _all_decoded(parts) and not _seamless(parts)]
    # Every file written, also those of parts decoded again, whose leftovers go in the end.
    every_written = [path for parts in results.values() for path in _written(parts)]
    for log, outcome in zip(again, run(decode_part, [(LogPart(log), cluster, options, None) for log in again])):
        stale += _written(results[log])
        results[log] = [outcome]
        every_written += _written([outcome])
    for log, parts in results.items():
        failure = next((outcome for outcome in parts if isinstance(outcome, Exception)), None)
        written = _written(parts)
        if failure is not None:
            summary.failed[log] = failure_text(failure)
            stale += written
            continue
        stale += [path for path in existing[log] if path not in written]
        summary.logs[log] = _summary_of(log, parts)
        for frame in options.frames:
            summary.files.setdefault(frame, []).extend(
                result.files[frame] for result in parts if isinstance(result, PartResult) and frame in result.files)
    summary.files = {frame: files for frame, files in summary.files.items() if files}
    if stale or every_written:
        _done(run(tidy, [(sorted(set(stale)), every_written)]))
    summary.logs = {log: summary.logs[log] for log in logs if log in summary.logs}
    summary.failed = {log: summary.failed[log] for log in logs if log in summary.failed}
    return summary


def _done(outcomes: list[Result | Exception]) -> Result:
    """The result of a task run once for the whole batch, which has no log to fail alone."""
    if isinstance(outcomes[0], Exception):
        raise outcomes[0]
    return outcomes[0]


def _all_decoded(parts: list[PartResult | Exception]) -> bool:
    return not any(isinstance(outcome, Exception) for outcome in parts)


def _seamless(parts: list[PartResult | Exception]) -> bool:
    results = [outcome for outcome in parts if isinstance(outcome, PartResult)]
    return parts_agree([result.part for result in results], [result.seams for result in results],
                       [dict(result.summary.events.counts) for result in results])


def _written(parts: list[PartResult | Exception]) -> list[str]:
    return [path for outcome in parts if isinstance(outcome, PartResult) for path in outcome.files.values()]


def _summary_of(log: str, parts: list[PartResult | Exception]) -> LogSummary:
    total = LogSummary(log)
    for outcome in parts:
        if isinstance(outcome, PartResult):
            total.merge(outcome.summary)
    return total
