// _normalize_repo_url, _repo_urls_match and _is_sha.
#pragma once

#include "service.hpp"

namespace harbex::thornmere {

u32 normalize_repo_url(u32view url);

void bind_urls(py::module_& m);

}  // namespace harbex::thornmere
