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
    bool time = false;  // a time word of the dictionary or of the calendar (上周, 当前)
};

// How much less probable the cut must be with a literal's edges kept as word
// edges for the literal to be cut out of other words: about ninety times. A
// weak word beside a period (站上 of 英国站上季度, 跟前 of 跟前一周, 天花 of
// 当天花了) makes a cut nearly as probable, and leaves the period read.
constexpr double kCutOutCost = 4.5;

// The cut of one text (which must outlive it): every run of Chinese
// characters cut as jieba cuts it; any other character is a word alone.
class WordCut {
public:
    explicit WordCut(u32view text);
    const std::vector<CutWord>& words() const { return words_; }
    // The word that runs across an edge of [start, end) (begins before start
    // and ends inside, or begins inside and ends after end), or nullptr. A
    // word that holds the whole stretch (昨天 of 昨天下午) runs across neither.
    const CutWord* across(size_t start, size_t end) const;
    // How much less probable the best cut is that ends words at start and at
    // end, as the natural logarithm of the ratio: 0 when the best cut ends
    // words there; 前日 of 当前日本 costs about 7, 上季度 of 英国站上季度 nothing.
    double edges_cost(size_t start, size_t end) const;
    // A word runs across an edge of [start, end) and the cut is kCutOutCost
    // or more less probable with its edges kept.
    bool cut_out(size_t start, size_t end) const;
    // cut_out, and a time word is one that runs across (上周 of 上周转化率 for 周转).
    bool cut_out_by_time_word(size_t start, size_t end) const;

private:
    u32view text_;
    std::vector<CutWord> words_;
    std::vector<long> ahead_;   // the best score of text[i, n)
    std::vector<long> behind_;  // the best score of text[0, i)
};

// Whether some edge of [start, end) has a Chinese character on both sides:
// only there can a word run across it (no cut is needed to say no).
bool may_be_cut(u32view text, size_t start, size_t end);

// The same tests on the cut of text, the last few texts' cuts kept on this
// thread (the readers of one call ask about a few forms of the question).
bool cut_out(u32view text, size_t start, size_t end);
bool cut_out_by_time_word(u32view text, size_t start, size_t end);

}  // namespace harbex::rt
