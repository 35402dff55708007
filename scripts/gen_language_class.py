#!/usr/bin/env python3
"""Writes the planner's table of language words by class
(native/query/services/planner/kestrun/coverage/language_class.inc).

A stretch of a question no reader owns is asked about unless it is
language: a hedge, a purpose, an audience (我在核对一下, 想做个小结, 客户要看).
Which words are language comes from their class in jieba's dictionary
(python3-jieba: word, frequency, part-of-speech tag), not from one row per
wording: verbs, adverbs, pronouns, conjunctions, prepositions, particles,
modal words, interjections, idioms and fixed phrases, and a short reviewed
list of nouns of documents, audiences and asking.

Left out, by rule, is every word that could carry content: proper nouns and
names, numbers, measure words, time and locality words (by their tags, which
are never taken), every word holding a morpheme of the domain (DOMAIN below:
metrics and fields, time, order and comparison, negation and restriction,
the state of a row, each and grouping, conditions), and every word the catalogue's labels or the
lexicon's names use. A word the writing reader rewrites first (咱, 甭) is
not listed: the readers never see it.

Run it again after a label or a lexicon name is added:
    python3 scripts/gen_language_class.py          # writes the file
    python3 scripts/gen_language_class.py --check  # fails when the file is stale
"""
import json
import pathlib
import re

from generated_file import write_or_check

ROOT = pathlib.Path(__file__).resolve().parent.parent
KESTRUN = ROOT / "native/query/services/planner/kestrun"
OUT = KESTRUN / "coverage/language_class.inc"
LEXICON = KESTRUN / "text/lexicon.cpp"
SELLER_WORDS = [KESTRUN / f"text/seller_words{part}.cpp" for part in ("_rows", "_catalogue", "_english", "")]
WRITING = [KESTRUN / f"text/{name}.cpp" for name in ("writing", "writing_words", "note_layout", "asker_frames", "letter_frames")]
CATALOGUE = ROOT / "host/harbex/query/services/sample_catalogue.json"
JIEBA_DICT = pathlib.Path("/usr/lib/python3/dist-packages/jieba/dict.txt")

# The classes taken, with the least frequency of a word of two characters or
# more. Content classes (n*, t, s, f, m, q, a, b, z, x, eng, j, g) are never taken.
CLASSES = {
    "v": ("verbs", 100),
    "vn": ("verbs used as nouns", 100),
    "d": ("adverbs", 50),
    "ad": ("adverbs", 50),
    "an": ("adjectives of manner", 100),
    "r": ("pronouns", 20),
    "c": ("conjunctions", 20),
    "p": ("prepositions", 20),
    "u": ("particles", 1),
    "y": ("modal words", 1),
    "e": ("interjections", 1),
    "i": ("idioms", 100),
    "l": ("fixed phrases", 100),
}
# A set phrase of four characters or more (成语 and fixed expressions) is one unit:
# an idiom is taken whatever its frequency (the dictionary files many under
# low counts: 趁热打铁, 言简意赅), and the classical function morphemes it
# holds (之 of 重中之重, 于 of 了然于胸, 中 of 一语中的) are no time or
# condition inside it. Any other morpheme of the domain still takes it out
# (与日俱增 says how a figure moved), and so does one of movement.
SET_PHRASE_CLASSES = {"i": 1, "l": 100}
SET_PHRASE_OPEN = "之于中"
# Morphemes of a figure's movement a set phrase may say of a metric beside it
# (一落千丈, 突飞猛进, 节节攀升): a condition, never taken.
SET_PHRASE_MOVES = "落升攀涨跌增降减翻缩扩跃垮飙猛滑坠崩倍衰暴胀"

# One character alone is a word of the table only in these function
# classes, or as one of the reviewed verbs of asking and doing below
# (whatever the dictionary tags them: it files 问 as a noun).
SINGLE_CLASSES = {"r", "c", "p", "u", "y", "e", "d"}
SINGLE_VERBS = "想要做看帮请问说是有能会可写学查给用让找弄搞整求需懂知觉来"

# Nouns of documents, audiences and asking, and the words of politeness and
# hedging the dictionary files under other tags (谢谢 as a name, 有点 as a
# noun), reviewed once: none names a figure or a field of the catalogue, so
# the domain's morphemes do not take them out (小结, 周报); a label or a
# lexicon name still does.
REVIEWED = """
材料 资料 表 表格 对比表 小结 总结 结论 报告 汇报 周报 月报 复盘 文档 邮件 简报 图表 笔记
客户 同事 领导 老板 上司 经理 主管 团队 实习生 新人 新手 同学 朋友 大佬 老师 大家
问题 疑问 事情 情况 内容 东西 思路 方向 细节 详情 想法 意见 建议 帮助 麻烦 工作
谢谢 多谢 感谢 非常感谢 辛苦 辛苦了 不好意思 打扰 打扰了 不知道 不清楚 不太懂 主要 一般 基本 有点 有些 好的 好吧 一下 一点
""".split()

# Words the dictionary's classes leave out for a morpheme of the domain they
# hold only in another sense (于 of 关于 is no condition), and the words of
# doing as before, reviewed once.
PREPOSITIONS = "关于 对于 由于 鉴于 至于".split()
AS_BEFORE = "照旧 照常 老规矩 老样子 惯例 照惯例 照老规矩 照老样子 应要求".split()
# The day of a meeting the figures are wanted for, as the door reads it (明天开会 → 届时开会).
WHEN_WANTED = "届时".split()

# Set phrases that frame what follows as a summary or a detail (总而言之,
# 具体而言) or praise the care of the work (精益求精), which the dictionary
# files as nouns or conjunctions, or leaves out, and whose 总 is no total,
# reviewed once.
SET_PHRASES = "总而言之 总的来说 总的说来 总体而言 总体来说 总体来看 具体而言 具体来说 具体说来 具体地说 精益求精".split()

# The words of a formal written request, reviewed once: the dictionary files
# most under rare frequencies or as time words (如下), or not at all (为盼).
FORMAL = """
烦请 恳请 敬请 谨请 务请 望 为盼 为荷 是荷 是盼 为感 如下 见复 此致 敬礼 特此 予以 即可 是为
""".split()

# The working words of a manager's jargon (拉齐, 对齐, 赋能, 抓手, 盘一盘), reviewed
# once: verbs of gathering, aligning and going over figures, and the nouns of
# what the work is for. None names a figure, a field, a period or a grain
# (颗粒度 is left out: 颗粒度到品牌 names the grouping).
JARGON = """
拉齐 对齐 拉通 打通 赋能 闭环 形成闭环 抓手 梳理 梳理一下 捋 捋一捋 捋捋 捋一下 同步 同步一下 沉淀 落地 对焦
聚焦 抓 抓一下 盘盘 盘一盘 盘一下 串 串一下 串一串 扒 扒一下 扒一扒 拎 拎一下 拎一拎 迭代 打法 链路 心智 痛点
""".split()

# Verbs of one character that say how a figure came about (冲到, 跑了, 压着,
# 回来, 拉动) change nothing the query reads when they stand beside a metric
# with their aspect or complement: the dictionary's single characters of the
# verb class, as frequent as AMOUNT_VERB_FREQ, over the domain's morphemes
# and over what a row goes through (发 of 发了多少单, 关 of 关店, 取 of
# 取消): those select rows.
AMOUNT_VERB_FREQ = 1000
ROW_STATES = set("""
发 送 寄 退 返 换 补 取 订 签 收 拒 丢 损 坏 废 停 关 开 审 批 删 锁 冻 封 禁 赔 欠 缺 漏 错 撤 消 改 付 购
买 卖 租 借 扣 减 增 涨 跌 降 占 分 打 转 调 积 留 剩 死 杀 败 输 赢 胜 亏 赚 花 存 退 入 进 出 到 来 去
上 下 起 回 完 动 住 掉 过 了 着 看 想 要 是 有 说 会 能 可 无 没 即 如 使 见 作 称 属 受 应 像 相 系 令 率 表 列
加 提 翻 缩 扩 落 破 沉 跃 垮 跳 接 配 备 装 建 派 拦 挂 控 缓 毁 灭 断 误
排 定 限 免 报 评 试 考 选 挑 测 查 算 统 计 用 让 叫 给 请 求 帮 找 问 答 写 读 听 知 懂 觉 认 识 感 爱 怕 喜 恨 望 愿 敢 肯
""".split())

# Words of remarks that hold a morpheme of the domain (报 of 速报, 上 of 上头,
# 账 of 对账, 费 of 费用分摊, 不 of 绷不住), reviewed once: they are read as
# language only inside a remark clause, a clause of its own that holds no
# other content (coverage/language_class.cpp, remark_clauses), or at the head
# of a clause right before what the readers own (速报昨日销售额), never where
# they would join a value, a metric or a time. By class: orders and delivery,
# the parties that ask and the address, bookkeeping purposes, internet slang,
# emotions and hedges.
REMARKS = {
    "commander and delivery verbs": """
速报 速速报来 速报来 报来 上报 报上来 报上去 呈报 即报 急报 快报 汇报上来 报给我 报一下 报下 火速 速速
立即统计 立即上报 马上报 立刻报 尽快报 发我 发给我 发群里 发到群里 发群 甩我 甩给我 丢过来 丢给我 扔过来
整一个 来一个 搞一个 弄一个 安排上 安排一下 走起
""",
    "parties and address": """
我们品牌方 品牌方 甲方 乙方 贵方 我方 对方 厂家 厂家这边 厂商这边 供应商这边 代理商这边 合作方 客户方 贵司 我司 贵公司 我们公司 贵店 咱家
家人们 亲 亲们 宝子 宝子们 宝宝们 老铁 老铁们 各位 各位老板 各位大佬 兄弟们 姐妹们 集美们 朋友们 老板们 大佬们 同志们
""",
    "bookkeeping and finance purposes": """
入账 预估入账 费用入账 对账 月结 月结对账 季结 年结 记科目 记科目用 核对科目 科目 对科目 费用分摊 分摊
跨期核对 跨期对账 跨月对账 跨年对账 提成核算 提成核算用 核算用 计提 凭证 做凭证 台账 记台账 做账 记账
系统口径 对一下系统 对系统 财务口径 核对用 对账用 入账用
季度对账 月度对账 年度对账 季末对账 月末对账 年末对账 期末对账 季度核对 月度核对 分期核对 期末核对 季结对账
""",
    "asking verbs of a party": """
关心 关注 想关心 比较关心 很关心 想知道
""",
    "internet slang": """
冲 冲冲冲 冲鸭 拉胯 太拉胯 拉胯了 破防 破防了 有点东西 整活 yyds 绝绝子 芭比q 麻了 烧麻了 绷不住 绷不住了 躺平 内卷 卷麻了
emo 上头 太上头 离谱 离大谱 牛 牛啊 牛逼 牛批 给力 稳了 稳住 真香 爆了 炸了 飞起 起飞 上天 yyds了 绝了 无语
是不是 心态崩了 心态炸了 崩了 裂开 裂开了 栓q 摆烂 吃瓜 笑死 哭了 蚌埠住 蚌埠住了 顶不住 扛不住 受不了 吃不消 不得了 了不起
""",
    "judging the figures": """
战绩 成绩 成果 答卷 成绩单 数据表现 还行 还可以 凑合 一般般 不赖 不错 挺好 挺不错 还不错 亮眼 抢眼 喜人 感人 扎心 炸裂 炸裂了
惨淡 有点惨 好看 难看 漂亮 可以啊 还凑合 马马虎虎
心里有数 心里有个数 心中有数 心里有底 有个数 有个底 摸个底 摸底
""",
    "asking for help": """
跪求 跪谢 求助 小白求助 萌新求助 新人求助 新手求助 求大佬 求大神 求指点 求解答 大神 大佬求助 救急 江湖救急 在线求助
""",
    "tags of shared knowing": """
你懂的 懂的都懂 你知道的 懂我意思吧 懂我的意思 你明白的 大家都懂 懂得都懂 你懂我意思
""",
    "emotions and hedges": """
比心 笔芯 么么哒 爱你 抱拳 催得紧 催得急 催得很紧 催得很急 在催 催着要 一直在催 暂时就这么多 暂时就这些 暂时这些 先这么多
就这么多 好慌 慌了 心累 好累 头大 头疼 头痛 愁死了 急死了 着急 好急 急急急 有点慌 心里没底 没底 好奇 纳闷 郁闷 开心 高兴 难过
求求了 拜托了 救命 救救 在线等 挺急的 很急 急 不急 不着急 慢慢来 辛苦辛苦 感恩 谢谢家人们 麻烦了 有劳 歹势 歹势喔 失礼
""",
    # Feelings and exclamations, by their parts: a clause of them alone is a
    # remark whatever their order (感觉好惨, 我真的慌, 心好累, 压力好大). The stems say how the asker feels, the degree words
    # how much, the endings close the cry (烦死了, 急坏了); none names a
    # figure, a field, a period or a row's state.
    "feelings and exclamations": """
慌 烦 愁 惨 累 怕 困 苦 懵 晕 丧 怂 急 气 疯 心 崩溃 抓狂 发疯 要疯 疯了 窒息 绝望 无助 无奈 委屈 迷茫 心碎 伤心 难受 闹心 糟心 揪心
焦心 焦虑 焦躁 紧张 害怕 担心 担忧 忧心 发愁 发慌 心慌 心塞 心累 心疼 心态崩 头大 头疼 头痛 上火 着急 烦躁 烦人 烦心 郁闷 憋屈
压力大 压力好大 压力太大 压力很大 压力巨大 压力山大 亚历山大 感觉 觉得 感觉到 完蛋 完了 完犊子 糟了 糟糕 坏了 惨了 凉了 要命 要死 骂人 挨骂 被骂 挨批 被批 背锅
不妙 不太妙 大事不妙 不开心 不舒服 不淡定 淡定不了 不安 坐立不安 睡不着 吃不下 顶不住了
救命 天哪 天啊 我的天 我去 妈呀 我靠 卧槽 哎呀 哎哟 唉 哎 啊啊 呜呜 呜呜呜 嘤嘤 害 服了 醉了 吐了 麻了 裂了 崩了 哭死 哭了
真的 真 好 太 很 超级 巨 贼 特别 非常 实在 简直 快要 有点 有些 死了 死 坏 透了 透
""",
    # A worry about what follows (好担心二部啊, 心疼库存): the asker's, said
    # of what the readers own right after it.
    "worries about what follows": """
担心 担忧 好担心 很担心 真担心 太担心 超担心 有点担心 挺担心 忧心 心疼 好心疼
""",
    # Cries that open a question (烦死了各仓在途…, 救命德国站…): the asker's.
    "cries": """
救命 天哪 天啊 我的天 妈呀 哎呀 哎哟 完蛋 完了完了 糟了 糟糕 要命 烦死了 急死了 愁死了 累死了 气死了 慌死了 烦死 急死 愁死
心态崩了 崩溃了 头大 头疼 好慌 慌了 好急 急急急
""",
    # Complaints that ask nothing the catalogue holds (货怎么还没到, 怎么这么慢,
    # 咋回事): how the asker feels about the business, beside the question.
    "complaints": """
怎么还没到 咋还没到 怎么还不到 还没到 还不到 怎么还没来 还没来 怎么这么慢 咋这么慢 这么慢 太慢了 好慢 慢死了
怎么回事 咋回事 搞什么 搞什么鬼 怎么搞的 咋搞的 什么情况 啥情况 怎么办 咋办 怎么整 咋整 急用 等着用
""",
}

# The classes whose words may head or end a clause beside what a reader owns.
HEAD_CLASSES = ("commander and delivery verbs", "parties and address", "asking verbs of a party", "asking for help",
                "worries about what follows", "cries")

# Chat abbreviations in Latin letters a remark may hold (a letter or digit
# anywhere else may be a code or a name: content).
CHAT_ABBREVIATIONS = """
ok okay k kk pls plz thx thanks thank asap yyds pk hhh hhhh hh nb emo lol omg orz awsl xswl zqsg dbq bdjw
u1s1 yysy xs gg cpdd nsdd plmm q
""".split()

# Latin words of the language, by class: the chat abbreviations of thanks,
# asking and urgency typed around a question, the cries of a venting asker
# (ugh, yikes), and the particles that close a clause in Singapore, Malaysian
# and Hong Kong English and in typed speech.
# None is a code, a country, a currency, a unit or a figure. A question reads
# them as language wherever they stand apart from letters and digits, the
# particles only where a clause ends after them (coverage/language_class.cpp).
LATIN_WORDS = {
    "thanks and politeness": """
thx thnx thnks thks tks tku tq ty tyvm tysm tia ta cheers pls plz plzz plss pleeease pleeeease plox kindly rgds
regards thanx thankyou
""",
    "asking and urgency": """
asap fyi btw imo imho fwiw tbh afaik iirc lmk np nvm jic urgent urgently
""",
    "cries and sighs": """
ugh ughh argh sigh yikes oops geez jeez gosh damn dang welp eek omfg
""",
}
# The prefixes of a forwarded or answered mail, read where a colon follows.
LATIN_PREFIXES = """
re fw fwd aw
""".split()
LATIN_PARTICLES = """
ah lah leh lor meh hor liao mah la loh wor ya yah yeah hey
""".split()
# The hesitations of typed speech and voice transcripts, read where a clause
# starts or ends beside them (um 上周的销量, 上周的销量 hmm).
LATIN_FILLERS = """
hmm hmmm hm um umm uh uhh erm er eh ohh oh uhm mmm
""".split()

# The domain's morphemes a remark may hold: they say how big, how fast or
# where (小 of 小伙伴们, 快 of 快快快, 里), not which rows or figures.
OPEN_MORPHEMES = "大小好快慢头尾中个些种里间之于起过到强弱长短"

# Morphemes of the domain: a word holding one may carry content (a metric, a
# field, a time, an order, a negation, a grouping or a condition).
DOMAIN = """
卖 销 售 单 货 库 存 仓 价 钱 费 利 润 率 量 额 款 退 买 购 赚 亏 花 投 广告 点击 曝光 转化
店 品 牌 渠道 平台 国 站 部 组 员 成交 营 收 入 支 付 账 税 金 元 币 汇 折 毛 均 总 合计 计
天 日 周 月 年 季 号 期 今 昨 明 前 后 上 下 本 去 近 以来 过去 早 晚 时 刻 节 旬 初 底 中 现 当 未来 将
最 高 低 多 少 大 小 好 差 快 慢 涨 跌 增 降 比 排 升 首 末 第 头 尾 环 对比 变 幅 胜 输 强 弱 长 短
不 没 无 非 别 除 剔 刨 扣 减 只 仅 光 外 含 包 括 另 其他 其它 否 未
已 被 正常 异常 有效 合格
各 每 分 按 个 几 数 类 种 批 件 项 些 所有 全 总 共 拆 细 排
超 于 以上 以下 达 满 到 至 过 从 自 起 止 截 内 间 里 之
""".split()


def is_han(ch):
    return "\u4e00" <= ch <= "\u9fff"


def han_runs(text):
    return re.findall(r"[\u4e00-\u9fff]+", text)


def names():
    """The Chinese words of the catalogue's labels and the lexicon's names,
    and the literal pieces of the seller words' patterns."""
    out, pieces = set(), set()
    catalogue = json.loads(CATALOGUE.read_text(encoding="utf-8"))

    def walk(x):
        if isinstance(x, dict):
            for k, v in x.items():
                if k in ("verbose_name", "dataset_name", "name", "label", "description") and isinstance(v, str):
                    out.update(han_runs(v))
                walk(v)
        elif isinstance(x, list):
            for v in x:
                walk(v)

    walk(catalogue)
    lexicon = LEXICON.read_text(encoding="utf-8")
    table = lexicon[lexicon.index("const RawName kNames[]"):]
    table = table[:table.index("};")]
    for m in re.finditer(r'\{"([^"]+)",\s*"([^"]*)"', table):
        out.update(han_runs(m.group(1)))
        out.update(han_runs(m.group(2)))
    seller = "".join(f.read_text(encoding="utf-8") for f in SELLER_WORDS)
    rows = seller[seller.index("const std::vector<RawRow> kRows"):]
    for m in re.finditer(r'"((?:[^"\\]|\\.)*)"', rows):
        # A pattern's literal runs: alternatives split at the regex's marks.
        for part in re.split(r"[|()?*+\[\]{}^$.\\]", m.group(1)):
            pieces.update(han_runs(part))
    return out, pieces


def rewritten():
    """What the writing reader rewrites before any reader sees it (咱 as 我们,
    甭 as 不用): a word holding one never reaches the table's lookup."""
    text = "".join(f.read_text(encoding="utf-8") for f in WRITING)
    return {m.group(1) for m in re.finditer(r'\{U"([^"]+)",\s*U"[^"]*"\}', text) if all(is_han(c) for c in m.group(1))}


def named(word, taken):
    """A word a label or a lexicon name uses (one character: is), or one of
    two characters or more that holds a piece of a seller words' pattern
    (whose pieces hold language too: 是, 问题里的)."""
    names, pieces = taken
    if len(word) == 1:
        return word in names
    return any(word in n or n in word for n in names if len(n) >= 2) or any(p in word for p in pieces if len(p) >= 2)


def content(word, taken):
    return any(m in word for m in DOMAIN) or named(word, taken)


def set_phrase(word, tag, freq, taken):
    """An idiom or fixed expression of four characters or more (一言以蔽之): no morpheme
    of the domain but the classical function ones, and no name."""
    if len(word) < 4 or tag not in SET_PHRASE_CLASSES or freq < SET_PHRASE_CLASSES[tag]:
        return False
    rest = "".join(c if c not in SET_PHRASE_OPEN else "　" for c in word)
    return not any(m in rest for m in DOMAIN) and not any(m in word for m in SET_PHRASE_MOVES) and \
        not named(word, taken)


def dead(word, sources):
    return any(s in word for s in sources)


def amount_verbs(taken, sources):
    out = []
    for line in JIEBA_DICT.read_text(encoding="utf-8").splitlines():
        parts = line.split()
        if len(parts) != 3 or len(parts[0]) != 1 or parts[2] != "v" or int(parts[1]) < AMOUNT_VERB_FREQ:
            continue
        word = parts[0]
        if not is_han(word) or word in ROW_STATES or word in out or content(word, taken) or dead(word, sources):
            continue
        out.append(word)
    return sorted(out)


def quoted(words, per_line=12):
    """The lines of a C array's words, per_line to a line."""
    return ["    " + " ".join(f'"{w}",' for w in words[k:k + per_line]) for k in range(0, len(words), per_line)]


def remark_lines(taken, remarks):
    """The tables of the remark rule (language_class.cpp, remark_clauses)."""
    lines = ["// The domain's morphemes, each (a clause of a remark holds none).",
             "const char* const kDomainMorphemes[] = {"]
    lines += quoted(sorted(set(DOMAIN)), 16)
    lines += ["};", "",
              "// The domain's morphemes a remark may hold.",
              f'const char32_t kOpenMorphemes[] = U"{OPEN_MORPHEMES}";', "",
              "// Words of remarks, reviewed (read only in a remark clause or at a clause's head).",
              "const char* const kRemarkWords[] = {"]
    for cls in sorted(remarks):
        lines.append(f"    // {cls}: {len(remarks[cls])} words")
        lines += quoted(remarks[cls])
    heads = sorted(set().union(*(REMARKS[c].split() for c in HEAD_CLASSES)))
    content_names = sorted({n for n in taken[0] if len(n) >= 2})
    tables = [
        ("// The remarks that may head a clause right before what the readers own\n"
         "// (速报昨日销售额, 甲方想看…) or end one right after it (…，立即上报).", "kHeadRemarkWords", heads, 12),
        ("// Chat abbreviations in Latin letters.", "kChatAbbreviations", sorted(set(CHAT_ABBREVIATIONS)), 64),
        ("// Latin words of the language, read wherever they stand apart from letters and\n"
         "// digits: " + ", ".join(f"{c} ({len(LATIN_WORDS[c].split())})" for c in sorted(LATIN_WORDS)) + ".",
         "kLatinLanguageWords", sorted(set().union(*(w.split() for w in LATIN_WORDS.values()))), 64),
        ("// The particles that close a clause, read only where one ends after them.",
         "kLatinParticles", sorted(set(LATIN_PARTICLES)), 64),
        ("// The hesitations, read where a clause starts or ends beside them.",
         "kLatinFillers", sorted(set(LATIN_FILLERS)), 64),
        ("// The prefixes of a forwarded or answered mail, read where a colon follows.",
         "kLatinPrefixes", sorted(set(LATIN_PREFIXES)), 64),
        ("// The Chinese words of the catalogue's labels and the lexicon's names:\n"
         "// a remark names none of them.", "kContentNames", content_names, 12),
    ]
    for comment, name, words, per_line in tables:
        lines += ["};", ""] + comment.split("\n") + [f"const char* const {name}[] = {{"] + quoted(words, per_line)
    return lines + ["};", ""]


def build():
    taken = names()
    sources = rewritten()
    by_class = {}
    seen = set()
    for line in JIEBA_DICT.read_text(encoding="utf-8").splitlines():
        parts = line.split()
        if len(parts) != 3:
            continue
        word, freq, tag = parts[0], int(parts[1]), parts[2]
        if all(is_han(c) for c in word) and word not in seen and not dead(word, sources) and \
                set_phrase(word, tag, freq, taken):
            seen.add(word)
            by_class.setdefault("set phrases of four characters or more", []).append(word)
            continue
        if tag not in CLASSES or not all(is_han(c) for c in word) or len(word) > 6:
            continue
        if len(word) == 1:
            if tag not in SINGLE_CLASSES and word not in SINGLE_VERBS:
                continue
        elif freq < CLASSES[tag][1]:
            continue
        if word in seen or content(word, taken) or dead(word, sources):
            continue
        seen.add(word)
        by_class.setdefault(CLASSES[tag][0], []).append(word)
    for word in SINGLE_VERBS:
        if word not in seen and not content(word, taken) and not dead(word, sources):
            seen.add(word)
            by_class.setdefault(CLASSES["v"][0], []).append(word)
    for word in REVIEWED:
        if word not in seen and not named(word, taken) and not dead(word, sources):
            seen.add(word)
            by_class.setdefault("reviewed: documents, audiences, asking, politeness", []).append(word)
    for cls, words in (("prepositions of a topic or a cause, reviewed", PREPOSITIONS),
                       ("as before, reviewed", AS_BEFORE), ("when the figures are wanted, reviewed", WHEN_WANTED)):
        for word in words:
            if word not in seen and not named(word, taken) and not dead(word, sources):
                seen.add(word)
                by_class.setdefault(cls, []).append(word)
    for word in SET_PHRASES:
        if word not in seen and not named(word, taken) and not dead(word, sources):
            seen.add(word)
            by_class.setdefault("set phrases of summary and detail, reviewed", []).append(word)
    for word in JARGON:
        if word not in seen and not named(word, taken) and not dead(word, sources):
            seen.add(word)
            by_class.setdefault("a manager's working words, reviewed", []).append(word)
    for word in FORMAL:
        if word not in seen and not named(word, taken) and not dead(word, sources):
            seen.add(word)
            by_class.setdefault("formal request words", []).append(word)
    remarks = {cls: sorted(set(text.split())) for cls, text in REMARKS.items()}
    amount = amount_verbs(taken, sources)
    lines = [
        "// Generated by scripts/gen_language_class.py from jieba's dictionary, the",
        "// catalogue's labels and the lexicon; do not edit by hand (run the script",
        "// again instead).",
        "",
    ]
    lines += remark_lines(taken, remarks)
    lines += [
        "// Words of the language by class: none holds a morpheme of the domain or a",
        "// word of a label or a lexicon name.",
        "const char* const kLanguageClassWords[] = {",
    ]
    for cls in sorted(by_class):
        words = sorted(by_class[cls])
        lines.append(f"    // {cls} ({len(words)})")
        for k in range(0, len(words), 12):
            lines.append("    " + " ".join(f'"{w}",' for w in words[k:k + 12]))
    lines += [
        "};",
        "",
        f"// Verbs of one character that say how a figure came about, beside a metric",
        f"// with their aspect or complement ({len(amount)}).",
        "const char32_t kAmountVerbs[] = U\"" + "".join(amount) + "\";",
        "",
        "// The domain's morphemes of two characters or more: words of the table",
        "// never join across one (其 and 他 are not 其他).",
        "const char* const kDomainPhrases[] = {",
        "    " + " ".join(f'"{m}",' for m in sorted(m for m in DOMAIN if len(m) >= 2)),
        "};",
        "",
    ]
    return "\n".join(lines)


def main():
    write_or_check(OUT, build(), __file__, __doc__.splitlines()[0])


if __name__ == "__main__":
    main()
