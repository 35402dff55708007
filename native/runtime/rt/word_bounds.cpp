/*
 * Cuts a text into its most probable dictionary words and tells whether a range [start, end)
 * breaks one of them. WordCut scores the best cut of each prefix and each suffix once, so testing
 * a range needs only one more cut, of the range itself. A range is cut out when a word of the best
 * cut straddles one of its edges and forcing word edges there costs enough score. The free
 * functions try the neighbouring characters first, then share recent cuts per thread.
 */
#include "rt/word_bounds.hpp"

#include <algorithm>
#include <iterator>
#include <optional>

namespace harbex::rt {

namespace {

#include "rt/word_bounds.inc"

bool han(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

// Binary search, so keys must be sorted ascending, with weights in the same order; -1 means
// absent.
template <class Key, size_t N>
int weight_of(const Key (&keys)[N], const uint16_t (&weights)[N], uint64_t key) {
    const Key* at = std::lower_bound(std::begin(keys), std::end(keys), static_cast<Key>(key));
    if (at == std::end(keys) || *at != static_cast<Key>(key)) return -1;
    return weights[at - std::begin(keys)];
}

// The weight of the dictionary word text[i, i + n) (its low bit marks a time
// word), or -1 when it is none.
int word_weight(u32view text, size_t i, size_t n) {
    // Each character takes 16 bits, enough for the range han accepts: 0x4E00 then 0x4E01 gives
    // 0x4E004E01, and four characters fill the key.
    uint64_t key = 0;
    for (size_t k = i; k < i + n; ++k) {
        if (!han(text[k])) return -1;
        key = (key << 16) | text[k];
    }
    switch (n) {
        case 1: return weight_of(kWords1, kWeights1, key);
        case 2: return weight_of(kWords2, kWeights2, key);
        case 3: return weight_of(kWords3, kWeights3, key);
        default: return weight_of(kWords4, kWeights4, key);
    }
}

// The score of a word of the cut: the logarithm of its probability, a
// character no word holds weighing as frequency 1.
long score_of(int weight) { return (weight < 0 ? 0 : (weight >> 1)) - kWordTotalWeight; }

constexpr long kNone = -(1L << 40);

// The most probable cut of text[from, to), as jieba's (the route over the
// dictionary's words from the end back, a tie to the longer word): the best
// score of each suffix in ahead (from-relative), the words when asked for.
long best_cut(u32view text, size_t from, size_t to, std::vector<long>& ahead, std::vector<CutWord>* words) {
    const size_t n = to - from;
    ahead.assign(n + 1, 0);
    std::vector<uint8_t> length(n + 1, 1), time(n + 1, 0);
    for (size_t i = n; i-- > 0;) {
        long top = kNone;
        for (size_t len = 1; len <= 4 && i + len <= n; ++len) {
            const int w = word_weight(text, from + i, len);
            // A single character is tried even when no word holds it, so each position gets a
            // score and a length.
            if (w < 0 && len > 1) continue;
            const long score = score_of(w) + ahead[i + len];
            // Lengths grow, so >= lets the longer word win a tie.
            if (score >= top) {
                top = score;
                length[i] = static_cast<uint8_t>(len);
                time[i] = w >= 0 ? (w & 1) : 0;
            }
        }
        ahead[i] = top;
    }
    if (words)
        for (size_t i = 0; i < n; i += length[i])
            words->push_back({static_cast<uint32_t>(from + i), static_cast<uint32_t>(from + i + length[i]), time[i] != 0});
    return ahead[0];
}

}  // namespace

WordCut::WordCut(u32view text) : text_(text) {
    const size_t n = text.size();
    best_cut(text, 0, n, ahead_, &words_);
    behind_.assign(n + 1, kNone);
    behind_[0] = 0;
    // Going forward, behind_[i] is final when i is reached, since every word ending there starts
    // earlier.
    for (size_t i = 0; i < n; ++i)
        for (size_t len = 1; len <= 4 && i + len <= n; ++len) {
            const int w = word_weight(text, i, len);
            if (w < 0 && len > 1) continue;
            behind_[i + len] = std::max(behind_[i + len], behind_[i] + score_of(w));
        }
}

// Relies on words_ being in order without gaps. With words [0, 2) and [2, 4), range [1, 3) returns
// the first; [0, 2) returns null, as does a range inside one word.
const CutWord* WordCut::across(size_t start, size_t end) const {
    if (start >= end) return nullptr;
    // The first word that ends after start.
    auto it = std::upper_bound(words_.begin(), words_.end(), start, [](size_t v, const CutWord& w) { return v < w.end; });
    for (; it != words_.end() && it->start < end; ++it) {
        if (it->start <= start && end <= it->end) continue;
        if ((it->start < start && it->end > start) || (it->start < end && it->end > end)) return &*it;
    }
    return nullptr;
}

// The score lost by forcing word edges at start and end; the range itself may still be cut into
// several words.
double WordCut::edges_cost(size_t start, size_t end) const {
    if (start >= end || end > text_.size()) return 0;
    std::vector<long> inside;
    const long kept_whole = behind_[start] + best_cut(text_, start, end, inside, nullptr) + ahead_[end];
    return static_cast<double>(ahead_[0] - kept_whole) / kWordWeightScale;
}

bool WordCut::cut_out(size_t start, size_t end) const {
    return may_be_cut(text_, start, end) && across(start, end) && edges_cost(start, end) >= kCutOutCost;
}

bool WordCut::cut_out_by_time_word(size_t start, size_t end) const {
    if (!cut_out(start, end)) return false;
    auto it = std::upper_bound(words_.begin(), words_.end(), start, [](size_t v, const CutWord& w) { return v < w.end; });
    // A word holding the whole range needs no skip here: it would be the only one overlapping it,
    // and cut_out would have said false.
    for (; it != words_.end() && it->start < end; ++it)
        if (it->time && ((it->start < start && it->end > start) || (it->start < end && it->end > end))) return true;
    return false;
}

// Words of several characters are all han, so none can straddle an edge without han on both sides.
bool may_be_cut(u32view text, size_t start, size_t end) {
    if (start >= end || end > text.size()) return false;
    const bool open = start > 0 && han(text[start - 1]) && han(text[start]);
    const bool close = end < text.size() && han(text[end - 1]) && han(text[end]);
    return open || close;
}

namespace {

// The reference holds until later misses on this thread come round to its slot again.
const WordCut& kept_cut(u32view text) {
    struct Kept {
        u32 text;
        std::optional<WordCut> cut;
    };
    constexpr size_t kKept = 4;
    static thread_local Kept kept[kKept];
    static thread_local size_t next = 0;
    for (const Kept& k : kept)
        if (k.cut && k.text == text) return *k.cut;
    Kept& slot = kept[next];
    next = (next + 1) % kKept;
    // Emptied before the text changes, so a failure below cannot leave an old cut beside a new
    // text. The new cut is built on the slot's own copy, not the caller's view.
    slot.cut.reset();
    slot.text.assign(text);
    slot.cut.emplace(slot.text);
    return *slot.cut;
}

}  // namespace

bool cut_out(u32view text, size_t start, size_t end) {
    return may_be_cut(text, start, end) && kept_cut(text).cut_out(start, end);
}

bool cut_out_by_time_word(u32view text, size_t start, size_t end) {
    return may_be_cut(text, start, end) && kept_cut(text).cut_out_by_time_word(start, end);
}

}  // namespace harbex::rt
