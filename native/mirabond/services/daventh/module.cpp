// harbex.mirabond.services.daventh: the durable seller-data job scheduler.
#include "daventh.hpp"

namespace d = harbex::daventh;
namespace rt = harbex::rt;

PYBIND11_MODULE(daventh, m) {
    m.doc() = "米拉邦任务调度器：持久任务队列上的账号池调度、租约续期、认证失败切换与运行态健康。";
    d::handles().module = m;
    d::handles().shared_pool_route = rt::import_attr(d::kStore, "ACCOUNT_ROUTE_SHARED_POOL");
    d::export_tables(m);
    py::dict attrs;
    attrs["__doc__"] = "米拉邦任务调度器：为多个账号排队、调度并执行卖家数据场景任务。";
    py::object cls = rt::make_class(m, "MirabondDaventh", reinterpret_cast<PyObject*>(&PyBaseObject_Type), attrs);
    d::handles().cls = cls;
    d::export_scheduler(m, cls);
    d::export_lifecycle(cls);
    d::export_pool(cls);
    d::export_job(cls);
    d::export_paths(m, cls);
    rt::bind_clock_seam(m);
    rt::call_interface(m);
}
