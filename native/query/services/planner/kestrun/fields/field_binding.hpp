// Natural field-name binding, alias mappings, field suggestions' bigrams and
// the field-name lists of the selection.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// hollin, reached through fenwise at the moment of the call.
py::object hollin();

// While one lives, the base-name reading of these labels and this query
// object (the field selection and the field-identity check both make it)
// is worked out once, and made again only if the labels' lists, records,
// label or name objects, or the functions it reads through, were replaced.
class NaturalMatchesReuse {
public:
    NaturalMatchesReuse(py::handle authorized_field_labels, py::handle query);
    ~NaturalMatchesReuse();
    NaturalMatchesReuse(const NaturalMatchesReuse&) = delete;
    NaturalMatchesReuse& operator=(const NaturalMatchesReuse&) = delete;

private:
    void* owner_ = nullptr;
};

// The body of _field_names.
py::list field_names_of(py::object fields);

// The body of _field_alias_mappings, which the projection runs directly while
// the module attribute is the module's own.
py::list field_alias_mappings_body(py::object fields, py::object normalized_query);

void bind_field_binding(py::module_& m);

}  // namespace harbex::kestrun
