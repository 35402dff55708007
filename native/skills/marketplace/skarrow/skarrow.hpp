// harbex.skills.marketplace.skarrow: installs a skill from the remote
// marketplace into the central skill store and links it into the agent
// runtimes.
#pragma once

#include "rt/all.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harbex::skarrow {

namespace rt = harbex::rt;

inline constexpr const char* kModuleName = "harbex.skills.marketplace.skarrow";
// The most a package may hold; a larger one is refused unread.
inline constexpr size_t kMaxPackageBytes = 50u * 1024u * 1024u;
// What a package may unpack to; a package over any of these is refused
// before its first entry is written (and, should an entry hold more than it
// declares, as soon as the excess is read).
inline constexpr size_t kMaxArchiveEntries = 10000;
inline constexpr size_t kMaxEntryDepth = 32;  // components of an entry's neutralised name
inline constexpr std::uint64_t kMaxEntryBytes = 128ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxUnpackedBytes = 512ull * 1024 * 1024;

py::object mod_attr(const char* name);
// Raises OSError from errno for `path`.
[[noreturn]] void os_error(const std::string& path);
// Writes all of data to fd, again after an interrupted write; false (errno
// set) when a write fails. Needs no GIL.
bool write_fully(int fd, std::string_view data);

// download.cpp
py::tuple parse_identifier(py::handle identifier);
bool is_plain_folder_name(py::handle name);
// A plain folder name that is not shaped like a staging or lock entry.
bool is_skill_folder_name(py::handle name);
// GET url (https, or http to a loopback host), redirects followed, 60 s;
// the body of a final answer whose status passes, at most kMaxPackageBytes.
py::bytes fetch_package(py::handle url, bool exactly_200);
void export_download(py::module_& m);

// build.cpp
// Builds the skill folder `folder` from the package (extraction or
// SKILL.md, then data/VERSION.json), never following a link in it.
void build_into(const std::string& folder, py::handle skill_name, py::handle content, py::handle version);
void export_build(py::module_& m);

// archive.cpp
// The records of a ZIP archive's central directory, located as Python's
// zipfile locates it, counted up to limit + 1.
size_t directory_records(std::string_view zip, size_t limit);
// Refuses the package (SkillRemoteError) for the cap that `message` names.
[[noreturn]] void refuse_archive(const char* message);
// Fixed texts of the refusals.
inline constexpr const char* kTooManyEntries = "解压技能包失败，条目数量超过 10000 个上限";
inline constexpr const char* kTooDeep = "解压技能包失败，目录层级超过 32 层上限";
inline constexpr const char* kEntryTooBig = "解压技能包失败，单个文件解压后超过 128 MiB 上限";
inline constexpr const char* kTooBig = "解压技能包失败，解压后总大小超过 512 MiB 上限";
inline constexpr const char* kBadMethod = "解压技能包失败，压缩方式不受支持";

// tree.cpp
// Removes the file, link or folder tree `name` inside the open folder
// `parent` without recursion and without following links; true when nothing
// of it is left. Never raises.
bool remove_tree_at(int parent, const std::string& name);
bool remove_path(const std::string& path);
// Copies the folder tree `source` into the folder `target` (made when
// missing, otherwise empty), without recursion: links are copied as links,
// files with their permissions and times, folders with theirs; pipes,
// sockets and devices are left out. Raises OSError naming the path where it
// stopped.
void copy_tree(const std::string& source, const std::string& target);

// staging.cpp
// One install's staging folder beside the skill folder in the store, owned
// through a lock file that the install holds (flock) while it lives.
class Staging {
public:
    Staging(const std::string& store, const std::string& skill);
    ~Staging();
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    std::string folder() const { return store_ + "/" + folder_name(); }
    // Puts the staging folder in the skill folder's place. The old copy is
    // removed afterwards; a failure there leaves a leftover for the next
    // install's sweep and never fails the swap.
    void swap_in();

private:
    std::string folder_name() const { return "." + skill_ + ".new-" + id_; }
    std::string store_, skill_, id_;
    int store_fd_ = -1, lock_fd_ = -1;
};
// Whether `name` has the form of a staging folder or lock file of some
// skill; no skill may take such a name, or another skill's sweep would take
// its folder for an orphan.
bool is_staging_name(std::string_view name);
// Removes the staging folders (and lock files) of `skill` in `store` that no
// live install owns. Never raises.
void sweep_orphans(const std::string& store, const std::string& skill);

// install.cpp
void export_install(py::module_& m);

}  // namespace harbex::skarrow
