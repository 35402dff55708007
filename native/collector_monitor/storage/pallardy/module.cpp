// harbex.collector_monitor.storage.pallardy: the collector monitor's
// read-only repository.
#include "pallardy.hpp"

namespace pal = harbex::pallardy;
namespace rt = harbex::rt;

// Assembles the Python module: limits, table names and labels become attributes, then the masks,
// value helpers and MySQL connection are registered, and last the repository class is built and
// passed to the two exports that take it. The MySQL part depends on this module's import name,
// because it looks its exception class up there when a statement fails.
PYBIND11_MODULE(pallardy, m) {
    m.doc() = "Read-only, masked summaries of seller-data accounts, daily MCP quota use and MCP tool calls.";
    m.attr("_MAX_ROWS") = pal::kMaxRows;
    m.attr("_MAX_BOUND_USERS_PER_ACCOUNT") = pal::kMaxBoundUsers;
    m.attr("_MAX_ACTIVE_TASKS_PER_ACCOUNT") = pal::kMaxActiveTasks;
    m.attr("_ACCOUNT_TABLE") = pal::kAccountTable;
    m.attr("_BINDING_TABLE") = pal::kBindingTable;
    m.attr("_TASK_TABLE") = pal::kTaskTable;
    m.attr("_ACCOUNT_EVENT_TABLE") = pal::kEventTable;
    m.attr("_QUARANTINE_TABLE") = pal::kQuarantineTable;
    m.attr("_QUOTA_TABLE") = pal::kQuotaTable;
    m.attr("_MCP_CALL_TABLE") = pal::kCallTable;
    py::dict labels;
    labels["external_pnd"] = "Quorlane";
    m.attr("_SERVICE_LABELS") = labels;
    m.attr("_SHANGHAI_TZ") = pal::shanghai_tz();

    pal::export_masks(m);
    pal::export_values(m);
    pal::export_mysql(m);
    // Created here because export_sources and export_summaries both need the finished class object
    // to work on.
    py::object repository =
        rt::make_class(m, "AccountMonitorRepository", py::module_::import("builtins").attr("object"));
    repository.attr("__doc__") = "Read-only summaries of the collector's accounts, quotas and tool calls.";
    pal::export_sources(m, repository);
    pal::export_summaries(m, repository);
    rt::bind_clock_seam(m);
    rt::call_interface(m);
}
