// Removal of a folder tree without recursion and without following links.
// Every step is relative to an open folder, so neither the depth of a tree
// nor the length of its paths matters, and only one folder is open at a
// time; climbing back up checks that the parent is still the folder that was
// entered, so a tree moved away mid-way is left alone, never chased.
#include "skarrow.hpp"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Removes every entry of the open folder `fd` that is no folder and gives
// the names of its subfolders; false when something could not be removed.
bool clear_files(int fd, std::vector<std::string>& subfolders) {
    int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return false;
    DIR* dir = fdopendir(copy);
    if (!dir) {
        close(copy);
        return false;
    }
    std::vector<std::string> files;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            folder = fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        (folder ? subfolders : files).push_back(std::move(name));
    }
    closedir(dir);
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

}  // namespace harbex::skarrow
