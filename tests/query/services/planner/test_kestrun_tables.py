"""Planner core tables: message texts, vocabularies, component-filter
filter records and grammars, as the planner's readers rely on them."""
import re

import pytest

from fixtures.regex_diff import assert_same_as_re
from harbex.query.services.planner import kestrun as k

CLARIFICATIONS = [
    ("dataset_constraints", "需要先澄清并确认满足所需业务范围、维度和指标的数据集。"),
    ("query", "查询内容为空，请补充要查询的业务数据、时间范围与筛选条件。"),
    ("business_scope", "未能识别出明确的业务范围与指标，请补充要查的数据主题（如销售、广告、库存、物流）以及具体指标名称。"),
    ("dataset_selection", "多个数据集与当前请求同等匹配，请在给出的候选数据集中确认使用哪一个（可直接在请求中写明数据集名称）。"),
    ("business_dataset", "当前命中的是权限枚举组件或多个同名数据集，无法唯一确定业务数据集，请确认要使用的具体业务数据集。"),
    ("dataset_not_available_in_current_scope", "请求中提到的数据集标识不在当前账号的授权范围内，请改用当前账号已授权的数据集。"),
    ("incompatible_scope", "请求中的广告类型与平台组合互不兼容，请确认要查询的广告类型或平台范围。"),
    ("dataset_identity", "需要先确认要查询的数据集。"),
    ("platform_scope", "需要先确认平台范围。"),
    ("ad_type", "需要先确认广告类型。"),
    ("grain", "需要先确认查询粒度。"),
    ("field_identity", "点名字段对应多个同名物理字段，当前中文标签无法唯一绑定。"),
    ("corlith_confirmation", "未识别到明确时间范围，需要确认是否使用默认近30天。"),
    ("time_words_unread", "请求里有无法准确识别的时间表述，本次不会按其他时间窗口代答，请改写为明确的日期或范围后重新提问。"),
    ("time_window_out_of_range", "请求的时间范围超出可计算的日历范围（公元1年至9999年），无法生成日期窗口：请改用具体日期或更短的时间范围。"),
    ("metric_condition_not_applied", "请求里含有对指标数值的筛选条件（如超过、不低于、小于某个数），本次查询不会应用该条件，需要确认是否不带该条件查询。"),
    ("time_grain_not_grouped", "请求要求按时间粒度（如每月、每周、按天）查看，但本次查询没有按该粒度分组，需要确认是否改为整体合计。"),
    ("recommended_fields_confirmation", "用户未点名完整字段，需要确认是否采用系统推荐字段。"),
    ("time_comparison_unsupported", "该数据集没有日期字段，无法按时间筛选，也无法做环比或同比。"),
    ("metric_not_in_dataset", "当前数据集没有请求的指标，请更换数据集，或改用该数据集已有的指标（见 field_suggestions_zh 的近似字段）。"),
    ("dimension_not_in_dataset", "当前数据集没有请求的分组维度，请更换数据集，或改用该数据集已有的维度（见 field_suggestions_zh 的近似字段）。"),
    ("unsupported_currency", "请求的币种不在支持范围（仅支持 USD/GBP/CAD/EUR/JPY/CNY），请改用支持的币种，或确认按默认币种查询。"),
    ("component_filter_value_unmatched", "筛选值在当前账号授权枚举中没有唯一完整等值成员，请从 component_candidates_zh 中指定准确取值。"),
    ("component_filter_unauthorized", "请求的筛选值均不在当前账号授权范围内，已阻止扩大为全范围查询，请改用当前账号可见的取值。"),
    ("component_filter_field_ambiguous", "同一取值同时属于多个筛选字段，请指明要按哪个字段筛选。"),
    ("component_filter_polarity_conflict", "同一筛选值同时出现在包含与排除语境中，无法确定最终筛选方向；请明确该值是保留还是排除。"),
    ("snapshot_metric_window_conflict", "库存等快照指标只反映某一天的切面，不能与按时间窗累加的流量指标在同一查询里共用多日窗口：请按日期维度分组查看，或把快照指标与流量指标拆成两次查询。"),
    # What the coverage check found uncovered in a planned question.
    ("grouping_not_applied", "请求要求的分组维度没有落到本次查询中，请确认分组维度或更换数据集后重新提问。"),
    ("filter_value_not_applied", "请求点名的筛选值没有应用到本次查询中，请确认筛选字段与取值，或更换数据集后重新提问。"),
    ("metric_not_applied", "请求点名的指标没有全部落到本次查询中，请确认要查的指标，或更换数据集后重新提问。"),
    ("time_window_not_begun", "所问的时间还没有到来，没有数据：请确认是否改查最近一次已经发生的同类时间。"),
]

RECORDS = [
    ("CLARIFICATION_MESSAGES", CLARIFICATIONS),
    ("BUSINESS_DATASET_MESSAGES", [
        ("query_component", "命中的是权限枚举组件数据集，只能用于查询筛选项的可选值，不能作为业务结果数据集取数。请改为指定一个业务数据集。"),
        ("name_conflict", "当前账号内存在多个中文名完全相同的数据集，无法唯一确定要查哪一个。请按候选卡片中的同名序号或代表字段选择其一。"),
    ]),
    ("BLOCK_REASON_MESSAGES", [
        ("block_platform_scope_unsupported", "请求中的平台不在当前规划规则支持的平台范围内，无法构造平台筛选条件。"),
        ("block_platform_scope_not_authorized", "当前账号的平台权限枚举中没有请求的平台，本次未执行查询。"),
        ("block_platform_filter_missing_component", "该数据集没有可用的平台权限枚举组件，无法校验平台筛选值，本次未执行查询。"),
        ("block_platform_enum_ambiguous", "平台权限枚举值同时命中多个平台语义，禁止猜测，本次未执行查询。"),
    ]),
    ("DISCLOSURE_MESSAGES", [
        ("permission_enum_required", "正式查询前需要按当前账号权限枚举确认平台筛选值。"),
        ("dataset_confirmation_required", "需要先确认满足本次业务范围和字段要求的数据集。"),
        ("field_confirmation_required", "需要先确认所需维度和指标。"),
        ("blocked_reason_required", "需要说明当前查询被阻断的原因。"),
    ]),
    ("PLATFORM_MEMBER_LABELS", [
        ("amazon_sc", "亚马逊SC"), ("amazon_vc", "亚马逊VC"), ("tiktok", "TikTok"), ("walmart", "Walmart"),
        ("wayfair", "Wayfair"), ("temu", "Temu"), ("shopify", "Shopify"), ("shein", "SHEIN"), ("sams", "山姆"),
    ]),
    ("_FILTER_OPERATOR_ZH", [
        ("equals", "等于"), ("notEquals", "不等于"), ("gt", "大于"), ("gte", "大于等于"), ("lt", "小于"),
        ("lte", "小于等于"), ("isEmpty", "为空"), ("isNotEmpty", "不为空"),
    ]),
    ("_CHINESE_DIGITS", [("零", "0"), ("〇", "0"), ("一", "1"), ("二", "2"), ("三", "3"), ("四", "4"), ("五", "5"),
                         ("六", "6"), ("七", "7"), ("八", "8"), ("九", "9")]),
    ("_CHINESE_DEPARTMENT_UNITS", [("十", 10), ("百", 100)]),
    ("_LIMIT_WORDS", [("十", 10), ("二十", 20), ("三十", 30), ("五十", 50), ("一百", 100), ("百", 100)]),
    ("_LIMIT_DIGITS", [("一", 1), ("两", 2), ("二", 2), ("三", 3), ("四", 4), ("五", 5), ("六", 6), ("七", 7),
                       ("八", 8), ("九", 9)]),
]


@pytest.mark.parametrize("name,entries", RECORDS, ids=[r[0] for r in RECORDS])
def test_records_hold_the_listed_entries_in_order(name, entries):
    table = getattr(k, name)
    assert isinstance(table, dict)
    assert list(table.items()) == entries


SEQUENCES = [
    ("SUPPORTED_GLOBAL_CURRENCIES", list, "USD GBP CAD EUR JPY CNY"),
    ("_DEPARTMENT_SUFFIX_STOPWORDS", tuple,
     "全部 内部 外部 局部 大部 各部 多部 东部 西部 南部 北部 中部 上部 下部 前部 后部 顶部 底部 头部 尾部 根部 俱乐部 干部 总部 "
     "颈部 肩部 背部 腰部 腹部 胸部 臀部 腿部 膝部 脚部 足部 手部 腕部 面部 脸部 眼部 鼻部 唇部 耳部"),
    ("_KNOWN_COUNTRY_VALUES", tuple,
     "美国 加拿大 墨西哥 英国 德国 法国 意大利 西班牙 荷兰 比利时 瑞典 波兰 爱尔兰 奥地利 瑞士 土耳其 日本 韩国 澳大利亚 新西兰 "
     "新加坡 马来西亚 泰国 越南 菲律宾 印度 印尼 阿联酋 沙特 巴西 埃及 以色列 中国"),
    ("_POSTFIX_LABEL_STOPWORDS", tuple, "其他 其余 所有 全部 各个 不同 主要 热门 哪些 每个 各类 同类 这些 那些"),
    ("_ENUMERATED_STOPWORDS", tuple, "维度 分组 汇总 展示 呈现 拆分 排序 降序 升序 按日 按天 按月 情况 分析 查询 统计 报表 明细"),
    ("_EXCLUSION_OBJECT_STOPWORDS", tuple,
     "小计 合计 总计 汇总 明细 重复 空值 异常 无效 负数 零值 测试 排序 分组 拆分 图表 表头 小数 今天 昨天 前天 当天 本月 上月 本周 "
     "上周 周末"),
    ("_INTERROGATIVE_VALUES", frozenset, "哪些 哪个 哪几个 哪几 哪家 哪款 哪一个 哪一些 什么 啥 多少 多少个 几个 几家 谁 which what"),
    ("_GENERIC_MEASURE_WORDS", frozenset, "数据 情况 信息 明细 详情 报表 内容 结果 指标 口径 表现 概况 统计 汇总 拆分 拆解 细分 分布"),
    ("_TIME_GRAIN_GROUP_TERMS", frozenset, "日 月 周 年 天 季度 月份 星期 小时 日期"),
]


@pytest.mark.parametrize("name,kind,words", SEQUENCES, ids=[s[0] for s in SEQUENCES])
def test_word_lists_hold_the_listed_words(name, kind, words):
    value = getattr(k, name)
    assert type(value) is kind
    expected = words.split()
    assert (set(value) == set(expected) and len(value) == len(expected)) if kind is frozenset \
        else list(value) == expected


def test_message_lists_and_recovery():
    assert k.FORBIDDEN_OUTPUT_MESSAGES[:4] == [
        "不得向用户展示英文数据集标识或内部技术标识。",
        "不得把内部技术标识作为业务判断理由。",
        "未完成当前账号权限枚举校验时，不得声称正式平台筛选范围已确定。",
        "筛选组件存在唯一精确或规范化等值命中时，不得把仅因名称包含该文本的其他枚举成员一并查询。",
    ]
    last = k.FORBIDDEN_OUTPUT_MESSAGES[4]
    assert len(k.FORBIDDEN_OUTPUT_MESSAGES) == 5
    assert last.startswith("不得自行心算、猜测或替换相对时间及年份；只能使用规划器") and last.endswith("生成的绝对日期窗口。")
    assert k.METADATA_UPGRADE_COMMAND == "harbex skills upgrade zell-dataset-query"
    assert k._REFRESH_RECOVERY == {"refresh_failed": (
        "自动刷新失败：手动执行 recovery_command 刷新后重跑本规划命令；仍失败时向用户如实说明元数据异常，"
        "并按 references/feedback-guide.md 提交一次反馈。", "harbex skills upgrade zell-dataset-query")}
    assert k.CANDIDATE_REASON_LABELS == [
        ("default_instant_comprehensive", "未指定数据集时的兼容优先推荐"), ("explicit_alias", "技术标识精确命中"),
        ("explicit_name", "数据集英文名精确命中"), ("explicit_chinese_description", "中文名称命中"),
        ("domain:", "业务域相关"), ("filter:", "筛选条件相关")]


def test_filter_value_match_policy():
    policy = k.FILTER_VALUE_MATCH_POLICY
    assert list(policy.items())[:-1] == [
        ("strategy", "exact_normalized_then_clarify"),
        ("normalizations", ["NFKC", "trim", "casefold", "department_arabic_chinese_numeral_equivalence",
                            "department_token_precedence_over_component_substrings"]),
        ("supported_polarities", ["include", "exclude"]),
        ("exclude_single_operator", "!="), ("exclude_multi_operator", "not_in"),
        ("exact_match_is_exclusive", True), ("exact_match_confirmation_required", False),
        ("substring_match_allowed", False), ("no_exact_match_action", "clarify_required"),
    ]
    assert policy["rule_zh"] == (
        "先对用户筛选值与当前账号组件枚举原值做规范化完整等值比较；部门名称额外允许多位阿拉伯数字与中文数字等价。唯一等值命中时只使用该枚举原值"
        "并直接执行，不得再次向用户确认，也不得加入仅包含请求文本的其他成员；无唯一等值命中时必须让用户澄清。完整编号部门词优先于其他组件的子串匹配，"
        "“十二部”“项目十一部”“22部”“项目二十二部”等表达均须整体识别，不得截取其中的“一部”或“二部”作为销售小组，也不得用这些子串命中“一部-B组”"
        "等销售小组枚举的主段；例如“9部”只匹配“九部”，不匹配“项目九部”；“柯洛森”不匹配“柯洛森体系外”。筛选值处于排除、剔除、去除、不含、不等于、"
        "除外等否定语境时必须保留排除极性，单值使用 !=、多值使用 not_in，禁止反转成 = 或 in；同一值的正负极性冲突时必须澄清。")


def test_currency_tables():
    assert k._CURRENCY_INTENT_PATTERNS == [
        ("CAD", ("cad", "加元", "加币", "加拿大元", "canadian dollar")),
        ("USD", ("usd", "美元", "美金", "美刀", "us dollar", "dollar")),
        ("GBP", ("gbp", "英镑", "pound", "sterling")),
        ("EUR", ("eur", "欧元", "euro")),
        ("JPY", ("jpy", "日元", "日币", "日圆", "yen")),
        ("CNY", ("cny", "rmb", "人民币", "人民幣")),
    ]
    unsupported = k._UNSUPPORTED_CURRENCY_PATTERNS
    assert [code for code, _ in unsupported] == (
        "HKD AUD SGD KRW THB CHF SEK NOK DKK PLN MXN BRL INR TWD VND MYR PHP AED RUB TRY NZD SAR".split())
    assert [" ".join(words) for _, words in unsupported] == [
        "港币 港元 hkd", "澳元 澳币 澳大利亚元 aud", "新加坡元 新币 sgd", "韩元 韩币 krw", "泰铢 thb", "瑞士法郎 chf",
        "瑞典克朗 sek", "挪威克朗 nok", "丹麦克朗 dkk", "波兰兹罗提 兹罗提 pln", "墨西哥比索 mxn", "巴西雷亚尔 雷亚尔 brl",
        "印度卢比 卢比 inr", "新台币 台币 twd", "越南盾 vnd", "马来西亚林吉特 林吉特 myr", "菲律宾比索 php",
        "阿联酋迪拉姆 迪拉姆 aed", "卢布 rub", "土耳其里拉 里拉 try", "新西兰元 纽元 nzd", "沙特里亚尔 里亚尔 sar"]


SPECS = [
    ("dept_name", "部门", ("部门", "事业部", "dept_name", "org_name"), {"reverse_lookup": True}),
    ("channel_name", "渠道", ("渠道", "店铺", "账号", "号", "channel", "channel_name"), {"reverse_lookup": True}),
    ("country_name", "国家", ("国家", "站点", "地方", "地区", "country", "country_name"), {"reverse_lookup": True}),
    ("brand_name", "品牌", ("品牌", "brand", "brand_name"), {"reverse_lookup": True}),
    ("team_username", "销售", ("销售员", "销售负责人", "销售", "team_username"), {"reverse_lookup": True}),
    ("develop_username", "开发", ("开发员", "开发负责人", "开发", "develop_username"), {"reverse_lookup": True}),
    ("team_name", "销售小组", ("销售小组", "小组", "team_name"), {"reverse_lookup": True}),
    ("large_team_name", "大组", ("大组", "large_team_name"), {"reverse_lookup": True}),
    ("category", "品类", ("品类", "category"), {"reverse_lookup": False, "targeted_lookup": True}),
    ("amazon_cat", "平台类目", ("平台类目", "类目", "amazon_cat"), {"reverse_lookup": False, "targeted_lookup": True}),
    ("sell_sku", "渠道SKU", ("渠道sku", "卖家sku", "sell_sku", "sellsku"),
     {"value_pattern": "[A-Za-z0-9]{2,}(?:-[A-Za-z0-9]{2,}){2,}", "reverse_lookup": False}),
    ("ed_sku", "公司SKU", ("公司sku", "ed_sku", "edsku"),
     {"value_pattern": "[A-Z]{2,}[0-9]{4,}[A-Z0-9]*", "reverse_lookup": False}),
    ("model", "产品型号", ("产品型号", "型号", "model"),
     {"value_pattern": "[A-Za-z]{2,}-[A-Za-z0-9]{2,}(?:-[A-Za-z0-9]{1,})*", "reverse_lookup": False}),
    ("pmc_code", "物控编码", ("物控编码", "物控码", "物控", "pmc_code", "pmc"),
     {"value_pattern": r"[0-9]{2,}\.[0-9]{4,}", "reverse_lookup": False}),
    ("spu", "SPU", ("spu",), {"value_pattern": "[A-Z]{2,}-[0-9]{2,}", "reverse_lookup": False}),
    ("product_name", "产品名称", ("产品名称", "商品名称", "product_name"), {"reverse_lookup": False}),
]


def test_component_specs_as_listed():
    specs = k._ENUM_COMPONENT_SPECS
    assert type(specs) is tuple and len(specs) == 16
    for spec, (field, label, terms, extra) in zip(specs, SPECS):
        assert type(spec["label_terms"]) is tuple
        rest = {key: value for key, value in spec.items() if key not in ("extract", "normalize", "known_values")}
        assert rest == {"field_name": field, "label_zh": label, "label_terms": terms, **extra}
    dept, country = specs[0], specs[2]
    assert list(dept) == ["field_name", "label_zh", "label_terms", "extract", "normalize", "reverse_lookup"]
    assert dept["extract"] is k._extract_requested_department_value
    assert dept["normalize"] is k._normalize_department_value
    assert list(country)[-1] == "known_values" and country["known_values"] is k._KNOWN_COUNTRY_VALUES
    assert list(specs[10]) == ["field_name", "label_zh", "label_terms", "value_pattern", "reverse_lookup"]
    assert list(specs[8])[-2:] == ["reverse_lookup", "targeted_lookup"]
    assert [s["field_name"] for s in specs if "extract" in s or "normalize" in s] == ["dept_name"]


def test_resolution_order_follows_from_the_table():
    order = sorted(k._ENUM_COMPONENT_SPECS, key=lambda s: (s.get("extract") is not None, -len(s["label_zh"])))
    assert [s["field_name"] for s in order] == [
        "sell_sku", "ed_sku", "team_name", "amazon_cat", "model", "pmc_code", "product_name", "spu", "channel_name",
        "country_name", "brand_name", "team_username", "develop_username", "large_team_name", "category", "dept_name"]


# The patterns of the exported tuple, the filter records' value shapes and the
# readers' own patterns are held against re here; the module-level patterns
# go through the runtime's differential test over the same corpus.
OWN_PATTERNS = [
    (p.pattern, p.flags & ~re.UNICODE) for p in k._EXCLUSION_OBJECT_RES
] + [(s["value_pattern"], 0) for s in k._ENUM_COMPONENT_SPECS if "value_pattern" in s] + [
    ("(?:同时|一并|并列).{0,12}(?:加拿大元|加元|加币|cad)", re.I),
    ("(?:加拿大元|加元|加币|cad).{0,12}(?:对比显示|对照显示|并列显示|双币种)", re.I),
    ("双币种.{0,12}(?:加拿大元|加元|加币|cad)", re.I),
    (r"(?:(?:排除|剔除|去除|去掉|移除|忽略|过滤掉|不包含|不包括|不含|不要|不用)\s*)?(?:销售)?小组\s*(?:不等于|不为|!=|<>|not\s+in|"
     r"为|是|等于|=|＝|:|：)?\s*(?:项目)?[零〇一二三四五六七八九十百\d]+部-[A-Za-z0-9一-鿿]+组", re.I),
    (r"(?:销售)?小组\s*(?:不等于|不为|!=|<>|为|是|等于|=|＝|:|：)?\s*$", 0),
    (r"分(?:的|数据|订单|商品|产品|是|为|在|[，,。；;！？!?\s]|$)", 0),
    (r"(?:本|上|下)?(?:月|周|季度|年)|近\d+(?:天|日)", 0),
    (r"(项目)?([零〇一二三四五六七八九十百\d]+)部", 0),
]


@pytest.mark.parametrize("source,flags", OWN_PATTERNS)
def test_inner_patterns_match_cpython(source, flags):
    assert_same_as_re(source, flags)


def test_assembled_grammar_pieces():
    assert len(k._COMPONENT_EXCLUSION_VERBS.split("|")) == 52
    assert k._COMPONENT_EXCLUSION_VERBS.endswith("|" + k._EXCLUSION_SYNONYM_VERBS)
    literal = k._LIMIT_RE.pattern.replace(k._ROW_UNIT, "").replace(k._TIME_UNIT_AFTER_COUNT, "")
    assert len(literal) == 893
    assert k._EXCLUSION_OBJECT_TEXT == k._COMPONENT_LIST_TOKEN_TEXT
    assert len(k._EXCLUSION_OBJECT_RES) == 4 and all(p.groupindex == {"target": 1} for p in k._EXCLUSION_OBJECT_RES)
    flags = {name: getattr(k, name).flags & re.I for name in (
        "_COMPONENT_EXCLUSION_PREFIX_RE", "_COMPONENT_EXCLUSION_AROUND_RE", "_PLATFORM_SYNONYM_EXCLUSION_RE",
        "CHART_REFERENCE_PATTERN", "_LIMIT_RE", "_DESC_RE", "_TIME_GRAIN_NAME_RE", "_ROW_COUNT_MEASURE_RE",
        "_EXCLUSION_OBJECT_SKIP_RE", "_INCLUSIVE_MENTION_RE", "_ASC_RE", "_DEPARTMENT_GROUPING_RE")}
    assert [n for n, f in flags.items() if not f] == ["_INCLUSIVE_MENTION_RE", "_DEPARTMENT_GROUPING_RE"]


def _first(name, text, group=0):
    pattern = getattr(k, name) if isinstance(name, str) else name
    m = pattern.search(text)
    return None if m is None else m.group(group)


# What a match means to each reader, one row per behaviour the readers rely on.
GRAMMAR = [
    ("_DEPARTMENT_NUMBER_RE", "项目二十二部的销量", 0, "项目二十二部"),
    ("_DEPARTMENT_LABEL_RE", "部门为十一部的销售额", 1, "十一部"),
    ("_DEPARTMENT_LABEL_RE", "部门为中东和北非", 1, "中东"),
    ("_DEPARTMENT_ANALYSIS_RE", "分析销售一部的数据", 1, "销售一部"),
    ("_DEPARTMENT_GROUPING_RE", "按部门汇总", 0, "按部门汇总"),
    ("_DEPARTMENT_GROUPING_RE", "GROUP BY 部门", 0, "GROUP BY 部门"),
    ("_DEPARTMENT_GROUPING_RE", "xby部门", 0, None),
    ("_DEPARTMENT_GROUPING_RE", "By集团事业部", 0, "By集团事业部"),
    ("_DEPARTMENT_FILTER_NEGATION_RE", "部门不限", 0, "部门不限"),
    ("_DEPARTMENT_FILTER_NEGATION_RE", "不按部门筛选", 0, "不按部门筛选"),
    ("_DEPARTMENT_WIDE_SUFFIX_RE", "魔法部门", 0, None),
    ("_DEPARTMENT_NOISE_PREFIX_RE", "近30天魔法部", 0, "近30天"),
    ("_COMPONENT_EXCLUSION_PREFIX_RE", "排除美国，但保留加拿大", 0, "排除美国"),
    ("_COMPONENT_EXCLUSION_PREFIX_RE", "排除美国但看加拿大", 0, "排除美国"),
    ("_COMPONENT_EXCLUSION_PREFIX_RE", "NOT IN 美国", 0, "NOT IN 美国"),
    ("_COMPONENT_EXCLUSION_AROUND_RE", "美国之外还要加拿大", 0, None),
    ("_COMPONENT_EXCLUSION_AROUND_RE", "除了美国之外还要加拿大", 0, "除了美国之外"),
    ("_INCLUSIVE_MENTION_RE", "不包括美国在内", 0, None),
    ("_INCLUSIVE_MENTION_RE", "包括美国在内", 0, "包括美国在内"),
    ("_COMPONENT_EXCLUSION_CANCEL_RE", "不用排除美国", 0, "不用排除美国"),
    ("_POSTFIX_EXCLUSION_RE", "美国、亚马逊除外", "window", "亚马逊"),
    ("_PLATFORM_SYNONYM_EXCLUSION_RE", "扣掉亚马逊的数据，看沃尔玛和temu以及shein", 0, "扣掉亚马逊的数据"),
    ("CHART_REFERENCE_PATTERN", "图表 uuid: 0123abcd", 1, "0123abcd"),
    ("CHART_REFERENCE_PATTERN", "图表为12345", 1, None),
    ("STANDARD_UUID_PATTERN", "0123e4567-e89b-12d3-a456-426614174000", 0, None),
    ("_LIMIT_RE", "前10名", "head", "10"),
    ("_LIMIT_RE", "TOP 5", "top", "5"),
    ("_LIMIT_RE", "哪5个", "which", "5"),
    ("_LIMIT_RE", "最高的3个", "best", "3"),
    ("_LIMIT_RE", "只要20条", "take", "20"),
    ("_LIMIT_RE", "前3个月", 0, None),
    ("_ORDER_FIELD_RE", "按销售额降序", "label", "销售额"),
    ("_ORDER_SUFFIX_RE", "销售额最高的5个", "window", "销售额"),
    ("_DAILY_GRAIN_RE", "按日期", 0, "按日期"),
    ("_GROUP_DIMENSION_RE", "各自的销售额", "term", None),
    ("_GROUP_DIMENSION_RE", "订单量和销量各多少", "term", None),
    ("_MEASURE_AFTER_GROUP_RE", "各品牌的前10名", "measure", "前10名"),
    ("_ROW_COUNT_MEASURE_RE", "前10名", 0, "前10名"),
    ("_ENUMERATED_METRIC_INTRO_RE", "不包括销售额和毛利", "body", None),
    ("_ASIN_TOKEN_RE", "ABCDEFGHIJKLMNOPQRSTU", 0, None),
    ("_ASIN_TOKEN_RE", "中B07XYZ1234文", 0, "B07XYZ1234"),
    ("_VALUE_SEPARATOR", "和所有渠道", 0, None),
    ("_NON_VALUE_ACTION_RE", "拆分开来", 0, "拆分开来"),
    ("_EXCLUSION_OBJECT_SKIP_RE", "上述渠道", 0, "上述"),
    ("_EXCLUSION_OBJECT_SUFFIX_RE", "退货相关的数据", 0, "相关的数据"),
    ("_SIBLING_LEADING_NOISE_RE", "近7天只看A组-1", 0, "近7天"),
    ("_SEPARATELY_RE", "对比", 0, None),
    ("_SEPARATELY_RE", "分开列", 0, "分开列"),
]


@pytest.mark.parametrize("name,text,group,expected", GRAMMAR)
def test_grammar_meaning(name, text, group, expected):
    assert _first(name, text, group) == expected


@pytest.mark.parametrize("text,index,target", [
    ("排除家居类目的数据", 0, "家居类目"),
    ("除了北美之外", 1, "北美"),
    ("除了北美，其他都要", 2, "北美"),
    ("户外,北美除外", 3, "北美"),
])
def test_exclusion_objects(text, index, target):
    assert _first(k._EXCLUSION_OBJECT_RES[index], text, "target") == target

