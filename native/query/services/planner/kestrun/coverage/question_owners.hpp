// The owner table of a planned question: every stretch of the question is
// owned by the reader whose words the plan applied (the window, a metric, a
// grouping, a value filter, ...) or, last, by the language around them
// (language_words.cpp); a content stretch that nothing owns is what the
// plan did not read, and the question is asked about instead of answered
// wider or narrower than it was put.
//
// A reader records the spans it read and the plan applied: those of what
// the plan applied in plan_owners.cpp, the grain and currency words in
// grain_currency_owners.cpp.
#pragma once

#include "rt/all.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace harbex::kestrun {

enum class Owner : uint8_t {
    none = 0,
    language,
    window,
    comparison,
    time_asked,
    metric,
    grouping,
    value,
    field,      // the field word of a field the plan filters on
    exclusion,
    order_limit,
    currency,
    dataset,
    platform,
    grain,
    condition,
};

// What a reader reads: the question as written, its folded form (ASCII lower
// case, full-width ASCII and the ideographic space half-width; one code
// point per code point of the question, so the offsets are the question's),
// and the planned contract's execution record and query template.
struct OwnerQuestion {
    rt::u32view raw;
    rt::u32view folded;
    py::handle execution;  // execution_ref (dict)
    py::handle tmpl;       // execution_ref["query_template"] (dict)
    py::handle templates;  // execution_ref["query_templates"]: one per currency, or None
};

// A letter, a digit or an ideograph: what a stretch says, not its punctuation.
bool is_content(char32_t c);

class OwnerTable {
public:
    explicit OwnerTable(rt::u32view raw);

    // Half-open code points of the question as written (its folded and
    // lowered forms have the same offsets).
    void record(size_t start, size_t end, Owner owner);
    // Takes back what the readers recorded over [start, end): a stretch
    // they read though it says something the plan cannot apply.
    void disown(size_t start, size_t end);
    // Half-open code points of the planner's normalised question (NFKC,
    // case folded, stripped), mapped back to the question as written.
    void record_normalised(size_t start, size_t end, Owner owner);
    // Every occurrence of a literal of the folded question.
    void record_each(rt::u32view folded_literal, Owner owner);

    Owner at(size_t i) const { return i < owners_.size() ? owners_[i] : Owner::none; }
    bool owned(size_t start, size_t end) const;  // every code point of the span
    size_t size() const { return owners_.size(); }
    rt::u32view folded() const { return folded_; }
    // The planner's normalised question, which record_normalised counts in.
    const rt::u32& normalised() const;

    // The stretches of content (letters, digits, ideographs) nothing owns,
    // once the language words have taken theirs: one per stretch of the
    // question no reader owns, from its first to its last unowned content
    // code point, so the ask quotes the user's words whole (「卖得最好」,
    // not 「卖」 and 「最好」); half-open, in order. A stretch that is
    // language by the class of its words (language_class.hpp) is left out.
    std::vector<std::pair<size_t, size_t>> unowned() const;

private:
    rt::u32 raw_;
    rt::u32 folded_;
    std::vector<Owner> owners_;
    mutable bool mapped_ = false;
    mutable rt::u32 normalised_;
    mutable std::vector<size_t> to_raw_;  // normalised offset -> raw offset (size + 1 entries)
    void map() const;
};

// The grain words a dimension of the plan groups by, the per-currency cues
// of a plan with one template per currency and the original-currency words
// of a plan that applied them.
void own_grain_and_currency_words(const OwnerQuestion& question, OwnerTable& table);

}  // namespace harbex::kestrun
