"""The runtime's bridge between C++ coroutines and asyncio, driven from
Python through the test module asyncprobe."""
import asyncio
import collections.abc
import contextvars
import gc
import inspect
import logging
import sys
import threading
import time
import tracemalloc
import warnings
import weakref

import pytest

import asyncprobe


ap = asyncprobe  # its coroutine functions give native coroutine objects


def run(coro):
    return asyncio.run(coro)


async def doubled(x, delay=0.0):
    await asyncio.sleep(delay)
    return x * 2


async def failing(exc):
    await asyncio.sleep(0)
    raise exc


def test_native_coroutine_is_a_coroutine_for_asyncio():
    coro = ap.echo(1)
    try:
        assert asyncio.iscoroutine(coro)
        assert isinstance(coro, collections.abc.Coroutine)
        assert inspect.isawaitable(coro)
        assert coro.__qualname__ == "echo" and coro.__name__ == "echo"
        assert "native_coroutine object echo" in repr(coro)
    finally:
        coro.close()
    assert run(ap.echo("x")) == "x"

    async def main():
        task = asyncio.create_task(ap.echo(2))
        return await task, await asyncio.ensure_future(ap.echo(3))

    assert run(main()) == (2, 3)


@pytest.mark.parametrize(
    "make_awaitable, expected",
    [
        (lambda: doubled(4), 8),
        (lambda: doubled(5, 0.01), 10),
        (lambda: ap.echo(7), 7),
        (lambda: asyncio.sleep(0, "slept"), "slept"),
    ],
)
def test_awaits_any_python_awaitable(make_awaitable, expected):
    async def main():
        return await ap.await_value(make_awaitable())

    assert run(main()) == expected


def test_awaits_futures_and_tasks():
    async def main():
        loop = asyncio.get_running_loop()
        fut = loop.create_future()
        loop.call_later(0.01, fut.set_result, "fut")
        task = asyncio.create_task(doubled(21, 0.01))
        return await ap.await_all([fut, task, ap.echo("n")])

    assert run(main()) == ["fut", 42, "n"]


class StopsAtAwait:
    def __await__(self):
        raise StopIteration("early")


def test_exceptions_cross_in_both_directions():
    class Boom(Exception):
        pass

    async def main():
        # A Python exception arrives in C++ and can be caught there...
        caught = await ap.catch_matching(failing(Boom("inside")), Boom)
        # ...or passes through unchanged when it is not the one caught.
        with pytest.raises(Boom, match="passes") as info:
            await ap.catch_matching(failing(Boom("passes")), KeyError)
        # A C++ exception leaves as its Python counterpart, also from a
        # nested C++ coroutine.
        with pytest.raises(ValueError, match="^deep$"):
            await ap.nested_failure("deep")
        # A StopIteration escaping the body is a RuntimeError, as for an
        # `async def`; raised as it is, it would read as a return.
        with pytest.raises(RuntimeError, match="coroutine raised StopIteration") as stop:
            await ap.await_value(StopsAtAwait())
        assert type(stop.value.__cause__) is StopIteration
        return caught, info.value

    caught, err = run(main())
    assert caught == ("caught", "inside")
    assert type(err).__name__ == "Boom"


def test_nested_native_awaits():
    async def main():
        return await ap.nested(200, doubled(1, 0.001)), await ap.nested(0, ap.echo(None))

    assert run(main()) == (200, 0)


def test_cancellation_mid_await_runs_cleanup_and_passes_through():
    log = []

    async def main():
        task = asyncio.create_task(ap.guarded(asyncio.sleep(10), log))
        await asyncio.sleep(0.01)
        assert log == []
        task.cancel()
        with pytest.raises(asyncio.CancelledError):
            await task
        return task.cancelled()

    assert run(main()) is True
    assert log == ["seen CancelledError", "cleanup"]


def test_wait_for_timeouts_cancel_the_native_work():
    log = []

    async def main():
        fast = await ap.timed(doubled(2), 1.0)
        slow = await ap.timed(asyncio.sleep(5), 0.01)
        native = await ap.timed_native(5, 0.01, log)
        native_ok = await ap.timed_native(0, 1.0, log)
        return fast, slow, native, native_ok

    assert run(main()) == (4, "timeout", "timeout", "done")
    assert log == ["inner cleanup", "inner cleanup"]


def test_close_and_throw_follow_the_coroutine_protocol():
    log = []

    async def main():
        loop = asyncio.get_running_loop()
        # close() while suspended: GeneratorExit at the await, cleanup runs.
        coro = ap.guarded(loop.create_future(), log)
        assert coro.send(None) is not None  # the future, yielded to us
        assert coro.cr_await is not None
        assert coro.close() is None
        assert log == ["seen GeneratorExit", "cleanup"]
        with pytest.raises(RuntimeError, match="cannot reuse already awaited coroutine"):
            coro.send(None)

        # A coroutine that swallows GeneratorExit and awaits again.
        stubborn = ap.stubborn(loop.create_future(), loop.create_future())
        stubborn.send(None)
        with pytest.raises(RuntimeError, match="ignored GeneratorExit"):
            stubborn.close()

        # throw() into a suspended coroutine reaches the awaiting point.
        coro = ap.catch_matching(loop.create_future(), KeyError)
        coro.send(None)
        with pytest.raises(StopIteration) as stop:
            coro.throw(KeyError("thrown"))
        assert stop.value.value == ("caught", "'thrown'")

        # Protocol errors of a coroutine.
        fresh = ap.echo(1)
        with pytest.raises(TypeError, match="non-None value to a just-started"):
            fresh.send(1)
        with pytest.raises(ZeroDivisionError):
            fresh.throw(ZeroDivisionError)
        with pytest.raises(RuntimeError, match="cannot reuse"):
            fresh.send(None)
        done = ap.echo((1, 2))
        with pytest.raises(StopIteration) as stop:
            done.send(None)
        assert stop.value.value == (1, 2)
        ap.echo(0).close()  # closing an unstarted coroutine is quiet

    run(main())


def test_unawaited_native_coroutine_warns_like_a_python_one():
    with pytest.warns(RuntimeWarning, match="coroutine 'echo' was never awaited"):
        ap.echo(1)
        gc.collect()


def test_gather_of_ten_thousand_native_coroutines():
    async def main():
        return await asyncio.gather(*(ap.echo(i) for i in range(10000)))

    assert run(main()) == list(range(10000))


def test_context_variables_are_per_task_and_spawned_tasks_start_empty():
    seen = {}

    async def worker(name, value):
        async def read_later():
            await asyncio.sleep(0.005)
            return await ap.read_var()

        token = ap.cv_set(value)
        try:
            await asyncio.sleep(0.01)
            seen[name] = (await ap.read_var(), await asyncio.create_task(read_later()))
        finally:
            ap.cv_reset(token)

    async def main():
        ap.cv_set("creator")
        await asyncio.gather(worker("a", 1), worker("b", 2), ap.echo(None))
        spawned = await ap.read_in_spawned_task()
        bound = await ap.bind_and_await("inner", asyncio.sleep(0.001))
        return spawned, bound, ap.probe_var.get()

    spawned, bound, after = run(main())
    assert seen == {"a": (1, 1), "b": (2, 2)}
    assert spawned == ("probe-reader", None)
    assert bound == ("inner", "inner")
    assert after == "creator"
    with pytest.raises(ValueError, match="different Context"):
        ap.cv_reset(contextvars.copy_context().run(ap.cv_set, "elsewhere"))


def test_worker_thread_runs_without_the_gil_and_rethrows():
    ticks = []

    async def ticker():
        while True:
            ticks.append(time.monotonic())
            await asyncio.sleep(0.005)

    async def main():
        t = asyncio.create_task(ticker())
        try:
            total = await ap.blocking_sum(1000, 0.1)
        finally:
            t.cancel()
        with pytest.raises(RuntimeError, match="thread broke"):
            await ap.thread_failure("thread broke")
        # A cancelled wait returns at once; the thread ends on its own.
        task = asyncio.create_task(ap.blocking_sum(10, 0.2))
        await asyncio.sleep(0.01)
        task.cancel()
        with pytest.raises(asyncio.CancelledError):
            await task
        return total

    assert run(main()) == 500500
    assert len(ticks) > 5  # the loop kept running while the thread worked


def test_lock_serialises_and_is_released_on_cancellation():
    log = []

    async def main():
        lock = ap.new_lock()
        await asyncio.gather(
            ap.locked_append(lock, log, "a", 0.01), ap.locked_append(lock, log, "b", 0.01)
        )
        holder = asyncio.create_task(ap.locked_append(lock, log, "c", 10))
        await asyncio.sleep(0.01)
        holder.cancel()
        with pytest.raises(asyncio.CancelledError):
            await holder
        return lock.locked()

    assert run(main()) is False
    assert log == ["a in", "a out", "b in", "b out", "c in"]


def test_coroutine_function_wrapper_for_inspecting_frameworks():
    assert inspect.iscoroutinefunction(ap.add)
    assert str(inspect.signature(ap.add)) == "(a, b=1)"
    assert ap.add.__name__ == "add" and ap.add.__doc__ == "a + b, awaited."

    async def main():
        return await ap.add(2), await ap.add(a=2, b=5)

    assert run(main()) == (3, 7)
    with pytest.raises(TypeError):
        run(ap.add(1, 2, 3))


def test_no_reference_or_memory_leak_over_many_calls():
    sentinel = object()

    async def cycle():
        for _ in range(2000):
            await ap.echo(sentinel)
            await ap.await_value(doubled(1))
            await ap.nested(3, ap.echo(sentinel))
            try:
                await ap.nested_failure("x")
            except ValueError:
                pass
            coro = ap.guarded(asyncio.sleep(10), [])
            coro.send(None)
            coro.close()

    run(cycle())  # warm up caches and the loop's machinery
    gc.collect()
    before = sys.getrefcount(sentinel)
    tracemalloc.start()
    run(cycle())
    gc.collect()
    first, _ = tracemalloc.get_traced_memory()
    run(cycle())
    gc.collect()
    second, _ = tracemalloc.get_traced_memory()
    tracemalloc.stop()
    assert sys.getrefcount(sentinel) == before
    assert second - first < 64 * 1024


def test_abandoned_task_of_a_native_coroutine_is_collected():
    # What the native frame waits on reaches back to its Task: the cycle
    # collector must see that part, or the cycle would live forever.
    class Value:
        pass

    value = Value()
    alive = weakref.ref(value)

    async def main():
        main.task = asyncio.create_task(ap.sleep_then(100, value))
        await asyncio.sleep(0)

    loop = asyncio.new_event_loop()
    loop.set_exception_handler(lambda loop, context: None)  # "destroyed but it is pending"
    loop.run_until_complete(main())
    loop.close()
    del main.task, value, loop
    gc.collect()
    assert alive() is None


def test_debug_mode_is_clean(caplog):
    async def main():
        loop = asyncio.get_running_loop()
        fut = loop.create_future()
        loop.call_soon(fut.set_result, 1)
        results = await asyncio.gather(
            ap.await_value(fut), ap.sleep_then(0.001, 2), ap.blocking_sum(3), ap.nested(5, ap.echo(0))
        )
        lock = ap.new_lock()
        await ap.locked_append(lock, [], "d", 0)
        await ap.read_in_spawned_task()
        return results

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with caplog.at_level(logging.DEBUG, logger="asyncio"):
            assert asyncio.run(main(), debug=True) == [1, 2, 6, 5]
    assert [r for r in caplog.records if r.levelno >= logging.WARNING] == []


def test_event_loop_in_another_thread():
    out = []

    def thread_main():
        out.append(asyncio.run(ap.await_value(doubled(8, 0.001))))

    t = threading.Thread(target=thread_main)
    t.start()
    t.join()
    assert out == [16]


def test_native_coroutine_functions_look_like_coroutine_functions():
    echo = asyncprobe.echo
    assert inspect.iscoroutinefunction(echo) and asyncio.iscoroutinefunction(echo)
    assert (echo.__name__, echo.__qualname__, echo.__module__, echo.__doc__) == (
        "echo", "echo", "asyncprobe", "The value back, awaited.")
    assert str(inspect.signature(echo)) == "(value: int) -> int"
    assert run(echo(5)) == 5 and run(echo(value=6)) == 6
    with pytest.raises(TypeError, match=r"echo\(\) missing 1 required positional argument: 'value'"):
        echo()
    # A call stays native: the coroutine object is the native one.
    coro = echo(1)
    try:
        assert "native_coroutine object echo" in repr(coro)
    finally:
        coro.close()
