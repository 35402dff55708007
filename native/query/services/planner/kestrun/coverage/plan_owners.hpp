// What the coverage check's probes (coverage.cpp) and its owner-table
// readers of what the plan applied (plan_owners.cpp) share: the plan as
// both read it, made once per question, and the readers' entry, with the
// grammar and the window parser's spans the readers read through.
#pragma once

#include "text/coverage_words.hpp"
#include "coverage/question_owners.hpp"
#include "rt/all.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace harbex::kestrun::coverage_plan {

using rt::u32;
using rt::u32view;

// What the planned contract binds, as the coverage check reads it.
struct Plan {
    u32 alias;
    std::vector<u32> dimensions;      // field names
    std::vector<u32> metric_words;    // every word of every bound metric
    std::vector<u32> metric_fields;   // the bound metrics' field names
    std::vector<u32> filter_values;   // folded
    std::vector<u32> department_values;  // the department filters, in the department form (1部 = 一部)
    std::vector<u32> filter_fields;      // fields a filter of the plan names
    bool negative = false;               // a filter excludes values
    bool date_dimension = false;         // a dimension is the dataset's date
    bool in_currency = false;            // the plan converts its amounts to a currency
    u32 shape;                           // order, limit and currency templates, as one text
    std::vector<std::pair<size_t, size_t>> owned;  // stretches other parts own

    bool metric_bound(u32view word) const {
        return std::any_of(metric_words.begin(), metric_words.end(), [&](const u32& l) {
            return l == word || (l.size() >= 2 && (rt::contains(word, l) || rt::contains(l, word)));
        });
    }
};

// A catalogue metric word that holds one of the plan's words but is the
// label of another figure no lexicon name joins to the plan's (广告销售额
// beside a plan of 销售额, 近30天销量 beside 销量): not the plan's figure.
bool names_another_metric(const Plan& p, const coverage_words::Vocabulary& v, const u32& w);

// A component filter's requested value as the question wrote it: one text,
// several joined by 、 (UK、Japan), each folded.
inline std::vector<u32> requested_pieces(py::handle requested) {
    std::vector<u32> out;
    if (!rt::is_str(requested)) return out;
    u32 text = coverage_words::fold(rt::to_u32(requested));
    for (size_t at = 0; at <= text.size();) {
        size_t end = std::min(text.find(U'、', at), text.size());
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The ownership readers' words, compiled once; the probes read its order
// words too (an unowned order the plan could not put on one metric).
struct OwnershipGrammar {
    const rt::Regex *marker_before, *marker_after, *exclusion, *order, *limit, *department, *day_grain,
        *currency_noun, *window_lead;
};
const OwnershipGrammar& ownership_grammar();

// The window parser's own account of the words it read: corlith._time_spans,
// looked up at call time (a test may replace it).
py::object time_spans_function();

// A grouping said not wanted, ending the text (不分, 不要按, 不用区分 before a
// field's word): with no grouping by that field, the figure over all of it.
const rt::Regex& negated_grouping();

// The one owner table of the question: what the plan applied, by the
// reader that read it, then the grain and currency words, then the words
// that attach to an owned neighbour (markers, range joiners), then the
// language around them all (language_words.cpp). What is left is content
// the plan does not apply, and is asked about. The window's words are read
// through time_spans, the function time_spans_function() gave the caller,
// so the words read are those of the function its findings are kept by.
void own_plan_words(const OwnerQuestion& question, OwnerTable& table, const Plan& plan,
                    const coverage_words::Vocabulary& v, const coverage_words::CodePoints& held,
                    py::handle time_spans);

}  // namespace harbex::kestrun::coverage_plan
