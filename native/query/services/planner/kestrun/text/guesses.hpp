// A guess about the figure, said beside asking for it: 难道不是超过一百万吗？
// 具体多少; 应该没跌吧，销售额多少; 估计有两千单吧，实际多少; 听说破百万了？
// 看下上月销售额. The guess (a rhetorical, tag or hearsay head over a
// condition on the figure or the way it moved) is answered by the figure
// the question asks in another clause, so it is language and its condition
// is not applied. A condition with no such ask (销售额超过一百万的国家,
// 是不是超过一百万) is no guess: it stays a condition, and is asked about.
#pragma once

#include "rt/all.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

// The guesses of the question (as the planner normalises or folds it: the
// readers of conditions and the owner table pass their own text), each as
// [start, end) over the head, the condition and the tag. Empty unless some
// other clause asks for a figure. Cheap when the question holds no head.
std::vector<std::pair<size_t, size_t>> guessed_figures(rt::u32view q);

// The guesses of a ranking (是不是孙丽最高？, 我猜美国第一吧): a head, a name
// and a superlative, as a clause of its own. The readers take the name for
// a filter and the superlative for the top row; the question asks the whole
// ranking, so such a clause is asked about, never planned as a filter.
std::vector<std::pair<size_t, size_t>> guessed_rankings(rt::u32view q);

// The figures the question quotes to have them checked: 财务说上月毛利8千，对吗;
// 表格里写的是120单，看看昨天到底多少单; 上季度销售额我这边是80万，按品牌拆一下.
// A source (who said it or where it is written: 财务, 小王跟我, 报表上, 我Excel里,
// 上次会上) with a verb of saying, writing or counting (说, 写的是, 算的, 报的,
// 记得), then, in the same clause, the figure at its end (8千, 是3万多, 花了两万,
// 还有8000件, 是25%左右). The metric and the window said between them are the
// question's own and are left to their readers; the head and the figure are
// returned, each as [start, end), and are language: the figure is the one the
// plan answers, never a condition on it. Cheap when no source word is there.
std::vector<std::pair<size_t, size_t>> quoted_figures(rt::u32view q);

// The figures guessed with no head (上周广告花了小一万吧？具体多少; 昨天出了两百来单？
// 到底多少单; 差不多1w吧，实际多少): an amount marked as approximate (小, 大概,
// 来, 出头, 左右) or tagged to be checked (吧, ？), with its verb, as a clause of
// its own: [start, end), its clause, and whether another clause asks with
// an amount or a verb of showing (a clause naming the metric asks too, which
// the owner table knows).
struct ApproximateFigure {
    size_t start, end, clause_start, clause_end;
    bool asked;
};
std::vector<ApproximateFigure> approximate_figures(rt::u32view q);

// Whether [start, end) lies inside one of the guesses.
bool inside_guess(const std::vector<std::pair<size_t, size_t>>& guesses, size_t start, size_t end);

}  // namespace harbex::kestrun
