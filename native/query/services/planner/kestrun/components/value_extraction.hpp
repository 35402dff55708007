// Component filter value extraction: reading candidate filter values out of
// a question from labelled, listed and postfixed wordings and from a
// component filter record's own configuration, and screening what is read.
#pragma once

#include "rt/all.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harbex::kestrun {

using rt::Regex;
using rt::u32;
using rt::u32view;

// A pattern built from a label or another text given at call time: compiled
// on first use and kept, shared safely between threads.
const Regex& cached_pattern(const std::string& source, int flags = 0);

// The label wordings of a sequence, each a str (TypeError otherwise).
std::vector<u32> label_list(py::handle label_terms);
// The labels sorted longest first, equal lengths in their given order (they
// refer to the labels given, which must outlive them).
std::vector<std::reference_wrapper<const u32>> longest_first(const std::vector<u32>& labels);
std::vector<std::reference_wrapper<const u32>> longest_first(std::vector<u32>&& labels) = delete;
// A component filter record's label_terms; absent, None or empty gives none.
std::vector<u32> spec_labels(py::handle spec);
// The same, shared: read once for a record's tuple of texts.
std::shared_ptr<const std::vector<u32>> spec_label_set(py::handle spec);

// Every stretch of the question that a record's value pattern reads, in
// their order (TT-US-01-1002 and HX-JP-01-3002 of a list of two codes).
std::vector<u32> patterned_values(u32view query, py::handle pattern);
bool is_interrogative_value(u32view value);
bool is_non_value_candidate(u32view value);
u32 strip_sibling_noise(u32 token);
u32 strip_component_scope_prefix(u32view value);

u32 mask_grouping_label_mentions(u32view query, const std::vector<u32>& labels);
std::pair<u32, bool> labeled_value_match(u32view query, const std::vector<u32>& labels);

std::vector<u32> postfixed_labeled_list_values(u32view query, const std::vector<u32>& labels);
u32 postfixed_labeled_exclusion_value(u32view query, const std::vector<u32>& labels);
std::vector<u32> labeled_list_values(u32view query, u32view first_value);
// The count said right after the list's value written last (A和B两个渠道):
// -1 when none is, 0 when it names no number (这几个).
int count_after_values(u32view query, const std::vector<u32>& values);
// The number a count word says (两, 3, 十二); 0 when it names none (几, 些).
int count_number(u32view word);
// A count said of values that are not that many (A和B三个渠道, 降噪耳机五个活动
// when three hold the word) is asked: the same ask for a list and for a word
// of the values' names. how: 列出了 / 名称含「…」的有.
std::string miscounted_values(const std::string& label8, size_t found, const std::string& names, int said,
                              const std::string& how);
std::vector<std::vector<u32>> postfix_label_value_candidates(u32view query, const std::vector<u32>& labels);

// The labelled value match a record extraction made, with the labels it
// read from the record.
struct LabeledRead {
    std::vector<u32> labels;
    std::pair<u32, bool> match;
};

// consumed: the texts read once from the caller's iterable; read, when
// given, receives the labelled value match made on the way.
py::str spec_extract(py::handle spec, py::handle query, bool labeled_only, const std::vector<py::object>& consumed,
                     LabeledRead* read = nullptr);
// Consumed texts, read from their set only when a step needs them.
class ConsumedTexts {
public:
    explicit ConsumedTexts(const std::vector<py::object>& texts) : given_(&texts) {}
    explicit ConsumedTexts(py::handle set) : set_(set) {}
    const std::vector<py::object>& get() const;

private:
    const std::vector<py::object>* given_ = nullptr;
    py::handle set_;
    mutable std::optional<std::vector<py::object>> read_;
};
// spec_extract with the question's code points and the labelled value
// match of the record's labels already made; extracted, when given, keeps
// the answer of the module's own department extractor for the question,
// which both passes of one run ask for.
py::str spec_extract_read(py::handle spec, py::handle query, u32view q, bool labeled_only,
                          const ConsumedTexts& consumed, const std::pair<u32, bool>& match,
                          std::optional<py::object>* extracted);
// The same as code points; patterned, when given, keeps what the record's
// value pattern reads in the question, which both passes of one run ask for.
u32 spec_extract_text(py::handle spec, py::handle query, u32view q, bool labeled_only, const ConsumedTexts& consumed,
                      const std::pair<u32, bool>& match, std::optional<py::object>* extracted,
                      std::optional<u32>* patterned);
bool has_text_level_detector(py::handle spec);

// NFKC of a str, as UTF-32.
u32 nfkc_u32(py::handle text);

void bind_value_extraction(py::module_& m);

}  // namespace harbex::kestrun
