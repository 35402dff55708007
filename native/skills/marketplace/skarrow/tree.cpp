// Removal and copy of a folder tree without recursion and without following
// links. Every step is relative to an open folder, so neither the depth of a
// tree nor the length of its paths matters, and only one folder (one on each
// side, for a copy) is open at a time; climbing back up checks that the
// parent is still the folder that was entered, so a tree moved away mid-way
// is left alone, never chased.
#include "skarrow.hpp"

#include "rt/fd.hpp"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace harbex::skarrow {

namespace {

struct Level {
    std::string name;  // this folder's name in its parent
    dev_t dev;
    ino_t ino;
    std::vector<std::string> subfolders;  // still to remove
};

int open_folder(int at, const char* name) {
    return openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in the open folder `fd`, its subfolders apart from the rest;
// false when it cannot be read.
bool list_folder(int fd, std::vector<std::string>& subfolders, std::vector<std::string>& others) {
    int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return false;
    DIR* dir = fdopendir(copy);
    if (!dir) {
        close(copy);
        return false;
    }
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            folder = fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        (folder ? subfolders : others).push_back(std::move(name));
    }
    closedir(dir);
    return true;
}

// Removes every entry of the open folder `fd` that is no folder and gives
// the names of its subfolders; false when something could not be removed.
bool clear_files(int fd, std::vector<std::string>& subfolders) {
    std::vector<std::string> files;
    if (!list_folder(fd, subfolders, files)) return false;
    bool ok = true;
    for (const std::string& f : files)
        if (unlinkat(fd, f.c_str(), 0) != 0 && errno != ENOENT) ok = false;
    return ok;
}

}  // namespace

bool remove_tree_at(int parent, const std::string& name) {
    struct stat st;
    if (fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return unlinkat(parent, name.c_str(), 0) == 0 || errno == ENOENT;
    int fd = open_folder(parent, name.c_str());
    if (fd < 0) return false;
    struct stat here;
    if (fstat(fd, &here) != 0 || here.st_dev != st.st_dev || here.st_ino != st.st_ino) {
        close(fd);
        return false;
    }
    std::vector<Level> path;
    path.push_back({name, here.st_dev, here.st_ino, {}});
    bool ok = clear_files(fd, path.back().subfolders);
    for (;;) {
        Level& level = path.back();
        if (!level.subfolders.empty()) {
            std::string child = std::move(level.subfolders.back());
            level.subfolders.pop_back();
            int down = open_folder(fd, child.c_str());
            if (down < 0) {
                // replaced by a non-folder since it was listed
                if ((errno == ENOTDIR || errno == ELOOP) && unlinkat(fd, child.c_str(), 0) == 0) continue;
                ok = false;
                continue;
            }
            if (fstat(down, &here) != 0) {
                close(down);
                ok = false;
                continue;
            }
            Level next{std::move(child), here.st_dev, here.st_ino, {}};
            if (!clear_files(down, next.subfolders)) ok = false;
            close(fd);
            fd = down;
            path.push_back(std::move(next));
            continue;
        }
        std::string done = std::move(level.name);
        path.pop_back();
        if (path.empty()) {
            close(fd);
            if (unlinkat(parent, done.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) ok = false;
            return ok;
        }
        int up = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        if (up < 0) return false;
        if (fstat(up, &here) != 0 || here.st_dev != path.back().dev || here.st_ino != path.back().ino) {
            close(up);
            return false;
        }
        fd = up;
        if (unlinkat(fd, done.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) ok = false;
    }
}

bool remove_path(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    bool ok = remove_tree_at(fd, name);
    close(fd);
    return ok;
}

namespace {

using rt::Fd;

// Where a copy stopped: the errno and the path it was at.
struct CopyFailure {
    int error = 0;
    std::string path;
};

struct CopyLevel {
    std::string name;  // this folder's name in its parent, the same on both sides
    struct stat source, copy;
    std::vector<std::string> subfolders;  // still to copy
};

class TreeCopy {
public:
    TreeCopy(std::string source, std::string target) : source_root_(std::move(source)), target_root_(std::move(target)) {}

    bool run() {
        Fd src(open(source_root_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (src.fd < 0) return fail(source_root_);
        if (mkdir(target_root_.c_str(), 0700) != 0 && errno != EEXIST) return fail(target_root_);
        Fd dst(open(target_root_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (dst.fd < 0) return fail(target_root_);
        CopyLevel root{"", {}, {}, {}};
        if (fstat(src.fd, &root.source) != 0 || fstat(dst.fd, &root.copy) != 0) return fail(source_root_);
        path_.push_back(std::move(root));
        if (!fill(src.fd, dst.fd)) return false;
        for (;;) {
            CopyLevel& level = path_.back();
            if (!level.subfolders.empty()) {
                std::string child = std::move(level.subfolders.back());
                level.subfolders.pop_back();
                Fd down_src(open_folder(src.fd, child.c_str()));
                if (down_src.fd < 0) {
                    // replaced by a non-folder since it was listed
                    if ((errno == ENOTDIR || errno == ELOOP) && copy_entry(src.fd, dst.fd, child)) continue;
                    return fail(source_path(child));
                }
                CopyLevel next{child, {}, {}, {}};
                if (fstat(down_src.fd, &next.source) != 0) return fail(source_path(child));
                if (mkdirat(dst.fd, child.c_str(), 0700) != 0) return fail(target_path(child));
                Fd down_dst(open_folder(dst.fd, child.c_str()));
                if (down_dst.fd < 0 || fstat(down_dst.fd, &next.copy) != 0) return fail(target_path(child));
                src = std::move(down_src);
                dst = std::move(down_dst);
                path_.push_back(std::move(next));
                if (!fill(src.fd, dst.fd)) return false;
                continue;
            }
            // The folder's own permissions and times once its content is in.
            fchmod(dst.fd, level.source.st_mode & 07777);
            struct timespec times[2] = {level.source.st_atim, level.source.st_mtim};
            futimens(dst.fd, times);
            path_.pop_back();
            if (path_.empty()) return true;
            Fd up_src(openat(src.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            Fd up_dst(openat(dst.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!still(up_src.fd, path_.back().source) || !still(up_dst.fd, path_.back().copy)) {
                errno = ESTALE;  // a folder was moved away mid-way
                return fail(source_path(""));
            }
            src = std::move(up_src);
            dst = std::move(up_dst);
        }
    }

    const CopyFailure& failure() const { return failure_; }

private:
    static bool still(int fd, const struct stat& was) {
        struct stat now;
        return fd >= 0 && fstat(fd, &now) == 0 && now.st_dev == was.st_dev && now.st_ino == was.st_ino;
    }

    bool fail(std::string path) {
        failure_ = {errno, std::move(path)};
        return false;
    }

    std::string relative(const std::string& name) const {
        std::string out;
        for (size_t i = 1; i < path_.size(); ++i) out += "/" + path_[i].name;
        if (!name.empty()) out += "/" + name;
        return out;
    }
    std::string source_path(const std::string& name) const { return source_root_ + relative(name); }
    std::string target_path(const std::string& name) const { return target_root_ + relative(name); }

    // Copies the entries of the current folder that are no folders and
    // notes its subfolders.
    bool fill(int src, int dst) {
        std::vector<std::string> others;
        if (!list_folder(src, path_.back().subfolders, others)) return fail(source_path(""));
        for (const std::string& name : others)
            if (!copy_entry(src, dst, name)) return false;
        return true;
    }

    // A file with its content, permissions and times, or a link as a link;
    // anything else (a pipe, a socket, a device) is not copied.
    bool copy_entry(int src, int dst, const std::string& name) {
        struct stat st;
        if (fstatat(src, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fail(source_path(name));
        if (S_ISLNK(st.st_mode)) {
            std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
            ssize_t n = readlinkat(src, name.c_str(), target.data(), target.size());
            if (n < 0) return fail(source_path(name));
            target.resize(static_cast<size_t>(n));
            if (symlinkat(target.c_str(), dst, name.c_str()) != 0) return fail(target_path(name));
            return true;
        }
        if (!S_ISREG(st.st_mode)) return true;
        Fd in(openat(src, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (in.fd < 0) return fail(source_path(name));
        Fd out(openat(dst, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.fd < 0) return fail(target_path(name));
        for (;;) {
            ssize_t got = read(in.fd, buffer_.data(), buffer_.size());
            if (got < 0) {
                if (errno == EINTR) continue;
                return fail(source_path(name));
            }
            if (got == 0) break;
            if (!write_fully(out.fd, std::string_view(buffer_.data(), static_cast<size_t>(got))))
                return fail(target_path(name));
        }
        fchmod(out.fd, st.st_mode & 07777);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out.fd, times);
        if (close(out.fd) != 0) {
            out.fd = -1;
            return fail(target_path(name));
        }
        out.fd = -1;
        return true;
    }

    std::string source_root_, target_root_;
    std::vector<CopyLevel> path_;
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    CopyFailure failure_;
};

}  // namespace

void copy_tree(const std::string& source, const std::string& target) {
    TreeCopy copy(source, target);
    bool ok;
    {
        py::gil_scoped_release unlocked;
        ok = copy.run();
    }
    if (ok) return;
    errno = copy.failure().error;
    os_error(copy.failure().path);
}

}  // namespace harbex::skarrow
