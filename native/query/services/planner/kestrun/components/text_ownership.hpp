// Query-text ownership: texts that one interpretation of the question owns,
// so that no component filter reads a value out of them again, and the span
// and value tests by which the clean-ups decide what belongs to which field.
#pragma once

#include "rt/all.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

using OwnedSpan = std::pair<size_t, size_t>;

// Leftmost non-overlapping occurrences of a literal, each search resuming
// at the end of the previous one (an empty literal occurs at every offset).
std::vector<OwnedSpan> literal_match_spans(rt::u32view literal, rt::u32view text);
// Every inner span lies within one outer span (bounds inclusive).
bool all_spans_covered(const std::vector<OwnedSpan>& inner, const std::vector<OwnedSpan>& outer);

// The module functions of the same names, arguments checked as they are;
// the planner runs them directly while the module attribute still holds
// the module's own function.
py::set time_literals_consumed(py::handle contract);
py::set date_literals_consumed(py::handle query);
py::set currency_literals_consumed(py::handle query);
py::set platform_literals_consumed(py::handle contract);
py::set department_literals_consumed(py::handle query);
py::set selected_field_labels_consumed(py::handle contract, py::handle component_query);
py::list selected_field_label_texts(py::handle execution);
bool value_already_consumed(py::handle normalized_value, py::handle consumed, py::handle match_kind);
py::object drop_cross_field_swallowed_filters(py::handle contract, py::handle component_query);

// A field that holds people (a sales person, a developer): its values are
// names, and the words after a name that make figures that person's are
// the field's.
bool is_person_field(rt::u32view field);
// The length of a word at `at` of the folded question that makes figures
// a value's: what lies within it (柯洛森旗下, 一部下面的) after any value,
// and after a person's name (person) the verbs that make them that
// person's (陈静负责的, 李娜上个月经手的, 名下的, 跟的, 带的); 0 when none.
size_t owner_verb_at(rt::u32view folded, size_t at, bool person);
// Whether the folded question may hold such a word at all (a literal check).
bool may_hold_owner_verb(rt::u32view folded);

void bind_text_ownership(py::module_& m);

}  // namespace harbex::kestrun
