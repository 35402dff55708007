#!/usr/bin/env python3
"""Writes the planner's tables of the words a figure of speech is made of
(native/query/services/planner/kestrun/coverage/figure_words.inc).

A word no reader owns may be read as a figure of speech when the question
says the same thing plainly elsewhere (收成 beside 销售额). Only a word of
the common language is: it is made of the dictionary's words, and it holds
no name. Both come from jieba's dictionary (python3-jieba: word, frequency,
part-of-speech tag):
- names: ns (places), nt (organisations), nr, nrt and nrfg (persons and
  transliterated names), and nz (other proper nouns: brands, titles) above a
  frequency that leaves out the rare words the dictionary files there
  (撒网); a place, an organisation or a person may be a value the catalogue
  lacks, and is asked about;
- common words: every other word of two to four characters the dictionary
  counts at least three times, but nouns, numbers, measure words, times and
  codes, one a line, sorted by their UTF-8 bytes (searched in place, not
  loaded). A noun is left out because it may name the goods, a brand or a
  kind of customer the question is about (上个月的耳机，销量多少; 小米那边呢):
  a figure is read only from verbs, adjectives, adverbs and the like (输血,
  收成, 最氪), and a stretch holding a noun is asked about;
- common characters: the verbs, adjectives and adverbs of one character it
  counts often, which join common words (考试考砸了);
- time words: the words of two to four characters it tags t (从前, 当年,
  平时), and the few of other tags that name a time (以前, 往常): the
  object of a likeness that names one (像从前那样) compares with a period,
  which is content;
- figure nouns (scripts/figure_nouns.txt, a reviewed list written from the
  walks of life sellers borrow from: fishing, the gym, mahjong, a kitchen …):
  jieba's tags do not tell 渔获 or 火候 from 耳机, so the nouns that name a
  figure, a measure, an event or a state and never goods are listed by hand
  (read where a common word is), and apart from them the nouns that name a
  role or a place (老大, 鱼塘: read only beside the value they restate);
  a listed noun is no name nor time, whatever jieba's tag, and one of a role
  or a place is no common word either (jieba tags 老大 an adjective).

    python3 scripts/gen_figure_words.py          # writes the file
    python3 scripts/gen_figure_words.py --check  # fails when the file is stale
"""
import pathlib

from generated_file import write_or_check

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "native/query/services/planner/kestrun/coverage/figure_words.inc"
JIEBA_DICT = pathlib.Path("/usr/lib/python3/dist-packages/jieba/dict.txt")
NAME_TAGS = {"ns", "nt", "nr", "nrt", "nrfg"}
NZ_LEAST = 50          # nz words this frequent are names; rarer ones are neither
COMMON_LEAST = 3
NOT_COMMON = {"m", "q", "t", "eng", "x", "n", "nz", "ng"}
SINGLE_TAGS = {"v", "a", "d", "vn", "an", "ad", "vg", "ag", "zg", "uv"}
SINGLE_LEAST = 500
TIME_TAGS = {"t"}
NOUNS = ROOT / "scripts/figure_nouns.txt"
# Morphemes of the rows' own kind: a word holding one is never read as a figure.
ROW_MORPHEMES = set("品款货客户店站仓单码商卖买销售库号牌类型季节促期假旬率额价费")
TIME_OTHER = {"以前", "之前", "以往", "往常", "过去", "原来", "当初", "上次", "上回", "那时", "平常", "往年"}


def han(word):
    return all("\u4e00" <= c <= "\u9fff" for c in word)


def tables():
    names, common, singles, times, verbs = set(), set(), set(), set(TIME_OTHER), set()
    for line in JIEBA_DICT.read_text(encoding="utf-8").splitlines():
        parts = line.split()
        if len(parts) != 3 or not han(parts[0]):
            continue
        word, freq, tag = parts[0], int(parts[1]), parts[2]
        if tag in {"v", "vn"}:
            verbs.add(word)
        is_name = tag in NAME_TAGS or (tag == "nz" and freq >= NZ_LEAST)
        if len(word) == 1:
            if tag in SINGLE_TAGS and freq >= SINGLE_LEAST:
                singles.add(word)
            continue
        if len(word) > 4:
            continue
        if tag in TIME_TAGS and freq >= COMMON_LEAST:
            times.add(word)
        if is_name:
            if freq >= NZ_LEAST:
                names.add(word)
        elif tag not in NOT_COMMON and freq >= COMMON_LEAST:
            common.add(word)
    # The reviewed list outranks jieba's coarse tags (it files 家族, 江湖 and
    # 连胜 with the names, 老四 with the times).
    figures, roles = figure_nouns()
    listed = set(figures) | set(roles)
    names -= listed
    times -= listed
    # 老大 and 据点 say alone which row they mean (上个月的老大，毛利多少): a
    # noun of a role or a place is read only beside the value it restates,
    # unless the word is a verb as well (导演, 中转, 裁判 of jieba's v, vn).
    common -= set(roles) - verbs
    return sorted(names), sorted(common, key=lambda w: w.encode("utf-8")), sorted(singles), sorted(times)


def figure_nouns():
    """The listed nouns: (figure nouns, nouns of a role or a place)."""
    figures, values, seen = [], [], set()
    for n, line in enumerate(NOUNS.read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        word = line.lstrip("=")
        where = f"{NOUNS.name}:{n}: {word}"
        if not (2 <= len(word) <= 4 and han(word)):
            raise SystemExit(f"{where}: a figure noun is two to four Han characters")
        if word in seen:
            raise SystemExit(f"{where}: listed twice")
        if ROW_MORPHEMES & set(word):
            raise SystemExit(f"{where}: holds a morpheme of the rows, never read as a figure")
        seen.add(word)
        (values if line.startswith("=") else figures).append(word)
    key = lambda w: w.encode("utf-8")
    return sorted(figures, key=key), sorted(values, key=key)


def blob(name, words):
    lines = [f"const char {name}[] ="]
    chunk = []
    for w in words:
        chunk.append(w)
        if len(chunk) == 24:
            lines.append('    "' + "\\n".join(chunk) + '\\n"')
            chunk = []
    if chunk:
        lines.append('    "' + "\\n".join(chunk) + '\\n"')
    lines[-1] += ";"
    return lines


def words_array(name, words):
    lines = [f"const char* const {name}[] = {{"]
    row = []
    for w in words:
        row.append(f'"{w}",')
        if len(row) == 12:
            lines.append("    " + " ".join(row))
            row = []
    if row:
        lines.append("    " + " ".join(row))
    lines.append("};")
    return lines


def render(names, common, singles, times):
    lines = [
        "// Generated by scripts/gen_figure_words.py from jieba's dictionary; do not",
        "// edit by hand (run the script again instead).",
        "",
        f"// Names of places, organisations, persons and brands ({len(names)}).",
    ]
    lines += words_array("kNameWords", names)
    lines.append("")
    lines.append(f"// Common words ({len(common)}), one a line, sorted by their UTF-8 bytes.")
    lines += blob("kCommonWords", common)
    figures, values = figure_nouns()
    lines.append("")
    lines.append(f"// Figure nouns of scripts/figure_nouns.txt ({len(figures)}), sorted the same way.")
    lines += blob("kFigureNouns", figures)
    lines.append("")
    lines.append(f"// Nouns of a role or a place there, read beside the value they restate ({len(values)}).")
    lines += blob("kValueNouns", values)
    lines.append("")
    lines.append(f"// Common characters that join common words ({len(singles)}).")
    lines.append('const char32_t kCommonSingles[] = U"' + "".join(singles) + '";')
    lines.append("")
    lines.append(f"// Words that name a time ({len(times)}).")
    lines.extend(words_array("kTimeWords", times))
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    write_or_check(OUT, render(*tables()), __file__, __doc__.splitlines()[0])
