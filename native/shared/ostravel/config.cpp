// The client's configuration: module constants and environment keys, the
// result record, the client's constructor and fields, `enabled`, and the
// per-upload endpoint and attempt count.
#include "ostravel.hpp"

namespace harbex::ostravel {

namespace {

// A bare pointer that holds no reference of its own. global() hands it on, so set_module has to
// run before code that looks up a name.
PyObject* g_module = nullptr;

py::object environ_get(py::handle key) { return rt::import_attr("os", "environ").attr("get")(key); }

// A non-empty argument, else a non-empty value of the environment key named
// by the module constant env_const, else the module default.
py::object setting(py::handle arg, const char* env_const, const char* default_const) {
    if (non_empty_text(arg)) return py::reinterpret_borrow<py::object>(arg);
    // Two lookups: the module constant gives the name of the key, and the environment gives its
    // value. An absent key reads as None and falls through to the default.
    py::object env = environ_get(global(env_const));
    if (non_empty_text(env)) return env;
    return global(default_const);
}

// PyNumber_Add returns a new reference, which is taken over here, or null with a Python error set,
// which becomes a C++ exception.
py::object py_add(py::handle a, py::handle b) {
    PyObject* r = PyNumber_Add(a.ptr(), b.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

void client_init(py::object self, py::object endpoint, py::object file_field, py::object folder, py::object public_,
                 py::object auth_client, py::object jwt, py::object session_id) {
    // The text arguments are checked before the environment is read or a default client is built,
    // so a wrong type raises with nothing done yet.
    rt::require_str_or_none(endpoint, "endpoint");
    rt::require_str_or_none(file_field, "file_field");
    rt::require_str_or_none(folder, "folder");
    rt::require_str_or_none(public_, "public");
    rt::require_str_or_none(jwt, "jwt");
    rt::require_str_or_none(session_id, "session_id");
    py::object resolved_endpoint = setting(endpoint, "ENV_FILE_UPLOAD_ENDPOINT", "DEFAULT_ENDPOINT");
    py::object resolved_field = setting(file_field, "ENV_FILE_UPLOAD_FIELD", "DEFAULT_FILE_FIELD");
    py::object resolved_folder = setting(folder, "ENV_FILE_UPLOAD_FOLDER", "DEFAULT_FOLDER");
    py::object resolved_public = setting(public_, "ENV_FILE_UPLOAD_PUBLIC", "DEFAULT_PUBLIC");
    // Built before any field is set, so a failing default client leaves no
    // half-made object behind.
    py::object client = rt::truthy(auth_client) ? auth_client : global("AuthClient")();
    self.attr("endpoint") = resolved_endpoint;
    self.attr("file_field") = resolved_field;
    self.attr("folder") = resolved_folder;
    self.attr("public") = resolved_public;
    self.attr("auth_client") = client;
    // Unlike the four settings, these two have no environment key or default: None is stored as
    // None, and _get_auth chooses the credentials by what is set.
    self.attr("jwt") = jwt;
    self.attr("session_id") = session_id;
}

}  // namespace

void set_module(py::handle m) { g_module = m.ptr(); }

py::object global(const char* name) { return rt::module_global(g_module, name); }

void export_constants(py::module_& m) {
    m.attr("ENV_FILE_UPLOAD_ENDPOINT") = "HARBEX_FILE_UPLOAD_ENDPOINT";
    m.attr("ENV_FILE_UPLOAD_FIELD") = "HARBEX_FILE_UPLOAD_FIELD";
    m.attr("ENV_FILE_UPLOAD_FOLDER") = "HARBEX_FILE_UPLOAD_FOLDER";
    m.attr("ENV_FILE_UPLOAD_PUBLIC") = "HARBEX_FILE_UPLOAD_PUBLIC";
    m.attr("ENV_FILE_UPLOAD_RETRIES") = "HARBEX_FILE_UPLOAD_RETRIES";
    m.attr("DEFAULT_ENDPOINT") = "/v1/file/upload";
    m.attr("DEFAULT_FILE_FIELD") = "file";
    m.attr("DEFAULT_FOLDER") = "uploads";
    // Text rather than a bool, because setting() may return an argument, an environment value or
    // this default, and the first two are text.
    m.attr("DEFAULT_PUBLIC") = "0";
    m.attr("DEFAULT_TIMEOUT") = 60;
    // Counts the repeats after the first attempt: _upload_attempt_count adds one, so 2 means three
    // attempts.
    m.attr("DEFAULT_RETRIES") = 2;

    py::object frozenset = py::module_::import("builtins").attr("frozenset");
    m.attr("RETRYABLE_HTTP_STATUS_CODES") = frozenset(py::make_tuple(429, 500, 502, 503, 504));

    m.attr("_logger") = py::module_::import("logging").attr("getLogger")(kLoggerName);
}

// The class has to exist before its methods: make_class creates it, and then the constructor, the
// property and the auth and upload methods are attached to it.
void export_client(py::module_& m) {
    py::module_ builtins = py::module_::import("builtins");
    py::object result = rt::make_frozen_record(
        m, "FileUploadResult",
        {{"url", builtins.attr("str")},
         {"raw", builtins.attr("dict")[py::make_tuple(builtins.attr("str"), py::module_::import("typing").attr("Any"))]}});
    result.attr("__doc__") = text::kResultDoc;

    py::dict attrs;
    attrs["__doc__"] = text::kClientDoc;
    py::object cls = rt::make_class(m, "FileUploadClient", py::tuple(), attrs);
    rt::def_method(
        cls, "__init__", client_init, py::kw_only(), py::arg("endpoint") = py::none(),
        py::arg("file_field") = py::none(), py::arg("folder") = py::none(), py::arg("public") = py::none(),
        py::arg("auth_client") = py::none(), py::arg("jwt") = py::none(), py::arg("session_id") = py::none(),
        rt::types("endpoint: str | None, file_field: str | None, folder: str | None, public: bool | None, "
                  "auth_client: harbex.auth.AuthClient | None, jwt: str | None, session_id: str | None -> None"));
    // The None default lets an object whose constructor has not set the endpoint read as not
    // enabled instead of raising AttributeError.
    py::cpp_function enabled(
        [](py::object self) { return non_empty_text(py::getattr(self, "endpoint", py::none())); },
        py::name("enabled"));
    // With None for setter and deleter the property is read-only.
    cls.attr("enabled") = builtins.attr("property")(enabled, py::none(), py::none(), text::kEnabledDoc);
    add_auth_methods(cls);
    add_upload_methods(cls);
}

void export_config_functions(py::module_& m) {
    m.def(
        "_resolve_endpoint",
        [](py::object endpoint) {
            rt::u32 value(rt::strip(rt::to_u32(rt::require_str(endpoint, "endpoint"))));
            // A full address is returned after stripping alone; ZELL_URL is neither read nor
            // checked for it.
            if (rt::starts_with(value, U"http://") || rt::starts_with(value, U"https://")) return rt::from_u32(value);
            if (!rt::starts_with(value, U"/")) value.insert(value.begin(), U'/');
            // Both sides are brought to exactly one slash at the joint: endpoint "v1/up" becomes
            // "/v1/up", and a base "B//" is cut to "B", giving "B/v1/up".
            rt::u32 base = rt::to_u32(rt::require_str(global("ZELL_URL"), "ZELL_URL"));
            while (!base.empty() && base.back() == U'/') base.pop_back();
            return rt::from_u32(base + value);
        },
        py::arg("endpoint"));

    // Turns the retry setting into a number of attempts, at least one when the setting is a
    // number: "5" gives 6, and "-3" is raised to 0 and gives 1. Text that is no number leaves
    // DEFAULT_RETRIES in place, so the default of 2 gives 3.
    m.def("_upload_attempt_count", []() -> py::object {
        py::object raw = environ_get(global("ENV_FILE_UPLOAD_RETRIES"));
        py::object retries = global("DEFAULT_RETRIES");
        if (non_empty_text(raw)) {
            try {
                py::int_ parsed = rt::int_of_text(raw);
                retries = PyObject_RichCompareBool(parsed.ptr(), py::int_(0).ptr(), Py_LT) == 1 ? py::int_(0) : parsed;
            } catch (py::error_already_set& e) {
                // Only ValueError stands for unreadable text. Other Python errors are passed on,
                // so that they are not mistaken for a bad setting.
                if (!e.matches(PyExc_ValueError)) throw;
            }
        }
        // The sum is made on Python ints, so a huge setting cannot overflow a C++ integer.
        return py_add(retries, py::int_(1));
    });
}

}  // namespace harbex::ostravel
