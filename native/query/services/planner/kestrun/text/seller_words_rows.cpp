// The table of the wordings the seller words read: the phrases around the
// names (how many orders, pieces or how much money a selling verb asks
// for, what was spent on ads, superlatives, English groupings, grains and
// comparisons), and the figure named by its unit or its verb, each form made
// from the two tables of units and verbs once.
#include "text/seller_words_parts.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace harbex::kestrun::seller_words_detail {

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
    // field: the wording names the rows it ranks (爆款: the items sold), read
    // as the field only where the question names no other field, and as
    // nothing where it does (the best sellers among the brands).
    bool alone = false;
};

// An English word stands alone among ASCII letters; the question is read
// folded (ASCII lower case), one code point per code point.

// The phrases around the names (the names themselves are the lexicon's):
// how many orders, pieces or how much money a selling verb asks for, what
// was spent on ads, superlatives, English groupings, grains and comparisons.
// The last characters of an exclusion's verb (除了美站, 不含日站, 去掉德区) end no name either.
#define B "(?:(?<![\\x{4e00}-\\x{9fff}])|(?<=[逊玛音站店的和与及或看查月周天年号里在了含括除掉开算计]))"
#define B_DAY "(?:(?<![\\x{4e00}-\\x{9fff}])|(?<=[逊玛音站店的和与及或看查里在了含括除掉开算计]))"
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
    // More of the names sellers give platforms and marketplaces. Amazon:
    // 亚麻 (not the linen of 亚麻布), 大A standing alone (not 最大ACOS, 大A类).
    // Japan: 日站 where 日 ends no date or time word (5月1日站内, 昨日站点).
    // TikTok Shop: its store, 小店, standing alone or after a joiner or a
    // time word (我们小店 is the asker's own, TK小店 and 亚马逊的小店 the
    // platform's store),
    // and its Chinese names. Temu: Pinduoduo's overseas site. Walmart: W站.
    // T站 (Temu or TikTok) stays as typed and is asked.
    {"亚麻(?![布料衬裙裤籽油织材面纤线制质绳席被巾])|亚马孙|(?<![a-z0-9_\\-最很较更太超放扩加增变偏老])大a(?![a-z0-9_-]|[类级股档货款区套组])",
     Kind::value, {"亚马逊"}, false, "亚麻|亚马孙|大a"},
    {"(?<![0-9零一二三四五六七八九十廿两])" B_DAY "日(?=站(?!点))", Kind::value, {"日本"}, false, "日站"},
    {"(?:(?<![\\x{4e00}-\\x{9fff}a-z0-9_-])|(?<=[和与及或看查月周天年]))小店(?![铺面])|抖店海外|海外抖店|抖音跨境",
     Kind::value, {"TikTok"}, false, "小店|抖店|抖音跨境"},
    {"拼多多(?:海外|跨境|国际)版?|海外拼多多|(?<![a-z0-9_-])pdd\\s*(?:海外|跨境|国际)版?", Kind::value, {"Temu"}, false,
     "拼多多|pdd"},
    {"(?<![a-z0-9_-])w站", Kind::value, {"沃尔玛"}, false, "w站"},
    // An account word right after a platform's name (VC号, SC账号, TikTok的号):
    // that platform's own accounts, read as its stores, which the platform
    // already holds; 这个号 and 每个号 are the channel field's.
    {"(?<=vc|sc|tk|tt|amz|amazon|tiktok|walmart|temu|亚马逊|沃尔玛|抖音)\\s*的?(?:账号|账户|帐号|号)(?![码段])", Kind::fixed,
     {"店铺"}, false, "号|账户"},
    // The ad types by their long names: read as the short one, which names
    // an ads dataset that holds that type alone (亚马逊SP广告).
    {"(?<![a-z])sponsored\\s+products?(?![a-z])|商品推广", Kind::value, {"SP"}, false, "sponsored|推广"},
    {"(?<![a-z])sponsored\\s+brands?(?![a-z])|品牌推广", Kind::value, {"SB"}, false, "sponsored|推广"},
    {"(?<![a-z])sponsored\\s+display(?![a-z])|展示型推广", Kind::value, {"SD"}, false, "sponsored|推广"},
    // An amount sold in a currency (多少欧元, 几万日元, how many dollars): the
    // sales; the currency is left for the currency reader.
    {"(?:卖|售|销售|销)(?:了|出|掉|去){0,3}(?:多少|几)(?:个(?=[十百千万亿kw]))?(?:十|百|千|万|亿|k|w)*"
     "(?=\\s*(?:[\\x{4e00}-\\x{9fff}]{0,3}?(?:元|币|镑|圆)|欧(?=[的呢吗啊呀吧]|[^\\x{4e00}-\\x{9fff}]|$)|刀乐?(?=[的呢吗啊呀吧]|[^\\x{4e00}-\\x{9fff}]|$)|美金|美刀|卢布|比索|克朗|卢比|里拉|兰特"
     "|(?<![a-z])(?:usd|eur|gbp|jpy|cad|cny|rmb|dollars?|euros?|yen|pounds?)(?![a-z])))",
     Kind::metric, {"销售额"}, false, "卖|售|销"},
    // A currency's one-character short form where it ends an amount (多少欧,
    // 几万欧): the currency's name. 欧洲 and 欧美 stay as typed.
    {"(?<=多少|几|[十百千万亿0-9kw])\\s*欧(?=[的呢吗啊呀吧]|[^\\x{4e00}-\\x{9fff}]|$)", Kind::fixed, {"欧元"}, false, "欧"},
    // 刀 (and 刀乐), sellers' word for the dollar, where it ends an amount
    // (多少刀, 几万刀, 3k刀); a knife counted (多少把刀) or named (刀具) stays.
    {"(?<=多少|几|[十百千万亿0-9kw])\\s*刀乐?(?=[的呢吗啊呀吧]|[^\\x{4e00}-\\x{9fff}]|$)", Kind::fixed, {"美元"}, false, "刀"},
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
    {"(?:我们|咱们|我们家|咱们家|咱家|我家|俺们|俺家|咱|我|本)的?(?:网)?店(?:铺)?(?:里面|里头|里边|里|内)?"
     "|(?<![0-9a-z\\-])" B "(?:这家|这个)(?:网)?店(?:铺)?(?:里面|里头|里边|里|内)?"
     "|(?<![0-9a-z\\-])" B "店(?:铺)?(?:里面|里头|里边|里)(?!哪|各|每)",
     Kind::fixed, {"全渠道"}, false, "店"},
    {"(?:每|各)家(?=店)", Kind::fixed, {"每个"}, false, "家店"},
    // 条, the measure word of a listing (每条链接, 哪一条listing): each listing, which listing.
    {"(?:每|各)一?条(?=\\s*(?:链接|listing|sku))", Kind::fixed, {"每个"}, false, "条"},
    {"哪一?条(?=\\s*(?:链接|listing|sku))", Kind::fixed, {"哪个"}, false, "条"},
    {"(?:(?<=每条)|(?<=各条)|(?<=哪条)|(?<=每一条)|(?<=各一条)|(?<=哪一条))\\s*链接", Kind::field, {"渠道SKU"}, false, "链接"},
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
    // A person on the way (我在路上, 老板人在路上呢) is where the asker is, not the goods.
    {"(?!(?<=[我你他她咱人])(?:正在|还在|仍在|都在|在)(?:路上|途中)(?!\\s*[的货库东商产]))"
     "(?:(?:正在|还在|仍在|都在|在)(?:运输)?(?:路上|途中|海上|船上|运输中)|(?:运输)?(?:路上|途中|运输中)(?=的|货))"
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
    {"在?(?:广告|投放|推广)上?\\s*(?:一共|总共|大概)?\\s*(?:花|用|投|烧|砸)(?:了|掉)?(?:多少|几)(?:个(?=[十百千万亿kw]))?[十百千万亿kw]*(?:块钱|钱|金额|块)?"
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
    {"最\\s*(?:拉(?:胯|垮|跨)?(?![动升高新回满])|菜|差劲|烂)", Kind::low, {"销售额"}, false, "最拉|最菜|最差劲|最烂"},
    {"最\\s*(?:猛|牛|强)", Kind::high, {"销售额"}, false, "最猛|最牛|最强"},
    // Slang of a row that tops or sinks, asked which (哪个国家起飞了, 哪个渠道扑街了,
    // 谁凉了): the highest or the lowest, as above. Without 哪 or 谁 it judges
    // a figure (是不是拉胯了) and is language.
    {"(?:是|在)?\\s*(?:起飞|飞起来|爆了)了?", Kind::high, {"销售额"}, false, "起飞|飞起|爆了", false, "哪|谁"},
    {"(?:是|在)?\\s*(?:扑街|拉胯|拉垮|拉跨|凉了|凉凉|最菜)了?", Kind::low, {"销售额"}, false, "扑街|拉胯|拉垮|拉跨|凉", false, "哪|谁"},
    // Orders booming (爆单, 爆单最多), asked which: the most orders.
    {"爆单(?![量数率])(?:\\s*最\\s*(?:多|猛|狠|凶|高))?了?", Kind::high, {"订单量"}, false, "爆单", true, "哪|谁|最"},
    // A figure that fell or rose hard (掉得厉害, 跌惨了, 暴跌; 涨疯了, 暴涨): a change,
    // compared as the question says (环比, 跟上周比), else with the period before.
    {"(?:掉|跌|降|下滑|下跌)(?:得|的)(?:很|太|好|挺|贼|比较)?(?:厉害|狠|惨|多|猛|凶)了?(?:吗|没|不)?"
     "|(?:跌|掉)惨了?|(?<!心态)崩了|暴跌了?|腰斩了?|(?:掉|跌)了?(?:好多|很多)",
     Kind::swing, {"下降"}, false, "掉|跌|降|下滑|崩|腰斩"},
    {"(?:涨|升)(?:得|的)(?:很|太|好|挺|贼|比较)?(?:厉害|猛|多|凶|疯)了?(?:吗|没|不)?"
     "|涨疯了?|暴涨了?|翻倍了?|涨了?(?:好多|很多)",
     Kind::swing, {"上升"}, false, "涨|升|翻倍"},
    // The places at the head and at the tail (扛把子, 顶梁柱, 领跑; 拖后腿, 吊车尾,
    // 垫底): the rows in that order, as the order reader reads 领跑 and 垫底 (a
    // count after them limits the rows); by the sales where the question names
    // no figure, disclosed. 是 before the noun goes with it (哪个组是扛把子).
    // 领跑 and 垫底 name one place, the first and the last: the highest and the
    // lowest, one row unless a count follows (垫底的三个渠道).
    {"(?:是|算|当)?\\s*(?:扛把子|顶梁柱)", Kind::lead, {"销售额"}, false, "扛把子|顶梁柱"},
    {"(?:是|算|在)?\\s*拖后腿", Kind::trail, {"销售额"}, false, "拖后腿"},
    {"(?:是|算|在)?\\s*领跑", Kind::high, {"销售额"}, false, "领跑"},
    {"(?:是|算|在)?\\s*(?:吊车尾|垫底)", Kind::low, {"销售额"}, false, "吊车尾|垫底"},
    // The front of a ranking with its count, before what it ranks (上个月前三的品牌, 前5个国家, 前十名的SKU;
    // not 前三天, 目前三个): the rows highest first by the figure the question names, else by the sales,
    // disclosed; the order reader reads the count.
    {"(?<![目之以提当眼此先空事从面跟向往生])前(?=\\s*(?:[0-9]+|[一两二三四五六七八九十]+)\\s*(?:名|位|个|家|款)?\\s*的?\\s*[\\x{4e00}-\\x{9fff}A-Za-z])"
     "(?!\\s*(?:[0-9]+|[一两二三四五六七八九十]+)\\s*个?\\s*[天日周月年季时分秒期星礼小半])",
     Kind::front, {"销售额"}, false, "前"},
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
    {"(?<![a-z])(?:daily(?!\\s+(?:reports?|meetings?|standups?|reviews?|updates?|syncs?|summar(?:y|ies)|overviews?|recaps?|dashboards?))|day\\s+by\\s+day)(?![a-z])",
     Kind::fixed, {"按天"}, false, "dai|day"},
    {"(?<![a-z])(?:weekly(?!\\s+(?:reports?|meetings?|reviews?|updates?|syncs?|summar(?:y|ies)|overviews?|recaps?|dashboards?))|week\\s+by\\s+week)(?![a-z])",
     Kind::fixed, {"按周"}, false, "week"},
    {"(?<![a-z])(?:monthly(?!\\s+(?:reports?|meetings?|reviews?|updates?|syncs?|summar(?:y|ies)|overviews?|recaps?|dashboards?))|month\\s+by\\s+month)(?![a-z])",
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
    // read what follows. Before anything else (over 100) it stays as typed; before May the
    // time reader reads the preposition with it, as May alone is the modal.
    {"(?<![a-z])(?:over|during|within|throughout|through\\s+out|across)\\s+(?=(?:the\\s+|all\\s+of\\s+|the\\s+whole\\s+of\\s+)?"
     "(?:last|past|previous|prior|preceding|this|current|first|final|whole|entire|full|same|next|recent"
     "|yesterday|today|q[1-4]|h[12]|ytd|mtd|qtd|weekend|holidays?|black|cyber|prime|christmas|thanksgiving"
     "|(?:jan|feb|mar|apr|jun|jul|aug|sep|sept|oct|nov|dec)[a-z]*|may(?=\\s*[,/-]?\\s*[0-9]))(?![a-z]))"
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
    // A colon after a grouping (按国家：上月的销量, 下钻到渠道SKU：…) heads what follows:
    // a pause, not the operator of a field and its value.
    {"(?:(?<=按)|(?<=各)|(?<=每个)|(?<=按照))[^\\s：:，,。；;、]{1,12}?\\K\\s*[：:]", Kind::fixed, {"，"}, false, "：|:"},
    // Each value its own row (sales for A and B separately).
    {"(?<![a-z])(?:separately|respectively|individually|each\\s+separately)(?![a-z])", Kind::fixed, {"分别"}, false, "separately|respectively|individually"},
    // The trade's request verbs (盘一下, 盘盘, 拉个数, 出个数, 整个数, 拉下数据): how it
    // is asked, not what. 大盘 (the whole business) and 头部 or 爆款 where the
    // question gives the order itself (销售额前10, 从高到低) add nothing to it.
    {"(?:盘一下|盘一盘|盘盘|(?<!大)盘下|盘点一下)"
     "|(?:拉|出|跑|捞|整|给)(?:一?个|一下|下)(?:数据?|数字)(?![量额值据字集库表])"
     "|(?<!各)(?:出|拉|做|导|跑|整)(?:一下(?:报表|表格|表)?|一版|个表格?|张表|一张表|个报表)(?![量额值单数据字集库率价])"
     "|大盘(?:的)?(?![鸡股指])"
     "|头部(?:的)?(?:是哪(?:几|些)个?|有哪些)?(?=.*(?:前\\s*[0-9一二三四五六七八九十]|(?<![a-z])top|从高到低|由高到低|降序|排名))",
     Kind::fixed, {""}, false, "盘|数|头部|一下|一版|个表|张表|个报表"},
    // The best sellers (爆款, 爆品, 热卖款, 热销品, 畅销款) with a count or an order
    // given (爆款是哪几个，销量前3; 销量前5的爆款): the items sold, ranked so; by the
    // pieces where no figure is named. Beside another field (爆款有哪些，销量前10
    //的品牌) they are that field's rows and add nothing. With neither they stay
    // below (本月爆款: how many, by what?).
    {"(?:爆款|爆品|热卖款|热卖品|热卖的|热销款|热销品|热销的|畅销款|畅销品)(?:的)?(?:\\s*(?:是|有)?\\s*哪(?:几|些)个?|有哪些)?"
     "(?=.*(?:前\\s*[0-9一二三四五六七八九十]|(?<![a-z])top|从高到低|由高到低|降序|排名))"
     "|(?:前\\s*[0-9一二三四五六七八九十]{1,3}\\s*(?:个|名)?|(?<![a-z])top\\s*[0-9]{1,3})\\s*(?:的)?\\s*\\K"
     "(?:爆款|爆品|热卖款|热卖品|热销款|热销品|畅销款|畅销品)",
     Kind::field, {"渠道SKU", "公司SKU", "ASIN"}, false, "爆|热卖|热销|畅销", false, nullptr, false, true},
    // Best sellers with no order given: the top one by pieces sold.
    {"(?<![0-9一二三四五六七八九十])(?<![0-9一二三四五六七八九十][个名的])(?<![0-9一二三四五六七八九十]个的)(?:爆款|爆品)(?!.*(?:前\\s*[0-9一二三四五六七八九十]|(?<![a-z])top|从高到低|由高到低|降序|排名))|卖爆了?的|大卖的|(?:跑|走)量最(?:大|多|好|高)|动销最(?:好|快|强|高)", Kind::high, {"销量"}, false, "爆|大卖|量最|动销"},
    {"动销最(?:差|慢|弱|低)|(?:跑|走)量最(?:小|少|差|低)", Kind::low, {"销量"}, false, "动销|量最"},
    // Pieces moved (跑量, 走量) and orders coming out (出单): the units sold and the order count.
    {"(?:跑|走)(?:了)?(?:多少|几多)?量(?![最])", Kind::metric, {"销量"}, false, "量"},
    {"出单(?![量数率价])", Kind::metric, {"订单量"}, false, "出单"},
    // The rows that had orders, before the field they are of (出单的链接, 有出单的宝贝,
    // 出过单的品牌): those rows, which a grouping gives as they are (a row with no
    // order sold nothing), not the order count.
    {"(?:有|已)?出(?:过|了)?单(?:了)?的\\s*(?=宝贝|商品|单品|链接|款|sku|listing|asin|产品|货品|品牌|渠道|店铺|店|国家|站点|平台)",
     Kind::fixed, {""}, false, "单的"},
    // How big the business is (盘子多大): the sales.
    {"(?:盘子|体量|大盘)\\s*(?:分别|各自|一共|总共|大概|大约)?\\s*(?:有|是)?\\s*(?:多大|多少|几何)", Kind::metric, {"销售额"}, false, "盘子|体量|大盘"},
    // The stock held back and at risk of running out: what is on hand
    // (压货多少, 囤了多少货) and the fewest days it lasts (断货风险最大).
    {"(?:压|囤)(?:了|着)?(?:多少|几)(?:件)?货|(?:压|囤)货(?:量)?\\s*(?:有|是)?\\s*(?:多少|几)", Kind::metric, {"库存", "可售库存"}, false, "压|囤"},
    {"断货风险\\s*(?:最大|最高|最严重)", Kind::low, {"库存周转天数"}, false, "断货", true},
    // Spending on ads by the trade's verbs (砸了多少, 开了多少广告, 广告开了多少).
    {"(?:开|砸)了?(?:多少|几)(?:个(?=[十百千万kw]))?[十百千万kw]*(?:钱|块)?的?广告(?![费花活组订销曝点单])"
     "|(?<=广告|广告费|推广|投放)\\s*开(?:了|掉)?(?:多少|几)(?:个(?=[十百千万kw]))?[十百千万kw]*(?:钱|块)?",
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
    // Sellers' everyday selling verbs, by their shape.
    // 卖多少 with no aspect, closing its clause (北岸这周卖多少了, 上周卖几): the pieces, as 卖了多少 is;
    // 能卖多少 and 还能卖几天 ask what the stock lasts and stay as typed.
    {"(?<![能可够还要想算划将计标备])卖\\s*(?:多少|几多|几)(?=\\s*了?\\s*(?:[呢吗啊呀吧啦哦哈咯]|[，,。.!！?？~～；;、]|$))",
     Kind::metric, {"销量"}, false, "卖"},
    // Orders of the ads, with the verb of orders coming in before the count (出了几个广告单,
    // 来了多少广告订单, 出几单广告单 aside): the ad orders, as 广告订单 names them.
    {"(?:(?:出|接|进|来|爆|跑|开)(?:了|到|咗|出)?)?有?(?:多少|几多|几)(?:个|笔)?广告(?:订单|单子|单)(?![量数额金价号])",
     Kind::metric, {"广告订单量"}, false, "广告"},
    // Feelings and guesses around a clear question.
    // A yes-no guess at how a figure went (是不是崩了, 是不是又飙了, 是不是花超了,
    // 是不是快卖完了, 是不是没几单), its clause ending there, where the question
    // asks the figure after it (到底多少, 给我个数, 看下多少): the figure answers
    // the guess, which adds nothing. The guess holds only a verb of how a figure
    // went and the words of degree and aspect around it: one that names a bound
    // or a period (是不是超过1000了, 是不是比上周高) is no guess, and stays for
    // the readers.
    {"(?:是不是|会不会|该不会|不会|怕不是|莫非|是否)\\s*(?:[又快还都已经真的要就全太]\\s*){0,3}"
     "(?:崩盘?|飙[升高]?|爆[表仓]?|炸|凉|扑街|拉[胯垮]|翻车|垮|完蛋|没戏|拖后腿|掉链子"
     "|[花烧投][超多爆猛]|超[支标]|卖[完光空断爆疯]|断货|缺货|爆单"
     "|[跌掉降涨][惨疯猛狠]?|亏[惨麻]?|没[几啥什]么?\\s*[单件个钱]|[很好太][少低高多差惨])"
     "[了啦呀啊吧吗么呢]{0,2}(?![\\x{4e00}-\\x{9fff}A-Za-z0-9])"
     "(?=.*?(?:多少|几|个数|总数|啥数))",
     Kind::fixed, {""}, false, "是不是|会不会|不会|怕不是|莫非|是否"},
    // The same guess ending the question after the figure asked (上周广告费多少，是不是花超了).
    {"(?:是不是|会不会|该不会|不会|怕不是|莫非|是否)\\s*(?:[又快还都已经真的要就全太]\\s*){0,3}"
     "(?:崩盘?|飙[升高]?|爆[表仓]?|炸|凉|扑街|拉[胯垮]|翻车|垮|完蛋|没戏|拖后腿|掉链子"
     "|[花烧投][超多爆猛]|超[支标]|卖[完光空断爆疯]|断货|缺货|爆单"
     "|[跌掉降涨][惨疯猛狠]?|亏[惨麻]?|[很好太][少低高多差惨])"
     "[了啦呀啊吧吗么呢]{0,2}(?=[^\\x{4e00}-\\x{9fff}A-Za-z0-9]*$)",
     Kind::fixed, {""}, false, "是不是|会不会|不会|怕不是|莫非|是否", false, "多少|几|个数|总数|啥数"},
    // The guess alone, at a figure that fell or rose hard (上周毛利是不是崩了,
    // 销量会不会跌惨了): asked as the change itself, which the swing's row reads.
    {"(?:是不是|会不会|该不会|怕不是)\\s*(?:[又还真的]\\s*){0,2}"
     "(?=(?<!心态)崩了|(?:跌|掉)惨|暴跌|腰斩|(?:掉|跌|降|下滑|下跌|涨|升)[得的]|涨疯|暴涨|翻倍)",
     Kind::fixed, {""}, false, "是不是|会不会|怕不是"},
    // A complaint that the figure is small (怎么才这么点单, 咋就这么少, 才这么一点, 怎么那么点),
    // where the question asks the figure after it: the figure answers it.
    {"(?:(?:[怎咋]么?|为[啥何])\\s*(?:[才就只仅][有剩]?)?|[才就只仅][有剩]?)\\s*[这那]么\\s*(?:一?\\s*点{1,2}儿?|[少低差惨])\\s*[单件钱]?"
     "[啊呀啦了呢]?(?![\\x{4e00}-\\x{9fff}A-Za-z0-9])(?=.*?(?:多少|几|个数|总数|啥数))",
     Kind::fixed, {""}, false, "么"},
    // A request for the figure with the asker in it (给我个数, 给我个总数, 报我个数).
    {"[给报发]\\s*[我咱俺]们?\\s*一?个\\s*总?数[字儿]?(?![量额值据集库表率价单])",
     Kind::fixed, {""}, false, "数"},
    // ---- ads as the topic: the spend asked with the ad named away from its verb
    // A spending verb with an amount where the question names the ads
    // elsewhere (广告上周花多少了, 推广这块这周花了几千块): the ad spend.
    {"(?:花|消耗)(?:了|掉)?\\s*(?:多少|几)(?:个(?=[十百千万亿kw]))?[十百千万亿kw]*(?:块钱|钱|金额|块)?",
     Kind::metric, {"广告花费", "广告费"}, false, "花|消耗", false, "广告|投放|推广"},
    // The amount before the ads it went on (花了多少广告, 上周烧了几万块推广).
    {"(?:花|烧|投|砸)(?:了|掉)?\\s*(?:多少|几)(?:个(?=[十百千万亿kw]))?[十百千万亿kw]*\\s*(?:块钱|钱|块)?\\s*的?\\s*(?:在\\s*)?(?:广告|推广|投放)上?"
     "(?![费花活组订销曝点单计系期])",
     Kind::metric, {"广告花费", "广告费"}, false, "花|烧|投|砸"},
    // ---- an ad figure asked by its verb and a count of times, in the active or
    // the passive (点了几次, 被点击了多少次, 曝光了几次, 被展示了多少次): the clicks and
    // the impressions.
    {"被?\\s*(?:点击|点)(?:了|过)?\\s*(?:多少|几)\\s*(?:次|下)(?![数元块钱])",
     Kind::metric, {"点击量"}, false, "点"},
    {"被?\\s*(?:曝光|展示|展现)(?:了|过)?\\s*(?:多少|几)\\s*次(?![数元块钱])",
     Kind::metric, {"曝光量"}, false, "曝光|展示|展现"},
    // 活动 counted out after a ranking (花费最高的3个活动, 倒数五个活动): the campaigns.
    {"(?<=[0-9一二两三四五六七八九十]个)\\s*活动(?![期价日费中前后时力量动])", Kind::field, {"广告活动"}, false, "活动"},
    // ---- the original currency named by its currency: 日元原币, 美元原币金额, 原币口径
    // The sales in the rows' own currency, with the currency it is said in
    // or the basis named after it (销售额，日元原币; 销售额（原币口径）).
    {"销售额[，,、\\s]*[（(]?(?:日元|日币|美元|美金|欧元|英镑|加元|澳元|墨西哥比索)?的?原币(?:口径|金额|计价)?[）)]?",
     Kind::metric, {"销售额（原币）"}, false, "原币"},
    // ---- the whole of the figure just named: 广告费的盘子有多大, 毛利体量, 销量大盘, 毛利规模多大
    // (the plan sums it; alone, 盘子 and 体量 are the sales)
    {"(?<=费|额|量|利|润|存|单|率|击|光|gmv|acos|数)\\s*的?\\s*(?:总盘子|盘子|总体量|体量|大盘|总盘|总规模|规模)\\s*(?:分别|各自|一共|总共|大概|大约)?\\s*(?:有|是)?\\s*(?:多大|多少|几何)?",
     Kind::fixed, {""}, false, "盘|体量|规模"},
    // ---- units, measure words and money slang: the unit tells the figure.
    // 镑 where it ends an amount (多少镑, 几千镑): the pound, as 欧 is the euro.
    {"(?<=多少|几|[十百千万亿0-9kw])\\s*镑(?=[的呢吗啊呀吧了]|[^\\x{4e00}-\\x{9fff}]|$)", Kind::fixed, {"英镑"}, false, "镑"},
    // 票, the trade's count of orders (出了几票, 走了多少票, 上周几票); 票据, 票务 and the like stay.
    {"(?:(?:卖|出|接|收|进|来|下|成交|发|走|跑)(?:了|到|咗|出)?)?有?(?:多少|几多|几)\\s*票(?![据务房价数额根选])",
     Kind::metric, {"订单量"}, false, "票"},
    // An amount of money after the time or the site it is of, no figure named
    // (昨天多少钱, 黑五那天总共多少钱, 加拿大站上月多少加元, 上周一共几万日元, 英国站近30天多少镑):
    // the sales, in the currency named if one is; the currency is the currency
    // reader's. Beside any other figure of money (广告费上月多少钱, 广告费上月多少刀)
    // the amount is that figure's, and after a thing's noun (库存多少钱, 运费多少钱) its
    // price or cost, which stays asked.
    {"^(?!.*(?:费|额|毛利|利润|净利|利率|价|成本|广告|花|投|烧|砸|赚|挣|业绩|流水|收入|营收|回款|进账|gmv|acos|cpc|roas|revenue|sales|spend|profit|cost|fee|margin|price))"
     ".*?\\K(?<=[天周月年度号日旬末初底期站区部牌店])\\s*(?:一共|总共|共|总计|合计|加起来|到底|大概|大约|又|都)?\\s*(?:有|是)?\\s*"
     "(?:多少|几多|几)(?:\\s*个(?=\\s*[十百千万亿kw]))?(?:\\s*[十百千万亿kw])*"
     "(?:\\s*钱|(?=\\s*(?:[\\x{4e00}-\\x{9fff}]{1,3}?(?:元|币|镑|圆)|镑|欧|刀乐?|美金|美刀"
     "|(?<![a-z])(?:usd|eur|gbp|jpy|cad|dollars?|euros?|yen|pounds?)(?![a-z]))))"
     "(?=\\s*(?:[\\x{4e00}-\\x{9fff}]{1,3}?(?:元|币|镑|圆)|镑|欧|刀乐?|美金|美刀"
     "|(?<![a-z])(?:usd|eur|gbp|jpy|cad|dollars?|euros?|yen|pounds?)(?![a-z]))?"
     "\\s*(?:[啊呀呢哦啦嘛了]|[，,。.!！?？~～；;…]|$))",
     Kind::metric, {"销售额"}, false, "多少|几"},
    // Pieces counted with no figure named and nothing else they could count
    // (近30天各品牌多少件, 上周一共几千pcs): the pieces sold. Beside stock,
    // shipping or returns they stay as typed.
    {"^(?!.*(?:量|单|库存|存|货|仓|退|发|补|采购|入|在途|可售|卖|销|售|stock|inventor|qty|unit|sold|sell))"
     ".*?\\K(?:一共|总共|共|总计|合计|大概|大约|都)?\\s*(?:有|是)?\\s*(?:多少|几多|几)(?:\\s*[十百千万kw])*\\s*(?:件|pcs)"
     "(?=\\s*(?:[啊呀呢哦啦嘛了]|[，,。.!！?？~～；;…]|$))",
     Kind::metric, {"销量"}, false, "件|pcs"},
    // Stock still to sell counted in pieces (还有多少个可以卖, 剩几件能卖): the units in stock.
    {"(?:还|还剩|剩下?)(?:有)?\\s*(?:多少|几)\\s*(?:个|件|pcs)\\s*(?:货|库存)?\\s*(?:能|可以|可)\\s*(?:卖|售|发)",
     Kind::metric, {"可售库存"}, false, "卖|售|发"},
    // An amount in thousands or ten thousands before a figure of money
    // (卖了多少k的销售额, 几个w的毛利): the figure's amount; the name reads it.
    {"(?:(?:卖|售|销|成交|做|跑|冲|赚|挣|花|烧|投)(?:了|出|到|掉){0,2}\\s*)?(?:有)?(?:多少|几多|几)(?:\\s*个)?(?:\\s*[十百千万亿kw])+\\s*的?\\s*"
     "(?=销售额|营业额|成交额|gmv|业绩|流水|毛利|利润|广告费|广告花费|广告销售额)",
     Kind::fixed, {""}, false, "k|w|十|百|千|万|亿"},
    // Rankings and groupings: a count and an account or store word after a
    // list of platforms (SC、VC两个账号, VC和SC这两个店) counts the platforms
    // named, one account each: the platforms' own rows, as 号 right after a
    // platform is. A count after one platform alone (亚马逊两个店) is its stores.
    {"(?:(?<=[、和与及跟/，,](?:vc|sc|tk|tt|抖音))|(?<=[、和与及跟/，,](?:amz|亚马逊|沃尔玛))|(?<=[、和与及跟/，,]temu)|(?<=[、和与及跟/，,](?:tiktok|amazon))|(?<=[、和与及跟/，,]walmart))"
     "\\s*(?:这|那)?\\s*(?:两|俩|三|四|五|[2-5])\\s*(?:个|家)\\s*的?(?:账号|账户|帐号|号|店铺|店)(?![码段面])",
     Kind::fixed, {"店铺"}, false, "号|账户|店"},
    // English counts in words. A count before the rows it ranks and the
    // superlative that orders them (the three campaigns with the highest
    // spend, 5 brands with the most orders): the front rows of that order.
    {"(?<![a-z0-9.])(?P<n>[0-9]{1,3}|(?:one|two|three|four|five|six|seven|eight|nine|ten|twenty)(?![a-z]))"
     "(?=\\s+[a-z]+(?:\\s+[a-z]+)?\\s+with\\s+the\\s+(?:highest|lowest|most|least|biggest|largest|smallest|greatest|fewest|best|worst)(?![a-z]))",
     Kind::top, {"前"}, false, "with the"},
    // How much did a site or a brand sell (how much did Germany sell): the
    // sales; the name between is the value readers' own, in English or as the door
    // wrote it (the UK store: 英国站).
    {"(?<![a-z])how\\s+much\\s+did(?=\\s+(?:the\\s+)?(?:[a-z]+|\\p{Han}{1,8})(?:\\s+(?:[a-z]+|\\p{Han}{1,8}))?\\s*(?<![a-z])(?:sell|sold)(?![a-z]))",
     Kind::metric, {"销售额"}, false, "how much did"},
    {"(?<![a-z])how\\s+many\\s+did(?=\\s+(?:the\\s+)?(?:[a-z]+|\\p{Han}{1,8})(?:\\s+(?:[a-z]+|\\p{Han}{1,8}))?\\s*(?<![a-z])(?:sell|sold)(?![a-z]))",
     Kind::metric, {"销量"}, false, "how many did"},
    {"(?<![a-z])how\\s+(?:much|many)\\s+did\\s+(?:the\\s+)?(?:[a-z]+|\\p{Han}{1,8})(?:\\s+(?:[a-z]+|\\p{Han}{1,8}))?\\s*(?<![a-z])\\K(?:sell|sold)(?![a-z])",
     Kind::fixed, {""}, false, "how much did|how many did"},
    // ---- how much money one click costs (多少钱一次点击, 点一次多少钱): the cost per click,
    // never the click count
    {"多少钱\\s*(?:一|每)次\\s*点击|(?:一|每)次\\s*点击\\s*(?:要|得|花|大概|大约)?\\s*多少钱|点(?:一|每)次\\s*(?:要|得|花|大概|大约)?\\s*多少钱",
     Kind::metric, {"CPC"}, false, "次"},
    // ---- everyday words of the ads and the stock
    // An ad type between the grouping word and the campaigns or ad groups
    // (每个SP活动, 各SB广告组, 每个SP广告活动): the type, then a row per campaign.
    {"(?:各个|每一个|每个|各|每|按照|按)\\s*sp\\s*(?:广告)?(?:活动|计划)(?![期价日费中前后时力量动])", Kind::fixed, {"SP 每个广告活动"}, false, "sp"},
    {"(?:各个|每一个|每个|各|每|按照|按)\\s*sp\\s*(?=(?:广告)?组)", Kind::fixed, {"SP 每个"}, false, "sp"},
    {"(?:各个|每一个|每个|各|每|按照|按)\\s*sb\\s*(?:广告)?(?:活动|计划)(?![期价日费中前后时力量动])", Kind::fixed, {"SB 每个广告活动"}, false, "sb"},
    {"(?:各个|每一个|每个|各|每|按照|按)\\s*sb\\s*(?=(?:广告)?组)", Kind::fixed, {"SB 每个"}, false, "sb"},
    {"(?:各个|每一个|每个|各|每|按照|按)\\s*sd\\s*(?:广告)?(?:活动|计划)(?![期价日费中前后时力量动])", Kind::fixed, {"SD 每个广告活动"}, false, "sd"},
    {"(?:各个|每一个|每个|各|每|按照|按)\\s*sd\\s*(?=(?:广告)?组)", Kind::fixed, {"SD 每个"}, false, "sd"},
    // The stock in the warehouses (仓里库存还有多少, 仓库里的货, 在仓库存): the
    // stock dataset's figure, which bare 库存 is there; 在途 and 库龄 stay theirs.
    {"(?:(?<![\\x{4e00}-\\x{9fff}])|(?<=[在的]))(?:仓库|仓)(?:里面|里头|里边|里|中|内)的?\\s*(?:库存|货物|货)(?![龄])"
     "|在(?:仓库|仓)(?:里面|里|中|内)?的?\\s*库存(?![龄])",
     Kind::fixed, {"可售库存"}, false, "仓"},
    // ---- a count unit after a quantity: goods going out, counted in pieces
    // (出了多少件货, 走了几件): the pieces sold; its money and its orders stay
    // with their own readers (出了几单 is the order count's).
    {"(?<![发退支付拿调输产提指演杰突超])(?:出|走)(?:了|出去|出)?\\s*(?:多少|几)\\s*(?:件|个|pcs)\\s*(?:货物|货)?",
     Kind::metric, {"销量"}, false, "出|走"},
    // ---- borrowed registers: the war room, the sports desk and the stock market
    // A borrowed word with the catalogue's word in brackets after it (各战区（国家）,
    // 军团（销售小组）, 个股（公司SKU）, 弹药（广告费）, 战果（销售额）, 浮盈（毛利）,
    // 上半场（上月上半月）): the bracketed word decides, whatever the borrowed one could be.
    {"(?:战区|军团|阵地|弹药|战果|战绩|战功|战报|个股|板块|仓位|浮盈|手续费|上半场|下半场|成绩单|积分榜|排行榜)"
     "\\s*[（(]\\s*(?:就是|也就是|即|指)?\\s*(?P<d>[^（）()，,。；;：:\\s]{1,12})\\s*[）)]",
     Kind::aside, {}, false, "（|("},
    // A figure named, then the borrowed word in brackets as its gloss (广告费（就当手续费）,
    // 销售额（战果）): the figure says it; the gloss goes.
    {"(?<=费|额|量|利|存|数)\\s*[（(]\\s*(?:就当|当作|当成|算作|算是|就是|也就是|即)?\\s*"
     "(?:手续费|弹药|战果|战绩|战功|浮盈|成交额|成交量|仓位|储备|后勤补给|补给)\\s*[）)]",
     Kind::fixed, {""}, false, "（|("},
    // War room. The report and the battle cry are how it is asked (上周战报：, 按天列战报,
    // 全线出击); the whole army is the whole business (全军: no filter); a campaign is
    // the event it names (黑五战役: 黑五); a person's troops are the person (王芳这一路兵马).
    {"战报\\s*[：:，,]?|全线出击\\s*[，,]?|全军(?:上下)?(?:的)?|(?<=[\\x{4e00}-\\x{9fff}a-z0-9])战役"
     "|(?:这一?路|那一?路|手下|带的|的)?\\s*兵马",
     Kind::fixed, {""}, false, "战报|出击|全军|战役|兵马"},
    // A war zone after a site or a country (美国战区, 日本战区) is that site; each zone is each country.
    {"(?:(?<=[各每按分])|(?<=每个|哪个|各个))战区", Kind::fixed, {"国家"}, false, "战区"},
    {"(?<=[\\x{4e00}-\\x{9fff}a-z])(?<![各每按分个全])战区", Kind::fixed, {"站"}, false, "战区"},
    // A legion is a sales team: each legion by the teams, after a department (一部军团) that department.
    {"(?:(?<=[各每按分])|(?<=每个|哪个|各个))军团", Kind::fixed, {"销售小组"}, false, "军团"},
    {"(?<=[\\x{4e00}-\\x{9fff}a-z0-9])(?<![各每按分个全])军团", Kind::fixed, {""}, false, "军团"},
    // Ammunition is the ad spend (弹药消耗, 弹药打了多少); a position is a warehouse (各仓阵地,
    // 各阵地); reserves are the stock (库存储备, 各仓储备); the supply line is the stock on its way.
    {"弹药(?:消耗|开销|花费|用量)?", Kind::fixed, {"广告费"}, false, "弹药"},
    {"仓(?:库)?阵地", Kind::fixed, {"仓库"}, false, "阵地"},
    {"(?:(?<=[各每按分])|(?<=每个|哪个|各个))阵地", Kind::fixed, {"仓库"}, false, "阵地"},
    {"(?<=库存)储备|储备(?=库存)", Kind::fixed, {""}, false, "储备"},
    {"(?<![国外金资])储备(?![金粮])", Kind::fixed, {"库存"}, false, "储备"},
    {"后勤补给(?:线)?|补给线", Kind::fixed, {"在途库存"}, false, "补给"},
    // The spoils and the score (战果, 战绩, 战功, 成绩单, 成绩): the figures the question names
    // beside them; with none named the figure stays asked.
    {"(?:的)?(?:战果|战绩|战功|战况成绩|成绩单|成绩)", Kind::fixed, {""}, false, "战果|战绩|战功|成绩"},
    // Taking and scoring (打下了多少单, 拿下多少, 打出了多少销售额, 销量打了多少件): the figure made.
    // Orders taken so (打下了多少单, 拿下几单) are the order count.
    {"(?:打下|拿下|打出|斩获|收获|打)(?:了)?\\s*(?:多少|几)(?:个|笔)?(?:订单(?![量数额金价号])|单子|单(?![位价号据元量数]))",
     Kind::metric, {"订单量"}, false, "打|拿下|斩获|收获"},
    {"(?:打下|拿下|打出|斩获|收获|打)(?:了)?(?=\\s*(?:多少|几)(?!\\s*(?:个|笔)?(?:订单|单)))", Kind::fixed, {"有"}, false,
     "打|拿下|斩获|收获"},
    // Sports desk. A league table is the ranking (积分榜, 排行榜, 榜单); its head is the first.
    {"积分榜|排行榜|排位榜|榜单|(?<![上登打冲霸夺])榜(?![首单样])", Kind::fixed, {"排名"}, false, "榜"},
    {"榜首", Kind::fixed, {"冠军"}, false, "榜首"},
    // The podium and the last rounds by their count (三甲, 四强, 八强, 十强): the front rows.
    {"三甲", Kind::fixed, {"前三"}, false, "三甲"},
    {"(?<![0-9零一二三四五六七八九十])四强", Kind::fixed, {"前四"}, false, "四强"},
    {"(?<![0-9零一二三四五六七八九十])八强", Kind::fixed, {"前八"}, false, "八强"},
    {"(?<![0-9零一二三四五六七八九十])十强", Kind::fixed, {"前十"}, false, "十强"},
    // The final whistle after a period (Q3收官, 本月收官) is the period; the match is how it is asked.
    {"(?<=[0-9a-z季月年周度])\\s*收官(?:战|阶段)?", Kind::fixed, {""}, false, "收官"},
    {"(?:的)?比赛", Kind::fixed, {""}, false, "比赛"},
    // The halves of the period named before them (上月上半场, 今年下半场); with no period named they stay.
    {"(?<=月)上半场", Kind::fixed, {"上半月"}, false, "半场"},
    {"(?<=月)下半场", Kind::fixed, {"下半月"}, false, "半场"},
    {"(?<=年)上半场", Kind::fixed, {"上半年"}, false, "半场"},
    {"(?<=年)下半场", Kind::fixed, {"下半年"}, false, "半场"},
    // A match of two (德国对英国，谁赢了): the two, compared; the winner is the higher.
    {"(?<=[\\x{4e00}-\\x{9fff}a-z0-9])\\s*(?:对阵|对决|对|pk|vs\\.?)\\s*(?=[\\x{4e00}-\\x{9fff}a-z0-9])(?![比于应照标账])",
     Kind::fixed, {"和"}, false, "对|pk|vs", false, "赢|输|胜"},
    {"谁(?:赢|胜)(?![率面])(?:了|出)?", Kind::fixed, {"谁高"}, false, "赢|胜"},
    {"谁输(?:了)?", Kind::fixed, {"谁低"}, false, "输"},
    // Stock market. The close of a day is that day (截至昨天收盘: to yesterday); a look at the
    // positions at the close is a look at the stock (收盘看仓位); positions are the stock, those
    // not yet arrived the stock on its way.
    {"(?:的)?收盘(?:时|后)?(?!价)(?:\\s*看\\s*仓位)?(?=\\s*[：:，,的]|\\s*$)", Kind::fixed, {""}, false, "收盘"},
    {"(?:还)?(?:没|未)(?:到账|到货|到仓|入仓)的\\s*仓位", Kind::fixed, {"在途库存"}, false, "仓位"},
    {"仓位", Kind::fixed, {"库存"}, false, "仓位"},
    // Candlesticks by their grain (日K线, 周K, 月K线): the rows by that grain, which a
    // grain named after them (日K线：上周每天的) says again.
    {"(?<![a-z])日k(?:线|图)?(?![a-z])(?!\\s*[：:])(?!.*(?:每|按|逐)\\s*(?:一)?(?:天|日))", Kind::fixed, {"按天"}, false, "k"},
    {"(?<![a-z])日k(?:线|图)?(?![a-z])\\s*[：:](?!.*(?:每|按|逐)\\s*(?:一)?(?:天|日))", Kind::fixed, {"按天，"}, false, "k"},
    {"(?<![a-z])日k(?:线|图)?(?![a-z])\\s*[：:，,]?(?=.*(?:每|按|逐)\\s*(?:一)?(?:天|日))", Kind::fixed, {""}, false, "k"},
    {"(?<![a-z])周k(?:线|图)?(?![a-z])(?!\\s*[：:])(?!.*(?:每|按|逐)\\s*(?:一)?(?:个)?周)", Kind::fixed, {"按周"}, false, "k"},
    {"(?<![a-z])周k(?:线|图)?(?![a-z])\\s*[：:](?!.*(?:每|按|逐)\\s*(?:一)?(?:个)?周)", Kind::fixed, {"按周，"}, false, "k"},
    {"(?<![a-z])周k(?:线|图)?(?![a-z])\\s*[：:，,]?(?=.*(?:每|按|逐)\\s*(?:一)?(?:个)?周)", Kind::fixed, {""}, false, "k"},
    {"(?<![a-z])月k(?:线|图)?(?![a-z])(?!\\s*[：:])(?!.*(?:每|按|逐)\\s*(?:一)?(?:个)?月)", Kind::fixed, {"按月"}, false, "k"},
    {"(?<![a-z])月k(?:线|图)?(?![a-z])\\s*[：:](?!.*(?:每|按|逐)\\s*(?:一)?(?:个)?月)", Kind::fixed, {"按月，"}, false, "k"},
    {"(?<![a-z])月k(?:线|图)?(?![a-z])\\s*[：:，,]?(?=.*(?:每|按|逐)\\s*(?:一)?(?:个)?月)", Kind::fixed, {""}, false, "k"},
    // A sector after a platform or a channel (Amazon-SC板块) is that value; each sector
    // (platform or channel?) stays asked. A count of shares (五只个股) is that many.
    {"(?<=[\\x{4e00}-\\x{9fff}a-z0-9])(?<![各每按分个])板块", Kind::fixed, {""}, false, "板块"},
    {"(?<=[0-9一两二三四五六七八九十几])[只支](?=个股)", Kind::fixed, {"个"}, false, "个股"},
    // A share named by its code (个股ED-2001) is the SKU of that code, whichever SKU field holds it.
    {"个股\\s*(?P<d>[a-z0-9]+(?:[_-][a-z0-9]+)+)(?![a-z0-9_-])", Kind::aside, {"这个SKU"}, false, "个股"},
    // Floating gains are the profit the question can see, the gross profit.
    {"浮盈|浮动盈利", Kind::metric, {"毛利"}, false, "浮"},
    // ---- a count asked before its time and scope, its selling verb last (多少件 昨天 一共卖了,
    // 多少钱 上个月 德国 卖了, 几单 上周 美国站 卖出去了): the verb's figure in the unit asked, pieces
    // the pieces sold, money the sales; the words between are read as they stand. Only
    // a selling verb ends the clause: another verb after the count (多少件 昨天 退了) leaves it asked.
    {"(?:多少|几多|几)(?:\\s*[十百千万kw])*\\s*(?:件|pcs(?![a-z]))"
     "(?=[^，,。.!！?？;；]{0,40}?(?:卖(?:出去|出|掉|完)?|售出|销出|(?<![发退进调支付输导流产拿取外提])出)(?:了)?\\s*(?:[啊呀呢哦啦嘛]|[，,。.!！?？~～；;…]|$))",
     Kind::metric, {"销量"}, false, "件|pcs", false, "卖|售|销|出"},
    {"(?:多少|几多)\\s*(?:钱|金额)"
     "(?=[^，,。.!！?？;；]{0,40}?(?:卖(?:出去|出|掉|完)?|售出|销出)(?:了)?\\s*(?:[啊呀呢哦啦嘛]|[，,。.!！?？~～；;…]|$))",
     Kind::metric, {"销售额"}, false, "钱|金额", false, "卖|售|销"},
    {"^.*?(?:多少|几多|几)(?:\\s*[十百千万kw])*\\s*(?:件|pcs|单|订单|钱|金额)[^，,。.!！?？;；]{0,40}?"
     "\\K(?:一共|总共|共|总计|合计|都)?\\s*(?:卖(?:出去|出|掉|完)?|售出|销出|(?<![发退进调支付输导流产拿取外提])出)(?:了)?"
     "(?=\\s*(?:[啊呀呢哦啦嘛]|[，,。.!！?？~～；;…]|$))",
     Kind::fixed, {""}, false, "件|pcs|单|钱|金额", false, "卖|售|销|出"},
    // ---- borrowed registers, wider: the war room's and the ranking desk's own words by what they stand for
    // The main battlefield after a site or a country (美国主战场) is that site; alone it stays asked.
    {"(?<=[\\x{4e00}-\\x{9fff}a-z])\\s*主战场", Kind::fixed, {"站"}, false, "主战场"},
    // Provisions and reinforcements are the stock, those on the way the stock on its way
    // (前线粮草, 在途援军); the front line before them is how it is asked.
    {"在途(?:的)?(?:援军|援兵|粮草)", Kind::fixed, {"在途库存"}, false, "援|粮草"},
    {"(?:前线|前方)?(?:的)?(?:粮草|援军|援兵)", Kind::fixed, {"库存"}, false, "援|粮草"},
    {"(?:前线|前方)(?:的)?(?=库存|储备)", Kind::fixed, {""}, false, "前线|前方"},
    // This battle after the event it names (黑五到网一这场战役, 会员日那一仗): the event.
    {"(?<=[\\x{4e00}-\\x{9fff}a-z0-9])\\s*(?:这一?|那一?)(?:场|次)?\\s*(?:战役|仗|硬仗|战斗)", Kind::fixed, {""}, false,
     "战役|仗|战斗"},
    // Shots fired (弹药打出去多少): the figure spent; fighting to now after a period (今年打到现在) is that period.
    {"(?:打|砸|花)出去(?:了)?(?=\\s*(?:多少|几))", Kind::fixed, {"有"}, false, "出去"},
    {"(?<=[年月周度])\\s*(?:一路)?打到(?:现在|今天|目前|如今)(?:为止)?", Kind::fixed, {""}, false, "打到"},
    // The whole spoils (总战果, 总战绩): the figures named beside them, as the spoils are.
    {"(?:的)?总(?:战果|战绩|战功)", Kind::fixed, {""}, false, "战果|战绩|战功"},
    // The spearhead company is the top unit by the figure the question names (哪个小组是尖刀连，销量最高);
    // with no figure the ranking stays asked.
    {"(?:是|当)?(?:尖刀连|尖刀排|尖刀班)", Kind::fixed, {""}, false, "尖刀"},
    // A brand's or a team's troops are that brand or team (Aurora这支部队, 一组的部队).
    {"(?<=[\\x{4e00}-\\x{9fff}a-z0-9])\\s*(?:这一?支|那一?支|的)?\\s*部队", Kind::fixed, {""}, false, "部队"},
    // Ranking desk. The exam's top three (状元, 榜眼, 探花) and the medals (金牌, 银牌, 铜牌) are the
    // first three places; the podium (冠亚季军, 前三甲) the top three; the sales champion the top seller
    // by the sales; a tiger-and-dragon list the ranking; asking for a champion the top one.
    {"状元|(?:拿|夺|得|获)?(?:了)?金牌", Kind::fixed, {"排第一"}, false, "状元|金牌"},
    // Who among the developers (开发里谁拿金牌): the developers, each.
    {"(?<=开发)(?:里面|里头|里|中|当中|之中)(?=\\s*谁)", Kind::fixed, {""}, false, "开发"},
    {"前三甲", Kind::fixed, {"前三"}, false, "三甲"},
    {"冠亚季军|冠亚军季军", Kind::fixed, {"前三"}, false, "冠亚"},
    {"(?:(?:销售|业务员?)(?:里面|里头|里|中|当中)?\\s*)?(?:谁|哪个|哪位)(?:是|当|拿了?)?销冠|销冠是(?:谁|哪个|哪位)",
     Kind::fixed, {"哪个销售销售额最高"}, false, "销冠"},
    {"销冠", Kind::fixed, {"销售额最高的销售"}, false, "销冠"},
    {"龙虎榜", Kind::fixed, {"排名"}, false, "龙虎榜"},
    {"[，,]?\\s*给(?:我)?(?:个|一个)冠军", Kind::fixed, {""}, false, "冠军"},
    // ---- TikTok Shop by its English name run on (tiktokshop, TTshop): the platform TikTok.
    // Run on (tiktokshop, ttshop); written apart, the English reader takes it.
    {"(?<![a-z0-9_-])(?:tiktok|tt|tk)(?:shop|store)(?![a-z])", Kind::value, {"TikTok"}, false, "shop|store"},
    // ---- the rows' own currencies as the basis the sales are counted on (销售额按原币统计, 销售额，以原币计,
    // 销售额用原币看): the amount in each row's currency, as 原币销售额; 按 here opens no grouping.
    {"销售额[，,、\\s]*(?:按照|按|以|用)\\s*原(?:始)?币(?:种)?\\s*(?:口径)?\\s*(?:来|去)?\\s*(?:统计|计算|汇总|展示|显示|算|计|看|列)?",
     Kind::metric, {"销售额（原币）"}, false, "原币|原始币"},
    // ---- the date of now (当前日期, 目前的日期): now, as 当前 alone; the date restates it and
    // asks for no row per day.
    {"(?:当前|目前)\\s*的?\\s*日期(?![范区段间内])", Kind::fixed, {"当前"}, false, "日期"},
    // ---- layouts: one row (cell, column, line) per unit (一天一格, 一国一行, 每个仓一栏, 一个品牌一列)
    // is the grouping by that unit, read as 每 and the unit; the grouping reader then takes the unit
    // (a unit no dataset has stays asked) and a grouping the plan holds already is the same one.
    {"一(?:个|家|条|位)?(?=(?![国仓站店]\\s*一(?:行|格|栏|列|排|条)(?![业情为程李动表式目名序量数件]))(?:(?!一)[\\x{4e00}-\\x{9fff}]){1,4}?\\s*一(?:行|格|栏|列|排|条)(?![业情为程李动表式目名序量数件]))",
     Kind::fixed, {"每"}, false, "一行|一格|一栏|一列|一排|一条"},
    {"(?:每|各|一)(?:个|家|条|位)?(?![国仓站店]\\s*一(?:行|格|栏|列|排|条)(?![业情为程李动表式目名序量数件]))(?:(?!一)[\\x{4e00}-\\x{9fff}]){1,4}?\\K\\s*一(?:行|格|栏|列|排|条)(?![业情为程李动表式目名序量数件])",
     Kind::fixed, {""}, false, "一行|一格|一栏|一列|一排|一条"},
    // The field's one-character names, which the field's readers take only as typed apart.
    {"(?:一|每|各)(?:个|家)?国\\s*一(?:行|格|栏|列|排|条)(?![业情为程李动表式目名序量数件])", Kind::fixed, {"每个国家"}, false, "一行|一格|一栏|一列|一排|一条"},
    {"(?:一|每|各)(?:个)?仓\\s*一(?:行|格|栏|列|排|条)(?![业情为程李动表式目名序量数件])", Kind::fixed, {"每个仓库"}, false, "一行|一格|一栏|一列|一排|一条"},
    {"(?:一|每|各)(?:个)?站\\s*一(?:行|格|栏|列|排|条)(?![业情为程李动表式目名序量数件])", Kind::fixed, {"每个站点"}, false, "一行|一格|一栏|一列|一排|一条"},
    {"(?:一|每|各)(?:个|家)?店\\s*一(?:行|格|栏|列|排|条)(?![业情为程李动表式目名序量数件])", Kind::fixed, {"每个店铺"}, false, "一行|一格|一栏|一列|一排|一条"},
    {"(?<![a-z])one\\s+(?:row|line|column|cell)\\s+(?=(?:per|for\\s+each|each|a)\\s+[a-z])", Kind::fixed, {""}, false,
     "row|line|column|cell"},
    // ---- a platform restated by a store word after 这个/那个 (VC那个号, TikTok那个店, 亚马逊这家店铺):
    // that platform's own accounts, as VC号 is; 哪个号 and 每个号 stay the channel field's.
    {"(?<=vc|sc|tk|tt|amz|amazon|tiktok|walmart|temu|亚马逊|沃尔玛|抖音)\\s*(?:这个|那个|这家|那家)\\s*(?:账号|账户|帐号|店铺|号|店)(?![码段名长员主])",
     Kind::fixed, {"店铺"}, false, "号|账户|店"},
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
    {money, "块钱|块|元钱|钱", "钱数|钱|金额|费用"},
    {pieces, "件|台|只|套|双|盒|箱|支|张|瓶|包|条|把|pcs", "件数|个数|数量|货"},
    {one, "个", nullptr},
    {orders, "单子|订单|单|笔|票", "单子|订单数|订单|单数|单"},
    {people, "个人|人", "人数|人"},
};

// A currency after the amount is the money of the figure; it stays for the
// currency reader, and is looked at, not taken.
const char* const kCurrencyAhead =
    "(?=\\s*(?:[\\x{4e00}-\\x{9fff}]{0,3}?(?:元|币|镑|圆)|欧(?=[的呢吗啊呀吧]|[^\\x{4e00}-\\x{9fff}]|$)|刀乐?(?=[的呢吗啊呀吧]|[^\\x{4e00}-\\x{9fff}]|$)|美金|美刀|卢布|比索|克朗|卢比|里拉|兰特"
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
    // 销售 after a word that picks a field's member (哪个销售出单最多, 每个销售出了多少单)
    // is the sales person, and the verb is what follows it.
    {"卖|(?<![各按每哪分个位名]销)售|(?<![各按每哪分个位名])销售|销|成交", "卖|售|销|成交", false,
     {{"销售额"}, {"销量"}, {"销量"}, {"订单量"}, {}, {"销量"}}},
    // Spending on ads: 投, 烧 and 砸 are the trade's own verbs of it; 花 and
    // 消耗 only after the ad they count for (广告花的钱, 哪个活动花钱最多) or
    // beside what only the datasets of the spend hold (a campaign, an ASIN).
    {"投|烧|砸", "投|烧|砸", true, {{"广告花费", "广告费"}, {}, {}, {}, {}, {"广告花费", "广告费"}}},
    {"(?<=广告|投放|推广|活动|广告组)\\s*(?:花|消耗)", "花|消耗", true,
     {{"广告花费", "广告费"}, {}, {}, {}, {}, {"广告花费", "广告费"}}},
    {"花|消耗", "花|消耗", true, {{"广告花费", "广告费"}, {}, {}, {}, {}, {"广告花费", "广告费"}}, true},
    // Money coming in: the sales amount, however it is counted. 回款 and 回笼
    // are the payments collected on what was sold, which no label counts: asked.
    {"回来|进账|到账|入账", "回|进账|到账|入账", true, {{"销售额"}, {}, {}, {}, {}, {"销售额"}}, false, true},
    // Ordering: the orders, and the people who place them.
    {"下单|下了单|下", "下", false, {{}, {}, {"订单量"}, {"订单量"}, {"订单量"}, {}}},
    // The domestic marketplaces' verb of a buyer's order (拍下, 拍了): the
    // pieces or the orders by the unit after it; its people and its money
    // (几个人拍, 拍了多少钱: paid or only placed?) stay as typed.
    {"拍下|拍", "拍", false, {{}, {"销量"}, {}, {"订单量"}, {}, {}}},
    // The seller's verbs of goods going out (出了多少件货, 走了几件, 出单最多,
    // 跑了多少单 is the order row's): the pieces or the orders by the unit or noun after them; their
    // money and a bare amount stay as typed. 出 that ends a verb of showing or
    // paying (列出, 导出, 支出) is none; 出货 is the lexicon's. 发(货) is shipping, which no label counts.
    {"(?<![列导拉调给做展显输提支指看找退])出(?!货)|走", "出|走", false, {{}, {"销量"}, {}, {"订单量"}, {}, {}}},
};

const char* const kAspect = "(?:\\s*(?:了|出|掉|去|到|咗|回来|进来)){0,2}";
// 几个w and 多少个k count ten thousands and thousands, not pieces.
const char* const kHowMany = "(?:多少|几多|几)(?:\\s*个(?=\\s*[十百千万亿kw]))?(?:\\s*[十百千万亿kw])*";
// The superlatives of a ranked figure (卖钱最多, 烧钱最猛, 花钱最少).
const char* const kMost = "最\\s*(?:多|猛|狠|凶|大|高)";
const char* const kLeast = "最\\s*(?:少|低|小)";
// What the pieces are of, after their measure word (多少件商品, 几件货).
const char* const kGoods = "(?:货|商品|产品|东西|宝贝|货品)?";
// What may stand between the goods and their count (的有多少件, 的一共几件, 的加起来多少个).
const char* const kCountedAs = "(?:(?:一共|总共|共|合计|总计|加起来|加在一起|算下来|大概|大约)?\\s*(?:有|是)?)";
const char* const kDegree = "(?:贼|特别|非常|很|挺|超级|超|蛮|相当|太|比较|更|要|较|还)?";

// The labels a unit after a figure's own name fits (订单 多少 个, 销量几件):
// the unit is then that figure's, and goes with it.
const std::vector<std::pair<const char*, std::vector<Unit>>> kLabelUnits = {
    {"订单量", {orders, one}}, {"销量", {pieces, one}}, {"销售额", {money}}, {"毛利", {money}},
    {"广告花费", {money}}, {"广告费", {money}}, {"广告销售额", {money}},
    {"库存", {pieces, one}}, {"可售库存", {pieces, one}}, {"在途库存", {pieces, one}},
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
                            "|(?:了)?\\s*" + kHowMany + "\\s*(?:块钱|块|钱)?)",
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
            // The verb made the goods' description, the count after it (卖出去的有多少件, 卖掉的货一共几件,
            // 售出的总共多少个, 下的单有几个): the same figure in the same unit.
            add(verb + kAspect + "\\s*的\\s*" + (unit == pieces || unit == one ? kGoods : "") + "\\s*" + kCountedAs + "\\s*" +
                    kHowMany + "\\s*(?:" + m + ")(?![月周天年季日号])",
                Kind::metric, labels, v.needs, false, m);
            // The goods counted with no measure word (出了多少货, 走了几件货 aside).
            if (unit == pieces)
                add(verb + kAspect + "\\s*" + kHowMany + "\\s*(?:货品|货)(?![款币])", Kind::metric, labels, v.needs, false, "货");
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
    // ---- everyday personas: a ranking and the field right after it (CPC最低的活动是哪个,
    // 点击最多的活动, 花费最高的那个活动): the campaigns, as after 哪个.
    add("(?:(?<=最[高低多少大小贵好差强弱猛]的)|(?<=最便宜的)|(?<=最[高低多少大小贵好差强弱猛]的那个)|(?<=最[高低多少大小贵好差强弱猛]的那些))"
        "\\s*活动(?![期价日费中前后时力量动])",
        Kind::field, {"广告活动"}, "活动");
    // What a market bought (德国上月买了多少, 美国站近7天买了几件): its
    // customers' purchases seen from the shop, the pieces sold. Without such a subject 买
    // may be the seller's own buying (备货, 采购), and money or goods after it (买了多少钱,
    // 买了多少货) may be either: those stay as typed.
    add("(?:国|站|日本|加拿大|墨西哥|市场)(?:那边|这边)?"
        "(?:\\s*(?:上|本|这|近|昨|今|前|去|过去|最近)[^\\s，,。；;买卖]{0,6}?)?\\s*\\K"
        "买(?:了|到|走)?\\s*(?:多少|几)\\s*(?:件|个)?(?!\\s*(?:[钱块元刀货单笔天周月年]|美|欧|英|日|人民币|[0-9a-z]))",
        Kind::metric, {"销量"}, "买");
    // The rows' own currency beside any everyday name of the sales amount (日本站原币收入,
    // 营收（原币）, 原币GMV), as beside its label.
    add("原币(?:的)?(?:销售收入|收入|营收|营业额|成交额|成交金额|gmv|流水)"
        "|(?:销售收入|收入|营收|营业额|成交额|成交金额|gmv|流水)[，,、\\s]*[（(]?原币(?:口径|金额|计价)?[）)]?",
        Kind::metric, {"销售额（原币）"}, "原币");
    return out;
}

// The stretch after a figure's name that names its unit (订单 多少 个, 订单有几个,
// 销量几件, 销售额多少块): read as the amount alone, where the unit fits the figure.
const rt::Regex& unit_after_label() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>([] {
        std::string all;
        for (const UnitWords& w : kUnits) all += (all.empty() ? "" : "|") + std::string(w.measure);
        // The goods the figure counts and what is left of them may stand between
        // (在途的货还有多少件, 可售还剩几件).
        return "\\s*(?:的\\s*" + std::string(kGoods) + ")?\\s*(?:还有|还剩|剩下|还剩下|剩|现在有|目前有|有|是|一共|总共|共|大概|大约|大概有|一共有)?\\s*(?P<q>" + std::string(kHowMany) +
               ")\\s*(?P<u>" + all + ")(?=\\s*(?:[呢吗啊呀吧啦哦嘛噻哈]|[^\\x{4e00}-\\x{9fff}]|$))";
    }());
    return re;
}

// A verb of reaching a figure around its name (冲到多少, 跑了多少销售额, GMV冲到多少了):
// how the amount is asked, not what; the verb goes, the figure's name stays.
// 到 and 达到 alone reach it too (毛利到多少了, 销量达到多少).
const char* const kReach = "(?:(?:冲|跑|做|整|干|搞)(?:了|到|出|出了)?|(?:达|涨|升)?到了?)";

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

// An amount in thousands or ten thousands alone after a figure's name
// (毛利有几个w了, 销售额多少k): the amount, where the figure is money.
const rt::Regex& magnitude_after_label() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        "\\s*(?:有|是|一共|总共|共|大概|大约|大概有|一共有)?\\s*(?:多少|几多|几)(?:\\s*个)?(?:\\s*[十百千万亿kw])+"
        "(?=\\s*(?:[了呢吗啊呀吧啦哦嘛噻哈]|[^\\x{4e00}-\\x{9fff}]|$))");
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

bool counts_things(rt::u32view label) {
    for (const auto& [l, units] : kLabelUnits)
        if (rt::u8to32(l) == label) return std::find(units.begin(), units.end(), money) == units.end();
    return false;
}

}  // namespace units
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

const std::vector<Row>& rows() {
    static const std::vector<Row>& table = rt::keep([] {
        std::vector<Row> out;
        std::vector<RawRow> all = kRows;
        for (RawRow& r : units::rows()) all.push_back(std::move(r));
        for (const RawRow& r : all) {
            std::vector<u32> labels;
            for (const char* l : r.labels) labels.push_back(rt::u8to32(l));
            out.push_back({r.pattern, r.kind, std::move(labels), r.with_ad_value,
                           gate_of(r.needs), r.names_metric, gate_of(r.also), r.each, r.alone});
        }
        return out;
    }());
    return table;
}

namespace {

// The gate lists' words by their first code point, each with its list; the
// lists holding an empty word, which every text opens. Made once the rows
// (which make the lists) are.
struct GateIndex {
    std::unordered_map<char32_t, std::vector<std::pair<u32view, int>>> by_first;
    std::vector<int> always;
};

const GateIndex& gate_index() {
    static const GateIndex& index = rt::keep([] {
        rows();
        GateIndex out;
        const std::vector<std::vector<u32>>& lists = gate_lists();
        for (size_t list = 0; list < lists.size(); ++list)
            for (const u32& word : lists[list]) {
                if (word.empty()) out.always.push_back(static_cast<int>(list));
                else out.by_first[word[0]].push_back({u32view(word), static_cast<int>(list)});
            }
        return out;
    }());
    return index;
}

}  // namespace

void open_gate_lists(u32view q, std::vector<signed char>& open) {
    const GateIndex& index = gate_index();
    open.assign(gate_lists().size(), 0);
    for (int list : index.always) open[list] = 1;
    for (size_t i = 0; i < q.size(); ++i) {
        auto words = index.by_first.find(q[i]);
        if (words == index.by_first.end()) continue;
        u32view rest = q.substr(i);
        for (const auto& [word, list] : words->second)
            if (!open[list] && rest.substr(0, word.size()) == word) open[list] = 1;
    }
}

}  // namespace harbex::kestrun::seller_words_detail
