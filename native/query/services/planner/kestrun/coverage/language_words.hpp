// What a stretch of a question that no reader owns could do to the answer.
//
// Content (a value, a field, a metric, a condition, a time, a grain or an
// entity) the plan does not apply is asked about. Everything else belongs
// to the language and is owned without asking: function words, verbs of
// asking, showing, sorting and splitting, politeness, the audience, and
// counts that restate what the plan already holds. Some of those words are
// language only beside what they attach to (站 after a country the plan
// filters on, 非 before a value it excludes, 取 when it limits): the table
// in language_words.cpp says, for each word, what the plan must have
// applied. A word the table does not hold is content.
#pragma once

#include "coverage/question_owners.hpp"
#include "rt/all.hpp"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace harbex::kestrun {

// What the plan applied that a language word may lean on.
struct AppliedScope {
    bool ordered = false;
    long limit = -1;            // the template's row limit, -1 without one
    bool compared = false;      // the window parser read a period comparison the plan carries
    bool currency = false;      // the plan converts its amounts to a currency
    std::vector<rt::u32> grouped_fields;  // the template's dimensions
    std::vector<rt::u32> metric_fields;   // the template's metrics
    long window_days = -1;      // the window's length in days, -1 when unknown
    // A value the plan filters on, or a field word of a field it filters
    // on, as the question may write it (folded), with its field.
    struct Value {
        rt::u32 text;
        rt::u32 field;
    };
    std::vector<Value> values;
    std::vector<rt::u32> excluded_fields;  // a filter of the plan excludes values of it
    std::vector<rt::u32> included_fields;  // a filter of the plan keeps values of it
    // How many values of a field the scope holds, as far as the plan knows:
    // the values a filter of the plan keeps, or, when nothing narrows the
    // scope, the values this call's enumeration found.
    std::vector<std::pair<rt::u32, long>> value_counts;
    // With nothing narrowing the scope: how many values of a field the
    // account sees (this call's enumeration of it, made at most once), -1
    // when unknown. Asked only where a count leans on it.
    std::function<long(const rt::u32& field)> seen_count;
};

// Records the language words among the stretches nothing else owns. The
// scope is read from the plan only when a word that leans on it occurs.
void own_language_words(OwnerTable& table, const std::function<AppliedScope()>& scope_of);

// Whether a stretch (folded) is nothing but words of the language table,
// whatever they lean on: on another plan they may be language, so such a
// stretch names no field that plan must hold.
bool made_of_language_words(rt::u32view folded);

}  // namespace harbex::kestrun
