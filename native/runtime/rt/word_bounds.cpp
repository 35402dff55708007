#include "rt/word_bounds.hpp"

#include <algorithm>
#include <iterator>

namespace harbex::rt {

namespace {

#include "rt/word_bounds.inc"

bool han(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

template <class Key, size_t N>
int weight_of(const Key (&keys)[N], const uint16_t (&weights)[N], uint64_t key) {
    const Key* at = std::lower_bound(std::begin(keys), std::end(keys), static_cast<Key>(key));
    if (at == std::end(keys) || *at != static_cast<Key>(key)) return -1;
    return weights[at - std::begin(keys)];
}

// The weight of the dictionary word text[i, i + n) (its low bit marks a time
// word), or -1 when it is none.
int word_weight(u32view text, size_t i, size_t n) {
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

struct Cut {
    u32 text;
    std::vector<CutWord> words;
    std::vector<long> ahead;   // the best score of text[i, n)
    std::vector<long> behind;  // the best score of text[0, i)
    bool made = false;
};

// The most probable cut of text[from, to), as jieba's (route over the words
// of the dictionary from the end back, a tie to the longer word); the best
// score of each suffix in ahead (from-relative), the cut into words when
// words is given.
long best_cut(u32view text, size_t from, size_t to, std::vector<long>& ahead, std::vector<CutWord>* words) {
    const size_t n = to - from;
    ahead.assign(n + 1, 0);
    std::vector<uint8_t> length(n + 1, 1), time(n + 1, 0);
    for (size_t i = n; i-- > 0;) {
        long top = kNone;
        for (size_t len = 1; len <= 4 && i + len <= n; ++len) {
            const int w = word_weight(text, from + i, len);
            if (w < 0 && len > 1) continue;
            const long score = score_of(w) + ahead[i + len];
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

const Cut& cut_of(u32view text) {
    static thread_local Cut kept;
    if (kept.made && kept.text == text) return kept;
    kept.text.assign(text);
    kept.words.clear();
    kept.made = true;
    const size_t n = text.size();
    best_cut(text, 0, n, kept.ahead, &kept.words);
    kept.behind.assign(n + 1, kNone);
    kept.behind[0] = 0;
    for (size_t i = 0; i < n; ++i) {
        if (kept.behind[i] == kNone) continue;
        for (size_t len = 1; len <= 4 && i + len <= n; ++len) {
            const int w = word_weight(text, i, len);
            if (w < 0 && len > 1) continue;
            kept.behind[i + len] = std::max(kept.behind[i + len], kept.behind[i] + score_of(w));
        }
    }
    return kept;
}

}  // namespace

const std::vector<CutWord>& cut_words(u32view text) { return cut_of(text).words; }

const CutWord* word_across(const std::vector<CutWord>& words, size_t start, size_t end) {
    if (start >= end) return nullptr;
    // The first word that ends after start.
    auto it = std::upper_bound(words.begin(), words.end(), start, [](size_t v, const CutWord& w) { return v < w.end; });
    for (; it != words.end() && it->start < end; ++it) {
        const bool holds = it->start <= start && end <= it->end;
        if (holds) continue;
        if ((it->start < start && it->end > start) || (it->start < end && it->end > end)) return &*it;
    }
    return nullptr;
}

double edges_cost(u32view text, size_t start, size_t end) {
    const Cut& cut = cut_of(text);
    if (start >= end || end > text.size()) return 0;
    std::vector<long> inside;
    const long kept_whole = cut.behind[start] + best_cut(text, start, end, inside, nullptr) + cut.ahead[end];
    return static_cast<double>(cut.ahead[0] - kept_whole) / kWordWeightScale;
}

}  // namespace harbex::rt
