#include "rt/clock.hpp"

#include <atomic>
#include <chrono>

namespace harbex::rt {

namespace {

std::atomic<PyObject*> wall_override{nullptr};
std::atomic<PyObject*> mono_override{nullptr};

double call_override(PyObject* fn) {
    py::gil_scoped_acquire gil;
    return py::reinterpret_borrow<py::object>(fn)().cast<double>();
}

void set_override(std::atomic<PyObject*>& slot, py::object fn) {
    PyObject* next = fn.is_none() ? nullptr : fn.release().ptr();
    PyObject* prev = slot.exchange(next);
    Py_XDECREF(prev);
}

}  // namespace

double wall_seconds() {
    if (PyObject* fn = wall_override.load()) return call_override(fn);
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double monotonic_seconds() {
    if (PyObject* fn = mono_override.load()) return call_override(fn);
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void bind_clock_seam(py::module_& m) {
    m.def(
        "_set_clock",
        [](py::object wall, py::object monotonic) {
            set_override(wall_override, wall);
            set_override(mono_override, monotonic);
        },
        py::arg("wall") = py::none(), py::arg("monotonic") = py::none());
}

py::object beijing_zone() {
    static PyObject* zone = [] {
        try {
            return py::module_::import("zoneinfo").attr("ZoneInfo")("Asia/Shanghai").release().ptr();
        } catch (py::error_already_set&) {
            py::module_ dt = py::module_::import("datetime");
            return dt.attr("timezone")(dt.attr("timedelta")(py::arg("hours") = 8)).release().ptr();
        }
    }();
    return py::reinterpret_borrow<py::object>(zone);
}

py::object beijing_datetime(double unix_seconds) {
    static PyObject* dt_cls = py::object(py::module_::import("datetime").attr("datetime")).release().ptr();
    return py::reinterpret_borrow<py::object>(dt_cls).attr("fromtimestamp")(unix_seconds, beijing_zone());
}

py::object beijing_now() { return beijing_datetime(wall_seconds()); }

py::object beijing_today() { return beijing_now().attr("date")(); }

}  // namespace harbex::rt
