// The order grammar's heads beside the OrderGrammar of grammar.hpp.
#pragma once

#include "rt/all.hpp"

// 倒数 right after a ratio that is better lower (ACOS, CPC) could name the
// best or the worst: a pattern fragment before 倒数 that keeps it from
// reading a direction or a count there.
#define HX_NOT_AFTER_COST_RATIO "(?<!acos)(?<!cpc)(?<!acoas)(?<!acos\\s)(?<!cpc\\s)"

namespace harbex::kestrun {

// The order grammar's heads that carry no direction of their own
// (grammar_order.cpp): the order named alone (排个名, sort by) and a span of
// places from the first (第一到第五), whose last place is the count.
struct OrderHeads {
    const rt::Regex* order_alone;
    const rt::Regex* ordinal_span;
};
const OrderHeads& order_heads();

}  // namespace harbex::kestrun
