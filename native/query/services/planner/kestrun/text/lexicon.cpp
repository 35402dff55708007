// The seller lexicon as one table: a row per name, the label it stands for
// (several, separated by |, the first the catalogue holds wins), its kind
// and where it may stand. A label is also listed as a name of itself, so
// that its slips are read. Rows of kind other are concepts that look like
// names but are not one (净利润 is no 毛利): they are read as typed, and as
// the longest name at their place they keep a shorter one from reading.
// English names are written in lower case; "(s)" adds the plural.
//
// How the table was reviewed: label by label over the catalogue (every
// figure and field of each business dataset: the daily sales, the order
// trend, the inventory snapshot, the SP ads), asking for each the names a
// seller of each voice gives it: the formal Chinese term and its everyday
// and trade forms (营业额, 单子, 现货, 事业部), English in the singular and the
// plural and its abbreviations (rev, qty, pcs, gp, impr, inv, soh, dos), the
// pinyin initials sellers type (xse, dd, kc, ml, djl), and the words of the
// same look that name another concept. The last are rows of kind other and
// stay asked: ratios the catalogue has no field for (ROAS, 投产比, 点击率, CTR,
// 转化率, CVR, 客单价, AOV, 退货率, 动销率), profit that may be the net one
// (利润, 利润率), weeks of supply (the catalogue counts days), an order's id,
// ratings. Words that are language elsewhere (展现, 展示 as "show") and
// abbreviations of other trades (GPM, a figure per thousand views; XS, a
// size) are left out. The generated test reads every name at the reference
// days against its label's own question.
#include "text/lexicon.hpp"
#include "text/lexicon_table.hpp"

#include "text/coverage_words.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun::lexicon {

namespace {

using rt::u32;
using rt::u32view;
using detail::Table;

constexpr Kind M = Kind::metric;
constexpr Kind F = Kind::field;
constexpr Kind X = Kind::other;
constexpr Place FP = Place::field;
constexpr Place FW = Place::word;
constexpr Place PH = Place::phrase;

struct RawName {
    const char* name;
    const char* labels;
    Kind kind;
    Place place = Place::any;
};

// clang-format off
const RawName kNames[] = {
    // ---- 销售额: the sales amount
    {"销售额", "销售额", M},
    {"销售金额", "销售额", M},
    {"销售总额", "销售额", M},
    {"总销售额", "销售额", M},
    {"成交额", "销售额", M},
    {"成交金额", "销售额", M},
    {"营业额", "销售额", M},
    {"营收", "销售额", M},
    {"营业收入", "销售额", M},
    {"销售收入", "销售额", M},
    {"流水", "销售额", M},
    {"流水额", "销售额", M},
    {"体量", "销售额", M},              // how big the business is: the money taken
    {"成交流水", "销售额", M},
    // the factory's and the live seller's words for the money taken
    {"货款", "销售额", M},
    {"货款金额", "销售额", M},
    {"带货额", "销售额", M},
    {"带货金额", "销售额", M},
    {"带货销售额", "销售额", M},
    {"带货gmv", "销售额", M},
    {"业绩", "销售额", M},
    {"销售业绩", "销售额", M},
    {"销额", "销售额", M},
    {"gmv", "销售额", M},
    {"xse", "销售额", M},
    {"revenue", "销售额", M},
    {"sales", "销售额", M},
    {"gross sales", "销售额", M},
    {"sales amount", "销售额", M},
    {"turnover", "销售额", M},
    {"total sales", "销售额", M},
    {"rev(s)", "销售额", M},
    {"sales rev", "销售额", M},
    // the console's and the ERP's column headers and the trade's other words
    {"ordered product sales", "销售额", M},
    {"product sales", "销售额", M},
    {"revenues", "销售额", M},
    {"交易额", "销售额", M, PH},
    {"交易金额", "销售额", M, PH},
    {"成交总额", "销售额", M, PH},
    {"回款", "", X},                 // money collected is no field of the catalogue
    {"回款金额", "", X},
    {"退款", "", X},
    {"退货", "", X},
    {"退货量", "", X},
    {"退货率", "", X},
    {"退款率", "", X},
    {"客单价", "", X},               // a ratio: sales per order
    {"aov", "", X},
    {"average order value", "", X},
    {"net sales", "", X},
    {"cogs", "", X},                  // the cost of goods is no field of the catalogue
    {"cost of goods", "", X},
    {"cost of goods sold", "", X},
    {"oos", "", X},                   // out of stock: a state, not a figure
    {"out of stock", "", X},
    {"订单金额", "", X},            // an order's value is no field of the catalogue
    {"订单额", "", X},
    {"退款金额", "", X},
    // ---- 销量: pieces sold
    {"销量", "销量", M},
    {"销售量", "销量", M},
    {"销售数量", "销量", M},
    {"销售件数", "销量", M},
    {"售出数量", "销量", M},
    {"卖出件数", "销量", M},
    {"units", "销量", M},
    {"units sold", "销量", M},
    {"unit sales", "销量", M},
    {"quantity", "销量", M},
    {"quantity sold", "销量", M},
    {"qty", "销量", M},
    {"order qty", "销量", M},      // the pieces ordered, not the orders
    {"order quantity", "销量", M},
    {"sales volume", "销量", M},
    {"pcs", "销量", M},
    {"件数", "销量", M},
    {"卖出数量", "销量", M},
    {"出货量", "销量", M},
    // the factory's words for pieces going out (出货, 走货, 出了多少货)
    {"出货", "销量", M},
    {"出货数", "销量", M},
    {"出货数量", "销量", M},
    {"出货件数", "销量", M},
    {"走货", "销量", M},
    {"走货量", "销量", M},
    {"出了多少货", "销量", M, PH},
    {"走了多少货", "销量", M, PH},
    {"出了几件货", "销量", M, PH},
    {"卖出去的个数", "销量", M, PH},
    {"卖出去个数", "销量", M, PH},
    {"卖出的个数", "销量", M, PH},
    {"卖出去的件数", "销量", M, PH},
    {"销售件数量", "销量", M},
    {"piece(s)", "销量", M},
    {"unit sold", "销量", M},
    {"units ordered", "销量", M},
    {"sales units", "销量", M},
    {"sold units", "销量", M},
    {"ordered units", "销量", M},
    {"sold qty", "销量", M},
    {"sales qty", "销量", M},
    {"qty sold", "销量", M},
    {"售出件数", "销量", M, PH},
    {"售出量", "销量", M, PH},
    {"卖出量", "销量", M, PH},
    {"成交件数", "销量", M, PH},
    {"xl", "销量", M},                // pinyin initials
    {"动销率", "", X},               // a share of the listings that sold: no field
    // ---- 订单量: orders, counted
    {"订单量", "订单量", M},
    // each buyer's order, counted as the orders: 多少人下单
    {"多少人下单", "订单量", M, PH},
    {"有多少人下单", "订单量", M, PH},
    {"有几个人下单", "订单量", M, PH},
    {"有多少人下了单", "订单量", M, PH},
    {"多少人下了单", "订单量", M, PH},
    {"几个人下单", "订单量", M, PH},
    {"多少个人下单", "订单量", M, PH},
    {"几人下单", "订单量", M, PH},
    {"订单", "订单量", M},
    {"定单", "订单量", M},            // the variant spelling of 订单, a word of its own in dictionaries
    {"订单数", "订单量", M},
    {"订单数量", "订单量", M},
    {"订单总数", "订单量", M},
    {"单量", "订单量", M},
    {"单数", "订单量", M},
    {"出单量", "订单量", M},
    {"出单数", "订单量", M},
    {"爆单量", "订单量", M},
    {"成单量", "订单量", M},
    {"ddl", "订单量", M},
    {"order(s)", "订单量", M},
    {"order count", "订单量", M},
    {"number of orders", "订单量", M},
    {"# of orders", "订单量", M},
    {"ords", "订单量", M},             // the night shift's short forms
    {"order volume", "订单量", M},
    {"orders count", "订单量", M},
    {"no. of orders", "订单量", M},
    {"no of orders", "订单量", M},
    {"# orders", "订单量", M},
    {"订单个数", "订单量", M, PH},
    {"成交订单数", "订单量", M, PH},
    {"成交订单量", "订单量", M, PH},
    {"订单笔数", "订单量", M},
    {"笔数", "订单量", M},
    {"成交单数", "订单量", M},
    {"成交笔数", "订单量", M},
    {"成交单量", "订单量", M},
    {"单子", "订单量", M},
    {"单子数", "订单量", M},
    {"dd", "订单量", M},              // pinyin initials
    {"in order of", "", X},           // the order of the rows, not the orders
    {"order number(s)", "", X},       // an order's id, not a count
    {"order no", "", X},
    {"order id(s)", "", X},
    {"订单号", "", X},
    {"订单编号", "", X},
    {"订单价", "", X},
    {"订单明细", "", X},
    {"订单状态", "", X},
    {"订单类型", "", X},
    {"订单转化", "", X},
    {"订单转化率", "", X},
    // ---- 毛利 and 毛利率
    {"毛利", "毛利", M},
    {"毛利额", "毛利", M},
    {"毛利润", "毛利", M},
    {"毛利金额", "毛利", M},
    // what a seller earns, in the trade's words
    {"赚头", "毛利", M},
    {"利润空间", "毛利", M},
    {"落袋金额", "毛利", M},
    {"gross profit", "毛利", M},
    {"profit", "毛利", M},
    {"profits", "毛利", M},
    {"gross profits", "毛利", M},
    {"毛利润额", "毛利", M, PH},
    {"利润", "", X},                  // gross or net: asked which
    {"利润额", "", X},
    {"gp", "毛利", M},
    {"ml", "毛利", M},                // pinyin initials
    {"净利润", "", X},               // net profit is not the gross one
    {"净利", "", X},
    {"营业利润", "", X},
    {"经营利润", "", X},
    {"净利率", "", X},
    {"net profit", "", X},
    {"net margin", "", X},
    {"毛利率", "毛利率", M},
    {"毛利占比", "毛利率", M},
    // a share of a total is a ratio the catalogue has no field for: asked, and
    // never read as a slip of 站 (占比 is no 站比)
    {"占比", "", X},
    {"份额", "", X},
    {"比重", "", X},
    {"占有率", "", X},
    {"市场份额", "", X},
    {"mll", "毛利率", M},
    {"margin", "毛利率", M},
    {"gross margin", "毛利率", M},
    {"利润率", "", X},                // gross or net: asked which
    {"毛利占比率", "毛利率", M},
    {"gm%", "毛利率", M},
    {"gp%", "毛利率", M},
    {"gm", "毛利率", M},              // gross margin, as gm%
    {"profit margin", "", X},
    {"margin rate", "毛利率", M},
    {"毛利润率", "毛利率", M, PH},
    {"gross profit margin", "毛利率", M},
    {"gross profit rate", "毛利率", M},
    {"gross margin%", "毛利率", M},
    {"gross margin rate", "毛利率", M},
    // ---- advertising: 广告费 where the sales datasets carry it, 广告花费 on the ads dataset
    {"广告费", "广告费|广告花费", M},
    {"广告花费", "广告花费|广告费", M},
    {"广告费用", "广告花费|广告费", M},
    {"广告支出", "广告花费|广告费", M},
    {"广告成本", "广告花费|广告费", M},
    {"广告投入", "广告花费|广告费", M},
    {"广告消耗", "广告花费|广告费", M},
    {"广告开销", "广告花费|广告费", M},
    {"广告花销", "广告花费|广告费", M},
    {"投放费用", "广告花费|广告费", M},
    {"投放花费", "广告花费|广告费", M},
    {"推广费", "广告花费|广告费", M},
    {"推广费用", "广告花费|广告费", M},
    {"推广花费", "广告花费|广告费", M},
    {"花费", "广告花费|广告费", M},
    {"ggf", "广告花费|广告费", M},
    {"spend", "广告花费|广告费", M},
    {"spending", "广告花费|广告费", M},
    {"ad spend", "广告花费|广告费", M},
    {"ad spending", "广告花费|广告费", M},
    {"ads spend", "广告花费|广告费", M},
    {"advertising spend", "广告花费|广告费", M},
    {"ad cost(s)", "广告花费|广告费", M},
    {"advertising cost(s)", "广告花费|广告费", M},
    {"ad fee(s)", "广告花费|广告费", M},
    {"广告开支", "广告花费|广告费", M},
    {"投放费", "广告花费|广告费", M},
    {"广告投放费", "广告花费|广告费", M},
    {"广告投放费用", "广告花费|广告费", M},
    {"广告烧的钱", "广告花费|广告费", M, PH},
    {"ppc", "广告花费|广告费", M},
    {"投流", "广告花费|广告费", M},
    {"投流费", "广告花费|广告费", M},
    {"投流费用", "广告花费|广告费", M},
    {"投流花费", "广告花费|广告费", M},
    {"投流的钱", "广告花费|广告费", M, PH},
    {"打广告的钱", "广告花费|广告费", M, PH},
    {"打广告花的钱", "广告花费|广告费", M, PH},
    {"投广告的钱", "广告花费|广告费", M, PH},
    {"投广告花的钱", "广告花费|广告费", M, PH},
    {"打广告", "广告花费|广告费", M, PH},
    {"投广告", "广告花费|广告费", M, PH},
    {"花钱投广告", "广告花费|广告费", M, PH},
    {"花钱打广告", "广告花费|广告费", M, PH},
    {"ppc spend", "广告花费|广告费", M},
    {"ppc cost(s)", "广告花费|广告费", M},
    {"ad spent", "广告花费|广告费", M},
    {"spd", "广告花费|广告费", M},
    {"roas", "", X},                  // a ratio of sales to spend: no field
    {"投产比", "", X},
    {"投入产出比", "", X},
    {"广告回报率", "", X},
    {"tacos", "", X},
    {"采购花费", "", X},
    {"物流花费", "", X},
    {"运营花费", "", X},
    {"仓储花费", "", X},
    {"曝光量", "曝光量", M},
    {"曝光", "曝光量", M},
    {"曝光数", "曝光量", M},
    {"曝光次数", "曝光量", M},
    {"展现量", "曝光量", M},
    {"展示量", "曝光量", M},
    {"展现次数", "曝光量", M},
    {"展示次数", "曝光量", M},
    {"impression(s)", "曝光量", M},
    {"imps", "曝光量", M},
    {"impr(s)", "曝光量", M},
    {"ad impression(s)", "曝光量", M},
    {"曝光数量", "曝光量", M, PH},
    {"展现数", "曝光量", M, PH},
    {"曝光度", "曝光量", M},
    {"bgl", "曝光量", M},             // pinyin initials
    {"曝光率", "", X},
    {"点击量", "点击量", M},
    {"点击", "点击量", M},
    {"点击数", "点击量", M},
    {"点击次数", "点击量", M},
    {"click(s)", "点击量", M},
    {"ad click(s)", "点击量", M},
    {"点击人次", "点击量", M},
    {"点击数量", "点击量", M, PH},
    {"djl", "点击量", M},             // pinyin initials
    {"点击率", "", X},                // a ratio the catalogue has no field for
    {"click rate", "", X},
    {"click through", "", X},
    {"click-through", "", X},
    {"clicks through", "", X},
    {"clickthrough", "", X},
    {"ctr", "", X},
    {"转化率", "", X},                // ratios the catalogue has no field for
    {"转化", "", X},
    {"cvr", "", X},
    {"conversion rate", "", X},
    {"conversion(s)", "", X},
    {"评分", "", X},                  // ratings and reviews: no field
    {"好评率", "", X},
    {"差评率", "", X},
    {"复购率", "", X},
    {"广告订单量", "广告订单量", M},
    {"广告订单", "广告订单量", M},
    {"广告带来的订单", "广告订单量", M, PH},
    {"广告带来的单", "广告订单量", M, PH},
    {"广告带来的单子", "广告订单量", M, PH},
    {"广告带的单", "广告订单量", M, PH},
    {"广告出的单", "广告订单量", M, PH},
    {"广告来的单", "广告订单量", M, PH},
    {"广告订单数", "广告订单量", M},
    {"广告单量", "广告订单量", M},
    {"ad order(s)", "广告订单量", M},
    {"ads orders", "广告订单量", M},
    {"广告单", "广告订单量", M},
    {"广告成交单量", "广告订单量", M},
    {"广告出单量", "广告订单量", M},
    {"广告订单数量", "广告订单量", M, PH},
    {"广告成交单数", "广告订单量", M, PH},
    {"广告单数", "广告订单量", M, PH},
    {"7 day total orders", "广告订单量", M},
    {"14 day total orders", "广告订单量", M},
    {"广告销售额", "广告销售额", M},
    {"广告销售", "广告销售额", M},
    {"广告成交额", "广告销售额", M},
    {"广告业绩", "广告销售额", M},
    {"广告带来的销售额", "广告销售额", M, PH},
    {"广告带来的销售", "广告销售额", M, PH},
    {"广告带来的业绩", "广告销售额", M, PH},
    {"ad sales", "广告销售额", M},
    {"ads sales", "广告销售额", M},
    {"ad revenue", "广告销售额", M},
    {"attributed sales", "广告销售额", M},
    {"广告成交金额", "广告销售额", M, PH},
    {"广告gmv", "广告销售额", M, PH},
    {"广告营收", "广告销售额", M, PH},
    {"ads revenue", "广告销售额", M},
    {"7 day total sales", "广告销售额", M},
    {"14 day total sales", "广告销售额", M},
    {"acos%", "ACOS", M},
    {"advertising cost of sales", "ACOS", M},
    {"total advertising cost of sales", "ACOS", M},
    {"avg cpc", "CPC", M},
    {"average cpc", "CPC", M},
    {"平均cpc", "CPC", M, PH},
    {"average cost per click", "CPC", M},
    {"acos", "ACOS", M},
    {"cpc", "CPC", M},
    {"点击单价", "CPC", M},
    {"单次点击成本", "CPC", M},
    {"平均点击成本", "CPC", M},
    {"平均点击花费", "CPC", M},
    {"点击成本", "CPC", M},
    {"cost per click", "CPC", M},
    {"单次点击费用", "CPC", M},
    {"每次点击费用", "CPC", M},
    {"每次点击成本", "CPC", M},
    {"平均点击费用", "CPC", M},
    {"点击均价", "CPC", M},
    {"广告销售成本比", "ACOS", M},
    {"广告成本销售比", "ACOS", M},
    // ---- inventory
    {"库存", "库存", M},
    {"库存量", "库存|可售库存", M},
    {"库存数", "库存|可售库存", M},
    {"存货", "库存|可售库存", M},
    {"stock on hand", "可售库存|库存", M},
    {"on hand", "可售库存|库存", M},
    {"stock", "库存|可售库存", M},
    {"inventory", "库存|可售库存", M},
    {"inv", "库存|可售库存", M},
    {"soh", "可售库存|库存", M},       // stock on hand
    {"kc", "库存|可售库存", M},        // pinyin initials
    {"库存数量", "库存|可售库存", M},
    {"库存件数", "库存|可售库存", M, PH},
    {"在库库存", "库存|可售库存", M, PH},
    {"在库数量", "库存|可售库存", M, PH},
    {"stock level(s)", "库存|可售库存", M},
    {"stock qty", "库存|可售库存", M},
    {"inventory qty", "库存|可售库存", M},
    {"inventory level(s)", "库存|可售库存", M},
    // the stock held back unsold, as the factory says it (压着的货); 压货 alone
    // is also the worry (怕压货) and stays as typed
    {"压着的货", "库存|可售库存", M, PH},
    {"压的货", "库存|可售库存", M, PH},
    {"压了多少货", "库存|可售库存", M, PH},
    {"压货量", "库存|可售库存", M},
    {"囤货量", "库存|可售库存", M},
    {"囤货", "库存|可售库存", M},
    {"货底", "库存|可售库存", M},         // what is left of a product's stock
    {"库存水位", "库存|可售库存", M},
    {"库存水平", "库存|可售库存", M},
    {"压着多少货", "库存|可售库存", M, PH},
    {"可售库存", "可售库存", M},
    {"可售", "可售库存", M},
    {"可售数量", "可售库存", M},
    {"可售量", "可售库存", M},
    {"可用库存", "可售库存", M},
    {"可卖库存", "可售库存", M},
    {"可售的库存", "可售库存", M},
    {"可以卖的库存", "可售库存", M, PH},
    {"可卖的库存", "可售库存", M, PH},
    {"可以卖的货", "可售库存", M, PH},
    {"可卖的货", "可售库存", M, PH},
    {"能卖的货物", "可售库存", M, PH},
    {"能卖的库存", "可售库存", M},
    {"available stock", "可售库存", M},
    {"available qty", "可售库存", M},
    {"available inventory", "可售库存", M},
    {"available quantity", "可售库存", M},
    {"available units", "可售库存", M},
    {"fulfillable qty", "可售库存", M},
    {"fulfillable quantity", "可售库存", M},
    {"可售件数", "可售库存", M, PH},
    {"可发库存", "可售库存", M, PH},
    {"可发货库存", "可售库存", M, PH},
    {"sellable stock", "可售库存", M},
    {"fulfillable", "可售库存", M},
    {"sellable", "可售库存", M},
    {"sellable qty", "可售库存", M},
    {"ats", "可售库存", M},            // available to sell
    {"available to sell", "可售库存", M},
    // An English word glued to a Chinese one (available库存, 可售qty).
    {"available库存", "可售库存", M},
    {"available的库存", "可售库存", M},
    {"sellable库存", "可售库存", M},
    {"可售stock", "可售库存", M},
    {"可售qty", "可售库存", M},
    {"可售inventory", "可售库存", M},
    {"inbound库存", "在途库存", M},
    {"在途stock", "在途库存", M},
    {"在途qty", "在途库存", M},
    {"在途inventory", "在途库存", M},
    {"现货", "可售库存|库存", M},
    {"现货库存", "可售库存|库存", M},
    {"kskc", "可售库存", M},           // pinyin initials
    {"还有多少货可以卖", "可售库存", M, PH},
    {"多少货可以卖", "可售库存", M, PH},
    {"能卖的货", "可售库存", M, PH},
    {"在途库存", "在途库存", M},
    {"在途", "在途库存", M},
    {"在途数量", "在途库存", M},
    {"在途量", "在途库存", M},
    {"在途货", "在途库存", M},
    {"在路上的货", "在途库存", M, PH},
    {"路上的货", "在途库存", M, PH},
    {"路上的库存", "在途库存", M, PH},
    {"路上在途的货", "在途库存", M, PH},
    {"在路上的库存", "在途库存", M, PH},
    {"还在路上的货", "在途库存", M, PH},
    {"在途的库存", "在途库存", M},
    {"在途货物", "在途库存", M},
    {"在途件数", "在途库存", M},
    {"在途商品", "在途库存", M},
    {"在途货量", "在途库存", M},
    {"在途中的库存", "在途库存", M},
    {"in transit", "在途库存", M},
    {"in-transit", "在途库存", M},
    {"in transit stock", "在途库存", M},
    {"in-transit stock", "在途库存", M},
    {"in transit inventory", "在途库存", M},
    {"in-transit inventory", "在途库存", M},
    {"stock in transit", "在途库存", M},
    {"inbound", "在途库存", M},
    {"inbound stock", "在途库存", M},
    {"inbound inventory", "在途库存", M},
    {"inbound qty", "在途库存", M},
    {"inbound quantity", "在途库存", M},
    {"inbound units", "在途库存", M},
    {"库存周转天数", "库存周转天数", M},
    {"周转天数", "库存周转天数", M},
    {"周转天", "库存周转天数", M},
    {"库存周转", "库存周转天数", M},
    {"周转", "库存周转天数", M},
    {"可售天数", "库存周转天数", M},
    {"还能卖几天", "库存周转天数", M, PH},
    {"还能卖多久", "库存周转天数", M, PH},
    {"能卖几天", "库存周转天数", M, PH},
    {"能卖多久", "库存周转天数", M, PH},
    {"够卖几天", "库存周转天数", M, PH},
    {"够卖多久", "库存周转天数", M, PH},
    {"能撑多久", "库存周转天数", M, PH},
    {"能撑几天", "库存周转天数", M, PH},
    {"还能撑多久", "库存周转天数", M, PH},
    {"能周转多少天", "库存周转天数", M, PH},
    {"能周转几天", "库存周转天数", M, PH},
    {"周转多少天", "库存周转天数", M, PH},
    {"周转几天", "库存周转天数", M, PH},
    {"zzts", "库存周转天数", M},
    {"days of cover", "库存周转天数", M},
    {"days of supply", "库存周转天数", M},
    {"days on hand", "库存周转天数", M},
    {"turnover days", "库存周转天数", M},
    {"dos", "库存周转天数", M},
    {"days of stock", "库存周转天数", M},
    {"days of inventory", "库存周转天数", M},
    {"inventory days", "库存周转天数", M},
    {"库存天数", "库存周转天数", M},
    {"库存可售天数", "库存周转天数", M},
    {"库存可用天数", "库存周转天数", M, PH},
    {"doh", "库存周转天数", M},           // days on hand
    {"wos", "", X},                   // weeks, not days: no field counts them
    {"weeks of supply", "", X},
    {"weeks of cover", "", X},
    {"库龄（天）", "库龄（天）", M},
    {"库龄", "库龄（天）", M},
    {"库龄天数", "库龄（天）", M},
    {"inventory age", "库龄（天）", M},
    {"stock age", "库龄（天）", M},
    {"aging days", "库龄（天）", M},
    {"库存库龄", "库龄（天）", M, PH},
    {"age of inventory", "库龄（天）", M},
    {"周转率", "", X},
    // ---- fields
    {"渠道", "渠道", F},
    {"店铺", "渠道", F, FP},
    {"店", "渠道", F, FP},
    {"店铺名", "渠道", F},
    {"店铺账号", "渠道", F},
    {"账号", "渠道", F, FP},
    {"店铺名称", "渠道", F},
    {"渠道名", "渠道", F},
    {"渠道名称", "渠道", F},
    {"通路", "渠道", F},               // the Taiwan word for a sales channel
    // a field word joined to the word of what it is for (销售渠道, 发货仓, 所属部门):
    // the field, never the sales person nor a field of the first word
    {"销售渠道", "渠道", F, PH},
    {"销售通路", "渠道", F, PH},
    {"店名", "渠道", F, PH},
    {"店铺名字", "渠道", F, PH},
    {"渠道名字", "渠道", F, PH},
    {"账号名", "渠道", F, PH},
    {"网店", "渠道", F, FP},
    {"所属店铺", "渠道", F, PH},
    {"所属渠道", "渠道", F, PH},
    {"store name(s)", "渠道", F, PH},
    {"shop name(s)", "渠道", F, PH},
    {"channel name(s)", "渠道", F, PH},
    {"account(s)", "渠道", F},
    {"store(s)", "渠道", F},
    {"shop(s)", "渠道", F},
    {"channel(s)", "渠道", F},
    {"店铺sku", "渠道SKU", F},
    {"店铺数", "", X},
    {"店铺数量", "", X},
    {"自营店铺", "", X},               // a channel type, not a channel
    {"托管店铺", "", X},
    {"国家", "国家", F},
    {"站点", "国家", F, FP},
    {"站", "国家", F, FP},
    {"国", "国家", F, FP},             // 各国, 按国: after a word that introduces a field only
    {"国别", "国家", F, FP},          // not inside 美国别的: after a word that introduces a field
    {"国", "国家", F, FW},             // 各国, 按国: after a word that introduces a field only
    {"country", "国家", F},
    {"countries", "国家", F},
    {"ctry", "国家", F},
    {"cty", "国家", F},
    {"marketplace(s)", "国家", F},
    {"site(s)", "国家", F},
    {"市场", "国家", F, FP},
    {"国家名", "国家", F},
    {"站点名", "国家", F},
    {"market(s)", "国家", F},
    {"销售国家", "国家", F, PH},
    {"销售站点", "国家", F, PH},
    {"销售市场", "国家", F, PH},
    {"目标市场", "国家", F, PH},
    {"国家站点", "国家", F, PH},
    {"站点国家", "国家", F, PH},
    {"国家地区", "国家", F, PH},
    {"国家/地区", "国家", F, PH},
    {"国家名称", "国家", F, PH},
    {"站点名称", "国家", F, PH},
    {"所属国家", "国家", F, PH},
    {"所属站点", "国家", F, PH},
    {"country name(s)", "国家", F, PH},
    {"平台", "平台", F},
    {"platform(s)", "平台", F},
    {"平台名", "平台", F},
    {"销售平台", "平台", F, PH},
    {"电商平台", "平台", F, PH},
    {"平台名称", "平台", F, PH},
    {"平台名字", "平台", F, PH},
    {"所属平台", "平台", F, PH},
    {"platform name(s)", "平台", F, PH},
    {"品牌", "品牌", F},
    {"牌子", "品牌", F},
    {"brand(s)", "品牌", F},
    {"品牌名", "品牌", F},
    {"品牌名称", "品牌", F},
    {"品牌名字", "品牌", F, PH},
    {"所属品牌", "品牌", F, PH},
    {"产品品牌", "品牌", F, PH},
    {"商品品牌", "品牌", F, PH},
    {"brand name(s)", "品牌", F, PH},
    {"部门", "部门", F},
    {"部", "部门", F, FW},             // 各部, 按部
    {"dept(s)", "部门", F},
    {"business unit(s)", "部门", F, PH},
    {"department(s)", "部门", F},
    {"division(s)", "部门", F},
    {"事业部", "部门", F},
    {"部门名", "部门", F},
    {"部门名称", "部门", F, PH},
    {"部门名字", "部门", F, PH},
    {"所属部门", "部门", F, PH},
    {"业务部门", "部门", F, PH},
    {"销售部门", "部门", F, PH},
    {"事业部门", "部门", F, PH},
    {"销售小组", "销售小组", F},
    {"销售组", "销售小组", F},
    {"小组", "销售小组", F, FP},
    {"组", "销售小组", F, FP},         // 各组, 按组: after a word that introduces a field only
    {"分组", "", X},                   // grouping, the word: no team
    {"sales team(s)", "销售小组", F},
    {"sales group(s)", "销售小组", F, PH},
    {"team(s)", "销售小组", F},
    {"团队", "销售小组", F},
    {"销售团队", "销售小组", F},
    {"小组名", "销售小组", F, PH},
    {"小组名称", "销售小组", F, PH},
    {"组名", "销售小组", F, PH},
    {"组别", "销售小组", F, PH},
    {"销售组别", "销售小组", F, PH},
    {"团队名", "销售小组", F, PH},
    {"所属小组", "销售小组", F, PH},
    {"team name(s)", "销售小组", F, PH},
    {"销售", "销售", F},
    {"销售人员", "销售", F},
    {"销售员", "销售", F},
    {"组员", "销售", F, FP},             // 各组员: the team's members, each a sales person
    {"销售负责人", "销售", F},
    {"业务员", "销售", F},
    {"销售名字", "销售", F, PH},
    {"销售姓名", "销售", F, PH},
    {"销售员名字", "销售", F, PH},
    {"业务员名字", "销售", F, PH},
    {"业务员姓名", "销售", F, PH},
    {"salesperson", "销售", F},
    {"salespeople", "销售", F},
    {"sales person(s)", "销售", F},
    {"sales people", "销售", F},
    {"sales rep(s)", "销售", F},
    {"sales owner(s)", "销售", F, PH},
    {"sales guy(s)", "销售", F},
    {"rep(s)", "销售", F},
    {"seller(s)", "销售", F},
    {"开发", "开发", F},
    {"开发人员", "开发", F},
    {"开发员", "开发", F},
    {"开发负责人", "开发", F},
    {"开发负责的", "开发", F, PH},
    {"开发负责的产品", "开发", F, PH},
    {"开发负责的品", "开发", F, PH},
    {"开发负责的品项", "开发", F, PH},    // 品项, the Taiwan word for a product line
    {"开发的品项", "开发", F, PH},
    {"开发的品", "开发", F, PH},          // 钱进开发的品: the products that developer made
    {"开发的产品", "开发", F, PH},
    {"开发的商品", "开发", F, PH},
    {"开发的货", "开发", F, PH},
    {"产品开发", "开发", F},
    {"开发名字", "开发", F, PH},
    {"开发姓名", "开发", F, PH},
    {"产品开发员", "开发", F, PH},
    {"产品开发人员", "开发", F, PH},
    {"developer(s)", "开发", F},
    {"product developer(s)", "开发", F, PH},
    {"开发者", "开发", F, PH},
    {"dev(s)", "开发", F},
    {"仓库", "仓库", F},
    {"仓", "仓库", F, FP},
    {"库房", "仓库", F},
    {"货仓", "仓库", F},
    {"仓库名", "仓库", F},
    {"仓库名称", "仓库", F, PH},
    {"仓库名字", "仓库", F, PH},
    {"仓名", "仓库", F, PH},
    {"发货仓", "仓库", F, PH},
    {"发货仓库", "仓库", F, PH},
    {"备货仓", "仓库", F, PH},
    {"所在仓库", "仓库", F, PH},
    {"所属仓库", "仓库", F, PH},
    {"warehouse name(s)", "仓库", F, PH},
    {"wh", "仓库", F},
    {"whse", "仓库", F},
    {"whs", "仓库", F},
    {"fc(s)", "仓库", F},             // a fulfilment centre
    {"warehouse(s)", "仓库", F},
    {"fulfillment center(s)", "仓库", F, PH},
    {"fulfilment centre(s)", "仓库", F, PH},
    {"广告活动", "广告活动", F},
    {"广告计划", "广告活动", F},
    {"campaign(s)", "广告活动", F},
    {"广告系列", "广告活动", F},
    {"ad campaign(s)", "广告活动", F},
    {"广告活动名", "广告活动", F, PH},
    {"广告活动名称", "广告活动", F, PH},
    {"活动名称", "广告活动", F, PH},
    {"广告计划名称", "广告活动", F, PH},
    {"campaign name(s)", "广告活动", F, PH},
    {"广告组", "广告组", F},
    {"ad group(s)", "广告组", F},
    {"adgroup(s)", "广告组", F},
    {"ad set(s)", "广告组", F, PH},
    {"adset(s)", "广告组", F, PH},
    {"广告组名", "广告组", F, PH},
    {"广告组名称", "广告组", F, PH},
    {"ad group name(s)", "广告组", F, PH},
    {"asin(s)", "ASIN", F},
    {"asin码", "ASIN", F, PH},
    {"子asin", "ASIN", F, PH},
    {"父asin", "", X},                 // the parent of a variation family: no field holds it
    {"parent asin(s)", "", X},
    {"渠道sku", "渠道SKU", F},
    {"msku", "渠道SKU", F},
    {"seller sku(s)", "渠道SKU", F},
    {"平台sku", "渠道SKU", F},
    {"listing sku(s)", "渠道SKU", F},
    {"listing(s)", "渠道SKU", F},         // a product's page on a marketplace: its channel SKU
    {"channel sku(s)", "渠道SKU", F},
    {"渠道sku码", "渠道SKU", F, PH},
    {"平台sku码", "渠道SKU", F, PH},
    {"sku(s)", "渠道SKU|公司SKU", F},     // a seller's SKU is the channel's, where the figures' dataset has it
    {"公司sku", "公司SKU", F},
    {"品项", "渠道SKU|公司SKU", F},   // the Taiwan word for an item sold (品項)
    {"款", "渠道SKU|公司SKU", F, FW},   // 每个款, 哪个款: the product the seller sells
    {"款式", "渠道SKU|公司SKU", F, FP},
    {"款号", "渠道SKU|公司SKU", F},
    {"单款", "渠道SKU|公司SKU", F, FP},
    {"单品", "渠道SKU|公司SKU", F, FP},   // 每个单品, 哪个单品: the item the seller sells
    {"链接", "渠道SKU", F, FP},           // 每条链接, 哪条链接: a listing, the channel's SKU
    {"内部sku", "公司SKU", F},
    {"本地sku", "公司SKU", F},
    {"系统sku", "公司SKU", F},
    {"库存sku", "公司SKU", F},
    {"company sku(s)", "公司SKU", F},
    {"erp sku(s)", "公司SKU", F, PH},
    {"公司sku码", "公司SKU", F, PH},
    {"物控编码", "物控编码", F},
    {"物控码", "物控编码", F},
    {"物控编号", "物控编码", F, PH},
    {"pmc编码", "物控编码", F, PH},
    {"pmc code(s)", "物控编码", F, PH},
    {"pmc", "物控编码", F},
    {"币种", "币种", F},
    {"货币", "币种", F},
    {"currency", "币种", F},
    {"currencies", "币种", F},
    {"currency code(s)", "币种", F, PH},
    {"货币代码", "币种", F, PH},
    {"货币种类", "币种", F, PH},
    {"结算币种", "币种", F, PH},
    {"币别", "币种", F, PH},
    // ---- fields by their everyday words (the department that keeps them, an account)
    {"物控", "物控编码", F, FP},        // PMC-10这个物控: the material controller's code
    {"物控库存周转", "", X},            // the dataset's name, not the field
    {"号", "渠道", F, FW},              // 这个号, 每个号: the account, after a word that introduces a field
    // the fields in German, as sellers on the German marketplace write them
    {"lager", "仓库", F},
    {"kanal", "渠道", F},
    {"marke", "品牌", F},
    {"marken", "品牌", F},
    {"plattform", "平台", F},
    {"plattformen", "平台", F},
    {"abteilung", "部门", F},
    {"abteilungen", "部门", F},
};
// clang-format on

// Characters that sound the same, tones aside, by syllable, and the common
// words a slip would otherwise swallow: generated data (sound_groups.inc).
struct SoundGroup {
    const char* syllable;
    const char* chars;
};
#include "text/sound_groups.inc"

// Whether a name is one of the labels it stands for (read as itself).
bool own_label_of(const Name& n) {
    return std::any_of(n.labels.begin(), n.labels.end(),
                       [&](const u32& l) { return coverage_words::fold(l) == n.name; });
}

bool all_han(u32view w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char32_t c) { return c >= 0x3400 && c <= 0x9FFF; });
}

std::vector<u32> split_labels(const char* labels) {
    std::vector<u32> out;
    u32 all = rt::u8to32(labels), cur;
    for (char32_t c : all) {
        if (c == U'|') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

namespace detail {

const Table& table() {
    static const Table& t = rt::keep([] {
        Table out;
        for (const RawName& r : kNames) {
            u32 name = coverage_words::fold(rt::u8to32(r.name));
            std::vector<u32> labels = split_labels(r.labels);
            const u32 plural = U"(s)";
            if (name.size() > plural.size() && name.compare(name.size() - plural.size(), plural.size(), plural) == 0) {
                u32 stem = name.substr(0, name.size() - plural.size());
                out.names.push_back({stem, labels, r.kind, r.place});
                out.names.push_back({stem + U"s", labels, r.kind, r.place});
            } else {
                out.names.push_back({name, labels, r.kind, r.place});
            }
        }
        for (const Name& n : out.names) {
            out.own_label.push_back(own_label_of(n));
            out.by_first[n.name[0]].push_back(&n);
            if (n.kind == Kind::metric && out.metric_starts.find(n.name[0]) == u32::npos && !rt::is_ascii(n.name))
                out.metric_starts.push_back(n.name[0]);
            // Every name of two characters or more is a slip target; a slip
            // that is a word of its own (话费 beside 花费) is read as typed.
            if (n.kind != Kind::other && all_han(n.name) && n.name.size() >= 2 && n.place != Place::phrase &&
                n.place != Place::word) {
                out.targets.push_back(&n);
                out.target_first[n.name[0]].push_back(&n);
                out.target_second[n.name[1]].push_back(&n);
            }
        }
        for (auto& [c, list] : out.by_first)
            std::stable_sort(list.begin(), list.end(),
                             [](const Name* a, const Name* b) { return a->name.size() > b->name.size(); });
        std::map<std::string, int> ids;
        auto id = [&](const std::string& key) { return ids.emplace(key, static_cast<int>(ids.size())).first->second; };
        auto starts = [](const std::string& s, const char* p) { return s.rfind(p, 0) == 0; };
        auto ends = [](const std::string& s, const char* p) {
            size_t n = std::strlen(p);
            return s.size() >= n && s.compare(s.size() - n, n, p) == 0;
        };
        for (const SoundGroup& g : kSoundGroups) {
            std::string syllable = g.syllable, strong = syllable;
            for (const char* initial : {"zh", "ch", "sh"})
                if (starts(strong, initial)) strong.erase(1, 1);
            std::string weak = strong;
            if (starts(weak, "n") && !starts(weak, "ng")) weak[0] = 'l';
            if (starts(weak, "h")) {  // f/h: hu- said fu- (环 fan, 昏 fen), 黑 fei
                std::string rest = weak.substr(1);
                if (rest.size() > 1 && rest[0] == 'u') rest = rest == "ui" ? "ei" : rest == "un" ? "en" : rest.substr(1);
                weak = "f" + rest;
            }
            for (const char* final : {"ang", "eng", "ing"})
                if (ends(weak, final)) weak.pop_back();
            Table::Reading r{id("=" + syllable), id("s" + strong), id("w" + weak)};
            out.syllable_text.emplace(r.syllable, rt::u8to32(g.syllable));
            for (char32_t c : rt::u8to32(g.chars)) out.sound[c].push_back(r);
        }
        for (const char* pair : kShapePairs) {
            u32 p = rt::u8to32(pair);
            out.shapes.insert(Table::shape_key(p[0], p[1]));
            out.shapes.insert(Table::shape_key(p[1], p[0]));
        }
        for (const char* w : kOwnWords) out.own_words.insert(rt::u8to32(w));
        for (const char* w : kCrossWords) out.cross_words.insert(rt::u8to32(w));
        // The syllables of the targets' characters, and each target spelt in pinyin.
        std::unordered_map<char32_t, std::vector<u32>> spelt;
        for (const Name* n : out.targets)
            for (char32_t c : n->name) spelt.emplace(c, std::vector<u32>{});
        for (const SoundGroup& g : kSoundGroups)
            for (char32_t c : rt::u8to32(g.chars))
                if (auto it = spelt.find(c); it != spelt.end()) it->second.push_back(rt::u8to32(g.syllable));
        for (const Name* n : out.targets) {
            std::vector<u32> whole{U""};
            for (size_t k = 0; k < n->name.size(); ++k) {
                const std::vector<u32>& syllables = spelt[n->name[k]];
                std::vector<u32> longer;
                for (const u32& s : syllables) {
                    out.pinyin_one[s].emplace_back(n, k);
                    for (const u32& w : whole)
                        if (longer.size() < 8) longer.push_back(w + s);
                }
                whole = std::move(longer);
            }
            for (const u32& w : whole) out.pinyin_whole[w].push_back(n);
        }
        // Every name of characters spelt by the initials of its first two
        // characters or more (a character of several readings gives each);
        // the names of other concepts too, so that initials that may be one
        // of them (zhl: 转化率 or 走货量) are asked about.
        for (const Name& n : out.names) {
            if (n.place != Place::any || n.name.size() < 2 || !all_han(n.name)) continue;
            std::vector<u32> runs{U""};
            for (char32_t c : n.name) {
                auto readings = out.sound.find(c);
                if (readings == out.sound.end()) {
                    runs.clear();
                    break;
                }
                std::vector<u32> longer;
                for (const u32& r : runs)
                    for (const Table::Reading& reading : readings->second) {
                        u32 w = r + out.syllable_text.at(reading.syllable).substr(0, 1);
                        if (longer.size() < 8 && std::find(longer.begin(), longer.end(), w) == longer.end())
                            longer.push_back(std::move(w));
                    }
                runs = std::move(longer);
            }
            for (const u32& r : runs)
                for (size_t k = 2; k <= r.size(); ++k) {
                    auto& list = out.initials[r.substr(0, k)];
                    if (std::find(list.begin(), list.end(), std::pair<const Name*, size_t>(&n, k)) == list.end())
                        list.emplace_back(&n, k);
                }
        }
        for (const Name& n : out.names) {
            if (n.place != Place::field || n.name.size() != 1) continue;
            auto word = out.sound.find(n.name[0]);
            if (word == out.sound.end()) continue;
            for (const auto& [c, readings] : out.sound)
                if (c != n.name[0] && std::any_of(readings.begin(), readings.end(), [&](const Table::Reading& r) {
                        return std::any_of(word->second.begin(), word->second.end(),
                                           [&](const Table::Reading& w) { return w.syllable == r.syllable; });
                    }))
                    out.place_alikes.emplace(c, &n);
        }
        auto mark = [&](char32_t c, unsigned char bit) {
            if (c < out.slip_marks.size()) out.slip_marks[c] |= bit;
        };
        for (const auto& entry : out.target_first) mark(entry.first, 1);
        for (const auto& entry : out.target_second) mark(entry.first, 3);
        for (const auto& entry : out.place_alikes) mark(entry.first, 1);
        return out;
        return out;
    }());
    return t;
}

// An ASCII name is a word only apart from letters, digits and the joiners of
// a code (PMC-20 is a code, not the field pmc).
bool is_word_char(char32_t c) { return rt::is_ascii_alnum(c) || c == U'-' || c == U'_'; }

// The end of name matched at at in q (a blank in the name matches a run of
// blanks), or npos.
size_t match_at(u32view q, size_t at, u32view name) {
    size_t i = at;
    for (char32_t c : name) {
        if (c == U' ') {
            if (i >= q.size() || !rt::is_space(q[i])) return u32::npos;
            while (i < q.size() && rt::is_space(q[i])) ++i;
            continue;
        }
        if (i >= q.size() || q[i] != c) return u32::npos;
        ++i;
    }
    return i;
}

bool separator(char32_t c) { return rt::is_space(c) || rt::is_ascii(u32view(&c, 1)) || (c >= 0xFF00 && c <= 0xFF65) || (c >= 0x3000 && c <= 0x303F); }

bool is_own_label(const Name& n) {
    const Table& t = table();
    std::less<const Name*> before;
    if (!before(&n, t.names.data()) && before(&n, t.names.data() + t.names.size()))
        return t.own_label[static_cast<size_t>(&n - t.names.data())];
    return own_label_of(n);
}

}  // namespace detail

using detail::table;

const std::vector<Name>& names() { return table().names; }

std::vector<u32> spellings(u32view han) {
    const Table& t = table();
    std::vector<u32> out{U""};
    for (char32_t c : han) {
        auto readings = t.sound.find(c);
        if (readings == t.sound.end()) return {};
        std::vector<u32> longer;
        for (const Table::Reading& r : readings->second)
            for (const u32& w : out)
                if (longer.size() < 8) longer.push_back(w + t.syllable_text.at(r.syllable));
        out = std::move(longer);
    }
    return out;
}

}  // namespace harbex::kestrun::lexicon
