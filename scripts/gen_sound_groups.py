#!/usr/bin/env python3
"""Writes the planner's table of characters that sound the same
(native/query/services/planner/kestrun/text/sound_groups.inc).

A seller typing pinyin picks a wrong character of the same sound (毛利律,
德国战, 各不门); the lexicon reads such a slip as the name it stands for.
Which characters sound the same comes from a standard source, not from a
hand-written list: ICU's Han-Latin transliteration (the uconv tool of
icu-devtools) gives each character's pinyin, tones dropped. The characters
are those of GBK (the 21,000 ideographs a Chinese input method types,
variant forms such as 吿 among them) and every character of the lexicon's
names (the catalogue's labels, field and place words).

Beside the syllables the file lists the words of their own that a slip would
otherwise swallow, taken from jieba's dictionary (python3-jieba): a common
word one sound-alike character away from a name (话费 beside 花费), and a
common word that begins or ends with a character sounding like a
one-character place word (占比, 重点 beside 站, 店). A stretch that is such a
word is read as typed. And the common words of two characters a slip of a
two-character name would cut through (美国 in 美国加拿大, where 国加 sounds
like 国家): a slip whose edge forms such a word with the character beside
it is no slip.

A place word's slip right after a value (德国战) needs a value there: the
function words of jieba's dictionary (adverbs, pronouns, particles,
prepositions, conjunctions: 刚, 这么, 才) and its time words (昨天) end no
value's name, so a sound-alike after one is the word typed (刚过, 这么点单,
昨天点单). Its one-character
words that end a common place name (本 of 日本) are left out. And a word of
the dictionary at any frequency that the slipped character forms with the
one beside it (单点) is a word of its own there.

Beside the sounds, a reviewed table of characters of similar shape
(SHAPES below: 锁 for 销, 和 for 利, 厂 for 广), the slips of handwriting
input, written once by hand for every character of the lexicon's names and
of the common time words; `--shapes` lists the characters still without
one. The words of their own and the words a slip would cut through take
these look-alikes as they take the sound-alikes.

Run it again after a name is added to the lexicon:
    python3 scripts/gen_sound_groups.py          # writes the file
    python3 scripts/gen_sound_groups.py --check  # fails when the file is stale
"""
import pathlib
import re
import subprocess
import sys
import unicodedata

from generated_file import write_or_check

ROOT = pathlib.Path(__file__).resolve().parent.parent
TEXT = ROOT / "native/query/services/planner/kestrun/text"
LEXICON = TEXT / "lexicon.cpp"
OUT = TEXT / "sound_groups.inc"
JIEBA_DICT = pathlib.Path("/usr/lib/python3/dist-packages/jieba/dict.txt")

# A word of jieba's dictionary this common or more is a word of its own.
MIN_FREQ = 20
# A word of two characters this common or more is one a slip must not cut through.
CROSS_FREQ = 100

# The tags of function words and time words (jieba), and the least frequency of one.
FUNCTION_TAGS = {"d", "r", "y", "u", "ug", "uj", "ul", "uv", "uz", "ud", "p", "c", "e", "t"}
FUNCTION_FREQ = {1: 1000, 2: 500}
# A place name this common ends with its last character.
PLACE_NAME_FREQ = 100

# Readings ICU's one-reading-per-character table lacks for characters of the
# names, as sellers say them (曝光 is said bào guāng).
EXTRA_READINGS = {"曝": ["bao"]}


# Characters of similar shape, reviewed by hand: each character of the
# lexicon's names, with the characters a handwriting pad or a hurried hand
# gives for it. A pair is alike both ways; pairs do not chain. Left out on
# purpose: a look-alike that is itself a common word-forming character and
# stands beside a name's other part as typed (最 beside 量: 动销最多; 买 for
# 卖: 买家; 存 for 在: 仓库在途; 各, 看, 的, 因, 图, 除,
# 余, 全, 北, 没, 来), and two characters of names that may each stand
# (小/少, 打/订).
SHAPES = """
上土止 下卞 业亚 个介 中申 久夂 了孑 交父 产严彦 人入 仓仑 以似 件伴 价阶 份纷 位泣
体休 储诸堵 光兑 净浄挣 几凡 出岀 分兮 划刘 列例烈 利和刹 别剔 务劣 动功劫 单卑 卖实
占古卢 压庄 去丢 发友 可叮 台合召 号兮亏 员贝 周凋同用 品吕 售集隹 商啇 回囚 团困 囤屯
国固 在任左 场扬杨 均钧匀 型形刑 复夏 够狗 天夭夫 好奸 子孑 存孖 定锭 客容 家冢 展屉
差羞 币市 平乎苹 广厂庄 库厍 底氐 店庙 度席渡 开井 式试 态杰 总忌 成戍戌咸 房防 托讬
投设 报扳 控挖 推堆椎 撑掌 支吱 收攸 放仿 明朋 曝瀑 本木术夲 次欢 每海 比此 毛手宅 水永
活话 流琉 消梢 润涧闰 烧浇绕 爆瀑 牌碑 物吻 状壮伏 率卒 现规观 用甩角 码吗妈 种钟
称祢 空穴 站钻粘 笔竿 管菅 类娄 系索 组姐 细纽 经径轻 绩续 编遍偏 耗耙 能熊 自白 花苓
营菅 落洛 袋贷 计汁 订钉盯 评坪砰 负贞 责贵 账帐胀 货贷 购构 费赀 赚嫌谦 走足 路洛
转砖传 运远云 还坏 退追 途徐 通涌 道遒 部郜陪剖邵邰 遥摇谣 采菜 重童 钱浅 铺捕辅 销锁锅硝 间问闻
队坠 项顶 额颌颜 龄铃 渠榘 点占 示宗 事争 化仡 告吿 带芾 数敖 有侑 款欵 门闩
昨作咋 今令兮 年午 月用 季李委 半丰 末未
"""


def string_rows(words, per_line, prefix=""):
    """The lines of a C array of string literals, per_line words to a line
    (prefix "U" for char32_t literals)."""
    return ["    " + " ".join(f'{prefix}"{w}",' for w in words[k:k + per_line])
            for k in range(0, len(words), per_line)]


def shape_pairs():
    """The pairs of look-alike characters of SHAPES, each once."""
    out = set()
    for group in SHAPES.split():
        head, rest = group[0], group[1:]
        for c in rest:
            if c != head:
                out.add(tuple(sorted((head, c))))
    return sorted(out)


def is_han(ch):
    return "\u4e00" <= ch <= "\u9fff"


def gbk_ideographs():
    out = []
    for row in range(0x81, 0xFF):
        for col in range(0x40, 0xFF):
            try:
                ch = bytes([row, col]).decode("gbk")
            except UnicodeDecodeError:
                continue
            if is_han(ch):
                out.append(ch)
    return out


def lexicon_names():
    """(name, place) of each Chinese row of the lexicon's table."""
    text = LEXICON.read_text(encoding="utf-8")
    table = text[text.index("const RawName kNames[]"):]
    table = table[:table.index("};")]
    out = []
    for m in re.finditer(r'\{"([^"]+)",\s*"[^"]*",\s*([MFX])(?:,\s*(FP|PH))?\}', table):
        if all(is_han(ch) for ch in m.group(1)):
            out.append((m.group(1), m.group(3) or ""))
    return out


def two_character_targets():
    """The Chinese names of two characters a slip is read as: those of a
    metric or a field, save the words of grammar (FW) and phrases (PH)."""
    text = LEXICON.read_text(encoding="utf-8")
    table = text[text.index("const RawName kNames[]"):]
    table = table[:table.index("};")]
    out = []
    for m in re.finditer(r'\{"([^"]+)",\s*"[^"]*",\s*([MF])(?:,\s*(FP|FW|PH))?\}', table):
        if len(m.group(1)) == 2 and all(is_han(ch) for ch in m.group(1)) and m.group(3) not in ("FW", "PH"):
            out.append(m.group(1))
    return out


def toneless(latin):
    """A syllable without its tone; ü is written v, as pinyin input types it."""
    decomposed = unicodedata.normalize("NFD", latin.strip().lower())
    kept = "".join("v" if c == "\u0308" else c for c in decomposed if not unicodedata.combining(c) or c == "\u0308")
    return kept.replace("uv", "v")


def readings(chars):
    result = subprocess.run(["uconv", "-x", "Han-Latin"], input="\n".join(chars) + "\n",
                            capture_output=True, text=True, check=True)
    lines = result.stdout.split("\n")
    out = {}
    for ch, latin in zip(chars, lines):
        syllable = toneless(latin)
        if syllable.isascii() and syllable.isalpha():
            out[ch] = [syllable, *EXTRA_READINGS.get(ch, [])]
    return out


def strong_key(syllable):
    # The initials pinyin input mixes up: zh/z, ch/c, sh/s.
    for a, b in (("zh", "z"), ("ch", "c"), ("sh", "s")):
        if syllable.startswith(a):
            return b + syllable[len(a):]
    return syllable


def weak_key(syllable):
    # A second, weaker step, the merges of southern-accented speech that
    # voice input writes down: n/l, f/h (hu- said fu-: 环 fan, 黑 fei, 昏
    # fen), and the finals an/ang, en/eng, in/ing.
    s = strong_key(syllable)
    if s.startswith("n") and not s.startswith("ng"):
        s = "l" + s[1:]
    if s.startswith("h"):
        rest = s[1:]
        if rest.startswith("u") and len(rest) > 1:
            rest = {"i": "ei", "n": "en"}.get(rest[1:], rest[1:])
        s = "f" + rest
    for a, b in (("ang", "an"), ("eng", "en"), ("ing", "in")):
        if s.endswith(a):
            s = s[:-len(a)] + b
    return s


def common_words(min_freq=MIN_FREQ):
    out = {}
    for line in JIEBA_DICT.read_text(encoding="utf-8").splitlines():
        parts = line.split()
        if len(parts) >= 2 and 2 <= len(parts[0]) <= 4 and all(is_han(c) for c in parts[0]) and int(parts[1]) >= min_freq:
            out[parts[0]] = int(parts[1])
    return out


def function_words():
    """The dictionary's function and time words of one or two characters that
    end no common place name (see above)."""
    entries = []
    for line in JIEBA_DICT.read_text(encoding="utf-8").splitlines():
        parts = line.split()
        if len(parts) == 3 and all(is_han(c) for c in parts[0]):
            entries.append((parts[0], int(parts[1]), parts[2]))
    place_ends = {w[-1] for w, f, tag in entries if tag == "ns" and f >= PLACE_NAME_FREQ and len(w) >= 2}
    out = set()
    for w, f, tag in entries:
        if tag in FUNCTION_TAGS and len(w) in FUNCTION_FREQ and f >= FUNCTION_FREQ[len(w)]:
            if len(w) > 1 or w not in place_ends:
                out.add(w)
    return sorted(out)


def build():
    names = lexicon_names()
    chars = sorted(set(gbk_ideographs()) | {c for name, _ in names for c in name})
    reading = readings(chars)
    missing = sorted({c for name, _ in names for c in name} - set(reading))
    if missing:
        sys.exit(f"no reading for {''.join(missing)}")
    strong = {c: {strong_key(s) for s in r} for c, r in reading.items()}
    weak = {c: {weak_key(s) for s in r} for c, r in reading.items()}
    same = {c: set(r) for c, r in reading.items()}

    shapes = {}
    for a, b in shape_pairs():
        shapes.setdefault(a, set()).add(b)
        shapes.setdefault(b, set()).add(a)

    def alike(a, b, keys):
        return a != b and (bool(keys.get(a, set()) & keys.get(b, set())) or b in shapes.get(a, ()))

    words = common_words()
    own = set()
    # A common word one sound-alike character away from a name of two characters or more.
    by_pattern = {}
    for name, _ in names:
        if len(name) >= 2:
            for k in range(len(name)):
                by_pattern.setdefault(name[:k] + "*" + name[k + 1:], set()).add((name, k))
    for w in words:
        for k in range(len(w)):
            for name, at in by_pattern.get(w[:k] + "*" + w[k + 1:], ()):
                keys = weak
                if alike(w[at], name[at], keys) and w not in {n for n, _ in names}:
                    own.add(w)
    # A common word that begins or ends with a character of the same sound as
    # a one-character place word (占比 and 重点 beside 站 and 店).
    places = {name for name, place in names if len(name) == 1 and place == "FP"}
    place_alikes = {c for c in same for p in places if alike(c, p, same)}
    for w in common_words(1):
        if len(w) == 2 and (w[0] in place_alikes or w[1] in place_alikes) and not (set(w) & places):
            own.add(w)

    # The words of two characters a slip of a two-character name would cut
    # through: ending in a slip's first character or beginning with its last.
    firsts, lasts = set(), set()
    for name in two_character_targets():
        a, b = name
        for c in set(strong) | set(shapes):
            for form in ((c + b) if alike(c, a, weak) else None, (a + c) if alike(c, b, weak) else None):
                if form and form not in own and form not in words:
                    firsts.add(form[0])
                    lasts.add(form[1])
    # And a slip at an edge of a longer name (投放回 in 投放回报, where 回
    # sounds like 费 to an accent): the slipped character with the one beside it.
    by_weak = {}
    for c, keys in weak.items():
        for k in keys:
            by_weak.setdefault(k, set()).add(c)
    def edge_alikes(e):
        return {c for k in weak.get(e, ()) for c in by_weak[k]} | shapes.get(e, set())
    for name, _ in names:
        if len(name) >= 3:
            firsts |= edge_alikes(name[0]) - {name[0]}
            lasts |= edge_alikes(name[-1]) - {name[-1]}
    cross = sorted(w for w in common_words(CROSS_FREQ)
                   if len(w) == 2 and (w[1] in firsts or w[0] in lasts))

    groups = {}
    for c, r in reading.items():
        for s in r:
            groups.setdefault(s, []).append(c)
    lines = [
        "// Generated by scripts/gen_sound_groups.py from ICU's Han-Latin readings and",
        "// jieba's dictionary; do not edit by hand (run the script again instead).",
        "",
        "// Characters by toneless syllable (ü written v): GB2312 level 1 and every",
        "// character of the lexicon's names.",
        "const SoundGroup kSoundGroups[] = {",
    ]
    for s in sorted(groups):
        lines.append(f'    {{"{s}", "{"".join(sorted(groups[s]))}"}},')
    lines += [
        "};",
        "",
        "// Common words a slip of a name or a place word would otherwise swallow (话费,",
        "// 占比): a stretch that is one of them is read as typed.",
        "const char* const kOwnWords[] = {",
    ]
    ordered = sorted(own)
    lines += string_rows(ordered, 12)
    lines += [
        "};",
        "",
        "// Common words of two characters a slip of a two-character name would cut",
        "// through (美国 in 美国加拿大): a slip whose edge forms one with the",
        "// character beside it is read as typed.",
        "const char* const kCrossWords[] = {",
    ]
    lines += string_rows(cross, 16)
    lines += [
        "};",
        "",
        "// Function and time words (刚, 这么, 昨天): a place word's sound-alike after",
        "// one is the word typed, not a value's place word (刚过, 这么点单).",
        "const char* const kFunctionWords[] = {",
    ]
    lines += string_rows(function_words(), 16)
    lines += [
        "};",
        "",
        "// Characters of similar shape, the slips of handwriting input (锁 for 销):",
        "// pairs, alike both ways, from the reviewed table of the script.",
        "const char* const kShapePairs[] = {",
    ]
    pairs = ["".join(p) for p in shape_pairs()]
    for k in range(0, len(pairs), 16):
        lines.append("    " + " ".join(f'"{w}",' for w in pairs[k:k + 16]))
    lines += ["};", ""]
    return "\n".join(lines)


def main():
    if "--shapes" in sys.argv:
        have = {c for p in shape_pairs() for c in p}
        names = {c for name, _ in lexicon_names() for c in name}
        print("".join(sorted(names - have)))
        return
    write_or_check(OUT, build(), __file__, __doc__.splitlines()[0])


if __name__ == "__main__":
    main()
