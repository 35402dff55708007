// Figures of speech a question says plainly as well: a word no reader owns
// that stands where a metric, a ranking or a field would (看看上个月的收成, 哪个
// 活动最氪, 哪块地丰收了), while another clause of the same question names
// that metric, ranking or field in the catalogue's words (…，销售额多少;
// …，花费前三); or a clause that frames the question and names nothing of
// its own (给店铺做个体检，上个月各平台的销售额). Whatever the register the
// figure is taken from (games, a check-up, a harvest, the weather, a kitchen),
// the plain words are what the plan applies; the figure is disclosed, not
// asked about. Some shapes are read by their class alone: a likeness (像天气
// 预报那样: how the answer is shown), a size or a unit said of a metric the
// clause names (曝光量的风力多大, 销售额跑了多少公里), and a change said of it
// beside a comparison the question names (回暖了没，环比看看).
//
// A word that could be content is never a figure: a Latin letter or a
// digit, a name (a place, an organisation, a person), a metric the catalogue
// has no field for, a word of condition, exclusion or restriction, a word of
// the rows' own kind (品, 货, 客户, 店, 站, 仓, 单 …), a word right before
// what a reader owns (老客户的销售额: it modifies the figure) and a word after
// a filter or grouping word (按, 只, 除了 …).
#pragma once

#include "coverage/question_owners.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

struct FigurativeReading {
    size_t start, end;                  // the figure, in the question's code points
    size_t plain_start, plain_end;      // the plain words it was read as, or both 0 for a framing clause
    size_t stretch_start, stretch_end;  // the unowned stretch it is a piece of
};

// The stretches of `unowned` (the table's unowned stretches, in order) that
// are figures of speech, each with what it was read as; in order.
std::vector<FigurativeReading> figurative_readings(const OwnerTable& table,
                                                   const std::vector<std::pair<size_t, size_t>>& unowned);

}  // namespace harbex::kestrun
