#include "rt/process.hpp"

#include "rt/fd.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harbex::rt {

namespace {

// How long a wait on a child may go without a look at the caller's signals.
constexpr int kSignalSliceMs = 50;

double now_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string errno_text(int e) {
    char buf[256];
    // GNU strerror_r returns the text (possibly not in buf).
    return std::string(strerror_r(e, buf, sizeof buf));
}

// The path to start, the way execvp searches: the first regular, executable
// file wins; an existing but unusable candidate is reported as EACCES rather
// than "not found". A relative candidate is tested against the child's
// working folder, since the child changes folder before it starts.
std::string resolve_program(const ChildSpec& spec) {
    auto usable = [&](const std::string& candidate, bool& exists) {
        std::string probe = candidate;
        if (!candidate.empty() && candidate[0] != '/' && !spec.cwd.empty()) probe = spec.cwd + "/" + candidate;
        struct stat st {};
        if (stat(probe.c_str(), &st) != 0) return false;
        exists = true;
        return S_ISREG(st.st_mode) && access(probe.c_str(), X_OK) == 0;
    };
    bool exists = false;
    if (spec.program.find('/') != std::string::npos) {
        if (usable(spec.program, exists)) return spec.program;
        if (exists) throw SpawnError(EACCES, false, spec.program);
        throw SpawnError(ENOENT, true, spec.program);
    }
    if (!spec.program.empty()) {
        size_t start = 0;
        while (true) {
            size_t colon = spec.search_path.find(':', start);
            std::string dir = spec.search_path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + spec.program;
            if (usable(candidate, exists)) return candidate;
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    if (exists) throw SpawnError(EACCES, false, spec.program);
    throw SpawnError(ENOENT, true, spec.program);
}

// A pipe whose ends are close-on-exec (so a child started by another thread
// never inherits them) and never one of 0, 1 and 2 (so the dup2 in the
// child always moves it and clears close-on-exec on the copy).
void make_pipe(Fd& read_end, Fd& write_end) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) { int saved = errno; throw SpawnError(saved, false, "pipe"); }
    for (int i = 0; i < 2; ++i) {
        if (p[i] <= 2) {
            int moved = fcntl(p[i], F_DUPFD_CLOEXEC, 3);
            int saved = errno;
            ::close(p[i]);
            if (moved < 0) {
                ::close(p[1 - i]);
                throw SpawnError(saved, false, "pipe");
            }
            p[i] = moved;
        }
    }
    read_end.fd = p[0];
    write_end.fd = p[1];
}

void set_nonblocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

int decode_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1;
}

// Writing into a pipe whose reader has gone raises SIGPIPE, which would end
// a host that does not ignore it. The signal is blocked in this thread while
// the child runs, and one that our own write raised is taken back before the
// old mask returns.
class SigpipeGuard {
public:
    SigpipeGuard() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeGuard() {
        if (!was_pending_) {
            sigset_t pending;
            sigemptyset(&pending);
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                timespec zero{0, 0};
                while (sigtimedwait(&pipe_, nullptr, &zero) < 0 && errno == EINTR) {
                }
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }

private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool was_pending_ = false;
};

pid_t spawn(const ChildSpec& spec, const std::string& path, Fd& in_read, Fd& out_write, Fd& err_write) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    if (in_read.open()) posix_spawn_file_actions_adddup2(&actions, in_read.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, out_write.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err_write.fd, 2);
    if (!spec.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, spec.cwd.c_str());
    // Only the three standard streams reach the child: a descriptor the host
    // holds without close-on-exec (one its own parent passed down, say) would
    // otherwise live on in git and in every helper or daemon git leaves
    // running, keeping the host's pipes and sockets open.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    // The child starts with no blocked signals and with the dispositions a
    // Python host ignores (SIGPIPE, SIGXFSZ) back at their defaults, as
    // Python's own subprocess does.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    if (spec.own_process_group) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attr, 0);
    }
    posix_spawnattr_setflags(&attr, flags);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(spec.program.c_str()));
    for (const auto& a : spec.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : spec.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        // glibc reports a failed chdir or exec here and has reaped the child.
        std::string what = (rc == ENOENT && !spec.cwd.empty()) ? spec.cwd : path;
        throw SpawnError(rc, false, what);
    }
    return pid;
}

void kill_and_reap(pid_t pid, bool group) {
    if (group) ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

SpawnError::SpawnError(int error_number, bool not_found, std::string subject)
    : std::runtime_error(subject + ": " + errno_text(error_number)),
      errno_(error_number), not_found_(not_found), subject_(std::move(subject)) {}

ChildResult run_child(const ChildSpec& spec) {
    std::string path = resolve_program(spec);

    Fd in_read, in_write, out_read, out_write, err_read, err_write;
    if (spec.input) make_pipe(in_read, in_write);
    make_pipe(out_read, out_write);
    make_pipe(err_read, err_write);

    SigpipeGuard sigpipe;
    const double started = now_seconds();
    const bool limited = std::isfinite(spec.timeout);
    const double deadline = started + spec.timeout;

    pid_t pid = spawn(spec, path, in_read, out_write, err_write);
    in_read.close();
    out_write.close();
    err_write.close();

    if (in_write.open()) set_nonblocking(in_write.fd);
    set_nonblocking(out_read.fd);
    set_nonblocking(err_read.fd);

    ChildResult result;
    size_t written = 0;
    const std::string empty_input;
    const std::string& input = spec.input ? *spec.input : empty_input;
    if (in_write.open() && input.empty()) in_write.close();

    auto stop = [&](bool timed_out) {
        kill_and_reap(pid, spec.own_process_group);
        result.out.clear();
        result.err.clear();
        result.timed_out = timed_out;
        result.interrupted = !timed_out;
        result.returncode = -SIGKILL;
        return result;
    };
    auto drain = [&](Fd& fd, std::string& sink) {
        char buf[65536];
        while (true) {
            ssize_t n = read(fd.fd, buf, sizeof buf);
            if (n > 0) {
                sink.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0) fd.close();
            else if (errno == EINTR) continue;
            else if (errno != EAGAIN && errno != EWOULDBLOCK) fd.close();
            return;
        }
    };

    while (out_read.open() || err_read.open() || in_write.open()) {
        int wait_ms = -1;
        if (limited) {
            double left = deadline - now_seconds();
            if (left <= 0) return stop(true);
            double ms = std::ceil(left * 1000.0);
            wait_ms = ms > 2147483647.0 ? 2147483647 : static_cast<int>(ms);
        }
        pollfd fds[3];
        int n = 0;
        int out_i = -1, err_i = -1, in_i = -1;
        if (out_read.open()) { out_i = n; fds[n++] = {out_read.fd, POLLIN, 0}; }
        if (err_read.open()) { err_i = n; fds[n++] = {err_read.fd, POLLIN, 0}; }
        if (in_write.open()) { in_i = n; fds[n++] = {in_write.fd, POLLOUT, 0}; }
        // A signal that came before poll began interrupts nothing: with a
        // caller to tell, the wait is cut into short slices, each followed
        // by a look at the caller's pending signals.
        if (spec.interrupted && (wait_ms < 0 || wait_ms > kSignalSliceMs)) wait_ms = kSignalSliceMs;
        int ready = poll(fds, static_cast<nfds_t>(n), wait_ms);
        if (ready == 0 && spec.interrupted && spec.interrupted()) return stop(false);
        if (ready < 0) {
            if (errno == EINTR) {
                if (spec.interrupted && spec.interrupted()) return stop(false);
                continue;
            }
            int saved = errno;
            kill_and_reap(pid, spec.own_process_group);
            throw SpawnError(saved, false, "poll");
        }
        if (out_i >= 0 && fds[out_i].revents) drain(out_read, result.out);
        if (err_i >= 0 && fds[err_i].revents) drain(err_read, result.err);
        if (in_i >= 0 && fds[in_i].revents) {
            if (fds[in_i].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                in_write.close();  // the child closed its standard input: the rest is not wanted
            } else {
                ssize_t w = write(in_write.fd, input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<size_t>(w);
                else if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) in_write.close();
                if (written >= input.size()) in_write.close();
            }
        }
    }

    // Both outputs are at their end; the child normally exits at once.
    long sleep_ns = 200000;
    while (true) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            result.returncode = decode_status(status);
            return result;
        }
        if (r < 0 && errno != EINTR) {
            // Reaped by someone else: its status is lost.
            result.returncode = -1;
            return result;
        }
        if (limited && now_seconds() >= deadline) return stop(true);
        timespec ts{0, sleep_ns};
        nanosleep(&ts, nullptr);
        if (spec.interrupted && spec.interrupted()) return stop(false);
        if (sleep_ns < 20000000) sleep_ns *= 2;
    }
}

ChildResult run_child_releasing_gil(ChildSpec spec) {
    bool python_error = false;
    spec.interrupted = [&python_error]() {
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() != 0) {
            python_error = true;  // the exception stays set in this thread until we raise it
            return true;
        }
        return false;
    };
    ChildResult result;
    {
        py::gil_scoped_release nogil;
        result = run_child(spec);
    }
    if (python_error) throw py::error_already_set();
    return result;
}

}  // namespace harbex::rt
