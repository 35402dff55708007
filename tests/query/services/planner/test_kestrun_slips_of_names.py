"""Slips of any name of the seller lexicon, not only of the catalogue's labels:
a character of the same sound, one syllable or the whole name typed in
pinyin, and the traditional characters and Taiwan words of a name. Each
plans as the name written right, with a disclosure that says how it was
read; a real word, a share the catalogue has no field for and what spells
no name stay asked."""
import tempfile

import pytest

from test_kestrun_lexicon import shape


@pytest.fixture(scope="module")
def plan():
    from harbex.query.services.manager import QueryManager
    from harbex.query.services.planner import entry

    with tempfile.TemporaryDirectory() as folder:
        qm = QueryManager(base_dir=folder)
        yield lambda q: entry.run_plan(q, user_email="ops@example.com", base_dir=folder, query_manager=qm)


def disclosed(contract, word):
    return any(word in t for t in contract["answer_contract"]["required_disclosures_zh"])


@pytest.mark.parametrize("question,like", [
    # a sound-alike in a name that is no label, after a value, a field or a time word
    ("上个月德国丹量", "上个月德国单量"),
    ("上周各渠道定单数", "上周各渠道订单数"),
    ("本月各不门业际", "本月各部门业绩"),
    ("上周库纯", "上周库存"),
    # in a label of two characters, standing right after a word of its own
    ("本周各品牌消量", "本周各品牌销量"),
    ("去年12月毛立", "去年12月毛利"),
    ("按平抬看上个月销售额", "按平台看上个月销售额"),
    ("上周美国在图库存", "上周美国在途库存"),
    # a variant form of a character (吿 for 告)
    ("上周广吿费", "上周广告费"),
    # pinyin: one syllable of the name among its characters, at any place
    ("这个月日本xiao售额", "这个月日本销售额"),
    ("上个月销shou额", "上个月销售额"),
    ("上周ding单量", "上周订单量"),
    ("前天mao利", "前天毛利"),
    ("上个月各国家毛li率", "上个月各国家毛利率"),
    ("上周各qu道的订单量", "上周各渠道的订单量"),
    # pinyin: the whole name
    ("上周dingdan", "上周订单"),
    ("上个月各国家maoli", "上个月各国家毛利"),
    ("美国kucun", "美国库存"),
    ("上个月各部门xiaoliang", "上个月各部门销量"),
    ("上个月各pinpai的毛利", "上个月各品牌的毛利"),
    ("上周guanggaofei", "上周广告费"),
])
def test_a_slip_of_a_name_reads_as_the_name_and_says_so(plan, question, like):
    contract = plan(question)
    assert shape(contract) == shape(plan(like)), question
    assert disclosed(contract, "看作输入笔误"), question


@pytest.mark.parametrize("question,like", [
    ("昨天日本定单", "昨天日本订单"),             # 定单, the variant spelling of 订单
    ("上个月定单量最多的平台", "上个月订单量最多的平台"),
    # traditional characters and Taiwan words
    ("上個月各品項的銷量", "上个月各渠道SKU的销量"),
    ("上個月每個開發負責的品項銷量", "上个月各开发的销量"),
    ("上個月各通路的營業額", "上个月各渠道的销售额"),
    ("上個禮拜的訂單數", "上周的订单数"),
    ("這個月各部門的毛利", "这个月各部门的毛利"),
])
def test_a_variant_spelling_of_a_name_is_the_name(plan, question, like):
    assert shape(plan(question)) == shape(plan(like)), question


@pytest.mark.parametrize("question", [
    # a share is a ratio the catalogue has no field for; 占 is no slip of 站
    "上个月美国占比", "上季度各平台销售额占比", "上个月各品牌的份额", "这个月德国的比重",
    # real words one sound away from a name
    "上个月的小量", "上个月毛衣的销量",
    "上周英国营手",            # 国营 is a word: no slip of 营收 across it
    # pinyin that spells no name, or runs on into other letters
    "上个月huoxing的销量", "上个月maolix",
    # a slip beside an unknown metric
    "上个月mao利和复购率", "上个月消量和复购率",
])
def test_what_is_no_slip_of_a_name_stays_asked(plan, question):
    assert plan(question)["status"] != "planned", question


# ---- a value of the catalogue typed in pinyin

@pytest.mark.parametrize("question,like", [
    ("上个月zhangwei卖了多少", "上个月张伟卖了多少"),      # a sales person
    ("liuyang上周的订单量", "刘洋上周的订单量"),
    ("上个月qianjin开发的品卖了多少钱", "上个月钱进开发的品卖了多少钱"),  # a developer
    ("yibu上个月的销售额", "一部上个月的销售额"),          # a department
    ("上周xingyao的销量", "上周星遥的销量"),              # a brand
    ("上个月除了beian的毛利", "上个月除了北岸的毛利"),      # excluded, as typed in Chinese
])
def test_a_value_typed_in_pinyin_reads_as_the_value(plan, question, like):
    contract = plan(question)
    assert shape(contract) == shape(plan(like)), question
    assert disclosed(contract, "看作拼音输入"), question


class SpeltAlike:
    """The stand-in with a second sales person spelt as 张伟 is (章伟)."""

    def __new__(cls, base):
        from harbex.query.services.manager import QueryManager

        class Manager(QueryManager):
            def build_simple_and_run(self, **kwargs):
                answer = super().build_simple_and_run(**kwargs)
                field = (kwargs.get("dimensions") or [{}])[0].get("field")
                if field == "team_username" and answer.get("success"):
                    rows = list(answer["data"]) + [{field: "章伟"}]
                    answer = dict(answer, data=rows, result=dict(answer["result"], data=rows))
                return answer

        return Manager(base_dir=base)


@pytest.mark.parametrize("question", [
    "上个月zhangsan卖了多少",   # spells no value the account sees
    "上个月zhangwei卖了多少",   # spells two: 张伟 and 章伟
])
def test_pinyin_that_spells_no_one_value_stays_asked(tmp_path, question):
    from harbex.query.services.planner import entry

    qm = SpeltAlike(str(tmp_path))
    contract = entry.run_plan(question, user_email="ops@example.com", base_dir=str(tmp_path), query_manager=qm)
    assert contract["status"] != "planned", question


# ---- the ways a question is written: Sichuan words, Japanese-shaped Chinese, German names

@pytest.mark.parametrize("question,like", [
    ("昨天卖了好多件", "昨天卖了多少件"),
    ("上周广告费花了好多", "上周广告费花了多少"),
    ("本月订单量有好多", "本月订单量有多少"),
    ("上个月各品牌毛利咋个样", "上个月各品牌毛利怎么样"),
    ("各渠道上周的销量列一哈", "各渠道上周的销量列一下"),
    ("先月の粗利率", "上个月的毛利率"),
    ("今月の売上高", "本月的销售额"),
    ("一昨日の販売数量", "前天的销量"),
    ("前四半期の広告費", "上季度的广告费"),
    ("日本FBA仓の在庫", "日本FBA仓的库存"),
    ("先々週の注文数", "上上周的订单数"),
    ("上周の広告費 円で", "上周的广告费 按日元"),
    ("Werbekosten 上周 多少", "广告费 上周 多少"),
    ("上个月各国家的Umsatz", "上个月各国家的销售额"),
    ("德国FBA仓 Bestand 现在多少", "德国FBA仓 库存 现在多少"),
    ("上个月各Marken的Gewinn", "上个月各品牌的毛利"),
])
def test_a_way_of_writing_plans_as_its_mandarin_twin(plan, question, like):
    assert shape(plan(question)) == shape(plan(like)), question


@pytest.mark.parametrize("text", ["销量好多了", "好好多", "在库存里"])
def test_mandarin_words_of_the_same_characters_are_read_as_typed(text):
    from harbex.query.services.planner import kestrun

    assert kestrun._read_writing(text)[0] == text
