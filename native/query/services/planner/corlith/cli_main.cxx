// The corlith program: joins its arguments with single blanks into one
// question, parses it without a reference day and prints the date-window
// record as json.dumps(record, ensure_ascii=False, indent=1) plus a line
// break. It embeds the build's own interpreter and imports the module from
// the build's python tree, so it runs the very code the host imports.
//
// Named .cxx so that the module's *.cpp glob leaves it out of the extension.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An owned reference; null after a failed call, with the error set.
struct Ref {
    PyObject* p;
    explicit Ref(PyObject* o = nullptr) : p(o) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Py_XDECREF(p); }
    explicit operator bool() const { return p != nullptr; }
};

std::string self_path() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    return buf;
}

bool is_dir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// <build>/bin/corlith reads <build>/python; the tree the build wrote is the
// fallback when the program was copied elsewhere.
std::string python_tree(const std::string& exe) {
    auto slash = exe.rfind('/');
    if (slash != std::string::npos) {
        std::string beside = exe.substr(0, slash) + "/../python";
        if (is_dir(beside)) return beside;
    }
    return HARBEX_PYTHON_TREE;
}

int failed() {
    PyErr_Print();
    return 1;
}

int run(int argc, char** argv, const std::string& exe) {
    PyObject* sys_path = PySys_GetObject("path");
    Ref tree(PyUnicode_DecodeFSDefault(python_tree(exe).c_str()));
    if (!sys_path || !tree || PyList_Insert(sys_path, 0, tree.p) != 0) return failed();

    Ref module(PyImport_ImportModule("harbex.query.services.planner.corlith"));
    if (!module) return failed();
    Ref words(PyList_New(0));
    if (!words) return failed();
    for (int i = 1; i < argc; ++i) {
        Ref word(PyUnicode_DecodeFSDefault(argv[i]));
        if (!word || PyList_Append(words.p, word.p) != 0) return failed();
    }
    Ref blank(PyUnicode_FromString(" "));
    Ref query(blank ? PyUnicode_Join(blank.p, words.p) : nullptr);
    Ref parse(PyObject_GetAttrString(module.p, "parse"));
    if (!query || !parse) return failed();
    // A byte that is not UTF-8 arrives as a surrogate escape (U+DC80..U+DCFF).
    for (Py_ssize_t i = 0; i < PyUnicode_GET_LENGTH(query.p); ++i) {
        Py_UCS4 c = PyUnicode_READ_CHAR(query.p, i);
        if (c >= 0xDC80 && c <= 0xDCFF) {
            std::fprintf(stderr, "corlith: the question is not UTF-8 text: byte 0x%02X at position %zd\n",
                         static_cast<unsigned>(c - 0xDC00), i);
            return 2;
        }
    }
    Ref record(PyObject_CallOneArg(parse.p, query.p));
    if (!record && PyErr_ExceptionMatches(PyExc_ValueError)) {
        // Text the parser refuses is told in one line, not as a traceback.
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        Ref message(value ? PyObject_Str(value) : nullptr);
        const char* m = message ? PyUnicode_AsUTF8(message.p) : nullptr;
        std::fprintf(stderr, "corlith: %s\n", m ? m : "the question was refused");
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        PyErr_Clear();
        return 2;
    }
    if (!record) return failed();

    Ref json(PyImport_ImportModule("json"));
    Ref dumps(json ? PyObject_GetAttrString(json.p, "dumps") : nullptr);
    Ref args(PyTuple_Pack(1, record.p));
    Ref kwargs(Py_BuildValue("{s:O,s:i}", "ensure_ascii", Py_False, "indent", 1));
    if (!dumps || !args || !kwargs) return failed();
    Ref text(PyObject_Call(dumps.p, args.p, kwargs.p));
    if (!text) return failed();
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(text.p, &size);
    if (!utf8) return failed();
    std::fwrite(utf8, 1, static_cast<size_t>(size), stdout);
    std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

constexpr const char* kUsage =
    "usage: corlith QUESTION...\n"
    "Reads the time window of one question (the arguments joined with blanks)\n"
    "on today's Beijing calendar and prints its date-window record as JSON.\n"
    "  -h, --help  show this text\n";

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Isolated from the caller's PYTHON* variables and user site; UTF-8 for
    // the arguments whatever the locale.
    PyPreConfig pre;
    PyPreConfig_InitIsolatedConfig(&pre);
    pre.utf8_mode = 1;
    PyStatus status = Py_PreInitialize(&pre);
    if (PyStatus_Exception(status)) Py_ExitStatusException(status);

    const std::string exe = self_path();
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    if (!exe.empty()) {
        status = PyConfig_SetBytesString(&config, &config.program_name, exe.c_str());
        if (PyStatus_Exception(status)) Py_ExitStatusException(status);
    }
    status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) Py_ExitStatusException(status);

    int rc = run(argc, argv, exe);
    if (Py_FinalizeEx() < 0 && rc == 0) rc = 120;
    return rc;
}
