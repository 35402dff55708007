// Judging the file service's answer: the context message of a failed
// attempt, the parser that turns every failed answer into one upload error,
// and the picker of the download link.
#include "ostravel.hpp"

namespace harbex::ostravel {

namespace {

// Turns the file service's answer into either a payload that may hold a download link or a raised
// upload error. The parser checks JSON decoding, object shape, HTTP status and business code in
// that order, so each later step can rely on the earlier ones. The link picker takes such a
// payload and answers None when it finds no link, leaving the error to its caller. The message
// builder serves the retry loop, which calls it when the last attempt fails in transport.
const char* const kUrlKeys[] = {"url", "download_url", "downloadUrl", "file_url", "fileUrl"};
const char* const kSuccessCodes[] = {"0", "200", "201"};

// Only an OSError becomes 0, so a file that vanished after the attempt still yields the message
// about the upload instead of a new error; other exceptions pass through.
py::object file_size_or_zero(py::handle file_path) {
    try {
        return rt::import_attr("os.path", "getsize")(file_path);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_OSError)) throw;
        return py::int_(0);
    }
}

// Success is an absent or null code, or one equal (as Python compares) to
// 0, 200 or 201, or exactly the texts "0", "200" or "201"; so 200.0 and JSON
// false count, true and "200 " do not.
bool is_success_code(py::handle code) {
    // Built once and released from its holder, so the tuple is never freed and no static
    // destructor touches Python while the process shuts down.
    static PyObject* accepted = py::make_tuple(py::none(), 0, 200, 201, "0", "200", "201").release().ptr();
    for (auto ok : py::reinterpret_borrow<py::tuple>(accepted))
        if (rt::py_equal(code, ok)) return true;
    return false;
}

// The remote error text when it is a non-empty str, else the fallback.
py::object remote_message(py::handle payload, py::object fallback) {
    py::object found = global("extract_error_message")(payload);
    if (rt::is_str(found) && PyUnicode_GET_LENGTH(found.ptr()) > 0) return found;
    return fallback;
}

[[noreturn]] void raise_http_error(py::handle status, py::handle message, py::handle business_code,
                                   py::handle cause = py::none()) {
    py::object error = global("FileUploadHttpError")(status, message, py::arg("business_code") = business_code);
    rt::raise_from(error, cause);
}

// With a status of 400 or more, a bad body still ends in FileUploadHttpError: a 502 carrying an
// HTML page keeps the decoding error as its cause, while the same page with status 200 gives
// FileUploadBadJsonError.
py::object parse_upload_response(py::object response) {
    py::object status = response.attr("status_code");
    bool error_status = PyObject_RichCompareBool(status.ptr(), py::int_(400).ptr(), Py_GE) == 1;
    py::object payload;
    py::object decode_failure;
    try {
        payload = response.attr("json")();
    } catch (py::error_already_set& e) {
        // KeyboardInterrupt and SystemExit do not derive from Exception and must keep propagating
        // rather than be reported as bad JSON.
        if (!e.matches(PyExc_Exception)) throw;
        decode_failure = rt::exception_value(e);
    }
    if (decode_failure) {
        if (error_status) raise_http_error(status, py::str(text::kErrorBodyNotJson), py::none(), decode_failure);
        raise_upload_error("FileUploadBadJsonError", py::str(text::kBodyNotJson), status, decode_failure);
    }
    if (!rt::is_dict(payload)) {
        if (error_status) raise_http_error(status, py::str(text::kErrorBodyNotObject), py::none());
        raise_upload_error("FileUploadBadJsonError", py::str(text::kBodyNotObject), status);
    }
    py::object code = rt::get(payload, "code");
    // Tested before the business code, so a 500 whose body says code 0 is still a failure; the
    // code travels along in the error.
    if (error_status) {
        py::object fallback = py::str(text::kHttpFailedPrefix) + rt::text_of(status);
        raise_http_error(status, remote_message(payload, fallback), code);
    }
    if (!is_success_code(code)) {
        py::object message = remote_message(payload, py::str(text::kBusinessFailed));
        py::object error = global("FileUploadBusinessError")(code, message, py::arg("status_code") = status);
        rt::raise_instance(error);
    }
    return payload;
}

// The nested data object goes before the top level, and within each the order of kUrlKeys decides.
// With a blank url in data and " x " as the top-level file_url, the blank one strips to nothing
// and is skipped, and the result is "x".
py::object extract_upload_url(py::object payload) {
    py::object sources[2] = {rt::is_dict(payload) ? rt::get(payload, "data") : py::none(), payload};
    for (const auto& source : sources) {
        if (!rt::is_dict(source)) continue;
        for (const char* key : kUrlKeys) {
            py::object value = rt::get(source, key);
            if (!rt::is_str(value)) continue;
            py::str stripped = rt::strip(value);
            if (PyUnicode_GET_LENGTH(stripped.ptr()) > 0) return stripped;
        }
    }
    return py::none();
}

}  // namespace

void export_response_functions(py::module_& m) {
    m.def(
        "_upload_context_message",
        [](py::object file_path, py::object endpoint, py::object purpose, py::object folder, py::object attempt,
           py::object max_attempts, py::object message) {
            rt::require_str(endpoint, "endpoint");
            rt::require_str(purpose, "purpose");
            rt::require_str(folder, "folder");
            rt::require_str(message, "message");
            if (!rt::is_int(attempt)) rt::type_error("attempt", "int", attempt);
            if (!rt::is_int(max_attempts)) rt::type_error("max_attempts", "int", max_attempts);
            // The size is read anew after the failure, so a vanished file shows as size=0; attempt
            // 2 of 3 ends the text with attempt=2/3.
            py::object size = file_size_or_zero(file_path);
            py::object name = rt::import_attr("pathlib", "Path")(file_path).attr("name");
            py::list parts;
            for (py::object piece : {py::object(py::str(text::kContextPrefix)), py::object(message),
                                     py::object(py::str(text::kContextEndpoint)), py::object(endpoint),
                                     py::object(py::str(text::kContextFolder)), py::object(folder),
                                     py::object(py::str(text::kContextPurpose)), py::object(purpose),
                                     py::object(py::str(text::kContextFile)), name,
                                     py::object(py::str(text::kContextSize)), py::object(rt::text_of(size)),
                                     py::object(py::str(text::kContextAttempt)), py::object(rt::text_of(attempt)),
                                     py::object(py::str("/")), py::object(rt::text_of(max_attempts))})
                parts.append(piece);
            return py::str("").attr("join")(parts);
        },
        py::arg("file_path"), py::kw_only(), py::arg("endpoint"), py::arg("purpose"), py::arg("folder"),
        py::arg("attempt"), py::arg("max_attempts"), py::arg("message"));

    m.def("_parse_upload_response", parse_upload_response, py::arg("response"));
    m.def("_extract_upload_url", extract_upload_url, py::arg("payload"));
}

}  // namespace harbex::ostravel
