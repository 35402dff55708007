// harbex.api.mirabond: the seller-data REST routes under /api/v1/mirabond,
// a thin adapter over the host's seller-data proxy tools.
#include "mirabond.hpp"

namespace m_api = harbex::mirabond_api;
namespace rt = harbex::rt;

namespace harbex::mirabond_api {

namespace {

// One leading letter or digit plus up to 127 more characters gives lengths of 1 to 128, the same
// bounds declare_models passes beside the pattern; change them together. "a.b-1" passes, "-a"
// fails on its first character.
constexpr const char* kJobIdPattern = "^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$";

// Python types that declare_models fills in and declare_routes reads. Until then each member is a
// null object, so a route declared earlier would get null annotations.
struct Declarations {
    py::object ExportFormat, JobId, PathJobId;
    py::object RunRequest, JobsStatusRequest, ListingRequest;
};
Declarations& decl() {
    // The function-local static is initialised once, so whatever declare_models stores is what
    // later callers see.
    static Declarations& d = rt::keep(Declarations{});
    return d;
}

// Makes the second half of a (type, Field) pair for model(). An Ellipsis default makes the field
// required; the constraints become keyword arguments of pydantic's Field.
py::object field(py::object dflt, py::dict constraints = py::dict()) {
    return py::module_::import("pydantic").attr("Field")(dflt, **constraints);
}

// Builds a request model with create_model, which takes the "__config__" and "__module__" entries
// as options and the rest as fields. The dict parameter shares the caller's object, so these two
// entries also appear in the caller's dict; build a new one for each model.
py::object model(py::module_& m, const char* name, const char* doc, py::dict fields) {
    py::module_ pydantic = py::module_::import("pydantic");
    py::dict config_attrs;
    // With extra keys forbidden, a misspelt field such as "page_sise" is a validation error
    // instead of being dropped while the default is quietly used.
    config_attrs["extra"] = pydantic.attr("Extra").attr("forbid");
    py::object config = py::module_::import("builtins").attr("type")("Config", py::make_tuple(), config_attrs);
    fields["__config__"] = config;
    fields["__module__"] = m.attr("__name__");
    py::object cls = pydantic.attr("create_model")(name, **fields);
    cls.attr("__doc__") = doc;
    m.attr(name) = cls;
    return cls;
}

py::dict kw(std::initializer_list<std::pair<const char*, py::object>> items) {
    py::dict out;
    for (auto& [k, v] : items) out[k] = v;
    return out;
}

// A constrained string whose pattern must match the whole value. The
// toolkit's own check is re.match, where "$" also matches before a final
// line break, so "job-1\n" would pass; the pattern text is kept as written,
// since it is what the request schema shows.
py::object whole_match_str(py::module_& m, const char* name, long min_length, long max_length, const char* pattern,
                           const char* doc) {
    // The result subclasses pydantic's ConstrainedStr, which applies the length bounds from the
    // class attributes; the class's own validate then does the pattern check.
    py::module_ pydantic = py::module_::import("pydantic");
    py::object regex = py::module_::import("re").attr("compile")(pattern);
    py::dict attrs;
    attrs["__module__"] = m.attr("__name__");
    attrs["__doc__"] = doc;
    attrs["min_length"] = py::int_(min_length);
    attrs["max_length"] = py::int_(max_length);
    // Kept on the class because validate captures nothing: it reads the pattern back through cls.
    attrs["regex"] = regex;
    // The toolkit reads a validator's signature, so it gets a native callable.
    py::object validate = rt::native_callable(py::cpp_function(
        [](py::object cls, py::object value) {
            // On "job-1" plus a line break, "$" can hold after the fifth character, but fullmatch
            // must also consume the sixth, so it gives None and the value is refused.
            py::object regex = cls.attr("regex");
            if (regex.attr("fullmatch")(value).is_none())
                rt::raise_instance(rt::import_attr("pydantic.errors", "StrRegexError")(
                    py::arg("pattern") = regex.attr("pattern")));
            return value;
        },
        py::name("validate"), py::arg("cls"), py::arg("value"),
        "Returns the value when the pattern matches it whole; raises the toolkit's pattern error otherwise.",
        rt::types("value: str -> str")), false, m.attr("__name__"),
        py::str(std::string(name) + ".validate"));
    // classmethod binds cls, so the toolkit calls the validator with the value alone; a plain
    // function in this place would take the value for cls.
    attrs["validate"] = py::module_::import("builtins").attr("classmethod")(validate);
    return rt::make_class(m, name, py::make_tuple(pydantic.attr("ConstrainedStr")), attrs);
}

// Fills decl() and publishes the types and models on the module. Each model field is a (type,
// Field) pair, and the limits set here are checked before a handler runs, so the handlers don't
// check them again.
void declare_models(py::module_& m) {
    py::module_ typing = py::module_::import("typing");
    py::module_ pydantic = py::module_::import("pydantic");
    // Py_Ellipsis is a borrowed singleton, so this takes a reference of its own; stealing one
    // would unbalance its count when the object is destroyed.
    py::object ellipsis = py::reinterpret_borrow<py::object>(Py_Ellipsis);
    py::object str = py::module_::import("builtins").attr("str");
    py::object integer = py::module_::import("builtins").attr("int");
    // Indexing with a tuple is what Literal["xls", "xlsx", "json"] does in Python; the three
    // become separate allowed values, not one tuple value.
    decl().ExportFormat = typing.attr("Literal")[py::make_tuple("xls", "xlsx", "json")];
    decl().JobId = whole_match_str(m, "MirabondJobId", 1, 128, kJobIdPattern,
                                  "A job ID: 1 to 128 characters, all of them in the job ID format (a trailing line break included).");
    // The path parameter takes its bounds and pattern from the type it is
    // declared with (constraints given to the marker would make the toolkit
    // replace that type by its own, which matches with re.match).
    decl().PathJobId = py::module_::import("fastapi").attr("Path")(ellipsis);
    m.attr("MirabondExportFormat") = decl().ExportFormat;
    m.attr("MirabondJobId") = decl().JobId;
    m.attr("MirabondPathJobId") = decl().PathJobId;
    // Null is accepted here, and the submit handlers then leave job_id out of the tool call
    // altogether.
    py::object optional_job_id = typing.attr("Optional")[decl().JobId];
    py::object params_type = typing.attr("Dict")[py::make_tuple(str, typing.attr("Any"))];
    py::object dict_factory = py::module_::import("builtins").attr("dict");

    py::dict run;
    run["scenario"] = py::make_tuple(str, field(ellipsis, kw({{"min_length", py::int_(1)}, {"max_length", py::int_(64)}})));
    // Field is called directly because field() passes a default first, and pydantic refuses a
    // default together with a default_factory. The factory gives each request its own empty dict.
    run["params"] = py::make_tuple(params_type, py::module_::import("pydantic").attr("Field")(
                                                    py::arg("default_factory") = dict_factory));
    run["site"] = py::make_tuple(str, field(py::str("US"), kw({{"min_length", py::int_(2)}, {"max_length", py::int_(8)}})));
    run["period"] = py::make_tuple(str, field(py::str("30d"), kw({{"min_length", py::int_(1)}, {"max_length", py::int_(32)}})));
    // The default is also the upper limit: leaving the field out asks for 100, while 0 and 101 are
    // refused.
    run["page_size"] = py::make_tuple(integer, field(py::int_(100), kw({{"ge", py::int_(1)}, {"le", py::int_(100)}})));
    run["export_format"] = py::make_tuple(decl().ExportFormat, field(py::str("xls")));
    run["job_id"] = py::make_tuple(optional_job_id, field(py::none()));
    decl().RunRequest = model(m, "MirabondRunRequest", "The request that submits a Mirabond job.", run);

    py::dict jobs;
    // Between 1 and 50 IDs, each checked as a MirabondJobId, so one malformed ID refuses the whole
    // request. Repeated IDs are not removed here.
    jobs["job_ids"] = py::make_tuple(typing.attr("List")[decl().JobId],
                                     field(ellipsis, kw({{"min_items", py::int_(1)}, {"max_items", py::int_(50)}})));
    // The same 0 to 30 range as the wait_seconds query parameter in declare_routes; keep the two
    // in step.
    jobs["wait_seconds"] = py::make_tuple(integer, field(py::int_(0), kw({{"ge", py::int_(0)}, {"le", py::int_(30)}})));
    decl().JobsStatusRequest = model(m, "MirabondJobsStatusRequest", "The request that reads the states of several Mirabond jobs.", jobs);

    py::dict listing;
    // The length limit does work the pattern doesn't: with re.match, "$" would accept ten
    // characters and a line break, but that value is 11 long and max_length refuses it.
    listing["asin"] = py::make_tuple(str, field(ellipsis, kw({{"min_length", py::int_(10)}, {"max_length", py::int_(10)},
                                                             {"regex", py::str("^[A-Za-z0-9]{10}$")}})));
    listing["station"] = py::make_tuple(str, field(py::str("GLOBAL"), kw({{"min_length", py::int_(1)}, {"max_length", py::int_(16)}})));
    listing["site"] = py::make_tuple(str, field(py::str("US"), kw({{"min_length", py::int_(2)}, {"max_length", py::int_(8)}})));
    // The default here is json, whereas a run request defaults to xls, so the two kinds of job
    // differ when the caller names no format.
    listing["export_format"] = py::make_tuple(decl().ExportFormat, field(py::str("json")));
    listing["job_id"] = py::make_tuple(optional_job_id, field(py::none()));
    decl().ListingRequest = model(m, "MirabondListingAnalysisRequest", "The request that submits a Listing Analysis job.", listing);
}

// ---- handlers
// The model's fields as named arguments; `skip_null` leaves out the unset ones.
py::dict fields_of(py::object payload, bool skip_null) {
    // A new dict is filled, leaving the payload as it was. Only None is skipped: a wait_seconds of
    // 0 or an empty params dict still reaches the tool.
    py::dict out;
    for (auto item : py::dict(payload.attr("dict")()))
        if (!skip_null || !item.second.is_none()) out[item.first] = item.second;
    return out;
}

// The authentication refusal, or none for a caller with a verified e-mail.
py::object refused() { return handles().module.attr("_authentication_error")(); }

// Turns a tool's answer into the HTTP response, with a null one first replaced by the gateway
// failure envelope. The function is looked up on the module at each call, so one set there later
// is the one used. status is handed over as the success status code.
py::object respond(py::object result, int status = 200) {
    return handles().module.attr("_result_response")(or_gateway_failure(result), status);
}

// The null check comes first so that the stripping gets an envelope. respond() repeats the check
// on the result, which is harmless because the envelope is not null.
py::object stripped(py::object result) {
    return handles().module.attr("_strip_json_exports")(or_gateway_failure(result));
}

// Parameters are taken by value because a coroutine may outlive its caller's temporaries: the
// frame owns them across the suspension. requested_format is None when the route takes no format.
rt::Async<py::object> json_result(py::object result, py::object requested_format) {
    py::object answering = handles().module.attr("_json_result_response")(
        or_gateway_failure(result), py::arg("requested_format") = requested_format);
    py::object answer = co_await std::move(answering);
    co_return answer;
}

// The handlers share this order: ask for the authentication refusal, return it if there is one,
// and only then call the proxy tool, so a refused caller never reaches the tool.
rt::Async<py::object> scenarios_api() {
    if (py::object refusal = refused(); !refusal.is_none()) co_return refusal;
    co_return respond(co_await call_tool("mirabond_scenarios", py::dict()));
}

rt::Async<py::object> quota_api() {
    if (py::object refusal = refused(); !refusal.is_none()) co_return refusal;
    co_return respond(co_await call_tool("mirabond_quota_status", py::dict()));
}

// Nulls are kept because neither field of this model can be null: job_ids is required and
// wait_seconds defaults to 0.
rt::Async<py::object> jobs_status_api(py::object payload) {
    if (py::object refusal = refused(); !refusal.is_none()) co_return refusal;
    py::object result = co_await call_tool("mirabond_jobs_status", fields_of(payload, false));
    co_return respond(stripped(result));
}

// job_id is the one field of the run model that may be null, so it is the one skip_null can drop.
// The 202 repeats the route table's value for this route; change both together.
rt::Async<py::object> submit_api(py::object payload) {
    if (py::object refusal = refused(); !refusal.is_none()) co_return refusal;
    co_return respond(co_await call_tool("mirabond_run", fields_of(payload, true)), 202);
}

// Arguments of mirabond_job_status, shared by the status, result and export handlers so that the
// names stay alike.
py::dict job_and_wait(py::object job_id, py::object wait_seconds) {
    py::dict out;
    out["job_id"] = job_id;
    out["wait_seconds"] = wait_seconds;
    return out;
}

rt::Async<py::object> job_status_api(py::object job_id, py::object wait_seconds) {
    if (py::object refusal = refused(); !refusal.is_none()) co_return refusal;
    py::object result = co_await call_tool("mirabond_job_status", job_and_wait(job_id, wait_seconds));
    co_return respond(stripped(result));
}

// Makes the same tool call as job_status_api but hands the answer on unstripped, for
// _json_result_response to build the reply from it.
rt::Async<py::object> job_result_api(py::object job_id, py::object wait_seconds) {
    if (py::object refusal = refused(); !refusal.is_none()) co_return refusal;
    py::object result = co_await call_tool("mirabond_job_status", job_and_wait(job_id, wait_seconds));
    co_return co_await json_result(result, py::none());
}

// Reads the job's state first, then picks one of three ways: a failed read is answered as it is, a
// pending or JSON job is answered from the state already read, and anything else takes a second
// call, to mirabond_export. A finished xlsx job therefore costs two tool calls, a json job one.
rt::Async<py::object> export_api(py::object job_id) {
    if (py::object refusal = refused(); !refusal.is_none()) co_return refusal;
    // A wait of 0 asks the tool for the state without a waiting time; this route has no
    // wait_seconds of its own. The null check must come before the lookups below.
    py::object status = or_gateway_failure(co_await call_tool("mirabond_job_status", job_and_wait(job_id, py::int_(0))));
    py::object data = rt::get(status, "data");
    // Compares identity with Python's True, so a missing, null or merely truthy value such as 1
    // counts as failure and no export is asked for.
    if (rt::get(status, "success").ptr() != Py_True) co_return respond(status);
    // is_dict comes first so that the two helpers get a dict; data of another shape falls through
    // to the export tool.
    if (rt::is_dict(data) && (task_is_pending(data) || rt::py_equal(export_format(data), py::str("json"))))
        co_return co_await json_result(status, py::none());
    py::dict only_job;
    only_job["job_id"] = job_id;
    co_return respond(co_await call_tool("mirabond_export", only_job));
}

rt::Async<py::object> listing_submit_api(py::object payload) {
    if (py::object refusal = refused(); !refusal.is_none()) co_return refusal;
    co_return respond(co_await call_tool("mirabond_listing_analysis_submit", fields_of(payload, true)), 202);
}

rt::Async<py::object> listing_status_api(py::object job_id) {
    if (py::object refusal = refused(); !refusal.is_none()) co_return refusal;
    py::dict args;
    args["job_id"] = job_id;
    py::object result = co_await call_tool("mirabond_listing_analysis_status", args);
    co_return respond(stripped(result));
}

// The format goes to the tool and also picks the reply: json takes the _json_result_response path,
// xls and xlsx are answered directly with 200 as the success status.
rt::Async<py::object> listing_result_api(py::object job_id, py::object export_format_value) {
    if (py::object refusal = refused(); !refusal.is_none()) co_return refusal;
    py::dict args;
    args["job_id"] = job_id;
    args["export_format"] = export_format_value;
    py::object result = co_await call_tool("mirabond_listing_analysis_result", args);
    if (rt::py_equal(export_format_value, py::str("json"))) co_return co_await json_result(result, export_format_value);
    co_return respond(result);
}

// ---- route table
struct Route {
    const char* method;
    const char* path;
    // Serves as the handler's Python name, its attribute on the module and the key of its row in
    // kRouteTexts; a name without a row there makes the module's import fail.
    const char* name;
    const char* doc;
    int success = 200;
    // This and not_json reach nothing but the API documentation, through RouteAnswers. Setting one
    // doesn't make a handler answer 202 or 409.
    bool pending = false;
    bool not_json = false;
};

// Wraps a C++ coroutine as a Python handler and registers it on the router. Args is deduced from
// fn, but the compiler can't check params against it, so a new handler argument needs its
// parameter added by hand.
template <class... Args>
void route(py::module_& m, py::object router, const Route& r, rt::Async<py::object> (*fn)(Args...),
           std::vector<py::object> params) {
    std::string qualname = r.name;
    // The lambda outlives this call along with the Python handler, so it holds copies of the
    // function pointer and the name. The arguments are moved into the coroutine, which then owns
    // them.
    py::cpp_function native([fn, qualname](Args... args) { return rt::make_coroutine(fn(std::move(args)...), qualname); });
    py::object handler = rt::coroutine_function(native, rt::signature(params, handles().JSONResponse), r.name, r.name,
                                                m.attr("__name__"),
                                                py::str(r.doc));
    m.attr(r.name) = handler;
    py::list methods;
    methods.append(r.method);
    // has_inputs follows from the parameter list: the quota route passes none and so documents the
    // envelope's 422, while a route with a payload or job_id leaves 422 to the toolkit.
    RouteAnswers answers{r.success, r.pending, r.not_json, !params.empty()};
    auto [summary, description] = route_text(r.name);
    router.attr("add_api_route")(r.path, handler, py::arg("methods") = methods, py::arg("status_code") = r.success,
                                 py::arg("summary") = summary, py::arg("description") = description,
                                 py::arg("responses") = route_responses(answers),
                                 py::arg("dependencies") = credential_carriers());
}

// Needs decl() filled and handles().JSONResponse already replaced, since each route's signature
// takes its types from them.
void declare_routes(py::module_& m, py::object route_class) {
    py::module_ fastapi = py::module_::import("fastapi");
    py::object depends = fastapi.attr("Depends")(rt::import_attr("harbex.api.auth", "require_corvane_principal"));
    py::list tags, dependencies;
    tags.append("mirabond");
    dependencies.append(depends);
    // The dependency and route class are set on the router so that routes added to it inherit
    // them: the principal check runs before the handler, and the body is read through
    // MirabondRequest.
    py::object router = fastapi.attr("APIRouter")(py::arg("prefix") = "/api/v1/mirabond", py::arg("tags") = tags,
                                                  py::arg("dependencies") = dependencies,
                                                  py::arg("route_class") = route_class);
    m.attr("router") = router;

    using K = rt::ParamKind;
    py::object str = py::module_::import("builtins").attr("str");
    py::object integer = py::module_::import("builtins").attr("int");
    // The null handle stands where the other parameters give a default, so payload has none. The
    // toolkit reads a parameter typed as a model from the JSON body.
    auto payload = [&](py::object model) { return rt::parameter("payload", K::positional_or_keyword, py::handle(), model); };
    // The name must equal the {job_id} placeholder in the path, because the toolkit matches them
    // by name.
    auto job_id = [&] { return rt::parameter("job_id", K::positional_or_keyword, decl().PathJobId, decl().JobId); };
    auto wait = [&] {
        py::object query = fastapi.attr("Query")(0, py::arg("ge") = 0, py::arg("le") = 30);
        return rt::parameter("wait_seconds", K::positional_or_keyword, query, integer);
    };
    py::object format_query = fastapi.attr("Query")("json");

    route(m, router, {"GET", "/scenarios", "mirabond_scenarios_api", "The Mirabond scenarios the collector supports now."}, &scenarios_api, {});
    route(m, router, {"GET", "/quota", "mirabond_quota_api", "The current user's daily Mirabond quota."}, &quota_api, {});
    // The method keeps this path apart from GET /jobs/{job_id}: a GET of /jobs/status matches that
    // route instead, with "status" as a well-formed job ID.
    route(m, router, {"POST", "/jobs/status", "mirabond_jobs_status_api", "The states of several Mirabond jobs."}, &jobs_status_api,
          {payload(decl().JobsStatusRequest)});
    route(m, router, {"POST", "/jobs", "mirabond_submit_api", "Submits a Mirabond job and returns its queue snapshot.", 202}, &submit_api,
          {payload(decl().RunRequest)});
    route(m, router, {"GET", "/jobs/{job_id}", "mirabond_job_status_api", "The state of one Mirabond job."}, &job_status_api,
          {job_id(), wait()});
    // The trailing values are success 200, pending and not_json, so the documentation lists 202
    // and 409 here. A {job_id} placeholder doesn't span a slash, so this path never lands in the
    // plain status route.
    route(m, router, {"GET", "/jobs/{job_id}/result", "mirabond_job_result_api", "A Mirabond job's result as inline JSON.", 200, true, true},
          &job_result_api, {job_id(), wait()});
    route(m, router, {"GET", "/jobs/{job_id}/export", "mirabond_export_api", "A job's export: the data itself for a JSON job, the download details for a file job.", 200, true},
          &export_api, {job_id()});
    route(m, router, {"POST", "/listing-analysis/jobs", "mirabond_listing_analysis_submit_api", "Submits a Listing Analysis job.", 202},
          &listing_submit_api, {payload(decl().ListingRequest)});
    route(m, router, {"GET", "/listing-analysis/jobs/{job_id}", "mirabond_listing_analysis_status_api",
                      "The state of a Listing Analysis job."},
          &listing_status_api, {job_id()});
    route(m, router, {"GET", "/listing-analysis/jobs/{job_id}/result", "mirabond_listing_analysis_result_api",
                      "The final result of a Listing Analysis job.", 200, true},
          &listing_result_api,
          {job_id(), rt::parameter("export_format", K::positional_or_keyword, format_query, decl().ExportFormat)});
}

}  // namespace

// The order matters: the models must exist before the routes name them. export_intake, being an
// argument, has finished before declare_routes starts, so the signatures carry the replaced JSON
// response class.
void export_routes(py::module_& m) {
    declare_models(m);
    declare_routes(m, export_intake(m));
}

}  // namespace harbex::mirabond_api

PYBIND11_MODULE(mirabond, m) {
    m.doc() = "The Mirabond seller-data REST routes: ten routes under /api/v1/mirabond, each served by the host's data-collection proxy tools.";
    // Set before the export functions, because handlers find their helpers through this handle.
    m_api::handles().module = m;
    // export_intake takes this as the base of its own response class and then stores the subclass
    // in the same place, so it has to be set before export_routes.
    m_api::handles().JSONResponse = py::module_::import("fastapi.responses").attr("JSONResponse");
    m.attr("_logger") = m_api::log().logger();
    m_api::export_gateway(m);
    m_api::export_answers(m);
    m_api::export_routes(m);
    // Limits a star import to the three request models and the router; the handlers and helper
    // types stay reachable as attributes.
    py::list names;
    for (const char* n : {"MirabondJobsStatusRequest", "MirabondListingAnalysisRequest", "MirabondRunRequest", "router"})
        names.append(n);
    m.attr("__all__") = names;
    rt::call_interface(m);
}
