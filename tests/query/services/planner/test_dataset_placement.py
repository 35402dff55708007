"""Values placed across datasets: a platform, a store, a person or a
developer that the dataset the figure's wording first names cannot filter
moves the plan to the datasets that can, the selection choosing among
several; where no dataset holds the value's field and the figure together
(TikTok's clicks, a warehouse's sales, a store's in-transit stock), the
question is asked, naming the datasets and what each lacks. A figure's
label that holds the plan's (广告销售额 about 销售额) is that other figure,
never the plan's."""
import journey_cases as jc
from heldout_cases import total
from journey_cases import C
from test_kestrun_seller_phrasings import flow  # noqa: F401 (the fixture)


def fee(condition):
    return total("advertising_fee", condition)


CASES = [
    # A platform only the combined datasets tell apart, beside the ads' spend
    # said with a spending verb: their 广告费, by that platform.
    C("tt上个月广告投了多少钱", "platform", "IO", fee("platform_name = 'TikTok'"), "上月"),
    C("沃尔玛近7天广告花了多少钱", "platform", "IO", fee("platform_name = 'Walmart'"), "近7天"),
    C("Temu上周在广告上花了多少", "platform", "IO", fee("platform_name = 'Temu'"), "上周"),
    C("tk和沃尔玛上周广告投了多少钱", "platform", "IO",
      fee("platform_name IN ('TikTok', 'Walmart')"), "上周"),
    # A store, which the ads' dataset has no field for: the same.
    C("HX-UK-01上个月广告投了多少钱", "store", "IO", fee("channel_name = 'HX-UK-01'"), "上月"),
    C("GK-CA-01上周广告花了多少钱", "store", "IO", fee("channel_name = 'GK-CA-01'"), "上周"),
    # A developer, which only the order dataset holds.
    C("赵强负责的产品上个月广告投了多少钱", "developer", "O", fee("develop_username = '赵强'"), "上月"),
    # 品 alone is the goods; 品牌 after the verb is a field, one row per brand
    C("开发吴倩负责的品近30天销售额", "developer", "O", "SELECT SUM(price) AS price FROM {t} WHERE {d} AND {w} AND develop_username = '吴倩'", "近30天"),
    C("赵强负责的品牌上周销量", "developer", "O",
      "SELECT brand_name, SUM(order_qty) AS order_qty FROM {t} WHERE {d} AND {w} AND develop_username = '赵强' GROUP BY brand_name", "上周"),
    # A figure only the Amazon ads hold, for a platform they do not tell apart.
    C("tk上周点击量", "platform"),
    C("TikTok上个月ACOS", "platform"),
    C("沃尔玛上周曝光量", "platform"),
    C("temu上周的广告销售额", "platform"),
    C("tk上周广告订单量", "platform"),
    # A value whose field only datasets without the figure hold.
    C("美西FBA仓上周销量", "warehouse"),
    C("钱进的在途库存", "developer"),
    C("吴倩上周的曝光量", "developer"),
    C("HX-DE-01的在途库存", "store"),
    C("HX-UK-01上周点击量", "store"),
    C("王芳上周的点击量", "person"),
    C("SP-露营灯-自动上个月销量", "campaign"),
]

globals().update(jc.answer_checks(CASES))


def test_a_move_says_where_the_value_took_the_plan(flow):
    notes = " ".join(flow("tk上周广告投了多少钱")["answer_contract"]["required_disclosures_zh"])
    assert "「TikTok」" in notes and "「亚马逊SP广告」没有可按它筛选的字段" in notes
    assert "改用数据集「即时综合数据集」" in notes and "「广告费」" in notes
    # The reading's first dataset is no longer claimed.
    assert "只有数据集「亚马逊SP广告」有" not in notes


def asks(out):
    return " ".join(out["model_view"]["pending_confirmations_zh"])


def test_a_platform_the_figures_dataset_does_not_tell_apart_is_asked_plainly(flow):
    text = asks(flow("tk上周点击量"))
    assert "只有「亚马逊SP广告」有这个指标" in text and "没有平台字段" in text
    assert "目录里没有「TikTok」的这个指标" in text
    # Not offered a dataset that would drop the platform.
    assert "请确认改用该数据集" not in text
    # The held figure's label is the one asked, never the shorter one inside it.
    text = asks(flow("temu上周的广告销售额"))
    assert "「广告销售额」" in text and "「即时综合数据集」、" not in text


def test_a_value_held_apart_from_the_figure_names_both_sides(flow):
    text = asks(flow("美西FBA仓上周销量"))
    assert "「美西FBA仓」是「仓库」的取值" in text
    assert "只有「物控库存周转」有「仓库」字段" in text and "没有「销量」" in text
    text = asks(flow("HX-DE-01的在途库存"))
    assert "「HX-DE-01」是「渠道」的取值" in text and "没有「在途库存」" in text
