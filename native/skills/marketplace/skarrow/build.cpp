// The central skill folder: a ZIP package extracted under neutralised entry
// names, or a single document stored as SKILL.md, and the version record.
// Nothing is written through a symbolic link and no link is made: a link met
// on the way is replaced, and an archive entry marked as a link becomes a
// regular file holding the entry's stored content (its target's text). Entries
// are unpacked as streams, within the caps of skarrow.hpp.
#include "skarrow.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harbex::skarrow {

void os_error(const std::string& path) {
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
    throw py::error_already_set();
}

bool write_fully(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace {

// Makes `path` a real folder: an existing link there is removed first.
void real_folder(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return;
        if (!S_ISLNK(st.st_mode)) {
            errno = ENOTDIR;
            os_error(path);
        }
        if (unlink(path.c_str()) != 0) os_error(path);
    } else if (errno != ENOENT) {
        os_error(path);
    }
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) os_error(path);
}

std::string folders(const std::string& root, const std::vector<std::string>& parts, size_t count) {
    std::string path = root;
    for (size_t i = 0; i < count; ++i) {
        path += "/" + parts[i];
        real_folder(path);
    }
    return path;
}

// A file for writing at `parts` below `root`, its folders made first; a
// link in its place is replaced.
int open_file(const std::string& root, const std::vector<std::string>& parts, std::string& path) {
    std::string dir = folders(root, parts, parts.size() - 1);
    path = dir + "/" + parts.back();
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && unlink(path.c_str()) != 0) os_error(path);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) os_error(path);
    return fd;
}

// Leaves fd open when it fails.
void write_all(int fd, std::string_view data, const std::string& path) {
    if (!write_fully(fd, data)) os_error(path);
}

void close_file(int fd, const std::string& path) {
    if (close(fd) != 0) os_error(path);
}

void write_file(const std::string& root, const std::vector<std::string>& parts, std::string_view data) {
    std::string path;
    int fd = open_file(root, parts, path);
    try {
        write_all(fd, data, path);
    } catch (...) {
        close(fd);
        throw;
    }
    close_file(fd, path);
}

bool is_drive(const std::string& part) {
    return part.size() == 2 && part[1] == ':' && ((part[0] >= 'a' && part[0] <= 'z') || (part[0] >= 'A' && part[0] <= 'Z'));
}

// The entry's place below the skill folder: its components between "/" or
// "\" separators, without a drive prefix and without empty, "." and ".."
// components.
std::vector<std::string> neutral_parts(const std::string& name) {
    std::vector<std::string> raw, parts;
    std::string cur;
    for (char c : name) {
        if (c == '/' || c == '\\') {
            raw.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    raw.push_back(cur);
    for (size_t i = 0; i < raw.size(); ++i) {
        const std::string& p = raw[i];
        if (p.empty() || p == "." || p == "..") continue;
        if (parts.empty() && is_drive(p)) continue;
        parts.push_back(p);
    }
    return parts;
}

std::string_view bytes_view(py::handle b) {
    char* data = nullptr;
    Py_ssize_t n = 0;
    if (PyBytes_Check(b.ptr())) {
        PyBytes_AsStringAndSize(b.ptr(), &data, &n);
    } else {
        data = PyByteArray_AS_STRING(b.ptr());
        n = PyByteArray_GET_SIZE(b.ptr());
    }
    return {data, static_cast<size_t>(n)};
}

struct Entry {
    py::object info;
    std::vector<std::string> parts;
    bool folder;
};

// The entries to extract, in the central directory's order; the package is
// refused here, before anything is written, when what the directory
// declares passes a cap.
std::vector<Entry> plan(py::handle archive) {
    py::list infos = archive.attr("infolist")();
    if (py::len(infos) > kMaxArchiveEntries) refuse_archive(kTooManyEntries);
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    for (py::handle info : infos) {
        std::string name = rt::to_utf8(info.attr("filename"));
        Entry e{py::reinterpret_borrow<py::object>(info), neutral_parts(name), !name.empty() && name.back() == '/'};
        if (e.parts.size() > kMaxEntryDepth) refuse_archive(kTooDeep);
        if (!e.folder) {
            int method = info.attr("compress_type").cast<int>();
            if (method != 0 && method != 8) refuse_archive(kBadMethod);  // stored and deflated only
            std::uint64_t declared = info.attr("file_size").cast<std::uint64_t>();
            if (declared > kMaxEntryBytes) refuse_archive(kEntryTooBig);
            total += declared;
            if (total > kMaxUnpackedBytes) refuse_archive(kTooBig);
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

// Copies one entry from the archive into its file, a chunk at a time,
// counting what it really holds against the caps.
void unpack(py::handle archive, const Entry& e, const std::string& folder, std::uint64_t& total) {
    std::string path;
    int fd = open_file(folder, e.parts, path);
    std::uint64_t written = 0;
    try {
        py::object source = archive.attr("open")(e.info);
        py::object read = source.attr("read");
        try {
            for (;;) {
                py::bytes chunk = read(1 << 20);
                std::string_view data = bytes_view(chunk);
                if (data.empty()) break;
                written += data.size();
                total += data.size();
                if (written > kMaxEntryBytes) refuse_archive(kEntryTooBig);
                if (total > kMaxUnpackedBytes) refuse_archive(kTooBig);
                write_all(fd, data, path);
            }
        } catch (...) {
            source.attr("close")();
            throw;
        }
        source.attr("close")();
    } catch (...) {
        close(fd);
        // a file cut short by a refusal is not left behind
        if (written > kMaxEntryBytes || total > kMaxUnpackedBytes) unlink(path.c_str());
        throw;
    }
    close_file(fd, path);
}

void extract(const std::string& folder, py::handle content) {
    std::string_view bytes = bytes_view(content);
    if (directory_records(bytes, kMaxArchiveEntries) > kMaxArchiveEntries) refuse_archive(kTooManyEntries);
    // BytesIO shares the bytes it is given; nothing is copied.
    py::object buffer = rt::import_attr("io", "BytesIO")(content);
    py::object archive = rt::import_attr("zipfile", "ZipFile")(buffer);
    try {
        std::uint64_t total = 0;
        for (const Entry& e : plan(archive)) {
            if (e.folder) {
                folders(folder, e.parts, e.parts.size());
                continue;
            }
            if (e.parts.empty()) rt::raise(PyExc_ValueError, "archive entry without a usable name");
            unpack(archive, e, folder, total);
        }
    } catch (...) {
        archive.attr("close")();
        throw;
    }
    archive.attr("close")();
}

}  // namespace

void build_into(const std::string& folder, py::handle skill_name, py::handle content, py::handle version) {
    real_folder(folder);
    std::string_view bytes = bytes_view(content);
    if (bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
        extract(folder, content);
    } else {
        write_file(folder, {"SKILL.md"}, bytes);
    }
    py::dict record;
    record["version"] = version;
    record["name"] = skill_name;
    py::kwargs options;
    options["ensure_ascii"] = false;
    std::string text = rt::to_utf8(rt::json_dumps(record, options));
    write_file(folder, {"data", "VERSION.json"}, text);
}

void export_build(py::module_& m) {
    m.attr("_ZIP_MAGIC") = py::bytes("PK\x03\x04", 4);
    m.def("_build_skill_dir", [](py::object skill_name, py::object content, py::object version) {
        rt::require_str(skill_name, "skill_name");
        if (!rt::is_bytes(content)) rt::type_error("content", "bytes", content);
        rt::require_str(version, "version");
        if (!is_skill_folder_name(skill_name))
            rt::raise(PyExc_ValueError, "技能名称不是有效的文件夹名: " + rt::to_utf8(py::repr(skill_name)));
        py::object store = mod_attr("get_central_skills_dir")();
        py::object folder = rt::import_attr("pathlib", "Path")(store) / skill_name;
        store.attr("__class__");
        rt::import_attr("os", "makedirs")(store, py::arg("exist_ok") = true);
        build_into(rt::to_utf8(rt::text_of(folder)), skill_name, content, version);
        return folder;
    }, py::arg("skill_name"), py::arg("content"), py::arg("version"));
}

}  // namespace harbex::skarrow
