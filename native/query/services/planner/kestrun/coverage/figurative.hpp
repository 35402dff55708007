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

// Whether the word is a noun of the reviewed list of figure nouns
// (scripts/figure_nouns.txt): one that names a figure, a measure or a state
// (渔获, 火候), or with `roles_too` also one that names a role or a place
// (老大, 鱼塘), read only beside the value it restates.
bool figure_noun(rt::u32view word, bool roles_too);

// Whether the Han text is of the common language and the list's nouns, one
// of them at least (卡在半山腰, 亲戚).
bool common_language_with_role(rt::u32view text);

// Whether the Han text holds no name, no metric the catalogue lacks and no time.
bool names_no_content(rt::u32view text);

// Nouns read by a structure that states what they stand for
// (figure_nouns.cpp); each gives the run of the plain words, or {0, 0}:
// - a value a noun restates: named, then 这/那, a measure word and the noun
//   (美国这个鱼塘, 德国这艘船), or the noun as an epithet right before it
//   (大本营美国), or a phrase of one before 的 and the value (卡在半山腰的二部);
// - a gloss: the noun and a copula with what the catalogue names (体脂率就看
//   毛利率), or a clause of a figure and then …，就是 a metric (击杀数，就是订单量).
std::pair<size_t, size_t> value_restated(const OwnerTable& table, size_t start, size_t end);
// - a figure noun of the list right before the metric its clause asks for,
//   over 的 (渔获订单量, 收成的销售额): that metric, which it names in a figure.
std::pair<size_t, size_t> figure_of_metric(const OwnerTable& table, size_t start, size_t end, size_t clause_end);
std::pair<size_t, size_t> glossed(const OwnerTable& table, size_t start, size_t end, size_t clause_start,
                                  size_t clause_end);

}  // namespace harbex::kestrun
