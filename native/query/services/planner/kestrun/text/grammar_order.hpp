// The order grammar's heads beside the OrderGrammar of grammar.hpp.
#pragma once

#include "rt/all.hpp"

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
