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

// Whether [start, end) lies inside one of the guesses.
bool inside_guess(const std::vector<std::pair<size_t, size_t>>& guesses, size_t start, size_t end);

}  // namespace harbex::kestrun
