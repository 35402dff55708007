// The language of a question, as one table: each word with what the plan
// must have applied for the word to be language rather than content. A new
// wording is one row. Words are matched longest first wherever nothing
// else owns them; an English word only where it stands alone among
// letters and digits. Counts are read apart (restates_count): a number
// with its measure word is language when it is a count the plan holds.
// Whole clauses are read by their class (kClasses): a pattern over a few
// heads and slots (给 + audience + 看), so that a wording of the class no
// row lists is read too; a clause holds only words of no other reader, so
// it never takes a value, metric or time, which another reader owns first.
#include "coverage/language_words.hpp"
#include "text/english_slips.hpp"

#include "coverage/language_rows.hpp"

#include "text/guesses.hpp"

#include "scope/order_limit.hpp"
#include "text/grammar.hpp"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

using namespace language_rows;

struct Entry {
    const char* word;
    When when;
    std::initializer_list<const char*> fields = {};  // with_metric
};

const Entry kLanguageWords[] = {
    // function words: particles, copulas, joiners, pronouns, prepositions of a request
    {"的", A}, {"得", A}, {"地", A}, {"了", A}, {"着", A}, {"过", A}, {"之", A}, {"的话", A},
    {"呢", A}, {"吗", A}, {"吧", A}, {"啊", A}, {"呀", A}, {"哦", A}, {"嘛", A}, {"么", A}, {"啦", A},
    {"呗", A}, {"哈", A}, {"嗯", A}, {"噢", A}, {"喔", A}, {"哎", A}, {"咦", A}, {"呸", A}, {"呵", A}, {"哇", A},
    {"哩", A}, {"罢了", A}, {"而已", A}, {"也好", A},
    {"是", A}, {"为", A}, {"等于", A}, {"在", A}, {"和", A}, {"与", A}, {"及", A}, {"以及", A}, {"跟", A},
    {"同", A}, {"或者", A}, {"还有", A}, {"并且", A}, {"也要", A}, {"还要", A}, {"同时", A}, {"顺便", A},
    {"一并", A}, {"一起", A}, {"要", A}, {"都", A}, {"也", A}, {"还", A}, {"再", A}, {"先", A},
    {"就行", A}, {"就好", A}, {"就可以", A}, {"就够了", A}, {"即可", A}, {"便可", A}, {"就", A},
    {"把", A}, {"将", A}, {"给", A}, {"按", A}, {"用", A}, {"以", A}, {"对应的", A}, {"对应", A},
    {"我", A}, {"我们", A}, {"咱们", A}, {"你", A}, {"您", A}, {"你们", A}, {"大家", A},
    {"这个", When::not_before_grouping}, {"那个", When::not_before_grouping}, {"这些", A}, {"那些", A},
    {"一下", A}, {"一些", A},
    {"当中", A}, {"其中", A}, {"里面", A}, {"之中", A}, {"之内", A}, {"以内", A}, {"期间", A}, {"时候", A},
    {"但是", A}, {"但", A}, {"不过", A}, {"对了", A}, {"好的", A}, {"收到", A}, {"照旧", A}, {"尽量", A}, {"照常", A}, {"老样子", A}, {"中", When::after_dataset}, {"内", When::after_dataset},
    {"里", A}, {"现在", A}, {"目前", A}, {"当前", A},
    // the head of a user story's purpose, whose clause holds nothing a reader applies
    {"以便于", When::purpose_clause}, {"以便", When::purpose_clause}, {"用于", When::purpose_clause},
    {"便于", When::purpose_clause}, {"好让", When::purpose_clause},
    // asking
    {"请问", A}, {"想问一下", A}, {"想问", A}, {"问一下", A}, {"问下", A}, {"想知道", A}, {"知道", A},
    {"告诉我", A}, {"告诉", A}, {"说说", A}, {"说一下", A}, {"讲讲", A}, {"了解一下", A}, {"了解", A},
    {"是多少", A}, {"有多少", A}, {"为多少", A}, {"多少", A}, {"是什么", A}, {"是啥", A},
    {"什么", A}, {"怎么样", When::with_figures}, {"怎样", When::with_figures}, {"如何", When::with_figures},
    {"怎么", A}, {"咋样", When::with_figures}, {"哪些", A}, {"有哪些", A}, {"有哪几个", A},
    {"哪一个", A}, {"哪个", A}, {"哪家", A}, {"哪", A}, {"谁", When::grouped}, {"好吗", A}, {"行吗", A}, {"可以吗", A},
    // requests and politeness
    {"帮我", A}, {"帮忙", A}, {"帮", A}, {"麻烦你", A}, {"麻烦", A}, {"请帮", A}, {"请", A}, {"劳驾", A}, {"劳烦", A},
    {"拜托", A}, {"打扰", A}, {"打扰了", A}, {"不好意思", A}, {"抱歉", A}, {"请教", A}, {"谢谢", A}, {"谢啦", A}, {"谢了", A}, {"谢", A}, {"多谢", A}, {"感谢", A}, {"辛苦了", A}, {"辛苦", A}, {"给我", A},
    {"我想要", A}, {"我想", A}, {"我要", A}, {"想要", A}, {"想", A}, {"需要", A}, {"能否", A},
    {"能不能", A}, {"可不可以", A}, {"可以", A}, {"可否", A},
    // the audience
    {"老板", A}, {"领导", A}, {"上级", A}, {"上司", A}, {"老大", A}, {"老总", A}, {"总监", A},
    {"汇报", A}, {"开会", A}, {"参考", A}, {"过目", A},
    // the purpose: the report or meeting the figures are for
    {"做", A}, {"周报", A}, {"日报", A}, {"月报", A}, {"周会", A}, {"例会", A}, {"复盘", A}, {"汇报用", A},
    // showing
    {"查询一下", A}, {"查询", A}, {"查看一下", A}, {"查看", A}, {"查一下", A}, {"查下", A}, {"查查", A},
    {"查", A}, {"看一下", A}, {"看一看", A}, {"看看", A}, {"看下", A}, {"来看", A}, {"看", A}, {"瞧瞧", A},
    {"瞅瞅", A}, {"统计一下", A}, {"统计", A}, {"汇总一下", A}, {"汇总", A}, {"列出来", A}, {"列出", A},
    {"列一下", A}, {"列举", A}, {"列", A}, {"显示出来", A}, {"显示", A}, {"展示一下", A}, {"展示", A},
    {"展现", A}, {"呈现", A}, {"输出", A}, {"导出", A}, {"给出", A}, {"出来", A}, {"拉一下", A},
    {"拉取", A}, {"调出", A}, {"调取", A}, {"分析一下", A}, {"分析", A}, {"计算一下", A}, {"计算", A},
    {"算一下", A}, {"算算", A}, {"算", A}, {"核对", A}, {"获取", A}, {"取一下", A}, {"取数", A},
    {"整理一下", A}, {"整理", A}, {"提供", A}, {"返回", A}, {"予以", A}, {"进行", A}, {"并", A}, {"然后", A},
    {"及其", A}, {"发给我", A}, {"发我", A}, {"发一下", A},
    {"出一份", A}, {"出份", A}, {"出个", A}, {"做一份", A}, {"做个", A}, {"来一份", A}, {"来个", A},
    {"整一份", A}, {"弄一份", A}, {"一份", A}, {"拉出来", A}, {"拉出", A}, {"拉个", A}, {"拉一份", A},
    {"给个数字", A}, {"给个数据", A}, {"给个数", A}, {"看一眼", A}, {"瞄一眼", A}, {"瞅一眼", A}, {"扫一眼", A},
    // haste and roughness: how the user wants it, not what
    {"快速", A}, {"迅速", A}, {"尽快", A}, {"赶紧", A}, {"赶快", A}, {"马上", A}, {"快点", A}, {"简单", A},
    {"大概", A}, {"大致", A}, {"粗略", A},
    // 下 as the short 一下 after a verb; alone it is content (下单量)
    {"统计下", A}, {"汇总下", A}, {"了解下", A}, {"分析下", A}, {"整理下", A}, {"计算下", A}, {"算下", A},
    {"列下", A}, {"拉下", A}, {"说下", A}, {"展示下", A}, {"显示下", A}, {"导出下", A}, {"核对下", A},
    // the total the query returns anyway, and the words for its rows
    {"一共是", A}, {"一共有", A}, {"一共", A}, {"总共", A}, {"合计", A}, {"总计", A}, {"累计", A},
    {"加起来", A}, {"总和", A}, {"总体", A}, {"整体", A}, {"整个", A}, {"全部的", When::all_of_field}, {"全部", When::all_of_field},
    {"所有的", When::all_of_field}, {"所有", When::all_of_field}, {"总的", A}, {"总", A}, {"共", A}, {"情况", When::with_figures}, {"信息", When::with_figures}, {"数据集", A},
    {"数据表", A}, {"数据", A}, {"数字", A}, {"数值", A}, {"结果", A}, {"表现", When::with_figures}, {"报表", A},
    {"列表", A}, {"清单", A}, {"分别是", A}, {"分别", A}, {"各自", A}, {"分组", A},
    // currency wording the currency reader reads with its currency
    {"口径", A}, {"计价", A}, {"换成", A}, {"换算成", A}, {"换算", A}, {"折算成", A}, {"折算", A},
    {"转成", A}, {"转换成", A}, {"转换", A},
    // English
    {"what", A}, {"whats", A}, {"is", A}, {"are", A}, {"was", A}, {"were", A}, {"the", A}, {"of", A},
    {"for", A}, {"show", A}, {"me", A}, {"please", A}, {"how", A}, {"much", A}, {"many", A}, {"total", A},
    {"give", A}, {"list", A}, {"in", A}, {"and", A}, {"a", A}, {"an", A}, {"all", A}, {"get", A},
    {"tell", A}, {"display", A}, {"data", A}, {"sum", A}, {"with", A}, {"to", A}, {"on", A}, {"at", A},
    {"s", A}, {"i", A}, {"want", A}, {"see", A}, {"check", A}, {"sanity check", A}, {"double check", A}, {"double-check", A}, {"cross check", A},
    {"cross-check", A}, {"spot check", A}, {"query", A}, {"can", A}, {"you", A},
    {"do", A}, {"does", A}, {"did", A}, {"overall", A}, {"combined", A}, {"together", A}, {"altogether", A}, {"thanks", A}, {"thank", A}, {"pls", A},
    {"need", A}, {"needs", A}, {"needed", A}, {"it", A}, {"this", A}, {"first", When::ordered}, {"sorted", When::ordered}, {"sort", When::ordered}, {"ranked", When::ordered},
    {"ranking", When::ordered}, {"rank", When::ordered}, {"from", A}, {"which", A}, {"had", A}, {"has", A}, {"have", A}, {"been", A}, {"numbers", A},
    {"figures", A}, {"only", When::beside_value}, {"just", When::beside_value},
    {"provide", A}, {"hi", A}, {"hello", A}, {"hey", A}, {"btw", A}, {"fyi", A}, {"plz", A}, {"ty", A}, {"ok", A}, {"okay", A},
    // the texted with (rev w/ gp)
    {"w/", A},
    // the day a snapshot is taken, before the window that names it (可售 by warehouse as of last Sunday)
    {"as of", When::before_window}, {"as at", When::before_window}, {"as on", When::before_window},
    // the particles of Singapore and Malaysia English wherever they stand: 上个月 leh 的 sales, ah 那个 revenue
    {"ah", A}, {"lah", A}, {"leh", A}, {"lor", A}, {"meh", A}, {"hor", A}, {"liao", A}, {"mah", A}, {"anot", A},
    // only: a filter word beside the value it keeps, as only
    {"仅限", When::beside_value}, {"只限", When::beside_value}, {"限于", When::beside_value}, {"仅", When::beside_value},
    {"只", When::beside_value}, {"只有", When::beside_value}, {"仅仅", When::beside_value},
    // English pronouns of the asker; lower-case us stays content (it may be the country)
    {"we", A}, {"our", A}, {"ours", A},
    // verbs that lean on the metric they name
    {"sell", When::with_metric, {"order_qty", "price"}}, {"sold", When::with_metric, {"order_qty", "price"}},
    // English verbs of orders coming in (came in, did we get, were placed); shipping is
    // fulfilment, which no figure counts
    {"came", When::with_metric, {"orders", "order_qty", "ad_orders", "clicks"}}, {"come", When::with_metric, {"orders", "order_qty", "ad_orders"}},
    {"coming", When::with_metric, {"orders", "order_qty", "ad_orders"}}, {"comes", When::with_metric, {"orders", "order_qty", "ad_orders"}},
    {"got", When::with_metric, {"orders", "order_qty", "ad_orders", "price", "ad_sales"}},
    {"gotten", When::with_metric, {"orders", "order_qty", "ad_orders", "price", "ad_sales"}},
    {"received", When::with_metric, {"orders", "order_qty", "ad_orders"}}, {"receive", When::with_metric, {"orders", "order_qty", "ad_orders"}},
    {"placed", When::with_metric, {"orders", "order_qty", "ad_orders"}}, {"booked", When::with_metric, {"orders", "order_qty", "price"}},
    {"taken", When::with_metric, {"orders", "order_qty"}}, {"took", When::with_metric, {"orders", "order_qty"}},
    {"brought", When::with_metric, {"orders", "price", "ad_sales", "ad_orders"}},
    {"generated", When::with_metric, {"orders", "price", "ad_sales", "ad_orders", "gross_profit"}},
    {"made", When::with_metric, {"orders", "price", "ad_sales", "gross_profit"}},
    {"make", When::with_metric, {"orders", "price", "ad_sales", "gross_profit"}},
    // how much money asks for a figure of money: beside a count (库存多少钱) it is content, and asked
    {"多少钱", When::with_metric, {"price", "price_original", "gross_profit", "advertising_fee", "ad_spend", "ad_sales", "cpc"}},
    {"花了", When::with_metric, {"ad_spend", "advertising_fee"}}, {"花", When::with_metric, {"ad_spend", "advertising_fee"}},
    {"货", When::after_quantity, {"order_qty"}},
    // 美国的货还能撑多久, 货还剩多少: the stock of the metric the plan reads
    {"货", When::with_metric, {"available_qty", "inbound_qty", "inventory_qty", "turnover_days"}},
    {"快照", When::with_metric, {"available_qty", "inbound_qty", "inventory_qty", "inventory_age_days"}},
    {"还剩", When::with_metric, {"available_qty"}}, {"剩", When::with_metric, {"available_qty"}},
    // the stock at hand: the latest snapshot, which a stock figure reads anyway
    {"现有", When::with_metric, {"available_qty", "inbound_qty", "inventory_qty", "turnover_days", "inventory_age_days"}},
    {"现存", When::with_metric, {"available_qty", "inbound_qty", "inventory_qty", "turnover_days", "inventory_age_days"}},
    {"手上", When::with_metric, {"available_qty", "inbound_qty", "inventory_qty", "turnover_days", "inventory_age_days"}},
    {"手头", When::with_metric, {"available_qty", "inbound_qty", "inventory_qty", "turnover_days", "inventory_age_days"}},
    {"手里", When::with_metric, {"available_qty", "inbound_qty", "inventory_qty", "turnover_days", "inventory_age_days"}},
    {"在手", When::with_metric, {"available_qty", "inbound_qty", "inventory_qty", "turnover_days", "inventory_age_days"}},
    {"眼下", When::with_metric, {"available_qty", "inbound_qty", "inventory_qty", "turnover_days", "inventory_age_days"}},

    // place words after a value
    {"站", When::after_country}, {"市场", When::after_country},
    {"那边", When::after_value}, {"这边", When::after_value}, {"方面", When::after_value},
    {"上", When::after_platform}, {"上面", When::after_platform},
    // TikTok店铺, 沃尔玛的店: the platform's stores, the platform itself.
    {"店铺", When::after_platform}, {"店", When::after_platform}, {"的店铺", When::after_platform},
    {"的店", When::after_platform}, {"小店", When::after_platform},
    // joiners of two values
    {"加", When::between_values}, {"加上", When::between_values},
    // exclusion wording
    {"其他", When::after_exclusion}, {"其它", When::after_exclusion}, {"其余", When::after_exclusion},
    // 除了美西FBA仓，其他仓: the rest of the warehouses
    {"其他仓", When::after_exclusion}, {"其它仓", When::after_exclusion}, {"其余仓", When::after_exclusion},
    {"其他的仓", When::after_exclusion}, {"other", When::after_exclusion}, {"remaining", When::after_exclusion},
    {"剩下", When::after_exclusion}, {"之后", When::after_excluded}, {"以后", When::after_excluded},
    {"后", When::after_excluded}, {"非", When::before_excluded},
    // splitting
    {"拆分", When::grouped}, {"拆开", When::grouped}, {"细分", When::grouped}, {"分开", When::grouped},
    {"切分", When::grouped}, {"分一下", When::grouped}, {"分下", When::grouped}, {"区分", When::grouped},
    {"划分", When::grouped}, {"分", When::after_grouping}, {"交叉", When::crossed},
    {"各", When::each_before_metric},
    // what a person of the field the plan filters on made or sold: 赵强开发的产品
    {"产品", When::after_filtered_field}, {"商品", When::after_filtered_field}, {"货品", When::after_filtered_field},
    // sorting and the rows taken
    {"排一下", When::ordered}, {"排个序", When::ordered}, {"排个名", When::ordered}, {"排好", When::ordered}, {"排", When::ordered},
    {"取", When::limited},
    // comparison cues and the words for the result of a period comparison
    {"对比", When::compared}, {"比较", When::compared}, {"相比", When::compared}, {"相较", When::compared},
    {"比起", When::compared}, {"对照", When::compared}, {"比一下", When::compared}, {"比一比", When::compared},
    {"比比", When::compared}, {"对比一下", When::compared}, {"对比下", When::compared}, {"比较一下", When::compared},
    {"比", When::compared},
    {"较", When::compared}, {"vs", When::compared},
    {"有没有", When::compared_periods}, {"有", When::compared_periods}, {"变化", When::compared_periods},
    {"变动", When::compared_periods}, {"差异", When::compared_periods}, {"差别", When::compared_periods},
    {"区别", When::compared_periods}, {"不同", When::compared_periods}, {"增长率", When::compared_periods},
    {"增长", When::compared_periods}, {"增加", When::compared_periods}, {"提升", When::compared_periods},
    {"上涨", When::compared_periods}, {"下降", When::compared_periods}, {"减少", When::compared_periods},
    {"下滑", When::compared_periods}, {"下跌", When::compared_periods}, {"增幅", When::compared_periods},
    {"涨幅", When::compared_periods}, {"降幅", When::compared_periods}, {"跌幅", When::compared_periods},
    {"增速", When::compared_periods}, {"几成", When::compared_periods}, {"涨", When::compared_periods},
    {"跌", When::compared_periods}, {"增", When::compared_periods}, {"降", When::compared_periods}, {"多了", When::compared_periods}, {"少了", When::compared_periods},
    // currency wording the currency reader leaves
    {"计", When::in_currency}, {"折合成", When::in_currency}, {"折合", When::in_currency},
    {"折成", When::in_currency}, {"为单位", When::in_currency}, {"单位", When::in_currency},
    // ---- the total over the values named, by 加/合 and a word of putting together (加一起, 合在一块)
    {"加一起", A}, {"合一起", A}, {"合在一起", A}, {"加到一起", A}, {"合到一起", A},
    {"加一块", A}, {"合一块", A}, {"加在一块", A}, {"合在一块", A}, {"合起来", A},
    // ---- settling after the currency the rows are filtered on (美元结算的订单, 以欧元计价的)
    {"结算", When::after_value}, {"计价", When::after_value},
    // ---- the lead of a follow-up figure (卖了多少 那毛利呢, 订单量呢 那广告费呢)
    {"那", When::before_follow_up}, {"那么", When::before_follow_up},
    // ---- the whole business, as one total: 全公司, 整个公司, 公司整体, 全店
    {"全公司", A}, {"整个公司", A}, {"公司整体", A}, {"公司全部", A}, {"全店", A}, {"全店铺", A},
    // ---- 各 right after the currencies or figures the plan gives (用美元和欧元各给一个数,
    // 订单量和销量各多少): each of them, which the plan shows side by side; before a
    // field the grouping owns it first
    {"各", When::after_metric},
    // ---- hedges on precision: the answer is exact anyway (大约多少, 约莫, 大体, 毛估估)
    {"大约", A}, {"约莫", A}, {"大体", A}, {"大概其", A}, {"毛估估", A}, {"毛估", A}, {"粗粗", A}, {"粗看", A},
    // ---- a document's verb of setting the rows out, after the grouping they are set out by
    // (按国家报, 按天报来, 分品牌列报)
    {"报", When::after_grouping}, {"报来", When::after_grouping}, {"报上来", When::after_grouping},
    {"报给我", When::after_grouping}, {"列报", When::after_grouping}, {"填报", When::after_grouping},
    // ---- whether a figure is ready yet, said of it before it is asked (昨天销售额出来没 多少)
    {"出来没", When::after_metric}, {"出来没有", When::after_metric}, {"出来了没", When::after_metric},
    {"出来了没有", When::after_metric}, {"出来了吗", When::after_metric}, {"出来了么", When::after_metric},
};


// The everyday nouns of a field's values, right after a value of that
// field, over 的 or a demonstrative: the value said again (TT-US-01-4001这个
// 链接, SP-蓝牙耳机-自动这个活动, 美西这个仓, 星遥这家店). A noun the
// plan already owns as the field's word leaves the demonstrative to read.
struct ValueNoun {
    const char* nouns;  // alternatives
    std::initializer_list<const char*> fields;
};

const char* const kDemonstratives = "这一个|这个|那个|这款|那款|这条|那条|这家|那家|这只|这支|这一|该|此|这|那";

const ValueNoun kValueNouns[] = {
    {"链接|listing|款|产品|商品|单品|货品|货|型号|品|宝贝|sku",
     {"sell_sku", "asin", "ed_sku", "model", "spu", "pmc_code", "product_name"}},
    {"广告活动|广告计划|活动|计划|campaign|广告", {"campaign_name"}},
    {"广告组|ad group|adgroup|组", {"ad_group_name"}},
    {"仓库|仓|库房|warehouse", {"warehouse_name"}},
    {"店铺|店|账号|shop|store|渠道", {"channel_name"}},
    {"品牌|牌子|brand", {"brand_name"}},
    {"部门|事业部", {"dept_name"}},
    {"小组|组|团队|team", {"team_name", "large_team_name"}},
    // a country's site said again (英国这个站, 日本那个站点)
    {"站点|站|国家|市场", {"country_name"}},
};

// A measure word after 多少 or 几 that follows a metric: the unit the
// metric counts in, so language when the plan binds one of its fields
// (点击了多少次, 销量多少件).
struct Measure {
    const char* word;
    std::initializer_list<const char*> fields;
};

const Measure kMeasureWords[] = {
    {"次", {"clicks", "impressions"}},
    {"天", {"turnover_days", "inventory_age_days"}},
    {"件", {"order_qty"}}, {"个", {"order_qty"}},
    {"单", {"orders", "ad_orders"}}, {"笔", {"orders", "ad_orders"}},
    {"块钱", {"price", "gross_profit", "advertising_fee", "ad_spend", "ad_sales"}},
    {"块", {"price", "gross_profit", "advertising_fee", "ad_spend", "ad_sales"}},
    {"元", {"price", "gross_profit", "advertising_fee", "ad_spend", "ad_sales"}},
    // the scale a money figure is read out in (累计多少万元, 毛利____万) and
    // the pieces a stock figure counts (可售库存____件, 在途还有多少件)
    {"万元", {"price", "gross_profit", "advertising_fee", "ad_spend", "ad_sales"}},
    {"万块", {"price", "gross_profit", "advertising_fee", "ad_spend", "ad_sales"}},
    {"万", {"price", "gross_profit", "advertising_fee", "ad_spend", "ad_sales"}},
    {"千元", {"price", "gross_profit", "advertising_fee", "ad_spend", "ad_sales"}},
    {"件", {"available_qty", "inbound_qty", "inventory_qty", "sales_qty_30d"}},
    {"个", {"available_qty", "inbound_qty", "inventory_qty", "sales_qty_30d"}},
};

// A count: an optional 这/那, a number, its measure word, an optional noun
// of figures (这三个数, 两个指标).
const u32 kCountLead = U"这那";
const u32 kNumerals = U"0123456789零一二两三四五六七八九十百千几";
const u32 kMeasures = U"个项种家位名条款样天日";
const char* const kFigureNouns[] = {"数字", "数据", "指标", "数", "值"};

struct ClassRegex {
    const rt::Regex* re;
    When when;
    u32 lead;  // empty for any
};

struct ValueNounRegex {
    const rt::Regex* re;  // (?P<d>demonstrative)(?P<n>noun)
    std::vector<u32> fields;
};

struct Index {
    std::unordered_map<char32_t, std::vector<std::pair<u32, const Entry*>>> by_first;  // longest first
    std::vector<ClassRegex> classes;
    std::vector<ValueNounRegex> value_nouns;
    std::vector<u32> figure_nouns;
    std::vector<std::pair<u32, std::vector<u32>>> measures;  // longest first
};

const Index& index() {
    static const Index& built = rt::keep([] {
        Index ix;
        for (const Entry& e : kLanguageWords) {
            u32 w = rt::u8to32(e.word);
            ix.by_first[w[0]].emplace_back(w, &e);
        }
        for (auto& [c, words] : ix.by_first)
            std::stable_sort(words.begin(), words.end(),
                             [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        for (const ClassPattern& c : class_patterns()) {
            std::string pattern = c.pattern;
            for (const Slot& slot : slots()) {
                std::string key = std::string("{") + slot.name + "}";
                for (size_t at = pattern.find(key); at != std::string::npos; at = pattern.find(key, at))
                    pattern.replace(at, key.size(), slot.words), at += std::strlen(slot.words);
            }
            ix.classes.push_back({&rt::make_kept<rt::Regex>(pattern), c.when, rt::u8to32(c.lead)});
        }
        for (const ValueNoun& v : kValueNouns) {
            // a count may stand in the demonstrative (这两个店, 那三款, 这些店)
            std::string pattern = std::string(R"re(\s*(?P<d>的?(?:(?:这|那)\s*(?:[0-9一二两三四五六七八九十几]{1,3}\s*)re"
                                              R"re((?:个|家|款|条|只|位|种)?|些)|)re") +
                                  kDemonstratives + R"re()?)\s*(?P<n>(?:)re" +
                                  v.nouns + R"re())(?![a-z]))re";
            std::vector<u32> fields;
            for (const char* f : v.fields) fields.push_back(rt::u8to32(f));
            ix.value_nouns.push_back({&rt::make_kept<rt::Regex>(pattern), std::move(fields)});
        }
        for (const char* n : kFigureNouns) ix.figure_nouns.push_back(rt::u8to32(n));
        for (const Measure& m : kMeasureWords) {
            std::vector<u32> fields;
            for (const char* f : m.fields) fields.push_back(rt::u8to32(f));
            ix.measures.emplace_back(rt::u8to32(m.word), std::move(fields));
        }
        return ix;
    }());
    return built;
}

bool is_blank(char32_t c) { return rt::is_space(c); }

struct Judge {
    OwnerTable& t;
    const std::function<AppliedScope()>& scope_of;
    u32view q;
    mutable std::optional<AppliedScope> read;

    const AppliedScope& scope() const {
        if (!read) read = scope_of();
        return *read;
    }

    bool is(size_t i, std::initializer_list<Owner> owners) const {
        if (i >= t.size()) return false;
        return std::find(owners.begin(), owners.end(), t.at(i)) != owners.end();
    }
    size_t before(size_t i) const {  // the last code point before i that is not blank
        while (i > 0 && is_blank(q[i - 1])) --i;
        return i == 0 ? u32::npos : i - 1;
    }
    size_t after(size_t e) const {  // the first code point from e that is not blank
        while (e < q.size() && is_blank(q[e])) ++e;
        return e < q.size() ? e : u32::npos;
    }
    // The field of the value or field word owned at i, empty when unknown.
    u32 field_at(size_t i) const {
        const AppliedScope& s = scope();
        if (!is(i, {Owner::value, Owner::platform, Owner::field, Owner::grouping})) return u32();
        if (t.at(i) == Owner::platform) return U"platform_name";
        size_t s0 = i, e0 = i + 1;
        while (s0 > 0 && t.at(s0 - 1) == t.at(i)) --s0;
        while (e0 < t.size() && t.at(e0) == t.at(i)) ++e0;
        u32view text = q.substr(s0, e0 - s0);
        for (const AppliedScope::Value& v : s.values)
            if (v.text == text) return v.field;
        // Two values written together (一部美国站, 星遥美国): the value that
        // ends at i, else the one that begins there, the longest first.
        const AppliedScope::Value* best = nullptr;
        for (const AppliedScope::Value& v : s.values) {
            size_t n = v.text.size();
            if (n == 0 || n > e0 - s0 || (best && best->text.size() >= n)) continue;
            bool ends = i + 1 >= s0 + n && q.substr(i + 1 - n, n) == v.text;
            bool begins = i + n <= e0 && q.substr(i, n) == v.text;
            if (ends || begins) best = &v;
        }
        return best ? best->field : u32();
    }
    static bool among(const std::vector<u32>& fields, const u32& f) {
        return !f.empty() && std::find(fields.begin(), fields.end(), f) != fields.end();
    }
    bool excluded(size_t i) const {
        const AppliedScope& s = scope();
        u32 f = field_at(i);
        return among(s.excluded_fields, f) && !among(s.included_fields, f);
    }
    // Runs of code points owned by one of the owners.
    size_t runs(std::initializer_list<Owner> owners) const {
        size_t n = 0;
        for (size_t i = 0; i < t.size(); ++i)
            if (is(i, owners) && (i == 0 || !is(i - 1, owners))) ++n;
        return n;
    }

    bool binds(const Entry* e) const {
        if (!e) return false;
        for (const char* f : e->fields)
            if (among(scope().metric_fields, rt::u8to32(f))) return true;
        return false;
    }

    // e: the word's row, none for a class.
    bool holds(When when, const Entry* e, size_t start, size_t end) const {
        if (when == When::always) return true;
        const AppliedScope& s = scope();
        size_t prev = before(start), next = after(end);
        switch (when) {
            case When::always: return true;
            case When::after_value: return is(prev, {Owner::value, Owner::platform});
            case When::after_country: return is(prev, {Owner::value}) && field_at(prev) == U"country_name";
            case When::after_platform: return field_at(prev) == U"platform_name";
            case When::between_values:
                return is(prev, {Owner::value, Owner::platform}) && is(next, {Owner::value, Owner::platform});
            case When::after_exclusion:
                if (s.excluded_fields.empty()) return false;
                for (size_t i = 0; i < start; ++i)
                    if (t.at(i) == Owner::exclusion) return true;
                return false;
            case When::after_excluded: return is(prev, {Owner::value, Owner::platform}) && excluded(prev);
            case When::before_excluded: return is(next, {Owner::value, Owner::platform, Owner::field}) && excluded(next);
            case When::grouped:
                // 美国和日本分开看: split by the field of the values named.
                if (is(prev, {Owner::value, Owner::platform})) return among(s.grouped_fields, field_at(prev));
                return !s.grouped_fields.empty();
            case When::after_grouping: return is(prev, {Owner::grouping, Owner::grain});  // 按品牌分, 按天分
            case When::each_before_metric: return is(next, {Owner::metric}) && !s.grouped_fields.empty();
            case When::after_filtered_field: {
                size_t at = prev;
                while (at != u32::npos && q[at] == U'的' && is(at, {Owner::language})) at = before(at);
                return is(at, {Owner::field});
            }
            case When::crossed: return s.grouped_fields.size() >= 2;
            case When::ordered: return s.ordered;
            case When::ranked: return s.ordered && !s.grouped_fields.empty();
            case When::limited: return s.limit >= 0;
            case When::compared: return s.compared || !s.grouped_fields.empty();
            case When::compared_periods: return s.compared;
            case When::in_currency: return s.currency;
            case When::with_metric: return binds(e);
            case When::after_quantity: return is(prev, {Owner::metric}) && binds(e);
            case When::with_figures: return !s.metric_fields.empty();
            case When::after_content: return prev != u32::npos && t.at(prev) != Owner::none && t.at(prev) != Owner::language;
            case When::not_before_grouping:  // 柯洛森这个品牌: the value is said; 那个各个部门: a filler
                return !is(next, {Owner::grouping}) || is(prev, {Owner::value, Owner::platform}) ||
                       u32view(U"各每所全").find(q[next]) != u32view::npos;
            case When::after_metric: return is(prev, {Owner::metric, Owner::currency});
            case When::before_currency: return s.currency && is(next, {Owner::currency});
            case When::after_who: {
                if (s.grouped_fields.empty()) return false;
                size_t who = q.rfind(U'谁', start);
                return who != u32::npos && is(who, {Owner::language});
            }
            case When::after_window: return is(prev, {Owner::window});
            case When::after_dataset: return is(prev, {Owner::dataset});
            case When::after_count: return is(prev, {Owner::metric}) && counts_only();
            case When::counts_only: return counts_only();
            case When::counts_pieces: return counts_pieces();
            case When::before_window: return is(next, {Owner::window, Owner::comparison});
            case When::before_source: return is(next, {Owner::dataset});
            case When::with_grouped_field: {
                if (!is(next, {Owner::grouping}) || asks_one_total()) return false;
                // A count (三个品牌, 这两个店) says how many rows there are: it is
                // the plan's only when the scope holds that many values of the
                // field; otherwise which ones is asked.
                long n = count_within(start, end);
                if (n < 0) return true;
                u32 f = s.grouped_fields.size() == 1 ? s.grouped_fields.front() : field_at(next);
                if (f.empty()) return false;
                for (const auto& [field, count] : s.value_counts)
                    if (field == f) return count == n;
                return s.seen_count && s.seen_count(f) == n;
            }
            case When::all_of_field:  // a ranking of all of them wants a row each (所有平台总销售额最高的)
                return !is(next, {Owner::grouping}) || !asks_one_total() || s.ordered || s.limit >= 0;
            case When::beside_value:
                // 只看美国; 只看国家为美国 (the field word of the value kept)
                return is(prev, {Owner::value, Owner::platform}) || is(next, {Owner::value, Owner::platform, Owner::field});
            case When::under_value: return under_value(prev);
            case When::people_of_group: {
                size_t at = prev;
                while (at != u32::npos && at > 0 && is(at, {Owner::language})) --at;
                u32 f = at == u32::npos ? u32() : field_at(at);
                return (f == U"team_name" || f == U"large_team_name" || f == U"dept_name") && !excluded(at);
            }
            case When::between_groupings:
                if (s.grouped_fields.size() >= 2 && is(prev, {Owner::grouping}) && is(next, {Owner::grouping})) return true;
                // The fields grouped by crossed with the figure (品牌 & 国家 × 上月销量, 销量 × 品牌): the
                // layout of a grouping, never between two figures (销量 × 单价) or a value and a figure.
                return !s.grouped_fields.empty() &&
                       ((is(prev, {Owner::grouping}) && is(next, {Owner::metric, Owner::window})) ||
                        (is(prev, {Owner::metric, Owner::window}) && is(next, {Owner::grouping})));
            case When::before_metric: return is(next, {Owner::metric});
            case When::before_follow_up: {
                if (!is(next, {Owner::metric})) return false;
                size_t end_of = next;
                while (end_of < t.size() && t.at(end_of) == Owner::metric) ++end_of;
                size_t closing = after(end_of);
                return closing != u32::npos && q[closing] == U'呢';
            }
            case When::purpose_clause:
                // A value, a time or a comparison in the purpose (以便只看二部, 以便停投日本站, 用于对比去年)
                // may narrow or move the answer: the head stays asked with it.
                for (size_t i = end; i < q.size() && u32view(U"，,。.!！?？；;\n").find(q[i]) == u32view::npos; ++i)
                    if (t.at(i) != Owner::none && t.at(i) != Owner::language) return false;
                return true;
        }
        return false;
    }

    // Whether the stretch ending at `at` names what the plan keeps: a value
    // it keeps, the field word of a field it filters on, or a value with
    // the language words said after it (Aurora品牌, 美国站, 美西这个仓).
    bool under_value(size_t at) const {
        if (at == u32::npos) return false;
        if (is(at, {Owner::language})) {
            while (at > 0 && is(at - 1, {Owner::language})) --at;
            if (at == 0) return false;
            --at;
        }
        if (!is(at, {Owner::value, Owner::platform, Owner::field, Owner::grouping})) return false;
        const AppliedScope& s = scope();
        u32 f = field_at(at);
        return !f.empty() && among(s.included_fields, f) && !excluded(at);
    }

    // Whether every metric the plan binds counts pieces (its 数量 is that figure).
    bool counts_only() const {
        const std::vector<u32>& fields = scope().metric_fields;
        return !fields.empty() && std::all_of(fields.begin(), fields.end(), [](const u32& f) {
            for (const char32_t* c : {U"order_qty", U"orders", U"ad_orders", U"available_qty", U"inbound_qty",
                                      U"inventory_qty", U"clicks", U"impressions"})
                if (f == c) return true;
            return false;
        });
    }

    // Whether every metric the plan binds counts pieces of goods (sold, in stock, on the way).
    bool counts_pieces() const {
        const std::vector<u32>& fields = scope().metric_fields;
        return !fields.empty() && std::all_of(fields.begin(), fields.end(), [](const u32& f) {
            for (const char32_t* c : {U"order_qty", U"available_qty", U"inbound_qty", U"inventory_qty"})
                if (f == c) return true;
            return false;
        });
    }

    // Whether the question asks for one total over all rows (合计, 一共, the
    // field reader's total words): then 所有 before a field is the whole of
    // it, not one row each.
    bool asks_one_total() const {
        if (field_grammar().total_word->found_in(q)) return true;
        for (size_t j = q.find(U'总'); j != u32view::npos; j = q.find(U'总', j + 1))  // 所有平台的总销售额
            if (is(after(j + 1), {Owner::metric})) return true;
        return false;
    }

    // The number a word of [start, end) writes (三个, 这两家, 12个), or -1.
    long count_within(size_t start, size_t end) const {
        size_t k = start;
        while (k < end && kNumerals.find(q[k]) == u32::npos) ++k;
        size_t ns = k;
        while (k < end && kNumerals.find(q[k]) != u32::npos) ++k;
        if (k == ns) return -1;
        py::object parsed = parse_count(rt::from_u32(u32(q.substr(ns, k - ns))));
        return rt::is_int(parsed) ? parsed.cast<long>() : -1;
    }

    // The end of a count at i that restates what the plan holds, or 0.
    size_t restates_count(size_t i) const {
        size_t k = i;
        if (kCountLead.find(q[k]) != u32::npos) ++k;
        size_t ns = k;
        while (k < q.size() && kNumerals.find(q[k]) != u32::npos) ++k;
        if (k == ns || k >= q.size() || kMeasures.find(q[k]) == u32::npos) return 0;
        u32view number = q.substr(ns, k - ns);
        char32_t measure = q[k++];
        bool figures = measure == U'项';
        for (const u32& n : index().figure_nouns)
            if (rt::starts_with(q.substr(k), n)) {
                k += n.size();
                figures = true;
                break;
            }
        for (size_t j = i; j < k; ++j)
            if (t.at(j) != Owner::none) return 0;
        const AppliedScope& s = scope();
        // 这几个 right after the values names them again (A、B这几个SKU).
        bool after_values = ns > i && i > 0 && is(i - 1, {Owner::value, Owner::platform});
        if (number == U"几") return (s.limit > 1 || after_values) && measure != U'天' && measure != U'日' ? k : 0;
        py::object parsed = parse_count(rt::from_u32(number));
        if (!rt::is_int(parsed)) return 0;
        long n = parsed.cast<long>();
        if (measure == U'天' || measure == U'日') return n == s.window_days ? k : 0;
        long metrics = static_cast<long>(runs({Owner::metric}));
        if (figures) return n == metrics ? k : 0;
        long values = static_cast<long>(runs({Owner::value, Owner::platform}));
        long currencies = static_cast<long>(runs({Owner::currency}));  // 美元和人民币两个口径
        return n == values || n == s.limit || n == metrics || (n > 1 && n == currencies) ? k : 0;
    }

    // The end of a measure word at i that follows 多少 or 几 after a
    // metric the plan binds in that measure, or 0.
    size_t restates_measure(size_t i) const {
        size_t at = before(i);
        if (at == u32::npos || !is(at, {Owner::language})) return 0;
        size_t lead;
        if (q[at] == U'几') lead = at;
        else if (q[at] == U'少' && at > 0 && q[at - 1] == U'多' && is(at - 1, {Owner::language})) lead = at - 1;
        else return 0;
        // Over the language and the window said between them (周转天数现在是多少天),
        // and the values each asked in turn (销量：TikTok 多少件，Temu 多少件).
        at = before(lead);
        auto parts = [&](size_t k) { return t.at(k) == Owner::none && u32view(U"：:，,、/；;").find(q[k]) != u32view::npos; };
        // A part of the total (销量多少件，其中美国多少件) is no figure of its own: its unit stays asked.
        while (at != u32::npos && (is(at, {Owner::language, Owner::window, Owner::value, Owner::platform}) || parts(at))) {
            if (q[at] == U'中' && at > 0 && q[at - 1] == U'其') return 0;
            at = before(at);
        }
        if (!is(at, {Owner::metric})) return 0;
        for (const auto& [w, fields] : index().measures) {
            size_t e = i + w.size();
            if (e > q.size() || q.substr(i, w.size()) != w) continue;
            bool free = true;
            for (size_t j = i; j < e && free; ++j) free = t.at(j) == Owner::none;
            if (!free) continue;
            const AppliedScope& s = scope();
            for (const u32& f : fields)
                if (among(s.metric_fields, f)) return e;
        }
        return 0;
    }

    // The end of a value's everyday noun, with its demonstrative, at i right
    // after a value of the noun's field, or 0. When the plan owns the noun
    // as the field's word already, the end of the demonstrative before it.
    size_t restates_value(size_t i) const {
        // A count that restates the values (这两个, 这几款, 这些) may stand between them and the noun.
        size_t v = i;
        while (v > 0 && is(v - 1, {Owner::language}) &&
               (kCountLead.find(q[v - 1]) != u32::npos || kNumerals.find(q[v - 1]) != u32::npos ||
                kMeasures.find(q[v - 1]) != u32::npos || q[v - 1] == U'些'))
            --v;
        if (v == 0 || !is(v - 1, {Owner::value, Owner::platform})) return 0;
        u32 field = field_at(v - 1);
        if (field.empty()) return 0;
        for (const ValueNounRegex& v : index().value_nouns) {
            if (!among(v.fields, field)) continue;
            auto m = v.re->match(q, i);
            if (!m) continue;
            if (!counts_values(u32view(q).substr(m->start("d"), m->end("d") - m->start("d")), field, i)) return 0;
            if (free(i, m->end())) return m->end();
            size_t d = m->end("d");
            if (d > i && free(i, d) && (is(m->start("n"), {Owner::field, Owner::grouping}))) return d;
        }
        return 0;
    }

    // Whether the number in a demonstrative (这两个, 那三家) is that of the
    // values of the field said before i; one without a number (这个, 这些) counts any.
    bool counts_values(u32view said, const u32& field, size_t i) const {
        static const u32 digits = U"零一二三四五六七八九";
        int n = -1;
        for (char32_t c : said) {
            if (c == U'两') n = 2;
            else if (c >= U'0' && c <= U'9') n = (n < 0 ? 0 : n * 10) + static_cast<int>(c - U'0');
            else if (c == U'十') n = (n <= 0 ? 1 : n) * 10;
            else if (size_t d = digits.find(c); d != u32::npos) n = n >= 10 ? n + static_cast<int>(d) : static_cast<int>(d);
        }
        if (n < 0) return true;
        int named = 0;
        for (size_t j = 0; j < i; ++j)
            if (t.at(j) == Owner::value && (j == 0 || t.at(j - 1) != Owner::value) && field_at(j) == field) ++named;
        return named == n;
    }

    bool free(size_t s, size_t e) const {
        for (size_t j = s; j < e; ++j)
            if (t.at(j) != Owner::none) return false;
        return true;
    }

    void own() {
        const Index& ix = index();
        for (size_t i = 0; i < q.size();) {
            if (t.at(i) != Owner::none) {
                ++i;
                continue;
            }
            if (size_t e = restates_count(i)) {
                t.record(i, e, Owner::language);
                i = e;
                continue;
            }
            if (size_t e = restates_measure(i)) {
                t.record(i, e, Owner::language);
                i = e;
                continue;
            }
            size_t taken = 0;
            auto it = ix.by_first.find(q[i]);
            if (it != ix.by_first.end())
                for (const auto& [w, entry] : it->second) {
                    size_t e = i + w.size();
                    if (e > q.size() || q.substr(i, w.size()) != w) continue;
                    bool ascii = rt::is_ascii_alnum(w[0]);
                    if (ascii && ((i > 0 && rt::is_ascii_alnum(q[i - 1])) || (e < q.size() && rt::is_ascii_alnum(q[e]))))
                        continue;
                    if (!free(i, e)) continue;
                    // A purpose's head over content is asked whole (用于, not 于 after the word 用).
                    if (!holds(entry->when, entry, i, e)) {
                        if (entry->when == When::purpose_clause) break;
                        continue;
                    }
                    taken = w.size();
                    break;
                }
            // A clause of a class, when it reaches further than the word.
            for (const ClassRegex& c : ix.classes) {
                if (!c.lead.empty() && c.lead.find(q[i]) == u32::npos) continue;
                auto m = c.re->match(q, i);
                if (!m || m->end() <= i + taken || !free(i, m->end()) || !holds(c.when, nullptr, i, m->end())) continue;
                taken = m->end() - i;
            }
            // The total the query returns anyway, in the field reader's words (合起来, 共计, in total).
            if (u32view(U"一总合共加算并汇拢统").find(q[i]) != u32view::npos || rt::is_ascii_alnum(q[i]))
                if (auto m = field_grammar().total_word->match(q, i); m && m->end() > i + taken && free(i, m->end()))
                    taken = m->end() - i;
            if (size_t e = restates_value(i); e > i + taken) taken = e - i;
            if (taken) {
                t.record(i, i + taken, Owner::language);
                i += taken;
            } else {
                ++i;
            }
        }
    }
};

}  // namespace

void own_language_words(OwnerTable& table, const std::function<AppliedScope()>& scope_of) {
    // A guess about the figure the plan shows, said beside asking for it
    // (text/guesses.hpp): the figure answers it.
    Judge judge{table, scope_of, table.folded(), std::nullopt};
    auto guesses = guessed_figures(table.folded());
    if (!guesses.empty() && !judge.scope().metric_fields.empty())
        for (auto [a, b] : guesses) {
            // A value in the guess's clause while another clause asks a
            // question of its own (看下各国家的销量，美国应该破千了吧): the plan
            // would filter on what was only guessed about. Asked.
            u32view q = table.folded();
            const u32view marks = U"，,。.!！?？；;~～…:：";
            size_t cs = a, ce = b;
            while (cs > 0 && marks.find(q[cs - 1]) == u32view::npos) --cs;
            while (ce < q.size() && marks.find(q[ce]) == u32view::npos) ++ce;
            bool value_here = false, content_elsewhere = false;
            for (size_t i = 0; i < q.size(); ++i) {
                Owner o = table.at(i);
                if (i >= cs && i < ce) value_here = value_here || o == Owner::value;
                else content_elsewhere = content_elsewhere || o == Owner::value || o == Owner::metric || o == Owner::grouping;
            }
            if (!(value_here && content_elsewhere)) table.record(a, b, Owner::language);
        }
    // A figure guessed by its approximation or its tag (花了小一万吧？具体多少):
    // the points no reader holds (the verb may be the metric's) are language.
    if (!judge.scope().metric_fields.empty())
        for (const ApproximateFigure& g : approximate_figures(table.folded())) {
            // A value in the guess's clause while another clause asks with content of its own: asked.
            // The figure is asked by an amount or a showing verb, or by a metric named in another clause.
            bool value_here = false, content_elsewhere = false, metric_elsewhere = false;
            for (size_t i = 0; i < table.folded().size(); ++i) {
                Owner o = table.at(i);
                if (i >= g.clause_start && i < g.clause_end) value_here = value_here || o == Owner::value;
                else {
                    content_elsewhere = content_elsewhere || o == Owner::value || o == Owner::metric || o == Owner::grouping;
                    metric_elsewhere = metric_elsewhere || o == Owner::metric;
                }
            }
            if ((value_here && content_elsewhere) || !(g.asked || metric_elsewhere)) continue;
            for (size_t i = g.start; i < g.end; ++i)
                if (table.at(i) == Owner::none) {
                    size_t e = i;
                    while (e < g.end && table.at(e) == Owner::none) ++e;
                    table.record(i, e, Owner::language);
                    i = e;
                }
        }
    // A figure quoted to have it checked (财务说上月毛利8千，对吗): its source and the
    // figure are language, the metric and the window between them the question's own
    // (a question naming no metric but the quoted figure's is asked by the metric's check).
    for (auto [a, b] : quoted_figures(table.folded()))
            for (size_t i = a; i < b; ++i)
                if (table.at(i) == Owner::none) {
                    size_t e = i;
                    while (e < b && table.at(e) == Owner::none) ++e;
                    table.record(i, e, Owner::language);
                    i = e;
                }
    judge.own();
    // A guess of the ranking read as a filter and a top row: asked about.
    for (auto [a, b] : guessed_rankings(table.folded())) {
        bool read = false;
        for (size_t i = a; i < b; ++i) read = read || table.at(i) == Owner::value || table.at(i) == Owner::order_limit;
        if (read) table.disown(a, b);
    }
}

bool made_of_language_words(u32view folded) {
    const Index& ix = index();
    size_t i = 0;
    while (i < folded.size()) {
        if (is_blank(folded[i])) {
            ++i;
            continue;
        }
        size_t taken = 0;
        auto it = ix.by_first.find(folded[i]);
        if (it != ix.by_first.end())
            for (const auto& [w, entry] : it->second)
                if (i + w.size() <= folded.size() && folded.substr(i, w.size()) == w) {
                    taken = w.size();
                    break;
                }
        for (const ClassRegex& c : ix.classes)
            if (c.lead.empty() || c.lead.find(folded[i]) != u32::npos)
                if (auto m = c.re->match(folded, i); m && m->end() > i + taken) taken = m->end() - i;
        if (!taken) return false;
        i += taken;
    }
    return i > 0;
}

}  // namespace harbex::kestrun

namespace harbex::kestrun::english_vocabulary {

void language_words(std::vector<rt::u32>& out) {
    for (const Entry& e : kLanguageWords) add_words(rt::u8to32(e.word), out);
}

}  // namespace harbex::kestrun::english_vocabulary
