"""Dashboard and analyst wording: cutting verbs after a field (按X维度拆解, 下钻到,
交叉), filter and exclusion verbs (筛一下, 只取, 筛掉, 把X去掉), slot forms
(key：value, key=value, key 为 value, key value; joined by ；| and line
breaks, anywhere in the question), view words (看板里的, 报表口径, 大盘) and
snapshots, and notes written as lists (bullets, numbers, to-do heads, line
breaks): each is planned as its plain twin; an exclusion is applied, never
dropped; a field, value or figure nobody knows stays asked."""
import json

import pytest

from harbex.query.services.planner import kestrun as k

# The plan of a question, as a comparable shape (status, dataset, templates).
from test_language_rows import shape  # noqa: F401

# (the question as an analyst or a note writes it, its plain twin)
SAME_PLAN = [
    # grouping
    ('近7天订单量按国家维度拆分一下', '近7天各国家的订单量'),
    ('上个月毛利按渠道拆开看看', '上个月各渠道的毛利'),
    ('本月销量按品牌细分', '本月各品牌的销量'),
    ('上周广告花费下钻到广告活动', '上周各广告活动的广告花费'),
    ('近30天销售额，钻取到部门', '近30天各部门的销售额'),
    ('昨天的订单量按平台展开', '昨天各平台的订单量'),
    ('上季度毛利按国家、平台两个维度交叉看', '上季度按国家和平台的毛利'),
    ('上周销量按部门和品牌交叉', '上周按部门和品牌的销量'),
    ('分国家维度看上月销售额', '上月各国家的销售额'),
    ('上月点击量以广告组为维度拆解', '上月各广告组的点击量'),
    ('上周订单量按周维度', '上周按周的订单量'),
    ('本季度销售额按月维度拆开', '本季度按月的销售额'),
    ('近7天毛利按平台的维度透视一下', '近7天各平台的毛利'),
    ('上月销售额的国家分布', '上月各国家的销售额'),
    ('近7天订单量的平台分布情况', '近7天各平台的订单量'),
    ('上月各国家销售额分布', '上月各国家的销售额'),
    ('上周毛利，按国家、平台交叉透视', '上周按国家和平台的毛利'),
    # filters
    ('筛选一下国家=德国，近7天订单量', '近7天德国的订单量'),
    ('上月毛利，过滤一下平台=Walmart', '上月Walmart的毛利'),
    ('只取品牌=星遥，本月销量', '本月星遥的销量'),
    ('限定国家为英国，上周销售额', '上周英国的销售额'),
    ('上周广告花费，筛一下美国', '上周美国的广告花费'),
    ('圈定美国，上周销量', '上周美国的销量'),
    # slots
    ('指标：毛利；维度：品牌；区间：本月', '本月各品牌的毛利'),
    ('口径=销量 | 维度=平台 | 周期=上周', '上周各平台的销量'),
    ('维度为渠道，指标为订单量，时间为近7天', '近7天各渠道的订单量'),
    ('度量：广告花费\n维度：广告活动\n时间：上月', '上月各广告活动的广告花费'),
    ('近30天，指标：销售额，切片：德国', '近30天德国的销售额'),
    ('指标 订单量，维度 国家，时间 上上周', '上上周各国家的订单量'),
    ('口径：品牌=北岸，指标：销量，时间：本月', '本月北岸的销量'),
    ('排除：十二部、三部；指标：销售额；时间：上月', '上月不含十二部和三部的销售额'),
    ('切片：平台=Temu,Walmart；指标：订单量；时间：上周', '上周Temu和Walmart各自的订单量'),
    ('指标：销量/维度：国家/时间：上周', '上周各国家的销量'),
    ('KPI：毛利，周期：本月，维度：部门', '本月各部门的毛利'),
    ('上周销量，口径：国家=美国', '上周美国的销量'),
    # view words
    ('仪表盘上的销量，近7天', '近7天的销量'),
    ('报表里面的毛利，上月，按品牌', '上月各品牌的毛利'),
    ('大盘销售额，本月', '本月的销售额'),
    ('Dashboard上的订单量，昨天', '昨天的订单量'),
    ('BI看板里上周各国家的广告花费', '上周各国家的广告花费'),
    ('上月各平台毛利，按报表口径', '上月各平台的毛利'),
    ('上月销量，大盘口径', '上月的销量'),
    # snapshot
    ('可售库存按仓库，当前快照', '各仓库的可售库存'),
    ('在途库存，最新快照，按国家', '各国家的在途库存'),
    ('快照里的库存周转天数，按仓库', '各仓库的库存周转天数'),
    # list notes
    ('备注：\n1、上周\n2、销量\n3、按平台', '上周各平台的销量'),
    ('① 上月 ② 毛利 ③ 按国家', '上月各国家的毛利'),
    ('任务：\n* 近7天\n* 订单量\n* 按品牌', '近7天各品牌的订单量'),
    ('(1) 本月 (2) 广告花费 (3) 按广告活动', '本月各广告活动的广告花费'),
    ('TODO：上月销售额 / 按部门', '上月各部门的销售额'),
    ('• 昨天\n• 订单量', '昨天的订单量'),
    ('一、上周\n二、毛利\n三、按渠道', '上周各渠道的毛利'),
    ('需求: 拉上月销量，按国家', '上月各国家的销量'),
    ('* 上周\n* 广告花费\n* 按广告组', '上周各广告组的广告花费'),
    ('第一，上月；第二，毛利；第三，按品牌', '上月各品牌的毛利'),
]



@pytest.mark.parametrize("question, plain", SAME_PLAN)
def test_the_wording_plans_as_its_plain_twin(shape, question, plain):
    assert shape(plain)[0] == "planned", plain
    assert shape(question) == shape(plain)


# (an exclusion in analysts' words, its plain twin, the value excluded)
EXCLUDED = [
    ('近7天订单量，筛除Temu', '近7天不含Temu的订单量', 'Temu'),
    ('上周毛利，把二部去掉', '上周不含二部的毛利', '二部'),
    ('本月销量，滤掉日本', '本月不含日本的销量', '日本'),
    ('把星遥剔除后的上月销售额', '上月不含星遥的销售额', '星遥'),
    ('上月订单量，砍掉TikTok', '上月不含TikTok的订单量', 'TikTok'),
    ('上周销售额，踢出一部', '上周不含一部的销售额', '一部'),
    ('近30天毛利，排除掉加拿大', '近30天不含加拿大的毛利', '加拿大'),
]


@pytest.mark.parametrize("question, plain, value", EXCLUDED)
def test_an_exclusion_in_analysts_words_excludes(shape, question, plain, value):
    status, _, template, _ = shape(question)
    assert status == "planned", question
    filters = json.loads(template)["filters"]
    assert any(f["operator"] in ("!=", "not in") and value in json.dumps(f["value"], ensure_ascii=False)
               for f in filters), filters
    assert shape(question) == shape(plain)


# A field, value, key or figure nobody knows, a single field crossed, a
# condition on a figure: still asked, whatever jargon carries it.
STILL_ASKED = [
    '维度：供应商；指标：销售额；时间：上月',
    '切片：火星；指标：销量；时间：上周',
    '口径：转化率；维度：国家；时间：上月',
    '颜色：红色；指标：销量；时间：上周',
    '上周销量按供应商维度拆解',
    '上月毛利下钻到供应商',
    '近7天订单量，筛掉火星',
    '上周销售额，把火星部去掉',
    '上月销售额按部门交叉',
    '筛一下品牌=火星，看上周销量',
    '看板里的ROAS，上周',
    '待办：1. 上周 2. 点击率 3. 按国家',
    '- 上月\n- 客单价',
    '指标：销售额；切片：销售额>10000；时间：上月',
    '排除：火星；指标：销量；时间：上周',
    '上周销量按SKU维度',
    '上月毛利的供应商分布',
]


@pytest.mark.parametrize("question", STILL_ASKED)
def test_what_nobody_knows_stays_asked(shape, question):
    assert shape(question)[0] == "clarify_required"


# A number that is no list marker stays as typed: a decimal, a list of
# months, a rank, a number inside a clause.
@pytest.mark.parametrize("question", ["近1.5个月的销量", "1、2月的销量", "一、二月的销量", "销量第一的品牌",
                                      "上周 3) 按国家", "第一季度的毛利"])
def test_a_number_that_is_no_marker_is_read_as_typed(question):
    assert k._read_writing(question)[0] == question


def test_the_plan_says_how_the_wording_was_read(tmp_path):
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry
    contract = entry.run_plan("待办：1. 上周销售额 2. 按平台维度拆解一下", user_email="ops@example.com",
                              base_dir=str(tmp_path), query_manager=QueryManager(base_dir=str(tmp_path)))
    said = " ".join(contract["answer_contract"]["required_disclosures_zh"])
    assert "「按平台维度拆解一下」按「按平台维度」" in said and "列表的序号" in said
