// Sellers name their figures in everyday words (卖了多少单, 出了多少单, 业绩,
// 最赚钱, 广告投了多少, 曝光, 点击) and some users in English (revenue, orders,
// ad spend, by country, top 5). Each such wording is read here as the label
// the catalogue gives its field, and only when the authorised catalogue
// holds that label: the order count is 订单量 where a field carries that
// label (the field-term vocabulary gives 订单量 and 单量 to the quantity
// field, which counts pieces, not orders). A superlative that names no
// metric (卖得最好) orders by the natural one, and the contract says so.
// Whatever is not read here stays as typed, for the later readers and the
// coverage check to apply or ask about.
#include "text/seller_words.hpp"
#include "text/english_countries.hpp"

#include "plan_records.hpp"
#include "text/coverage_words.hpp"
#include "text/lexicon.hpp"
#include "metadata_snapshot.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

// named: a lexicon name read as its label; slip: a slip of one; plain: a
// lexicon concept read as typed.
// more and less: how much a thing sells against another (卖得多, 谁卖得少),
// read as the figure the question names, else as the pieces.
// field: a field's everyday word, read as its label where the catalogue holds it.
// lead and trail: a place at the head or the tail of a ranking (领跑, 垫底).
// wise: wise after a Chinese field word (品牌wise, 国家-wise), the grouping by it.
enum class Kind { metric, grouping, all_of, fixed, high, low, lead, trail, top, named, slip, initials, plain, value, rank, more, less, field, wise };

struct RawRow {
    const char* pattern;
    Kind kind;
    // metric and grouping: the labels it may stand for, the first the
    // catalogue holds wins; fixed: the text it is read as; high and low:
    // the metric chosen when the question names none.
    std::vector<const char*> labels;
    // Read only where the question names what only the datasets of the spend
    // hold (an ASIN, 广告活动): a bare spending verb is then the ad spend.
    bool with_ad_value = false;
    // Literals one of which the folded question must hold for the pattern to
    // be tried at all (| separated; none: always tried).
    const char* needs = nullptr;
    // high and low: the wording names its figure itself (最赚钱, 花钱最多), so
    // that it orders by it whatever else the question names.
    bool names_metric = false;
    // Literals one of which the question must hold besides (| separated).
    const char* also = nullptr;
    // field: the wording names each of the field's values (销售们, 各位运营).
    bool each = false;
};

// An English word stands alone among ASCII letters; the question is read
// folded (ASCII lower case), one code point per code point.

// The phrases around the names (the names themselves are the lexicon's):
// how many orders, pieces or how much money a selling verb asks for, what
// was spent on ads, superlatives, English groupings, grains and comparisons.
#define B "(?:(?<![\\x{4e00}-\\x{9fff}])|(?<=[逊玛音站店的和与及或看查月周天年号里在]))"
#define B_DAY "(?:(?<![\\x{4e00}-\\x{9fff}])|(?<=[逊玛音站店的和与及或看查里在]))"
const std::vector<RawRow> kRows = {
    // The order count.
    // The order count, with the verb of orders coming in before it (来了多少单,
    // 进了几单, 接到多少订单, 出了几个单子, 有几单) and 笔 after a verb of
    // closing a sale (成交几笔, 下了多少笔). A total word before it (总共多少订单)
    // stays for the readers of one total.
    {"(?:(?:卖|出|接|收|进|入|来|下|成交|爆|跑|开)(?:了|到|咗|出|进)?)?有?(?:多少|几多|几)(?:个|笔)?"
     "(?:订单(?![量数额金价号])|单子|单(?![位价号据元量数]))"
     "|(?:成交|下|接|进|来)(?:了|咗|到)?(?:多少|几多|几)笔(?![钱款金额])",
     Kind::metric, {"订单量"}, false, "单|笔"},
    // The short names sellers give platforms and marketplaces: read as the
    // value's own name, which the platform scope and the value readers then
    // look up among the values the account sees (a value the catalogue does
    // not hold stays asked). A name of two regions (北美站, 欧洲站) stays as
    // typed. A one-character form (美区, 德站) stands after no character
    // that may end another name (巴西站, 北美站, 生意区) beyond a platform's
    // name, a joiner or a time word; 日 after a time word (昨日站点) is the day.
    {"(?<![a-z0-9_-])(?:tt|tk)(?![a-z0-9_-])|抖音国际版|抖音海外版|海外抖音", Kind::value, {"TikTok"}, false, "tt|tk|抖音"},
    {"(?<![a-z0-9_-])(?:amz|amzn)(?![a-z0-9_-])|(?<![a-z0-9_-])a站|亚马逊站", Kind::value, {"亚马逊"}, false, "amz|站"},
    {"(?<![a-z0-9_-])wm(?![a-z0-9_-])|沃尔马|沃玛", Kind::value, {"沃尔玛"}, false, "wm|沃"},
    {"美国区|" B "美(?:区|(?=站))", Kind::value, {"美国"}, false, "区|站"},
    {"英国区|" B "英(?:区|(?=站))", Kind::value, {"英国"}, false, "区|站"},
    {"德国区|" B "德(?:区|(?=站))", Kind::value, {"德国"}, false, "区|站"},
    {"日本区|" B_DAY "日区", Kind::value, {"日本"}, false, "区"},
    {"加拿大区|" B "加(?:区|(?=站))", Kind::value, {"加拿大"}, false, "区|站"},
    {"法国区|" B "法(?:区|(?=站))", Kind::value, {"法国"}, false, "区|站"},
    {"意大利区|" B "意(?:区|(?=站))", Kind::value, {"意大利"}, false, "区|站"},
    {"西班牙区|" B "西(?:区|(?=站))", Kind::value, {"西班牙"}, false, "区|站"},
    {"墨西哥区|" B "墨(?:区|(?=站))", Kind::value, {"墨西哥"}, false, "区|站"},
    {"澳大利亚区|" B "澳(?:区|(?=站))", Kind::value, {"澳大利亚"}, false, "区|站"},
    // The ad types by their long names: read as the short one, which names
    // an ads dataset that holds that type alone (亚马逊SP广告).
    {"(?<![a-z])sponsored\\s+products?(?![a-z])|商品推广", Kind::value, {"SP"}, false, "sponsored|推广"},
    {"(?<![a-z])sponsored\\s+brands?(?![a-z])|品牌推广", Kind::value, {"SB"}, false, "sponsored|推广"},
    {"(?<![a-z])sponsored\\s+display(?![a-z])|展示型推广", Kind::value, {"SD"}, false, "sponsored|推广"},
    // An amount sold in a currency (多少欧元, 几万日元, how many dollars): the
    // sales; the currency is left for the currency reader.
    {"(?:卖|售|销售|销)(?:了|出|掉|去){0,3}(?:多少|几)(?:十|百|千|万|亿|k|w)*"
     "(?=\\s*(?:[\\x{4e00}-\\x{9fff}]{0,3}?(?:元|币|镑|圆)|欧(?=[的呢吗啊呀吧]|[^\\x{4e00}-\\x{9fff}]|$)|美金|美刀|卢布|比索|克朗|卢比|里拉|兰特"
     "|(?<![a-z])(?:usd|eur|gbp|jpy|cad|cny|rmb|dollars?|euros?|yen|pounds?)(?![a-z])))",
     Kind::metric, {"销售额"}, false, "卖|售|销"},
    // A currency's one-character short form where it ends an amount (多少欧,
    // 几万欧): the currency's name. 欧洲 and 欧美 stay as typed.
    {"(?<=多少|几|[十百千万亿0-9kw])\\s*欧(?=[的呢吗啊呀吧]|[^\\x{4e00}-\\x{9fff}]|$)", Kind::fixed, {"欧元"}, false, "欧"},
    // How a thing sells, asked with the metric named elsewhere (卖得怎么样，看销售额):
    // its showing in that metric; with none named it is asked which.
    {"(?:卖|销)[得的]\\s*(?:怎么样|怎样|如何|咋样|好不好|好吗|还行吗?|行不行|啥样|怎么说)", Kind::fixed, {"表现怎么样"}, false, "卖|销"},
    // A SKU field named, then each of its 款 (公司SKU每个款, 渠道SKU的各款式): that
    // field, each; 款 alone is the lexicon's.
    {"公司sku\\s*的?\\s*(?:每一个|每个|每一|各个|各|每)\\s*款式?", Kind::fixed, {"各公司SKU"}, false, "款"},
    {"渠道sku\\s*的?\\s*(?:每一个|每个|每一|各个|各|每)\\s*款式?", Kind::fixed, {"各渠道SKU"}, false, "款"},
    // 家, the measure word of a store (每家店, 哪家店铺, 各家店): each store, which
    // store; 这家店 after a value names the value's field and stays as typed.
    // The seller's own shop (我们店, 咱店, 本店, 我家店铺, 店里): the whole
    // business, every channel in one total. 这家店 and 店里 only where no
    // value stands before them (HX-US-01这家店 is that channel).
    {"(?:我们|咱们|我们家|咱们家|咱家|我家|自家|俺们|俺家|咱|我|本)的?(?:网)?店(?:铺)?(?:里面|里头|里边|里|内)?"
     "|(?<![0-9a-z\\-])" B "(?:这家|这个)(?:网)?店(?:铺)?(?:里面|里头|里边|里|内)?"
     "|(?<![0-9a-z\\-])" B "店(?:铺)?(?:里面|里头|里边|里)(?!哪|各|每)",
     Kind::fixed, {"全渠道"}, false, "店"},
    {"(?:每|各)家(?=店)", Kind::fixed, {"每个"}, false, "家店"},
    // The sales people in the plural or one by one (销售们, 各位业务员, 每位
    // 运营, 每一个销售员): a row per sales person. 运营 names one only so.
    {"(?:各位|每位|每一位)\\s*(?:销售(?:员|人员)?|业务员)(?:同学|同事)?们?"
     "|(?:各位|每位|每一位|每一个|每个|各个|各)\\s*(?:运营|业务员?)(?:同学|同事|人员)?们?(?![线部板块模类量额单组务])"
     "|(?:销售(?:员|人员)?|业务员|运营)(?:同学|同事)?们",
     Kind::field, {"销售"}, false, "们|位|运营|业务", false, nullptr, true},
    // The developers so (各位开发, 每个开发同学, 开发们): a row per developer.
    {"(?:各位|每位|每一位|每一个|每个|各个|各)\\s*开发(?:员|人员|同学|同事)?们?(?![票区部商])|开发(?:员|人员)?(?:同学|同事)?们",
     Kind::field, {"开发"}, false, "开发", false, nullptr, true},
    {"哪(?:一)?家(?=店)", Kind::fixed, {"哪个"}, false, "家店"},
    // Stock in the words of the warehouse floor, at its day (today unless
    // the question names one): on its way (在路上的, 正在路上、还没到仓库的货,
    // 运输途中的库存), what can be sold or shipped (能卖的, 可以发的货) and what
    // sits in the warehouse (压在仓里的货, 仓库里放着的货: the stock, whichever
    // dataset holds it where it is asked). 最能卖的 sells best.
    {"(?:(?:正在|还在|仍在|都在|在)(?:运输)?(?:路上|途中|海上|船上|运输中)|(?:运输)?(?:路上|途中|运输中)(?=的|货))"
     "(?:\\s*[、，,]?\\s*(?:还|仍|都)?(?:没|未)(?:有)?(?:到|入|进)(?:仓库|仓|库))?"
     "(?:的)?(?:货物|货|库存|东西|商品|产品)?"
     "|(?:还|仍|都)?(?:没|未)(?:有)?(?:到|入|进)(?:仓库|仓|库)的(?:货物|货|库存|东西|商品|产品)?",
     Kind::metric, {"在途库存"}, false, "路上|途中|运输中|到仓|入仓|进仓|到库|入库"},
    // Whether stock ran out (断货了没, 有没有缺货): the sellable stock, at its day.
    {"(?:有没有|是不是|是否)(?:已经)?(?:断货|缺货|断仓)了?"
     "|(?:断货|缺货|断仓)(?:了没有|了没|了吗|了么|没有|没|吗)(?=\\s*(?:[呢啊呀吧]|[？?。！!，,~～]|$))",
     Kind::metric, {"可售库存"}, false, "断货|缺货|断仓"},
    {"(?<![最很挺较更太超蛮])(?:能|可以|可)(?:卖|发|发货|出售|售卖)的(?:货物|货|库存|东西|商品|产品|数量|量)?",
     Kind::metric, {"可售库存"}, false, "卖的|发的|发货的|出售的|售卖的"},
    {"(?:压|放|囤|堆|存|躺|搁)(?:在|着)?(?:仓库|仓)(?:里面|里头|里边|里)?的(?:货物|货|库存|东西|商品|产品)?",
     Kind::fixed, {"库存"}, false, "仓"},
    {"(?:(?<=仓)|(?<=仓库))(?:里面|里头|里边|里)(?:压|放|囤|堆|躺|搁)着的(?:货物|货|库存|东西|商品|产品)?",
     Kind::fixed, {"的库存"}, false, "仓"},
    // Stock still to sell: 还有多少货能卖, 剩多少货可以卖, 能卖的货还有多少.
    {"(?:还|还剩|剩下?)?(?:有)?多少(?:货|库存)(?:能|可以|可)卖|(?:能|可以|可)卖的货(?:还)?(?:有|剩)?多少",
     Kind::metric, {"可售库存"}, false, "卖"},
    // The sales in each row's own currency, however the 原币 is placed.
    {"原币(?:的)?销售额|销售额[，,、\\s]*[（(]?原币[）)]?", Kind::metric, {"销售额（原币）"}, false, "原币"},
    // Pieces sold.
    {"(?:卖|售|销)(?:了|出|掉|去){0,3}(?:多少|几)(?:个|件|台|只|套|双|盒|箱|支|张)"
     "|卖(?:了|出|掉|去){1,3}(?:多少|几)(?!钱|块|元|金额|单|个?订单|笔)",
     Kind::metric, {"销量"}, false, "卖|售|销"},
    // 卖得 before an adjective of how fast or how well, with or without a word
    // of degree (卖得快, 卖得挺好吗): the metric the adjective judges; the
    // adjective is left for the order and language readers. 卖得多 alone may
    // be the pieces or the amount, and stays as typed.
    {"(?:卖|销)[得的](?=\\s*(?:贼|特别|非常|很|挺|超级|超|蛮|相当|太|比较|更|要|较)?(?:快|慢)"
     "(?:一些|一点|些|点)?(?:的|了)?(?:[呢吗啊呀吧啦哦哈]|[，,。.!！?？~～；;、]|\\s*$))",
     Kind::metric, {"销量"}, false, "卖|销"},
    {"(?:卖|销)[得的](?=\\s*(?:贼|特别|非常|很|挺|超级|超|蛮|相当|太|比较|更|要|较)?(?:好|差|火|烂)"
     "(?:一些|一点|些|点)?(?:的|了)?(?:[呢吗啊呀吧啦哦哈]|[，,。.!！?？~～；;、]|\\s*$))",
     Kind::metric, {"销售额"}, false, "卖|销"},
    // A verb, 的 and the noun of what it counts, before the word that ranks by
    // it (广告花的钱最多, 卖的件数最多, 出的单最少): that metric.
    {"(?:在?(?:广告|投放|推广)上?\\s*)?(?:花|烧|投|砸|用)(?:掉)?的(?:钱|金额|费用)(?=\\s*(?:最|排|前|倒数|从))",
     Kind::metric, {"广告花费", "广告费"}, false, "花|烧|投|砸|用"},
    {"(?:卖|销|售)(?:出|掉)?的(?:件数|数量|个数|货|量)(?=\\s*(?:最|排|前|倒数|从))", Kind::metric, {"销量"}, false, "卖|销|售"},
    {"(?:出|下|接|成交)的(?:单子|订单|单)(?:数|量)?(?=\\s*(?:最|排|前|倒数|从))", Kind::metric, {"订单量"}, false, "出|下|接|成交"},
    // Sales.
    {"(?:卖|销售)(?:了|咗)?(?:多少|几多)钱|卖了多少金额|卖(?:的|得|了)钱", Kind::metric, {"销售额"}, false, "卖|销"},
    // Gross profit: what was earned (赚, 挣) and what lands in the pocket (落袋).
    {"(?:赚|挣)(?:了|到)?(?:多少|几)钱?|(?:赚|挣)的钱|(?:赚|挣)了|落袋(?:了|的)?(?:多少|几)?(?:钱)?", Kind::metric, {"毛利"}, false, "赚|挣|落袋"},
    // Spending on ads: the advertising dataset's spend.
    {"在?(?:广告|投放|推广)上?\\s*(?:一共|总共|大概)?\\s*(?:花|用|投|烧|砸)(?:了|掉)?(?:多少|几)[十百千万亿kw]*(?:块钱|钱|金额|块|刀)?"
     "|(?:投|烧|砸)(?:了|掉)(?:多少|几)(?:钱|金额|块)?|投(?:多少|几)钱"
     "|(?<=广告活动|广告组)(?:花|烧|用)(?:了|掉)?(?:多少|几)(?:钱|金额|块)?",
     Kind::metric, {"广告花费", "广告费"}, false, "广告|投放|推广|投|烧|砸|花|用"},
    {"(?:花|烧|用|消耗)(?:了|掉)(?:多少|几)(?:钱|金额|块)?|花费了?(?:多少|几)", Kind::metric, {"广告花费", "广告费"}, true, "花|烧|用|消耗"},
    // Superlatives: the metric of the word, or the natural one.
    {"最(?:赚|挣)钱|(?:赚|挣)钱最多|(?:赚|挣)得最多|(?:赚|挣)的最多", Kind::high, {"毛利"}, false, "赚|挣", true},
    // The trade's words of the one that carries the business (带货最猛, 贡献最大,
    // 头名, 最能打) and of the one that holds it back (最拉): the highest and the
    // lowest by the figure the question names, else by the sales, disclosed.
    // 拉胯 alone judges a figure (是不是拉胯了) and is left to the order reader's 最拉胯.
    {"带货(?:最|能力最)\\s*(?:猛|多|强|好|厉害|能打)|贡献(?:度)?\\s*最\\s*(?:大|多|高)|拉动\\s*最\\s*(?:多|大)"
     "|(?:是|算)?\\s*头名|最\\s*能打|最顶(?![级尖部端层楼])",
     Kind::high, {"销售额"}, false, "带货|贡献|拉动|头名|能打|最顶"},
    {"最拉(?![胯垮跨动升高新回满])", Kind::low, {"销售额"}, false, "最拉"},
    // The places at the head and at the tail (扛把子, 顶梁柱, 领跑; 拖后腿, 吊车尾,
    // 垫底): the rows in that order, as the order reader reads 领跑 and 垫底 (a
    // count after them limits the rows); by the sales where the question names
    // no figure, disclosed. 是 before the noun goes with it (哪个组是扛把子).
    {"(?:是|算|当)?\\s*(?:扛把子|顶梁柱)|领跑", Kind::lead, {"销售额"}, false, "扛把子|顶梁柱|领跑"},
    {"(?:是|算|在)?\\s*(?:拖后腿|吊车尾|垫底)", Kind::trail, {"销售额"}, false, "拖后腿|吊车尾|垫底"},
    // The front of a ranking with no count (前几名, 前排, TOP几, 前几的): the
    // rows highest first; what it ranks by is the figure the question names.
    {"(?:排在?|排名)?\\s*前\\s*几\\s*(?:名|位)|(?:排在?|排名)?\\s*前\\s*几(?=\\s*的)|前排(?![队])|(?<![a-z])top\\s*几\\s*(?:名|位|个)?",
     Kind::fixed, {"从高到低"}, false, "前|top"},
    // 卖 with its complement before or after the superlative (卖得最好, 卖最好,
    // 最好卖, 最能卖), and the words of how well a thing sells (火, 畅销, 滞销).
    {"(?:卖|销)[得的]?最(?:好|棒|火|猛|强|旺)|最(?:好|能|会)卖|最(?:热卖|热销|火爆|抢手)|(?:业绩|表现|销路)最(?:好|佳|强)",
     Kind::high, {"销售额"}, false, "最"},
    {"(?:卖|销)[得的]?最(?:差|烂|惨|弱|糟)|最(?:难|不好|不能)卖|最滞销|(?:业绩|表现|销路)最(?:差|弱|糟)",
     Kind::low, {"销售额"}, false, "最"},
    {"(?:卖|销)[得的出]?最多|最畅销|最能走量", Kind::high, {"销量"}, false, "最"},
    {"(?:卖|销)[得的出]?最少", Kind::low, {"销量"}, false, "最"},
    {"(?<![a-z])(?:best[\\s-]selling|top[\\s-]selling|sold\\s+(?:the\\s+)?best|(?:best|top)[\\s-]performing)(?![a-z])", Kind::high, {"销售额"}, false, "sell|sold|perform"},
    {"(?<![a-z])(?:worst[\\s-]selling|sold\\s+(?:the\\s+)?worst|(?:worst|poorest)[\\s-]performing)(?![a-z])", Kind::low, {"销售额"}, false, "sell|sold|perform"},
    {"(?<![a-z])sold\\s+(?:the\\s+)?most(?![a-z])", Kind::high, {"销量"}, false, "sold"},
    {"(?<![a-z])sold\\s+(?:the\\s+)?least(?![a-z])", Kind::low, {"销量"}, false, "sold"},
    // How much we sold is the money taken, how many the pieces, as 卖了多少钱 and 卖了多少件.
    {"(?<![a-z])how\\s+much\\s+(?:did|do|have|has)\\s+(?:we|you|they|i)\\s+(?:sell|sold)(?![a-z])", Kind::metric, {"销售额"}, false, "how"},
    {"(?<![a-z])how\\s+many\\s+(?:did|do|have|has)\\s+(?:we|you|they|i)\\s+(?:sell|sold)(?![a-z])", Kind::metric, {"销量"}, false, "how"},
    // (across) all (the) platforms: every value of the field, as 所有平台.
    {"(?<![a-z])(?:(?:across|for|over|on|in|from)\\s+)?all\\s+(?:(?:of\\s+)?(?:the|our|my)\\s+)?(?P<d>[a-z]+(?:\\s+[a-z]+)?)",
     Kind::all_of, {}, false, "all"},
    // English groupings, counts and comparisons.
    {"(?<![a-z])(?:grouped\\s+by|group\\s+by|broken\\s+down\\s+by|breakdown\\s+by|split\\s+by|for\\s+each|for\\s+every"
          "|by\\s+each|by|per|each|every|across|among(?:st)?(?:\\s+(?:the|our|all(?:\\s+the)?))?)\\s+(?P<d>[a-z]+(?:\\s+(?!(?:by|per|each|every|and|across)(?![a-z]))[a-z]+)?)",
     Kind::grouping, {}, false, "by|per|each|every|across|among"},
    // A field before wise (country wise, brand-wise), as agencies write a grouping.
    // A field of two words (ad group wise, sales team wise) is read whole.
    {"(?<![a-z])(?P<d>(?:(?:ad|sales|seller|channel|company|listing)\\s+)?[a-z]+)[\\s-]*wise(?![a-z])", Kind::grouping, {}, false, "wise"},
    {"(?<=[\\x{4e00}-\\x{9fff}])[\\s-]*wise(?![a-z])", Kind::wise, {}, false, "wise"},
    // A grain word before the report or meeting it names (the weekly meeting) is no grain.
    {"(?<![a-z])(?:daily(?!\\s+(?:reports?|meetings?|standups?|reviews?|updates?|syncs?))|day\\s+by\\s+day)(?![a-z])",
     Kind::fixed, {"按天"}, false, "dai|day"},
    {"(?<![a-z])(?:weekly(?!\\s+(?:reports?|meetings?|reviews?|updates?|syncs?))|week\\s+by\\s+week)(?![a-z])",
     Kind::fixed, {"按周"}, false, "week"},
    {"(?<![a-z])(?:monthly(?!\\s+(?:reports?|meetings?|reviews?|updates?|syncs?))|month\\s+by\\s+month)(?![a-z])",
     Kind::fixed, {"按月"}, false, "month"},
    // A ranking of a field named just before it (sales rep ranking, brand
    // leaderboard): the field's rows ranked.
    {"(?<![a-z])(?:rankings?|leaderboards?|league\\s+tables?|standings)(?![a-z])", Kind::rank, {"排名"}, false, "rank|leaderboard|league|standings"},
    {"(?<![a-z])top\\s*(?P<n>[0-9]{1,3}|(?:one|two|three|four|five|six|seven|eight|nine|ten|twenty)(?![a-z]))(?![a-z])", Kind::top, {"前"}, false, "top"},
    {"(?<![a-z])bottom\\s*(?P<n>[0-9]{1,3}|(?:one|two|three|four|five|six|seven|eight|nine|ten|twenty)(?![a-z]))(?![a-z])", Kind::top, {"倒数"}, false, "bottom"},
    // A count before a superlative (the 3 best-selling brands, 5 lowest
    // countries): the front rows of that order.
    {"(?<![a-z0-9.])(?P<n>[0-9]{1,3}|(?:one|two|three|four|five|six|seven|eight|nine|ten|twenty)(?![a-z]))(?=\\s+(?:best|worst|highest|lowest|biggest|largest|smallest|greatest|most|least|fewest|top|bottom)(?![a-z]))",
     Kind::top, {"前"}, false, "best|worst|highest|lowest|biggest|largest|smallest|greatest|most|least|fewest|top|bottom"},
    {"(?<![a-z])(?:vs\\.?|versus|against|compared\\s+(?:to|with|against)|as\\s+compared\\s+(?:to|with))(?![a-z])",
     Kind::fixed, {"对比"}, false, "vs|versus|against|compared"},
    // The order of the rows in English: high to low, highest first, in
    // descending order (and their reverse). A superlative alone (the lowest,
    // the smallest) picks one row; an order between two of them picks none.
    {"(?<![a-z])(?:from\\s+)?(?:the\\s+)?(?:highest|largest|biggest|greatest|most|high|large|big|top|best)(?:\\s+one)?"
     "\\s*(?:to|-|->|→)\\s*(?:the\\s+)?(?:lowest|smallest|least|fewest|low|small|bottom|worst)(?![a-z])"
     "|(?<![a-z])(?:highest|largest|biggest|greatest|most|best|top(?:\\s+ones?)?)(?:\\s+(?:ones?|values?|numbers?))?\\s+(?:first|on\\s+top|at\\s+the\\s+top)(?![a-z])"
     "|(?<![a-z])(?:in\\s+)?(?:descending|decreasing|desc)(?:\\s+order)?(?![a-z])",
     Kind::fixed, {"从高到低"}, false, "to|-|>|→|first|top|desc|decreasing"},
    {"(?<![a-z])(?:from\\s+)?(?:the\\s+)?(?:lowest|smallest|least|fewest|low|small|bottom|worst)(?:\\s+one)?"
     "\\s*(?:to|-|->|→)\\s*(?:the\\s+)?(?:highest|largest|biggest|greatest|most|high|large|big|top|best)(?![a-z])"
     "|(?<![a-z])(?:lowest|smallest|least|fewest|worst|bottom(?:\\s+ones?)?)(?:\\s+(?:ones?|values?|numbers?))?\\s+(?:first|on\\s+top|at\\s+the\\s+top)(?![a-z])"
     "|(?<![a-z])(?:in\\s+)?(?:ascending|increasing|asc)(?:\\s+order)?(?![a-z])",
     Kind::fixed, {"从低到高"}, false, "to|-|>|→|first|top|asc|increasing"},
    // A preposition before a time word (over the last 30 days, during
    // November, within the past week) is the window's own: the time readers
    // read what follows. Before anything else (over 100) it stays as typed.
    {"(?<![a-z])(?:over|during|within|throughout|through\\s+out|across)\\s+(?=(?:the\\s+|all\\s+of\\s+|the\\s+whole\\s+of\\s+)?"
     "(?:last|past|previous|prior|preceding|this|current|first|final|whole|entire|full|same|next|recent"
     "|yesterday|today|q[1-4]|h[12]|ytd|mtd|qtd|weekend|holidays?|black|cyber|prime|christmas|thanksgiving"
     "|(?:jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec)[a-z]*)(?![a-z]))"
     "|(?<![a-z])(?:during|within|throughout)\\s+(?=(?:19|20)[0-9]{2}(?![0-9]))",
     Kind::fixed, {""}, false, "over|during|within|throughout|across"},
    // The asker's request around the question (could you pull, let me know,
    // I'd like to see): how it is asked, not what.
    {"(?<![a-z])(?:(?:could|would|can|will)\\s+you\\s+(?:please\\s+)?)?(?:pull(?:\\s+up|\\s+out)?|fetch|grab|bring\\s+up"
     "|look\\s+up|dig\\s+up|send(?:\\s+over)?|(?:(?<=kindly\\s)|(?<=please\\s)|(?<=pls\\s)|(?<=plz\\s)|(?<=you\\s)|(?<=and\\s)|(?<=also\\s)|(?<=just\\s)|(?<![a-z0-9])(?<![a-z0-9]\\s))share(?:\\s*(?:一下|下))?(?!\\s+of)|provide|revert(?:\\s+back)?(?:\\s+with)?)(?:\\s+(?:me|us))?(?![a-z])"
     "|(?<![a-z])(?:let\\s+me\\s+know|i(?:'d|\\s+would)\\s+like(?:\\s+to\\s+(?:see|know|get|have))?)(?![a-z])",
     Kind::fixed, {""}, false, "pull|fetch|grab|bring|look|dig|send|let|like|share|provide|revert"},
    // The office English around an agency's request (do the needful, PFB,
    // please find below, the ask, FYI, at the earliest, in the same format):
    // how it is asked, not what.
    {"(?<![a-z])(?:(?:please|pls|plz|kindly)\\s+)?do\\s+the\\s+needful(?:\\s+(?:asap|at\\s+the\\s+earliest))?(?![a-z])"
     "|(?<![a-z])(?:pfb|pfa|(?:please|pls|kindly)\\s+find(?:\\s+(?:below|attached|herewith|enclosed))?)(?:\\s+(?:the|my|our))?(?:\\s+(?:request|requirement|ask|details|query))?(?:\\s*[:：])?(?![a-z])"
     "|(?<![a-z])(?:the|my|our)\\s+(?:ask|requirement)(?:\\s+is)?(?:\\s*[:：]|(?=\\s))"
     "|(?<![a-z])fyi(?![a-z])(?:\\s*[:：])?"
     "|(?<![a-z])(?:at\\s+the\\s+earliest|at\\s+your\\s+earliest(?:\\s+convenience)?|earliest\\s+possible|asap|urgently|on\\s+priority)(?![a-z])"
     "|(?<![a-z])(?:in\\s+the\\s+(?:same|usual|standard)|in\\s+(?:our|the)\\s+usual)\\s+(?:format|template|layout)(?:\\s+as\\s+(?:before|usual|always|earlier|last\\s+time))?(?![a-z])",
     Kind::fixed, {""}, false, "needful|pfb|pfa|find|ask|requirement|fyi|earliest|asap|urgent|priority|format|template|layout"},
    // as per (a figure): the order by it; as on date, as of date: now.
    {"(?<![a-z])as\\s+per(?=\\s+(?:the\\s+)?[a-z])", Kind::fixed, {"按"}, false, "per"},
    {"(?<![a-z])as\\s+(?:on|of)\\s+(?:date|today|now)(?![a-z])", Kind::fixed, {"现在"}, false, "date|today|now"},
    // A party named by a field word and 方 (品牌方, 平台方, 店方, 销售方): the side
    // that asks, with what says so around it (我们品牌方, 作为平台方, 店方这边), not
    // a field nor a value; after a value (柯洛森品牌方) the value stays. After a
    // word that introduces a field (各品牌方, 每个平台方) the field's rows: 方 alone goes.
    {"(?<![各每按分])(?<!哪个)(?<!每个)(?<!各个)(?<!所有)(?<!哪些)(?<!各位)(?<!哪家)"
     "(?:(?:作为|身为|我们是|我们|咱们|我是|我|咱|是)\\s*)?(?:品牌|平台|店铺|店|渠道|仓库|销售|运营|开发|部门|事业部|小组|团队)方"
     "(?![面式法案向便针])(?:\\s*(?:这边|那边|这里|那里))?",
     Kind::fixed, {""}, false, "方"},
    {"(?:(?<=[各每按分])|(?<=哪个)|(?<=每个)|(?<=各个)|(?<=所有)|(?<=哪些)|(?<=各位)|(?<=哪家))"
     "(?:品牌|平台|店铺|店|渠道|仓库|销售|运营|开发|部门|事业部|小组|团队)\\K方(?![面式法案向便针])",
     Kind::fixed, {""}, false, "方"},
    // Each value its own row (sales for A and B separately).
    {"(?<![a-z])(?:separately|respectively|individually|each\\s+separately)(?![a-z])", Kind::fixed, {"分别"}, false, "separately|respectively|individually"},
    // The trade's request verbs (盘一下, 盘盘, 拉个数, 出个数, 整个数, 拉下数据): how it
    // is asked, not what. 大盘 (the whole business) and 头部 or 爆款 where the
    // question gives the order itself (销售额前10, 从高到低) add nothing to it.
    {"(?:盘一下|盘一盘|盘盘|(?<!大)盘下|盘点一下)"
     "|(?:拉|出|跑|捞|整|给)(?:一?个|一下|下)(?:数据?|数字)(?![量额值据字集库表])"
     "|(?<!各)(?:出|拉|做|导|跑|整)(?:一下(?:报表|表格|表)?|一版|个表格?|张表|一张表|个报表)(?![量额值单数据字集库率价])"
     "|大盘(?:的)?(?![鸡股指])"
     "|(?:头部|爆款|爆品)(?:的)?(?:是哪(?:几|些)个?|有哪些)?(?=.*(?:前\\s*[0-9一二三四五六七八九十]|(?<![a-z])top|从高到低|由高到低|降序|排名))",
     Kind::fixed, {""}, false, "盘|数|头部|爆|一下|一版|个表|张表|个报表"},
    // Best sellers with no order given: the top one by pieces sold.
    {"(?:爆款|爆品)(?!.*(?:前\\s*[0-9一二三四五六七八九十]|(?<![a-z])top|从高到低|由高到低|降序|排名))|卖爆了?的|大卖的|(?:跑|走)量最(?:大|多|好|高)|动销最(?:好|快|强|高)", Kind::high, {"销量"}, false, "爆|大卖|量最|动销"},
    {"动销最(?:差|慢|弱|低)|(?:跑|走)量最(?:小|少|差|低)", Kind::low, {"销量"}, false, "动销|量最"},
    // Pieces moved (跑量, 走量) and orders coming out (出单): the units sold and the order count.
    {"(?:跑|走)(?:了)?(?:多少|几多)?量(?![最])", Kind::metric, {"销量"}, false, "量"},
    {"出单(?![量数率价])", Kind::metric, {"订单量"}, false, "出单"},
    // How big the business is (盘子多大): the sales.
    {"(?:盘子|体量|大盘)\\s*(?:分别|各自|一共|总共|大概|大约)?\\s*(?:有|是)?\\s*(?:多大|多少|几何)", Kind::metric, {"销售额"}, false, "盘子|体量|大盘"},
    // The stock held back and at risk of running out: what is on hand
    // (压货多少, 囤了多少货) and the fewest days it lasts (断货风险最大).
    {"(?:压|囤)(?:了|着)?(?:多少|几)(?:件)?货|(?:压|囤)货(?:量)?\\s*(?:有|是)?\\s*(?:多少|几)", Kind::metric, {"库存", "可售库存"}, false, "压|囤"},
    {"断货风险\\s*(?:最大|最高|最严重)", Kind::low, {"库存周转天数"}, false, "断货", true},
    // Spending on ads by the trade's verbs (砸了多少, 开了多少广告, 广告开了多少).
    {"(?:开|砸)了?(?:多少|几)[十百千万kw]*(?:钱|块)?的?广告(?![费花活组订销曝点单])"
     "|(?<=广告|广告费|推广|投放)\\s*开(?:了|掉)?(?:多少|几)[十百千万kw]*(?:钱|块)?",
     Kind::metric, {"广告花费", "广告费"}, false, "开|砸"},
    // English words inside a Chinese question: each of an English field
    // (每个 country, 各 platform), a selling verb with a Chinese amount
    // (sell 了多少, sell 几多 unit), leaving out by count (不要 count X), this
    // or last of an English period (这个 month), a compare verb (比较下).
    {"(?:每一?个|各个?|每)\\s*(?=[a-z])(?P<d>[a-z]+(?:\\s+[a-z]+)?)", Kind::grouping, {}, false, "每|各"},
    {"(?<![a-z])(?:sell|sells|sold|selling)\\s*(?:了|咗|出|到)?\\s*(?:多少|几多|几)\\s*(?:个|件|units?|pcs|pieces)(?![a-z])",
     Kind::metric, {"销量"}, false, "sell|sold"},
    {"(?:不要|别|唔好|不用|不|没|(?<![a-z])(?:don['’]?t|do\\s+not))\\s*(?:count|counting|include|including)(?![a-z])", Kind::fixed, {"not counting"}, false, "count|includ"},
    {"这个\\s*month(?![a-z])", Kind::fixed, {"本月"}, false, "month"},
    {"这个\\s*week(?![a-z])", Kind::fixed, {"本周"}, false, "week"},
    {"这个\\s*quarter(?![a-z])", Kind::fixed, {"本季度"}, false, "quarter"},
    {"这个?\\s*year(?![a-z])", Kind::fixed, {"今年"}, false, "year"},
    {"上个\\s*month(?![a-z])", Kind::fixed, {"上个月"}, false, "month"},
    {"上个?\\s*week(?![a-z])", Kind::fixed, {"上周"}, false, "week"},
    {"(?:比较|对比)下(?![\\x{4e00}-\\x{9fff}])|(?<![a-z])compare(?:\\s*(?:下|一下))?(?![a-z])", Kind::fixed, {"对比"}, false, "比|compare"},
    // both before a pair (both in CNY and USD, in both USD and EUR): the pair itself.
    {"(?<![a-z])both\\s+(?=(?:in\\s+|for\\s+|on\\s+)?[^\\s,，]+(?:\\s+[^\\s,，]+)?\\s*(?:and|&|/|和|与)\\s*[^\\s])",
     Kind::fixed, {""}, false, "both"},
    // What was spent on ads, in words: the ad spend.
    {"(?<![a-z])(?:spend|spent|spending|paid|pay|paying)\\s+(?:on|for|in)\\s+(?:the\\s+|our\\s+)?"
     "(?:advertising|advertisements?|adverts?|ads?|ad\\s+campaigns?|marketing|ppc|promotions?|sponsored\\s+ads)(?![a-z])",
     Kind::metric, {"广告花费", "广告费"}, false, "spen|pa"},
    {"(?<![a-z])(?:mom|month[\\s-](?:over|on)[\\s-]month)(?![a-z])", Kind::fixed, {"环比"}, false, "mom|month"},
    {"(?<![a-z])(?:wow|week[\\s-](?:over|on)[\\s-]week)(?![a-z])", Kind::fixed, {"环比"}, false, "wow|week"},
    {"(?<![a-z])(?:yoy|year[\\s-](?:over|on)[\\s-]year)(?![a-z])", Kind::fixed, {"同比"}, false, "yoy|year"},
};

#undef B
#undef B_DAY

// The figure a seller names by what it is counted in or by the verb of it
// (卖了几件, 花 的 钱, 卖 最多 钱, 回来多少, 几个人下单): a verb stands for a
// concept (selling, spending on ads, money coming in, ordering), a unit for
// another (money, pieces, orders, people), and the pair for the label the
// catalogue gives that figure. Every form below is made from the two tables
// once, so that a new unit or verb is one row and reads in every form.
// The literals of a | separated list.
std::vector<u32> literals(const char* list) {
    std::vector<u32> out;
    if (list)
        for (const char* at = list; *at;) {
            const char* bar = std::strchr(at, '|');
            std::string word = bar ? std::string(at, bar) : std::string(at);
            out.push_back(rt::u8to32(word.c_str()));
            at = bar ? bar + 1 : at + word.size();
        }
    return out;
}

namespace units {

enum Unit { money, pieces, one, orders, people, bare, unit_count };

struct UnitWords {
    Unit unit;
    const char* measure;  // after 多少/几 (几件, 多少块)
    const char* noun;     // after 的 or before 最多 (花的钱, 卖的件数, 下的单)
};

const UnitWords kUnits[] = {
    {money, "块钱|块|元钱|刀|钱", "钱数|钱|金额|费用"},
    {pieces, "件|台|只|套|双|盒|箱|支|张|瓶|包|条|把|pcs", "件数|个数|数量|货"},
    {one, "个", nullptr},
    {orders, "单子|订单|单|笔", "单子|订单数|订单|单数|单"},
    {people, "个人|人", "人数|人"},
};

// A currency after the amount is the money of the figure; it stays for the
// currency reader, and is looked at, not taken.
const char* const kCurrencyAhead =
    "(?=\\s*(?:[\\x{4e00}-\\x{9fff}]{0,3}?(?:元|币|镑|圆)|欧(?=[的呢吗啊呀吧]|[^\\x{4e00}-\\x{9fff}]|$)|美金|美刀|卢布|比索|克朗|卢比|里拉|兰特"
    "|(?<![a-z])(?:usd|eur|gbp|jpy|cad|cny|rmb|dollars?|euros?|yen|pounds?)(?![a-z])))";

struct Verb {
    const char* words;
    const char* needs;
    bool names_alone;  // ranked with no unit (花最多), the verb still names its figure
    // The labels each unit names after this verb (none: the unit does not
    // count what the verb does, and the wording stays as typed).
    std::vector<const char*> labels[unit_count];
    // Read only beside what only the datasets of the spend hold.
    bool with_ad_value = false;
    // An amount with no unit after it (回来多少) is the figure too.
    bool amount_alone = false;
};

const Verb kVerbs[] = {
    // Selling: the money taken, the pieces, the orders; 卖得多 alone is the pieces.
    {"卖|售|销售|销|成交", "卖|售|销|成交", false,
     {{"销售额"}, {"销量"}, {"销量"}, {"订单量"}, {}, {"销量"}}},
    // Spending on ads: 投, 烧 and 砸 are the trade's own verbs of it; 花 and
    // 消耗 only after the ad they count for (广告花的钱, 哪个活动花钱最多) or
    // beside what only the datasets of the spend hold (a campaign, an ASIN).
    {"投|烧|砸", "投|烧|砸", true, {{"广告花费", "广告费"}, {}, {}, {}, {}, {"广告花费", "广告费"}}},
    {"(?<=广告|投放|推广|活动|广告组)\\s*(?:花|消耗)", "花|消耗", true,
     {{"广告花费", "广告费"}, {}, {}, {}, {}, {"广告花费", "广告费"}}},
    {"花|消耗", "花|消耗", true, {{"广告花费", "广告费"}, {}, {}, {}, {}, {"广告花费", "广告费"}}, true},
    // Money coming in: the sales amount, however it is counted.
    {"回来|回款|进账|到账|入账|回笼", "回|进账|到账|入账", true, {{"销售额"}, {}, {}, {}, {}, {"销售额"}}, false, true},
    // Ordering: the orders, and the people who place them.
    {"下单|下了单|下", "下", false, {{}, {}, {"订单量"}, {"订单量"}, {"订单量"}, {}}},
};

const char* const kAspect = "(?:\\s*(?:了|出|掉|去|到|咗|回来|进来)){0,2}";
const char* const kHowMany = "(?:多少|几多|几)(?:\\s*[十百千万亿kw])*";
// The superlatives of a ranked figure (卖钱最多, 烧钱最猛, 花钱最少).
const char* const kMost = "最\\s*(?:多|猛|狠|凶|大|高)";
const char* const kLeast = "最\\s*(?:少|低|小)";
// What the pieces are of, after their measure word (多少件商品, 几件货).
const char* const kGoods = "(?:货|商品|产品|东西|宝贝|货品)?";
const char* const kDegree = "(?:贼|特别|非常|很|挺|超级|超|蛮|相当|太|比较|更|要|较|还)?";

// The labels a unit after a figure's own name fits (订单 多少 个, 销量几件):
// the unit is then that figure's, and goes with it.
const std::vector<std::pair<const char*, std::vector<Unit>>> kLabelUnits = {
    {"订单量", {orders, one}}, {"销量", {pieces, one}}, {"销售额", {money}}, {"毛利", {money}},
    {"广告花费", {money}}, {"广告费", {money}}, {"广告销售额", {money}},
};

const char* const kAmount = "多少|几";

const char* measure_of(Unit u) {
    for (const UnitWords& w : kUnits)
        if (w.unit == u) return w.measure;
    return "";
}

const char* noun_of(Unit u) {
    for (const UnitWords& w : kUnits)
        if (w.unit == u) return w.noun;
    return nullptr;
}

// The forms, for each verb and each unit it counts: with an amount (卖了几件,
// 花了多少钱, 卖了多少欧元), its noun after 的 (花 的 钱, 下的单), ranked
// (卖 最多 钱, 花钱最多, 卖的件数最少), and 卖得多 itself.
std::vector<RawRow> rows() {
    static std::vector<std::string>& patterns = rt::keep(std::vector<std::string>());
    patterns.reserve(256);
    std::vector<RawRow> out;
    bool ad_value = false;
    auto add = [&](std::string pattern, Kind kind, const std::vector<const char*>& labels, const char* needs,
                   bool names = false, const char* also = nullptr) {
        patterns.push_back(std::move(pattern));
        out.push_back({patterns.back().c_str(), kind, labels, ad_value, needs, names, also});
    };
    for (const Verb& v : kVerbs) {
        ad_value = v.with_ad_value;
        std::string verb = std::string("(?:") + v.words + ")";
        for (int u = 0; u < unit_count; ++u) {
            const std::vector<const char*>& labels = v.labels[u];
            if (labels.empty()) continue;
            Unit unit = static_cast<Unit>(u);
            if (unit == bare) {
                // An amount with no unit (回来多少, 进账了多少).
                if (v.amount_alone)
                    add(verb + kAspect + "\\s*" + kHowMany + "(?!\\s*[个件台只套双盒箱支张瓶包条把单笔人])", Kind::metric,
                        labels, v.needs, false, kAmount);
                // Ranked with no unit (卖 最多, 花最多, 进账最少).
                add(verb + "\\s*[得的]?\\s*最\\s*多", Kind::high, labels, v.needs, v.names_alone, "最");
                add(verb + "\\s*[得的]?\\s*最\\s*少", Kind::low, labels, v.needs, v.names_alone, "最");
                // Spent on ads, the ads named after the verb (花在广告上的钱, 投到推广上多少).
                if (v.with_ad_value || v.names_alone)
                    if (labels == v.labels[money] && std::string(labels[0]) == "广告花费") {
                        ad_value = false;
                        add(verb + "(?:了|掉)?\\s*(?:在|到)\\s*(?:广告|投放|推广)(?:上|里|方面)?\\s*(?:的\\s*(?:钱数|钱|金额|费用)"
                            "|(?:了)?\\s*" + kHowMany + "\\s*(?:块钱|块|钱|刀)?)",
                            Kind::metric, labels, v.needs, false, "广告|投放|推广");
                        ad_value = v.with_ad_value;
                    }
                continue;
            }
            // Each form is tried only where the question holds its verb and its unit.
            const char* m = measure_of(unit);
            const char* n = noun_of(unit);
            add(verb + kAspect + "\\s*" + kHowMany + "\\s*(?:" + m + ")(?![月周天年季日号])" + (unit == pieces || unit == one ? kGoods : ""),
                Kind::metric, labels, v.needs, false, m);
            if (unit == money)
                add(verb + kAspect + "\\s*" + kHowMany + kCurrencyAhead, Kind::metric, labels, v.needs, false, kAmount);
            if (!n) continue;
            add(verb + "\\s*的\\s*(?:" + n + ")(?![\\x{4e00}-\\x{9fff}]*?(?:率|价))", Kind::metric, labels, v.needs, false, n);
            for (auto [kind, most] : {std::pair(Kind::high, kMost), std::pair(Kind::low, kLeast)})
                add(verb + "\\s*[得的]?\\s*(?:" + n + ")\\s*" + most + "|" + verb + "\\s*[得的]?\\s*" + most + "\\s*(?:" + n + ")",
                    kind, labels, v.needs, true, "最");
        }
    }
    ad_value = false;
    // How much a thing sells (哪个国家卖得贼多, 谁卖得少, A卖得多还是B卖得多):
    // the figure the question names, else the pieces. Of two joined by 还是
    // the first is the join itself (A和B谁…).
    const std::string sells = std::string("(?:卖|销)[得的]\\s*") + kDegree + "\\s*";
    add(sells + "多\\s*还是(?=.{1,16}?(?:卖|销)[得的]\\s*" + kDegree + "\\s*多)", Kind::fixed, {"和"}, "还是");
    add(sells + "少\\s*还是(?=.{1,16}?(?:卖|销)[得的]\\s*" + kDegree + "\\s*少)", Kind::fixed, {"和"}, "还是");
    add(sells + "多(?![少不点些])", Kind::more, {"销量"}, "卖|销", false, "多");
    add(sells + "少(?![不点些])", Kind::less, {"销量"}, "卖|销", false, "少");
    // The ad or the campaign a spending verb counts for, after a word that
    // asks for one of them (哪个广告花钱最多, 每个活动花的钱): the campaign.
    add("(?<=哪个|哪一个|每个|每一个|各个|各)\\s*(?:广告(?![\\x{4e00}-\\x{9fff}]*?(?:活动|组|费|花费|销售|订单|曝光|点击|计划|系列))|活动)",
        Kind::field, {"广告活动"}, "广告|活动", false, "花|投|烧|砸|消耗|spen");
    // 活动 after a word that introduces a field (各活动, 按活动, 每个活动的点击):
    // the campaign, the field whose label it shortens.
    add("(?:(?<=哪个)|(?<=每个)|(?<=各个)|(?<=各)|(?<=按)|(?<=分))\\s*活动(?![期价日费中前后时力量动])",
        Kind::field, {"广告活动"}, "活动");
    // Two values set side by side with 比 and asked which is ahead, the figure
    // unnamed (美国跟日本比哪个多, A和B比一下谁更多): as 卖得多.
    add("(?<=比哪个|比谁|比一下哪个|比一下谁|比起来哪个|比起来谁)\\s*更?\\s*多(?![少不点些])", Kind::more, {"销量"}, "比");
    add("(?<=比哪个|比谁|比一下哪个|比一下谁|比起来哪个|比起来谁)\\s*更?\\s*少(?![不点些])", Kind::less, {"销量"}, "比");
    // 笔 alone counts orders (昨天一共多少笔); 笔 of money (多少笔钱) stays.
    add("(?:多少|几多|几)\\s*笔(?![钱款金额记])", Kind::metric, {"订单量"}, "笔");
    // Money alone ranked (钱最多的品牌): the amount taken, where the question
    // names no spending nor earning that it could be instead.
    add("^(?!.*(?:广告|投放|推广|花|投|烧|砸|赚|spen)).*?\\K钱\\s*最\\s*多", Kind::high, {"销售额"}, "钱", true);
    add("^(?!.*(?:广告|投放|推广|花|投|烧|砸|赚|spen)).*?\\K钱\\s*最\\s*少", Kind::low, {"销售额"}, "钱", true);
    // Money alone where the question sells (美国卖得多还是日本卖得多，上个月的钱): the amount.
    add("(?<=的|\\s)钱(?=\\s*(?:[呢吗啊呀吧]|[，,。.!！?？；;]|$))", Kind::metric, {"销售额"}, "钱", false, "卖|销");
    return out;
}

// The stretch after a figure's name that names its unit (订单 多少 个, 订单有几个,
// 销量几件, 销售额多少块): read as the amount alone, where the unit fits the figure.
const rt::Regex& unit_after_label() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>([] {
        std::string all;
        for (const UnitWords& w : kUnits) all += (all.empty() ? "" : "|") + std::string(w.measure);
        return "\\s*(?:有|是|一共|总共|共|大概|大约|大概有|一共有)?\\s*(?P<q>" + std::string(kHowMany) +
               ")\\s*(?P<u>" + all + ")(?=\\s*(?:[呢吗啊呀吧啦哦嘛噻哈]|[^\\x{4e00}-\\x{9fff}]|$))";
    }());
    return re;
}

// A verb of reaching a figure around its name (冲到多少, 跑了多少销售额, GMV冲到多少了):
// how the amount is asked, not what; the verb goes, the figure's name stays.
const char* const kReach = "(?:冲|跑|做|整|干|搞)(?:了|到|出|出了)?";

const rt::Regex& reach_after_label() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        std::string("\\s*(?:一共|总共|共)?\\s*(?P<v>") + kReach + ")(?=\\s*" + kHowMany + ")");
    return re;
}

const rt::Regex& reach_before_label() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        std::string("(?P<v>") + kReach + ")\\s*" + kHowMany + "\\s*$");
    return re;
}

bool unit_fits(rt::u32view label, rt::u32view unit) {
    static const std::map<u32, std::set<u32>>& fits = rt::keep([] {
        std::map<u32, std::set<u32>> out;
        for (const auto& [l, units] : kLabelUnits)
            for (Unit f : units)
                for (const UnitWords& w : kUnits)
                    if (w.unit == f)
                        for (u32& word : literals(w.measure)) out[rt::u8to32(l)].insert(std::move(word));
        return out;
    }());
    auto at = fits.find(u32(label));
    return at != fits.end() && at->second.count(u32(unit));
}

}  // namespace units

// English time grains after a grouping word: read as the grain words.
const std::vector<std::pair<const char*, const char*>> kEnglishGrains = {
    {"day", "按天"}, {"days", "按天"}, {"date", "按天"}, {"week", "按周"}, {"weeks", "按周"},
    {"month", "按月"}, {"months", "按月"},
};

// The literal lists the rows are gated by, each held once: the rows made
// from one verb or one unit share theirs, and a call looks each up once.
std::vector<std::vector<u32>>& gate_lists() {
    static std::vector<std::vector<u32>>& lists = rt::keep(std::vector<std::vector<u32>>());
    return lists;
}

int gate_of(const char* list) {
    if (!list || !*list) return -1;
    std::vector<u32> words = literals(list);
    std::vector<std::vector<u32>>& lists = gate_lists();
    auto at = std::find(lists.begin(), lists.end(), words);
    if (at != lists.end()) return static_cast<int>(at - lists.begin());
    lists.push_back(std::move(words));
    return static_cast<int>(lists.size() - 1);
}

// Whether the folded question holds a word of each list, each list looked up once.
struct Gates {
    u32view q;
    std::vector<signed char> seen;  // per list: -1 not looked up yet, else whether it holds one

    bool open(int list) {
        if (list < 0) return true;
        if (seen.empty()) seen.assign(gate_lists().size(), -1);
        signed char& s = seen[list];
        if (s < 0) {
            const std::vector<u32>& words = gate_lists()[list];
            s = std::any_of(words.begin(), words.end(), [&](const u32& w) { return q.find(w) != u32view::npos; });
        }
        return s;
    }
};

struct Row {
    const rt::Regex* re;
    Kind kind;
    std::vector<u32> labels;
    bool with_ad_value;
    int needs;  // the gate lists (-1: none)
    bool names_metric;
    int also;
    bool each;

    bool may_read(Gates& g) const { return g.open(needs) && g.open(also); }
};

const std::vector<Row>& rows() {
    static const std::vector<Row>& table = rt::keep([] {
        std::vector<Row> out;
        std::vector<RawRow> all = kRows;
        for (RawRow& r : units::rows()) all.push_back(std::move(r));
        for (const RawRow& r : all) {
            std::vector<u32> labels;
            for (const char* l : r.labels) labels.push_back(rt::u8to32(l));
            out.push_back({&rt::make_kept<rt::Regex>(r.pattern), r.kind, std::move(labels), r.with_ad_value,
                           gate_of(r.needs), r.names_metric, gate_of(r.also), r.each});
        }
        return out;
    }());
    return table;
}

// The catalogue as the reading needs it: the labels of the business
// datasets' fields (folded), by dataset, and the datasets' names.
struct Catalogue {
    std::set<u32> metric_labels, dimension_labels;
    std::vector<std::pair<std::string, std::vector<u32>>> dataset_labels;  // alias, its labels
    std::vector<std::vector<u32>> dataset_verbose;  // the same datasets' own labels, without the other names
    std::vector<u32> dataset_names;
    std::map<std::string, std::string> display_names;  // alias -> the dataset's Chinese name
};

u32 folded(py::handle v) { return coverage_words::fold_text(v); }

Catalogue catalogue_of(py::handle field_rows, py::handle dataset_rows) {
    Catalogue c;
    std::set<u32> components;
    if (!field_rows.is_none())
        for (py::handle d : dataset_rows) {
            u32 alias = folded(rt::get(d, "dataset_alias"));
            if (equals(rt::get(d, "dataset_category"), "query_component")) {
                components.insert(alias);
                continue;
            }
            for (const char* key : {"display_name_zh", "description"}) {
                u32 name = folded(rt::get(d, key));
                if (name.size() >= 3) c.dataset_names.push_back(name);
            }
            py::object shown = rt::get(d, "display_name_zh");
            if (rt::is_str(shown) && rt::truthy(shown)) c.display_names[rt::u32to8(alias)] = rt::to_utf8(shown);
        }
    if (field_rows.is_none()) return c;
    std::map<std::string, size_t> at;
    for (py::handle row : field_rows) {
        py::object alias_obj = rt::get(row, "dataset_alias");
        u32 alias = folded(alias_obj);
        if (alias.empty() || components.count(alias)) continue;
        bool metric = equals(rt::get(row, "field_type"), "metric");
        std::vector<u32> labels{folded(rt::get(row, "verbose_name"))};
        py::object alt = rt::get(row, "alt_verbose_names");
        if (rt::is_list(alt) || rt::is_tuple(alt))
            for (py::handle a : alt) labels.push_back(folded(a));
        std::string key = rt::u32to8(alias);
        auto [it, fresh] = at.try_emplace(key, c.dataset_labels.size());
        if (fresh) {
            c.dataset_labels.push_back({key, {}});
            c.dataset_verbose.emplace_back();
        }
        if (!labels[0].empty()) c.dataset_verbose[it->second].push_back(labels[0]);
        for (u32& l : labels) {
            if (l.empty()) continue;
            (metric ? c.metric_labels : c.dimension_labels).insert(l);
            c.dataset_labels[it->second].second.push_back(std::move(l));
        }
    }
    return c;
}

// The catalogue of the tables the snapshot kept from an earlier call, made
// once while those very tables stay kept: a changed or reread table gives a
// new generation (or none), and the catalogue is made afresh.
struct CatalogueKeep {
    uint64_t generation = 0;  // 0: nothing kept
    py::object fields, datasets;
    Catalogue catalogue;
};

CatalogueKeep& catalogue_keep() {
    static CatalogueKeep& k = rt::keep(CatalogueKeep());
    return k;
}

// The adapter's catalogue; scratch holds one made for this call alone.
const Catalogue& catalogue_for(py::handle adapter, Catalogue& scratch) {
    py::object datasets = adapter_table(adapter, AdapterTable::datasets);
    py::object fields = adapter_table(adapter, AdapterTable::fields);
    uint64_t generation = kept_table_generation(adapter, fields);
    bool keepable = generation && kept_table_generation(adapter, datasets) == generation;
    CatalogueKeep& k = catalogue_keep();
    if (keepable && k.generation == generation && k.fields.is(fields) && k.datasets.is(datasets)) return k.catalogue;
    scratch = catalogue_of(fields, datasets);
    if (!keepable) return scratch;
    k.generation = 0;
    k.catalogue = std::move(scratch);
    k.fields = fields;
    k.datasets = datasets;
    k.generation = generation;
    return k.catalogue;
}

struct Span {
    size_t start, end;
};

bool inside(const Span& s, const std::vector<Span>& spans) {
    return std::any_of(spans.begin(), spans.end(), [&](const Span& o) { return o.start <= s.start && s.end <= o.end; });
}

// Where the catalogue's labels (two characters or more) and the datasets'
// names occur in the folded question: those stretches are read as they are.
std::vector<Span> label_spans(u32view q, const Catalogue& c, bool metrics_only = false) {
    std::vector<Span> out;
    auto add = [&](const u32& w) {
        if (w.size() < 2) return;
        for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + 1))
            if (coverage_words::stands_alone(q, at, at + w.size())) out.push_back({at, at + w.size()});
    };
    for (const u32& l : c.metric_labels) add(l);
    if (metrics_only) return out;
    for (const u32& l : c.dimension_labels) add(l);
    for (const u32& n : c.dataset_names) add(n);
    return out;
}

// The spans no longer one holds (销量 inside 近30天销量 is that one).
std::vector<Span> outermost(const std::vector<Span>& spans) {
    std::vector<Span> out;
    for (const Span& s : spans)
        if (std::none_of(spans.begin(), spans.end(), [&](const Span& o) {
                return o.start <= s.start && s.end <= o.end && o.end - o.start > s.end - s.start;
            }))
            out.push_back(s);
    return out;
}

struct Candidate {
    size_t start, end;
    u32 text;   // what the stretch is read as
    u32 label;  // the label it names (for the disclosure); empty for a fixed word
    Kind kind;
    bool names_metric = false;  // high and low: the wording names its figure
};

// The runs of two ASCII letters or more of a folded name (sp of 亚马逊sp广告).
std::vector<u32> ascii_words(u32view name) {
    std::vector<u32> out;
    for (size_t i = 0; i < name.size();) {
        size_t e = i;
        while (e < name.size() && rt::is_ascii_letter(name[e])) ++e;
        if (e - i >= 2) out.emplace_back(name.substr(i, e - i));
        i = e > i ? e : i + 1;
    }
    return out;
}

// The first of the labels the catalogue holds, or empty.
u32 first_held(const std::vector<u32>& labels, const std::set<u32>& held) {
    for (const u32& l : labels)
        if (held.count(coverage_words::fold(l))) return l;
    return u32();
}

// A count of rows as digits: an English number word (top five) made 5.
u32 count_digits(u32view n) {
    static const std::pair<const char32_t*, const char32_t*> kWords[] = {
        {U"one", U"1"}, {U"two", U"2"}, {U"three", U"3"}, {U"four", U"4"}, {U"five", U"5"}, {U"six", U"6"},
        {U"seven", U"7"}, {U"eight", U"8"}, {U"nine", U"9"}, {U"ten", U"10"}, {U"twenty", U"20"}};
    for (const auto& [w, d] : kWords)
        if (n == u32view(w)) return u32(d);
    return u32(n);
}

// The label an English grouping term names: the longest dimension word
// it begins with (「sales team」 before 「sales」).
template <class Fits>
bool english_grouping(u32view term, const Catalogue& c, const Fits& fits, u32& text, u32& label, size_t& used) {
    size_t best = 0;
    for (const lexicon::Name& n : lexicon::names()) {
        const u32& w = n.name;
        if (n.kind != lexicon::Kind::field || !rt::is_ascii(w) || w.size() <= best || !coverage_words::starts(term, w) ||
            (term.size() > w.size() && term[w.size()] != U' '))
            continue;
        u32 held;
        for (const u32& l : n.labels)
            if (c.dimension_labels.count(coverage_words::fold(l)) && fits(l)) {
                held = l;
                break;
            }
        if (held.empty()) held = first_held(n.labels, c.dimension_labels);
        if (held.empty()) continue;
        best = w.size();
        label = held;
        text = U"按" + held;
    }
    for (const auto& [word, grain] : kEnglishGrains) {
        u32 w = rt::u8to32(word);
        if (w.size() <= best || !coverage_words::starts(term, w) || (term.size() > w.size() && term[w.size()] != U' '))
            continue;
        best = w.size();
        label.clear();
        text = rt::u8to32(grain);
    }
    used = best;
    return best > 0;
}

// The one business dataset that holds every field label the question names
// (a label written inside a longer one counts as the longer; a dataset
// holds a label it carries, or one that holds a label of it), when some
// other dataset does not; empty when the question names a dataset.
std::string only_dataset(u32view q, u32view raw, const Catalogue& c, std::vector<std::string>& lacking) {
    for (const u32& n : c.dataset_names)
        if (q.find(n) != u32view::npos) return "";
    std::vector<u32> words, typed;
    for (const Span& s : outermost(label_spans(q, c))) {
        u32 w(q.substr(s.start, s.end - s.start));
        if (std::find(words.begin(), words.end(), w) != words.end()) continue;
        words.push_back(std::move(w));
        typed.emplace_back(raw.substr(s.start, s.end - s.start));
    }
    if (words.empty()) return "";
    // A word that is itself some dataset's label is held only as that label
    // (库存周转天数 is not 库存).
    auto is_label = [&](const u32& w) { return c.metric_labels.count(w) || c.dimension_labels.count(w); };
    auto holds = [&](const std::vector<u32>& labels, const u32& w) {
        return std::any_of(labels.begin(), labels.end(), [&](const u32& l) {
            return l == w || (!is_label(w) && l.size() >= 2 && rt::contains(w, l));
        });
    };
    std::string holder;
    size_t holders = 0;
    for (const auto& [alias, labels] : c.dataset_labels) {
        if (std::all_of(words.begin(), words.end(), [&](const u32& w) { return holds(labels, w); })) {
            holder = alias;
            ++holders;
        }
    }
    if (holders != 1 || c.dataset_labels.size() < 2) return "";
    for (size_t i = 0; i < words.size(); ++i)
        if (std::any_of(c.dataset_labels.begin(), c.dataset_labels.end(),
                        [&](const auto& d) { return !holds(d.second, words[i]); }))
            lacking.push_back(rt::u32to8(typed[i]));
    return holder;
}

SellerReading read_words(u32view question, u32view q, const std::vector<lexicon::Hit>& hits, const Catalogue& c);

using Spans = std::vector<std::pair<size_t, size_t>>;

// The question with each English country before warehouse(s) read as the
// Chinese name of that country's warehouse: the UK warehouse → 英国仓,
// the US FBA warehouse → 美国FBA仓 (an article before it goes with it).
// A question written with a blank between every word (我 想 看 上个月 每个
// ASIN 的 广告 销售额) is read as written without them: the blanks beside a
// Chinese character go, those between two Latin words stay. A blank or two
// set between words (美国 日本) is left as typed.
u32 spaced_words(u32view question, u32view) {
    auto han = [](char32_t c) { return c >= 0x3400 && c <= 0x9FFF; };
    size_t beside = 0;
    for (size_t i = 1; i + 1 < question.size(); ++i)
        if (rt::is_space(question[i]) && !rt::is_space(question[i - 1])) {
            size_t e = i;
            while (e < question.size() && rt::is_space(question[e])) ++e;
            if (e < question.size() && (han(question[i - 1]) || han(question[e]))) ++beside;
        }
    if (beside < 4) return u32(question);
    u32 out;
    for (size_t i = 0; i < question.size(); ++i) {
        if (!rt::is_space(question[i])) {
            out.push_back(question[i]);
            continue;
        }
        size_t e = i;
        while (e < question.size() && rt::is_space(question[e])) ++e;
        bool keep = !out.empty() && e < question.size() && !han(out.back()) && !han(question[e]);
        if (keep) out.push_back(U' ');
        i = e - 1;
    }
    return out;
}

u32 english_warehouses(u32view question, u32view q) {
    if (q.find(U"warehouse") == u32::npos) return u32(question);
    static const rt::Regex& re = rt::make_kept<rt::Regex>([] {
        std::string names;
        for (const EnglishCountry& e : kEnglishCountries) {
            for (auto words : {e.names, e.codes})
                for (const char32_t* w : words) {
                    if (!names.empty()) names += '|';
                    for (char ch : rt::u32to8(w)) names += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                }
        }
        std::string spaced;
        for (char ch : names) spaced += ch == ' ' ? std::string("\\s+") : std::string(1, ch);
        return "(?<![a-z])(?:the\\s+)?(?P<c>" + spaced + ")\\s+(?P<f>fba\\s+)?warehouses?(?![a-z])";
    }());
    u32 out;
    size_t from = 0;
    re.for_each(q, [&](const rt::Match& m) {
        u32 name;
        for (char32_t ch : m.group("c")) name.push_back(rt::is_space(ch) ? U' ' : ch);
        u32view typed = question.substr(m.start("c"), m.end("c") - m.start("c"));
        // A code only as typed in capitals (US, not the pronoun us).
        if (const char32_t* value = english_country_value(name, typed)) {
            out.append(question.substr(from, m.start() - from));
            out += value;
            if (m.matched("f")) out += U"FBA";
            out += U"仓";
            from = m.end();
        }
        return true;
    });
    if (from == 0) return u32(question);
    out.append(question.substr(from));
    return out;
}

// An English verb of selling, earning or spending in a Chinese frame (sold
// 了多少件, sell 几多单, earn 了多少, 广告 spend 了多少钱) is the Chinese verb
// (卖, 赚, 花): the question is read with it, so that the frame names the
// figure as it does after the Chinese verb. A selling verb is rewritten only
// where the amount names what it counts in Chinese or a currency (件, 单,
// 钱, 美金, usd; English units are read with the English verb above): a
// bare 多少 after it stays as typed, and asked about. A spending verb in the
// present only after the word of ads (a bare spend is the ad spend's own
// name); spent with an amount is the spend (投); ordered with one the orders (下单).
u32 english_verbs(u32view question, u32view q) {
    if (q.find(U"多少") == u32::npos && q.find(U'几') == u32::npos) return u32(question);
    if (q.find(U"sell") == u32::npos && q.find(U"sold") == u32::npos && q.find(U"earn") == u32::npos &&
        q.find(U"spen") == u32::npos && q.find(U"burn") == u32::npos && q.find(U"ordered") == u32::npos)
        return u32(question);
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        "(?<![a-z])(?:(?P<s>sell|sells|sold|selling)(?=\\s*(?:了|咗|出|到|掉|去){0,2}\\s*(?:多少|几多|几)\\s*(?:[十百千万亿kw]\\s*)*"
        "(?:[个件台只套双盒箱支张单笔钱块元镑]|订单|金额|美金|美刀|欧|日元|卢比|比索"
        "|(?:usd|eur|gbp|jpy|cad|rmb|dollars?|euros?|yen|pounds?)(?![a-z])))"
        "|(?P<e>earn|earns|earned|earning)(?=\\s*(?:了|咗|到)?\\s*(?:多少|几多|几))"
        "|(?<=广告|投放|推广)\\s*(?P<p>spend|spends|spent|spending|burn|burns|burned|burnt)"
        "(?=\\s*(?:了|咗|掉)?\\s*(?:多少|几多|几))"
        "|(?P<b>spent|burned|burnt)(?=\\s*(?:了|咗|掉)?\\s*(?:多少|几多|几))"
        "|(?P<o>ordered)(?=\\s*(?:了|咗)?\\s*(?:多少|几多|几)\\s*(?:个|单|笔|人)?))(?![a-z])");
    u32 out;
    size_t from = 0;
    re.for_each(q, [&](const rt::Match& m) {
        const char* group = m.matched("s") ? "s" : m.matched("e") ? "e" : m.matched("p") ? "p" : m.matched("b") ? "b" : "o";
        out.append(question.substr(from, m.start(group) - from));
        // A spending verb alone is the ad spend, as spend is its own name: the trade's 投.
        out += group[0] == 's' ? U"卖" : group[0] == 'e' ? U"赚" : group[0] == 'p' ? U"花" : group[0] == 'b' ? U"投了" : U"下单";
        // The blank between the verb and its frame goes with the verb (卖了多少件).
        from = m.end(group);
        while (from < q.size() && rt::is_space(q[from])) ++from;
        return true;
    });
    if (from == 0) return u32(question);
    out.append(question.substr(from));
    return out;
}

// An English superlative that ends where the text ends (the lowest …).
const rt::Regex& english_superlative() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        "(?<![a-z])(?:(?P<h>highest|best|biggest|largest|greatest|top|most|strongest)"
        "|(?P<l>lowest|worst|smallest|bottom|least|fewest|weakest))[\\s-]*$");
    return re;
}

// A field's English name after a figure's after a superlative (the lowest
// margin brand) is the field ranked by it, not the head of a value's name.
void superlative_heads(u32view q, std::vector<lexicon::Hit>& hits) {
    for (size_t k = 1; k < hits.size(); ++k) {
        lexicon::Hit& h = hits[k];
        const lexicon::Hit& metric = hits[k - 1];
        if (!h.head_of_value || metric.name->kind != lexicon::Kind::metric || metric.start < 2) continue;
        if (!std::all_of(q.begin() + metric.end, q.begin() + h.start,
                         [](char32_t ch) { return rt::is_space(ch) || ch == U'-'; }))
            continue;
        size_t from = metric.start > 24 ? metric.start - 24 : 0;
        if (english_superlative().search(q.substr(0, metric.start), from)) h.head_of_value = false;
    }
    // A field's English name before wise (orders platform wise) is the
    // grouping, whatever word stands before it.
    for (lexicon::Hit& h : hits) {
        if (!h.head_of_value) continue;
        size_t at = h.end;
        while (at < q.size() && (rt::is_space(q[at]) || q[at] == U'-')) ++at;
        if (q.substr(at, 4) == U"wise" && (at + 4 == q.size() || !rt::is_ascii_letter(q[at + 4]))) h.head_of_value = false;
    }
}

Spans hit_spans(const std::vector<lexicon::Hit>& hits) {
    Spans out;
    for (const lexicon::Hit& h : hits) out.emplace_back(h.start, h.end);
    return out;
}

}  // namespace

SellerReading read_seller_words(u32view question, py::handle adapter) {
    u32 q = coverage_words::fold(question);
    std::vector<lexicon::Hit> hits = lexicon::names_in(q);
    superlative_heads(q, hits);
    Gates gates{q, {}};
    auto row_reads = [&](const Row& r) {
        return r.may_read(gates) && r.re->found_in(q);
    };
    // A warehouse named in English by its country (the UK warehouse, US FBA
    // warehouses) is that country's warehouse as sellers write it in
    // Chinese (英国仓), which the value readers look up.
    // A superlative joined to the figure by a hyphen (highest-revenue
    // country) reads as the two words, as does a value joined to only (TikTok-only).
    if (q.find(U'-') != u32::npos) {
        static const rt::Regex& joined = rt::make_kept<rt::Regex>(
            "(?<![a-z])(?:highest|lowest|best|worst|biggest|largest|smallest|greatest|most|least|fewest|top|bottom)-(?=[a-z0-9])"
            "|(?<=[a-z0-9])-(?=only(?![a-z]))");
        u32 spaced;
        size_t from = 0;
        joined.for_each(q, [&](const rt::Match& m) {
            spaced.append(question.substr(from, m.end() - 1 - from));
            spaced.push_back(U' ');
            from = m.end();
            return true;
        });
        if (from > 0) {
            spaced.append(question.substr(from));
            SellerReading again = read_seller_words(spaced, adapter);
            if (!again.changed) again.question = spaced;
            again.changed = true;
            return again;
        }
    }
    // English verbs and warehouses written as their Chinese twins: the
    // question is read again as rewritten.
    for (u32 (*rewrite)(u32view, u32view) : {spaced_words, english_verbs, english_warehouses}) {
        u32 rewritten = rewrite(question, q);
        if (rewritten == question) continue;
        SellerReading again = read_seller_words(rewritten, adapter);
        again.question = again.changed ? again.question : rewritten;
        again.changed = true;
        return again;
    }
    // A value named by another English head noun is one no reader here
    // places: the question is read as typed, and asked about.
    if (std::any_of(hits.begin(), hits.end(), [](const lexicon::Hit& h) { return h.head_of_value; })) {
        SellerReading same;
        same.question = u32(question);
        return same;
    }
    // An ASIN the question does not label names its dataset.
    bool asin = q.find(U"asin") == u32::npos && coverage_words::grammar().asin->found_in(q);
    bool any = asin || std::any_of(hits.begin(), hits.end(),
                           [](const lexicon::Hit& h) {
                               return h.name->kind != lexicon::Kind::other && (!h.own || h.name->labels.size() > 1);
                           }) ||
               std::any_of(rows().begin(), rows().end(), row_reads) || !lexicon::slips_in(q, hit_spans(hits)).empty() ||
               std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                   return h.name->kind == lexicon::Kind::metric &&
                          (units::unit_after_label().match(q, h.end) || units::reach_after_label().match(q, h.end) ||
                           units::reach_before_label().search(q.substr(0, h.start), h.start > 8 ? h.start - 8 : 0));
               });
    if (!any) {
        SellerReading same;
        same.question = u32(question);
        return same;
    }
    Catalogue scratch;
    const Catalogue& c = catalogue_for(adapter, scratch);
    SellerReading out = read_words(question, q, hits, c);
    // A wording read as a label one dataset alone carries (广告投了多少 as
    // 广告花费) names that dataset: the question is planned there at once.
    auto carried_once = [&](const auto& r) {
        u32 label = coverage_words::fold(r.second);
        return std::count_if(c.dataset_labels.begin(), c.dataset_labels.end(), [&](const auto& d) {
                   return std::find(d.second.begin(), d.second.end(), label) != d.second.end();
               }) == 1;
    };
    for (const auto* list : {&out.renamed, &out.slipped, &out.initialled})
        for (const auto& r : *list)
            if (carried_once(r) && std::find(out.only_there.begin(), out.only_there.end(), r.second) == out.only_there.end())
                out.only_there.push_back(r.second);
    // An ASIN names the field only some datasets hold, as its label would.
    u32 read = coverage_words::fold(out.question), raw = out.question;
    if (asin && c.dimension_labels.count(U"asin") && read.find(U"asin") == u32::npos) {
        read += U" asin";
        raw += U" ASIN";
        if (carried_once(std::pair<u32, u32>(U"", U"ASIN"))) out.only_there.push_back(U"ASIN");
    }
    if (!out.only_there.empty()) {
        std::vector<std::string> words;
        out.dataset = only_dataset(read, raw, c, words);
        if (!out.dataset.empty()) {
            auto shown = c.display_names.find(out.dataset);
            if (shown != c.display_names.end()) out.dataset_name = shown->second;
        }
    }
    return out;
}

std::string only_dataset_named(u32view question, py::handle field_rows, py::handle dataset_rows,
                               std::vector<std::string>& words) {
    words.clear();
    return only_dataset(coverage_words::fold(question), question, catalogue_of(field_rows, dataset_rows), words);
}

namespace {

// A field's everyday name right after a code, over 的 or a demonstrative
// (ED-3001这个SKU, TT-US-01-4001的sku, ED-1001和ED-2001这两个SKU): the
// codes said again, not a field to read (nor to group by; the values' own
// field groups a count of them); the coverage check owns the noun. A code here
// holds a hyphen and a digit, or is an ASIN.
bool restates_code(u32view q, size_t start) {
    static const rt::Regex& before = rt::make_kept<rt::Regex>(
        R"re((?<![a-z0-9\-_])(?:(?=[a-z0-9_]*-)(?=[a-z0-9\-_]*[0-9])[a-z0-9][a-z0-9\-_]*[a-z0-9]|b0[a-z0-9]{8})\s*的?\s*(?:这一个|这个|那个|这款|那款|这条|那条|这只|这支|该|此|(?:这|那)(?:几|些|两|俩|[0-9一二三四五六七八九十]{1,2})?\s*(?:个|款|条|只|支)?)?\s*$)re");
    size_t from = start > 48 ? start - 48 : 0;
    return before.found_in(q.substr(from, start - from));
}

SellerReading read_words(u32view question, u32view q, const std::vector<lexicon::Hit>& hits, const Catalogue& c) {
    SellerReading out;
    out.question = u32(question);
    std::vector<Span> kept = label_spans(q, c);
    // A label whose last characters the lexicon read as the start of a
    // figure (仓库 of 各仓库存) is not read as itself.
    {
        std::vector<size_t> hit_end_at(q.size() + 1, 0);  // the end of the hit that starts at each place
        for (const lexicon::Hit& h : hits) hit_end_at[h.start] = h.end;
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&](const Span& k) {
                                      for (size_t at = k.start + 1; at < k.end; ++at)
                                          if (hit_end_at[at] > k.end) return true;
                                      return false;
                                  }),
                   kept.end());
    }
    // A label after a code's hyphen is a piece of the code (SP-智能台灯-品牌).
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const Span& s) {
                                  return s.start >= 2 && q[s.start - 1] == U'-' && !rt::is_space(q[s.start - 2]) &&
                                         q[s.start - 2] != U'-';
                              }),
               kept.end());

    std::vector<Candidate> found;
    // The lexicon's names: a figure or a field as the label the catalogue
    // holds; another concept (净利润, 点击率) as typed, so that no shorter
    // name reads inside it.
    // A name that may stand for several labels stands for the first one a
    // dataset holds together with every other label the question names
    // (stock on hand by warehouse: the inventory dataset's 可售库存); a name
    // whose labels are alternatives the question must narrow (sku) reads
    // only when exactly one of them is held so.
    std::vector<u32> others;
    for (const Span& s : outermost(kept))
        if (std::none_of(hits.begin(), hits.end(),
                         [&](const lexicon::Hit& h) { return !h.own && h.start <= s.start && s.end <= h.end; }))
            others.emplace_back(q.substr(s.start, s.end - s.start));
    for (const lexicon::Hit& h : hits) {
        if (h.own) others.push_back(h.name->name);
        else if (h.name->labels.size() == 1) others.push_back(coverage_words::fold(h.name->labels[0]));
    }
    // own: the label must be the dataset's own label, not one of its other names.
    auto together = [&](const u32& label, bool own = false) {
        u32 l = coverage_words::fold(label);
        for (size_t i = 0; i < c.dataset_labels.size(); ++i) {
            const std::vector<u32>& d = c.dataset_labels[i].second;
            auto has = [&](const u32& w) { return std::find(d.begin(), d.end(), w) != d.end(); };
            const std::vector<u32>& v = own ? c.dataset_verbose[i] : d;
            if (std::find(v.begin(), v.end(), l) != v.end() &&
                std::all_of(others.begin(), others.end(), [&](const u32& o) { return o == l || has(o); }))
                return true;
        }
        return false;
    };
    if (coverage_words::grammar().asin->found_in(q) && c.dimension_labels.count(U"asin")) others.push_back(U"asin");
    for (const lexicon::Hit& h : hits) {
        // A label that no dataset holds as its own with the rest of the question
        // reads as another of its labels that one does (广告费 beside an ASIN:
        // the advertising dataset's 广告花费).
        if (h.own) {
            if (h.name->labels.size() < 2 || together(h.name->name, true)) continue;
            const std::set<u32>& held = h.name->kind == lexicon::Kind::metric ? c.metric_labels : c.dimension_labels;
            for (const u32& l : h.name->labels)
                if (held.count(coverage_words::fold(l)) && together(l, true)) {
                    found.push_back({h.start, h.end, l, l, Kind::named});
                    break;
                }
            continue;
        }
        if (h.name->kind == lexicon::Kind::field && restates_code(q, h.start)) continue;
        Candidate cand{h.start, h.end, u32(), u32(), Kind::named};
        if (h.name->kind == lexicon::Kind::other) {
            cand.kind = Kind::plain;
            cand.text = u32(question.substr(h.start, h.end - h.start));
        } else {
            const std::set<u32>& held = h.name->kind == lexicon::Kind::metric ? c.metric_labels : c.dimension_labels;
            std::vector<u32> fit;
            for (const u32& l : h.name->labels)
                if (held.count(coverage_words::fold(l)) && together(l)) fit.push_back(l);
            cand.label = fit.empty() ? first_held(h.name->labels, held) : fit[0];
            if (cand.label.empty()) continue;
            cand.text = cand.label;
            // A figure's name that says it is summed (总销售额, 销售总额, total
            // sales) keeps saying so where it did, for the readers of one
            // total over all rows (所有平台的总销售额): 总 before the label,
            // 合计 after it (点击总数, so that the word before stays joined).
            if (h.name->kind == lexicon::Kind::metric && cand.label.find(U'总') == u32::npos) {
                u32view typed = q.substr(h.start, h.end - h.start);
                if (typed.starts_with(U'总') || typed.starts_with(U"total"))
                    cand.text = U"总" + cand.label;
                else if (typed.find(U'总') != u32view::npos || typed.find(U"total") != u32view::npos)
                    cand.text = cand.label + U"合计";
            }
            // A label right before that begins the one read is part of it (库存能周转多少天).
            u32 label = coverage_words::fold(cand.label);
            for (const Span& k : kept)
                if (k.end == cand.start && k.end - k.start < label.size() &&
                    coverage_words::starts(label, q.substr(k.start, k.end - k.start)))
                    cand.start = k.start;
        }
        if (!inside({cand.start, cand.end}, kept)) found.push_back(std::move(cand));
    }
    // What only the datasets that hold the spend hold: an ASIN, or a field
    // label some other dataset lacks (广告活动, 广告组).
    auto only_with_spend = [&](const std::vector<u32>& spend) {
        if (coverage_words::grammar().asin->found_in(q)) return true;
        // A campaign named by its ad type and what it advertises or how it
        // matches (SP-露营灯-自动, SB-lamp-exact); a code of letters and digits
        // alone (SP-01, SP-US-01) may be any product code.
        static const rt::Regex& campaign = rt::make_kept<rt::Regex>(
            R"re((?<![a-z0-9\-])s[pbd][-_](?:[^\s]*[\x{4e00}-\x{9fff}]|[^\s]*(?<![a-z])(?:auto|manual|exact|phrase|broad)(?![a-z])))re");
        if (campaign.found_in(q)) return true;
        std::vector<u32> folded;
        for (const u32& l : spend) folded.push_back(coverage_words::fold(l));
        auto spends = [&](const auto& d) {
            return std::any_of(folded.begin(), folded.end(), [&](const u32& l) {
                return std::find(d.second.begin(), d.second.end(), l) != d.second.end();
            });
        };
        // A word of the name of a dataset that holds the spend (SP of
        // 亚马逊SP广告: the ad type), standing alone, when no other
        // dataset's name has it.
        for (const auto& [alias, shown] : c.display_names) {
            auto d = std::find_if(c.dataset_labels.begin(), c.dataset_labels.end(),
                                  [&](const auto& e) { return e.first == alias; });
            if (d == c.dataset_labels.end() || !spends(*d)) continue;
            for (const u32& word : ascii_words(coverage_words::fold(rt::u8to32(shown.c_str())))) {
                bool own = std::none_of(c.display_names.begin(), c.display_names.end(), [&](const auto& other) {
                    return other.first != alias &&
                           coverage_words::fold(rt::u8to32(other.second.c_str())).find(word) != u32::npos;
                });
                if (!own) continue;
                for (size_t at = q.find(word); at != u32::npos; at = q.find(word, at + 1))
                    if (coverage_words::stands_alone(q, at, at + word.size())) return true;
            }
        }
        for (const Span& s : outermost(kept)) {
            u32 w(q.substr(s.start, s.end - s.start));
            if (!c.dimension_labels.count(w)) continue;
            bool specific = false, all_spend = true;
            for (const auto& d : c.dataset_labels) {
                bool has = std::find(d.second.begin(), d.second.end(), w) != d.second.end();
                if (!has) specific = true;
                else if (!spends(d)) all_spend = false;
            }
            if (specific && all_spend) return true;
        }
        return false;
    };
    auto introduced_field_at = [&](size_t at) {
        static const rt::Regex& grouping = rt::make_kept<rt::Regex>("(?:各个|各位|各|每一个|每个|每位|每|按照|按|哪一个|哪个|哪位)\\s*$");
        return std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
            return h.start == at && h.name->kind == lexicon::Kind::field;
        }) && grouping.search(q.substr(0, at), at > 6 ? at - 6 : 0);
    };
    Gates gates{q, {}};
    for (const Row& row : rows()) {
        if (!row.may_read(gates) || (row.with_ad_value && !only_with_spend(row.labels))) continue;
        row.re->for_each(q, [&](const rt::Match& m) {
            Candidate cand{m.start(), m.end(), u32(), u32(), row.kind, row.names_metric};
            switch (row.kind) {
                case Kind::metric:
                    cand.label = first_held(row.labels, c.metric_labels);
                    cand.text = cand.label;
                    break;
                case Kind::fixed: cand.text = row.labels[0]; break;
                case Kind::field:
                    // A longer field name of the lexicon that starts inside the
                    // wording (各业务员名字, 各开发负责的品) is read whole instead.
                    if (std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                            return h.name->kind == lexicon::Kind::field && cand.start <= h.start && h.start < cand.end &&
                                   h.end > cand.end;
                        }))
                        return true;
                    cand.text = cand.label = first_held(row.labels, c.dimension_labels);
                    if (cand.label.empty()) return true;
                    if (row.each) cand.text = U"各" + cand.label;
                    break;
                case Kind::value: cand.text = cand.label = row.labels[0]; break;
                case Kind::rank: cand.text = u32(question.substr(m.start(), m.end() - m.start())); break;
                case Kind::top: cand.text = row.labels[0] + count_digits(m.group("n")); break;
                case Kind::high:
                case Kind::low:
                case Kind::lead:
                case Kind::trail:
                case Kind::more:
                case Kind::less: cand.label = first_held(row.labels, c.metric_labels); break;
                case Kind::wise: {
                    // The field word it follows is the grouping; after anything else it stays as typed.
                    auto h = std::find_if(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                        return h.end == m.start() && h.name->kind == lexicon::Kind::field;
                    });
                    if (h == hits.end()) return true;
                    cand.label = first_held(h->name->labels, c.dimension_labels);
                    if (cand.label.empty()) return true;
                    cand.start = h->start;
                    cand.text = U"按" + cand.label;
                    break;
                }
                case Kind::grouping: {
                    size_t used = 0;
                    u32view term = m.group("d");
                    // A figure's word before the field of wise (sales country-wise): the field alone.
                    if (size_t blank = term.find(U' '); blank != u32view::npos && q.substr(m.end() - 4, 4) == U"wise" &&
                                                        !english_grouping(term, c, together, cand.text, cand.label, used) &&
                                                        english_grouping(term.substr(blank + 1), c, together, cand.text, cand.label, used))
                        cand.start = m.start("d") + blank + 1;
                    if (cand.start != m.start()) {
                        cand.end = m.end();
                        break;
                    }
                    if (!english_grouping(term, c, together, cand.text, cand.label, used)) {
                        // by and a figure (top 3 ad groups by ad sales): the order, read as 按.
                        size_t d = m.start("d");
                        bool figure = std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                            return h.start == d && h.name->kind == lexicon::Kind::metric;
                        });
                        if (!figure) return true;
                        cand.end = d;
                        cand.text = U"按";
                        cand.kind = Kind::fixed;
                        break;
                    }
                    // The field read whole before the rest of its grouping (country wise) takes it too.
                    cand.end = m.start("d") + used == m.end("d") ? m.end() : m.start("d") + used;
                    // A longer field name of the lexicon at the same place (各ad group name,
                    // 各pmc编码) is read whole, as that name.
                    for (const lexicon::Hit& h : hits)
                        if (h.start == m.start("d") && h.end > cand.end && h.name->kind == lexicon::Kind::field) {
                            u32 held = first_held(h.name->labels, c.dimension_labels);
                            if (held.empty()) continue;
                            cand.label = held;
                            cand.text = U"按" + held;
                            cand.end = h.end;
                        }
                    break;
                }
                case Kind::all_of: {
                    size_t used = 0;
                    if (!english_grouping(m.group("d"), c, together, cand.text, cand.label, used) || cand.label.empty())
                        return true;
                    cand.text = U"所有" + cand.label;
                    cand.kind = Kind::grouping;
                    cand.end = m.start("d") + used;
                    break;
                }
                default: break;
            }
            if ((row.kind == Kind::metric || row.kind == Kind::high || row.kind == Kind::low || row.kind == Kind::lead ||
                 row.kind == Kind::trail || row.kind == Kind::more || row.kind == Kind::less) &&
                cand.label.empty())
                return true;
            // A field's name that a word of grouping introduces (各销售的订单) is that
            // field, not the verb of a figure.
            if (row.kind != Kind::fixed && row.kind != Kind::field && introduced_field_at(cand.start)) return true;
            // A verb right before the label it stands for (投了多少广告费) is only the verb.
            if (row.kind == Kind::metric) {
                size_t next = cand.end;
                while (next < q.size() && rt::is_space(q[next])) ++next;
                for (const u32& l : row.labels)
                    if (c.metric_labels.count(coverage_words::fold(l)) && coverage_words::starts(q.substr(next), l)) {
                        cand.text.clear();
                        cand.label.clear();
                        break;
                    }
                // And right before or after another figure the question names (卖了多少销售额,
                // 毛利回来多少): the verb is that figure's.
                size_t prev = cand.start;
                while (prev > 0 && rt::is_space(q[prev - 1])) --prev;
                if (std::any_of(hits.begin(), hits.end(), [&](const lexicon::Hit& h) {
                        return (h.end == prev || h.start == next) && h.name->kind == lexicon::Kind::metric;
                    })) {
                    cand.text.clear();
                    cand.label.clear();
                }
            }
            if (!inside({cand.start, cand.end}, kept)) found.push_back(std::move(cand));
            return true;
        });
    }
    // A unit after a figure's own name (订单 多少 个, 销量有几件): the amount of that figure.
    {
        std::vector<std::pair<size_t, u32>> figures;  // where a figure's name ends, its label
        for (const lexicon::Hit& h : hits)
            if (h.name->kind == lexicon::Kind::metric) {
                u32 label = h.own ? h.name->name : first_held(h.name->labels, c.metric_labels);
                if (!label.empty()) figures.emplace_back(h.end, coverage_words::fold(label));
            }
        for (const Span& k : outermost(label_spans(q, c, true)))
            figures.emplace_back(k.end, u32(q.substr(k.start, k.end - k.start)));
        // A verb of reaching a figure, after its name or before it.
        for (const lexicon::Hit& h : hits) {
            if (h.name->kind != lexicon::Kind::metric) continue;
            std::optional<rt::Match> m = units::reach_after_label().match(q, h.end);
            if (!m) {
                size_t from = h.start > 8 ? h.start - 8 : 0;
                m = units::reach_before_label().search(q.substr(0, h.start), from);
            }
            if (m) found.push_back({m->start("v"), m->end("v"), u32(), u32(), Kind::fixed});
        }
        for (const auto& [end, label] : figures) {
            std::optional<rt::Match> m = units::unit_after_label().match(q, end);
            if (!m || !units::unit_fits(label, m->group("u"))) continue;
            found.push_back({m->start(), m->end("u"), U"多少", u32(), Kind::fixed});
        }
    }
    // Earliest first, the longer of two at one place; no overlaps.
    auto order = [](std::vector<Candidate>& list) {
        std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
            return a.start != b.start ? a.start < b.start : a.end > b.end;
        });
        std::vector<Candidate> taken;
        for (Candidate& cand : list)
            if (taken.empty() || cand.start >= taken.back().end) taken.push_back(std::move(cand));
        return taken;
    };
    std::vector<Candidate> taken = order(found);
    // Slips of a name or label, where nothing else reads.
    Spans blocked = hit_spans(hits);
    for (const Span& k : kept) blocked.emplace_back(k.start, k.end);
    for (const Candidate& t : taken) blocked.emplace_back(t.start, t.end);
    for (const lexicon::Slip& slip : lexicon::slips_in(q, blocked)) {
        u32 label = first_held(*slip.labels, c.metric_labels);
        if (label.empty()) label = first_held(*slip.labels, c.dimension_labels);
        if (label.empty()) continue;
        Candidate cand{slip.start, slip.end, label, label, slip.initials ? Kind::initials : Kind::slip};
        if (!slip.word.empty()) cand.text = u32(slip.word);  // a value's place word (德国战): that word
        // A slip that shares its first character with a name before it
        // (各仓库村: 仓库 and 库村) takes that name's rest along: the field's
        // label where the rest stands as the field (各仓), else as typed
        // (美西仓, a value's last character).
        auto after = std::upper_bound(hits.begin(), hits.end(), slip.start,
                                      [](size_t at, const lexicon::Hit& h) { return at < h.start; });
        if (after != hits.begin())
            if (const lexicon::Hit& h = *std::prev(after); h.start < slip.start && slip.start < h.end) {
                u32 rest(question.substr(h.start, slip.start - h.start));
                // The rest read with the character before it, which decides whether a field stands there.
                size_t from = h.start > 0 ? h.start - 1 : 0;
                for (const lexicon::Hit& p : lexicon::names_in(q.substr(from, slip.start - from)))
                    if (p.start + from == h.start && p.end + from == slip.start &&
                        p.name->kind == lexicon::Kind::field) {
                        u32 held = first_held(p.name->labels, c.dimension_labels);
                        if (!held.empty()) rest = held;
                    }
                cand.start = h.start;
                cand.text = rest + label;
            }
        taken.push_back(std::move(cand));
    }
    taken = order(taken);
    bool reads = std::any_of(taken.begin(), taken.end(), [](const Candidate& t) { return t.kind != Kind::plain; });
    if (!reads) return out;

    // A superlative orders by the one metric the question names, else by its
    // own; with two or more named, which one it means is asked.
    // Where one is named apart from it (哪个小组卖得最多（销售额）, 最好卖的品牌，看毛利),
    // the superlative is read as that metric's, so that no field before it
    // is taken for the order.
    std::set<u32> named;
    std::set<size_t> named_ends;
    for (const Span& m : outermost(label_spans(q, c, true))) {
        named.insert(u32(q.substr(m.start, m.end - m.start)));
        named_ends.insert(m.end);
    }
    for (const Candidate& t : taken)
        if ((t.kind == Kind::metric || t.kind == Kind::named || t.kind == Kind::slip || t.kind == Kind::initials) &&
            c.metric_labels.count(t.label)) {
            named.insert(t.label);
            named_ends.insert(t.end);
        }
    auto named_right_before = [&](size_t at) {
        while (at > 0 && (rt::is_space(q[at - 1]) || q[at - 1] == U'的')) --at;
        return named_ends.count(at) > 0;
    };
    // An English superlative before a field, with the metric between them or
    // not (the lowest margin brand, highest-revenue country, best brand by
    // profit): the field's row that ranks so, as 毛利率最低的品牌 reads; a
    // plural (lowest margin brands) ranks all the field's rows.
    {
        const rt::Regex& superlative = english_superlative();
        auto is_field = [&](const Candidate& t) {
            return t.kind == Kind::named && c.dimension_labels.count(coverage_words::fold(t.label));
        };
        auto is_metric = [&](const Candidate& t) {
            return (t.kind == Kind::named || t.kind == Kind::metric) && c.metric_labels.count(coverage_words::fold(t.label));
        };
        auto joined = [&](size_t a, size_t b) {
            return std::all_of(q.begin() + a, q.begin() + b, [](char32_t ch) { return rt::is_space(ch) || ch == U'-'; });
        };
        for (size_t k = 0; k < taken.size(); ++k) {
            if (!is_field(taken[k])) continue;
            size_t first = k;
            if (k > 0 && is_metric(taken[k - 1]) && joined(taken[k - 1].end, taken[k].start)) first = k - 1;
            size_t floor = first > 0 ? taken[first - 1].end : 0;
            size_t at = taken[first].start;
            if (at < floor + 2) continue;
            size_t from_at = at > floor + 24 ? at - 24 : floor;
            std::optional<rt::Match> m = superlative.search(q.substr(0, at), from_at);
            if (!m) continue;
            bool high = m->matched("h");
            u32 word = high ? U"最高" : U"最低";
            u32view typed = question.substr(taken[k].start, taken[k].end - taken[k].start);
            bool plural = typed.size() > 3 && (typed.back() == U's' || typed.back() == U'S');
            Candidate& field = taken[k];
            if (first == k) {
                // The metric comes after (best brand by profit, worst channels by orders).
                if (plural) {
                    if (k + 2 >= taken.size() || taken[k + 1].text != U"按" || !is_metric(taken[k + 2])) continue;
                    taken[k + 2].text += high ? U"从高到低" : U"从低到高";
                    field.text = U"各" + field.text;
                } else {
                    field.text = word + U"的" + field.text;
                }
                field.start = m->start();
            } else {
                Candidate& metric = taken[first];
                u32 label = metric.text;
                metric.start = m->start();
                if (plural) {
                    metric.text = U"各" + field.text;
                    field.text = label + (high ? U"从高到低" : U"从低到高");
                } else {
                    metric.text = label + word + U"的";
                }
            }
        }
    }
    // A ranking right after a field read here is a ranking of that field's
    // rows; without one it stays as typed (a ranking of what is asked).
    for (size_t k = 1; k < taken.size(); ++k) {
        const Candidate& before = taken[k - 1];
        if (taken[k].kind != Kind::rank || before.kind != Kind::named ||
            !c.dimension_labels.count(coverage_words::fold(before.label)))
            continue;
        u32view gap = q.substr(before.end, taken[k].start - before.end);
        if (std::all_of(gap.begin(), gap.end(), [](char32_t ch) { return rt::is_space(ch); })) {
            taken[k - 1].text = U"各" + before.text;
            taken[k].text = U"排名";
        }
    }
    u32 read;
    size_t from = 0;
    for (size_t k = 0; k < taken.size(); ++k) {
        Candidate& t = taken[k];
        u32 typed(question.substr(t.start, t.end - t.start));
        if (t.kind == Kind::high || t.kind == Kind::low) {
            u32 word = t.kind == Kind::high ? U"最高" : U"最低";
            // 最赚钱 carries its metric; 卖得最好 is the natural one only when none is named.
            bool own = t.names_metric;
            if (own || named.empty()) {
                t.text = t.label + word;
                if (!own) out.chosen_order.push_back({typed, t.label});
                else out.renamed.push_back({typed, t.label});
            } else {
                t.text = named.size() != 1 ? typed : named_right_before(t.start) ? word : *named.begin() + word;
            }
        } else if (t.kind == Kind::lead || t.kind == Kind::trail) {
            // With a figure named the place orders by it, as 领跑 and 垫底 do; with none, by its own.
            bool lead = t.kind == Kind::lead;
            if (named.empty()) {
                t.text = t.label + (lead ? U"从高到低" : U"从低到高");
                out.chosen_order.push_back({typed, t.label});
            } else {
                t.text = lead ? U"领跑" : U"垫底";
            }
        } else if (t.kind == Kind::more || t.kind == Kind::less) {
            // The figure the question names, else the pieces; after 谁 (谁卖得多)
            // or after two values joined (A卖得多还是B卖得多 → A和B谁的销量多) whose.
            u32 label = named.size() == 1 ? *named.begin() : named.empty() ? t.label : u32();
            if (label.empty()) {
                t.text = typed;
            } else {
                size_t at = t.start;
                while (at > 0 && rt::is_space(q[at - 1])) --at;
                bool joined = std::any_of(taken.begin(), taken.begin() + k,
                                          [](const Candidate& o) { return o.kind == Kind::fixed && o.text == U"和"; });
                u32 whose = joined ? U"谁的" : at > 0 && q[at - 1] == U'谁' ? U"的" : U"";
                t.text = whose + label + (t.kind == Kind::more ? U"多" : U"少");
                if (named.empty()) out.chosen_order.push_back({typed, label});
                else out.renamed.push_back({typed, label});
            }
        } else if (t.kind == Kind::slip) {
            out.slipped.push_back({typed, t.label});
        } else if (t.kind == Kind::initials) {
            out.initialled.push_back({typed, t.label});
        } else if (!t.label.empty()) {
            out.renamed.push_back({typed, t.label});
        }
        read.append(question.substr(from, t.start - from));
        // Apart from English words next to it, a label reads as a word.
        // (a neighbour read too is no English word: by ad sales is 按广告销售额).
        bool ascii_before = t.start > 0 && rt::is_ascii_letter(question[t.start - 1]) &&
                            !(k > 0 && taken[k - 1].end == t.start);
        if (ascii_before) read.push_back(U' ');
        read.append(t.text);
        bool ascii_after = t.end < question.size() && rt::is_ascii_letter(question[t.end]) &&
                           !(k + 1 < taken.size() && taken[k + 1].start == t.end);
        if (ascii_after) read.push_back(U' ');
        from = t.end;
    }
    read.append(question.substr(from));
    out.question = std::move(read);
    out.changed = true;
    return out;
}

}  // namespace

void disclose_seller_reading(py::handle contract, const SellerReading& reading) {
    if ((!reading.changed && reading.dataset_name.empty()) || !equals(rt::get(contract, "status"), "planned")) return;
    py::object answer = rt::get(contract, "answer_contract");
    if (!rt::is_dict(answer)) return;
    py::object list = rt::get(answer, "required_disclosures_zh");
    if (!rt::is_list(list)) return;
    // 「typed」按「label」, for each wording read.
    auto read_as = [&](const std::vector<std::pair<rt::u32, rt::u32>>& read, const char* then) {
        std::string words;
        for (const auto& [typed, label] : read)
            words += (words.empty() ? "「" : "、「") + rt::u32to8(typed) + "」按「" + rt::u32to8(label) + "」";
        if (!words.empty()) py::reinterpret_borrow<py::list>(list).append(rt::from_utf8("问题里的" + words + then));
    };
    read_as(reading.renamed, "查询；结论须用数据集的字段名称说明。");
    read_as(reading.slipped, "查询（看作输入笔误）；结论须说明按哪个字段理解。");
    read_as(reading.initialled, "查询（看作拼音首字母）；结论须说明按哪个字段理解。");
    if (!reading.dataset_name.empty()) {
        std::string labels;
        for (const rt::u32& label : reading.only_there)
            labels += (labels.empty() ? "「" : "、「") + rt::u32to8(label) + "」";
        py::reinterpret_borrow<py::list>(list).append(rt::from_utf8(
            labels + "只有数据集「" + reading.dataset_name + "」有，本次按该数据集查询；结论须说明数据来自该数据集。"));
    }
    for (const auto& [typed, label] : reading.chosen_order)
        py::reinterpret_borrow<py::list>(list).append(rt::from_utf8(
            "问题里的「" + rt::u32to8(typed) + "」没有点名指标，本次按「" + rt::u32to8(label) +
            "」排序；结论须说明按该指标排序。"));
}

}  // namespace harbex::kestrun
