"""What voices write around a clear question, read by its class: comments on
the figures, cautions, purposes, letters' wishes, a manager's jargon, chat
mentions, Latin particles and chat abbreviations, southwestern 好多, the front
of a ranking with no figure named, and English verbs in a Chinese clause. Each
kind is a table of wordings of its own; the last table keeps what carries
content asked or read as content."""
import json

import pytest

# The plan of a question, as a comparable shape (status, dataset, templates).
from test_language_rows import shape  # noqa: F401

# (the question with the words around it, the question alone), by kind.
AROUND = [
    # who carries or drags the figures, over the rows of a grouping
    ("上个月各品牌的销售额，看看谁在拉后腿", "上个月各品牌的销售额"),
    ("近三个月各平台的毛利，瞧瞧哪个在扛大旗", "近三个月各平台的毛利"),
    ("看看谁在带动增长，上季度各国家的销量", "上季度各国家的销量"),
    ("上周各渠道的订单量，哪家在掉链子呢", "上周各渠道的订单量"),
    ("本月各部门的销售额 看一下是哪个在挑大梁", "本月各部门的销售额"),
    # cautions and exactness, as clauses of their own
    ("上个月毛利多少，别搞错了", "上个月毛利多少"),
    ("千万不要算错哈，上周日本的销售额", "上周日本的销售额"),
    ("上周各国家的销量，可别弄混了", "上周各国家的销量"),
    ("昨天的订单量，数据一定要准确哦", "昨天的订单量"),
    ("上个月的广告费，不能出岔子", "上个月的广告费"),
    # a purpose headed by 好 (so that)
    ("上个月的广告费，好写月报", "上个月的广告费"),
    ("上周各平台的销量，我好做复盘", "上周各平台的销量"),
    ("近7天的订单量，好跟老板汇报", "近7天的订单量"),
    # judging the figures and knowing where one stands, as a remark
    ("上周的销量，战绩有点东西", "上周的销量"),
    ("上个月的毛利，成绩还行吧", "上个月的毛利"),
    ("昨天美国的销量，心里有个数", "昨天美国的销量"),
    ("本月的销售额 摸个底", "本月的销售额"),
    ("上周的订单量，我好心里有底", "上周的订单量"),
    # a remark that says the window again
    ("上周末的销售额 周末战绩不错", "上周末的销售额"),
    ("本月各平台的销量，本月成绩亮眼", "本月各平台的销量"),
    # a letter's openings, thanks, wishes and waiting
    ("您好，打扰您了，百忙之中抽空帮我看一下上周各国家的销售额，万分感谢，祝您工作顺利！", "上周各国家的销售额"),
    ("请提供上个月的毛利，非常感谢您的时间。", "上个月的毛利"),
    ("上个月的毛利是多少，有劳了，静候佳音", "上个月的毛利是多少"),
    ("昨天的订单量，期待您的回复，顺祝商祺", "昨天的订单量"),
    ("上周日本的销量，盼复，谢谢您的耐心", "上周日本的销量"),
    # the meeting with a party the figures are for
    ("下午要跟供应商对账，上个月的销量多少", "上个月的销量多少"),
    ("明早和财务开会，上周各部门的毛利", "上周各部门的毛利"),
    # a manager's working words
    ("拉齐一下上个月各平台的销售额", "上个月各平台的销售额"),
    ("对齐一下口径，上周各国家的销量", "上周各国家的销量"),
    ("抓一下上个月各品牌的毛利", "上个月各品牌的毛利"),
    ("捋一捋上季度各部门的销售额", "上季度各部门的销售额"),
    ("帮我拎一下昨天的订单量", "昨天的订单量"),
    # whom a chat message is addressed to
    ("@小王 上周各国家的销售额", "上周各国家的销售额"),
    ("回复 @张三：上个月的毛利多少", "上个月的毛利多少"),
    ("@Tom 昨天美国的销量", "昨天美国的销量"),
    # a verb of the language said over with 一 or 了
    ("我想问一问上周的订单量", "上周的订单量"),
    ("帮我查一查上个月各品牌的毛利", "上个月各品牌的毛利"),
    ("麻烦看了看上周的广告费", "上周的广告费"),
    # a letter's salutation, greetings headed by 各位, English openings and closings
    ("尊敬的数据团队：您好！烦请协助提供上个月各品牌的毛利数据，不胜感激。此致敬礼", "上个月各品牌的毛利"),
    ("王经理：你好，上周各国家的销售额", "上周各国家的销售额"),
    ("数据组：下午好 昨天的订单量", "昨天的订单量"),
    ("各位领导好，汇报前想确认一下上周各国家的销售额", "上周各国家的销售额"),
    ("各位老师早上好，上个月的毛利多少", "上个月的毛利多少"),
    ("各位同事们好！昨天的订单量", "昨天的订单量"),
    ("Dear team，上周各国家的销售额 pls，Best regards", "上周各国家的销售额"),
    ("Hi all, 上个月的毛利多少? Thanks!", "上个月的毛利多少"),
    ("Good morning team，昨天的订单量", "昨天的订单量"),
    ("上周日本的销量，Kind regards", "上周日本的销量"),
    ("上周各国家的销售额 best regards", "上周各国家的销售额"),
    # an audience some of whose names are a field's word, handed the figures or waiting for them
    ("上周各国家的销售额，发给团队看看", "上周各国家的销售额"),
    ("上周各国家的销售额，给运营看下", "上周各国家的销售额"),
    ("上个月的毛利，同步给财务那边", "上个月的毛利"),
    ("昨天的订单量，转给销售同事", "昨天的订单量"),
    ("上周的销量，团队要看", "上周的销量"),
    ("上个月各品牌的毛利，运营那边急着要", "上个月各品牌的毛利"),
    ("上周各团队的销量，发给团队看看", "上周各团队的销量"),
    # a question passed on from someone
    ("老板在群里问：「上周各国家的销售额是多少？」", "上周各国家的销售额是多少"),
    ("财务刚才说：上个月的毛利多少", "上个月的毛利多少"),
    ("客户发来：昨天美国的销量", "昨天美国的销量"),
    ("同事问：上周的广告费", "上周的广告费"),
    # asking for help, at a clause's head or as a clause
    ("跪求上周各国家的销售额", "上周各国家的销售额"),
    ("小白求助，上周各国家的销售额", "上周各国家的销售额"),
    ("江湖救急，昨天的订单量", "昨天的订单量"),
    ("萌新求助：上周的广告费", "上周的广告费"),
    # the prepositions of a translated question
    ("我想知道关于上个月的毛利的信息。", "上个月的毛利"),
    ("关于上周的销量", "上周的销量"),
    ("对于上个月各品牌的毛利，请提供一下", "上个月各品牌的毛利"),
    ("例会前发我上个月的毛利", "上个月的毛利"),
    # as before, a check the asker runs, a tag of shared knowing, a mail's prefix
    ("上周各国家的销售额，按老规矩", "上周各国家的销售额"),
    ("照惯例，上个月各品牌的毛利", "上个月各品牌的毛利"),
    ("按照老样子出一下昨天的订单量", "昨天的订单量"),
    ("上周各国家的销售额，我这边做个sanity check", "上周各国家的销售额"),
    ("上个月的毛利，double check一下", "上个月的毛利"),
    ("就那个上周的销量呗你懂的", "上周的销量"),
    ("上个月的毛利，懂我意思吧", "上个月的毛利"),
    ("Re: 上周各国家的销售额", "上周各国家的销售额"),
    ("Fwd：上个月的毛利多少", "上个月的毛利多少"),
    # at a party's request, the list that follows, a treat promised, a purpose in English
    ("应老板要求，上周各国家的销售额", "上周各国家的销售额"),
    ("按照领导的要求，上周各国家的销售额", "上周各国家的销售额"),
    ("上周各国家的销售额，按客户的意思", "上周各国家的销售额"),
    ("根据总部的要求，上个月各品牌的毛利", "上个月各品牌的毛利"),
    ("以下是需求：上周各国家的销售额", "上周各国家的销售额"),
    ("需求如下：上个月的毛利", "上个月的毛利"),
    ("上周各国家的销售额，回头请你喝奶茶", "上周各国家的销售额"),
    ("上周各国家的销售额 谢啦 比心", "上周各国家的销售额"),
    ("上周各国家的销售额，for the QBR", "上周各国家的销售额"),
    # the reason first, with the day of the meeting the figures are for
    ("老板明天开会要看，所以上周各国家的销售额发我一下", "上周各国家的销售额"),
    ("上周各国家的销售额，周一例会要用", "上周各国家的销售额"),
    ("明天开会要用，上周各国家的销售额", "上周各国家的销售额"),
    ("明早汇报，上个月各品牌的毛利", "上个月各品牌的毛利"),
    ("下周一要看，昨天的订单量", "昨天的订单量"),
    # pressure from the party waiting, and the end of the request
    ("客户那边催得紧，昨天美国的销量", "昨天美国的销量"),
    ("老板一直在催，上个月的毛利", "上个月的毛利"),
    ("上周各国家的销售额，暂时就这么多", "上周各国家的销售额"),
    ("上个月各品牌的毛利，先这么多", "上个月各品牌的毛利"),
    # a manager's granularity names the grouping
    ("上个月的毛利，颗粒度到品牌", "上个月各品牌的毛利"),
    ("上周的销量 粒度细到国家", "上周各国家的销量"),
    # Latin particles, hesitations and chat abbreviations
    ("last week sales by platform la", "last week sales by platform"),
    ("上周各平台销量 hmm", "上周各平台销量"),
    ("um 上周各平台销量", "上周各平台销量"),
    ("上个月的毛利 yeah", "上个月的毛利"),
    ("上周各平台销量 thx", "上周各平台销量"),
    ("上周销量 tia", "上周销量"),
    ("上周各国家的销售额 tks!", "上周各国家的销售额"),
    ("imo 上个月的毛利 lmk", "上个月的毛利"),
    # English verbs in a Chinese clause
    ("帮我 check 一下上周美国的销量", "上周美国的销量"),
    ("上周TikTok spend 了多少广告费", "上周TikTok花了多少广告费"),
    # southwestern 好多 beside the window and a measure
    ("库存周转天数现在是好多天", "库存周转天数现在是多少天"),
    ("库龄现在是好多天", "库龄现在是多少天"),
    # the front of a ranking with no figure named: by the sales
    ("上个月前三的品牌", "上个月销售额前三的品牌"),
    ("上周前五的国家", "上周销售额前五的国家"),
    ("上个月前3个渠道", "上个月销售额前3个渠道"),
    ("近30天前十名的平台", "近30天销售额前十名的平台"),
    ("上个月销量从高到低的五个国家", "上个月销量最高的五个国家"),
    ("上个月领跑的三个品牌", "上个月销售额最高的三个品牌"),  # the count after the place read as an order
    ("上周垫底的两个国家", "上周销售额最低的两个国家"),
]


@pytest.mark.parametrize("inserted, question", AROUND)
def test_what_voices_write_around_a_clear_question_leaves_its_plan(shape, inserted, question):
    assert shape(question)[0] == "planned", question
    assert shape(inserted) == shape(question), inserted


def template(plan):
    return json.loads(plan[2])


# What the classes above must not take: content beside their words stays
# content, so that the question asks or reads it as content.
@pytest.mark.parametrize("question", [
    "上个月的销售额，看看谁在拉动增长",    # who, over no grouping
    "上个月各品牌的销售额，看看谁在退货",  # a figure nobody reads
    "上周各渠道的订单量，这周成绩不错",    # a remark naming another period
    "上个月毛利多少，别把退货算进去",      # a caution that excludes
    "上周LA仓的销量",                      # a particle's letters in a name
    "上周美国的销售额LA",                  # the same, touching the word before it
    "上周小王的销量",                      # a name with no @ before it
    "上周各平台销量 thxabc",               # letters run on from a chat word
    "上周给销售的提成",                    # a figure after a handing verb and its audience
    "上周hmm各平台销量",                   # a filler inside a clause
])
def test_content_beside_the_classes_is_still_asked(shape, question):
    assert shape(question)[0] != "planned", question


def test_a_day_that_is_the_window_stays_the_window(shape):
    # a future day asked about is still asked about; today before what is looked at is today's figures
    assert shape("明天的销量")[0] != "planned"
    assert shape("今天要看的销量") == shape("今天的销量")
    assert shape("上周一开会要看，上周的销量")[0] != "planned"


def test_a_count_of_days_or_a_word_holding_qian_is_no_ranking(shape):
    for question in ("上周前三天的销量", "上个月前两周各品牌的销量", "目前四个品牌的销量"):
        plan = shape(question)
        assert plan[0] == "planned" and template(plan)["limit"] is None, question
