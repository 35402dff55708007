// Values the component filters left unread: a stretch of the question
// that is, exactly, one of the values the account sees of one field (a
// sales person, a campaign, a company SKU, a warehouse), with or without
// the field's label, is a filter on that field. The values come from the
// host's enumeration callback (the field's permission component, or the
// dataset itself when the field has none); nothing is taken from the
// question's shape alone.
#pragma once

#include "rt/all.hpp"

#include <functional>
#include <vector>

namespace harbex::kestrun {

struct ValueCandidate {
    rt::u32 text;   // as the question writes it
    rt::u32 field;  // the field the question names for it; empty when none
    // The text with the characters beside it that only language reads (德过
    // of 德 in 德过上周), and where the text starts in it; empty when none:
    // a value slipped on such a character is read across them.
    rt::u32 beside = {};
    size_t at = 0;
};

// Per candidate: the one field whose value it is (empty when none or
// several are), and whether it is now a filter of the contract.
struct PlacedCandidate {
    rt::u32 field;
    bool applied = false;
};

// What a placement reads: every dataset's authorised field rows, the
// business datasets (alias -> Chinese name), the adapter, the enumeration
// callback and the enumerations already made in this call.
struct CatalogueAccess {
    py::handle field_rows;
    py::handle business_datasets;
    py::handle adapter;
    py::handle enum_fn;
    py::dict cache;
};

// Looks each candidate up among the values of the catalogue's fields and
// writes the ones the contract's own dataset holds into its query template
// (with their polarity in the question); a planned contract only.
std::vector<PlacedCandidate> place_catalogue_values(py::handle contract, py::handle query,
                                                    const std::vector<ValueCandidate>& candidates,
                                                    const CatalogueAccess& access);

using ValuePlacer =
    std::function<std::vector<PlacedCandidate>(py::handle contract, const std::vector<ValueCandidate>&)>;

}  // namespace harbex::kestrun
