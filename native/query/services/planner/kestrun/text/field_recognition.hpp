// Field recognition: the planner's normalised text, the occurrence spans by
// which a label is located in it, the swallowing tests, negated labels and
// the masking of the dataset's own identity.
#pragma once

#include "rt/all.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

using Span = std::pair<size_t, size_t>;

// NFKC, full case folding, outer white space removed; "" for a non-str.
inline py::str normalize(py::handle value) { return rt::normalize_text(value); }

// normalize_u32 of a catalogue label or table term: the same str objects
// come back on every question (the adapter's copies share them), so each
// one's normalised text is kept with a reference to the str, in a bounded
// table; anything but an exact str is normalised afresh.
rt::u32 normalized_label(py::handle value);
// The normalised label of a value as a reference that stays valid while the
// outermost LabelScope lives: the strs read are kept with their normalised
// text, without a copy per read; the store is emptied only when an
// outermost scope opens and it has grown large.
class LabelScope {
public:
    LabelScope();
    ~LabelScope();
    LabelScope(const LabelScope&) = delete;
    LabelScope& operator=(const LabelScope&) = delete;
};
const rt::u32& label_ref(py::handle value);

// normalize(value), kept the same way: the str normalize gives for an exact
// str, from a bounded table of the strs seen.
py::str normalized_text(py::handle value);

// Every occurrence of label in text, overlapping ones included, by start.
std::vector<Span> label_spans(rt::u32view label, rt::u32view text);

// a lies inside b, both bounds inclusive.
inline bool inside(const Span& a, const Span& b) { return b.first <= a.first && a.second <= b.second; }
// Some single span of the list holds the occurrence.
bool covered(const Span& occurrence, const std::vector<Span>& spans);

// Every occurrence of short lies inside an occurrence of long (true when
// short does not occur).
bool is_swallowed(rt::u32view short_label, rt::u32view long_label, rt::u32view normalized_query);
// The same against the union of the occurrences of the strict superstrings
// of short among longs (false when short does not occur).
bool is_swallowed_by_union(rt::u32view short_label, const std::vector<rt::u32>& longs, rt::u32view normalized_query);

// Whether corlith's negated_spans is still the function it was when the
// planner loaded (recorded by record_corlith_reader): that one only reads
// the text, so a caller may ask it once it needs the spans, or not at all.
void record_corlith_reader(py::module_& m);
bool corlith_reader_is_own();

// corlith's negated_spans over the normalised query, looked up at the call.
std::vector<Span> negated_spans(rt::u32view normalized_query);
// The same spans, each ending before the first 的 after its negation word:
// what a field reading treats as excluded.
std::vector<Span> exclusion_spans(rt::u32view normalized_query);
// A list of (start, end) pairs from Python; a non-list is a TypeError naming
// the argument, an element that is no pair a TypeError or ValueError.
std::vector<Span> read_spans(py::handle spans, const char* name);
// The label occurs, and every non-overlapping occurrence lies inside one
// negation span.
bool label_is_negated(rt::u32view normalized_query, rt::u32view label, const std::vector<Span>& negated);

py::list spans_list(const std::vector<Span>& spans);

// A field word at [at, end) of the question followed by a word of place
// (仓库里, 仓里, 仓库中) with no word of grouping before it (各仓库里,
// 哪个仓里): where the figures are, the whole of the field, no row per value.
// The end of the word of place, or 0.
size_t field_word_as_place(rt::u32view q, size_t at, size_t end);
// A field word at `at` right after a country's name, with no word of grouping
// or choice (美国仓库, 德国这边的仓库; not 美国各仓库, 美国仓库里哪个): the
// country's whole, which the country's filter keeps. Where the country's
// name starts, or npos.
size_t field_word_after_country(rt::u32view q, size_t at);

// A word that makes what stands before it the topic or the side a figure
// comes from (那边, 这块, 方面, 侧, each with 的 after it) at `at`: its end, or 0.
size_t topic_mark_at(rt::u32view text, size_t at);

// A figure's name ending at `end` said as the topic or the side the figures
// come from (订单那边的毛利率, 毛利这块的销售额), not asked itself (订单那边多少).
bool said_as_topic(rt::u32view q, size_t end);

// A piece of the dataset's name said as the topic before a word of topic at
// `at` (订单 of 订单那边的 on 订单销售趋势): the piece's length, with the end
// of the word of topic (and its 的) in *end; 0 when none stands there.
size_t dataset_topic_piece(rt::u32view text, size_t at, rt::u32view name, size_t* end);

// The body of _query_without_dataset_identity, which the projection runs
// directly while the module attribute is the module's own.
py::str query_without_dataset_identity_body(py::object query, py::object dataset);

void bind_field_recognition(py::module_& m);
void bind_negation(py::module_& m);
void bind_query_masking(py::module_& m);

}  // namespace harbex::kestrun
