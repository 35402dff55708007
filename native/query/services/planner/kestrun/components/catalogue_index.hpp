// What the component filters read of the catalogue's field rows, worked out
// once for the tables a metadata snapshot kept from an earlier call (the same
// adapter under the same fingerprint) and looked up per call: per dataset
// alias, its field names and its labels in the comparison form.
#pragma once

#include "rt/all.hpp"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace harbex::kestrun {

struct DatasetFieldIndex {
    std::unordered_set<rt::u32> field_names;
    // The rows' labels in the comparison form, those of two characters or more.
    std::vector<rt::u32> labels;
};

struct CatalogueIndex {
    // By the rows' dataset_alias ("" for a row without one).
    std::unordered_map<rt::u32, DatasetFieldIndex> datasets;
    // The fields of `alias`; none when the catalogue holds no such row.
    const DatasetFieldIndex* of(const rt::u32& alias) const;
};

// The index of `fields`, the adapter's field rows as the caller read them, or
// null: when the adapter is no snapshot that kept them from an earlier call,
// or when a row is not a plain dict of exact strs (the caller then reads the
// rows as they are). Held, it stays valid whatever the next call keeps.
std::shared_ptr<const CatalogueIndex> catalogue_index(py::handle adapter, py::handle fields);

}  // namespace harbex::kestrun
