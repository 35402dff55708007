/*
 * Reads wall and monotonic time from the system clocks unless a Python callable sits in the
 * matching override slot, which owns a reference to it. The slot is looked at without the GIL
 * first, so the GIL is taken only when an override is set. beijing_now and beijing_today build on
 * the wall reading and so follow its override.
 */
#include "rt/clock.hpp"

#include <atomic>
#include <chrono>
#include <optional>

namespace harbex::rt {

namespace {

std::atomic<PyObject*> wall_override{nullptr};
std::atomic<PyObject*> mono_override{nullptr};

// The slot is read again under the GIL, and the callable held by a
// reference of its own while it runs: a _set_clock from another thread (or
// from the callable itself) may drop the slot's reference meanwhile.
std::optional<double> call_override(std::atomic<PyObject*>& slot) {
    py::gil_scoped_acquire gil;
    PyObject* fn = slot.load();
    if (!fn) return std::nullopt;
    py::object held = py::reinterpret_borrow<py::object>(fn);
    return held().cast<double>();
}

// The new callable is published before the old reference is dropped, because that drop can run
// Python code which may itself set or read the clock.
void set_override(std::atomic<PyObject*>& slot, py::object fn) {
    PyObject* next = fn.is_none() ? nullptr : fn.release().ptr();
    PyObject* prev = slot.exchange(next);
    Py_XDECREF(prev);
}

}  // namespace

double wall_seconds() {
    if (wall_override.load())
        if (auto v = call_override(wall_override)) return *v;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double monotonic_seconds() {
    if (mono_override.load())
        if (auto v = call_override(mono_override)) return *v;
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void bind_clock_seam(py::module_& m) {
    m.def(
        "_set_clock",
        [](py::object wall, py::object monotonic) {
            // Both slots are written on each call, so _set_clock(wall=f) also puts monotonic time
            // back on the system clock.
            set_override(wall_override, wall);
            set_override(mono_override, monotonic);
        },
        py::arg("wall") = py::none(), py::arg("monotonic") = py::none());
}

py::object beijing_zone() {
    static PyObject* zone = nullptr;
    return py::reinterpret_borrow<py::object>(gil_once(zone, []() -> py::object {
        try {
            return py::module_::import("zoneinfo").attr("ZoneInfo")("Asia/Shanghai");
        } catch (py::error_already_set&) {
            py::module_ dt = py::module_::import("datetime");
            return dt.attr("timezone")(dt.attr("timedelta")(py::arg("hours") = 8));
        }
    }));
}

py::object beijing_datetime(double unix_seconds) {
    static PyObject* dt_cls = nullptr;
    py::handle cls = gil_once(dt_cls, [] { return py::module_::import("datetime").attr("datetime"); });
    return cls.attr("fromtimestamp")(unix_seconds, beijing_zone());
}

py::object beijing_now() { return beijing_datetime(wall_seconds()); }

// With a wall reading of 57600.0 (16:00 UTC on 1 January 1970) it is midnight in Beijing, so the
// result is 2 January.
py::object beijing_today() { return beijing_now().attr("date")(); }

}  // namespace harbex::rt
