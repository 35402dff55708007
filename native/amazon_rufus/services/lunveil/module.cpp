// harbex.amazon_rufus.services.lunveil: the facade of the host's Rufus tools.
//
// RufusLunveil binds the caller's credential folder and credentials to fresh
// collector objects for one request, publishes the report of collected
// answers, and makes every answer MCP-safe: only the keys an operation
// allows, and no sensitive key at any depth of records, lists, tuples or
// sets. Host names are module attributes read at call time.
#include "rt/all.hpp"
#include "rt/calls.hpp"
#include "rt/pyclass.hpp"

namespace rt = harbex::rt;

namespace {

// Implements the facade class from free functions that take self. An operation checks its
// arguments, calls the manager, consent store or publisher, and passes the record to finish, which
// picks the permitted keys and then runs the sensitive-key check before wrapping the answer. get
// builds its summary itself and platform_cookie_get adds to a picked payload, but both end in the
// same check. The helper steps are called as attributes of self, so a subclass can override them.
// for_current_request assembles the collaborators for one caller.
PyObject* module_slot = nullptr;
// Depends on module_slot, which the module's import sets, so it must not be called before then.
py::object global(const char* name) { return rt::module_global(module_slot, name); }

namespace text {
const char* const kModuleDoc = "The Amazon Rufus tools' facade for the MCP server.";
const char* const kClassDoc = "The Rufus MCP tools' operations: credential binding, answers with sensitive values left out, and report writing.";
const char* const kPickDoc = "按 allowlist 构造响应。";
const char* const kResultDoc = "构造 MCP-safe 结果并执行敏感字段保护。";
const char* const kAssertDoc = "阻止敏感字段穿透到 MCP 响应。";
const char* const kGetDoc = "Asks Rufus, publishes the report and returns an MCP-safe summary of it.";
const char* const kConsentStatusDoc = "An MCP-safe summary of the remote-consent preference of a country's marketplace.";
const char* const kConsentSetDoc = "Stores the remote-consent preference of a country's marketplace and returns an MCP-safe summary.";
const char* const kLoginStatusDoc = "An MCP-safe summary of the login state Rufus needs before asking.";
const char* const kWatchLoginDoc = "Runs the Amazon login capture and returns an MCP-safe summary of what was stored.";
const char* const kLogoutDoc = "Clears the Rufus login state and returns an MCP-safe summary.";
const char* const kCookieSaveDoc = "Stores the Amazon Rufus login state content through the ZELL platform cookie service and returns a summary without sensitive values.";
const char* const kCookieGetDoc = "Reads the content of the ZELL platform cookie service; sensitive text is hidden unless include_content is true.";
const char* const kCurlSaveDoc = "Stores a Copy-as-cURL state and returns a summary without sensitive values.";
const char* const kSensitive = "MCP 响应包含敏感字段：";
const char* const kAllowedMissing = "allowed 不能为空";
const char* const kNextAction = "请读取 report_path 做回答质量判断，最终向用户返回 report_url。";
}  // namespace text

// Entries must be in lower case, because guard lowers each key before comparing. Whole names are
// compared, so "cookie" is caught while "cookie_count" and "content_length" pass.
const char* const kSensitiveKeys[] = {"authorization", "content", "cookie", "cookies", "curl", "curl_data",
                                      "headers", "localstorage", "payload", "payload_template", "request_body",
                                      "request_headers", "seed", "seed_request", "storage_state", "upload_payload"};

// The order given here becomes the key order of the answer, since pick_payload walks this list.
py::list names(std::initializer_list<const char*> keys) {
    py::list out;
    for (const char* k : keys) out.append(k);
    return out;
}

// Refuses None as well as other types, before a manager or store is called.
void require_text(py::handle value, const char* name) {
    if (!rt::is_str(value)) rt::type_error(name, "str", value);
}
// None stands for no exceptions and gives an empty set. Sets and frozensets are accepted as they
// are, but a list is refused. The names should be in lower case, because guard compares them with
// lowered keys.
py::object allowed_set(py::handle allowed, const char* name) {
    if (allowed.is_none()) return py::reinterpret_steal<py::object>(PyFrozenSet_New(nullptr));
    if (!PyAnySet_Check(allowed.ptr())) rt::type_error(name, "set or None", allowed);
    return py::reinterpret_borrow<py::object>(allowed);
}

// Depth first over records, lists, tuples and sets; the first offending key
// ends the walk. Record values are walked even under an allowed key.
void guard(py::handle value, py::handle sensitive, py::handle allowed, int depth) {
    // The payload itself has depth 0, so a value nested 201 levels down is refused. The limit
    // keeps deep data from exhausting the native stack and also ends the walk of a container that
    // holds itself.
    if (depth > 200) throw py::value_error("MCP 响应嵌套过深");
    if (rt::is_dict(value)) {
        for (auto item : py::reinterpret_borrow<py::dict>(value)) {
            // Keys are compared as lower-case text, so "Cookie" is treated as "cookie", and a key
            // that is not a string is judged by its text form.
            py::object key = rt::lower(rt::text_of(item.first));
            // An allowed name applies at any depth, not just at the top level of the payload.
            if (rt::contains(sensitive, key) && !rt::contains(allowed, key))
                throw py::value_error(std::string(text::kSensitive) + rt::to_utf8(rt::text_of(item.first)));
            guard(item.second, sensitive, allowed, depth + 1);
        }
    } else if (rt::is_list(value) || rt::is_tuple(value) || PyAnySet_Check(value.ptr())) {
        // Containers inside containers are followed the same way, so a dict in a tuple in a list
        // is still checked. Other values, such as strings and numbers, end the recursion.
        for (py::handle item : value) guard(item, sensitive, allowed, depth + 1);
    }
}

// Returns None when the value passes and raises ValueError at the first offending key. The list of
// names is read from self, so a subclass can replace _SENSITIVE_KEYS.
py::object assert_no_sensitive_keys(py::object self, py::object value, py::object allowed_sensitive_keys) {
    py::object allowed = allowed_set(allowed_sensitive_keys, "allowed_sensitive_keys");
    guard(value, self.attr("_SENSITIVE_KEYS"), allowed, 0);
    return py::none();
}

// Copies the listed keys into a new dict, in the order of the list. A key missing from the record
// is left out rather than filled with None, so callers cannot rely on each listed key being
// present. Values are shared with the record, not copied.
py::object pick_payload(py::object self, py::object data, py::object keys) {
    rt::require_dict(data, "data");
    rt::require_list(keys, "keys");
    py::dict out;
    for (py::handle key : keys)
        if (rt::contains(data, key) && !rt::contains(out, key)) out[key] = data[key];
    return out;
}

// The last step of each operation: the payload is checked first and wrapped second, so a payload
// that fails the check produces no answer at all.
py::object result(py::object self, py::object payload, py::object allowed_sensitive_keys) {
    rt::require_dict(payload, "payload");
    // Called for its type check alone; the result is dropped and the original argument is passed
    // on. A wrong type therefore fails here, even when a subclass replaces the key check.
    allowed_set(allowed_sensitive_keys, "allowed_sensitive_keys");
    self.attr("_assert_no_sensitive_keys")(payload, py::arg("allowed_sensitive_keys") = allowed_sensitive_keys);
    return global("RufusMcpResult")(py::arg("payload") = payload).attr("to_dict")();
}

void init(py::object self, py::object rufus_manager, py::object remote_consent_store, py::object report_publisher) {
    self.attr("rufus_manager") = rufus_manager;
    self.attr("remote_consent_store") = remote_consent_store;
    // Without a publisher, a default Calvetry is created, which makes its own upload client and so
    // carries no JWT or session id of a caller. for_current_request passes a publisher to avoid
    // that.
    self.attr("report_publisher") = rt::truthy(report_publisher) ? report_publisher : global("Calvetry")();
}

// Builds fresh collaborators for one request, in order of dependency: login client, transport and
// uploader, publisher, consent store, manager, and finally the facade. Without a credential folder
// the login client and consent store are created with their own defaults.
py::object for_current_request(py::object cls, py::object credential_dir, py::object jwt, py::object session_id) {
    // Both values are checked before anything is built, so a wrong type leaves no half-made set of
    // clients. None is allowed for either.
    rt::require_str_or_none(jwt, "jwt");
    rt::require_str_or_none(session_id, "session_id");
    bool has_dir = rt::truthy(credential_dir);
    py::object auth = has_dir ? global("AuthClient")(py::arg("base_dir") = credential_dir) : global("AuthClient")();
    // Transport and uploader share one login client, so asking Rufus and uploading the report work
    // with the same credentials.
    py::object transport = global("RufusTransportClient")(py::arg("auth_client") = auth);
    py::object uploader = global("FileUploadClient")(py::arg("auth_client") = auth, py::arg("jwt") = jwt,
                                                     py::arg("session_id") = session_id);
    py::object publisher = global("Calvetry")(py::arg("file_upload_client") = uploader);
    // The consent store gets the amazon-rufus subfolder of the credential folder, while the login
    // client uses the folder itself. __truediv__ is the method behind Python's path / name.
    py::object consent =
        has_dir ? global("RemoteConsentStore")(
                      py::arg("base_dir") = rt::import_attr("pathlib", "Path")(credential_dir).attr("__truediv__")("amazon-rufus"))
                : global("RemoteConsentStore")();
    py::object manager = global("RufusManager")(py::arg("transport_client") = transport);
    // Calls the class it was invoked on, so a subclass gets an instance of its own type. Its
    // constructor must accept these three keywords.
    return cls(py::arg("rufus_manager") = manager, py::arg("remote_consent_store") = consent,
               py::arg("report_publisher") = publisher);
}

// Converts the result of a request method so that it can be passed as keywords. None gets an error
// naming the method, which is easier to trace than a failed conversion.
py::dict as_mapping(py::object value, const char* what) {
    if (value.is_none()) throw py::type_error(std::string(what) + " must return a mapping, not None");
    return py::dict(value);
}

py::object upper_text(py::handle value) {
    // A missing ASIN or country appears as empty text in the summary, not as "NONE".
    if (!rt::truthy(value)) return py::str("");
    return rt::upper(rt::strip(rt::text_of(value)));
}

// Runs in the order collect, count, publish, summarise. An error in one step stops the later ones,
// and a failed upload reaches the caller as the publisher raised it.
py::object get(py::object self, py::object request) {
    py::dict kwargs = as_mapping(request.attr("to_backend_kwargs")(), "to_backend_kwargs");
    py::object data = self.attr("rufus_manager").attr("get_backend")(**kwargs);
    // Counts first: a record they cannot be read from fails before anything
    // is written or uploaded, so a retry does not upload twice.
    py::object raw_count = rt::get(data, "question_count");
    py::object question_count;
    // A missing count and a count of 0 both fall back to the number of questions. The publisher's
    // metadata differs in this point, as it keeps a 0 that was given.
    if (rt::truthy(raw_count)) {
        // Converts as Python's int() does, so "12" becomes 12, while "abc" raises ValueError here,
        // ahead of publishing.
        question_count = py::reinterpret_steal<py::object>(PyNumber_Long(raw_count.ptr()));
        // The C API signals failure with null and a pending Python error; throwing
        // error_already_set passes that error on.
        if (!question_count) throw py::error_already_set();
    } else {
        py::object questions = rt::get(data, "questions");
        question_count = py::int_(rt::truthy(questions) ? py::len(questions) : 0);
    }
    py::object answers = rt::get(data, "answers");
    // Anything but a list of answers counts as 0, the same rule the publisher applies to its
    // metadata.
    py::int_ answer_count(rt::is_list(answers) ? py::len(answers) : 0);

    py::object published = self.attr("report_publisher").attr("publish")(data);
    py::dict summary;
    // as_posix writes the path with forward slashes, also on Windows.
    summary["report_path"] = rt::import_attr("pathlib", "Path")(published.attr("path")).attr("as_posix")();
    summary["report_url"] = published.attr("url");
    summary["asin"] = upper_text(rt::get(data, "asin"));
    summary["country"] = upper_text(rt::get(data, "country"));
    summary["question_count"] = question_count;
    summary["answer_count"] = answer_count;
    summary["next_action"] = text::kNextAction;
    // The summary is built key by key, so there is nothing to pick, but it still goes through the
    // sensitive-key check.
    return self.attr("_result")(summary);
}

// Picking comes before checking. A sensitive key at the top of the record is therefore dropped
// quietly when it is not listed, while one nested inside a listed value still raises.
py::object finish(py::object self, py::object record, py::list keys) {
    return self.attr("_result")(self.attr("_pick_payload")(record, keys));
}

py::object remote_consent_status(py::object self, py::object country) {
    require_text(country, "country");
    py::object record = self.attr("remote_consent_store").attr("status")(country);
    // Uses the same key list as remote_consent_set, so reading and storing a preference give
    // answers of the same shape.
    return finish(self, record, names({"country", "status", "use_remote_authorization", "updated_at", "source"}));
}

// The store receives the raw country and allowed values from the request, with "mcp" recorded as
// the source of the change.
py::object remote_consent_set(py::object self, py::object request) {
    py::object allowed = request.attr("allowed");
    // Tested against None and not for truth, because False is a valid choice and has to be stored.
    if (allowed.is_none()) throw py::value_error(text::kAllowedMissing);
    py::object record = self.attr("remote_consent_store")
                            .attr("save")(py::arg("country") = request.attr("country"), py::arg("allowed") = allowed,
                                          py::arg("source") = "mcp");
    return finish(self, record, names({"country", "status", "use_remote_authorization", "updated_at", "source"}));
}

py::object login_status(py::object self, py::object country) {
    require_text(country, "country");
    py::object record = self.attr("rufus_manager").attr("login_status")(py::arg("country") = country);
    // The answer reports cookies as a count and the streaming request as a flag. Those key names
    // differ from the sensitive ones, so they pass the check without an exception.
    return finish(self, record, names({"country", "status", "has_login_state", "can_get_backend",
                                       "session_cookie_count", "has_streaming_request"}));
}

py::object watch_login(py::object self, py::object request) {
    // The request object decides which keywords the manager receives; this method does not name
    // them.
    py::dict kwargs = as_mapping(request.attr("to_manager_kwargs")(), "to_manager_kwargs");
    py::object record = self.attr("rufus_manager").attr("watch_login")(**kwargs);
    // The captured login appears as counts and flags, and other keys the manager returns are
    // dropped.
    return finish(self, record, names({"country", "asin", "saved", "login_detected", "cookie_count", "origin_count",
                                       "streaming_request_saved", "has_payload_template"}));
}

py::object logout(py::object self, py::object country, py::object include_browser_profile) {
    require_text(country, "country");
    // The flag is reduced to a real bool, so the manager does not see values such as 1 or None.
    py::object record = self.attr("rufus_manager")
                            .attr("logout")(py::arg("country") = country,
                                            py::arg("include_browser_profile") = py::bool_(rt::truthy(include_browser_profile)));
    return finish(self, record, names({"country", "state_deleted", "browser_profile_deleted", "mcp_state_cleared"}));
}

py::object platform_cookie_save(py::object self, py::object platform, py::object country, py::object content) {
    require_text(platform, "platform");
    require_text(country, "country");
    require_text(content, "content");
    py::object record = self.attr("rufus_manager")
                            .attr("save_platform_cookie")(py::arg("platform") = platform, py::arg("country") = country,
                                                          py::arg("content") = content);
    // The caller's content goes to the manager, but the answer gives its length, not the text.
    return finish(self, record, names({"platform", "country", "status", "message", "content_length"}));
}

// Reads the stored content in both modes. The flag decides just whether the text joins the answer,
// so has_content is correct even when the text is withheld.
py::object platform_cookie_get(py::object self, py::object platform, py::object country, py::object include_content) {
    require_text(platform, "platform");
    require_text(country, "country");
    bool include = rt::truthy(include_content);
    py::object record = self.attr("rufus_manager")
                            .attr("get_platform_cookie")(py::arg("platform") = platform, py::arg("country") = country);
    // "content" is deliberately missing from this list; it is added below, and then just on
    // request. pick_payload returns a new dict, so the additions do not change the manager's
    // record.
    py::object payload =
        self.attr("_pick_payload")(record, names({"platform", "country", "status", "message", "content_length"}));
    py::object raw = rt::get(record, "content");
    // A missing or empty content becomes empty text, which makes has_content false.
    py::str content = rt::truthy(raw) ? rt::text_of(raw) : py::str("");
    payload["has_content"] = py::bool_(py::len(content) > 0);
    // Leaves before the text is put into the payload, so this path needs no exception from the
    // check.
    if (!include) return self.attr("_result")(payload);
    payload["content"] = content;
    // "content" is one of the sensitive names, so the check would refuse the payload without this
    // exception. It holds for this call alone, and other names such as "cookie" are still refused.
    py::set allowed;
    allowed.add(py::str("content"));
    return self.attr("_result")(payload, py::arg("allowed_sensitive_keys") = allowed);
}

// Takes the copied cURL text and answers with counts and flags describing what was saved.
py::object curl_save(py::object self, py::object asin, py::object country, py::object raw_curl) {
    require_text(asin, "asin");
    require_text(country, "country");
    require_text(raw_curl, "raw_curl");
    py::object record = self.attr("rufus_manager")
                            .attr("save_curl")(py::arg("asin") = asin, py::arg("country") = country,
                                               py::arg("raw_curl") = raw_curl);
    // "has_curl" and "has_payload_template" are different names from the sensitive "curl" and
    // "payload_template", so the answer passes the check.
    return finish(self, record, names({"country", "asin", "saved", "cookie_count", "header_count", "has_curl",
                                       "has_payload_template"}));
}

}  // namespace

PYBIND11_MODULE(lunveil, m) {
    py::options options;
    // Keeps pybind11 from adding its generated signatures to the docstrings, which then hold the
    // texts given here. The setting lasts as long as the options object, that is, until this
    // function ends.
    options.disable_function_signatures();
    m.doc() = text::kModuleDoc;
    // Set during import, since the methods find the classes stored below through it.
    module_slot = m.ptr();
    // The names assigned from here on are the ones global() asks for, so renaming one needs the
    // same change where it is looked up.
    m.attr("Calvetry") = rt::import_attr("harbex.amazon_rufus.services.calvetry", "Calvetry");
    m.attr("FileUploadClient") = rt::import_attr("harbex.shared.ostravel", "FileUploadClient");
    m.attr("AuthClient") = rt::import_attr("harbex.auth", "AuthClient");
    m.attr("RufusTransportClient") = rt::import_attr("harbex.amazon_rufus.transport.client", "RufusTransportClient");
    m.attr("RemoteConsentStore") = rt::import_attr("harbex.amazon_rufus.services.remote_consent", "RemoteConsentStore");
    m.attr("RufusManager") = rt::import_attr("harbex.amazon_rufus.services.manager", "RufusManager");
    py::module_ models = rt::import_module("harbex.amazon_rufus.domain.mcp_models");
    // RufusMcpResult is needed by result; the request classes are offered to importers, and the
    // methods here just call the methods and attributes of the objects they receive.
    for (const char* name : {"RufusGetRequest", "RufusWatchLoginRequest", "RufusRemoteConsentRequest", "RufusMcpResult"})
        m.attr(name) = models.attr(name);

    py::dict attrs;
    attrs["__doc__"] = py::str(text::kClassDoc);
    py::list keys;
    for (const char* k : kSensitiveKeys) keys.append(k);
    // A frozenset cannot be changed by accident, which matters because the class attribute is
    // shared by the instances. PyFrozenSet_New returns a new reference, so it is taken over and
    // not borrowed.
    attrs["_SENSITIVE_KEYS"] = py::reinterpret_steal<py::object>(PyFrozenSet_New(keys.ptr()));
    py::object cls = rt::make_class(m, "RufusLunveil", py::tuple(), attrs);
    // The collaborators are keyword-only, and for_current_request passes them that way. The first
    // two have no default and must be given.
    rt::def_method(cls, "__init__", init, py::kw_only(), py::arg("rufus_manager"), py::arg("remote_consent_store"),
                   py::arg("report_publisher") = py::none(),
                   rt::types("rufus_manager: RufusManager, remote_consent_store: RemoteConsentStore, "
                             "report_publisher: Calvetry | None -> None"));
    // This name and the next two are used by the code above through self, so they have to stay in
    // step with those calls.
    rt::def_method(cls, "_pick_payload", pick_payload, py::arg("data"), py::arg("keys"), text::kPickDoc);
    // The exception list is keyword-only, so lifting the check for a name is always spelled out at
    // the call.
    rt::def_method(cls, "_result", result, py::arg("payload"), py::kw_only(),
                   py::arg("allowed_sensitive_keys") = py::none(), text::kResultDoc);
    rt::def_method(cls, "_assert_no_sensitive_keys", assert_no_sensitive_keys, py::arg("value"), py::kw_only(),
                   py::arg("allowed_sensitive_keys") = py::none(), text::kAssertDoc);
    rt::def_method(cls, "get", get, py::arg("request"), text::kGetDoc,
                   rt::types("request: harbex.amazon_rufus.domain.mcp_models.RufusGetRequest -> dict[str, Any]"));
    rt::def_method(cls, "remote_consent_status", remote_consent_status, py::arg("country"), text::kConsentStatusDoc,
                   rt::types("country: str -> dict[str, Any]"));
    rt::def_method(cls, "remote_consent_set", remote_consent_set, py::arg("request"), text::kConsentSetDoc,
                   rt::types("request: harbex.amazon_rufus.domain.mcp_models.RufusRemoteConsentRequest -> dict[str, Any]"));
    rt::def_method(cls, "login_status", login_status, py::arg("country"), text::kLoginStatusDoc,
                   rt::types("country: str -> dict[str, Any]"));
    rt::def_method(cls, "watch_login", watch_login, py::arg("request"), text::kWatchLoginDoc,
                   rt::types("request: harbex.amazon_rufus.domain.mcp_models.RufusWatchLoginRequest -> dict[str, Any]"));
    // The default is true, so a plain logout also asks the manager to clear the browser profile.
    rt::def_method(cls, "logout", logout, py::kw_only(), py::arg("country"), py::arg("include_browser_profile") = true,
                   text::kLogoutDoc, rt::types("country: str, include_browser_profile: bool -> dict[str, Any]"));
    rt::def_method(cls, "platform_cookie_save", platform_cookie_save, py::kw_only(), py::arg("platform"),
                   py::arg("country"), py::arg("content"), text::kCookieSaveDoc,
                   rt::types("platform: str, country: str, content: str -> dict[str, Any]"));
    // The default is false, so a caller has to ask for the stored text explicitly.
    rt::def_method(cls, "platform_cookie_get", platform_cookie_get, py::kw_only(), py::arg("platform"),
                   py::arg("country"), py::arg("include_content") = false, text::kCookieGetDoc,
                   rt::types("platform: str, country: str, include_content: bool -> dict[str, Any]"));
    rt::def_method(cls, "curl_save", curl_save, py::kw_only(), py::arg("asin"), py::arg("country"),
                   py::arg("raw_curl"), text::kCurlSaveDoc,
                   rt::types("asin: str, country: str, raw_curl: str -> dict[str, Any]"));

    // The per-request constructor is a class method; it takes the caller's
    // JWT and session id, so it answers misfit calls through the call
    // interface like every other callable.
    py::cpp_function factory(for_current_request, py::name("for_current_request"),
                             "A RufusLunveil for the current MCP request: the request's own credential folder credential_dir, and the "
                             "caller's zell jwt and session_id.",
                             py::arg("cls"),
                             py::arg("credential_dir") = py::none(), py::kw_only(), py::arg("jwt") = py::none(),
                             py::arg("session_id") = py::none(),
                             rt::types("credential_dir: str | os.PathLike[str] | None, jwt: str | None, "
                                       "session_id: str | None -> RufusLunveil"));
    rt::call_interface(m);
    // Wraps the factory under the name RufusLunveil.for_current_request before it is attached to
    // the class.
    py::object native = rt::native_callable(factory, false, m.attr("__name__"),
                                            py::str("RufusLunveil.for_current_request"));
    // A class method passes the class as the first argument, which fills the factory's cls
    // parameter. The call returns a new reference, so it is taken over here.
    cls.attr("for_current_request") = py::reinterpret_steal<py::object>(PyClassMethod_New(native.ptr()));
}
