// The upload itself: argument fallbacks and trace lines (upload), the
// bounded attempt loop (_post_with_retry) and one multipart POST through
// the host's HTTP client (_post_once).
#include "ostravel.hpp"

#include <algorithm>
#include <climits>

namespace harbex::ostravel {

namespace {

// Sends one local file to the upload endpoint and returns the link with the raw payload. upload
// checks its arguments, gets the headers and cookies, fills gaps from the client's attributes and
// passes everything to _post_with_retry, which calls _post_once until an answer is final or the
// attempts run out. The response then goes back to upload for parsing. These steps call each other
// through self and the module's globals, so a replaced method or function takes effect. The
// credentials are registered in a SecretScope before any request is made, because error texts are
// checked against them.
const char* const kOctetStream = "application/octet-stream";

const rt::Logger& logger() {
    static const rt::Logger& log = rt::keep(rt::Logger(kLoggerName));
    return log;
}

// The cast drops the fraction: 1.2349 seconds gives 1234. started_at must come from the same
// monotonic clock.
long long elapsed_ms(double started_at) {
    return static_cast<long long>((rt::monotonic_seconds() - started_at) * 1000.0);
}

// The attempt bound as a C++ count; a count beyond the integer range is
// as good as unbounded.
long long attempt_bound(py::handle count) {
    int overflow = 0;
    // On overflow this returns -1 with no Python exception set, and -1 is also a legal value, so
    // only PyErr_Occurred tells a real error apart. A count below the range becomes 0, which, like
    // any count under 1, means that no attempt is made.
    long long value = PyLong_AsLongLongAndOverflow(count.ptr(), &overflow);
    if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow > 0) return LLONG_MAX;
    if (overflow < 0) return 0;
    return value;
}

bool is_retryable_status(py::handle response) {
    return rt::contains(global("RETRYABLE_HTTP_STATUS_CODES"), response.attr("status_code"));
}

// Time-outs and other transport failures of the HTTP client. When the
// client library was never loaded, no error can be one of its own.
bool is_transport_error(const py::error_already_set& e) {
    py::object httpx = rt::get(py::module_::import("sys").attr("modules"), "httpx");
    if (httpx.is_none()) return false;
    return rt::exception_matches(e, httpx.attr("TransportError"));
}

// The endpoint's path: the message of a failed last attempt names it rather
// than the whole address, since the scrub hides every text holding an
// address and the message would say nothing at all.
py::object endpoint_path(py::handle endpoint) {
    // Query and fragment are dropped with the host: a path of /v1/files followed by a query gives
    // /v1/files, and an address without a path gives "/".
    py::object path = rt::import_attr("urllib.parse", "urlsplit")(endpoint).attr("path");
    return non_empty_text(path) ? path : py::str("/");
}

// Blocks the calling thread; time.sleep releases the GIL while it waits.
void pause(double seconds) { rt::import_attr("time", "sleep")(seconds); }

py::object upload(py::object self, py::object path, py::object purpose, py::object folder, py::object public_,
                  py::object metadata, py::object filename) {
    rt::require_str(purpose, "purpose");
    rt::require_str_or_none(folder, "folder");
    rt::require_str_or_none(public_, "public");
    rt::require_str_or_none(filename, "filename");
    if (!metadata.is_none() && !rt::is_dict(metadata)) rt::type_error("metadata", "dict or None", metadata);

    py::object endpoint = py::getattr(self, "endpoint", py::none());
    if (endpoint.is_none() || !rt::truthy(endpoint))
        raise_upload_error("FileUploadError",
                           py::str(text::kMissingEndpointPrefix) + rt::text_of(global("ENV_FILE_UPLOAD_ENDPOINT")));

    py::object file_path = rt::import_attr("pathlib", "Path")(path);
    // Checked before _get_auth, so a wrong path fails without any credential work.
    if (!rt::truthy(rt::import_attr("os.path", "exists")(file_path)))
        raise_upload_error("FileUploadError", py::str(text::kMissingFilePrefix) + rt::text_of(file_path));

    auto auth = rt::read_iterable(self.attr("_get_auth")("zell"), "_get_auth result");
    if (auth.size() != 2) throw py::value_error("_get_auth must return (headers, cookies)");
    py::object headers = auth[0];
    py::object cookies = auth[1];
    // Must stay alive to the end of the function: the answer is parsed below, after
    // _post_with_retry has ended its own scope, and a message echoing a credential has to be
    // recognised there too.
    SecretScope secrets(headers, cookies);

    // An empty string counts as not given, so folder="" falls back to the client's folder just as
    // None does; the same holds for public and filename.
    py::object upload_folder = non_empty_text(folder) ? folder : py::object(self.attr("folder"));
    py::object upload_public = non_empty_text(public_) ? public_ : py::object(self.attr("public"));
    py::object local_name = file_path.attr("name");
    // guess_type returns a pair of type and encoding, and only the type is used. It is guessed
    // from the local name, not from the filename argument: report.pdf sent under the name data.bin
    // still goes out as application/pdf. An unknown extension gives None and so the octet-stream
    // type.
    py::object guessed = rt::import_attr("mimetypes", "guess_type")(local_name).attr("__getitem__")(0);
    py::object mime_type = guessed.is_none() ? py::object(py::str(kOctetStream)) : guessed;
    py::object upload_filename = non_empty_text(filename) ? filename : local_name;

    double started_at = rt::monotonic_seconds();
    py::object size = file_path.attr("stat")().attr("st_size");
    // The caller's purpose and file name are outside data in fields of the
    // trace lines: escaped so that they stay one word of one line.
    py::object logged_purpose = rt::escape_field(purpose);
    py::object logged_filename = rt::escape_field(rt::text_of(upload_filename));
    logger().info(text::kTraceStart, logged_purpose, logged_filename, size, global("_upload_attempt_count")(),
                  global("DEFAULT_TIMEOUT"));

    py::object response;
    try {
        // Only failures raised by this call write the error trace line; its elapsed time covers
        // all attempts and the pauses between them. An answer rejected by the parser below raises
        // without that line.
        response = self.attr("_post_with_retry")(
            file_path, py::arg("headers") = headers, py::arg("cookies") = cookies, py::arg("purpose") = purpose,
            py::arg("folder") = upload_folder, py::arg("public") = upload_public, py::arg("metadata") = metadata,
            py::arg("upload_filename") = upload_filename, py::arg("mime_type") = mime_type);
    } catch (py::error_already_set& e) {
        logger().warning(text::kTraceError, logged_purpose, logged_filename, rt::type_name(rt::exception_value(e)),
                         elapsed_ms(started_at));
        throw;
    }

    py::object payload = global("_parse_upload_response")(response);
    py::object url = global("_extract_upload_url")(payload);
    if (url.is_none() || !rt::truthy(url))
        raise_upload_error("FileUploadBadJsonError", py::str(text::kNoDownloadLink), response.attr("status_code"));
    logger().info(text::kTraceDone, logged_purpose, logged_filename, response.attr("status_code"),
                  elapsed_ms(started_at));
    return global("FileUploadResult")(py::arg("url") = url, py::arg("raw") = payload);
}

py::object post_with_retry(py::object self, py::object file_path, py::object headers, py::object cookies,
                           py::object purpose, py::object folder, py::object public_, py::object metadata,
                           py::object upload_filename, py::object mime_type) {
    py::object endpoint = global("_resolve_endpoint")(self.attr("endpoint"));
    py::object max_attempts = global("_upload_attempt_count")();
    long long bound = attempt_bound(max_attempts);
    // Repeats the scope upload opens, so a direct call of this method is covered as well.
    SecretScope secrets(headers, cookies);

    // Attempts count from 1, and the pause grows by 0.2 seconds up to 1.0. With a bound of 3 and
    // answers 503, 503, 200, where 503 is in RETRYABLE_HTTP_STATUS_CODES, the loop waits 0.2 and
    // 0.4 seconds and returns the third response.
    for (long long attempt = 1; attempt <= bound; ++attempt) {
        py::object response;
        py::object transport_failure;
        try {
            response = self.attr("_post_once")(
                file_path, py::arg("endpoint") = endpoint, py::arg("headers") = headers,
                py::arg("cookies") = cookies, py::arg("purpose") = purpose, py::arg("folder") = folder,
                py::arg("public") = public_, py::arg("metadata") = metadata,
                py::arg("upload_filename") = upload_filename, py::arg("mime_type") = mime_type);
        } catch (py::error_already_set& e) {
            // Anything but a transport error, such as a failure to open the file, would not be
            // cured by waiting and leaves the loop at once.
            if (!is_transport_error(e)) throw;
            transport_failure = rt::exception_value(e);
        }
        if (!transport_failure) {
            // On the last attempt even a retryable status is returned, not raised, so that the
            // parser can build the HTTP error from the response body.
            if (!is_retryable_status(response) || attempt >= bound) return response;
        } else if (attempt >= bound) {
            // Has to run before text_of reads the failure for the message, and before the failure
            // is attached as the cause; otherwise a credential quoted by the HTTP client would
            // reach both.
            scrub_error_chain(transport_failure);
            py::object message = global("_upload_context_message")(
                file_path, py::arg("endpoint") = endpoint_path(endpoint), py::arg("purpose") = purpose,
                py::arg("folder") = folder, py::arg("attempt") = attempt, py::arg("max_attempts") = max_attempts,
                py::arg("message") = rt::text_of(transport_failure));
            raise_upload_error("FileUploadError", message, py::none(), transport_failure);
        }
        pause(std::min(0.2 * static_cast<double>(attempt), 1.0));
    }
    // Reached only when the bound is below 1, since the last attempt of the loop either returns or
    // raises.
    raise_upload_error("FileUploadError", py::str(text::kNoAttemptMade));
}

py::object post_once(py::object self, py::object file_path, py::object endpoint, py::object headers,
                     py::object cookies, py::object purpose, py::object folder, py::object public_,
                     py::object metadata, py::object upload_filename, py::object mime_type) {
    py::dict data;
    data["folder"] = folder;
    data["public"] = public_;
    data["purpose"] = purpose;
    if (!metadata.is_none() && rt::truthy(metadata)) {
        py::kwargs options;
        options["ensure_ascii"] = false;
        data["metadata"] = rt::json_dumps(metadata, options);
    }
    // The client logs the endpoint's address, which may carry a token.
    rt::scrub_http_client_logs();
    // Looked up before the file is opened, so a failing import leaves no open handle behind.
    py::object post = rt::import_attr("httpx", "post");

    py::object file = rt::import_attr("builtins", "open")(file_path, "rb");
    py::object response;
    try {
        py::dict files;
        // The tuple is the client's multipart form of file name, open handle and content type; the
        // field name comes from the client object.
        files[self.attr("file_field")] = py::make_tuple(upload_filename, file, mime_type);
        response = post(endpoint, py::arg("headers") = headers, py::arg("cookies") = cookies, py::arg("data") = data,
                        py::arg("files") = files, py::arg("timeout") = global("DEFAULT_TIMEOUT"),
                        py::arg("verify") = true);
    } catch (py::error_already_set&) {
        // A failing close is swallowed here so that the request's own error is the one rethrown,
        // which the retry loop needs to recognise a transport failure. After a successful request
        // a close error does propagate.
        try {
            file.attr("close")();
        } catch (py::error_already_set&) {
        }
        throw;
    }
    file.attr("close")();
    return response;
}

}  // namespace

void add_upload_methods(py::object cls) {
    // The C++ functions take their arguments by position, so these names must follow the parameter
    // order; the internal calls above pass them by keyword and depend on the exact spelling.
    rt::def_method(
        cls, "upload", upload, py::arg("path"), py::kw_only(), py::arg("purpose"),
        py::arg("folder") = py::none(), py::arg("public") = py::none(), py::arg("metadata") = py::none(),
        py::arg("filename") = py::none(), text::kUploadDoc,
        rt::types("path: str | os.PathLike[str], purpose: str, folder: str | None, public: bool | None, "
                  "metadata: dict[str, Any] | None, filename: str | None -> FileUploadResult"));
    rt::def_method(
        cls, "_post_with_retry", post_with_retry, py::arg("file_path"), py::kw_only(),
        py::arg("headers"), py::arg("cookies"), py::arg("purpose"), py::arg("folder"), py::arg("public"),
        py::arg("metadata") = py::none(), py::arg("upload_filename"), py::arg("mime_type"), text::kPostWithRetryDoc);
    rt::def_method(
        cls, "_post_once", post_once, py::arg("file_path"), py::kw_only(),
        py::arg("endpoint"), py::arg("headers"), py::arg("cookies"), py::arg("purpose"), py::arg("folder"),
        py::arg("public"), py::arg("metadata") = py::none(), py::arg("upload_filename"), py::arg("mime_type"),
        text::kPostOnceDoc);
}

}  // namespace harbex::ostravel
