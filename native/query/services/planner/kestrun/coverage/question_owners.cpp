// The owner table.
#include "coverage/question_owners.hpp"

#include "coverage/language_class.hpp"

#include "text/coverage_words.hpp"

#include <algorithm>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

// A code point the planner's normalisation leaves as it is (its case
// folding included): lower-case ASCII, digits, blanks, the common
// ideographs.
bool kept_by_normalisation(char32_t c) {
    if (c < 0x80) return !(c >= U'A' && c <= U'Z');
    return c >= 0x4E00 && c <= 0x9FFF;
}

}  // namespace

bool is_content(char32_t c) {
    if (c < 0x80) return rt::is_ascii_alnum(c);
    if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
    if (c >= 0xFF00 && c <= 0xFF65) return false;  // full-width punctuation (letters are folded already)
    if (c >= 0x2000 && c <= 0x2BFF) return false;  // general punctuation, symbols, arrows
    if (c >= 0xFE00 && c <= 0xFE0F) return false;  // variation selectors
    if (c >= 0x1F000 && c <= 0x1FAFF) return false;  // emoji and pictographs
    return c >= 0xC0;
}

OwnerTable::OwnerTable(u32view raw) : raw_(raw), folded_(coverage_words::fold(raw)), owners_(raw.size(), Owner::none) {}

void OwnerTable::record(size_t start, size_t end, Owner owner) {
    end = std::min(end, owners_.size());
    for (size_t i = start; i < end; ++i)
        if (owners_[i] == Owner::none) owners_[i] = owner;
}

void OwnerTable::disown(size_t start, size_t end) {
    end = std::min(end, owners_.size());
    for (size_t i = start; i < end; ++i) owners_[i] = Owner::none;
}

void OwnerTable::record_each(u32view literal, Owner owner) {
    if (literal.empty()) return;
    for (size_t at = folded_.find(literal); at != u32::npos; at = folded_.find(literal, at + literal.size()))
        record(at, at + literal.size(), owner);
}

bool OwnerTable::owned(size_t start, size_t end) const {
    if (start >= end || end > owners_.size()) return false;
    for (size_t i = start; i < end; ++i)
        if (owners_[i] == Owner::none) return false;
    return true;
}

// The normalised question built one code point at a time, each piece
// remembering the code point it came from. Where that differs from the
// normalisation of the whole text (a combining sequence), offsets are
// mapped in proportion, which keeps every recorded span inside the text.
void OwnerTable::map() const {
    if (mapped_) return;
    mapped_ = true;
    u32 built;
    std::vector<size_t> from;
    bool simple = std::all_of(raw_.begin(), raw_.end(), kept_by_normalisation);
    for (size_t i = 0; i < raw_.size(); ++i) {
        if (simple) {
            built.push_back(raw_[i]);
            from.push_back(i);
            continue;
        }
        u32 piece = rt::casefold_u32(rt::nfkc_u32(u32view(raw_).substr(i, 1)));
        for (char32_t c : piece) {
            built.push_back(c);
            from.push_back(i);
        }
    }
    u32view stripped = rt::strip(built);
    size_t lead = stripped.empty() ? 0 : static_cast<size_t>(stripped.data() - built.data());
    u32 whole = simple ? u32(stripped) : u32(rt::strip(rt::casefold_u32(rt::nfkc_u32(raw_))));
    normalised_ = whole;
    to_raw_.assign(whole.size() + 1, raw_.size());
    if (u32view(whole) == stripped) {
        for (size_t i = 0; i < whole.size(); ++i) to_raw_[i] = from[lead + i];
        to_raw_[whole.size()] = whole.empty() ? 0 : from[lead + whole.size() - 1] + 1;
    } else {
        for (size_t i = 0; i <= whole.size(); ++i)
            to_raw_[i] = whole.empty() ? 0 : std::min(raw_.size(), i * raw_.size() / whole.size());
    }
}

const u32& OwnerTable::normalised() const {
    map();
    return normalised_;
}

void OwnerTable::record_normalised(size_t start, size_t end, Owner owner) {
    map();
    if (start >= end || start >= to_raw_.size()) return;
    end = std::min(end, to_raw_.size() - 1);
    size_t s = to_raw_[start];
    size_t e = end == 0 ? 0 : to_raw_[end - 1] + 1;
    record(s, e, owner);
}

std::vector<std::pair<size_t, size_t>> OwnerTable::unowned() const {
    std::vector<std::pair<size_t, size_t>> out;
    size_t n = owners_.size();
    auto unread = [&](size_t i) { return owners_[i] == Owner::none || owners_[i] == Owner::language; };
    for (size_t i = 0; i < n;) {
        if (!unread(i)) {
            ++i;
            continue;
        }
        size_t run = i;
        while (i < n && unread(i)) ++i;
        auto stretch = [&](size_t from, size_t to) {
            size_t first = u32::npos, last = 0;
            for (size_t k = from; k < to; ++k)
                if (owners_[k] == Owner::none && is_content(folded_[k])) {
                    if (first == u32::npos) first = k;
                    last = k + 1;
                }
            return std::pair<size_t, size_t>(first, last);
        };
        auto [first, last] = stretch(run, i);
        // A stretch made of the language's words by their class is language
        // too (the rare path: only here, once nothing else owns it); so is a
        // clause a purpose or audience head introduces, and what is left
        // around such clauses is judged on its own.
        if (first == u32::npos || language_by_class(*this, run, i, first, last)) continue;
        auto clauses = language_by_head(*this, run, i);
        auto remarks = remark_clauses(*this, run, i);
        if (!remarks.empty()) {
            // Both kinds, overlapping ones joined.
            clauses.insert(clauses.end(), remarks.begin(), remarks.end());
            std::sort(clauses.begin(), clauses.end());
            std::vector<std::pair<size_t, size_t>> joined;
            for (auto c : clauses)
                if (!joined.empty() && c.first <= joined.back().second)
                    joined.back().second = std::max(joined.back().second, c.second);
                else
                    joined.push_back(c);
            clauses.swap(joined);
        }
        if (clauses.empty()) {
            out.emplace_back(first, last);
            continue;
        }
        clauses.emplace_back(i, i);
        size_t from = run;
        for (auto [cs, ce] : clauses) {
            auto [f, l] = stretch(from, cs);
            if (f != u32::npos && !language_by_class(*this, from, cs, f, l)) out.emplace_back(f, l);
            from = ce;
        }
    }
    return out;
}

}  // namespace harbex::kestrun
