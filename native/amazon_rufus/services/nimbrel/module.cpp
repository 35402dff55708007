// harbex.amazon_rufus.services.nimbrel: the Rufus report file writer.
//
// Nimbrel names a report after the product's ASIN and the local time, has
// its formatter render the whole text and then writes it in one piece, to a
// file of its own.
// The formatter and the host names are read from the instance and the
// module at call time, so a caller or a test can replace them.
#include "rt/all.hpp"
#include "rt/calls.hpp"
#include "rt/pyclass.hpp"

namespace rt = harbex::rt;

namespace {

PyObject* module_slot = nullptr;

py::object global(const char* name) { return rt::module_global(module_slot, name); }

const char* const kClassDoc = "Writes Rufus answer reports as Markdown files.";

void init(py::object self, py::object formatter, py::object unique_filenames, py::object encoding) {
    if (!rt::is_str(encoding)) rt::type_error("encoding", "str", encoding);
    self.attr("formatter") = formatter.is_none() ? global("Brisole")() : formatter;
    self.attr("unique_filenames") = py::bool_(rt::truthy(unique_filenames));
    self.attr("encoding") = encoding;
}

// The most UTF-8 bytes of the ASIN part: with the time, the suffixes and
// the extension the name stays well inside the 255 bytes that file systems
// allow for one name. A real ASIN has 10 characters.
constexpr size_t kMaxAsinBytes = 120;

size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// The ASIN as one plain file-name component: separators, control and
// bidirectional formatting characters become "_" (a name with a line break
// would forge lines wherever it is logged, one with an override shows
// another name than it has), a name of dots only (a folder reference) is
// UNKNOWN, and a long one is cut to kMaxAsinBytes.
std::u32string asin_part(py::handle data) {
    py::object value = rt::get(data, "asin");
    if (!rt::truthy(value)) return U"UNKNOWN";
    std::u32string text(rt::strip(rt::to_u32(rt::upper(rt::text_of(value)))));
    if (text.empty()) return U"UNKNOWN";
    bool dots_only = true;
    size_t bytes = 0, keep = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t& c = text[i];
        if (c == U'/' || c == U'\\' || rt::is_control_or_bidi(c)) c = U'_';
        if (c != U'.') dots_only = false;
        bytes += utf8_length(c);
        if (bytes > kMaxAsinBytes && keep == text.size()) keep = i;
    }
    if (dots_only) return U"UNKNOWN";
    text.resize(keep);
    return text;
}

// Opens a new report file at path, or, when a file of that name exists
// already (two reports of one ASIN within a second), at the first free
// name with "-2", "-3", ... before the extension: an earlier report is
// never replaced. Answers the file and its path.
std::pair<py::object, py::object> create_report_file(py::object path, py::object encoding) {
    py::object open = rt::import_attr("builtins", "open");
    py::object exists = rt::import_attr("builtins", "FileExistsError");
    py::object stem = path.attr("stem"), suffix = path.attr("suffix");
    py::object candidate = path;
    for (int n = 2;; ++n) {
        try {
            py::object file = open(candidate, "x", py::arg("encoding") = encoding, py::arg("newline") = "");
            return {file, candidate};
        } catch (py::error_already_set& e) {
            if (!rt::exception_matches(e, exists) || n > 10000) throw;
        }
        candidate = path.attr("with_name")(stem + py::str("-" + std::to_string(n)) + suffix);
    }
}

py::object build_filename(py::object self, py::object data) {
    rt::require_dict(data, "data");
    py::object moment = rt::import_attr("datetime", "datetime").attr("fromtimestamp")(rt::wall_seconds());
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on
    // a literal + string concatenation.
    std::u32string name = asin_part(data);
    name += U'-';
    name += rt::to_u32(moment.attr("strftime")("%Y%m%d-%H%M%S"));
    if (rt::truthy(self.attr("unique_filenames"))) {
        name += U'-';
        name += rt::to_u32(rt::import_attr("uuid", "uuid4")().attr("hex"));
    }
    name += U".md";
    return rt::from_u32(name);
}

py::object write_report(py::object self, py::object data, py::object output_dir) {
    rt::require_dict(data, "data");
    py::object path_cls = rt::import_attr("pathlib", "Path");
    bool given = !output_dir.is_none() && rt::truthy(rt::import_attr("os", "fspath")(output_dir));
    py::object folder = given ? path_cls(output_dir) : path_cls("output", "amazon-rufus");
    folder.attr("mkdir")(py::arg("parents") = true, py::arg("exist_ok") = true);
    // The file is created first, so that the path the report names is the
    // one it is written at; a formatter that fails takes it away again.
    auto [file, path] = create_report_file(folder.attr("__truediv__")(self.attr("_build_filename")(data)),
                                           self.attr("encoding"));
    try {
        py::dict copy = py::reinterpret_borrow<py::dict>(data).attr("copy")();
        if (!rt::contains(data, "report_path")) copy["report_path"] = path.attr("as_posix")();
        py::object text = self.attr("formatter").attr("format_data")(copy);
        try {
            file.attr("write")(text);
        } catch (py::error_already_set&) {
            file.attr("close")();
            throw;
        }
    } catch (py::error_already_set&) {
        // Only a report that was never written is taken away.
        if (!rt::truthy(file.attr("closed"))) {
            file.attr("close")();
            path.attr("unlink")(py::arg("missing_ok") = true);
        }
        throw;
    }
    file.attr("close")();
    return path;
}

}  // namespace

PYBIND11_MODULE(nimbrel, m) {
    m.doc() = "Rufus Markdown answer report files.";
    module_slot = m.ptr();
    m.attr("Brisole") = rt::import_attr("harbex.amazon_rufus.services.brisole", "Brisole");
    py::dict attrs;
    attrs["__doc__"] = py::str(kClassDoc);
    py::object cls = rt::make_class(m, "Nimbrel", py::tuple(), attrs);
    rt::def_method(cls, "__init__", init, py::arg("formatter") = py::none(), py::kw_only(),
                   py::arg("unique_filenames") = false, py::arg("encoding") = "utf-8",
                   rt::types("formatter: harbex.amazon_rufus.services.brisole.Brisole | None, unique_filenames: bool, encoding: str -> None"));
    rt::def_method(cls, "write", write_report,
                   "Writes a Rufus result dict as one Markdown report file (in output_dir or the default report folder, named by ASIN and local time) and returns its path.",
                   py::arg("data"), py::arg("output_dir") = py::none(),
                   rt::types("data: dict[str, Any], output_dir: str | os.PathLike[str] | None -> pathlib.Path"));
    rt::def_method(cls, "_build_filename", build_filename, py::arg("data"));
    rt::bind_clock_seam(m);
    rt::call_interface(m);
}
