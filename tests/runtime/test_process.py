"""The runtime's child-process runner, through the module that uses it
(thornmere's GitRunner) with a fake git on PATH: feeding input while both
outputs drain, several threads at once, the GIL released while a child
runs, interruption by a Python signal, and start failures."""
import fcntl
import os
import signal
import threading

import pytest

from fixtures.gitrepo import install_fake_git, isolate_git, process_gone
from harbex.app.services import thornmere


@pytest.fixture
def fake_git(tmp_path, monkeypatch):
    isolate_git(tmp_path, monkeypatch)
    return lambda body: install_fake_git(tmp_path / "fakebin", body, monkeypatch)


@pytest.mark.parametrize("body,expect_echo", [
    ("tee /dev/fd/2\n", True),  # writes both pipes full while input is still arriving
    ("exit 0\n", False),        # never reads its input
])
def test_large_input_and_outputs_do_not_block(tmp_path, fake_git, body, expect_echo):
    fake_git(body)
    data = "".join(f"line {i:07d}\n" for i in range(150_000))  # about 2 MB
    result = thornmere.GitRunner(timeout=60).run(tmp_path, ["x"], input_text=data)
    assert result.returncode == 0
    expected = data.strip() if expect_echo else ""
    assert (result.stdout, result.stderr) == (expected, expected)


def test_the_child_inherits_no_descriptor_of_the_host(tmp_path, fake_git):
    # An inheritable descriptor of the host (one its own parent passed down,
    # say) must not reach git, nor the helpers and daemons git leaves
    # running, which would hold the host's pipe open long after the run.
    read_end, write_end = os.pipe()
    # Numbered well above the descriptors the fake git's shell opens itself;
    # F_DUPFD leaves the copy inheritable.
    leaked = fcntl.fcntl(write_end, fcntl.F_DUPFD, 300)
    try:
        fake_git(f'[ -e /proc/$$/fd/{leaked} ] && echo open || echo closed\n')
        assert thornmere.GitRunner().run(tmp_path, ["x"], input_text="").stdout == "closed"
    finally:
        for fd in (read_end, write_end, leaked):
            os.close(fd)


def test_runs_from_several_threads_at_once(tmp_path, fake_git):
    fake_git('sleep 0.2; printf "%s" "$1"; printf "%s" "$1" >&2\n')
    runner = thornmere.GitRunner(timeout=60)
    results, errors = {}, []

    def work(i):
        try:
            results[i] = runner.run(tmp_path, [f"arg-{i}"])
        except Exception as e:  # pragma: no cover - reported below
            errors.append(e)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(12)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []
    assert {i: (r.stdout, r.stderr) for i, r in results.items()} == {i: (f"arg-{i}",) * 2 for i in range(12)}


def test_the_gil_is_released_while_a_child_runs(tmp_path, fake_git):
    flag = tmp_path / "flag"
    # The child waits for a file that only this test's main thread writes,
    # which it can do only while the worker thread's wait lets go of the GIL.
    fake_git(f'i=0; while [ ! -e "{flag}" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n'
             f'[ -e "{flag}" ] && echo seen\n')
    box = {}
    worker = threading.Thread(target=lambda: box.setdefault("r", thornmere.GitRunner(timeout=60).run(tmp_path, ["x"])))
    worker.start()
    flag.write_text("go")
    worker.join()
    assert box["r"].stdout == "seen"


class Interrupted(Exception):
    pass


def test_a_python_signal_stops_the_child(tmp_path, fake_git):
    if threading.current_thread() is not threading.main_thread():
        pytest.skip("signal handlers run in the main thread only")
    pid_file = tmp_path / "pid"
    finished = tmp_path / "finished"
    fake_git(f'echo $$ > "{pid_file}"\nsleep 30\ntouch "{finished}"\n')

    def handler(signum, frame):
        raise Interrupted()

    previous = signal.signal(signal.SIGUSR1, handler)
    main = threading.main_thread().ident

    def poke():
        while not pid_file.exists():
            threading.Event().wait(0.02)
        signal.pthread_kill(main, signal.SIGUSR1)

    poker = threading.Thread(target=poke)
    try:
        poker.start()
        with pytest.raises(Interrupted):
            thornmere.GitRunner(timeout=60).run(tmp_path, ["x"])
    finally:
        poker.join()
        signal.signal(signal.SIGUSR1, previous)
    assert process_gone(int(pid_file.read_text()))
    assert not finished.exists()  # stopped, not waited for


def test_start_failures_other_than_a_missing_git(tmp_path, fake_git, monkeypatch):
    fake_git("exit 0\n")
    with pytest.raises(FileNotFoundError):
        thornmere.GitRunner().run(tmp_path / "no-such-folder", ["status"])
    unusable = tmp_path / "unusable"
    unusable.mkdir()
    (unusable / "git").write_text("#!/bin/sh\n")
    monkeypatch.setenv("PATH", str(unusable))
    with pytest.raises(PermissionError):
        thornmere.GitRunner().run(tmp_path, ["status"])
