// harbex.amazon_rufus.services.calvetry: the Rufus report publisher.
//
// Calvetry has its writer store the report, uploads the file with a fixed
// purpose and remote folder, and returns where it lies locally and remotely.
// An upload failure becomes the host's RufusReportUploadError with a details
// record that holds only fixed texts or the upload client's scrubbed text.
#include "rt/all.hpp"
#include "rt/calls.hpp"
#include "rt/pyclass.hpp"
#include "rt/scrub.hpp"

namespace rt = harbex::rt;

namespace {

// Implements a Python class from free functions that take self, bound to it when the module is
// imported. publish has the writer store the report, builds metadata from the result dict, uploads
// the file and returns a record with path and URL. If the upload raises, upload_error_details
// sorts the failure into a small dict and a host exception is raised from the original.
// Collaborating classes are looked up by name on this module through module_slot, so import must
// set that before a method runs.
PyObject* module_slot = nullptr;

py::object global(const char* name) { return rt::module_global(module_slot, name); }

namespace text {
const char* const kClassDoc = "Writes a Rufus report and uploads the file it wrote.";
const char* const kReportDoc = "A Rufus answer report that was written and uploaded: its local path and download URL.";
const char* const kTimeout = "文件上传请求超时";
const char* const kNetwork = "文件上传网络连接失败";
const char* const kAuth = "ZELL 上传鉴权失败，请检查登录状态或凭证";
const char* const kUnexpected = "文件上传发生未预期异常，原始消息已隐藏";
}  // namespace text

const char* const kPurpose = "amazon_rufus_report";
const char* const kFolder = "amazon-rufus/reports";

// Falsy values become empty text and others are trimmed and upper-cased, so " us " is sent as
// "US".
py::str upper_text(py::handle value) {
    if (!rt::truthy(value)) return py::str("");
    return rt::upper(rt::strip(rt::text_of(value)));
}

void init(py::object self, py::object writer, py::object file_upload_client) {
    // Just None selects the default writer. The utf-8-sig encoding makes Python put a byte order
    // mark at the start of the file.
    self.attr("writer") = writer.is_none()
                              ? global("Nimbrel")(py::arg("unique_filenames") = true, py::arg("encoding") = "utf-8-sig")
                              : writer;
    self.attr("file_upload_client") = file_upload_client.is_none() ? global("FileUploadClient")() : file_upload_client;
}

// Looks for httpx among the modules already loaded and does not import it. If it was not loaded,
// none of its exceptions can have been raised, and the null object returned makes the later class
// tests answer false.
py::object http_error_class(const char* name) {
    py::object httpx = rt::get(py::module_::import("sys").attr("modules"), "httpx");
    return httpx.is_none() ? py::object() : py::object(httpx.attr(name));
}

// Classifies by the most telling exception in the cause chain, but reads codes from the outer one.
// An upload error caused by an httpx ReadTimeout thus reports type "ReadTimeout" and the timeout
// text together with the upload error's own code and status.
py::object upload_error_details(py::object error) {
    if (!PyExceptionInstance_Check(error.ptr())) rt::type_error("error", "an exception", error);
    py::object timeout = http_error_class("TimeoutException");
    py::object transport = http_error_class("TransportError");
    py::object auth_error = global("AuthError");
    auto is = [](py::handle e, py::handle cls) { return cls && rt::is_instance(e, cls); };

    py::object current = error;
    // Follows __cause__ until a transport or login error appears. The limit of ten steps ends the
    // walk even if the chain loops back on itself.
    for (int step = 0; step < 10; ++step) {
        if (is(current, transport) || is(current, auth_error)) break;
        // PyException_GetCause returns a new reference, or null without a cause, so the result is
        // taken over and not borrowed.
        py::object cause = py::reinterpret_steal<py::object>(PyException_GetCause(current.ptr()));
        if (!cause || cause.is_none()) break;
        current = cause;
    }
    py::object upload_error = global("FileUploadError");
    bool is_upload = rt::is_instance(error, upload_error);
    py::str message;
    // httpx timeouts are also transport errors, so this test has to come first; otherwise they
    // would be reported as network failures.
    if (is(current, timeout)) message = py::str(text::kTimeout);
    else if (is(current, transport)) message = py::str(text::kNetwork);
    else if (is(current, auth_error)) message = py::str(text::kAuth);
    else if (is_upload) message = rt::scrub(error);
    else message = py::str(text::kUnexpected);

    bool named_by_cause = is(current, transport) || is(current, auth_error);
    py::object named = named_by_cause ? current : error;
    py::dict details;
    details["type"] = py::handle(reinterpret_cast<PyObject*>(Py_TYPE(named.ptr()))).attr("__name__");
    // The default of None covers upload errors that lack the attribute; for other exceptions the
    // field is None without looking.
    details["code"] = is_upload ? py::object(py::getattr(error, "code", py::none())) : py::none();
    details["http_status"] = is_upload ? py::object(py::getattr(error, "status_code", py::none())) : py::none();
    py::object business = is_upload ? py::object(py::getattr(error, "business_code", py::none())) : py::none();
    // None stays None, so a missing business code is not turned into text.
    details["business_code"] = business.is_none() ? business : py::object(rt::scrub(business));
    details["message"] = message;
    return details;
}

py::object publish(py::object self, py::object data) {
    rt::require_dict(data, "data");
    // Writing comes first because the upload needs the file. An exception from the writer passes
    // through unchanged; only upload failures are converted.
    py::object path = self.attr("writer").attr("write")(data);

    py::object answers = rt::get(data, "answers");
    py::object questions = rt::get(data, "questions");
    py::object question_count = rt::get(data, "question_count");
    py::dict metadata;
    metadata["asin"] = upper_text(rt::get(data, "asin"));
    metadata["country"] = upper_text(rt::get(data, "country"));
    // A count that is present wins even when it is 0. Just a missing or None count is replaced by
    // the number of questions.
    if (rt::contains(data, "question_count") && !question_count.is_none()) metadata["question_count"] = question_count;
    else metadata["question_count"] = py::int_(rt::truthy(questions) ? py::len(questions) : 0);
    // Answers of a type other than list count as 0.
    metadata["answer_count"] = py::int_(rt::is_list(answers) ? py::len(answers) : 0);
    metadata["format"] = "markdown";

    py::object filename = rt::import_attr("pathlib", "Path")(path).attr("name");
    py::object result;
    try {
        result = self.attr("file_upload_client")
                     .attr("upload")(path, py::arg("purpose") = kPurpose, py::arg("folder") = kFolder,
                                     py::arg("filename") = filename, py::arg("metadata") = metadata);
    } catch (py::error_already_set& e) {
        // KeyboardInterrupt and SystemExit do not derive from Exception, so they pass through
        // untouched.
        if (!e.matches(PyExc_Exception)) throw;
        py::object failure = rt::exception_value(e);
        py::object details = global("_upload_error_details")(failure);
        // The error carries the path because the report has already been written locally and can
        // still be used.
        py::object raised = global("RufusReportUploadError")(path, py::arg("upload_error") = details);
        // This must not return, since result is still null after a failed upload and is read
        // below.
        rt::raise_from(raised, failure);
    }
    return global("PublishedAnswerReport")(py::arg("path") = path, py::arg("url") = result.attr("url"));
}

}  // namespace

PYBIND11_MODULE(calvetry, m) {
    m.doc() = "Rufus answer report publishing: write the report, then upload it.";
    // Has to be set during import, because global() depends on it whenever a method runs.
    module_slot = m.ptr();
    // Stored as module attributes, these names are what global() finds later; init and publish
    // fail without them.
    m.attr("Nimbrel") = rt::import_attr("harbex.amazon_rufus.services.nimbrel", "Nimbrel");
    py::module_ ostravel = rt::import_module("harbex.shared.ostravel");
    // FileUploadClient and FileUploadError are used by the code above, while the three narrower
    // error classes are made available to importers of this module.
    for (const char* name : {"FileUploadClient", "FileUploadError", "FileUploadHttpError", "FileUploadBusinessError",
                             "FileUploadBadJsonError"})
        m.attr(name) = ostravel.attr(name);
    m.attr("RufusReportUploadError") = rt::import_attr("harbex.amazon_rufus.domain.exceptions", "RufusReportUploadError");
    m.attr("AuthError") = rt::import_attr("harbex.auth.exceptions", "AuthError");

    // publish calls this record with the keywords path and url, so the field names must match
    // those.
    py::object report = rt::make_frozen_record(
        m, "PublishedAnswerReport",
        {{"path", rt::import_attr("pathlib", "Path")}, {"url", py::reinterpret_borrow<py::object>((PyObject*)&PyUnicode_Type)}});
    report.attr("__doc__") = text::kReportDoc;

    py::dict attrs;
    attrs["__doc__"] = py::str(text::kClassDoc);
    py::object cls = rt::make_class(m, "Calvetry", py::tuple(), attrs);
    rt::def_method(cls, "__init__", init, py::arg("writer") = py::none(), py::arg("file_upload_client") = py::none(),
                   rt::types("writer: harbex.amazon_rufus.services.nimbrel.Nimbrel | None, "
                             "file_upload_client: harbex.shared.ostravel.FileUploadClient | None -> None"));
    rt::def_method(cls, "publish", publish,
                   "Writes the Markdown report of a Rufus result dict and uploads it; returns a PublishedAnswerReport (local "
                   "path and download URL). Raises RufusReportUploadError when the upload fails.",
                   py::arg("data"), rt::types("data: dict[str, Any] -> PublishedAnswerReport"));
    // publish reaches this function by its module name, so renaming it here would break the
    // handling of failed uploads.
    m.def("_upload_error_details", upload_error_details, py::arg("error"));
    rt::call_interface(m);
}
