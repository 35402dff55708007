// A request to act on the business rather than to read it: 调拨一下美西仓的库存,
// 把上周的订单取消掉, 帮我下架这几个SKU, 给德国站改价. The verbs that move,
// change or remove stock, orders, listings, prices and campaigns name no field
// of the catalogue; said as a request (a verb of doing with its object, or
// after 把 / 帮我 / 请, or with 一下 / 掉 after it) the question is no data
// question, and is asked back: the assistant reads data and cannot act. Said
// as a purpose or a topic (做补货用, 以便调拨, 补货计划, 降价后的销量, 要不要补货)
// the verb is the readers', as before. The verbs of fetching the figures
// (调一下, 拉一下, 导一份) are none of these.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// The action verb the question asks to be done (调拨), or empty.
rt::u32 action_requested(rt::u32view question);

}  // namespace harbex::kestrun
