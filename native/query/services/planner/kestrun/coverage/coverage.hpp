// The planner's last word on a planned contract: every stretch of the
// question that names a grouping, a field's value or a metric is either
// bound in the plan or owned by the part that reads it; otherwise the
// contract asks instead of answering a wider or narrower question.
#pragma once

#include "text/coverage_words.hpp"
#include "components/catalogue_values.hpp"
#include "rt/all.hpp"

#include <string>
#include <vector>

namespace harbex::kestrun {

// One stretch of the question the plan does not cover.
struct CoverageFinding {
    size_t start, end;        // code points of the question
    const char* reason_code;  // English snake_case
    std::string message_zh;   // names what was not applied, quoting the question
};

// What the check concluded besides the contract: when every uncovered
// stretch names a field (a grouping or a value) that exactly one other
// business dataset holds, and that dataset also holds every field the plan
// binds, its alias and the field words; the caller may plan on it instead.
struct CoverageOutcome {
    std::string only_holder;
    std::vector<std::string> field_words;  // as the question writes them
    // When every uncovered stretch asks for a grouping: the fields, which a
    // plan made again names as requested fields; on_selected when the
    // selected dataset holds each of them under another label (「站点」 for
    // its 国家).
    std::vector<std::string> grouping_fields;
    bool on_selected = false;
    bool named_dataset = false;  // only_holder is the dataset the question names
    // Metrics of the plan only_holder reads under another label (库存 as
    // its 可售库存): (the word, that label), folded.
    std::vector<std::pair<rt::u32, rt::u32>> metric_reads;
    // Every other business dataset that holds what the findings name and
    // the plan binds, the plan's metrics read alike on each (several when
    // only_holder is empty); the selection chooses among them.
    std::vector<std::string> holders;
};

// The contract, demoted to clarify_required when the planned query leaves
// some stretch of the question uncovered; any other contract unchanged.
// placer, when given, is offered the stretches that may be values first.
py::object check_question_coverage(py::handle contract, py::handle query, const CoverageCatalogue& catalogue,
                                   CoverageOutcome* outcome = nullptr, const ValuePlacer* placer = nullptr);

void bind_coverage(py::module_& m);

}  // namespace harbex::kestrun
