"""Classical turns, dialect and colloquial leftovers, learner Chinese and
emoticons are read at the door: each question plans as its plain Mandarin
twin does; what the twin asks about stays asked, and words that only share
characters with the turns read as typed."""
import pytest

from harbex.query.services.planner import kestrun
from test_kestrun_lexicon import plan, shape  # noqa: F401  (plan is a fixture)

CLASSICAL = [
    # A comparing word over several values: a row each; 孰为最: the top one; 孰 alone over two values.
    ("五平台近7天订单量孰多孰少", "各平台近7天订单量分别多少"),
    ("上季度五平台毛利孰高孰低？", "上季度各平台毛利分别多少？"),
    ("诸国上周广告费孰优孰劣", "各国家上周广告费分别多少"),
    ("今年各品牌销售额孰为最高", "今年各品牌销售额哪个最高"),
    ("上月各部门毛利孰最丰", "上月各部门毛利哪个最高"),
    ("星遥与北岸本月销量孰多", "星遥与北岸本月销量谁多"),
    ("TikTok与Temu上月销售额孰多孰寡", "TikTok与Temu上月销售额分别多少"),
    # The same pair of opposites after a plain question word: a row each, never the bottom one.
    ("上周各品牌的销量谁多谁少", "上周各品牌的销量分别多少"),
    ("星遥和北岸上月销售额谁高谁低", "星遥和北岸上月销售额分别多少"),
    ("近7天各平台订单量哪个少哪个多", "近7天各平台订单量分别多少"),
    ("上季度各渠道毛利谁好谁差", "上季度各渠道毛利分别多少"),
    # A count before a field word: all of its values when the account sees that many (five
    # platforms), or the values named before it; another count is asked (below).
    ("上月五平台销量", "上月各平台销量"),
    ("五平台近30天毛利", "各平台近30天毛利"),
    ("星遥、北岸两品牌上月销量", "星遥和北岸上月销量分别多少"),
    ("TikTok与Temu两平台近7天销售额孰高孰低", "TikTok和Temu近7天销售额分别多少"),
    # 之 between a word and its figure; after 广告 the ads' own figure.
    ("广告之点击量，上周几何", "广告点击量，上周多少"),
    ("日本站本月广告之花费几许", "日本站本月广告花费多少"),
    ("各国之销售额，上月", "各国的销售额，上月"),
    ("上月之毛利凡几", "上月的毛利多少"),
    ("近30天英国站之订单量若干", "近30天英国站的订单量多少"),
    # Degree, all, the top, closing particles, or, and, only, all of, except.
    ("上周各平台销量皆几何", "上周各平台销量都多少"),
    ("上月各渠道销售额之最者", "上月各渠道销售额最高的"),
    ("上月销售额几何焉", "上月销售额多少"),
    ("上月销量抑或订单量", "上月销量还是订单量"),
    ("上月销售额兼毛利", "上月销售额和毛利"),
    ("上月惟美国之销售额", "上月只美国的销售额"),
    ("上月唯日本站销量", "上月只日本站销量"),
    ("上月除却美国，各国订单量", "上月除了美国，各国订单量"),
    ("上月各国销售额，不计美国在内", "上月各国销售额，不含美国"),
    ("上月销售额几何？毛利又几何？", "上月销售额多少？毛利多少？"),
    ("上月悉数平台之销售额", "上月全部平台的销售额"),
    # A polite opening, a total, an exclamation on the amount.
    ("敢问上月销售额几何", "上月销售额多少"),
    ("上月销量计几何", "上月销量共计多少"),
    ("上周订单量何其多，然几何", "上周订单量，多少"),
    # The next day after a named day.
    ("双十一次日销售额几何", "双十一后一天销售额多少"),
    ("圣诞节翌日美国站订单量", "圣诞节后一天美国站订单量"),
]
COLLOQUIAL = [
    # A remark on the amount where another clause asks the figure.
    ("上周德国站卖得贼多，订单量多少", "上周德国站，订单量多少"),
    ("各平台本月卖了老鼻子了，销量是多少", "各平台本月，销量是多少"),
    ("近7天花得忒多了，广告花费多少", "近7天，广告花费多少"),
    ("昨天英国卖了不少啊，销售额几何", "昨天英国，销售额多少"),
    ("本月TikTok的单子巨多，订单量多少", "本月TikTok的单子，订单量多少"),
    ("上周卖得挺火的，各平台销量多少", "上周，各平台销量多少"),
    ("本月广告费花得贼狠，到底花了多少", "本月广告费，花了多少"),
    ("双十二那天卖爆了，订单量多少", "双十二那天，订单量多少"),
    ("美国站这个月卖疯了吧，销量多少", "美国站这个月，销量多少"),
    ("美西FBA仓还够不够卖啊，周转天数是多少", "美西FBA仓，周转天数是多少"),
    ("可售库存多少，会不会断货", "可售库存多少"),
    # Emphasis before a question word.
    ("上个月日本站销售额究竟多少", "上个月日本站销售额多少"),
    ("各渠道上周毛利到底是多少", "各渠道上周毛利多少"),
    ("本月倒是卖了多少钱", "本月卖了多少钱"),
    ("近30天到底哪个国家销量最高", "近30天哪个国家销量最高"),
    ("到底上周各平台销量是多少", "上周各平台销量是多少"),
    # Spent.
    ("上周广告费烧掉多少", "上周广告费花了多少"),
    ("本月推广费砸进去多少", "本月推广费花了多少"),
    ("近7天广告花掉多少钱", "近7天广告花了多少钱"),
    # 有没有 before a figure, stock or money: the figure; before a place sold to: the place; before 比: the comparison.
    ("上周Temu有没有出单", "上周Temu订单量"),
    ("德国站上月有没有销量", "德国站上月销量"),
    ("美西FBA仓现在有没有现货", "美西FBA仓现在可售库存"),
    ("本月有没有赚到钱", "本月毛利"),
    ("上周有冇卖到钱", "上周销售额"),
    ("上月有没有盈利，毛利多少", "上月毛利，毛利多少"),
    ("德国站有没有出过单，上周订单量", "德国站，上周订单量"),
    ("近7天TikTok有没有卖出去", "近7天TikTok销量"),
    ("本月到底有没有比上个月多，销售额", "本月比上个月多吗，销售额"),
    ("上周有没有卖到日本，销量多少", "上周日本，销量多少"),
    ("近7天销量有没有比上周多", "近7天销量比上周多吗"),
    ("本月毛利有没有比上个月高呀", "本月毛利比上个月高吗"),
    ("上月销售额有没有超过去年同期", "上月销售额比去年同期多吗"),
]
LEARNER = [
    # Topic particles, verb-final requests, honorific endings, 的 doubled, emoticons glued to words.
    ("德国站的话呢，本月订单量", "德国站本月订单量"),
    ("上周各平台销量请查", "上周各平台销量"),
    ("上个月各渠道毛利请给看一下吧", "上个月各渠道毛利"),
    ("日本站上月的销售额的多少", "日本站上月销售额多少"),
    ("上月各国家销售额请查询一下是否可以", "上月各国家销售额"),
    # Sino-Korean words in their Chinese characters, 各 before a field with 别.
    ("前月卖出额是多少", "上个月销售额是多少"),
    ("美国站前周贩卖量请查", "美国站上周销量"),
    ("今月各国家别卖出额", "本月各国家销售额"),
    ("上月每个品牌别的销量", "上月各品牌的销量"),
    ("✨上周各平台订单量", "上周各平台订单量"),
    ("美国站😟上月销量", "美国站上月销量"),
    ("上月销售额多少^_^", "上月销售额多少"),
    ("TAT上周广告费多少", "上周广告费多少"),
    ("各国家上月销售额orz", "各国家上月销售额"),
    ("上周销量T_T多少", "上周销量多少"),
    ("上周销量多少(╥﹏╥)", "上周销量多少"),
    ("(；´д｀)上周各国家毛利", "上周各国家毛利"),
    # WeChat stickers typed as text.
    ("[捂脸]上周各平台销量", "上周各平台销量"),
    ("近7天订单量[强][强]", "近7天订单量"),
    ("上周[OK]毛利多少", "上周毛利多少"),
]

# Full-width letters, digits and percent signs an IME leaves in.
WIDTH = [
    ("上月各品牌销量前３名", "上月各品牌销量前3名"),
    ("上月销售额ＵＳＤ", "上月销售额USD"),
    ("ｔｉｋｔｏｋ近７天订单量", "tiktok近7天订单量"),
    ("近３０天ＨＸ－ＵＳ－０１的销量", "近30天HX－US－01的销量"),
]


@pytest.mark.parametrize("question,twin", CLASSICAL + COLLOQUIAL + LEARNER + WIDTH)
def test_a_turn_plans_as_its_plain_twin(plan, question, twin):
    assert shape(plan(question)) == shape(plan(twin))


@pytest.mark.parametrize("question", [
    # Conditions on an aggregated figure, over and under.
    "上月诸品牌销量，逾千件者",
    "上月各国销售额不及十万者",
    "上月诸渠道毛利超逾一万者列之",
    "上月销量超过一万的渠道",
    "上月销量很多的渠道有哪些",          # degree + 多 before a field word is a condition, no remark
    # An unknown value or a ratio the catalogue lacks.
    "上月火星之销售额几何",
    "上月有没有卖到火星",
    "上月之转化率几何",
    "本月客单价有没有比上个月高",
    "上月销售额有没有超过一百万",      # a number after 超过 is a condition on the figure
    # A remark with nothing else asking leaves the amount unasked.
    "上周德国站卖得贼多",
    # Time and range words of 之, a failed exam, old customers.
    "上月之后的销售额",
    "次日销售额",                     # the next day of no day named
    "上月三平台销量",                 # five platforms: which three is asked
    "上季度两渠道毛利孰高孰低？",
    "上月不及格的品牌销量",
    "老客户上月销量",
])
def test_what_the_twin_asks_about_stays_asked(plan, question):
    assert plan(question)["status"] != "planned"


@pytest.mark.parametrize("text", [
    "上月之前", "两周之间", "不及格", "老板", "老客户", "超过一万", "三部的销量",
    "兼职", "唯一", "上周[美国]销量", "上周销量（不含美国）", "上周(美国)销量", "[火星]", "目前月度", "5日前月", "唯品会", "逾期", "来不及", "估计多少", "每次日均", "每隔天", "前三平台", "这两渠道", "十二部", "上周三平台", "到底了", "有卖家吗", "XDR站", "「孰多孰寡」",
])
def test_words_sharing_characters_read_as_typed(text):
    assert kestrun._read_writing(text)[0] == text
