// One planning call reads each of the host's metadata tables once. The
// adapter the caller gave is wrapped in a snapshot that calls each of its
// four read operations at most once and hands every later caller the same
// answer, so that every pass of the call, and the host functions the call
// hands the adapter to, see one and the same metadata. The rows are only
// read, never changed; anything else is asked of the adapter itself.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// The adapter wrapped for one planning call; a snapshot is returned as it is.
py::object metadata_snapshot(py::object adapter);

void bind_metadata_snapshot(py::module_& m);

}  // namespace harbex::kestrun
