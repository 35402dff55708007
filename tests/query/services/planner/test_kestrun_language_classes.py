"""The language around a clear question is read by its class (the audience,
the purpose, urgency, interjections, placing figures side by side, topic
demonstratives, the difference of a comparison, greetings and thanks, a new
asker's introduction, an agent's relayed request, formal written words,
fillers and dictation verbs, a count before a grouped field), so a wording
of a class no row lists plans as the question without it, wherever it is
typed; content inside or beside such a clause is still content. And the kinds of wording that used to plan a wrong
answer: a currency after a selling verb, 按 before a currency, an exclusion
verb before a value, 各 after metrics, 谁…多 over two values, English
rankings and filters."""
import pytest

from harbex.query.services.manager import QueryManager
from harbex.query.services.planner import entry


@pytest.fixture(scope="module")
def plan(tmp_path_factory):
    base = str(tmp_path_factory.mktemp("language"))
    qm = QueryManager(base_dir=base)

    def run(question):
        flow = entry.run_flow(question, user_email="ops@example.com", base_dir=base, query_manager=qm)
        return flow if "status" in flow else flow["contract"]

    return run


def shape(contract):
    """What the plan asks the database for, or the reason codes of an ask."""
    if contract["status"] != "planned":
        return ("asked", tuple(contract["model_view"].get("clarification_reason_codes", [])))
    ex = contract["execution_ref"]
    t = ex["query_template"]
    filters = sorted((f["field"], f["operator"], str(f["value"])) for f in t.get("filters", [])
                     if f["field"] != "date_id")
    currencies = [t.get("globalCurrency")] + [q.get("globalCurrency") for q in ex.get("query_templates") or []]
    return (ex["dataset_alias"], [m["field"] for m in t["metrics"]], [d["field"] for d in t.get("dimensions", [])],
            filters, [(o["field"], o["desc"]) for o in t.get("orderBy") or []], t.get("limit"), currencies)


# (clear question, the same question with a clause of a class around it)
SAME_PLAN = [
    ("上周各国家的销售额", "上周各国家的销售额，发给总监过目"),
    ("上周各国家的销售额", "上周各国家的销售额，要拿给财务看一下"),
    ("上周各国家的销售额", "上周各国家的销售额，老板等着要"),
    ("上周各国家的销售额", "开例会要用，上周各国家的销售额"),
    ("上周各国家的销售额", "上周各国家的销售额，写月报用"),
    ("上周各国家的销售额", "上周各国家的销售额 急急急"),
    ("上周各国家的销售额", "哎哟，上周各国家的销售额呀"),
    ("上周各国家的销售额", "麻烦速度，上周各国家的销售额"),
    ("上周各国家的销售额", "上周各国家的销售额拆开来看"),
    ("上周各国家的销售额", "上周各国家的销售额，发我邮箱"),
    ("这周各渠道的销量", "这周各渠道的销量，晚上开会用"),
    ("上周销售额", "上周销售额，帮忙出个表"),
    ("上周各国家的销售额", "上周各国家的销售额，明早例会用"),
    ("上周各国家的销售额", "上周各国家的销售额，发到飞书群"),
    ("上周各国家的销售额", "上周各国家的销售额，老大在等"),
    ("上周各国家的销售额", "上周各国家的销售额，越快越好"),
    ("上周各国家的销售额", "上周各国家的销售额 for the weekly meeting"),
    ("last week sales by country", "last week sales by country, need it asap"),
    ("sales by brand last month", "monthly report numbers: sales by brand last month"),
    ("上个月的销量和毛利", "上个月的销量和毛利摆到一张表里"),
    ("上个月的销量和毛利", "上个月的销量，附上毛利"),
    ("美国上周的销量", "美国这块上周的销量"),
    ("top 3 channels by sales last week", "top 3 channels by sales last week for my boss asap"),
    # 下 and its kin after a value, or the field word of a field filtered on: under that value
    ("星遥上个月各渠道的销售额", "星遥旗下各渠道上个月的销售额"),
    ("北岸上周的订单量", "北岸名下上周的订单量"),
    ("三部上个月各国家的销量", "三部底下各国家的销量，上个月"),
    ("TikTok上周的订单量", "TikTok下上周的订单量"),
    ("美国站各渠道上周的销售额", "美国站下面各渠道的销售额，上周"),
    ("PMC-20的可售库存", "PMC-20 物控编码下的可售库存"),
    ("美西仓的可售库存", "美西仓下属的可售库存"),
    # two fields crossed, or a table that crosses them
    ("上周各国家各平台的订单量", "国家×平台的订单量，上周"),
    ("上周各部门各国家的销售额", "上周部门 x 国家的销售额"),
    ("上个月各品牌各平台的毛利", "上个月品牌乘平台的毛利矩阵"),
    ("上周各国家和平台的订单量", "上周各国家和平台的订单量透视表"),
    ("上个月各品牌各渠道的销售额", "上个月按品牌和渠道做个交叉表看销售额"),
    # the stock at hand is the latest snapshot
    ("加拿大库存周转天数", "加拿大现有库存能撑多久"),
    ("美国还有多少可售库存", "美国手上还有多少可售库存"),
    ("德国的库存周转天数", "德国目前手头的库存能撑多久"),
    ("各仓库的在途库存", "各仓库现有的在途库存"),
    ("可售库存有多少，按仓库", "手里的可售库存有多少，按仓库"),
    ("日本库存周转天数", "日本现存库存周转天数"),
    # a sale's phase after the dates that bound it labels them
    ("11月1号到11月15号各品牌销售额", "11月1号到11月15号大促预热期各品牌销售额"),
    ("12月1日至12月10日的广告费", "12月1日至12月10日大促期间的广告费"),
    ("11月3号到11月9号各国家的销量", "11月3号到11月9号活动期各国家的销量"),
    ("10月20日到10月31日的毛利", "10月20日到10月31日的预热阶段的毛利"),
    # the context a seller gives, and the effect asked as its figure
    ("上个月中旬，看下那十天的销售额", "上个月中旬有活动，看下那十天的销售额"),
    ("上个月最后3天销量多少", "上个月最后3天冲量的效果：销量多少"),
    ("上周各品牌的销量", "上周在做大促，各品牌的销量"),
    ("上周各品牌的销量", "上周各品牌的销量，看看促销效果"),
    ("昨天美国的销量", "昨天美国搞了秒杀，销量多少"),
    # the stock worry and the decision, around a stock question
    ("各仓库的可售库存", "各仓库的可售库存，看看要不要补货"),
    ("可售库存最少的5个公司SKU", "可售库存最少的5个公司SKU，担心断货"),
    ("各仓库的在途库存", "我们怕压货，各仓库的在途库存"),
]


# Formal and spoken wordings around a whole request, with the plain question they ask.
SAME_REQUEST = [
    ("上周各国家的销售额", "请对上周各国家的销售额进行汇总"),
    ("上个月各品牌的毛利", "上个月各品牌的毛利予以列出"),
    ("上周各国家的销售额", "各国家的销售额（统计周期为上周）"),
    ("上周各国家的销售额", "上周各国家的销售额，请返回结果"),
    ("上周各国家的销售额，按销售额降序", "上周各国家的销售额，并按销售额降序"),
    ("上周各平台订单量，亚马逊和沃尔玛", "上周各平台的订单量，仅限亚马逊和沃尔玛"),
    ("上周美国的销量", "仅限美国，上周的销量"),
    ("上个月德国的毛利", "上个月的毛利，只看德国"),
    ("上周美国的销量", "仅统计美国上周的销量"),
    ("订单销售趋势数据集上个月各品牌的毛利", "依据订单销售趋势数据集，上个月各品牌的毛利"),
    ("即时综合数据集上周各国家的销售额", "即时综合数据集中上周各国家的销售额"),
    ("物控库存周转数据集各仓库的可售库存", "物控库存周转数据集中各仓库的可售库存"),
    ("十二部现在库存周转天数", "十二部现在库存周转多少天"),
    ("各仓库的库龄", "各仓库的库龄多少天"),
    ("各仓库还有多少可售", "各仓库的货还有多少可售"),
    ("美国的库存周转天数", "美国的货能撑多久"),
    ("在途库存最多的两个仓库", "在途库存最多的两个仓库及其数量"),
    ("各仓库当前在途库存", "各仓库当前在途库存数量"),
    ("上周订单量最多的两个平台", "上周订单量最多的两个平台及其具体数值"),
    ("今年各品牌的毛利", "本年度各品牌的毛利"),
    ("上周各国家的销售额，但是不要美国", "上周各国家的销售额，不过不要美国"),
    ("毛利上个月各品牌多少", "毛利这个指标上个月各品牌多少"),
    ("上周各国家的销售额", "上周各国家的销售额，看看促销的效果"),
    ("上周和上上周各平台订单量", "上周和上上周各平台订单量，用来对比推广效果"),
    ("上周各国家的销售额", "那个各个国家上周的销售额"),
    ("上周各平台的订单量", "嗯这个每个平台上周的订单量"),
    ("上周各开发的销售额", "三个开发上周的销售额"),
    ("各品牌上个月的毛利", "所有品牌上个月的毛利"),
    ("各国家上周的销售额", "全部的国家上周的销售额"),
    ("上周各开发的销售额", "每一个开发上周的销售额"),
    ("last week sales by country", "the user asks for sales by country last week"),
    ("yesterday orders by platform", "The user wants to know orders by platform yesterday"),
    ("sales by brand last month", "user request: sales by brand last month"),
    ("sales by country last week", "please provide sales by country last week"),
    ("sales by country last week", "The user would like to see sales by country last week"),
    ("sales by country last week", "could you show me sales by country last week"),
    ("orders by platform yesterday", "would you please list orders by platform yesterday"),
    ("sales by brand last month", "kindly provide sales by brand last month"),
    ("sales by country last week", "sorry to bother you, sales by country last week"),
    ("sales by country last week", "I'd like to know sales by country last week"),
    ("sales by brand last month", "excuse me, sales by brand last month"),
    ("sales by country last week", "sales by country last week, much appreciated"),
    ("orders by platform yesterday", "good evening all, orders by platform yesterday"),
]


@pytest.mark.parametrize("base,variant", SAME_PLAN + SAME_REQUEST)
def test_a_clause_of_a_language_class_changes_nothing(plan, base, variant):
    expected = shape(plan(base))
    assert expected[0] != "asked", expected
    assert shape(plan(variant)) == expected


# Clear questions as (window, the rest), and where a clause goes: before the
# question (s, or S run into it), between its window and the rest (m), after it (e).
CLEAR = [("上周", "各国家的销售额"), ("昨天", "美国的销量"), ("上个月", "各品牌的毛利")]


def placed(clause, place, window, rest):
    return {"s": f"{clause}，{window}{rest}", "S": f"{clause}{window}{rest}",
            "m": f"{window}，{clause}，{rest}", "e": f"{window}{rest}，{clause}"}[place]


# Each class with wordings of it, and the places each is typed in.
CLASS_WORDINGS = {
    "greeting": [("您好", "sm"), ("你好呀", "sm"), ("老师好", "sm"), ("大家好", "sm"), ("早上好", "s"),
                 ("hi", "s"), ("hello there", "s"), ("good morning", "s"),
                 ("亲", "s"), ("晚上好", "s"), ("嗨", "s")],
    "excusing oneself": [("不好意思", "sm"), ("打扰一下", "sm"), ("抱歉打扰了", "s"), ("冒昧问一下", "s"),
                         ("再问一个很基础的问题", "s"), ("想请教一下", "sm"), ("请教下", "S")],
    "may one ask": [("请问能不能帮我看下", "S"), ("能否帮忙查", "S"), ("可不可以给我", "S"), ("可以帮我统计", "S")],
    "a new asker": [("我是新来的", "sm"), ("刚入职", "s"), ("我是新来的运营", "s"), ("我是新人", "s"),
                    ("我刚来公司还不太熟悉", "se"), ("还在熟悉业务中", "e"), ("I'm new here", "s"),
                    ("我是刚入职的新同事", "s"), ("刚来没多久", "s")],
    "thanks": [("谢谢您的帮助", "e"), ("多谢啦", "e"), ("提前感谢", "em"), ("麻烦了", "e"), ("辛苦啦", "e"),
               ("非常感谢", "e"), ("thanks a lot", "e"), ("thank you", "e"), ("先谢过", "e"), ("感谢感谢", "e")],
    "a relayed request": [("用户请求：", "S"), ("用户询问", "S"), ("用户希望了解", "S"), ("需求：", "S"),
                          ("查询请求：", "S"), ("代用户查询：", "S"), ("使用者想知道", "S"),
                          ("用户的问题是：", "S"), ("用户提问：", "S"), ("业务方需要", "S"), ("请帮用户查一下", "S")],
    "fillers": [("呃", "sS"), ("嗯", "s"), ("额", "s"), ("那个", "sS"), ("嗯那个", "S"), ("就是那个", "S"), ("然后", "S"),
                ("嗯嗯", "s"), ("额那个", "S"), ("啊那个", "S")],
    "dictation": [("给我报一下", "e"), ("念一下", "e"), ("汇报一下", "e"), ("跟我讲讲", "s"), ("给我说说", "s"), ("给我念一遍", "e"), ("报个数", "e")],
    "where it goes": [("填到月报里", "e"), ("年终总结要用", "e"), ("我在准备季末汇报", "e"), ("写进报告", "e"),
                      ("准备周会用", "e"), ("放进周报", "e")],
    "our company": [("我们公司", "S"), ("我司", "S"), ("咱们公司", "sS")],
    "purpose and worry": [("做活动复盘用", "e"), ("写推广复盘", "e"), ("做大促总结用", "e"), ("给财务对账", "e"),
                          ("老板要看", "e"), ("想知道效果", "e"), ("备货要用", "e"), ("要做备货计划", "se"),
                          ("定预算用", "e"), ("为了做采购计划", "s"), ("怕断货", "e"), ("担心压货", "se"),
                          ("就怕卖断", "e"), ("for the board", "e"), ("for planning", "e"),
                          ("we are worried about stockouts", "e"), ("to avoid stockouts", "e")],
    "a decision": [("决定是否加预算", "e"), ("考虑需不需要降价", "e"), ("看下该不该加单", "e")],
    "sales context": [("正好在冲量", "s"), ("那段时间在搞促销", "s"), ("刚好有活动", "s")],
    "urgency and deadline": [("在线等", "e"), ("下班前要", "e"), ("晚上要用", "e"), ("开会前发我", "e"),
                             ("急", "sme"), ("老板急要", "se")],
    "hedges": [("粗略估一下", "e"), ("大概估个数", "e"), ("不用太精确", "e"), ("差不多就行", "e"), ("大致看一下", "e")],
    "a second ask": [("对了", "s"), ("另外，帮我看一下", "s"), ("顺便", "s")],
    "no hurry, or much": [("不急", "e"), ("不着急", "e"), ("有空再看", "e"), ("方便的话", "s"), ("如果可以的话", "s"),
                          ("回头给我", "e"), ("紧急", "se"), ("加急", "e"), ("很重要", "e"), ("速回", "e"),
                          ("no rush", "e"), ("when you get a chance", "e"), ("not urgent", "e")],
    "calling for help": [("在吗", "s"), ("在不在", "s"), ("求助", "s"), ("急求", "s"), ("求大佬", "s"), ("帮个忙", "s"),
                         ("quick question", "s"), ("just curious", "s"), ("btw", "s"), ("fyi", "s")],
    "the form of the answer": [("直接给数", "e"), ("只要数字", "e"), ("不用解释", "e"), ("用表格", "e"), ("做成清单", "e")],
    "closing": [("先这样", "e"), ("就这些", "e"), ("没别的了", "e"), ("以上", "e"), ("好的谢谢", "e"), ("谢谢老师", "e"),
                ("感恩", "e"), ("plz", "e"), ("ok", "e"), ("照旧", "e")],
    "emoji and signature": [("🙏", "e"), ("👍👍", "e"), ("😂", "s"), ("—小王", "e"), ("——老李", "e"), ("-- 张敏", "e"),
                            ("~阿强", "e")],
    "who asked me to ask": [("经理让我做月报", "se"), ("主管叫我整理周报", "s"), ("组长说要看", "se"),
                            ("领导安排我写个复盘", "s"), ("老板让我查一下", "S")],
    "why and by when": [("因为老板下午要开会", "s"), ("由于明早要交周报", "s"), ("因为要写进汇报里", "e"),
                        ("因为经理晚上要做复盘", "se"), ("毕竟要给财务对账", "e")],
    "doubting the question": [("我不太确定这么问对不对", "se"), ("不知道这样问行不行", "se"),
                              ("我也不清楚能不能一次拉出来", "e"), ("不知道可不可以直接导出来", "e"),
                              ("我怕看错了", "e"), ("担心算错", "e"), ("生怕自己理解错", "e"),
                              ("想确认一下", "s"), ("我想核对下数字对不对", "e"), ("确认一下数据准不准", "e"),
                              ("可能有点笨的问题", "s"), ("也许是个很基础的问题", "s")],
    "if it suits you": [("如果方便的话", "s"), ("要是有空的话", "se"), ("假如可以的话", "s"), ("若您有时间", "s"),
                        ("如果不麻烦的话", "s")],
    "whom I answer, what I write": [("我要回复采购那边", "e"), ("得回一下财务", "e"), ("要反馈给运营那边", "e"),
                                    ("我在写大促的总结", "e"), ("正在做活动复盘", "e"), ("我们在准备推广总结", "e")],
    "back from away": [("出差一周刚回来", "s"), ("休假回来补一下课", "s"), ("我回来了", "s"), ("请假三天刚回来", "s"),
                       ("刚休完年假回来", "s"), ("前阵子在培训才回来", "s"), ("一直没顾上", "s"), ("补补课", "s")],
    "for a client": [("客户周报", "s"), ("客户要看", "e"), ("客户想了解", "s"), ("给客户看", "e"), ("客户那边在问", "e"),
                     ("甲方要看", "e"), ("发给客户过目", "e")],
    "sentence-end tags": [("lah", "e"), ("leh", "e"), ("lor", "e"), ("meh", "e"), ("hor", "e"), ("anot", "e"),
                          ("is it", "e"), ("ok?", "e"), ("can or not", "e")],
    "formal words": [("统计区间：", "S"), ("时间范围为", "S"), ("根据即时综合数据集", "s"), ("基于现有数据", "s"),
                     ("具体数值", "e"), ("相关数据", "e"), ("统计时段：", "S"), ("查询时间为", "S")],
}
CLASS_CASES = [pytest.param(clause, place, window, rest, id=f"{kind}:{clause}:{place}:{window}")
               for kind, wordings in CLASS_WORDINGS.items() for clause, places in wordings
               for place in places for window, rest in CLEAR]


@pytest.mark.parametrize("clause,place,window,rest", CLASS_CASES)
def test_a_clause_of_a_class_at_any_place_changes_nothing(plan, clause, place, window, rest):
    expected = shape(plan(f"{window}{rest}"))
    assert expected[0] != "asked", expected
    assert shape(plan(placed(clause, place, window, rest))) == expected


# Content beside or inside what looks like a clause, and questions that must stay asked.
STILL_ASKED = [
    "上周各国家的销售额，发给Zalando看",   # no audience: an unknown value
    "上周谁的销售额最高",                    # who: no field to rank
    "那个渠道上周的销量",                    # which channel is not said
    "那个渠道上周表现咋样",                  # nor which figures
    "上周各渠道表现咋样",
    "上个月不含毛利的销售额",                # an exclusion before a metric
    "上个月打折的销售额",                    # an event before 的 selects the sales it names
    "上周促销的订单量",
    "上周ROAS",                              # a ratio the catalogue has no field for
    "上个月销售额超过10万的国家",            # a condition on an aggregated metric
    # content beside a clause of a class stays content
    "您好，上周Lazada的销售额",              # an unknown value after a greeting
    "用户请求：上周ROAS",                    # a ratio, relayed
    "谢谢，上个月各国家的转化率",
    "我是新来的，那个渠道上周表现咋样",      # vague, however polite
    "按客户看上周销售额",                    # 客户 is no requester here: a grouping no dataset has
    "按用户看上周销售额",                    # nor is the user after a grouping lead
    "按需求方统计上周销售额",
    "上周各用户的销售额",
    "按我司看上周销售额",
    "现在库存金额有多少",                    # 金额 after stock is another figure
    "上周销售额最高的三个国家及其数量",      # 数量 beside an amount is another metric
    "上周销售额最高的几个国家",              # how many is not said
    "上周销售额多少天",                      # days are no measure of an amount
    "上周各国家的货",                        # goods beside sales name no figure
    "我负责的产品上个月的销量",              # who "I" am is not known
    "我的产品上个月销售额",
    "could you show me ROAS last week",
    "return qty last week",                  # returned pieces are no figure of the catalogue
    "新进的货在途多少",                      # newly arrived goods are no new asker
    "sorry to bother you, sales on Lazada last week",
    # a clause of the new classes leaves content beside it to ask about
    "Lazada旗下上个月的销量",                # under an unknown value
    "上周品牌×的销售额",                     # a cross with one field
    "大促期间各品牌销售额",                  # a sale with no dates is no window
    "上个月大促那几天的销量",
    "有促销的渠道上个月的销量",              # a condition no field holds, not context
    "上周各国家的销售额，—Lazada",           # no signature: an unknown value
    "上周各国家的销售额，担心ROAS",
    "现有销售额多少",                        # the stock at hand is no sales figure
    "上周各国家的销售额，粗略估一下转化率",
    "上周销量100以上的国家",                 # 以上 of a condition is no closing word
    "上周各国家的销售额，有空再看下ROAS",
    # the audience is language, what it asks to see is content
    "上个月各广告活动的广告花费，客户要看投放回报率",   # a return on the spend: a ratio with no field
    "客户要看上周的转化率",
    "上周各国家的销售额，主管让我看ROI",
    "按客户统计上周销量",                          # 客户 as a grouping no dataset has
    "上周哪个客户买得最多",
    "Lazada这个客户上周的销售额",                   # an unknown value before 客户
    "因为老板要看ROAS，上周各国家的销售额",
    "我怕看错了，上周各国家的退货率",
    "我出差回来了，上周Lazada的销量",
    "上周各国家的销售额 lah，ROAS 几多",
]


@pytest.mark.parametrize("question", STILL_ASKED)
def test_content_is_still_asked_about(plan, question):
    assert shape(plan(question))[0] == "asked"


I, O = "ds_instant", "ds_order_sales"
NO_ORDER = ([], None)

PLANS = [
    # a currency after a selling verb: the sales amount in it
    ("德国站上周卖了多少欧元", (I, ["price"], [], [("country_name", "=", "德国")], *NO_ORDER, ["EUR"])),
    ("上个月卖了几万日元", (I, ["price"], [], [], *NO_ORDER, ["JPY"])),
    ("上周销售了多少英镑", (I, ["price"], [], [], *NO_ORDER, ["GBP"])),
    ("上周卖了多少件", (I, ["order_qty"], [], [], *NO_ORDER, [None])),
    # 按 before a currency converts; it never groups, by day or otherwise
    ("按欧元算上个月的销售额", (I, ["price"], [], [], *NO_ORDER, ["EUR"])),
    ("上个月销售额按日元看", (I, ["price"], [], [], *NO_ORDER, ["JPY"])),
    ("按日币统计上周各国家销售额", (I, ["price"], ["country_name"], [], *NO_ORDER, ["JPY"])),
    # an exclusion verb before a value
    ("刨掉三部上个月的毛利", (I, ["gross_profit"], [], [("dept_name", "!=", "三部")], *NO_ORDER, [None])),
    ("上个月除掉一部的销售额", (I, ["price"], [], [("dept_name", "!=", "一部")], *NO_ORDER, [None])),
    ("last month sales excluding Walmart", (I, ["price"], [], [("platform_name", "!=", "Walmart")], *NO_ORDER, [None])),
    ("last month sales for the US only", (I, ["price"], [], [("country_name", "=", "美国")], *NO_ORDER, [None])),
    # rankings and groupings
    ("上周各品牌销量，高的排前面", (I, ["order_qty"], ["brand_name"], [], [("order_qty", True)], None, [None])),
    ("上周各品牌的销量排个序", (I, ["order_qty"], ["brand_name"], [], [("order_qty", True)], None, [None])),
    ("上个月哪一天卖得最多", (I, ["order_qty"], ["date_id"], [], [("order_qty", True)], 1, [None])),
    ("上周订单量和销量各多少", (I, ["orders", "order_qty"], [], [], *NO_ORDER, [None])),
    ("上周二部三部业绩各多少", (I, ["price"], ["dept_name"], [("dept_name", "in", "['三部', '二部']")], *NO_ORDER, [None])),
    ("美国站除了沃尔玛以外上周的销售额",
     (I, ["price"], [], [("country_name", "=", "美国"), ("platform_name", "!=", "Walmart")], *NO_ORDER, [None])),
    ("show me the lowest 3 countries by profit last month",
     (I, ["gross_profit"], ["country_name"], [], [("gross_profit", False)], 3, [None])),
    ("revenue last month, sorted from high to low by brand",
     (I, ["price"], ["brand_name"], [], [("price", True)], None, [None])),
    ("revenue last week in euros", (I, ["price"], [], [], *NO_ORDER, ["EUR"])),
    ("sales last week by country, highest first", (I, ["price"], ["country_name"], [], [("price", True)], None, [None])),
    ("which country had the highest sales last week", (I, ["price"], ["country_name"], [], [("price", True)], 1, [None])),
    # values
    ("美国和日本上周销售额谁多",
     (I, ["price"], ["country_name"], [("country_name", "in", "['日本', '美国']")], [("price", True)], None, [None])),
    ("渠道是HX-US-01上周的销售额", (I, ["price"], [], [("channel_name", "=", "HX-US-01")], *NO_ORDER, [None])),
    # all of a field with a total word of the field reader's list is one total
    ("所有平台合起来上周的销售额", (I, ["price"], [], [], *NO_ORDER, [None])),
    ("所有平台上周的销售额共计多少", (I, ["price"], [], [], *NO_ORDER, [None])),
    ("所有国家上个月毛利加在一起", (I, ["gross_profit"], [], [], *NO_ORDER, [None])),
    ("所有国家上个月的毛利 in total", (I, ["gross_profit"], [], [], *NO_ORDER, [None])),
    # currencies asked together
    ("上个月销售额原币和折人民币", (O, ["price_original", "price"], ["currency"], [], *NO_ORDER, ["CNY"])),
    ("上个月销售额，原币和人民币两个口径", (O, ["price_original", "price"], ["currency"], [], *NO_ORDER, ["CNY"])),
    ("上个月的原币销售额", (O, ["price_original"], ["currency"], [], *NO_ORDER, [None])),
    # a client's brand or a named client is the brand, filtered or grouped; 客户 itself is language
    ("星遥这家客户上周的销量", (I, ["order_qty"], [], [("brand_name", "=", "星遥")], *NO_ORDER, [None])),
    ("所有客户的品牌上周的毛利对比", (I, ["gross_profit"], ["brand_name"], [], *NO_ORDER, [None])),
    ("客户月报：Aurora上个月的销售额", (I, ["price"], [], [("brand_name", "=", "Aurora")], *NO_ORDER, [None])),
    ("上个月各平台的销量，客户要看分平台表现", (I, ["order_qty"], ["platform_name"], [], *NO_ORDER, [None])),
    # the pieces ordered, in English
    ("order quantity last week", (I, ["order_qty"], [], [], *NO_ORDER, [None])),
    ("last month order qty by brand", (I, ["order_qty"], ["brand_name"], [], *NO_ORDER, [None])),
]


@pytest.mark.parametrize("question,expected", PLANS)
def test_wordings_of_a_kind_plan_their_meaning(plan, question, expected):
    assert shape(plan(question)) == expected


def test_two_currencies_with_a_count_of_them_are_both(plan):
    planned = shape(plan("上周销售额，美元和人民币两个口径"))
    assert sorted(planned[-1]) == ["CNY", "USD", "USD"]


@pytest.mark.parametrize("question,figures", [("那个渠道上周的销量", False), ("那个渠道上周表现咋样", True)])
def test_one_value_of_a_field_not_said_is_asked_for_by_the_field(plan, question, figures):
    pending = plan(question)["model_view"]["pending_confirmations_zh"]
    assert pending[0].startswith("「那个渠道」没有说明是哪一个"), pending
    assert ("要看哪些数字" in pending[0]) == figures
