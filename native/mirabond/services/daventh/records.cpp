// The records the scheduler hands back to a host, as public TypedDicts of
// the module: a job's status (what the queue store keeps of it), the result
// view of a succeeded job and the health report.
#include "daventh.hpp"

namespace harbex::daventh {

// Passes one block of Python class text to rt::declare_types, so the record shapes live in a
// string that the C++ compiler does not compare with the code that fills the dicts. A key added,
// renamed or dropped in a record has to be changed here by hand as well. The shapes build on one
// another: the result view extends the job status, and the health answer nests the checks and
// runtime records.
void export_records(py::module_& m) {
    // Inheritance decides which keys must be present: total=False covers only the keys a class
    // declares itself, so MirabondJobResult still requires the keys of MirabondJobStatus and
    // leaves just columns and rows optional. The two private base classes do the same for health,
    // and moving status or lifecycle_state into the derived class would make it optional. A type
    // with None is a different case: position must be there but may hold None. A base class has to
    // stand above the class that extends it.
    rt::declare_types(m, R"(
from typing import Any, Literal, TypedDict

class MirabondJobError(TypedDict):
    """Why a job failed: the error's code (its code attribute, else its class name), its class and its message
    (at most 500 characters)."""
    code: str
    type: str
    message: str

class MirabondJobStatus(TypedDict):
    """A job as the queue store keeps it. position is the job's place in the queue while it is queued (1 is next),
    else None; result_path, row_count and export are set once the job has a result, error once it failed; the
    times are ISO 8601 texts, None until they happen."""
    job_id: str
    state: Literal["queued", "running", "succeeded", "failed", "cancelled"]
    stage: str | None
    position: int | None
    scenario: str | None
    site: str | None
    period: str | None
    task_kind: Literal["generic", "listing_analysis", "user_binding"]
    account_route: str
    result_path: str | None
    row_count: int | None
    export: dict[str, Any] | None
    error: MirabondJobError | None
    assignment_generation: int
    failover_count: int
    created_at: str | None
    started_at: str | None
    finished_at: str | None
    progress_at: str | None

class MirabondJobResult(MirabondJobStatus, total=False):
    """job_status's answer: the job's status, and for a succeeded job whose result file exists, the top-level keys
    of that JSON document laid over it (the document's values win). The scenario executor writes columns and rows
    besides scenario and row_count."""
    columns: list[str]
    rows: list[dict[str, Any]]

class MirabondHealthChecks(TypedDict):
    """queue is "ok" while the store answers. scheduler is the published lifecycle state ("not_started",
    "starting", "running", "stopped", or "unknown" when the store failed), or why a running scheduler is degraded:
    "heartbeat_failed", "consumer_failed", "consumer_error" or "heartbeat_stale"."""
    queue: Literal["ok", "error"]
    scheduler: str

class _HealthRuntimeBase(TypedDict):
    lifecycle_state: str

class MirabondHealthRuntime(_HealthRuntimeBase, total=False):
    """The runtime state last published in the store, without the owner's identity, and this process's open
    files. All but lifecycle_state are missing when the store could not be read; the file limit is missing when
    it is unlimited."""
    generic_workers_alive: int
    listing_worker_alive: int
    generic_available_capacity: int
    listing_available_capacity: int
    available_capacity: int
    standby_capacity: int
    last_claim_at: str | None
    last_progress_at: str | None
    heartbeat_at: str | None
    heartbeat_fresh: bool
    consumer_alive: bool
    consumer_error_count: int
    process_fd_count: int
    process_fd_limit: int

class _HealthBase(TypedDict):
    status: Literal["ready", "degraded", "not_ready"]
    checks: MirabondHealthChecks
    runtime: MirabondHealthRuntime

class MirabondHealth(_HealthBase, total=False):
    """runtime_health's answer. error_code ("QUEUE_DATABASE_UNAVAILABLE") and error_class (the store error's class
    name) are there only when the store failed with an error other than a ValueError."""
    error_code: Literal["QUEUE_DATABASE_UNAVAILABLE"]
    error_class: str
)");
}

}  // namespace harbex::daventh
