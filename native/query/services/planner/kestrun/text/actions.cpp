#include "text/actions.hpp"

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

// The verbs of acting, by what they act on. Each is a verb with its object
// or its result, so a verb of fetching (调一下, 拉一下) or of looking is none.
const char* const kActionVerbs =
    // stock: moved between warehouses, bought in, put away, locked or cleared
    "调拨|调仓|移仓|转仓|移库|调库|调货|补货|补库存|补仓|备货|清仓|清库存|入库|出库|锁库存|锁定库存|锁定|锁住|锁一下|冻结|解冻|解锁|释放库存"
    // orders: shipped, cancelled, refunded, removed
    // (下单 is the figure of who ordered: 多少人下单, 下单日期)
    "|发货|取消订单|取消掉|取消|退款|退掉|删掉|删除|删了|作废|拦截订单|砍单|改单"
    // listings and prices
    "|下架|上架|改价|调价|降价|涨价|提价|改价格|调价格|改标题"
    // campaigns and bids
    "|停投|加投|暂停广告|关掉广告|关闭广告|开启广告|加预算|减预算|调预算|改预算|改出价|调出价|加否词|加否定词";

// Before the verb, it is asked for: 把 in the clause, a request word, or
// the clause's head (调拨一下…, 下架库存最多的…); 给 or 帮 with the object
// before it in the clause (给美西仓补货, 帮这几个SKU改价).
const char* const kRequestBeforeRe =
    R"re((?:^|[，,。；;！!？?\s：:])\s*(?:(?:请|麻烦|帮忙|帮我|帮|替我|给我|你|直接|马上|立刻|赶紧|赶快|现在|去)\s*)*$)re";
// After the verb: 一下, 掉, 吧, 到 (调拨到德国仓), or the clause's end after
// its object (上周的订单都取消掉): the deed itself.
const char* const kDeedAfterRe =
    R"re(^\s*(?:一下|一批|掉|了吧|吧|到|去|给|出去|回来|处理|(?:了|啊|呀|哈)?\s*(?:$|[，,。；;！!？?])))re";
// Before the verb, a purpose, a choice, a plan or a time: 做补货用, 以便调拨,
// 要不要补货, 是否需要下架, 计划降价.
const char* const kNotAskedBeforeRe =
    R"re((?:用于|以便|便于|为了|用来|拿来|准备|考虑|决定|计划|打算|需要|需不需要|要不要|该不该|是否|能否|可以|建议|应该|该|好|要|做|安排|方便|来|待|已|已经|没有|没|未|不|别|刚|在)\s*$)re";
// After the verb, a noun of it or a time around it: 补货量, 调拨记录, 备货会,
// 降价后, 补货吗.
const char* const kNotAskedAfterRe =
    R"re(^\s*(?:量|数|单|会|期|季|表|清单|节奏|周期|任务|流程|进度|需求|预算|目标|策略|规则|相关|方面|记录|明细|计划|建议|方案|要?用|的|数据|情况|率|金额|费|成本|前|后|以来|期间|时|吗|不|没|与否|了没|了吗|了多少|多少|几))re";

struct Grammar {
    const rt::Regex &verb, &request_before, &deed_after, &not_before, &not_after, &ba;
};

const Grammar& grammar() {
    static const Grammar g{rt::make_kept<rt::Regex>(kActionVerbs), rt::make_kept<rt::Regex>(kRequestBeforeRe),
                           rt::make_kept<rt::Regex>(kDeedAfterRe), rt::make_kept<rt::Regex>(kNotAskedBeforeRe),
                           rt::make_kept<rt::Regex>(kNotAskedAfterRe),
                           rt::make_kept<rt::Regex>(R"re((?:把|将|(?:^|(?<=[，,。；;！!？?\s]))(?:请|麻烦)?(?:给|帮|替|为))[^，,。；;！!？?]*$)re")};
    return g;
}

}  // namespace

u32 action_requested(u32view q) {
    const Grammar& g = grammar();
    u32 found;
    g.verb.for_each(q, [&](const rt::Match& m) {
        u32view before = q.substr(0, m.start()), after = q.substr(m.end());
        if (g.not_before.found_in(before) || g.not_after.found_in(after)) return true;
        if (g.request_before.found_in(before) || g.deed_after.found_in(after) || g.ba.found_in(before)) {
            found = u32(m.group());
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace harbex::kestrun
