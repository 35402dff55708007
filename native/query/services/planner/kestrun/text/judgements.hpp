// A verdict asked of the stock with no figure and no bar named (库存够不够,
// 库存多不多, 美国库存正常吗, 各仓库存健康吗): whether stock is enough or healthy is
// no figure of the catalogue, and which figure would show it (available,
// inbound, turnover days) and what counts as enough are the user's to say.
// Named with its figure or its bar (可售库存够不够卖30天, 周转天数正常吗) it is
// the figure's, as before.
#pragma once

#include "rt/all.hpp"

namespace harbex::kestrun {

// The stretch of the question that asks such a verdict (库存够不够), or empty.
rt::u32 vague_stock_verdict(rt::u32view question);

}  // namespace harbex::kestrun
