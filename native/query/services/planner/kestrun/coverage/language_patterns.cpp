// Language by the class of a whole clause: a pattern over a few heads and
// slots (给 + audience + 看), so that a wording of the class no row lists is
// read too.
#include "coverage/language_rows.hpp"

namespace harbex::kestrun::language_rows {

namespace {

// The slots of the class patterns: each a few words of one kind.

const Slot kSlots[] = {
    // words of degree before an adjective, and the adjectives a figure is judged by
    {"degree", "贼|特别|非常|很|挺|超级|超|蛮|相当|太|好|真|巨|比较|有点|有些|偏|过于|更|这么|那么"},
    {"adjective", "多|高|大|好|少|低|小|差|快|慢|贵|便宜|猛|惨|夸张|离谱|厉害|不错|一般|正常|稳|够|强|弱|值|对|准|行"},
    // who the figures are for
    {"audience", "老板|领导|上级|上司|老大|老总|总监|经理|主管|组长|财务|会计|同事|团队|客户|甲方|总部|大家|运营|采购|计划员|我们|我|自己"
                 "|董事会|管理层|高层|合伙人|投资人|股东"
                 "|boss|manager|team|client|customer|board|management|leadership|execs?|cfo|ceo|finance|stakeholders?|investors?"},
    // what they are for: a report, a meeting, a review
    {"purpose", "复盘|周报|日报|月报|季报|年报|周会|例会|月会|晨会|早会|开会|会议|汇报|述职|总结|对账|参考|过目|存档|备档"
                "|备用|报告|简报|ppt|备货|补货|订货|进货|采购|备料|排产|盘点|核对|做账|结账|报税|定价|选品|决策|评估|考核"
                "|review|report|meeting|presentation|planning|forecasting|budgeting|restocking|replenishment|reordering"
                "|recap|deck|slides|reconciliation|analysis|records?"
                "|qbr|mbr|wbr|standup|stand-up|all-hands|sync|catch-up|offsite|town\\s*hall|kickoff|kick-off"},
    // what a plan is made of: 做计划, 定预算 (a verb before it: 计划 alone may be a campaign)
    {"plan", "计划|规划|预算|预测|排期|方案|策略|打算|安排|目标|备货计划|采购计划|补货计划"},
    // what a review is about: 做活动复盘, 写大促总结 (never alone: 活动 may be a campaign)
    {"topic", "活动|大促|促销|推广|营销|投放|上新|新品|节日|节庆|备货|补货|清仓|直播|冲量|冲单|业绩|项目"},
    // what a shop does to its sales for a while: 有活动, 在做大促, 冲量
    {"event", "整活|搞事|活动|大促|促销|秒杀|折扣|打折|满减|团购|直播|闪购|清仓|优惠|会员日|品牌日|上新|冲量|冲单|冲销量|冲业绩|冲排名|冲榜"},
    // what a seller fears for the stock: 断货, 压货
    {"risk", "断货|缺货|断仓|断码|卖断|卖空|卖断货|爆仓|压货|压库存?|积压|滞销|超卖|库存积压|货不够|货不足|不够卖|来不及补"},
    // what a seller decides from the figures: 补货, 加预算
    {"decision", "补货|备货|订货|进货|加单|追单|下单|补单|调货|调拨|发货|清仓|促销|降价|涨价|打折|加预算|加投|停投|减投|砍预算|加推广|停推广|做活动|上活动|报活动|砍单|减单"},
    // how soon
    {"urgency", "急求|非常急|很急|挺急|比较急|着急|急用|急需|急要|急|赶紧|赶快|尽快|尽早|越快越好|越早越好|早点|及时|马上|立刻|立即"
                "|快点|快些|速度|在线等|坐等|急等|等回复|等你回复|在等|等着|紧急|加急|特急|急求|速回|速回复|优先处理|优先|非常重要|很重要|挺重要|重要"
                "|asap|urgent"
                "|urgently|quickly|quick"},
    // a verb of showing after an audience or a purpose
    {"showing", "看看|看一下|看下|看一眼|看|用|参考|过目|审阅|审|汇报|确认|参详"},
    // the verbs that hand the figures over
    {"handing", "发给|拿给|交给|报给|汇报给|提供给|转给|递给|拿去给|发|给|让|供"},
    // the verbs that put figures side by side, or in a table
    {"placing", "列|罗列|摆|放|排列|排|拼|合|并|汇总|整理|贴|拉|做|弄|整|归"},
    {"together", "一起|一块儿|一块|一张表|一个表|同一张表|一张|表格|表里|表中|一列|一行|一栏|一排"},
    // where the figures are sent
    {"place", "群里|群|邮箱|邮件|微信|钉钉|飞书|企业微信|企微|表格里|文档里|文档"},
    // when, in a day, they are needed
    {"hour", "今晚|明晚|今早|明早|一早|晚上|下午|上午|早上|中午|待会儿|待会|一会儿|一会|等会儿|等会|等下"},
    // a deadline that is no period of the data: 下班前, 开会前
    {"deadline", "下班前|下班之前|下班|收工前|收工|散会前|开会前|开会之前|会前|午饭前|饭前|睡前|截止前|今晚前|明早前"
                 "|汇报前|汇报之前|交差前|交报告前|例会前|周会前|晨会前|早会前|述职前|复盘前"},
    // the forms figures are put in
    {"form", "表格|报表|表|清单|列表|图表|excel|csv"},
    // interjections: a run of sighs and calls
    {"interjection", "[啊呀哦嘛呢吧啦呗哈嗯噢喔哎咦呵哇哟呦嘿诶欸唉哼嘞咯呃]"},
    // who is greeted, and when: 您好, 老师好, 各位好, 早上好
    {"greeted", "您|你|老师|各位|大家|亲|老板|领导|同事|同学|朋友|早上|上午|中午|下午|晚上|早|晚"},
    // who the asker is when new: 新来的运营, 刚入职的同事
    {"role", "新同事|新员工|新人|新手|运营|同事|员工|实习生|助理|专员|分析师|小白|成员|同学"},
    // what a new asker is still learning
    {"learning", "业务|系统|数据|产品线|流程|后台|情况|工作|这块|这边|这里|公司|环境"},
    // a word for the figures of a plan that binds a metric: 及其数量, 相关数据
    {"figure", "数值|数据|数字|数|值|信息|情况|指标"},
    // who else a request may come from: the audience, and the people around the asker
    {"party", "老板|领导|上级|上司|老大|老总|总监|经理|主管|组长|财务|会计|同事|团队|客户|甲方|乙方|总部|运营|采购|计划员"
              "|隔壁|邻居|别人|人家|朋友|家里人|家人|亲戚|同行|对面|楼上|楼下|合作方|厂家|供应商|老师|同学"},
    // instructions to the assistant on how to answer: the form, and what to leave out
    {"answer_form", "数字|数值|数|结果|答案|结论|表格|表|一张表|列表|清单|json|markdown|md|csv|excel|纯文本|文本|一行|一句话|一段话"},
    {"needless", "解释|解释说明|说明|分析过程|分析|废话|啰嗦|多说|过程|计算过程|推导|思路|原因|理由|赘述|铺垫|寒暄|客套话|客套|套话|啰嗦|啰唆|罗嗦|啰|唠叨|絮叨"
                 "|评论|点评|建议|总结|文字|描述|备注|注释|额外内容|其他内容|别的内容|多余内容|开场白"},
    // what a body or a device cannot do well: 眼神不太好, 手机打字慢, 年纪大了看不清
    {"body", "眼神|眼睛|视力|眼|老花眼|耳朵|手指|手|腰|颈椎|脑子|记性|年纪|岁数|字|手机|电脑|网速|网络|网|信号|键盘|输入法|打字|屏幕"},
    {"ailment", "不太好使|不好使|不太好|不大好|不好|不太行|不行|不灵光|不灵|不方便|看不清楚|看不清|看不太清|花了|大了|差|慢|卡|小|坏了|没电了"},
    {"requester", "用户|使用者|提问者|提问人|业务方|需求方"},
    // the verbs of a relayed request
    {"requesting", "请求|询问|提问|问题|问|希望|需要|想要|想|要求|需求|咨询|要"},
    // what a row does for the whole, in a seller's words: carries it (拉动增长, 扛大旗) or drags it (拉后腿, 掉链子)
    // what a user story's purpose does with the figures: 以便安排客服排班, 用于月度结算, so that I can plan
    // what a user story's purpose does with the figures: decisions and actions, never a verb
    // of looking or counting (核对, 算, 统计: what follows them is a figure looked at)
    {"act", "安排|调整|分配|决定|评估|复盘|结算|优化|规划|制定|准备|判断|考虑|决策|对账|做账|排班|补货|备货|加单"
            "|调价|定价|选品|跟进|改进|提升|控制|管控|申请|审批|沟通|报销|结账|报税|下单|调拨|发货|清仓|促销|降价|涨价"
            "|出价|竞价|开会|讨论|整理|更新|设定|设置|确定|考核|付款|订货"},
    {"en_act", "plan|decide|adjust|allocate|assess|evaluate|optimi[sz]e|prepare|schedule|budget|forecast|reorder|restock"
               "|replenish|price|bid|close\\s+the\\s+books|book|file|brief|present|set|staff|order|improve|manage|prioriti[sz]e"
               "|cut|raise|lower|rebalance|tune"},
    // a manager's verbs of gathering and settling figures: 沉淀成表, 梳理成清单, 对齐一下
    {"jargon", "沉淀|梳理|整理|汇总|拉通|拉齐|对齐|同步|盘点|盘|归档|固化|输出|闭环|收口|落|出|做|弄|整"},
    // a manager's words for the whole of a figure: 广告费的盘子, 销售额体量
    {"whole", "总盘子|盘子|总体量|体量|大盘|基本盘|底盘|总盘"},
    {"carrying", "拉动增长|带动增长|拉增长|带增长|撑起增长|贡献增长|撑起来|扛起来|拉后腿|扯后腿|扛大旗|挑大梁|唱主角|撑场面|撑场子"
                 "|扛把子|掉队|掉链子|冒尖|冒头|出彩|发力|拖累大盘|拖累|扛业绩|撑业绩|挑大头|占大头|扛大头|出力|贡献大|贡献多|扛住|顶住"
                 "|拉胯|拉垮|带飞|躺赢|划水|摸鱼|扛事|顶事|撑住"},
    // ---- the cutesy register: the terms of endearment a writer calls the other side or
    // themself by (亲, 宝宝, 小可爱, 人家, 本宝宝); 宝贝 alone is a listing, so only 宝贝儿 is one
    {"endearment", "本宝宝|本宝|宝宝们|宝宝|宝子们|宝子|宝贝儿|宝儿|宝|亲爱哒|亲爱滴|亲爱的|亲爱|亲亲|亲们|亲|小可爱们|小可爱"
                   "|小仙女们|小仙女|仙女们|仙女|姐妹们|姐妹|集美们|集美|家人们|老铁们|老铁|人家"},
};


// Language by its class. A pattern is matched where nothing else owns any
// of its code points, so a clause never takes content from another reader.
const ClassPattern kClasses[] = {
    // the audience: 给老板看, 发给领导, 拿给财务过目, 要给客户看
    {R"re((?:要|需要|得|准备|好|想)?(?:{handing})(?:{audience})们?(?:{showing})?(?:{showing})?)re", A},
    // the audience waiting: 老板急着要, 领导等着看
    {R"re((?:{audience})(?:在|正在)?(?:{urgency}|等)着?(?:要看|要用|要|看|用)?)re", A},
    // where they are sent: 发群里, 发到邮箱, 贴到文档里
    {R"re((?:发到|发在|发进|发|放到|贴到|贴在|同步到|同步)(?:{audience})?的?(?:{place})+里?)re", A},
    // the purpose: 做个复盘用, 写周报用, 开周会要用, 汇报用, 准备月会用, 拿去汇报, 晚上开会用
    {R"re((?:{hour})?(?:为了|用于|用来|拿来|拿去|准备|要|开|写|做|出|弄|整|交|赶)?(?:个|一个|一份|份|一下|下)?(?:{topic})?的?(?:{purpose}))re"
     R"re((?:时|的时候)?(?:要用|用的|用|需要|要)?)re",
     A},
    // English: for my boss, for the weekly report, asap
    {R"re((?<![a-z])(?:for|to)\s+(?:my\s+|our\s+|the\s+)?(?:weekly\s+|monthly\s+)?(?:{audience}|{purpose})s?(?![a-z]))re", A},
    {R"re((?<![a-z])(?:daily|weekly|monthly|quarterly)\s+(?:{purpose})s?(?![a-z]))re", A},
    // a plan the figures feed: 准备计划, 定预算用, 做备货计划
    {R"re((?:为了|用于|用来|拿来|要|准备|方便|好)?(?:做|写|定|订|排|出|弄|整|准备|制定|安排|调整|参考|对)(?:个|一个|一份|份|下|一下|好)?)re"
     R"re((?:{topic})?的?(?:{plan})(?:时|的时候)?(?:要用|用的|用|参考|需要|要)?)re",
     A, "为用拿要准方好做写定订排出弄整制安调参对"},
    // a worry the figures answer: 怕断货, 担心压货, 就怕卖断
    {R"re((?:我们|我|因为|主要是|就是|有点|比较|很|非常|特别|有些)*(?:怕|担心|害怕|就怕|生怕|防止|避免|以防|担忧|顾虑|防着))re"
     R"re((?:会|要|又|再|出现)?(?:{risk})(?:了|啊|呀|的情况)?)re",
     A, "我因主就有比很非特怕担害生防避以顾"},
    {R"re((?<![a-z])(?:(?:we|i)\s*(?:['’]\s*(?:re|m)|\s+are|\s+am)\s+)?(?:a\s+bit\s+|really\s+|very\s+|quite\s+|a\s+little\s+)?)re"
     R"re((?:worried|concerned|afraid|nervous)\s+(?:about|of)\s+(?:(?:a|the|possible|potential|more)\s+)?)re"
     R"re((?:stock[\s-]?outs?|running\s+out(?:\s+of\s+stock)?|out[\s-]of[\s-]stocks?|over[\s-]?stock(?:ing)?|dead\s+stock|shortages?)(?![a-z]))re",
     A, "wiarcqvn"},
    {R"re((?<![a-z])(?:to\s+(?:avoid|prevent)|in\s+case\s+of)\s+(?:a\s+|any\s+)?(?:stock[\s-]?outs?|over[\s-]?stock(?:ing)?|shortages?)(?![a-z]))re", A, "ti"},
    // a decision the figures are for: 看看要不要补货, 决定是否加预算, 考虑需不需要降价
    {R"re((?:看看|看一下|看下|看|判断|决定|确认|评估|想想|考虑|商量|研究|定)?(?:一下|下)?)re"
     R"re((?:要不要|需不需要|该不该|用不用|是否要|是否需要|是否|是不是要|还要不要)(?:{decision}))re",
     A, "看判决确评想考商研定一下要需该用是还"},
    // the sales context a seller gives: 上个月中旬有活动, 那周在做大促, 正好在冲量
    {R"re((?:那周|那几天|那段时间|当时|那时|那时候|这期间|期间)?(?:刚好|正好|恰好|正在|在|刚)?(?:有|做|搞|办|参加|参与|上了|报了|跑|开|打|在))re"
     R"re((?:了)?(?:个|一个|一场|场|一波|波|一次)?(?:{event})(?:活动)?(?:了)?(?![的得]))re",
     A, "那当这期刚正恰在有做搞办参上报跑开打"},
    // the phase of a sale after the dates that bound it: 11月1号到15号大促预热期
    // (the event alone before 的 is content: 上个月打折的销售额 counts the discounted sales)
    {R"re(的?(?:(?:{event})(?:(?:预热|蓄水|爆发|正式|返场|冲刺|高峰)(?:期间|期|阶段)?|期间|期|阶段|(?!的))|(?:预热|蓄水|爆发|返场|冲刺)(?:期间|期|阶段)?))re", When::after_window, "的整搞活大促秒折打满团直闪清优会品上冲预蓄爆正返高"},
    // the effect of a push, asked as its figure: 冲量的效果：销量多少
    {R"re((?:{event})的?(?:效果|成效|结果|表现)(?:怎么样|如何|咋样)?[:：]?)re", A, "整搞活大促秒折打满团直闪清优会品上冲"},
    // urgency: 急, 急急急, 赶紧, 尽快
    {R"re((?:{urgency})+(?:着要|着用|要|用)?)re", A},
    // 快 alone, set apart at the question's end (卖了多少钱啊 快): haste, never
    // the speed of a sale (卖得快 is joined to its verb)
    {R"re((?<=[\s啊呀吧哈呢,，!！])快(?:快|点|些)*(?=[\s!！。.~～]*$))re", A, "快"},
    // where the asker will read it, at the question's end (发我 路上看, 车上瞄一眼)
    {R"re((?:在)?(?:路上|车上|地铁上|高铁上|飞机上|机场|手机上|电脑上)(?:看|瞄|瞅|用)(?:一眼|一下|下)?(?=[\s!！。.~～]*$))re", A,
     "在路车地高飞机手电"},
    // a deadline: 下班前要, 晚上要用, 开会前发我 (an hour alone may be a period: 昨天下午)
    {R"re((?:{deadline})(?:之前|前)?(?:就|能|可以)?(?:要用|要|需要|给我|发我|给到|用|出来|发一下|发)?)re", A, "下收散开会午饭睡截今明汇交例周晨早述复"},
    {R"re((?:{hour})(?:之前|前)?(?:就|能|可以)?(?:要用|要|需要|给我|发我|给到|用|出来|发一下))re", A, "今明一晚下上早中待等"},
    // interjections
    {R"re((?:{interjection})+)re", A},
    // putting figures side by side: 摆在一起, 放一起, 列个表, 附上, 摆出来
    {R"re((?:{placing})(?:在|到|成|进)?(?:{together})(?:里|中)?(?:看看|看|展示|显示|对比|比)?)re", A},
    {R"re((?:{placing}|出|给|来)(?:个|一个|张|一张|份|一份)(?:{form}))re", A},
    {R"re((?:附上|附带|附加|贴上|带上|顺带|顺便带上|摆出来|放出来|贴出来|亮出来|罗列出来|列出来|排出来))re", A},
    // a yes-or-no question over a figure the plan shows: 高不高, 正不正常, 涨没涨,
    // 是不是很多, 有没有变多; the figure answers it (with the comparison, when asked)
    {R"re((?:是不是|是否|算不算|会不会)?(?:{degree})?)re"
     R"re((?:({adjective})不\1|正不正常|合不合理|健不健康|理不理想|达不达标|划不划算|严不严重|明不明显|稳不稳定|厉不厉害|夸不夸张|离不离谱|靠不靠谱))re",
     When::with_figures},
    {R"re((涨|降|跌|增|减|变|升|掉|亏|赚|涨价|降价|增长|下降|下滑|提升)了?没有?\1?了?)re", When::with_figures,
     "涨降跌增减变升掉亏赚下提"},
    {R"re((?:是不是|是否|算不算|会不会|有没有)(?:{degree})?(?:变)?(?:{adjective})(?:了|的)?)re", When::with_figures, "是算会有"},
    // a comment after a figure: 贼多吧, 挺高的, 是不是太少了; before 的 and a
    // noun it is a condition (毛利很高的品牌), and where it ranks the order owns it
    {R"re((?:{degree})(?:{adjective})(?:了|的)?(?:[吧吗啊呀呢哦哈啦么])*(?=\s*(?:[，,。.!！?？~～；;、…]|$)))re", When::with_figures},
    {R"re((?<![多大高快好])(?:{adjective})(?:了|的)?[吧吗么](?=\s*(?:[，,。.!！?？~～；;、…]|$)))re", When::with_figures},
    // only, before the rows taken: 只需要第一名, 只要前三
    {R"re((?:只|仅)(?:需要|需|要|想要|想看|看|取|留|保留|显示|列|给)?)re", When::limited, "只仅"},
    // the topic a question is about, right after it: 美国这块, 广告花费这边
    {R"re((?:这|那)一?(?:块儿?|边|方面|部分|头))re", When::after_content},
    // 各 after the metrics or currencies it asks each of: 订单量和销量各多少, 人民币和美元各是多少
    {R"re(各(?:自|是|有)?(?=多少|几))re", When::after_metric},
    // 各 after the values the plan groups, before how many are left: 美国仓和德国仓各还有多少可售
    {R"re(各(?:自|是|都)?(?:还|又|只|才)?(?:有|剩|剩下)?(?=多少|几))re", When::grouped},
    // what is left, right after the stock just named: 库存还剩多少, 可售还剩下几件, stock left
    {R"re((?:还剩下|还剩|剩下|剩余|只剩|剩)(?=\s*(?:多少|几))|(?<![a-z])(?:is\s+|are\s+)?left(?![a-z]))re", When::after_metric},
    // the total of the metric just named: 毛利总额, 可售库存总数
    {R"re(总(?:额|数|量|值|和|计)|之和)re", When::after_metric},
    // which of the values named is ahead, after 谁: 美国和日本销售额谁多, 谁的销量高
    {R"re((?:更|比较|要)?(?:多|高|大|好|少|低|强|差)(?:一些|一点|些)?)re", When::after_who},
    // converting, right before the currency the plan converts to: 折人民币, 折算成美元
    {R"re((?:折合|折算|折|换算|换|转换|转)(?:成|为)?)re", When::before_currency},
    // splitting the rows: 拆一下, 拆开来看, 细分下
    {R"re((?:拆分|拆开|拆|细分|切分|切开|划分|区分|分开)(?:来|成)?(?:一下|下)?(?:看看|看|展示|显示)?)re", When::grouped},
    // the rest after an exclusion, with the warehouses' own word: 其他FBA仓, 别的仓, 其余的仓库
    {R"re((?:其他|其它|其余|别的|剩下|剩余|另外)的?(?:fba)?(?:仓库|仓)?)re", When::after_exclusion},
    // the difference of a comparison: 差了多少, 相差几, 差距多大
    {R"re((?:相差|差了|差距|差值|差额|差(?![评]))(?:有)?(?:多少|几|多大|多)?)re", When::compared},
    // ---- units: the gap asked by its direction, of values set side by side:
    // 一部比二部毛利高多少, A比B多卖了多少件, 比去年少赚了几个w
    {R"re((?:高|低|多|少|大|小)(?:了|出)?(?=\s*(?:多少|几)(?!\s*的)))re", When::compared, "高低多少大小"},
    {R"re((?:多|少)(?=\s*(?:卖|赚|挣|花|烧|投|出|下|跑|进|接|销)(?:了|出|掉)?\s*(?:多少|几)|\s*(?:销量|销售额|订单量|毛利|广告花费|广告费)\s*(?:[呢吗啊呀吧]|[，,。.!！?？~～；;]|$)))re", When::compared, "多少"},
    // setting the values against each other: 比较下, 对一下, pk一下, 孰高, 比个高低
    {R"re((?:对比|比较|对照|对标|对|比)(?:一下|下(?![个单午月周年季旬半一])|一比|一对)|(?<![a-z])pk(?:一下|下)?(?![a-z]))re"
     R"re(|孰(?:更)?(?:多|高|大|好|少|低|强|差)|(?:比个|分个)?高低)re", When::compared},
    // greetings: 您好, 老师好呀, 各位早上好, hi there, good morning
    {R"re((?:{greeted})们?(?:{greeted})?好(?:呀|啊|哇|哦|啦)?|哈喽|哈啰|嗨)re", A},
    {R"re((?:亲爱的|亲们|亲)(?=[,，、!！~～\s]))re", A},
    {R"re((?<![a-z])(?:hi|hello|hey|hiya|good\s+(?:morning|afternoon|evening))(?:\s+(?:there|all|team|everyone|guys|folks))?(?![a-z]))re", A},
    // excusing oneself: 不好意思打扰了, 抱歉打扰一下, 冒昧问一下, 再问一个很基础的问题
    {R"re((?:不好意思|抱歉|对不起|冒昧|打扰|叨扰)(?:一下|下|了|啦|您|你|大家|再|又)*)re", A},
    {R"re((?:我|想|我想|再|还|又|另外|顺便)*(?:问|请教|咨询|求教)(?:您|你)?(?:一下|下|个|一个|两个|几个))re"
     R"re((?:(?:很|比较|可能|有点|特别|非常)*(?:基础|简单|小白|初级|笨|傻|小)的?)?(?:问题)?)re",
     A},
    // asking whether one may: 请问能帮我查, 可以按月份列出来吗
    {R"re((?:请问|想问|麻烦问下|麻烦)?(?:能不能|可不可以|能否|可否|能够|可以|能|可))re"
     R"re((?=帮|麻烦|给|请|查|看|统计|列|拉|告诉|算|整理|导出|提供|汇总|按|把|出|分|发|说|讲))re",
     A},
    // English asking: could you, would you kindly, I'd like to know, sorry to bother you
    {R"re((?<![a-z])(?:could|would|will|can)\s+(?:you|u)(?:\s+(?:please|kindly|pls))?(?![a-z]))re", A},
    {R"re((?<![a-z])(?:kindly|(?:i\s*['’]?\s*d|i\s+would)\s+like\s+to\s+(?:know|see|get|have|check))(?![a-z]))re", A},
    // British courtesy with its apostrophes: if you don't mind, if you'd be so kind, if it's no bother
    {R"re((?<![a-z])(?:if\s+(?:you|u)\s*(?:['’]\s*d|would)\s+be\s+so\s+kind|if\s+(?:you|u)\s+(?:do\s+not|don\s*['’]?\s*t|would\s+not|wouldn\s*['’]?\s*t)\s+mind)re"
     R"re(|if\s+it\s*(?:['’]\s*s|\s+is)\s+(?:no\s+bother|not\s+too\s+much\s+(?:trouble|bother))|if\s+that\s*(?:['’]\s*s|\s+is)\s+(?:ok|okay|alright|all\s+right|fine))re"
     R"re(|when\s+(?:you|u)\s*(?:['’]\s*ve|\s+have|\s+get)\s+(?:a\s+)?(?:moment|minute|sec|second|mo|tick))(?![a-z]))re", A},
    {R"re((?<![a-z])(?:sorry|excuse\s+me|pardon)(?:\s+to\s+(?:bother|trouble|disturb)(?:\s+you)?(?:\s+again)?)?(?![a-z]))re", A},
    // a new asker: 我是新来的运营, 刚入职, 我是新人, 还不太熟悉业务, 在熟悉系统中
    {R"re((?:我|本人)?(?:是|算是|作为)?(?:一(?:个|名|位))?(?:新来|刚来|新入职|刚入职|新到岗|刚到岗|新加入|刚加入))re"
     R"re(的?(?:公司|这边|这里|团队)?(?:不久|没多久)?的?(?:{role})?(?:一枚)?)re",
     A},
    {R"re((?:我|本人)(?:是|算是)(?:一(?:个|名|位))?(?:新人|新手|小白|萌新|实习生|新同事|新员工)(?:一枚)?)re", A},
    {R"re((?:我|因为|由于)?(?:还|也|暂时|目前|对)?(?:不(?:太|是很|大|怎么)?|没那么)(?:熟悉|熟|懂|清楚))re"
     R"re((?:{learning})?)re",
     A},
    {R"re((?:我|因为)?(?:正在|在|还在|刚开始|开始)(?:熟悉|学习|摸索|上手)(?:{learning})?(?:中|阶段)?)re", A},
    {R"re((?<![a-z])(?:i\s*['’]?\s*m|i\s+am)\s+(?:new|a\s+new\s+(?:hire|joiner|member)|a\s+newbie|new\s+to\s+(?:this|the\s+team|the\s+company))(?:\s+here)?(?![a-z]))re", A},
    // thanks: 谢谢您的帮助, 提前感谢, 麻烦了, 辛苦啦, thanks a lot
    {R"re((?:非常|十分|万分|太|提前|先|真是|真的)?(?:谢谢|多谢|感谢|感恩|谢)(?:您|你们|你|大家|老师|大佬|亲|啦|了|哈|呀|啊)*)re"
     R"re((?:的(?:帮助|帮忙|支持|耐心|解答|时间|回复|关注|配合|付出|宝贵时间))?(?:了|啦|哈|呀)?)re",
     A},
    // the wishes and the waiting that close a letter: 祝您工作顺利, 顺祝商祺, 静候佳音, 期待您的回复, 盼复
    {R"re((?:顺祝|敬祝|预祝|祝|愿)(?:您|你们|你|大家|各位)?(?:工作顺利|生活愉快|一切顺利|身体健康|万事如意|天天开心)re"
     R"re(|心情愉快|工作愉快|商祺|时祺|安好|好运|顺利|愉快|开心|健康|好)+(?:哈|呀|啊|哦|！|!)*)re",
     A, "顺敬预祝愿"},
    {R"re((?:静候|恭候|静待|期待|期盼|盼|等候|等待|等)(?:您的|你的|您|你)?(?:佳音|回复|回音|答复|消息|复)(?:哈|呀|啊|哦)?)re", A,
     "静恭期盼等"},
    {R"re((?:百忙之中|百忙中|在百忙之中)(?:抽空|抽出时间)?)re", A, "百在"},
    {R"re((?:麻烦|辛苦|劳烦)(?:您|你们|你|大家)?(?:了|啦|哈|呀)+)re", A},
    {R"re((?<![a-z])(?:much\s+appreciated|appreciated|(?:i\s+)?appreciate\s+(?:it|your\s+help))(?![a-z]))re", A},
    {R"re((?<![a-z])(?:thanks|thank\s+you|thx|cheers|many\s+thanks)(?:\s+(?:a\s+lot|so\s+much|very\s+much|in\s+advance|again))?(?![a-z]))re", A},
    // an agent relaying what its user asks: 用户请求：, 代用户查询, 用户希望了解, 查询请求：
    // (the asker alone, or after a grouping lead, is no clause: 按用户 asks for a grouping by users)
    {R"re((?<![按依各每分])代?(?:{requester})的?(?:(?:{requesting})(?:了解|知道|查看|查询|获取|得到|看|统计)?(?:是|为)?[:：]?|[:：]))re", A},
    {R"re((?<![按依各每分])(?:代|帮|替|为)?(?:{requester})(?=查|统计|看|了解|询问|提问|获取|列|拉|算|整理|导出))re", A},
    {R"re((?:查询|统计|数据|取数|分析)?(?:请求|需求|任务|问题)(?:如下|是|为)?[:：])re", A},
    {R"re((?<![a-z])(?:the\s+)?(?:user|customer|client)s?\s+(?:asks?|asked|wants?|wanted|needs?|needed|would\s+like|is\s+asking|requests?|requested))re"
     R"re((?:\s+(?:to\s+(?:know|see|get|check)|for|about))?(?![a-z]))re",
     A},
    {R"re((?<![a-z])(?:user\s+)?(?:request|query|question|task)\s*:)re", A},
    // formal words: 统计区间为, 时间范围：, before the window
    {R"re((?:统计|查询|数据|时间|日期)(?:区间|周期|范围|口径|时段|时间段|期间|时间)(?:为|是)?[:：]?)re", When::before_window},
    // where the figures come from: 根据即时综合数据集, 基于现有数据
    {R"re((?:依据|根据|基于|按照|参照|使用|利用))re", When::before_source},
    {R"re((?:依据|根据|基于|按照|参照)(?:现有|已有|当前|系统)?的?(?:数据集|数据|报表))re", A},
    // a request relayed from someone else: 隔壁的人问, 财务那边要, 帮同事问一下, 客户那边让我查
    {R"re((?:帮|替|代)?(?:{party})(?:那边|这边|那头|那儿)?的?(?:人|同事|朋友|小伙伴|伙伴)?们?(?:在|刚|刚才|又|也)?)re"
     R"re((?:问我|问|想问|想知道|想了解|要看|想看|要|让我查|叫我查|让我看|托我问|托我查|催我|催)(?:一下|下)?)re", A},
    {R"re((?:帮|替|代)(?:{party})(?:那边|这边)?(?:查|看|问|拉|统计|算)(?:一下|下)?)re", A, "帮替代"},
    // the asker's eyes, hands or device: 眼神不太好, 手机打字慢, 年纪大了看不清, 网有点卡
    {R"re((?:我|我的|本人|人)?(?:{body}){1,2}(?:有点|有些|不太|比较|太|很|也|越来越|老)?(?:{ailment}){1,2}(?:了|啊|呀)?)re", A},
    // the basis the books use, which the figure already is: 入账口径, 按财务口径, 以系统口径为准
    {R"re((?:按|以|用|走)?(?:入账|记账|对账|账面|财务|结算|核算|系统|报表)(?:的)?口径(?:来|去)?(?:算|计|看|统计|为准)?)re", A},
    // a wish against the risk the figures show: 别断货了, 千万不要压货啊, 可别卖断了
    {R"re((?:千万|可|可千万|但愿|希望)?(?:别|不要|莫|别再|不要再)(?:又|再)?(?:{risk})(?:了|啊|呀|哦|啦)*)re", A, "千可但希别不莫"},
    // whether the figures are in yet, which the figures answer: 数据来了没, 出来了吗, 更新了没有
    // (never the complement of a verb of how the figure came about: 起来了没)
    {R"re((?:数据|数字|数|结果|战绩|成绩)?(?<![起回上进下过冲跑爬涨掉])(?:出来|来|到|更新|出)了(?:没有|没|吗|么|不))re", When::with_figures, "数结战成出来到更"},
    // reporting upwards: 汇总上报, 上报一下, 报送, 及时呈报
    // (never before a list of names: 汇总上报十二部、二部 may total them, and is asked)
    {R"re((?:汇总|统一|整理|及时|按时|尽快|马上|需要|要)?(?:上报|报送|呈报|报上去|报上来)(?:一下|下|给我)?(?![^，,。；;]{0,12}、))re", A},
    // a guess tagged on a comparison the plan carries, beside the figure asked in a clause of its
    // own: 销量是多少，不会比前天少吧; 应该比上周多吧，销售额多少 (alone it asks yes or no: asked)
    {R"re((?:(?<=多少[，,\s])|(?<=几[，,\s])|(?<=多少吧[，,\s])|(?<=多少呢[，,\s])))re"
     R"re((?:应该|估计|大概|可能|肯定)?(?:不会|不至于|该不会|总不会|是不是|是否|难道|应该|估计|大概|可能|肯定)(?:又|还|也|都)?(?=比))re"
     R"re(|(?:应该|估计|大概|可能|肯定)?(?:不会|不至于|该不会|总不会|是不是|是否|难道|应该|估计|大概|可能|肯定)(?:又|还|也|都)?)re"
     R"re((?=比[^，,。!！?？]{1,15}[，,。!！?？\s]+[^，,。!！?？]{0,20}(?:多少|几)))re",
     When::compared_periods, "应估大可肯不该总是难"},
    // the real figure asked for after a guess or a doubt: 具体多少, 实际是多少, 先给我实际数, 准确数字
    {R"re((?:先|再)?(?:给我|告诉我|说下)?(?:具体|实际|准确|确切|真实)(?:的)?(?:是|上|有)?(?:多少|几|(?:数字|数据|数值|数|值)(?:是多少|多少)?))re",
     When::with_figures, "先再给告说具实准确真"},
    // the check asked of a quoted figure: 查下实际的, 拉一下真实的, 真的假的, 是真是假, 再算一遍, 重新核一遍
    {R"re((?:具体|实际|准确|确切|真实|真正)(?:的)?(?:数字|数据|数值|数|值|情况)?(?=\s*(?:[，,。.!！?？~～；;]|$)))re",
     When::with_figures, "具实准确真"},
    {R"re(真的假的|是真是假|真的吗|真的么|是真的吗|靠谱吗|准吗)re", When::with_figures, "真是靠准"},
    {R"re((?:再|重新|帮我)?(?:算|核|核对|查|过|跑)(?:一遍|一下|一次|遍)(?:看看|看)?)re", When::with_figures, "再重帮算核查过跑"},
    // the figures themselves: 相关数据, 具体数值, 及其数量
    {R"re((?:相关|有关|对应|相应|具体|详细)的?(?:数据|数值|数字|信息|情况|指标))re", A},
    {R"re(及其(?:对应|相应|具体)?的?(?:{figure}))re", When::with_figures},
    {R"re(及其(?:对应|相应|具体)?的?(?:数量|数目))re", When::counts_only},
    // ---- a notice's opening formula: 经研究决定, 现决定, 经双方协商一致
    {R"re((?:经(?:双方)?(?:研究|讨论|商议|协商)(?:一致)?(?:决定|同意|确认)?|(?:现|特)(?:决定|同意))(?=[，,：:\s]))re", A, "经现特"},
    // ---- a notice's closing formula: 望知悉, 请查收, 敬请审阅
    {R"re((?:请|望|敬请|烦请|务请|谨请)?(?:予以)?(?:知悉|查收|查阅|审阅|审核|批示|核准|备案)(?:为盼|为荷|是荷)?)re", A},
    // ---- a document's measure clause: the figures counted in pieces (以件计, 按件数计算)
    {R"re((?:以|按)(?:件数|件)(?:计算|计|为单位|来算|算))re", When::counts_pieces, "以按"},
    // dictation: 给我报一下, 念一下, 汇报一下
    {R"re((?:给我|跟我|帮我|和我|向我)?(?:报|念|读|播报|汇报|报告|通报)(?:一下|下|一遍|个数|个数字))re", A},
    {R"re((?:给我|跟我|向我)(?:报|念|读|说|讲)(?:一下|下|说|讲|一遍)?)re", A},
    // a filler at the start of a clause: 呃, 额, 嗯那个
    {R"re((?<!\p{Han})(?:额|呃|嗯|唔)+)re", A},
    // where the figures go: 填到周报里, 写进报告, 放进表格
    {R"re((?:填到|填进|填在|填入|写到|写进|写在|放进|加到|贴进|用在)(?:{purpose}|{place}|{form})里?)re", A},
    // a period's report: 月度汇报, 年终总结
    {R"re((?:为了|准备|要|写|做)?(?:周度|月度|季度|年度|年终|年中|半年|季末|月底|年底)(?:{purpose})(?:用|要用)?)re", A},
    // the metric just named: ACOS这个指标, 毛利这个数
    {R"re((?:这个|这|那个|该|此)(?:指标|数据|数字|数|值|字段))re", When::after_content},
    // the effect a comparison is for: 看看促销的效果, 用来对比
    {R"re((?:想|我想|用来|用于|以便|方便|好|来|为了)?(?:对比|比较|评估|衡量|验证|检验|看看|看|知道|了解|看出|分析|总结)(?:一下|下)?)re"
     R"re((?:节日|节假日|{event}|投放|推广)?的?(?:效果|成效)(?:怎么样|如何)?)re",
     A},
    {R"re((?:用来|用于|以便|方便|为了)(?:对比|比较|对照))re", When::compared},
    // inside the dataset named: 物控库存周转数据集中
    {R"re((?:数据集|数据表|表)(?:中|内|里面|里))re", When::after_dataset},
    // a company named as a party, ours or the reader's: 我们公司, 我司, 贵司, 贵方
    {R"re((?<![按依各每分])(?:(?:我们|咱们|咱|我|本|贵)(?:公司|集团)|我司|本司|贵司|我方|贵方))re", A},
    // the period's formal tail: 本年度, 上季度
    {R"re(度)re", When::after_window},
    // the figure of the metric just named: 毛利数值; 在途库存数量 (of a count only: 库存金额 is another figure)
    {R"re(数值)re", When::after_metric},
    // the figure named as its part or its size: 毛利贡献, 销售额的产出, GMV体量
    {R"re(的?(?:贡献|产出|体量|规模|水平)(?:值|度)?)re", When::after_metric, "的贡产体规水"},
    // the span just read, pointed at: 万圣节到感恩节这段, 1号到10号那段时间
    {R"re((?:这|那)(?:一)?(?:段|阵子|阵)(?:时间|日子|期间)?)re", When::after_window, "这那"},
    // the top or tail of a ranking the plan orders: 头部品牌, 尾部的渠道
    {R"re((?:头部|腰部|尾部|排名靠前|靠前|靠后)的?)re", When::ranked, "头腰尾排靠"},
    {R"re(数量|数目)re", When::after_count},
    // only, with its verb, beside the value it keeps: 只看德国, 仅统计美国
    {R"re((?:只|仅|单)(?:看|要|查|统计|算)(?:一下|下)?)re", When::beside_value},
    // a demonstrative and a product noun before the code it points at: 那款ED-3002, 这个货HX-US-01-1001
    {R"re((?:这|那)(?:一个|个)?(?:款|货|品|产品|商品|单品|链接|型号|宝贝))re", When::beside_value},
    // 对 of a formal request: 对上周的销售额进行汇总
    {R"re(对(?=[^，,。；;]{1,30}?(?:进行|予以|做|作)))re", A},
    // a count or each before the field the plan groups by: 三个开发, 这两个组, 每一个品牌
    {R"re((?:这|那)?(?:[0-9]+|[一二两三四五六七八九十]+)(?:个|家|位|名|条|款)|所有的?|全部的?|每一个|每个|每)re",
     When::with_grouped_field},
    // under a value: Aurora品牌下, 柯洛森旗下, 一部下面的 (never 下周, 下单, 下降)
    {R"re((?:旗下|名下|底下|下面|下边|下属|下辖|之下|下(?![降滑跌单周礼星月个季年午旬次一半班载架线期批轮回游调沉])))re",
     When::under_value, "旗名底下之"},
    // the people of a team or department the plan keeps: 一部-A组那几个人, 二部的同事们
    {R"re((?:的|那|这)?(?:几个|几位|些|帮|群|一帮|一群|批)?(?:人|同事|同学|小伙伴|伙伴|兄弟|员工|成员)(?:们)?)re",
     When::people_of_group, "的那这几些帮群一批人同小伙兄员成"},
    // two fields crossed: 品牌×平台, 国家 x 渠道, 交叉表, 透视表
    {R"re(\s*(?:×|✕|✖|x|\*|乘以|乘)\s*)re", When::between_groupings, " 	　×✕✖x*乘"},
    {R"re((?:交叉|透视|矩阵|二维)(?:表格|表|分析|图|视图|报表|汇总)?|(?<![a-z])(?:pivot(?:\s+table)?|cross[\s-]?tab(?:ulation)?|matrix)(?![a-z]))re",
     When::crossed, "交透矩二pcm"},
    // hedges on precision: 粗略估一下, 估个数, 不用太精确, 差不多就行
    {R"re((?:(?:粗略|大概|大致|简单|大体|初步)地?)?估(?:算|计)?(?:一下|下|个数|个大概)?)re", A, "粗大简初估"},
    {R"re((?:不用|不必|无需|不需要|没必要)(?:太|很|特别|那么|非常)?(?:精确|精准|准确|准|细|详细|仔细)(?:的|地)?)re", A, "不无没"},
    {R"re((?:差不多|大差不差|大概齐)(?:的|地)?)re", A, "差大"},
    // a second ask announced: 另外，再看下; 对了
    {R"re(另外(?=[,，、\s]|再|还|也|帮|请|麻烦|看|查|顺便|给|想|问))re", A, "另"},
    // no hurry: 不急, 有空再看, 方便的话, 回头给我, no rush
    {R"re((?:也|并|倒)?不(?:是很|是太|太|用|必|怎么)?(?:着急|急|赶)|(?:有空|有时间|方便)(?:的话|的时候|时|再看|再说|吗)?)re"
     R"re(|(?:如果)?(?:可以|能)的话|回头(?:给我|发我|再看|看看|再说)?)re",
     A, "也并倒不有方如可能回"},
    {R"re((?<![a-z])(?:no\s+(?:rush|hurry)|not\s+urgent|whenever\s+you\s+can|at\s+your\s+convenience)re"
     R"re(|when\s+you\s+(?:get\s+a\s+chance|have\s+(?:a\s+)?(?:moment|minute|sec(?:ond)?|time)))(?![a-z]))re",
     A, "nwa"},
    {R"re((?<![a-z])(?:(?:quick|simple|small|silly|dumb)\s+(?:question|q)|(?:just\s+)?(?:curious|wondering))(?![a-z]))re", A, "qssdjcw"},
    // calling for help: 在吗, 求助, 求大佬, 帮个忙
    {R"re(在吗|在不在|有人吗|有人在吗|(?:急)?求(?:助|救|问|教|大佬|大神|各位|帮忙)(?:们)?|帮(?:个|帮)忙)re", A, "在有急求帮"},
    // the form of the answer: 直接给数, 只要数字, 用表格, 不用解释
    {R"re((?:直接|只要|只需要|只需|就要)(?:给|出|报|说|告诉我)?(?:个)?(?:数字|数据|结果|总数|数)(?:就行|就好|即可)?)re", A, "直只就"},
    {R"re((?:不用|不需要|无需|不必|别)(?:解释|分析|废话|啰嗦|多说|写过程|说明|讲原因)了?)re", A, "不无别"},
    {R"re((?:用|以|做成|出成|弄成)(?:{form})(?:的形式|形式)?(?:展示|呈现|给我|发我|列出来)?)re", A, "用以做出弄"},
    // official style: the head that opens a request (烦请, 兹需, 现申请调取, 请予, 敬请贵方协助)
    // and the formula that closes one (特此, 为盼, 是荷, 此致敬礼), wherever they stand;
    // the verb they govern (统计, 调取, 提供) is a row of its own
    {R"re((?:现|兹|特|谨)?(?:烦请|烦劳|敬请|恳请|谨请|特请|务请|拟请|望|兹请|兹需|兹因|兹将|兹|现需|现请|现申请|申请|请予以?|予以|予|请)(?:贵方|贵司|各位|您)?(?:协助|帮忙|配合|尽快|及时)*(?:回复|答复|批复|反馈)?)re",
     A, "现兹特谨烦敬恳务拟望申请予"},
    {R"re(特此(?:申请|说明|函告|函达|告知|通知|致谢|感谢)?|(?:不胜)?(?:为盼|是盼|为荷|是荷|为感|为谢|感激)|此致(?:敬礼)?|顺颂(?:商祺|时祺)|(?:谢谢|感谢)(?:配合|支持|协助))re",
     A, "特不为是感此顺谢"},
    // the rows announced: 如下, 如下所示, 具体如下, 以下各项
    {R"re((?:具体|详细|明细)?如下(?:所示|各项)?|以下(?:各项|所列|所示)(?:内容|数据)?)re", A, "具详明如以"},
    // the rows of the grouping named: 各币种销售额明细, 分部门明细汇总
    {R"re(明细(?:数据|清单|列表|表)?)re", When::grouped, "明"},
    // a rank's seat: 居前十位, 位居前三
    {R"re((?:位居|居于|居))re", When::limited, "位居"},
    // closing a request: 先这样, 就这些, 没别的了, 以上 (at the end)
    {R"re((?:先这样|就这样|就这些|就这么多|没别的了|没有别的了|没了)(?:吧|哈|啦|了)?|(?<![0-9一二三四五六七八九十百千万])以上(?:就是|是)?(?:全部|所有)?(?:问题|需求)?(?=[\s。.!！~～]*$))re", A, "先就没以"},
    // emoji and pictographs
    {R"re([\x{1F000}-\x{1FAFF}\x{2600}-\x{27BF}\x{2B00}-\x{2BFF}\x{FE0F}\x{200D}\x{3030}\x{303D}]+)re", A},
    // a signature at the end: —小王, -- 李经理
    {R"re((?:——|—|--|－|～|~|(?<=[\s，,。])-)\s*(?:(?:小|老|阿)\p{Han}|)re"
     R"re([王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦方白邹孟熊秦邱江尹薛段雷侯龙史陶黎贺顾毛郝龚邵万钱严武戴莫孔汤])re"
     R"re(\p{Han}{0,2})(?:敬上|留|上)?(?=[\s。.!！~～]*$))re",
     A, "—-－～~"},

    // who asked the asker to ask, and for what: 主管让我做周报, 经理叫我整理一下月报, 组长说要看
    {R"re((?:是|因为)?(?:{audience})(?:让|叫|要|要求|安排|交代|吩咐|说|说了|让我们|催)(?:我|我们)?(?:要|得|先|帮忙)?)re"
     R"re((?:(?:做|写|出|整理|弄|交|准备|赶)(?:个|一个|一份|份|一下|下)?(?:{topic}){0,3}的?(?:{purpose})|(?:{showing})(?:一下|下)?)?)re",
     A},
    // why, and when it is due: 因为老板下午要开会, 由于明早要交周报, 因为要写进汇报里
    {R"re((?:因为|由于|毕竟|主要是)(?:要|得|需要)?(?:给|帮|替|跟)?(?:{audience})?(?:{hour}|今天|明天)?(?:马上|就|还)?(?:要|得|需要|在|等着)?)re"
     R"re((?:写进|写到|放进|放到|用在|做|写|开|出|交|准备|赶|用)?(?:个|一个|一份|份)?(?:{topic}){0,3}的?(?:{purpose})(?:里|中|用|要用)?)re",
     A, "因由毕主"},
    // doubts about the question itself: 我不太确定这么问对不对, 不知道这样问行不行, 不知道能不能一次拉出来
    {R"re((?:我|也|其实|有点|还)*(?:不太|不是很|不大|不怎么|不)(?:确定|知道|清楚|晓得))re"
     R"re((?:(?:我|自己)?(?:这么|这样|这个|这种)?(?:问|提问|说|表达|描述|写)(?:得|的)?(?:对不对|对吗|准不准确|准不准|合不合适|清不清楚|行不行|可不可以|可以吗|有没有问题))re"
     R"re(|(?:能不能|可不可以|可以|是否能|能否|能)(?:一次性|一次|一下子|直接|一起)?(?:全部)?(?:拉|查|导|看|取|弄|出|调|列)(?:出来|到|得到|出)?(?:吗)?))re",
     A, "我也其有还不"},
    // afraid of reading it wrong: 我怕看错了, 担心算错, 生怕自己理解错
    {R"re((?:我|因为|有点)*(?:怕|担心|害怕|生怕|就怕)(?:自己|我)?(?:会)?(?:看|算|弄|搞|记|理解|查|拉|统计|填|写|抄|读)错(?:了)?)re", A},
    // a question passed on from someone, before what was asked: 老板在群里问：, 财务刚才说：「…」, 客户发来：
    {R"re((?:{party}|{audience})(?:刚才|刚刚|刚|今天|早上)?(?:在)?(?:{place})?(?:里|上)?(?:问|说|提|发来|发|要)(?:了|道|的是)?)re"
     R"re((?=\s*[：:「“"『]))re",
     A, ""},
    // a letter's English greeting and closing around a Chinese question: Dear team, Hi all, Best regards
    {R"re((?<![a-z])(?:dear|hi|hello|hey|morning|good\s+(?:morning|afternoon|evening))\s*(?:team|all|everyone|guys|folks)re"
     R"re(|boss|sir|madam|colleagues|there)?(?![a-z]))re",
     A, "dhmg"},
    {R"re((?<![a-z])(?:(?:best|kind|warm|many)\s+(?:regards|thanks|wishes)|thanks\s+(?:and|&)\s+regards|sincerely)re"
     R"re(|yours\s+(?:sincerely|truly))(?![a-z]))re",
     A, "bkwmtsy"},
    // the list that follows: 以下是需求：, 如下：, 需求如下
    {R"re((?:以下|如下)(?:是|为)?(?:我的|我们的)?(?:需求|问题|内容|要求)?(?=\s*[：:]))re", A, "以如"},
    // a treat promised for the figures: 回头请你喝奶茶, 改天请大家吃饭
    {R"re((?:回头|改天|下次|到时)?(?:请你|请您|请大家|请你们)(?:喝|吃)(?:奶茶|咖啡|饭|下午茶|烧烤|火锅|饮料|东西|宵夜)?)re", A,
     "回改下到请"},
    // the meeting with a party the figures are for: 下午要跟供应商对账, 明早和财务开会
    {R"re((?:{hour})?(?:要|得|需要|准备)?(?:跟|和|与|同)(?:{party})(?:那边|这边)?(?:一起)?(?:{purpose}))re", A, ""},
    // a caution the asker adds, as a clause of its own: 别搞错了, 千万不要算错, 可别弄混了, 不能出岔子
    // (what is left out is never one: 别漏了美国 names the rows kept)
    {R"re((?:千万|一定|务必|可千万|可|记得|注意)?(?:要)?(?:别|不要|莫|勿|切勿|不能|不可以|不可)(?:给我|给)?)re"
     R"re((?:看|算|弄|搞|记|理解|查|拉|统计|填|写|抄|读|报|整|数|对|出)?(?:错|混|岔子|差错|反)(?:了)?)re"
     R"re((?:啊|呀|哦|哈|喔|噢|啦|哟)?(?=[\s，,。.!！?？~～]|$))re",
     A, "千一务可记注要别不莫勿切"},
    // the figures wanted exact: 数据要准, 一定要准确哈, 准确点
    {R"re((?:数据|数字|数)?(?:一定|务必|尽量|千万|必须)?(?:要|得)?(?:准确|精准|准)(?:一点|一些|点|些)?)re"
     R"re((?:啊|呀|哦|哈|喔|噢|啦|哟)?(?=[\s，,。.!！?？~～]|$))re",
     A, "数一务尽千必要得准精"},
    // who carries or drags the figures, over the rows of a grouping: 看看谁在拉动增长, 瞧瞧哪个在扛大旗,
    // 哪家在拖累 (the rows answer it; a superlative or an order word is read by the order reader)
    {R"re((?:看看|看一下|看下|看一看|瞧瞧|瞧一瞧|瞅瞅|看)?(?:是)?(?:谁|哪个|哪家|哪些|哪几个|哪一个|哪几家|哪块)(?:在|是|最能|能)?)re"
     R"re((?:{carrying})(?:了)?(?:呢|吧|啊|呀)?(?=[\s，,。.!！?？~～]|$))re",
     When::grouped, "看瞧瞅是谁哪"},
    // checking the figure: 想确认一下, 我想核对下数字对不对, 确认一下数据准不准
    {R"re((?:想|我想|要|再|帮我|我要)?(?:确认|核实|核对|验证|复核|核一下)(?:一下|下)?(?:我的|手上的|手头的)?(?:数字|数据|数|结果)?)re"
     R"re((?:对不对|准不准|有没有错|是否正确|是不是对的)?)re", A},
    // an apology for the question: 可能有点笨的问题, 也许是个很基础的问题
    {R"re((?:可能|也许|或许|大概)?(?:是)?(?:个|一个)?(?:有点|有些|比较|很|特别)?(?:笨|傻|蠢|小白|基础|简单|低级|初级)的?问题)re", A},
    // conditional politeness: 如果方便的话, 要是有空的话, 假如可以的话
    {R"re((?:如果|要是|假如|若是|若)(?:您|你)?(?:方便|有空|有时间|可以|能|不麻烦)(?:的话|时|的时候)?)re", A, "如要假若"},
    // the answer the asker owes someone: 我要回复采购那边, 得回一下财务
    {R"re((?:我|要|得|好|需要|需)*(?:回复|答复|回|回答|反馈给|反馈|告诉|通知|同步给)(?:一下|下)?(?:{audience})(?:那边|这边|方|部|部门|同事)?)re", A},
    // what the asker is writing: 我在写节日营销的总结, 正在做活动复盘
    {R"re((?:我|我们)?(?:在|正在|还在)(?:写|做|整理|准备|弄|赶)(?:个|一个|一份|份)?(?:{topic}|周度|月度|季度|年度|年终|年中|季末|月底|年底){0,3}的?(?:{purpose}))re", A},
    // being away: 出差两周刚回来, 休假回来补一下课, 我回来了, 这两周没顾上
    {R"re((?:我|刚|才|之前|前段时间|前阵子)*(?:在|去|去了)?(?:出差|休假|请假|放假|度假|休年假|年假|外出|生病|病假|产假|培训|开会|休)(?:完|了|完了)*(?:年假|假)?)re"
     R"re((?:[0-9一二两三四五六七八九十几半]+(?:个)?(?:天|周|星期|礼拜|月)|几天|一阵子|一阵|一段时间)?)re"
     R"re((?:刚|才|今天)?(?:回来|回到公司|回公司|结束|回来上班)(?:了)?(?:(?:要|想|得)?补(?:一下|下|一|个|补)?课)?)re",
     A, "我刚才之前出休请放度年外生病产培开"},
    {R"re((?:我|刚|才)+回来了?(?=[，,。.!！\s:：]|$)|(?:要|想|得)?补(?:一下|下|一|个|补)?课)re", A, "我刚才要想得补"},
    {R"re((?:一直|都|太忙|太忙了)?(?:没顾上|没顾得上|顾不上|没空看|没时间看|没来得及看)(?:看)?)re", A, "一都太没顾"},
    // a client the figures are for: 客户周报, 客户要看, 客户想知道, 客户的品牌, 柯洛森这个客户
    {R"re((?<![按依各每分])(?:我们的?|我的)?(?:客户|甲方)们?的?(?:{purpose}))re", A, "我客甲"},
    {R"re((?<![按依各每分])(?:我们的?|我的)?(?:客户|甲方)们?(?:那边|方)?(?:要看|想看|想知道|想了解|要求看|需要看|关心|在问|问到|想要|要))re", A, "我客甲"},
    {R"re((?<![按依各每分])(?:我们的?|我的)?(?:客户|甲方)们?的?(?=品牌|店铺|店|产品|商品|广告|活动))re", A, "我客甲"},
    {R"re((?<![按依各每分])(?:这个|这家|这位|那个|那家)(?:客户|甲方))re", When::after_value, "这那客甲"},
    // a result by the site or channel the plan groups by: 分站表现, 各站的数据
    {R"re((?:分站|各站|分国家|分市场|分平台|分渠道|分品牌)(?:点)?的?(?:表现|数据|情况))re", When::grouped, "分各"},
    // sentence-end particles and tags of Singapore and Malaysia English: 多少 ah, can or not, is it
    {R"re((?<![a-z])(?:ah|lah|leh|lor|meh|hor|liao|sia|mah|anot|or\s+not|is\s+it|ok|okay)(?:\s*[?？]+)?(?![a-z])(?=\s*(?:[，,。.!！?？~～]|$)))re", A, "ahlmsoi"},
    {R"re((?<![a-z])can\s+or\s+not(?![a-z]))re", A, "c"},
    // the steps the asker walks through: 首先, 其次, 然后, 第一步：, 第二步时间选, 最后 (never
    // 最后一名, 最后三个: the bottom of a ranking), and the picking verb of a step (选, 锁定, 筛选)
    {R"re(首先|首(?=先)|其次|然后|接着|随后|之后|再者|最后(?![0-9一二两三四五六七八九十几名位个家款条件单]))re"
     R"re(|(?:第(?:[0-9]+|[一二三四五六七八九十]+)步|下一步)[：:、，,]?(?:先|再)?)re"
     R"re(|(?:(?:时间|日期|数据集|数据源)(?:先|再)?)?(?:选定|选择|选好|选中|选|锁定|限定|筛选|定位到|切到|切换到)(?:一下|下)?)re"
     R"re((?=[^\s，,。；;：:、!！?？]))re",
     A, "首其然接随之再最第下时日数选锁限筛定切"},
    // a hypothetical that restricts, groups or bounds a span: 如果只看, 假如只算, 要是按周, 假设仅统计,
    // 假如从感恩节算到昨天 (the 只, 按 or 从 that follows is read by its own reader and must be applied)
    {R"re((?:如果|假如|要是|假设|假使|倘若|若是|若)(?:说)?(?=只|仅|光|按|依照|按照|从|自))re", A, "如假要倘若"},
    // only, right before the window the plan reads: 只看上个月, 仅统计近7天, 只算双十一当天
    {R"re((?:只|仅|光)(?:看|算|统计|要|查|取|计算|包括|包含|含|限于|限)?)re", When::before_window, "只仅光"},
    // a rhetorical frame around a question the readers own: 难道…吗, 莫非…不成
    {R"re((?:难道|莫非)(?:说)?(?=[^，,。；;!！]{0,40}?(?:吗|么|嘛|不成|[？?])))re", A, "难莫"},
    {R"re((?<=难道)(?:不应该|不应|不该|不能|不可以|不用|不需要)(?=[^，,。；;!！]{0,30}?(?:吗|么|嘛|[？?])))re", A, "不"},
    {R"re((?:不能|不可以)(?=(?:列|看|查|给|拉|算|出|统计|汇总|排)[^，,。；;!！]{0,8}?(?:吗|么|嘛)))re", A, "不"},
    // a double negation asked as a doubt: 不会没有…吧, 不是没有…吧 (the content between is read)
    {R"re((?:不会|不是|总不会|该不会|应该不会|难道)(?:没有|没)(?=[^，,。；;!！]{0,40}?(?:吧|吗|么|嘛)(?:[\s，,。.!！?？~～]|$)))re", A, "不总该应难"},
    // a doubt that the figure is nil: 不会是零吧, 难道是零吗, 是否属实为零, 不会一单都没有吧
    {R"re((?:(?:是否|是不是)(?:属实)?|不会|不是|难道|该不会|总不会|应该不会))re"
     R"re((?:是|为|等于)?(?:零|0|空的?|没有数据|没数据|一(?:单|件|个|笔|次|条)都没有?|没有|没)(?:的)?(?:吧|吗|么|嘛|呢)?)re"
     R"re((?=[\s，,。.!！?？~～]|$))re",
     A, "是不难该总应"},
    // a check the asker tags on: 是否属实, 对吧, 没错吧, 对不对, 确定吗 (never before a comparison:
    // 是否属实超过三成 stays a condition)
    {R"re((?:是否|是不是)?属实(?:吗|么|吧|与否)?(?=[\s，,。.!！?？~～]|$|请|麻烦))re", A, "是属"},
    {R"re((?:是(?:这个|这|那个)(?:数|数字|数据|结果))?(?:对吧|是吧|没错吧|没错吗|对不对|对吗|是吗|不是吗|对么|是么))re"
     R"re((?=[\s，,。.!！?？~～]|$))re",
     A, "是对没不"},
    {R"re((?:你|您)?(?:确定|肯定)(?:吗|么|嘛|没错吗|没错)(?=[\s，,。.!！?？~～]|$))re", A, "你您确肯"},
    // the asker's belief that the rows are there: 系统里应该有, 后台肯定有数据吧
    {R"re((?:系统|后台|报表|表)(?:里|中|上)?(?:应该|肯定|一定)有(?:数据|数|记录)?(?:的)?(?:吧|吗|啊)?(?=[\s，,。.!！?？~～]|$))re",
     A, "系后报表"},
    // how the figures spread over the rows the plan groups into: 怎么分布, 分布情况
    {R"re((?:怎么|如何|怎样|是怎么|的)?分布(?:情况|得怎么样|如何|怎么样)?)re", When::grouped, "怎如是的分"},

    // A user story's frame around the question (the role is read at the door, text/asker_frames.cpp).
    // The want: 我想看到, 我希望看到, 我们需要, 希望能看到; what follows is the question.
    {R"re((?:我|我们|咱们)?(?:想要|想|希望|需要|期望|期待|打算)(?:能够|能|可以)?(?:看到|看看|看一下|看下|查看|看|知道|了解|拿到|得到|获得|获取|掌握)?(?:一下|下)?)re",
     A, "我咱想希需期打"},
    {R"re((?<![a-z])(?:i|we)\s*(?:want|need|would\s+like|['’]d\s+like|wish|hope)(?:\s+to\s+(?:see|know|get|have|check|view|understand|pull|look\s+at))?(?![a-z]))re",
     A, "iw"},
    // The purpose, to the clause's end: 以便安排客服排班, 用于月度结算, 好决定备货量, so that I can plan
    // replenishment. Only a clause no other reader holds a point of: a value, a metric, a time or a
    // restriction in it (以便只看二部, 以便复盘大促) is read by its reader or asked.
    {R"re((?:以便于|以便|便于|用于|用来|为了|好让|方便|从而|进而|好)(?:我|我们|咱们|团队|大家|老板|公司)?(?:能够|能|可以|更好地|更好|及时|提前)?)re"
     R"re((?:月度|季度|年度|周度|每周|每月|日常|后续|下一步|接下来)?的?(?:{act})[\u4e00-\u9fff]{0,10}(?=[\s，,。.!！?？；;]|$))re",
     A, "以便用为好方从进"},
    {R"re((?<![a-z])(?:so\s+that|so|in\s+order\s+to|to\s+help\s+(?:me|us))\s+(?:(?:i|we|they|you|the\s+team)\s+)?(?:can\s+|could\s+|may\s+|will\s+be\s+able\s+to\s+)?)re"
     R"re((?:better\s+)?(?:{en_act})(?![a-z])(?:\s+[a-z'’-]+){0,4}?(?=\s*(?:[.,;!?]|$)))re",
     A, "sit"},
    // An acceptance criterion the plan already keeps: one row for each value it groups by
    // (每个部门一行), its amounts in the currency it converts to (金额为人民币), both figures shown.
    {R"re((?:各|分别)?(?:一行|一条|一列|单独一行|一行一个)(?:展示|显示|列出)?)re", When::grouped, "各分一单"},
    {R"re((?<![a-z])(?:one|a|1|a\s+single)\s+(?:row|line)(?:\s+(?:each|apiece)(?![a-z])|(?=\s*(?:per(?![a-z])|for\s+each|for\s+every|每|各|按))))re",
     When::grouped, "oa1"},
    {R"re((?:金额|数额|货币|币种|单位)(?:都|均|统一|全部|一律)?(?:为|是|用|按|以|折合成?|换算成?|折成|算成)?)re", When::before_currency, "金数货币单"},
    {R"re((?<![a-z])(?:show\s+)?both(?:\s+(?:figures|currencies|amounts|numbers|values|columns))?(?:\s+(?:are\s+)?(?:shown|displayed|visible|included|listed|present))?(?![a-z]))re",
     When::in_currency, "bs"},

    // Asking for a figure by a yes-or-no or a verdict: the figure answers it.
    // A yes-or-no after the flow the plan counts: 出单了没 (read as 订单量了没), 下单了吗, 出货了没有.
    {R"re((?<=单|货|订单量)了?(?:没有|没|吗|么|不)(?=\s*(?:[，,。.!！?？~～；;…]|$)))re", When::with_figures, "了没吗么不"},
    // A verdict on the figure, with a complement of degree: 高得很, 少得可怜, 低得离谱吧.
    {R"re((?:是不是|是否|会不会|算不算)?(?:{adjective})得(?:很|不行|要命|离谱|吓人|厉害|过分|出奇|可怜|夸张)(?:了|的)?(?:[吧吗啊呀呢哦哈啦么撒])*(?=\s*(?:[，,。.!！?？~～；;…]|$)))re",
     When::with_figures, "是会算多高大好少低小差快慢贵便猛惨夸离厉不一正稳够强弱值对准行"},

    // A manager's jargon around a request, by its class: the working verbs (对齐, 拉通, 闭环, 盘一下)
    // are single rows; what they settle into (沉淀成表, 梳理成一张清单, 整理到表格里) restates the
    // rows shown.
    {R"re((?:{jargon})(?:一下|下|下来|好)?(?:成|为|到|进|在)(?:个|一个|张|一张|份|一份)?(?:{form}|{together})(?:里|中|上)?)re", A,
     "沉梳整汇拉对同盘归固输闭收落出做弄"},
    // the whole of the figure just named: 广告费的盘子, 毛利体量有多大 (the plan sums it)
    {R"re(的?(?:{whole})(?:有|是)?(?:多大|多少)?)re", When::after_metric, "的总盘体大基底"},
    // the grain agreed before the grouping that states it: 对齐颗粒度：按周, 粒度拉齐一下，按月
    {R"re((?:(?:{jargon})(?:一下|下)?)?(?:颗粒度|粒度)(?:(?:{jargon})(?:一下|下)?)?)re", When::grouped, "沉梳整汇拉对同盘归固输闭收落出做弄颗粒"},
    // the basis agreed right before the currency the plan converts to: 口径对齐到人民币, 统一口径按美元
    {R"re((?:(?:统一|{jargon})(?:一下|下)?)?口径(?:统一|{jargon})?(?:一下|下)?(?:为|是|用|按|以|到|成)?)re", When::before_currency,
     "统沉梳整汇拉对同盘归固输闭收落出做弄口"},

    // Instructions to the assistant around the question, by their class: the output form (只输出数字,
    // 请以JSON输出, 做成表格返回, answer in one line, as JSON), brevity (简洁点, 言简意赅, keep it short)
    // and what to leave out (不要解释, 别写废话, 无需任何说明, no explanation). They shape the reply,
    // never the rows: an order, a limit, a grouping or a value said beside them stays the readers'.
    {R"re((?:请|你)?(?:只|仅|就|只需要|只需|仅需|只要|直接|最后)?(?:输出|回答|回复|返回|给出|给|写|列出|显示|打印|报)(?:我|出)?)re"
     R"re((?:一个|个|一下|下)?(?:最终的?)?(?:{answer_form})(?:就行了?|就好|即可|就可以了?|就够了|就ok)?)re",
     A, "请你只仅就直最输回返给写列显打报"},
    {R"re((?:请|你)?(?:不要|不用|不需要|无需|不必|别|勿|免|省去|省略|略去|略过|跳过|少|少点|少来|甭|莫)(?:再|给我)?)re"
     R"re((?:写|说|讲|扯|来|给|做|加|带|附|附上|输出|啥|什么|任何|多余的?|过多的?|太多|额外的?|其他的?|那些|一堆)*)re"
     R"re((?:{needless})(?:了|哈|啊|呀|哦)?(?=\s*(?:[，,。.！!？?；;：:~～…]|$)))re",
     A, "请你不无别勿免省略跳少甭莫"},
    {R"re((?:请|你|回答|回复|答案|说得?)?(?:尽量|{degree})?(?:简洁|简短|简练|简要|精简|简明|简单|干脆|扼要)(?:明了|扼要)?)re"
     R"re((?:一点|一些|点儿?|些)?(?:地|的)?(?:回答|回复|作答|说|讲|给|输出)?)re",
     A, "请你回答说尽贼特非很挺超蛮相太好真巨比有偏过更这那简精干扼"},
    {R"re(言简意赅|长话短说|开门见山|直奔主题|一针见血|(?:请|你)?(?:直接|只)?(?:说|讲|给|回答|挑)(?:重点|结论|要点)(?:就行|就好|即可)?)re"
     R"re(|一句话(?:回答|说|说完|讲|讲完|告诉我|总结|概括)?)re",
     A, "言长开直一请你只说讲给回挑"},
    {R"re((?:请|你)?(?:用|以|按照|做成|出成|弄成|整理成|输出成|输出为|转成|生成|写成)(?:{answer_form})(?:的形式|形式|的格式|格式)?)re"
     R"re((?:输出|返回|展示|呈现|给我|发我|列出来|列出|回答|回复|显示|给出|写)?)re",
     A, "请你用以按做出弄整输转生写"},
    {R"re((?<![a-z])(?:please\s+)?(?:(?:give|provide|answer|reply|respond|output|return)\s+(?:it\s+)?(?:with\s+)?)?)re"
     R"re((?:no|without(?:\s+any)?|skip\s+(?:the|any)|(?:don'?t|do\s+not)\s+(?:add|give|include|write)(?:\s+any)?|no\s+need\s+for|spare\s+me\s+the))re"
     R"re(\s+(?:extra\s+|further\s+|additional\s+|long\s+)?)re"
     R"re((?:explanations?|explaining|commentary|comments?|fluff|filler|extra\s+text|text|words|chit-?chat|preamble|reasoning)re"
     R"re(|analysis|prose|narrative|details|caveats|context|intro|small\s+talk)(?:\s+(?:needed|required|please))?(?![a-z]))re"
     R"re((?!\s+(?:on|of|about|for|in|by)(?![a-z])))re",
     A, "pganrowsdn"},
    {R"re((?<![a-z])(?:please\s+)?(?:(?:don'?t|do\s+not|no\s+need\s+to)\s+explain(?:\s+(?:it|anything))?|just\s+answer)(?![a-z]))re", A, "pdnj"},
    {R"re((?<![a-z])(?:please\s+)?(?:(?:answer|reply|respond|give\s+it|write\s+it|keep\s+it)\s+)?)re"
     R"re((?:(?:in|on|with)\s+(?:one|a\s+single|a|1|one\s+single)\s+(?:line|sentence|word|number)|(?:one|a\s+single|single)\s+(?:line|sentence)))re"
     R"re((?:\s+please)?(?![a-z]))re", A, "parwgkiosn"},
    {R"re((?<![a-z])(?:one[\s-]liner|(?:numbers?|figures?)\s+only|(?:just|only)\s+(?:give\s+me\s+)?(?:the\s+)?(?:numbers?|figures?|results?|answer|table|json)))re"
     R"re((?:\s+(?:please|only))?(?![a-z]))re", A, "onfj"},
    {R"re((?<![a-z])(?:please\s+)?(?:(?:format|output|return|give|show|present|answer|reply|put)\s+(?:it\s+|them\s+|this\s+|the\s+answer\s+)?)?)re"
     R"re((?:in|as)\s+(?:a\s+)?(?:table|json|markdown|csv|list|bullet\s+points?|bullets|plain\s+text|one\s+table)(?:\s+(?:format|form))?(?![a-z]))re",
     A, "pfogsairt"},
    {R"re((?<![a-z])(?:json|table|markdown|csv)\s+(?:format|form|output)(?:\s+please)?(?![a-z]))re", A, "jtmc"},
    {R"re((?<![a-z])(?:please\s+)?(?:(?:be|keep\s+it|keep\s+(?:the\s+)?answer|make\s+it)\s+(?:very\s+|super\s+)?(?:brief|short|concise|terse|succinct|tight))re"
     R"re(|briefly|concisely|short\s+answer(?:\s+please)?|tl;?dr|straight\s+to\s+the\s+point|to\s+the\s+point|bottom\s+line(?:\s+only)?)(?![a-z]))re",
     A, "pbkmcstb"},
    // The whole company, every row the plan sums: 全公司, 整个公司, 公司整体, 全集团.
    // The asker's own unit (我们部门, 我们组) is no such word: which one is asked.
    {R"re((?<![按依各每分])(?:(?:全|整个|整)(?:公司|集团)|全司|(?:公司|集团)(?:整体|总体|全部|全体|上下)))re", A, "全整公集"},

    // ---- The voice around a request: a marketplace's customer-service register and a heading's frame.
    // The short 一下 after a verb of looking or fetching (查询下, 核实下, 筛选下, 调取下); 下 that opens a
    // word of its own (下单, 下午, 下个月) is another reader's, and then no point of the match is free.
    {R"re((?:查询|查看|查找|查|看|统计|汇总|了解|分析|整理|计算|算|列|拉|说|展示|显示|导出|导|核对|核实|确认|筛选|筛)re"
     R"re(|搜索|搜|检索|调取|调|提取|梳理|盘点|盘|捞|翻|找|瞅|瞄|问|对比|比较|比对)下(?![单午旬半个一]))re",
     A, "查看统汇了分整计算列拉说展显导核确筛搜检调提梳盘捞翻找瞅瞄问对比"},
    {R"re(一下下)re", A, "一"},
    // Telling the other side to take its time: 请您稍等, 稍等的话也没关系, 慢慢来, 等一下也没事哦
    {R"re((?:请您|请|您|麻烦您|麻烦|那您|那)?(?:稍等|稍候|稍微等等?|稍微等一下|耐心等待|耐心等候|耐心等|慢慢来|慢慢查|慢慢弄|慢慢看))re"
     R"re((?:一下下|一下|片刻|一会儿|一会|下)?(?:[哈哦呢啊呀哟~～])*(?:的话)?(?:也|都)?(?:没关系|没事|不要紧|无妨|没问题|可以的?|行的?)?)re"
     R"re((?:的)?(?:[哈哦呢啊呀哟~～])*)re",
     A, "请您麻那稍耐慢"},
    {R"re((?:等|等等|等一下|等一会儿?|等下|晚点|晚一点|慢点|慢一点)(?:的话)?(?:也|都)?(?:没关系|没事|不要紧|无妨|没问题)(?:的)?(?:[哈哦呢啊呀哟~～])*)re",
     A, "等晚慢"},
    // The service's own thanks and help: 辛苦您了哦, 感谢您的耐心等待, 有劳亲, 这边帮您查, 为您查询下
    {R"re((?:辛苦|劳烦|麻烦|有劳|感谢|谢谢|多谢)(?:您|你|亲亲|亲)(?:了|啦|咯)?(?:的)?(?:耐心等待|耐心等候|耐心|等待|配合|支持|理解|帮忙|帮助)?)re"
     R"re((?:(?:与|和|及|跟)(?:配合|支持|理解|帮助|耐心))?)re"
     R"re((?:[哈哦呢啊呀哟~～])*)re",
     A, "辛劳麻有感谢多"},
    {R"re((?:这边|我这边|我们这边)?(?:稍后|马上|这就|立刻|立即|随后|正在)?(?:帮|为|替|给)(?:您|亲亲|亲))re"
     R"re((?:查询|查看|查|看|核实|确认|统计|调取)?(?:一下|下)?)re",
     A, "这我稍马立随正帮为替给"},
    // Its call to the customer: 亲, 亲亲~, 亲帮我查下
    {R"re((?:亲亲|亲爱的|亲们|亲)(?=[,，、!！~～\s。.]|$|帮|麻|请|您|在|能|可以)|(?<!\p{Han})(?:宝宝|宝)(?=[,，、!！~～\s]))re", A, "亲宝"},
    // 只 before an instruction about the answer's form (只输出表格：, 只回数字, 仅需一张表): the reply's
    // form, not a restriction of the rows; 只要美国站的 and 只看表格里的美国 stay the readers'.
    // The form itself after it, as a clause of its own; or held by the chart reader (表格, csv).
    {R"re((?:只|仅)(?:需要|需|要)?(?:输出|回答|回复|返回|给出|给|写|列出|显示|打印|报|回|发|出|用)?(?:我)?)re"
     R"re((?:一张|一个|一份|张|个|份)?(?:{answer_form})(?:就行了?|就好|即可|就可以了?)?(?=\s*(?:[，,。.!！?？；;：:~～…]|$)))re",
     A, "只仅"},
    {R"re((?:只|仅)(?:需要|需|要)?(?:输出|回答|回复|返回|给出|给|写|列出|显示|打印|报|回|发|出|用)?(?:我)?)re"
     R"re((?=(?:一张|一个|一份|张|个|份)?(?:{answer_form})(?:就行了?|就好|即可|就可以了?)?\s*(?:[，,。.!！?？；;：:~～…]|$)))re",
     A, "只仅"},
    // The head of an instruction about the form, before the form (格式：表格, 输出格式为JSON, 回复格式：纯文本)
    {R"re((?:输出|回复|回答|返回|答案|结果)?格式(?:要求)?\s*[:：]?\s*(?:为|是|用)?)re"
     R"re((?:{answer_form})(?=\s*(?:[，,。.!！?？；;：:~～…]|$)))re",
     A, "输回返答结格"},
    // An English title's kind of report (Q4 sales summary, Weekly overview), beside the figures it holds
    {R"re((?<![a-z])(?:(?:daily|weekly|monthly|quarterly|annual|yearly)\s+)?(?:summary|summaries|overviews?|recaps?|dashboards?|roll-?ups?)(?![a-z]))re",
     When::with_figures, "dwmqayso"},
    // A heading's request for the file it names: 帮我出这个表的数据, 导出这份报表
    {R"re((?:帮我|给我|请)?(?:出|拉|导出|导|做|填|整理|跑|弄|整)(?:一下|下)?(?:这个|这张|这份|该|此|上面的?|上述))re"
     R"re((?:表格|报表|表|文件|附件|excel)(?:的|里的|里面的|里)?(?:数据|数|内容)?)re",
     When::with_figures, "帮给请出拉导做填整跑弄"},

    // A request in steps (先筛美国站，然后按品牌分，最后排个序): the words that
    // order the steps where a step starts, before what the step does; the
    // verbs of each step are the readers' (按, 各, 排) or the ones below.
    {R"re((?:首先|第[一二三四五六七八九1-9]步|紧接着|接着|然后|随后|之后|其次|最后|最终|先)(?:再)?(?:[，,]\s*)?)re"
     R"re((?=按|依|把|给|看|瞧|查|筛|过滤|滤|选|挑|拉|排|分|拆|各|每|列|只|取|留|从|降序|升序|倒序|出|做|算|汇总|统计|再))re",
     A, "首第紧接然随其最先"},
    // a step that picks the rows: 筛出Amazon-SC, 过滤出美国站, 挑出TikTok (the value beside it the filter's)
    {R"re((?:筛选|筛|过滤|滤|挑选|挑|选)(?:出来|出)(?:一下|下)?)re", When::beside_value, "筛过滤挑选"},
    // 把德国站筛出来: after the value it keeps (出来 the language's)
    {R"re((?:筛选|筛|过滤|滤|挑选|挑)(?:出来|出)?(?=出|$|[，,。；;\s]))re", When::after_content, "筛过滤挑"},
    // a step that pulls a window's figures: 拉近14天的订单量, 拉一下上月的毛利
    {R"re(拉(?:一下|下|个|出)?)re", When::before_window, "拉"},
    // ---- the verbs of getting the figures, read in their frame only (捞一下, 捞出来, 调一下, 导一份,
    // 扒一下, 跑个数, 抽一下, 提一下数): bare, 调 and 导 are content (调拨, 调价, 导购)
    {R"re((?:捞取|捞|调|导|扒拉|扒|跑|取|抽取|抽|提取|提|出|拉|拿))re"
     R"re((?:一下子|一下|下(?![降滑跌单周礼星月个季年午旬次一半班载架线期批轮回游调沉价拨货仓])|出来|一份|份|个数|一个数|个))re"
     R"re((?:数据|数字|数)?)re",
     A, "捞调导扒跑取抽提出拉拿"},
    // the same verbs bare right before the window whose figures they pull: 捞上周的订单量
    {R"re((?:捞|扒|跑|取|抽|提))re", When::before_window, "捞扒跑取抽提"},
    // ---- hedges on precision: a rough figure asked for (给个大概就行, 说个大致的数, 大概在什么水平)
    {R"re((?:给|说|报|来|出|估|要)?(?:个|一个)(?:大概|大致|大约|约数|粗数|估数|毛数|大数)(?:的)?(?:数字|数值|数据|数|值|范围)?)re",
     A, "给说报来出估要个一"},
    {R"re((?:在|处于|是|处在)?(?:什么|啥|哪个|哪种|怎样的|怎样|怎么样的|多少的?)(?:水平|水准|量级|档次|段位))re",
     When::with_figures, "在处是什啥哪怎多"},
    // 大体上, 大致上 before how much or a verb of looking (before 上周 the 上 is the period's)
    {R"re((?:大体|大致)上(?=\s*(?:是|有)?\s*(?:多少|几|看|说|讲|来看|[，,]|$)))re", A, "大"},
    // 约 and 有个 right before how much (约多少, 大概有个多少): before a number they quote a figure
    {R"re(约(?=\s*(?:有|是)?\s*(?:多少|几))|(?<=大概|大约|大致|差不多|约莫|约)(?:有|是)?个(?=\s*(?:多少|几)))re", A, "约有是个"},
    // 左右 after how much: the rough figure asked (before a number it bounds a condition)
    {R"re((?<=多少|几)左右)re", A, "左"},
    // ---- haste said by a bare 快 closing the request or standing apart (近7天单量多少 快,
    // 快快快，昨天销售额): how soon, where no figure stands beside it (卖得快, 快递费)
    // (run onto the end of a question, 单量多少快, as a blank is dropped between words)
    {R"re((?:^|(?<=[\s,，。！!？?~～、；;]))快+(?:点|些|一点)?(?:[啊呀哦啦吧嘛])*(?=\s|$|[,，。！!？?~～、；;]))re"
     R"re(|(?<=[少几件吗呢])快+(?:点|些)?[啊呀哦啦吧嘛]*(?=\s*$|[,，。！!？?~～、；;]))re", A, "快"},
    // ---- an approximating word right before a count asked that a metric reader holds (约有几单,
    // 差不多多少件, 大致几单): the answer is exact anyway. Before a number it quotes a figure, and stays.
    {R"re((?:约莫|约摸|约|大致|差不多)(?:有|是))re", When::before_metric, "约大差"},
    {R"re(约莫|约摸|约|大致|差不多)re", When::before_metric, "约大差"},
    // ---- the head of a report line to fill in (填空：, 帮我填个空, 请填写数字): the blanks are the figures asked
    {R"re((?:请|麻烦|帮忙|帮我|帮)?\s*(?:填(?:个|一个|一下)?空(?:题)?|填(?:写|好|一下)?(?:数字|数据|数值|数)?)(?=\s*[：:，,]|\s*$))re",
     A, "请麻帮填"},
    // ---- the cutesy register (宝宝想看近7天的点击量~, 给宝宝看看嘛, 上周销量多少鸭宝~): a term of
    // endearment opening a clause before a pause, a request or the asker (宝宝想看, 宝宝我要, 亲给我),
    // as the one shown the figures (给宝宝看看, 帮人家查下), or closing a clause after a particle,
    // a pause or thanks (拜托了宝, 谢谢宝宝); a sentence-final particle in its cute spelling
    // (鸭 for 呀, 吖, 捏, 咩) after how much or a particle. Before any other word the term stays
    // content (宝宝辅食, 亲子装).
    {R"re((?:^|(?<=[，,、!！~～\s。.；;]))(?:{endearment})(?=[哒滴的呀啊哦嘛呢]*\s*(?:[,，、!！~～。.]|$)|想|要|需要|求|请|帮|麻烦|来|能|可以|也想|就想|好想|只想|我|给))re",
     A, "本宝亲小仙姐集家老人"},
    {R"re((?:要|需要|得|准备|好|想)?(?:{handing}|帮|替|陪)(?:{endearment})(?:{showing})?(?:{showing})?)re"
     R"re((?=查|瞅|瞧|说|讲|算|整|列|报|找|捞|弄|搞|[^\p{Han}]|$|[嘛呗呀啊哦吧啦哈呢哒鸭吖捏]))re",
     A, "要需得准好想发拿交报汇提转递让供给帮替陪"},
    {R"re((?:告诉|告知)(?:{endearment})(?![子洁贝]))re", A, "告"},
    {R"re((?<=[呀啊哦嘛呢吧啦呗哈哒鸭捏咩吖哇哟呦~～,，!！\s。.了]|谢谢|多谢|感谢|爱你|拜托|求求|麻烦|辛苦))re"
     R"re((?:{endearment})(?=\s*(?:[~～!！。.,，?？…]|$)))re",
     A, "本宝亲小仙姐集家老人"},
    {R"re((?<=多少|几|吗|么|呢|了|啦|的|哦|嘛|呀|啊|吧|啥|没|样|呗|哈|好|行|看|下|个))re"
     R"re((?:鸭|吖|捏|咩|滴|哒|呐|噻|撒|嘞|哇|哟|呦|惹)+(?=\s*(?:[~～!！。.,，?？…]|$|(?:{endearment})\s*(?:[~～!！。.,，?？…]|$))))re",
     A, "鸭吖捏咩滴哒呐噻撒嘞哇哟呦惹"},
    // ---- everyday context around a clear question
    // where the asker is while asking (我在路上, 人在高铁上呢, 老板在开车, 我还在外面): no part of the
    // question; the goods on the way (在路上的货) are the stock reader's, never a person's
    {R"re((?:我|我们|咱|本人|人|老板|领导)(?:现在|目前|正|正好|刚好|还|也|人)*(?:在(?:路上|外面|外边|外头|车上|高铁上|火车上|动车上|飞机上|机场|地铁上|出租车上|外地|国外|展会上|展会|工厂|厂里|客户那边|客户那|医院|家里)|在?(?:开车|打车|度假|出差))(?:呢|中|了|啊|哦)?(?![的得]))re"
     R"re((?=\s*(?:[，,。.!！?？~～；;]|$)))re",
     A, "我咱本人老领"},
    {R"re((?:我|人|老板)?(?:刚|才|刚刚)(?:下|上|到)(?:了)?(?:飞机|高铁|火车|动车|车|机场|地铁|会|展会)(?:了|呢|啊)?)re"
     R"re((?=\s*(?:[，,。.!！?？~～；;]|$)))re",
     A, "我人老刚才"},
    {R"re((?<![a-z])(?:(?:i\s*['’]?\s*)?m|(?:i\s+)?am|(?:we|you|they)?\s*['’]?\s*re|(?:we|you|they)\s+are|(?:boss|he|she)\s+is))re"
     R"re((?:\s+(?:currently|still|now|just))?\s+)re"
     R"re((?:on\s+the\s+road|on\s+the\s+way|on\s+my\s+way|on\s+the\s+go|travell?ing|driving|at\s+the\s+airport|on\s+the\s+train)re"
     R"re(|on\s+a\s+(?:flight|plane|train)|out\s+of\s+(?:the\s+)?office|away\s+from\s+my\s+desk)(?![a-z]))re",
     A},
    // goods to be cleared, said after the rows asked (周转最长的SKU，要清的; 库龄最长的，准备清仓的):
    // why they are asked, at the end of a clause; before a noun it is a condition (要清的SKU) and stays
    {R"re((?:是|都是)?(?:要|准备|打算|得|需要|想|计划|该)(?:清|清掉|清仓|清库存|清货|甩掉|甩卖|甩|处理掉|处理|出掉|降价|打折|促销)(?:掉)?的?(?:货|那些|这些|那批|这批)?)re"
     R"re((?=\s*(?:[，,。.!！?？~～；;]|$)))re",
     When::ranked, "是都要准打得需想计该"},
    // the books closed for a period (上月月结, 月结了, 季结要用, 年结): the close of the period the
    // window reads, no figure or period of its own
    {R"re((?:做|要|准备|赶|忙)?(?:月结|季结|年结|关账|月底结账|月末结账|月度结账|月度结算|季度结账|年度结账|年终结账)(?:了|中|期间|用|要用|用的)?)re",
     When::with_figures, "做要准赶忙月季年关"},
    // the values named, side by side (SC、VC两边分别, 美国和日本双方各): the rows the plan gives them
    {R"re((?:两|俩|双)(?:边|方|头|者))re", When::grouped, "两俩双"},
    // ---- English asking for leave to see, with its subject: may I see, may we get, can I have, could we pull
    // (the modal alone stays: it may not be one)
    {R"re((?<![a-z])(?:may|might|can|could)\s+(?:i|we)(?:\s+(?:please|kindly|pls))?)re"
     R"re((?=\s+(?:see|get|have|check|look|pull|view|grab|know|ask\s+for|take\s+a\s+look)(?![a-z])))re", A, "mc"},
};

}  // namespace

std::span<const Slot> slots() { return kSlots; }
std::span<const ClassPattern> class_patterns() { return kClasses; }

}  // namespace harbex::kestrun::language_rows
