// Staging folders in the store and who owns them.
//
// An install builds its copy in ".<skill>.new-<id>" beside the skill folder.
// It first creates ".<skill>.lock-<id>" and holds an exclusive flock on it
// until it has removed its folders again; the kernel drops the lock when the
// process dies, however it dies. So a staging folder belongs to a live
// install exactly when its lock file exists and is locked: the folder is
// only ever made after its lock file is locked in place, and the lock file
// is only ever removed after its folders are gone. Whoever removes a lock
// file holds its lock while doing so, which is why a new owner checks, once
// it holds the lock, that the name still leads to its own file.
#include "skarrow.hpp"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harbex::skarrow {

namespace {

// The characters of an install's id: those of tempfile.mkdtemp, so that the
// staging folders of earlier versions of this installer are recognised too.
constexpr std::string_view kIdChars = "abcdefghijklmnopqrstuvwxyz0123456789_";
constexpr size_t kIdLength = 12;

std::string new_id() {
    unsigned char raw[kIdLength];
    size_t got = 0;
    while (got < kIdLength) {
        ssize_t n = getrandom(raw + got, kIdLength - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            os_error("getrandom");
        }
        got += static_cast<size_t>(n);
    }
    std::string id;
    for (unsigned char c : raw) id += kIdChars[c % kIdChars.size()];
    return id;
}

bool is_id(std::string_view s) {
    return s.size() >= 8 && s.size() <= kIdLength && s.find_first_not_of(kIdChars) == std::string_view::npos;
}

std::string lock_name(const std::string& skill, const std::string& id) { return "." + skill + ".lock-" + id; }
std::string staging_name(const std::string& skill, const std::string& id) { return "." + skill + ".new-" + id; }

bool same_file(int fd, int dir, const std::string& name) {
    struct stat a, b;
    return fstat(fd, &a) == 0 && fstatat(dir, name.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

void remove_folders(int store, const std::string& skill, const std::string& id) {
    std::string folder = staging_name(skill, id);
    remove_tree_at(store, folder);
    remove_tree_at(store, folder + ".old");
}

// The id of one of skill's staging folders or lock files, or "".
std::string id_of(std::string_view name, const std::string& skill) {
    std::string head = "." + skill + ".";
    if (name.substr(0, head.size()) != head) return "";
    name.remove_prefix(head.size());
    if (name.substr(0, 5) == "lock-") {
        name.remove_prefix(5);
    } else if (name.substr(0, 4) == "new-") {
        name.remove_prefix(4);
        if (name.size() > 4 && name.substr(name.size() - 4) == ".old") name.remove_suffix(4);
    } else {
        return "";
    }
    return is_id(name) ? std::string(name) : "";
}

}  // namespace

bool is_staging_name(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return false;
    for (size_t at = name.find('.', 2); at != std::string_view::npos; at = name.find('.', at + 1))
        if (!id_of(name, std::string(name.substr(1, at - 1))).empty()) return true;
    return false;
}

Staging::Staging(const std::string& store, const std::string& skill) : store_(store), skill_(skill) {
    store_fd_ = open(store.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (store_fd_ < 0) os_error(store);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string id = new_id(), lock = lock_name(skill, id);
        int fd = openat(store_fd_, lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            int saved = errno;
            close(store_fd_);
            errno = saved;
            os_error(store + "/" + lock);
        }
        int rc;
        {
            // A sweep may hold it for a moment between our creating and locking it.
            py::gil_scoped_release unlocked;
            do rc = flock(fd, LOCK_EX);
            while (rc != 0 && errno == EINTR);
        }
        if (rc != 0 || !same_file(fd, store_fd_, lock)) {
            close(fd);
            continue;
        }
        if (mkdirat(store_fd_, staging_name(skill, id).c_str(), 0700) != 0) {
            int saved = errno;
            unlinkat(store_fd_, lock.c_str(), 0);
            close(fd);
            if (saved == EEXIST) continue;
            close(store_fd_);
            errno = saved;
            os_error(store + "/" + staging_name(skill, id));
        }
        id_ = id;
        lock_fd_ = fd;
        return;
    }
    close(store_fd_);
    errno = EEXIST;
    os_error(store + "/" + lock_name(skill, "*"));
}

Staging::~Staging() {
    remove_folders(store_fd_, skill_, id_);
    unlinkat(store_fd_, lock_name(skill_, id_).c_str(), 0);
    close(lock_fd_);
    close(store_fd_);
}

void Staging::swap_in() {
    std::string staged = folder_name(), old = staged + ".old";
    struct stat st;
    bool present = fstatat(store_fd_, skill_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!present && errno != ENOENT) os_error(store_ + "/" + skill_);
    if (!present) {
        if (renameat(store_fd_, staged.c_str(), store_fd_, skill_.c_str()) != 0) os_error(store_ + "/" + skill_);
    } else if (renameat2(store_fd_, staged.c_str(), store_fd_, skill_.c_str(), RENAME_EXCHANGE) == 0) {
        // one step: the old copy now stands under the staging name
    } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        // a file system without the exchange: the old copy steps aside first
        if (renameat(store_fd_, skill_.c_str(), store_fd_, old.c_str()) != 0) os_error(store_ + "/" + skill_);
        if (renameat(store_fd_, staged.c_str(), store_fd_, skill_.c_str()) != 0) {
            int saved = errno;
            renameat(store_fd_, old.c_str(), store_fd_, skill_.c_str());
            errno = saved;
            os_error(store_ + "/" + skill_);
        }
    } else {
        os_error(store_ + "/" + skill_);
    }
    remove_folders(store_fd_, skill_, id_);
}

void sweep_orphans(const std::string& store, const std::string& skill) {
    int dir_fd = open(store.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return;
    std::set<std::string> ids;
    int copy = fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = copy < 0 ? nullptr : fdopendir(copy);
    if (!dir) {
        if (copy >= 0) close(copy);
        close(dir_fd);
        return;
    }
    while (dirent* e = readdir(dir)) {
        std::string id = id_of(e->d_name, skill);
        if (!id.empty()) ids.insert(id);
    }
    closedir(dir);
    for (const std::string& id : ids) {
        std::string lock = lock_name(skill, id);
        int fd = openat(dir_fd, lock.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // No lock file: whoever made these folders is gone.
            if (errno == ENOENT) remove_folders(dir_fd, skill, id);
            continue;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && same_file(fd, dir_fd, lock)) {
            remove_folders(dir_fd, skill, id);
            unlinkat(dir_fd, lock.c_str(), 0);
        }
        close(fd);
    }
    close(dir_fd);
}

}  // namespace harbex::skarrow
