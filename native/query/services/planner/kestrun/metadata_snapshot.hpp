// One planning call reads each of the host's metadata tables once. The
// adapter the caller gave is wrapped in a snapshot that calls each of its
// four read operations at most once and hands every later caller the same
// answer, so that every pass of the call, and the host functions the call
// hands the adapter to, see one and the same metadata. The rows are only
// read, never changed; anything else is asked of the adapter itself.
//
// A model-contract call may also reuse the tables of the last such call:
// only for the very same adapter object, only while its fingerprint is the
// same text, and only while no answer handed out holds a container of those
// rows (a caller could change it). Everything else reads afresh.
//
// The snapshot's _kept_tables_generation() answers the generation of the
// kept tables when this call took all three of them (0 otherwise): the
// other planner modules keep what they work out of the tables alone (the
// checked dataset cards, a target's image) under it, so that one adapter's
// catalogue never answers another's, and a new fingerprint or a table an
// answer held starts afresh.
#pragma once

#include "rt/all.hpp"

#include <cstdint>
#include <vector>

namespace harbex::kestrun {

// The adapter wrapped for one planning call; a snapshot is returned as it
// is. across_calls: the tables may come from the last call over the same
// adapter with the same fingerprint, and are kept for the next one.
py::object metadata_snapshot(py::object adapter, bool across_calls = false);
bool is_metadata_snapshot(py::handle adapter);
// adapter.datasets_rows() / fields_rows() / select_columns_rows(): a
// snapshot whose class still has the reads it was made with is read
// without a Python call.
enum class AdapterTable { datasets, fields, links };
py::object adapter_table(py::handle adapter, AdapterTable table);
// The snapshot class's reads as the module ends its load (after the call
// interface replaced them), for adapter_table to know them.
void note_snapshot_reads(py::module_& m);
// TypeError naming `adapter` unless it answers the four reads.
void require_adapter(py::handle adapter);

// At the end of a call over a snapshot made across calls: the tables read
// are kept for the next call, unless the answer holds a container of them.
// containers, when given and walked, are every dict, list and tuple of the
// answer, as one walk of it found them just before (nothing ran between).
struct AnswerContainers {
    bool walked = false;
    std::vector<PyObject*> found;
};
void release_metadata_snapshot(py::handle snapshot, py::handle answer, const AnswerContainers* containers = nullptr);

// When `table` is one of the tables the snapshot took from an earlier call
// (the same adapter under the same fingerprint): a number that stays the
// same while those tables stay kept, so that what was worked out of them
// can be kept with it. 0 otherwise.
uint64_t kept_table_generation(py::handle snapshot, py::handle table);

void bind_metadata_snapshot(py::module_& m);

}  // namespace harbex::kestrun
