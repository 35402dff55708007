// The runtime's one child-process runner: a program found on an explicit
// search path, an argument vector (no shell), an explicit environment,
// standard input fed from memory while both outputs are drained, and a
// time-out after which the child's whole process group is killed and the
// child reaped. The child receives no descriptor beyond its three standard
// streams. Nothing here is shared between calls, so several threads may run
// children at once.
#pragma once

#include "rt/py.hpp"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace harbex::rt {

struct ChildSpec {
    // A name without "/" is looked up on search_path; a name with "/" is
    // used as it stands. argv[0] of the child is the name as given.
    std::string program;
    std::vector<std::string> args;       // argv[1..]
    std::string cwd;                     // empty: the caller's working folder
    std::vector<std::string> env;        // the child's whole environment, "NAME=value"
    std::string search_path;             // ":"-separated folders for the look-up
    std::optional<std::string> input;    // written to standard input, which is then closed;
                                         // absent: the child shares the caller's standard input
    double timeout = 0;                  // seconds; infinite or NaN: no limit
    bool own_process_group = true;       // so a time-out also ends the child's own children
    // Asked whenever a wait is interrupted by a signal; true stops the child
    // (killed and reaped) and the run ends with `interrupted` set.
    std::function<bool()> interrupted;
};

struct ChildResult {
    int returncode = 0;  // exit status, or minus the signal that ended the child
    std::string out;     // everything written to standard output
    std::string err;     // everything written to standard error
    bool timed_out = false;    // killed at the time-out; out and err are dropped
    bool interrupted = false;  // stopped on request; out and err are dropped
};

// The child could not be started.
class SpawnError : public std::runtime_error {
public:
    SpawnError(int error_number, bool not_found, std::string subject);
    int error_number() const { return errno_; }
    // The file or folder the failure concerns (the program, or the working
    // folder when changing into it failed).
    const std::string& subject() const { return subject_; }
    // The program is in no folder of the search path (or, given with a "/",
    // does not exist); any other failure to start leaves this false.
    bool not_found() const { return not_found_; }

private:
    int errno_;
    bool not_found_;
    std::string subject_;
};

// Runs one child to its end. Touches no Python object: call it without
// the GIL. Throws SpawnError when the child cannot be started.
ChildResult run_child(const ChildSpec& spec);

// run_child with the GIL released while the child runs. A Python signal
// handler that raises while it waits (KeyboardInterrupt in the main thread)
// stops the child, which is killed and reaped, and its exception is raised.
ChildResult run_child_releasing_gil(ChildSpec spec);

}  // namespace harbex::rt
