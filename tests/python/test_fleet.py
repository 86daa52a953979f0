"""Logs decoded as tasks of a Dask cluster of worker processes write what decoding each log
whole here gives, row for row; a log that cannot be read fails alone; a worker that dies
mid-run loses and doubles nothing."""

import os
import pathlib
import signal
import threading
import time

import pytest

numpy = pytest.importorskip("numpy")
pytest.importorskip("pyarrow")
pytest.importorskip("pandas")
distributed = pytest.importorskip("distributed")
pytest.importorskip("dask.dataframe")

from bench.logs.asc_writer import write_asc  # noqa: E402
from bench.logs.blf_writer import write_blf  # noqa: E402
from bench.logs.generate import traffic_of  # noqa: E402
from lin_tools import decode_logs, load_file  # noqa: E402
from lin_tools.logs.command import main  # noqa: E402
from logs_support import assert_same_tables, serial_tables, written_tables  # noqa: E402

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "cluster.ldf"
WRITERS = (
    ("asc", write_asc),
    ("asc", lambda path, traffic: write_asc(path, traffic, detailed=True)),
    ("blf", lambda path, traffic: write_blf(path, traffic, container_bytes=2000)),
    ("blf", lambda path, traffic: write_blf(path, traffic, object_type="LinMessage", header_version=2,
                                            container_bytes=700)),
)


def write_logs(folder, count, seconds):
    folder.mkdir()
    logs = []
    for index in range(count):
        suffix, write = WRITERS[index % len(WRITERS)]
        path = folder / f"drive{index:02d}.{suffix}"
        write(path, traffic_of(EXAMPLE, seconds=seconds, seed=index, sleep_every=4))
        logs.append(path)
    return logs


@pytest.fixture(scope="module")
def cluster():
    return load_file(EXAMPLE)


@pytest.fixture(scope="module")
def logs(tmp_path_factory):
    return write_logs(tmp_path_factory.mktemp("fleet") / "logs", 40, seconds=8)


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=":0") as local:
        with distributed.Client(local) as connected:
            yield connected


def assert_written_as_decoded_whole(out, logs, cluster):
    for log in logs:
        assert_same_tables(written_tables(out, log), serial_tables(cluster, log))
    assert not [path for path in out.rglob("*.partial")]


def test_two_workers_write_what_decoding_each_log_whole_gives(tmp_path, logs, cluster, client):
    out = tmp_path / "out"
    summary = decode_logs([logs[0].parent], cluster, out, client=client, chunk_frames=150)
    assert summary.failed == {} and list(summary.logs) == [str(log) for log in logs]
    assert_written_as_decoded_whole(out, logs, cluster)
    assert any("-0002." in os.path.basename(path) for path in summary.files["BcmCommand"])
    expected_rows = sum(len(serial_tables(cluster, log).get("BcmCommand", [])) for log in logs)
    assert summary.rows["BcmCommand"] == expected_rows
    frame = summary.frame("BcmCommand", columns=["time", "AmbientLight"]).compute()
    assert len(frame) == expected_rows and list(frame.columns) == ["time", "AmbientLight"]
    assert summary.events.counts["wakeup"] == sum(log.events.counts["wakeup"] for log in summary.logs.values())


def test_a_log_that_cannot_be_read_fails_alone(tmp_path, logs, cluster, client):
    text_as_blf = tmp_path / "notes.blf"
    text_as_blf.write_text("not a binary log")
    missing = tmp_path / "gone.asc"
    out = tmp_path / "out"
    summary = decode_logs([text_as_blf, logs[0], missing], cluster, out, client=client)
    assert list(summary.logs) == [str(logs[0])]
    assert list(summary.failed) == [str(text_as_blf), str(missing)]
    assert "not a BLF file" in summary.failed[str(text_as_blf)] and "no such file" in summary.failed[str(missing)]
    assert_written_as_decoded_whole(out, logs[:1], cluster)


def test_output_is_kept_unless_overwritten(tmp_path, logs, cluster, client):
    out = tmp_path / "out"
    decode_logs(logs[:3], cluster, out, client=client, chunk_frames=150)
    before = sorted(out.rglob("*.parquet"))
    again = decode_logs(logs[:3], cluster, out, client=client)
    assert list(again.failed) == [str(log) for log in logs[:3]] and not again.logs
    assert "already exists (overwrite=True replaces it)" in again.failed[str(logs[0])]
    assert sorted(out.rglob("*.parquet")) == before
    # Decoded whole this time: the parts' files go, as they would count every row twice.
    whole = decode_logs(logs[:3], cluster, out, client=client, overwrite=True)
    assert whole.failed == {}
    assert {path.name for path in out.rglob("*.parquet")} == {f"{log.stem}.parquet" for log in logs[:3]}
    assert_written_as_decoded_whole(out, logs[:3], cluster)


def test_the_current_client_is_used(tmp_path, logs, cluster, client, monkeypatch):
    monkeypatch.setattr(distributed, "LocalCluster", None)   # starting one would fail
    with client.as_current():
        summary = decode_logs(logs[:2], cluster, tmp_path / "out", frames=["DoorStatus"])
    assert summary.failed == {} and list(summary.files) == ["DoorStatus"]


@pytest.mark.parametrize("spread", ["--workers", "--scheduler"])
def test_lin_decode_on_a_cluster(tmp_path, logs, cluster, client, capsys, spread):
    out = tmp_path / "out"
    value = "2" if spread == "--workers" else client.scheduler.address
    argv = [str(log) for log in logs[:4]] + ["--ldf", str(EXAMPLE), "-o", str(out), spread, value,
                                              "--chunk-frames", "200"]
    assert main(argv) == 0
    assert capsys.readouterr().out.count(" frames\n") == 4
    assert_written_as_decoded_whole(out, logs[:4], cluster)


@pytest.mark.slow
def test_a_worker_killed_mid_run_loses_and_doubles_nothing(tmp_path, cluster):
    logs = write_logs(tmp_path / "logs", 40, seconds=120)
    out = tmp_path / "out"
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=":0") as local:
        with distributed.Client(local) as client:
            result = {}
            run = threading.Thread(target=lambda: result.update(
                summary=decode_logs(logs, cluster, out, client=client, chunk_frames=2000)))
            run.start()
            victim = None
            while victim is None and run.is_alive():
                busy = [worker for worker, tasks in client.processing().items()
                        if any("decode_part" in str(task) for task in tasks)]
                if busy and list(out.rglob("*.parquet")):
                    victim = busy[0]
                time.sleep(0.01)
            assert victim is not None, "the run ended before a worker could be killed"
            os.kill(client.run(os.getpid, workers=[victim])[victim], signal.SIGKILL)
            assert run.is_alive()
            run.join()
            # Its nanny started a worker anew, under another address.
            assert victim not in client.scheduler_info()["workers"]
    summary = result["summary"]
    assert summary.failed == {} and len(summary.logs) == 40
    assert_written_as_decoded_whole(out, logs, cluster)


def test_without_dask_the_fleet_extra_is_named(tmp_path, logs, cluster, monkeypatch, capsys):
    import sys
    monkeypatch.setitem(sys.modules, "distributed", None)
    extra = r"pip install 'lin-description-parsers\[fleet\]'"
    with pytest.raises(ImportError, match=extra):
        decode_logs(logs[:1], cluster, tmp_path / "out")
    assert main([str(logs[0]), "--ldf", str(EXAMPLE), "-o", str(tmp_path / "out"), "--workers", "2"]) == 2
    assert "lin-description-parsers[fleet]" in capsys.readouterr().err
