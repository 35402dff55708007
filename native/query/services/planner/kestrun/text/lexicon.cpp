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

#include "text/coverage_words.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun::lexicon {

namespace {

using rt::u32;
using rt::u32view;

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
    {"order volume", "订单量", M},
    {"订单笔数", "订单量", M},
    {"笔数", "订单量", M},
    {"成交单数", "订单量", M},
    {"成交笔数", "订单量", M},
    {"成交单量", "订单量", M},
    {"单子", "订单量", M},
    {"单子数", "订单量", M},
    {"dd", "订单量", M},              // pinyin initials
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
    {"profit margin", "", X},
    {"margin rate", "毛利率", M},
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
    {"sellable stock", "可售库存", M},
    {"fulfillable", "可售库存", M},
    {"sellable", "可售库存", M},
    {"sellable qty", "可售库存", M},
    {"ats", "可售库存", M},            // available to sell
    {"available to sell", "可售库存", M},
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
    {"wos", "", X},                   // weeks, not days: no field counts them
    {"weeks of supply", "", X},
    {"weeks of cover", "", X},
    {"库龄（天）", "库龄（天）", M},
    {"库龄", "库龄（天）", M},
    {"库龄天数", "库龄（天）", M},
    {"inventory age", "库龄（天）", M},
    {"stock age", "库龄（天）", M},
    {"aging days", "库龄（天）", M},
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
    {"marketplace(s)", "国家", F},
    {"site(s)", "国家", F},
    {"市场", "国家", F, FP},
    {"国家名", "国家", F},
    {"站点名", "国家", F},
    {"market(s)", "国家", F},
    {"平台", "平台", F},
    {"platform(s)", "平台", F},
    {"平台名", "平台", F},
    {"品牌", "品牌", F},
    {"牌子", "品牌", F},
    {"brand(s)", "品牌", F},
    {"品牌名", "品牌", F},
    {"品牌名称", "品牌", F},
    {"部门", "部门", F},
    {"部", "部门", F, FW},             // 各部, 按部
    {"dept(s)", "部门", F},
    {"department(s)", "部门", F},
    {"division(s)", "部门", F},
    {"事业部", "部门", F},
    {"部门名", "部门", F},
    {"销售小组", "销售小组", F},
    {"销售组", "销售小组", F},
    {"小组", "销售小组", F, FP},
    {"组", "销售小组", F, FP},         // 各组, 按组: after a word that introduces a field only
    {"分组", "", X},                   // grouping, the word: no team
    {"sales team(s)", "销售小组", F},
    {"team(s)", "销售小组", F},
    {"团队", "销售小组", F},
    {"销售团队", "销售小组", F},
    {"销售", "销售", F},
    {"销售人员", "销售", F},
    {"销售员", "销售", F},
    {"销售负责人", "销售", F},
    {"业务员", "销售", F},
    {"salesperson", "销售", F},
    {"salespeople", "销售", F},
    {"sales person(s)", "销售", F},
    {"sales people", "销售", F},
    {"sales rep(s)", "销售", F},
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
    {"developer(s)", "开发", F},
    {"仓库", "仓库", F},
    {"仓", "仓库", F, FP},
    {"库房", "仓库", F},
    {"货仓", "仓库", F},
    {"仓库名", "仓库", F},
    {"wh", "仓库", F},
    {"fc(s)", "仓库", F},             // a fulfilment centre
    {"warehouse(s)", "仓库", F},
    {"广告活动", "广告活动", F},
    {"广告计划", "广告活动", F},
    {"campaign(s)", "广告活动", F},
    {"广告系列", "广告活动", F},
    {"ad campaign(s)", "广告活动", F},
    {"广告组", "广告组", F},
    {"ad group(s)", "广告组", F},
    {"adgroup(s)", "广告组", F},
    {"asin(s)", "ASIN", F},
    {"渠道sku", "渠道SKU", F},
    {"msku", "渠道SKU", F},
    {"seller sku(s)", "渠道SKU", F},
    {"平台sku", "渠道SKU", F},
    {"listing sku(s)", "渠道SKU", F},
    {"sku(s)", "渠道SKU|公司SKU", F},     // a seller's SKU is the channel's, where the figures' dataset has it
    {"公司sku", "公司SKU", F},
    {"品项", "渠道SKU|公司SKU", F},   // the Taiwan word for an item sold (品項)
    {"款", "渠道SKU|公司SKU", F, FW},   // 每个款, 哪个款: the product the seller sells
    {"款式", "渠道SKU|公司SKU", F, FP},
    {"款号", "渠道SKU|公司SKU", F},
    {"单款", "渠道SKU|公司SKU", F, FP},
    {"内部sku", "公司SKU", F},
    {"本地sku", "公司SKU", F},
    {"系统sku", "公司SKU", F},
    {"库存sku", "公司SKU", F},
    {"company sku(s)", "公司SKU", F},
    {"物控编码", "物控编码", F},
    {"物控码", "物控编码", F},
    {"pmc", "物控编码", F},
    {"币种", "币种", F},
    {"货币", "币种", F},
    {"currency", "币种", F},
    {"currencies", "币种", F},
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

// Words of a total or a snapshot after a figure's name (毛利总额, 可售库存
// 总数, 可售库存快照): the figure itself, summed or at its day anyway.
const char32_t* const kTotals[] = {U"总额", U"总数", U"总量", U"总和", U"总值", U"快照"};

// What may stand before a field-place name: the question's start, a
// separator or ASCII, or a word that introduces a field.
const char32_t* const kFieldBefore = U"按各每分哪以个家些位照的和与及或、在从看查把给对用是为里中有几个该此这那全多";
// What may stand after a one-character field-place name (各店, 按仓): the
// question's end, a separator or ASCII, a word that follows a field, the
// start of a time word (每店上周) or of a figure's name.
const char32_t* const kFieldAfter = U"的看维为是统汇排拆分列展显对比都分别里和与及或、上本近昨今去这双黑前";

struct Table {
    std::vector<Name> names;
    std::unordered_map<char32_t, std::vector<const Name*>> by_first;  // longest first
    // A character's readings: the syllable, the syllable with the initials
    // pinyin input mixes up folded (zh/z, ch/c, sh/s), and with the weaker
    // step folded too (n/l, an/ang, en/eng, in/ing), each as a number.
    struct Reading {
        int syllable, strong, weak;
    };
    std::unordered_map<char32_t, std::vector<Reading>> sound;
    std::unordered_map<int, u32> syllable_text;  // by a reading's syllable
    std::unordered_set<u32> own_words;  // words of their own a slip must not swallow
    std::unordered_set<u32> cross_words;  // common words of two characters a slip must not cut through
    // Names typed in pinyin: a syllable of a name's character among the rest
    // of it (xiao售额, 销shou额), by the syllable, with the character's place;
    // and a whole name in pinyin (xiaoshoue, maoli), by its spelling.
    std::unordered_map<u32, std::vector<std::pair<const Name*, size_t>>> pinyin_one;
    std::unordered_map<u32, std::vector<const Name*>> pinyin_whole;
    // Names typed in their pinyin initials, by the run of initials: the name
    // and how many of its characters the run spells (dd of 订单量: 2, the
    // rest typed in characters; kczz of 库存周转天数... 4 of 库存周转).
    std::unordered_map<u32, std::vector<std::pair<const Name*, size_t>>> initials;
    // The characters of the very sound of a one-character place word (战 and
    // 栈 of 站, 苍 of 仓), with that word.
    std::unordered_map<char32_t, const Name*> place_alikes;
    // Slip targets: Chinese names of two characters or more that stand for a
    // label (the labels themselves included), by their first and by their
    // second character.
    std::vector<const Name*> targets;
    std::unordered_map<char32_t, std::vector<const Name*>> target_first, target_second;
    std::u32string metric_starts;  // first characters of the figures' names
    std::vector<char> own_label;   // by name: the name is a label it stands for
    // By character of the basic plane: 1 when a slip may begin with it (a
    // target's first or second character, a place word's alike), 2 when a
    // slip's second character may be it (a target's second). A place with
    // neither is passed over at once.
    std::vector<unsigned char> slip_marks = std::vector<unsigned char>(0x10000, 0);

    bool may_slip_at(char32_t here, char32_t next) const {
        return here >= slip_marks.size() || next >= slip_marks.size() || (slip_marks[here] & 1) ||
               (slip_marks[next] & 2);
    }
};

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
            for (const char* final : {"ang", "eng", "ing"})
                if (ends(weak, final)) weak.pop_back();
            Table::Reading r{id("=" + syllable), id("s" + strong), id("w" + weak)};
            out.syllable_text.emplace(r.syllable, rt::u8to32(g.syllable));
            for (char32_t c : rt::u8to32(g.chars)) out.sound[c].push_back(r);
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

// What must stand right before a one-character field-place name: a word
// that introduces a field (after a value, 仓 and 店 are part of its name:
// 美西FBA仓, Amazon-US-A店).
const char32_t* const kOneBefore = U"按各每分哪个家些以";

bool field_stands(u32view q, size_t start, size_t end, size_t length) {
    if (length == 1) {
        if (start == 0 || std::u32string_view(kOneBefore).find(q[start - 1]) == u32::npos) return false;
    } else {
        // Run into a Latin name (TikTok店铺, Amazon店铺), the word is that
        // name's head: the platform's stores, not the field.
        if (start > 0 && q[start - 1] < 0x80 && std::isalnum(static_cast<unsigned char>(q[start - 1]))) return false;
        size_t b = start;
        while (b > 0 && rt::is_space(q[b - 1])) --b;
        bool before = b == 0 || separator(q[b - 1]) || std::u32string_view(kFieldBefore).find(q[b - 1]) != u32::npos;
        if (!before) return false;
        return true;
    }
    size_t a = end;
    while (a < q.size() && rt::is_space(q[a])) ++a;
    return a >= q.size() || separator(q[a]) || std::u32string_view(kFieldAfter).find(q[a]) != u32::npos ||
           table().metric_starts.find(q[a]) != u32::npos;
}

// A slip of a two-character label stands as a word of its own: after a
// separator, a word that introduces a field, a time word or a name it
// shares a character with (美西仓库纯), and before a
// separator, a word that follows a field or a figure (美国加拿大 holds no 国家).
// Or, with Chinese on either side (前天美国定单, 上旬消量), where neither of its
// edges forms a common word with the character beside it (美国加拿大 holds
// 美国, so 国加 is no slip of 国家).
bool cuts_no_word(u32view q, size_t start, size_t end) {
    const Table& t = table();
    auto word = [&](size_t s) {
        u32 w(q.substr(s, 2));
        return t.cross_words.count(w) > 0 || t.own_words.count(w) > 0;
    };
    return (start == 0 || !word(start - 1)) && (end >= q.size() || !word(end - 1));
}

bool short_slip_stands(u32view q, size_t start, size_t end, bool after_name) {
    static const std::u32string_view before_more = U"月天周年日号季度";
    static const std::u32string_view after_more = U"多是有怎如最高低前后和同环排还剩够";
    bool before = after_name || start == 0 || separator(q[start - 1]) || std::u32string_view(kFieldBefore).find(q[start - 1]) != u32::npos ||
                  before_more.find(q[start - 1]) != u32::npos;
    bool after = end >= q.size() || separator(q[end]) || std::u32string_view(kFieldAfter).find(q[end]) != u32::npos ||
                 after_more.find(q[end]) != u32::npos;
    return before && after;
}

// The English words that may stand before a field named in English; after
// another word (the UK warehouse, Amazon store) the field's name is the
// head of a value's name, and stays as typed.
const char32_t* const kEnglishBeforeField[] = {
    U"the", U"a", U"an", U"for", U"of", U"in", U"by", U"per", U"each", U"every", U"which", U"what", U"all",
    U"and", U"or", U"show", U"me", U"list", U"top", U"bottom", U"my", U"our", U"across", U"with", U"to", U"from",
    U"this", U"that", U"these", U"those", U"their", U"your", U"its", U"at", U"on", U"about", U"any",
    U"other", U"remaining",
    U"selling", U"sold", U"best", U"worst", U"most", U"least", U"highest", U"lowest", U"biggest", U"smallest",
};

bool english_field_stands(u32view q, size_t start) {
    size_t b = start;
    while (b > 0 && rt::is_space(q[b - 1])) --b;
    if (b == 0 || !rt::is_ascii_letter(q[b - 1])) return true;
    size_t a = b;
    while (a > 0 && rt::is_ascii_letter(q[a - 1])) --a;
    u32view word = q.substr(a, b - a);
    return std::any_of(std::begin(kEnglishBeforeField), std::end(kEnglishBeforeField),
                       [&](const char32_t* w) { return word == u32view(w); });
}

bool is_own_label(const Name& n) {
    const Table& t = table();
    std::less<const Name*> before;
    if (!before(&n, t.names.data()) && before(&n, t.names.data() + t.names.size()))
        return t.own_label[static_cast<size_t>(&n - t.names.data())];
    return own_label_of(n);
}

// Whether a and b share a reading, by the given step of the readings.
bool alike(char32_t a, char32_t b, int Table::Reading::*step) {
    if (a == b) return true;
    const auto& s = table().sound;
    auto x = s.find(a), y = s.find(b);
    if (x == s.end() || y == s.end()) return false;
    for (const Table::Reading& p : x->second)
        for (const Table::Reading& r : y->second)
            if (p.*step == r.*step) return true;
    return false;
}

bool alike_sound(char32_t a, char32_t b, bool weak) {
    return alike(a, b, weak ? &Table::Reading::weak : &Table::Reading::strong);
}

bool within(const std::vector<std::pair<size_t, size_t>>& spans, size_t at) {
    return std::any_of(spans.begin(), spans.end(), [&](const auto& s) { return s.first <= at && at < s.second; });
}

// A slip of a place word stands where the word would: after a word that
// introduces a field (各点铺, 按苍: the field) or right after a value's name
// (德国战, US栈: the value's place word), and before what may follow a
// field. Its slipped characters form no common word with the characters
// beside it (美国占比, 重点, 各族).
enum class Stands { no, field, after_value };

Stands place_stands(u32view q, size_t start, size_t end, size_t length) {
    const Table& t = table();
    if (start == 0) return Stands::no;
    auto word = [&](size_t s, size_t e) { return e <= q.size() && t.own_words.count(u32(q.substr(s, e - s))) > 0; };
    if (word(start - 1, start + 1) || word(end - 1, end + 1)) return Stands::no;
    char32_t before = q[start - 1];
    bool introduced = std::u32string_view(length == 1 ? kOneBefore : kFieldBefore).find(before) != u32::npos;
    bool after_value = rt::is_ascii_alnum(before) || (before >= 0x3400 && before <= 0x9FFF);
    size_t a = end;
    while (a < q.size() && rt::is_space(q[a])) ++a;
    bool after = a >= q.size() || separator(q[a]) || std::u32string_view(kFieldAfter).find(q[a]) != u32::npos ||
                 t.metric_starts.find(q[a]) != u32::npos;
    if (!after) return Stands::no;
    return introduced ? Stands::field : after_value ? Stands::after_value : Stands::no;
}

}  // namespace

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

bool sound_alike(char32_t a, char32_t b) { return alike(a, b, &Table::Reading::strong); }

namespace {

// The stock words of no kind (kc, stock, 存货: 库存 or 可售库存, whichever the
// catalogue holds), and the names of one kind of stock (在途, 可售: 在途库存).
bool generic_stock(const Name& n) {
    auto has = [&](const char32_t* l) { return std::find(n.labels.begin(), n.labels.end(), u32(l)) != n.labels.end(); };
    return n.labels.size() == 2 && has(U"库存") && has(U"可售库存");
}

bool kind_of_stock(const Name& n) {
    static const u32 stock = U"库存";
    return n.labels.size() == 1 && n.labels[0].size() > stock.size() &&
           n.labels[0].compare(n.labels[0].size() - stock.size(), stock.size(), stock) == 0;
}

}  // namespace

std::vector<Hit> names_in(u32view q) {
    const Table& t = table();
    std::vector<Hit> out;
    for (size_t i = 0; i < q.size();) {
        auto found = t.by_first.find(q[i]);
        const Name* best = nullptr;
        size_t best_end = 0;
        bool head = false;
        // A name after a code's hyphen is a piece of the code (SP-智能台灯-品牌).
        bool in_code = i >= 2 && q[i - 1] == U'-' && !rt::is_space(q[i - 2]) && q[i - 2] != U'-';
        if (!in_code && found != t.by_first.end() && (i == 0 || !rt::is_ascii_alnum(q[i]) || !is_word_char(q[i - 1])))
            for (const Name* n : found->second) {
                size_t end = match_at(q, i, n->name);
                if (end == u32::npos) continue;
                if (rt::is_ascii_alnum(n->name.back()) && end < q.size() && is_word_char(q[end])) continue;
                if (n->place != Place::any && n->place != Place::phrase && !field_stands(q, i, end, n->name.size())) continue;
                head = n->kind == Kind::field && rt::is_ascii(n->name) && !english_field_stands(q, i);
                best = n;
                best_end = end;
                break;
            }
        // A field's name whose last characters begin a figure's name that
        // runs on past it (各仓库存, 美西仓库存: 仓 and 库存, not 仓库 and 存)
        // gives way to its shorter names that end where the figure begins;
        // with none standing there the field is left as typed (a value's
        // last character) and the figure is read.
        if (best && best->kind == Kind::field && !rt::is_ascii(best->name))
            for (size_t j = i + 1; j < best_end; ++j) {
                auto next = t.by_first.find(q[j]);
                bool runs_on = next != t.by_first.end() &&
                               std::any_of(next->second.begin(), next->second.end(), [&](const Name* n) {
                                   size_t e = n->kind == Kind::metric ? match_at(q, j, n->name) : u32::npos;
                                   return e != u32::npos && e > best_end;
                               });
                if (!runs_on) continue;
                const Name* shorter = nullptr;
                for (const Name* n : found->second)
                    if (n->name.size() == j - i && match_at(q, i, n->name) == j &&
                        (n->place == Place::any || n->place == Place::phrase || field_stands(q, i, j, n->name.size()))) {
                        shorter = n;
                        break;
                    }
                best = shorter;
                best_end = j;
                head = false;
                break;
            }
        if (!best) {
            ++i;
            continue;
        }
        bool own = is_own_label(*best);
        if (best->kind == Kind::metric)
            for (const char32_t* total : kTotals) {
                u32view t(total);
                if (q.substr(best_end, t.size()) == t) {
                    best_end += t.size();
                    own = false;
                    break;
                }
            }
        // A stock word of no kind right after a kind of stock (在途kc, 可售 stock)
        // is that kind's own word: one figure, not two.
        if (best->kind == Kind::metric && generic_stock(*best) && !out.empty() && out.back().end <= i &&
            std::all_of(q.begin() + out.back().end, q.begin() + i, [](char32_t c) { return rt::is_space(c); }) &&
            out.back().name->kind == Kind::metric && kind_of_stock(*out.back().name)) {
            out.back().end = best_end;
            out.back().own = false;
            i = best_end;
            continue;
        }
        out.push_back({i, best_end, best, own, head});
        i = best_end;
    }
    return out;
}

namespace {

// Latin runs that are words or codes of their own, never a name's initials:
// English words of no vowel, codes of countries, currencies, the trade and
// its documents, and chat abbreviations. (Initials that are a name of the
// table, dd or ml, read as that name first.)
const char32_t* const kNotInitials[] = {
    U"by", U"my", U"hmm", U"shh", U"gym", U"nth", U"psst", U"tsk", U"ply", U"pry", U"shy", U"sky", U"sly", U"spy",
    U"sty", U"try", U"why", U"wry", U"dry", U"cry", U"fry", U"fly", U"thy", U"lynx", U"myth", U"sync", U"hymn",
    U"cn", U"hk", U"tw", U"jp", U"kr", U"sg", U"th", U"vn", U"ph", U"pk", U"ch", U"nl", U"pl", U"pt", U"gr",
    U"cz", U"dk", U"hr", U"zh", U"rmb", U"cny", U"gbp", U"jpy", U"cad", U"hkd", U"sgd", U"chf", U"sek", U"dkk",
    U"pln", U"krw", U"twd", U"mxn", U"brl",
    U"sp", U"sb", U"sd", U"fba", U"fbm", U"sku", U"pmc", U"ppc", U"cpc", U"cpm", U"ctr", U"cvr", U"kpi", U"gmv",
    U"dtc", U"crm", U"erp", U"pdf", U"ppt", U"xls", U"csv", U"mtd", U"ytd", U"qtd", U"wtd", U"pm", U"hq", U"tbd",
    U"tba", U"pls", U"plz", U"thx", U"tks", U"ty", U"np", U"ppl", U"msg", U"pkg", U"btw", U"fyi", U"dm", U"gg",
    U"xs", U"xxl", U"kg", U"km", U"cm", U"mm", U"lb", U"ft", U"pcs", U"qty", U"vs", U"nb", U"wk", U"cd", U"dc",
    U"js", U"pc", U"ok", U"tv", U"bt", U"cc",
};

// A name typed in its pinyin initials at the Latin run [a, b) of the folded
// question: the initials of its first characters with the rest of it typed
// after in characters (dd量 of 订单量, gg费, kc周转), or, for a name of three
// characters or more or a label of two, the whole name in initials (ggf,
// mll, kczz, gj). The longest such stretch is read; two names of other
// labels that fit it as long are asked about, never chosen. A run that is a
// word or code of its own (kNotInitials) is read as the whole of no name, a
// run that is part of a code (HX-JP) as none.
std::optional<Slip> initials_at(u32view q, size_t a, size_t b, const std::vector<std::pair<size_t, size_t>>& blocked) {
    const Table& t = table();
    auto found = t.initials.find(u32(q.substr(a, b - a)));
    if (found == t.initials.end()) return std::nullopt;
    auto joiner = [](char32_t c) { return c == U'-' || c == U'_' || c == U'.' || c == U'/' || c == U'&' || c == U'\''; };
    if ((a > 0 && joiner(q[a - 1])) || (b < q.size() && joiner(q[b]))) return std::nullopt;
    static const std::unordered_set<u32>& words = rt::keep([] {
        std::unordered_set<u32> out(std::begin(kNotInitials), std::end(kNotInitials));
        return out;
    }());
    bool word = words.count(u32(q.substr(a, b - a))) > 0;
    // The longest stretch a name fits, and every name that fits it.
    size_t end = 0;
    std::vector<const Name*> fits;
    for (const auto& [n, k] : found->second) {
        size_t rest = n->name.size() - k;
        if (rest == 0 ? word : b + rest > q.size() || q.compare(b, rest, n->name, k, rest) != 0) continue;
        size_t e = b + rest;
        if (e < end) continue;
        if (e > end) fits.clear();
        end = e;
        fits.push_back(n);
    }
    if (fits.empty()) return std::nullopt;
    const std::vector<u32>* labels = &fits[0]->labels;
    bool clash = std::any_of(fits.begin(), fits.end(),
                             [&](const Name* n) { return n->kind == Kind::other || n->labels != *labels; });
    // The whole name in initials reads only for a name of three characters or a label.
    bool whole_fits = std::any_of(fits.begin(), fits.end(), [](const Name* n) { return n->name.size() >= 3 || is_own_label(*n); });
    if (clash || (end == b && !whole_fits)) return std::nullopt;
    // A run read as a name of the table itself (dd, kc, ggf) reads as that name.
    if (end == b && std::any_of(blocked.begin(), blocked.end(), [&](const auto& x) { return a <= x.first && x.second <= b; }))
        return std::nullopt;
    // Another reading that reaches into the stretch from outside it keeps it as typed;
    // a name read at the run itself (dd) gives way to the longer stretch (dd量).
    if (std::any_of(blocked.begin(), blocked.end(), [&](const auto& x) {
            return x.first < end && a < x.second && (x.first < a || x.second > end) && !(a <= x.first && x.second <= b);
        }))
        return std::nullopt;
    Slip s{a, end, labels, u32view()};
    s.initials = true;
    return s;
}

// Names typed in pinyin, one syllable of them (xiao售额, ding单量, 销shou额)
// or the whole name (xiaoshoue, dingdan, maoli): a run of Latin letters
// standing alone spells exactly that, and the rest of the name stands
// beside it as typed. Nothing where two labels are spelt so, where the run is
// a name of its own (dd, gmv) or where another name reaches into the stretch.
std::vector<Slip> pinyin_in(u32view q, const std::vector<std::pair<size_t, size_t>>& blocked) {
    const Table& t = table();
    std::vector<Slip> out;
    for (size_t a = 0; a < q.size(); ++a) {
        if (!rt::is_ascii_letter(q[a]) || (a > 0 && rt::is_ascii_alnum(q[a - 1]))) continue;
        size_t b = a;
        while (b < q.size() && rt::is_ascii_letter(q[b])) ++b;
        if (b < q.size() && rt::is_ascii_alnum(q[b])) {
            a = b;
            continue;
        }
        u32 run(q.substr(a, b - a));
        const std::vector<u32>* labels = nullptr;
        bool clash = false;
        size_t start = 0, end = 0;
        auto take = [&](const Name* n, size_t s, size_t e) {
            bool reaches_in = std::any_of(blocked.begin(), blocked.end(), [&](const auto& x) {
                return x.first < e && s < x.second && (x.first < s || x.second > e || (x.first < b && a < x.second));
            });
            // The longest stretch spelt so (xiao售额: 销售额, not 销售); two labels that long clash.
            if (reaches_in || (labels && e - s < end - start)) return;
            if (labels && e - s == end - start) {
                clash |= *labels != n->labels || s != start;
                return;
            }
            clash = false;
            labels = &n->labels;
            start = s;
            end = e;
        };
        if (auto w = t.pinyin_whole.find(run); w != t.pinyin_whole.end() && run.size() >= 4)
            for (const Name* n : w->second) take(n, a, b);
        if (auto one = t.pinyin_one.find(run); one != t.pinyin_one.end())
            for (const auto& [n, k] : one->second) {
                size_t after = n->name.size() - k - 1;
                if (k > a || b + after > q.size()) continue;
                if (q.compare(a - k, k, n->name, 0, k) != 0 || q.compare(b, after, n->name, k + 1, after) != 0) continue;
                take(n, a - k, b + after);
            }
        if (labels && !clash) {
            out.push_back({start, end, labels, u32view()});
        } else if (!labels) {
            if (std::optional<Slip> s = initials_at(q, a, b, blocked)) out.push_back(*s);
        }
        a = b;
    }
    return out;
}

}  // namespace

std::vector<Slip> slips_in(u32view q, const std::vector<std::pair<size_t, size_t>>& typed_blocked) {
    const Table& t = table();
    std::vector<Slip> spelt;
    if (std::any_of(q.begin(), q.end(), rt::is_ascii_letter)) spelt = pinyin_in(q, typed_blocked);
    std::vector<std::pair<size_t, size_t>> more;
    if (!spelt.empty()) {
        more = typed_blocked;
        for (const Slip& s : spelt) more.emplace_back(s.start, s.end);
    }
    const std::vector<std::pair<size_t, size_t>>& blocked = spelt.empty() ? typed_blocked : more;
    // A stretch with a character dropped is mostly a name read as itself
    // (在库存 is 在 and 库存): it is read so, not as a slip, unless two
    // characters or more of it lie outside such names (库存周天数).
    auto mostly_a_name = [&](size_t s, size_t e) {
        std::vector<bool> covered(e - s, false);
        for (size_t i = s; i < e; ++i) {
            auto found = t.by_first.find(q[i]);
            if (found == t.by_first.end()) continue;
            for (const Name* n : found->second)
                if (n->name.size() >= 2 && i + n->name.size() <= e && match_at(q, i, n->name) != u32::npos)
                    for (size_t k = i; k < i + n->name.size(); ++k) covered[k - s] = true;
        }
        return std::count(covered.begin(), covered.end(), false) < 2;
    };
    // Stretches read otherwise reach into this one, or lie inside it where it is not the name.
    auto reaches_in = [&](size_t s, size_t e) {
        return std::any_of(blocked.begin(), blocked.end(),
                           [&](const auto& b) { return s < b.second && b.first < e && (b.first < s || b.second > e); });
    };
    std::vector<Slip> out;
    for (size_t i = 0; i + 1 < q.size();) {
        if (!t.may_slip_at(q[i], q[i + 1])) {
            ++i;
            continue;
        }
        const std::vector<u32>* labels = nullptr;
        const Name* chosen = nullptr;
        bool clash = false;
        size_t end = 0;
        // The longest stretch at this place; two labels that close to it clash.
        // A common word of its own (话费 beside 花费) is no slip.
        bool as_word = false;  // read as the place word itself, not its field's label
        auto consider = [&](const Name* n, size_t e, bool word = false) {
            if (e < end || t.own_words.count(u32(q.substr(i, e - i)))) return;
            if (e > end) clash = false;
            else if (labels && *labels != n->labels) clash = true;
            labels = &n->labels;
            chosen = n;
            end = e;
            as_word = word;
        };
        auto try_target = [&](const Name* n) {
            const u32& w = n->name;
            // one character replaced by one that sounds the same
            if (i + w.size() <= q.size()) {
                size_t diff = 0, at = 0;
                bool alike = true;
                for (size_t k = 0; k < w.size() && alike; ++k)
                    if (q[i + k] != w[k]) {
                        ++diff;
                        at = i + k;
                        // a label of three characters or more takes the weaker step too
                        alike = diff == 1 && alike_sound(q[i + k], w[k], w.size() >= 3);
                    }
                // A label read inside the stretch (毛利 in 毛利律) is part of the name, unless
                // it holds the replaced character or reaches outside.
                size_t e = i + w.size();
                // A name read before it may share its last character with the
                // slip's first (美西仓库纯: 仓库 and 库纯) when what is left of it
                // is a name too (仓).
                auto shares_first = [&](const auto& b) {
                    if (!(b.first < i && b.second == i + 1 && i + 1 <= at)) return false;
                    auto f = t.by_first.find(q[b.first]);
                    return f != t.by_first.end() && std::any_of(f->second.begin(), f->second.end(), [&](const Name* n) {
                               return n->kind != Kind::other && n->name.size() == i - b.first &&
                                      match_at(q, b.first, n->name) == i;
                           });
                };
                // A shorter name of the same label read at the stretch's start
                // (定单, a name of 订单量, in 定单量) gives way to the whole slip.
                auto same_reading = [&](const auto& b, size_t e) {
                    if (b.first != i || b.second >= e) return false;
                    auto f = t.by_first.find(q[i]);
                    return f != t.by_first.end() && std::any_of(f->second.begin(), f->second.end(), [&](const Name* m) {
                               return m->labels == n->labels && match_at(q, i, m->name) == b.second;
                           });
                };
                // A place word's slip stands where the word would, a short label's as a word of its own.
                Stands place = Stands::no;
                auto stands = [&] {
                    if (n->place == Place::field) return (place = place_stands(q, i, e, 2)) != Stands::no;
                    return w.size() > 2 ||
                           short_slip_stands(q, i, e, std::any_of(blocked.begin(), blocked.end(), shares_first)) ||
                           cuts_no_word(q, i, e);
                };
                if (alike && diff == 1 && stands() &&
                    std::none_of(blocked.begin(), blocked.end(), [&](const auto& b) {
                        return i < b.second && b.first < e && !shares_first(b) && !same_reading(b, e) &&
                               (b.first < i || b.second > e || (b.first <= at && at < b.second));
                    }))
                    consider(n, e, place == Stands::after_value);
            }
            // one character dropped, in a label of four or more (a name's
            // shorter forms are names of their own or words: 在的库存 is no 在途的库存)
            if (w.size() >= 4 && is_own_label(*n) && i + w.size() - 1 <= q.size()) {
                for (size_t drop = 0; drop < w.size(); ++drop) {
                    bool same = true;
                    for (size_t k = 0, j = 0; k < w.size() && same; ++k) {
                        if (k == drop) continue;
                        same = q[i + j] == w[k];
                        ++j;
                    }
                    if (same) {
                        size_t e = i + w.size() - 1;
                        if (!reaches_in(i, e) && !mostly_a_name(i, e)) consider(n, e);
                        break;
                    }
                }
            }
        };
        std::vector<const Name*> seen;
        for (const auto* index : {&t.target_first, &t.target_second}) {
            auto found = index->find(q[index == &t.target_first ? i : i + 1]);
            if (found == index->end()) continue;
            for (const Name* n : found->second)
                if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
                    seen.push_back(n);
                    try_target(n);
                }
        }
        // A dropped first character: the stretch begins with the name's second.
        if (auto found = t.target_second.find(q[i]); found != t.target_second.end())
            for (const Name* n : found->second)
                if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
                    seen.push_back(n);
                    try_target(n);
                }
        // A one-character place word (德国战, 按苍, 各点): a character of its very
        // sound where the place word stands.
        if (auto p = t.place_alikes.find(q[i]); !labels && p != t.place_alikes.end() && !within(blocked, i))
            if (Stands place = place_stands(q, i, i + 1, 1); place != Stands::no) {
                labels = &p->second->labels;
                chosen = p->second;
                end = i + 1;
                as_word = place == Stands::after_value;
            }
        if (labels && !clash) {
            out.push_back({i, end, labels, as_word ? u32view(chosen->name) : u32view()});
            i = end;
        } else {
            ++i;
        }
    }
    if (!spelt.empty()) {
        out.insert(out.end(), spelt.begin(), spelt.end());
        std::sort(out.begin(), out.end(), [](const Slip& x, const Slip& y) { return x.start < y.start; });
    }
    return out;
}

}  // namespace harbex::kestrun::lexicon
