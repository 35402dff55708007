// harbex.skills.marketplace.skarrow: installs a skill from the remote
// marketplace into the central skill store and links it into the agent
// runtimes.
#pragma once

#include "rt/all.hpp"

#include <string>
#include <vector>

namespace harbex::skarrow {

namespace rt = harbex::rt;

inline constexpr const char* kModuleName = "harbex.skills.marketplace.skarrow";
// The most a package may hold; a larger one is refused unread.
inline constexpr size_t kMaxPackageBytes = 50u * 1024u * 1024u;

py::object mod_attr(const char* name);

// download.cpp
py::tuple parse_identifier(py::handle identifier);
bool is_plain_folder_name(py::handle name);
// GET url (https, or http to a loopback host), redirects followed, 60 s;
// the body of a final answer whose status passes, at most kMaxPackageBytes.
py::bytes fetch_package(py::handle url, bool exactly_200);
void export_download(py::module_& m);

// build.cpp
// Builds the skill folder `folder` from the package (extraction or
// SKILL.md, then data/VERSION.json), never following a link in it.
void build_into(const std::string& folder, py::handle skill_name, py::handle content, py::handle version);
void export_build(py::module_& m);

// install.cpp
void export_install(py::module_& m);

}  // namespace harbex::skarrow
