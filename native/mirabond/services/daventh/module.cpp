// harbex.mirabond.services.daventh: the durable seller-data job scheduler.
#include "daventh.hpp"

namespace d = harbex::daventh;
namespace rt = harbex::rt;

PYBIND11_MODULE(daventh, m) {
    m.doc() = "The Mirabond job scheduler: account-pool scheduling over a durable job queue, lease renewal, failover on authentication failures and runtime health.";
    // The handles are filled before the exports. Code such as the health report reaches module
    // functions through handles().module when it runs.
    d::handles().module = m;
    d::handles().shared_pool_route = rt::import_attr(d::kStore, "ACCOUNT_ROUTE_SHARED_POOL");
    d::export_tables(m);
    d::export_records(m);
    py::dict attrs;
    attrs["__doc__"] = "The Mirabond job scheduler: queues, schedules and runs seller-data scenario jobs over several accounts.";
    py::object cls = rt::make_class(m, "MirabondDaventh", reinterpret_cast<PyObject*>(&PyBaseObject_Type), attrs);
    d::handles().cls = cls;
    // The exports below attach methods to this one class object. Their functions call each other
    // through self, across files, so the class is complete after the last of them.
    d::export_scheduler(m, cls);
    d::export_lifecycle(cls);
    d::export_pool(cls);
    d::export_job(cls);
    d::export_paths(m, cls);
    rt::bind_clock_seam(m);
    rt::call_interface(m);
}
