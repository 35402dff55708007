// English as Chinese-speaking sellers write it, read at the door by the
// Chinese it follows (last month Germany sell how many → 卖了多少, which brand
// sales most high → 最高, Japan site → 日本站, give me look → 给我看看), and
// the English words around a clear question that carry nothing of it (did
// we book, a possessive's products, Before the QBR:, when you get a chance).
// Each turn is a class of one table: a verb of selling with an amount after
// it, an amount closing its clause, a superlative or comparative made with
// most / more, who or which with a comparative, a calqued figure (order
// number, can sell stock, on the way), a country's site, a request, a
// verb of booking, a hedge, and an occasion before a colon. Nothing a reader
// needs is taken: a value, a figure, a negation, an order or a count stays
// as typed, and what the catalogue lacks is still asked about.
#pragma once

#include "rt/all.hpp"
#include "text/foreign_words.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace harbex::kestrun {

class EnglishTurns {
public:
    explicit EnglishTurns(rt::u32view text);
    // Whether the question may hold a turn at all (a literal pre-check, done once).
    bool any() const { return any_; }
    // The turn that starts at `at`, if any (the longest that fits), with its Chinese twin.
    std::optional<ForeignWord> at(rt::u32view text, size_t at) const;

private:
    bool in_name(rt::u32view text, size_t at, size_t end) const;
    // Money put into the ads at `at`: none, or the turn (empty inside a name of the seller lexicon).
    std::optional<std::optional<ForeignWord>> spent_on_ads(rt::u32view text, size_t at, const rt::u32& first) const;
    bool names_metric(rt::u32view text) const;

    bool any_ = false;
    bool percent_ = false;   // the question names a figure in percent (margin, ACOS, a rate)
    bool site_ = false;      // it holds site or station
    bool occasion_ = false;  // it holds a colon or a dash an occasion may end at
    std::vector<std::pair<size_t, size_t>> quoted_;
    mutable std::optional<std::vector<std::pair<size_t, size_t>>> names_;  // the seller lexicon's names, when needed
    mutable std::optional<bool> metric_;  // whether one of them is a figure's, when needed
};

// Whether a question without ideographs may hold an English turn (one pass over its words).
bool may_hold_english_turns(rt::u32view question);

}  // namespace harbex::kestrun
