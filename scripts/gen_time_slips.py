#!/usr/bin/env python3
"""Writes the time reading's table of slipped time words
(native/query/services/planner/corlith/time_slips.inc).

A seller writing by hand or typing pinyin slips one character of a time word
for one of similar shape or of the same sound: 作天, 那夭, 上同, 近30夭, 昨添,
夲周, 上个悦, 周未, 一季渡. The time reading reads such a slip as the word,
and the planner says so. Which characters are alike is not decided here: the
sounds and shapes are those of the planner's table of sound groups and
look-alike pairs (kestrun/text/sound_groups.inc, written by
gen_sound_groups.py), so that a pair is reviewed once for every reader.

For each time word below and each character of it that may slip, every
alike character gives one slipped form. A form that is a word of jieba's
dictionary (本州, 近年) or a time word itself is no slip, and a form that
stands for two time words (上用: 上周 or 上月) is listed with no reading,
so that it stays asked. Beside the forms, the common words of two characters
that a slipped character makes with the character beside it (同比, 用户,
夭折, 工作 before 作天): a slip whose edge forms one is read as typed.

Run it again after the sound groups change:
    python3 scripts/gen_time_slips.py          # writes the file
    python3 scripts/gen_time_slips.py --check  # fails when the file is stale
"""
import pathlib
import re
import subprocess

from gen_sound_groups import common_words, is_han, strong_key, string_rows, weak_key
from generated_file import write_or_check

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOUNDS = ROOT / "native/query/services/planner/kestrun/text/sound_groups.inc"
OUT = ROOT / "native/query/services/planner/corlith/time_slips.inc"

# A word of two characters this common or more is one a slip must not cut through.
MIN_FREQ = 20

# The time words a slip is read as. A character in SOUND slips to those of
# its sound and to its look-alikes; any other character of a word only to
# its look-alikes (the sounds of 今, 上 or 季 are too many common characters:
# 金, 商, 几).
WORDS = """
昨天 今天 前天 明天 那天 当天 这天 昨日 今日
上周 本周 这周 下周 上上周 周末
上月 本月 这月 上个月 这个月 下个月 上上个月 月底 月初 月末
今年 去年 前年 明年 年初 年底 年末
季度 本季度 上季度 这季度 上半年 下半年
上旬 中旬 下旬
每天 每日 每周 每月
"""
# Units after a count (近30天, 过去两周, 近3个月): the unit alone slips.
UNITS = "天周月年"
SOUND = set("天周月年度旬昨")
# The named days a slip is read as (飞五 for 黑五, said with f for h).
NAMED = "黑五 黑色星期五"
# Characters of the words whose own sound is too common (商 for 上) but whose
# accent merges are few and no words (桑个月 for 上个月, sh said s; 飞 for 黑,
# h said f): they slip only to the syllables an accent makes of them.
ACCENT_ONLY = set("上黑")
# Numerals, the financial ones too, are counts of their own (三周 is no 上周,
# 叁月 no 上月), and 走 a verb of its
# own after 上 and 下 (往上走, 往下走).
NUMERALS = set("零〇一二两三四五六七八九十百千万几走壹贰叁肆伍陆柒捌玖拾佰仟俩仨")

# Characters that are time words' characters of their own: never a slip.
TIME_CHARS = set("天周月年日号季度旬半末初底昨今明前后上下本这那去近每个中时期")


def gb2312_level1():
    out = set()
    for row in range(0xB0, 0xD8):
        for col in range(0xA1, 0xFF):
            try:
                out.add(bytes([row, col]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return out


def sound_table():
    text = SOUNDS.read_text(encoding="utf-8")
    groups = text[text.index("kSoundGroups[]"):]
    groups = groups[:groups.index("};")]
    by_char = {}
    for syllable, chars in re.findall(r'\{"([a-z]+)", "([^"]+)"\}', groups):
        for c in chars:
            by_char.setdefault(c, set()).add(syllable)
    pairs = text[text.index("kShapePairs[]"):]
    pairs = pairs[:pairs.index("};")]
    shapes = {}
    for a, b in re.findall(r'"(.)(.)"', pairs):
        shapes.setdefault(a, set()).add(b)
        shapes.setdefault(b, set()).add(a)
    return by_char, shapes


def simplified(chars):
    """Each character as ICU's Traditional-Simplified transliteration writes it."""
    chars = sorted(chars)
    result = subprocess.run(["uconv", "-x", "Traditional-Simplified"], input="\n".join(chars) + "\n",
                            capture_output=True, text=True, check=True)
    return dict(zip(chars, result.stdout.split("\n")))


def alikes(ch, by_char, shapes, common):
    """The characters a time word's character slips to: its look-alikes, and
    for a character of SOUND those of its sound or of an accent's merge of it
    (邹 for 周, 连 for 年), for one of ACCENT_ONLY those of the merge alone."""
    out = set(shapes.get(ch, ()))
    syllables = by_char.get(ch, set())
    merged = {weak_key(s) for s in syllables}
    if ch in SOUND:
        out |= {c for c, s in by_char.items() if c in common and (s & syllables or {weak_key(x) for x in s} & merged)}
    elif ch in ACCENT_ONLY:
        out |= {c for c, s in by_char.items() if c in common and not s & syllables and {weak_key(x) for x in s} & merged}
    return {c for c in out if c != ch and is_han(c) and c not in TIME_CHARS and c not in NUMERALS}


def without_variants(chars, of):
    """The characters that are no traditional form of `of` (週 for 周 is the word as written)."""
    simple = simplified(chars | {of})
    return {c for c in chars if simple[c] != simple[of]}


def build():
    by_char, shapes = sound_table()
    common = gb2312_level1()
    words = common_words(1)
    time_words = WORDS.split() + NAMED.split()
    forms = {}  # typed -> (set of readings, slipped position, after a count)
    for w in time_words:
        for k, ch in enumerate(w):
            for c in without_variants(alikes(ch, by_char, shapes, common), ch):
                typed = w[:k] + c + w[k + 1:]
                if typed in words or typed in time_words:
                    continue
                reads, _, _ = forms.setdefault(typed, (set(), k, False))
                reads.add(w)
    for u in UNITS:
        for c in without_variants(alikes(u, by_char, shapes, common), u):
            reads, _, _ = forms.setdefault(c, (set(), 0, True))
            reads.add(u)
    slipped = {typed[k] for typed, (_, k, _) in forms.items()}
    guards = sorted(w for w in common_words(MIN_FREQ) if len(w) == 2 and (w[0] in slipped or w[1] in slipped))
    lines = [
        "// Generated by scripts/gen_time_slips.py from the planner's sound groups and",
        "// look-alike pairs and from jieba's dictionary; do not edit by hand (run the",
        "// script again instead).",
        "",
        "// Slipped time words: as typed, the word read (empty when it may be two),",
        "// the slipped character's place, and whether it is a unit read only after",
        "// a count (近30夭).",
        "const TimeSlip kTimeSlips[] = {",
    ]
    for typed in sorted(forms):
        reads, k, unit = forms[typed]
        read = next(iter(reads)) if len(reads) == 1 else ""
        lines.append(f'    {{U"{typed}", U"{read}", {k}, {"true" if unit else "false"}}},')
    lines += [
        "};",
        "",
        "// Common words of two characters a slipped character makes with the",
        "// character beside it (同比, 用户, 工作): a slip whose edge forms one is",
        "// read as typed.",
        "const char32_t* const kSlipEdgeWords[] = {",
    ]
    lines += string_rows(guards, 16, "U")
    lines += ["};", ""]
    return "\n".join(lines)


# The words of grammar, comparison and currency a southern accent slips on
# voice input (繁比 for 环比, 昏别 for 分别, 人名币 for 人民币): no names of
# the lexicon (its own slips read those), so they are read at the door as the
# time words are. Only an accent's merge slips here, the weaker step of the
# sound groups (n/l, f/h, zh/z, an/ang, en/eng, in/ing), never the same sound.
ACCENT_WORDS = """
环比 同比 分别 人民币 美元 欧元 英镑 日元 港币 加元 平均 合计 总计 对比 相比 排名
"""
# The question words a seller ends a question with (卖了多杀, 表现怎么杨, 哪各品牌):
# the first character typed as it is says which word it is, and the last one
# slips to any character of the same sound or an accent's merge, or to a
# syllable whose final lacks its last letter, the near miss of pinyin input
# (杀 sha for 少 shao). No form that is a word of the dictionary, nor one that
# may be two words.
QUESTION_WORDS = """
多少 怎么样 什么 哪个 哪些
"""
WORD_OUT = ROOT / "native/query/services/planner/kestrun/text/time_slips.inc"
# A word of two characters this common or more beside a slipped word keeps it as typed.
WORD_EDGE_FREQ = 100


def near_syllables(syllable, syllables):
    """The syllable whose final lacks this one's last letter (sha of shao),
    where the final is two letters or more."""
    initial = re.match(r"(zh|ch|sh|[bpmfdtnlgkhjqxrzcsyw])?", syllable).group(0)
    if len(syllable) - len(initial) < 2 or syllable[:-1] not in syllables:
        return set()
    return {syllable[:-1]}


def word_slips():
    by_char, _ = sound_table()
    common = gb2312_level1()
    words = common_words(1)
    merged = {c: {weak_key(x) for x in s} for c, s in by_char.items() if c in common}
    forms = {}
    for w in ACCENT_WORDS.split():
        for k, ch in enumerate(w):
            own = by_char.get(ch, set())
            keys = {weak_key(x) for x in own}
            for c, m in merged.items():
                if c == ch or c in NUMERALS or by_char[c] & own or not m & keys:
                    continue
                typed = w[:k] + c + w[k + 1:]
                if typed not in words:
                    forms.setdefault(typed, set()).add(w)
    syllables = {x for s in by_char.values() for x in s}
    strong = {c: {strong_key(x) for x in s} for c, s in by_char.items() if c in common}
    question_words = QUESTION_WORDS.split()
    for w in question_words:
        last = w[-1]
        own = by_char.get(last, set())
        accent = {weak_key(x) for x in own}
        same = {strong_key(x) for x in own}
        near = {strong_key(n) for x in own for n in near_syllables(x, syllables)}
        for c in common:
            if c == last or c in NUMERALS or not is_han(c) or c not in by_char:
                continue
            if not (merged[c] & accent or strong[c] & same or strong[c] & near):
                continue
            typed = w[:-1] + c
            if typed not in words and typed not in question_words:
                forms.setdefault(typed, set()).add(w)
    # 近 before a count (净七天, 经30天 for 近七天, 近30天), in/ing: the
    # merges alone, as for ACCENT_ONLY.
    near = by_char["近"]
    openers = sorted(c for c, m in merged.items()
                     if c not in NUMERALS and c not in TIME_CHARS and not by_char[c] & near
                     and m & {weak_key(x) for x in near})
    firsts = {t[0] for t in forms} | set(openers)
    lasts = {t[-1] for t in forms}
    edges = sorted(w for w in common_words(WORD_EDGE_FREQ)
                   if len(w) == 2 and (w[1] in firsts or w[0] in lasts))
    lines = [
        "// Generated by scripts/gen_time_slips.py from the planner's sound groups and",
        "// jieba's dictionary; do not edit by hand (run the script again instead).",
        "",
        "// Words of grammar and currency typed with an accent's slip (繁比, 人名币),",
        "// and question words with their last character slipped (多杀, 哪各): as",
        "// typed, the word read. A form that may be two words is left out.",
        "const char32_t* const kWordSlips[][2] = {",
    ]
    for typed in sorted(forms):
        if len(forms[typed]) == 1:
            lines.append(f'    {{U"{typed}", U"{next(iter(forms[typed]))}"}},')
    lines += [
        "};",
        "",
        "// Characters an accent says for 近, read as it only before a count of days,",
        "// weeks, months or years (净七天).",
        f'const char32_t kNearSlips[] = U"{"".join(openers)}";',
        "",
        "// Common words of two characters a slipped word's edge makes with the",
        "// character beside it: such a stretch is read as typed.",
        "const char32_t* const kWordSlipEdges[] = {",
    ]
    lines += string_rows(edges, 16, "U")
    lines += ["};", ""]
    return "\n".join(lines)


def main():
    write_or_check(OUT, build(), __file__, __doc__.splitlines()[0])
    write_or_check(WORD_OUT, word_slips(), __file__, __doc__.splitlines()[0])


if __name__ == "__main__":
    main()
