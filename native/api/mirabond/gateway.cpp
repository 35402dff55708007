// The authentication refusal and the one guarded call of a proxy tool.
#include "mirabond.hpp"

namespace harbex::mirabond_api {

namespace {

// Checks for a signed-in user and runs proxy tools so that ordinary Python errors come back as
// failure envelopes. The check answers None when a user email is found, otherwise a finished 401
// response. A tool call goes from call_tool through the module's Python attribute to the guarded
// call, which adds telemetry and awaits the tool.
py::object authentication_error() {
    py::object email = rt::import_attr("harbex.mcp.tools.helpers", "_get_authenticated_user_email")();
    if (rt::truthy(email)) return py::none();
    return json_response(401, failure_envelope("authentication_required", kSignInFirst));
}

rt::Async<py::object> call_gateway_proxy(py::object fn, py::kwargs kwargs) {
    py::object wrap = rt::import_attr("harbex.mcp.instrumentation", "telemetry_wrap");
    py::object wrapper = wrap(fn, py::arg("module") = "mirabond", py::arg("runtime_role") = "gateway_proxy");
    py::object failure;
    try {
        py::dict arguments(kwargs.attr("copy")());
        py::object calling = wrapper(**arguments);
        py::object result = co_await std::move(calling);
        // Raised inside the try, so a wrong result type is logged and answered like a tool's own
        // error. None passes through to the caller.
        if (!result.is_none() && !rt::is_dict(result))
            rt::raise(PyExc_TypeError, std::string("代理工具返回了非字典结果"));
        co_return result;
    } catch (py::error_already_set& e) {
        // Exceptions outside Exception, such as asyncio's CancelledError, must travel on, or
        // cancelling the request would look like a failed tool.
        if (!e.matches(PyExc_Exception)) throw;
        failure = rt::exception_value(e);
    }
    py::object name = py::getattr(fn, "__name__", py::str("unknown"));
    py::str error_type = py::str(py::handle(reinterpret_cast<PyObject*>(Py_TYPE(failure.ptr()))).attr("__name__"));
    log().with_traceback(40, "Mirabond REST Collector 代理异常: tool=%s error_type=%s",
                         py::make_tuple(rt::text_of(name), error_type), failure);
    co_return gateway_failure();
}

}  // namespace

rt::Async<py::object> call_tool(const char* tool, py::dict kwargs) {
    py::object fn = rt::import_module(kProxy).attr(tool);
    // Looked up on the module at each call, so a replacement set from Python takes effect here
    // too.
    py::object calling = handles().module.attr("_call_gateway_proxy")(fn, **kwargs);
    py::object result = co_await std::move(calling);
    co_return result;
}

void export_gateway(py::module_& m) {
    m.def("_authentication_error", &authentication_error);
    rt::def_async(m, "_call_gateway_proxy", &call_gateway_proxy, py::arg("fn"), py::pos_only());
}

}  // namespace harbex::mirabond_api
