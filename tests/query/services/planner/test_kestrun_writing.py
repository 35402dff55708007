"""A question written in traditional characters or in Cantonese words plans
as its simplified Mandarin twin does, says so in a disclosure, and is quoted
back as typed; a question already in simplified Mandarin is read exactly as
typed; what its twin asks about stays asked."""
import pytest

import journey_cases as jc
from harbex.query.services.planner import kestrun, plan_integrity
from test_kestrun_lexicon import plan, shape  # noqa: F401  (plan is a fixture)

READ_AS = "已按简体/普通话用词理解问题"


def disclosures(contract):
    return contract["answer_contract"]["required_disclosures_zh"]


def messages(contract):
    view = contract["model_view"]
    return " ".join(view.get("clarification_messages_zh", []) + view.get("pending_confirmations_zh", []))


@pytest.mark.parametrize("question,twin", [
    ("上週各國家的銷售額", "上周各国家的销售额"),                      # a time word and a grouping
    ("昨天每個渠道的訂單量，從高到低", "昨天每个渠道的订单量，从高到低"),   # an order
    ("近7天英國站的廣告花費", "近7天英国站的广告花费"),                 # a value on the ads dataset
    ("本月品牌銷量前5名", "本月品牌销量前5名"),                         # a limit
    ("上個月除了加拿大以外各國家的銷量", "上个月除了加拿大以外各国家的销量"),  # an exclusion
    ("各倉庫的在途庫存", "各仓库的在途库存"),                           # a snapshot
    ("上個月的銷售額，用歐元", "上个月的销售额，用欧元"),               # a currency
    ("星遙上個月的營業額", "星遥上个月的营业额"),                       # a catalogue value, a seller's word
    ("上個月Temu的毛利", "上个月Temu的毛利"),
    ("項目九部昨天的訂單數", "项目九部昨天的订单数"),                   # a department
])
def test_a_traditional_question_plans_as_its_simplified_twin(plan, question, twin):
    contract = plan(question)
    assert shape(contract) == shape(plan(twin))
    assert any(t.startswith(READ_AS + "：繁体字按简体字读") for t in disclosures(contract))


@pytest.mark.parametrize("question,twin", [
    # 嘅 (of) at the start, the middle and before the figure.
    ("美国站嘅订单量，上周", "美国站的订单量，上周"),
    ("上个月各品牌嘅毛利", "上个月各品牌的毛利"),
    ("近7天嘅销量", "近7天的销量"),
    ("各仓库嘅可售库存", "各仓库的可售库存"),
    ("二部上个月嘅广告花费", "二部上个月的广告花费"),
    # 咗 (done) and 几多 (how many).
    ("上周卖咗几多件", "上周卖了多少件"),
    ("近7天英国站出咗几多单", "近7天英国站出了多少单"),
    ("昨天Temu卖咗几多钱", "昨天Temu卖了多少钱"),
    ("上个月一共有几多单", "上个月一共有多少单"),
    ("德国上周嘅销量有几多", "德国上周的销量有多少"),
    # 边个 / 边间 (which).
    ("上个月边个国家卖得最好", "上个月哪个国家卖得最好"),
    ("昨天边个品牌销量最高", "昨天哪个品牌销量最高"),
    ("边个渠道近7天订单量最多", "哪个渠道近7天订单量最多"),
    ("上周毛利最高嘅系边个平台", "上周毛利最高的是哪个平台"),
    ("上个月边间仓库嘅在途库存最多", "上个月哪家仓库的在途库存最多"),
    # Days, years and this one.
    ("琴日英国站嘅销售额", "昨天英国站的销售额"),
    ("寻日各渠道嘅订单量", "昨天各渠道的订单量"),
    ("旧年12月嘅毛利", "去年12月的毛利"),
    ("呢个月各国家嘅销量", "这个月各国家的销量"),
    ("今个礼拜嘅订单量", "这个礼拜的订单量"),
    ("今个季度嘅销售额", "这个季度的销售额"),
    # 唔 (not) before an exclusion.
    ("上个月唔计加拿大嘅销量", "上个月不计加拿大的销量"),
    ("上周销售额唔包Temu", "上周销售额不含Temu"),
    ("唔要二部，上个月各部门嘅毛利", "不要二部，上个月各部门的毛利"),
    ("上个月各平台嘅订单量，唔计Walmart", "上个月各平台的订单量，不计Walmart"),
    ("近30天唔包括日本嘅广告花费", "近30天不包括日本的广告花费"),
    # Asking, showing and politeness.
    ("睇睇上周各品牌嘅毛利", "看看上周各品牌的毛利"),
    ("唔该畀我睇下昨天嘅订单量", "请给我看下昨天的订单量"),
    ("俾我睇下近7天嘅广告花费", "给我看下近7天的广告花费"),
    ("麻烦晒，上个月各国家嘅销量", "麻烦，上个月各国家的销量"),
    ("帮我揾下上个月美国站嘅销售额", "帮我查下上个月美国站的销售额"),
    # 同 (and) between two values or two figures.
    ("美国同德国上个月嘅销售额", "美国和德国上个月的销售额"),
    ("上周订单量同销量", "上周订单量和销量"),
    ("Temu同Shein上个月嘅毛利", "Temu和Shein上个月的毛利"),
    ("上个月一部同二部嘅销售额", "上个月一部和二部的销售额"),
    ("昨天各国家嘅销售额同毛利", "昨天各国家的销售额和毛利"),
    # Cantonese in traditional characters.
    # 啲 (of, some).
    ("美国站啲订单量上个月", "美国站的订单量上个月"),
    ("各品牌啲毛利，上周", "各品牌的毛利，上周"),
    ("上个月销量最高嘅系边个国家", "上个月销量最高的是哪个国家"),
    # 礼拜 (week) in every time word, 系 (is), 而家 (now).
    ("近两个礼拜嘅毛利", "近两周的毛利"),
    ("上上个礼拜嘅销量", "上上周的销量"),
    ("礼拜日嘅销量", "周日的销量"),
    ("琴日各平台嘅营业额系几多", "昨天各平台的营业额是多少"),
    ("今个月到而家嘅销售额", "这个月到现在的销售额"),
    ("旧年11月各国家嘅毛利", "去年11月各国家的毛利"),
    ("上個月邊個國家嘅銷售額最高", "上个月哪个国家的销售额最高"),
    ("琴日出咗幾多單", "昨天出了多少单"),
    ("呢個月唔計測試部嘅毛利", "这个月不计测试部的毛利"),
    ("上個禮拜美國同英國嘅訂單量", "上个礼拜美国和英国的订单量"),
    ("唔該睇下各倉庫嘅在途庫存", "请看下各仓库的在途库存"),
    ("德國倉仲有幾多貨", "德国仓还有多少货"),          # a warehouse's stock, read once more as such
])
def test_a_cantonese_question_plans_as_its_mandarin_twin(plan, question, twin):
    contract = plan(question)
    assert shape(contract) == shape(plan(twin))
    said = [t for t in disclosures(contract) if t.startswith(READ_AS)]
    assert len(said) == 1 and "→" in said[0]
    # The mark covers the contract with the disclosure.
    assert plan_integrity.verify(contract)


@pytest.mark.parametrize("question", [
    "上个月嘅复购率",               # a figure the catalogue lacks
    "火星同美国上个月嘅销售额",     # a value that does not exist, joined by 同
    "上個月的點擊率",               # a ratio the catalogue has no field for
    "上个月毛利大过1000嘅品牌",     # a condition on an aggregated figure
    "琴日嘅銷售額同退貨率",         # an unknown figure after 同
    "边个好啲",                     # no figure, no field
])
def test_what_the_twin_asks_about_stays_asked(plan, question):
    assert plan(question)["status"] != "planned"


def test_an_ask_quotes_the_question_as_typed(plan):
    contract = plan("上個月嘅複購率")
    assert contract["status"] != "planned"
    text = messages(contract)
    assert "複購率" in text and "复购率" not in text


def test_a_disclosure_of_a_sellers_word_quotes_it_as_typed(plan):
    contract = plan("上個月各平台的營業額")
    assert any("「營業額」按「销售额」" in t for t in disclosures(contract))


@pytest.mark.parametrize("text,read", [
    # Mandarin words that hold a character a Cantonese word holds too.
    ("上个月销售额同比", "上个月销售额同比"),
    ("去年同期的毛利", "去年同期的毛利"),
    ("相同品牌不同渠道", "相同品牌不同渠道"),
    ("同一个平台", "同一个平台"),
    ("旁边个仓库", "旁边个仓库"),
    ("同上个月比", "同上个月比"),   # 同 opening a clause is no "and"
    # Characters a simplified text writes itself stay as typed.
    ("著名品牌的乾货", "著名品牌的乾货"),
    # 啲: "of" between two words, "some" after a comparative.
    ("美国站啲订单", "美国站的订单"),
    ("卖得好啲嘅品牌", "卖得好些的品牌"),
    # 咩 closing a clause asks (吗); inside one it is "what".
    ("上个月有订单咩？", "上个月有订单吗？"),
    ("卖咩最好", "卖什么最好"),
    # 係: 是, but 系 inside 关係.
    ("係唔係美国", "是不是美国"),
    ("渠道关係", "渠道关系"),
    # One code point for one: every position stays where it was.
    ("後天與於是週報", "后天与于是周报"),
])
def test_the_reading_keeps_mandarin_words_and_positions(text, read):
    assert kestrun._read_writing(text)[0] == read


def test_every_simplified_question_of_the_journeys_reads_as_typed():
    changed = [(c.question, kestrun._read_writing(c.question)) for c in jc.CASES
               if kestrun._read_writing(c.question)[0] != c.question]
    assert changed == []


@pytest.mark.parametrize("question,twin", [
    # 啥 / 啥子 (what, which).
    ("啥渠道上个月订单量最多", "什么渠道上个月订单量最多"),
    ("昨天卖得最好的是啥品牌", "昨天卖得最好的是什么品牌"),
    ("上周各国家的毛利都是啥情况", "上周各国家的毛利都是什么情况"),
    ("近7天啥子平台销量最高", "近7天什么平台销量最高"),
    ("上个月毛利最高的是啥国家", "上个月毛利最高的是什么国家"),
    # 咋 / 咋样 / 咋地 (how).
    ("上个月各品牌毛利咋样", "上个月各品牌毛利怎么样"),
    ("昨天德国站的订单量咋样了", "昨天德国站的订单量怎么样了"),
    ("近30天广告花费咋地", "近30天广告花费怎么样"),
    ("本季度销售额咋样", "本季度销售额怎么样"),
    ("今年各渠道的销量咋样啊", "今年各渠道的销量怎么样啊"),
    # 咱 / 咱们 / 咱家 / 俺 (we).
    ("咱们上周各平台的销售额", "我们上周各平台的销售额"),
    ("咱家昨天出了多少单", "我们昨天出了多少单"),
    ("咱各仓库的可售库存还有多少", "我们各仓库的可售库存还有多少"),
    ("俺们本月的毛利", "我们本月的毛利"),
    ("俺家英国站近7天的销量", "我们英国站近7天的销量"),
    # 俩 / 仨 (two, three).
    ("上个月销量最高的俩国家", "上个月销量最高的两个国家"),
    ("毛利最低的仨品牌，本月", "毛利最低的三个品牌，本月"),
    ("近俩礼拜的订单量", "近两周的订单量"),
    ("最近仨月各部门的销售额", "最近三个月各部门的销售额"),
    ("昨天订单量排前仨的渠道", "昨天订单量排前三个的渠道"),
    # 挨个 / 挨个儿 (each one).
    ("上周各国家的销量，挨个列一下", "上周各国家的销量，分别列一下"),
    ("各平台本月的毛利挨个儿说说", "各平台本月的毛利分别说说"),
    ("近7天各渠道订单量，挨着个看看", "近7天各渠道订单量，分别看看"),
    ("挨个说一下上个月各品牌的销售额", "分别说一下上个月各品牌的销售额"),
    ("各仓库的在途库存，挨个看看", "各仓库的在途库存，分别看看"),
    # Days with 儿 (昨儿个, 今儿, 前儿, 明儿), 多会儿, 这会儿.
    ("昨儿美国站的销售额", "昨天美国站的销售额"),
    ("各渠道今儿个的订单量", "各渠道今天的订单量"),
    ("前儿各国家卖了多少件", "前天各国家卖了多少件"),
    ("Temu昨儿个的毛利", "Temu昨天的毛利"),
    ("这会儿各仓库还有多少可售库存", "现在各仓库还有多少可售库存"),
    ("昨个各平台的订单量", "昨天各平台的订单量"),
    ("今个儿卖了多钱", "今天卖了多少钱"),
    ("多会儿订单最多？上周哪天订单量最高", "什么时候订单最多？上周哪天订单量最高"),
    # Over there (那旮旯, 这疙瘩, 那嘎达).
    ("德国那旮旯上个月的订单量", "德国那边上个月的订单量"),
    ("上周美国那疙瘩卖了多少钱", "上周美国那边卖了多少钱"),
    ("加拿大那嘎达近7天的毛利", "加拿大那边近7天的毛利"),
    ("英国这旮旯本月的销量", "英国这边本月的销量"),
    ("日本这疙瘩的在途库存", "日本这边的在途库存"),
    # 整 (do, get the figure), 瞅 (look), 甭 (no need).
    ("上个月一共整了多少单", "上个月一共做了多少单"),
    ("给整一下昨天各平台的销售额", "查一下昨天各平台的销售额"),
    ("本月毛利整个数就行", "本月毛利给个数就行"),
    ("整下上周英国站的广告花费", "查下上周英国站的广告花费"),
    ("瞅瞅近7天各品牌的销量", "看看近7天各品牌的销量"),
    ("上周各渠道的毛利，挨个唠唠", "上周各渠道的毛利，分别说说"),
    ("上个月各国家的销量，甭算加拿大", "上个月各国家的销量，不用算加拿大"),
    # In traditional characters.
    ("昨兒個各國家的銷售額咋樣", "昨天各国家的销售额怎么样"),
    ("啥平台上個月賣得最好", "什么平台上个月卖得最好"),
])
def test_a_northern_question_plans_as_its_mandarin_twin(plan, question, twin):
    contract = plan(question)
    assert shape(contract) == shape(plan(twin))
    said = [t for t in disclosures(contract) if t.startswith(READ_AS)]
    assert len(said) == 1 and "→" in said[0]


@pytest.mark.parametrize("question", [
    "上个月啥的复购率",             # a figure the catalogue lacks
    "那个啥，最近咋样",             # no figure, no period
    "火星那旮旯上个月的销售额",     # a value that does not exist
    "咱家上个月的点击率",           # a ratio the catalogue has no field for
    "毛利贼高的品牌有啥",           # a condition on an aggregated figure
])
def test_what_the_northern_twin_asks_about_stays_asked(plan, question):
    assert plan(question)["status"] != "planned"


@pytest.mark.parametrize("text,read", [
    # Intensifiers before an adjective only; 老 stays in its own words.
    ("卖得贼多", "卖得很多"),
    ("广告费老贵了", "广告费很贵了"),
    ("销量忒少", "销量太少"),
    ("老客户的订单", "老客户的订单"),
    ("老款的销量", "老款的销量"),
    ("老板要看", "老板要看"),
    ("老大", "老大"),
    # 整 as "whole" and in Mandarin words.
    ("整个月的销售额", "整个月的销售额"),
    ("整体毛利", "整体毛利"),
    ("整下个月的预测", "整下个月的预测"),
    ("调整了价格", "调整了价格"),
    ("整个数据集", "整个数据集"),
    # 儿 opening a word of its own.
    ("目前儿童类目", "目前儿童类目"),
    ("一会儿", "一会儿"),
    ("今个月", "这个月"),
    ("赚更多钱", "赚更多钱"),
])
def test_the_reading_keeps_northern_lookalikes(text, read):
    assert kestrun._read_writing(text)[0] == read
