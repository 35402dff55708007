// Where the words of a Chinese sentence end. A literal found inside a run of
// Chinese characters (前日 in 当前日本, 周转 in 上周转化率) may be no word of
// the sentence at all: the run is cut into words as jieba cuts it (the most
// probable path over the dictionary's words, weighted by frequency), and a
// literal that a word of the cut runs across is cut out of other words.
#pragma once

#include "rt/text.hpp"

#include <cstdint>
#include <vector>

namespace harbex::rt {

// One word of the cut, [start, end) in the text's code points.
struct CutWord {
    uint32_t start = 0;
    uint32_t end = 0;
    bool time = false;  // the dictionary files it as a time word (上周, 当前)
};

// The words of the cut of text: every run of Chinese characters cut as
// jieba cuts it; any other character is a word alone. The cut of the last
// text asked about on this thread is kept.
const std::vector<CutWord>& cut_words(u32view text);

// The word of the cut that runs across an edge of [start, end) (begins
// before start and ends inside, or begins inside and ends after end), or
// nullptr when the stretch's edges are edges of words. A word that holds the
// whole stretch (昨天 in 昨天下午) runs across neither edge.
const CutWord* word_across(const std::vector<CutWord>& words, size_t start, size_t end);

// How much less probable the best cut of text is that ends words at start and
// at end, as the natural logarithm of the ratio: 0 when the best cut ends
// words there; 前日 of 当前日本 costs about 7 (a thousand times less
// probable), 上季度 of 英国站上季度 nothing.
double edges_cost(u32view text, size_t start, size_t end);

// How much less probable the cut must be with a literal's edges kept as word
// edges for the literal to be cut out of other words: about ninety times. A
// weak word beside a period (站上 of 英国站上季度, 跟前 of 跟前一周, 天花 of
// 当天花了) makes a cut nearly as probable, and leaves the period read.
constexpr double kCutOutCost = 4.5;

// Whether the literal at [start, end) of text is cut out of other words: a
// word of the cut runs across one of its edges, and the cut is kCutOutCost
// or more less probable with its edges kept.
inline bool cut_out(u32view text, size_t start, size_t end) {
    return word_across(cut_words(text), start, end) && edges_cost(text, start, end) >= kCutOutCost;
}

}  // namespace harbex::rt
