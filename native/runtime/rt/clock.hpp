// The one clock of a module: wall time and monotonic time, replaceable from
// tests through the module's _set_clock(wall=None, monotonic=None) seam, and
// the Beijing day (Asia/Shanghai, fixed UTC+8 when the zone database lacks
// it).
#pragma once

#include "rt/py.hpp"

namespace harbex::rt {

// Seconds since the Unix epoch / of a monotonic clock. Callable without the
// GIL; a test override takes the GIL to call its Python callable.
double wall_seconds();
double monotonic_seconds();

// Adds _set_clock(wall=None, monotonic=None) to the module: each argument a
// callable returning seconds, or None to restore the system clock.
void bind_clock_seam(py::module_& m);

// tzinfo for Asia/Shanghai (zoneinfo), or timezone(timedelta(hours=8)).
py::object beijing_zone();
// Aware datetime of now in Beijing; the Beijing calendar day as a date.
py::object beijing_now();
py::object beijing_today();
// Aware datetime for a Unix time, in Beijing.
py::object beijing_datetime(double unix_seconds);

}  // namespace harbex::rt
