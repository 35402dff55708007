// The order and row limit of a ranking question, bound to a selected field.
#pragma once

#include "rt/all.hpp"
#include "text/grammar_order.hpp"

namespace harbex::kestrun {

// The body of _resolve_order_and_limit, which the projection runs directly
// while the module attribute is the module's own.
py::tuple resolve_order_and_limit_body(py::object query, py::object dimensions, py::object metrics,
                                       py::object allow_unsorted_limit);

// A row count as a ranking writes it (5, 十, 一百): an int, or None.
py::object parse_count(py::object text);

// A ranking's count: parse_count's, or an English number word (top five).
py::object parse_rank_count(py::object text);

// The ranking words the order grammar reads beside its directions.
struct RankWords {
    const rt::Regex* which_high;    // 哪个店毛利高: the adjective of a high first
    const rt::Regex* which_low;     // 哪个品牌卖得少: of a low first
    const rt::Regex* speed;         // 最慢, 哪个仓周转比较慢: the direction is the metric's
    const rt::Regex* which_one;     // 哪个国家卖得多: one row, the one that ranks so
    const rt::Regex* side_by_side;  // DE和UK: things named side by side
};
const RankWords& rank_words();

void bind_order_limit(py::module_& m);

}  // namespace harbex::kestrun
