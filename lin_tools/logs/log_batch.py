"""Decoding many logs as tasks, run one after the other here or spread over a cluster: each
log is planned, its parts are decoded, the parts' seams checked, and files that would mislead
removed. Whatever runs the tasks, the files and the counts are the same."""

import os
from collections.abc import Callable, Sequence
from typing import Any, Protocol, TypeVar

from lin_tools.codec import Cluster
from lin_tools.logs.decode_summary import DecodeSummary
from lin_tools.logs.log_error import LogError
from lin_tools.logs.log_parts import LogPart, parts_agree
from lin_tools.logs.log_summary import LogSummary
from lin_tools.logs.part_decoding import DecodeOptions, LogPlan, PartResult, decode_part, plan_log, tidy

Result = TypeVar("Result")


class Runner(Protocol):
    """Runs `task` once for each of `calls`, all of them as it likes: each call's result, or the
    exception that it failed with, in the order of `calls`."""

    def __call__(self, task: Callable[..., Result], calls: Sequence[tuple[Any, ...]]) -> list[Result | Exception]: ...


def failure_text(error: Exception) -> str:
    """Why a task failed: a LogError or OSError says it itself, anything else with its kind."""
    return str(error) if isinstance(error, (LogError, OSError)) else f"{type(error).__name__}: {error}"


def check_names(logs: Sequence[str], options: DecodeOptions) -> None:
    """Raises ValueError when two logs would write the same files, before any is written."""
    seen: dict[str, str] = {}
    for log in logs:
        stem = os.path.splitext(os.path.basename(log))[0]
        if stem in seen:
            raise ValueError(f"{seen[stem]} and {log} would write the same files (<frame>/{stem}.{options.output}); "
                             "decode them into different directories")
        seen[stem] = log


def decode_batch(logs: Sequence[str], cluster: Cluster, options: DecodeOptions, run: Runner, *,
                 chunk_frames: int | None = None, overwrite: bool = False, overwrite_hint: str = "overwrite=True",
                 progress: Callable[[LogPart], Callable[[int], None] | None] | None = None) -> DecodeSummary:
    """Decodes `logs` by `cluster` into files as `options` say, each log in parts of about
    `chunk_frames` frames, its tasks run by `run`. A log whose files already exist fails unless
    `overwrite`; a log that fails leaves no new files and stops no other."""
    check_names(logs, options)
    summary = DecodeSummary(options.out_dir, options.output)
    plans: dict[str, LogPlan] = {}
    for log, plan in zip(logs, run(plan_log, [(log, options, chunk_frames) for log in logs])):
        if isinstance(plan, Exception):
            summary.failed[log] = failure_text(plan)
        elif plan.existing and not overwrite:
            summary.failed[log] = f"{log}: {plan.existing[0]} already exists ({overwrite_hint} replaces it)"
        else:
            plans[log] = plan
    calls = [(part, cluster, options, None if progress is None else progress(part))
             for plan in plans.values() for part in plan.parts]
    outcomes = iter(run(decode_part, calls))
    results = {log: [next(outcomes) for _ in plan.parts] for log, plan in plans.items()}
    stale: list[str] = []
    # A log whose parts do not meet as the whole log reads is decoded again whole.
    again = [log for log, parts in results.items()
             if len(parts) > 1 and _all_decoded(parts) and not _seamless(parts)]
    for log, outcome in zip(again, run(decode_part, [(LogPart(log), cluster, options, None) for log in again])):
        stale += _written(results[log])
        results[log] = [outcome]
    for log, parts in results.items():
        failure = next((outcome for outcome in parts if isinstance(outcome, Exception)), None)
        written = _written(parts)
        if failure is not None:
            summary.failed[log] = failure_text(failure)
            stale += written
            continue
        stale += [path for path in plans[log].existing if path not in written]
        summary.logs[log] = _summary_of(log, parts)
        for frame in options.frames:
            summary.files.setdefault(frame, []).extend(
                result.files[frame] for result in parts if isinstance(result, PartResult) and frame in result.files)
    summary.files = {frame: files for frame, files in summary.files.items() if files}
    every_written = [path for parts in results.values() for path in _written(parts)]
    if stale or every_written:
        for tidied in run(tidy, [(sorted(set(stale)), every_written)]):
            if isinstance(tidied, Exception):
                raise tidied
    summary.logs = {log: summary.logs[log] for log in logs if log in summary.logs}
    summary.failed = {log: summary.failed[log] for log in logs if log in summary.failed}
    return summary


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
