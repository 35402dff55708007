"""The gates that turn a text away before a pattern runs (the time-window
parser's cue masks, the field-term scans' character tests) never turn away a
text the pattern matches in. Matches are generated from each pattern's own
source, every alternative of every branch, every member of a small character
class and each spelling that matches a letter when case is ignored, and each
match is also tried with one character dropped or changed (near-misses): for
every text, a match of the pattern means the gate admits the text."""
import itertools
import random
import re

import pytest

import gateprobe
from harbex.query.services.planner import corlith, hollin

try:
    from re import _constants as C, _parser as P
except ImportError:  # Python 3.10
    import sre_constants as C
    import sre_parse as P

CAP = 3000  # combinations of one sequence beyond which they are sampled

# Characters that stand for a whole class: ASCII and other scripts' digits,
# every kind of white space the planner meets, letters of several scripts.
CATEGORY_SAMPLES = {
    C.CATEGORY_DIGIT: "09٣５",
    C.CATEGORY_NOT_DIGIT: "a中 ",
    C.CATEGORY_SPACE: " \t\u3000\xa0",
    C.CATEGORY_NOT_SPACE: "a中0",
    C.CATEGORY_WORD: "a_中9",
    C.CATEGORY_NOT_WORD: " ，-",
}
OTHER_CHARS = "x中，。 0a-的上比同"
# Letters that match an ASCII letter only when case is ignored.
FOLDS = {"s": "ſ", "k": "\u212a", "i": "\u0130\u0131"}


def _class_members(items, ignorecase):
    negate = any(op is C.NEGATE for op, _ in items)
    chars = []
    for op, av in items:
        if op is C.LITERAL:
            chars.append(chr(av))
        elif op is C.RANGE:
            lo, hi = av
            chars.extend(chr(c) for c in (range(lo, hi + 1) if hi - lo < 16 else (lo, (lo + hi) // 2, hi)))
        elif op is C.CATEGORY:
            chars.extend(CATEGORY_SAMPLES[av])
    if negate:
        excluded = set(chars)
        return [c for c in OTHER_CHARS if c not in excluded]
    return _with_case(chars, ignorecase)


def _with_case(chars, ignorecase):
    out = []
    for c in chars:
        out.append(c)
        if ignorecase and c.isascii() and c.isalpha():
            out.append(c.swapcase())
            out.extend(FOLDS.get(c.lower(), ""))
    return list(dict.fromkeys(out))


class Generator:
    def __init__(self, source, flags):
        self.ignorecase = bool(flags & re.IGNORECASE)
        self.rng = random.Random(source)

    def sequence(self, items):
        parts = [self.node(op, av) for op, av in items]
        total = 1
        for p in parts:
            total *= len(p)
        if total <= CAP:
            return ["".join(c) for c in itertools.product(*parts)]
        # Every option of every part at least once, then random combinations.
        widest = max(len(p) for p in parts)
        out = {"".join(p[i % len(p)] for p in parts) for i in range(widest)}
        while len(out) < CAP:
            out.add("".join(self.rng.choice(p) for p in parts))
        return sorted(out)

    def node(self, op, av):
        if op is C.LITERAL:
            return _with_case([chr(av)], self.ignorecase)
        if op is C.NOT_LITERAL:
            return [c for c in OTHER_CHARS if c != chr(av)]
        if op is C.IN:
            return _class_members(av, self.ignorecase)
        if op is C.ANY:
            return ["x", "中"]
        if op is C.BRANCH:
            return [s for alternative in av[1] for s in self.sequence(alternative)]
        if op is C.SUBPATTERN:
            return self.sequence(av[-1])
        if op in (C.MAX_REPEAT, C.MIN_REPEAT, getattr(C, "POSSESSIVE_REPEAT", None)):
            low, high, item = av
            one = self.sequence(item)
            counts = sorted({low, low + 1, low + 2, high if high != C.MAXREPEAT else low + 3})
            out = []
            for k in (k for k in counts if k <= (high if high != C.MAXREPEAT else low + 3)):
                if k == 0:
                    out.append("")
                else:  # each option once, rotated through the k copies
                    out.extend("".join(one[(i + j) % len(one)] for j in range(k)) for i in range(len(one)))
            return list(dict.fromkeys(out))
        if op in (C.AT, C.ASSERT, C.ASSERT_NOT):
            return [""]  # a generated text that breaks an assertion is dropped below
        raise AssertionError(f"no generator for {op}")

    def alternatives(self, source):
        """The matches of each top-level alternative, separately."""
        tree = list(P.parse(source, re.IGNORECASE if self.ignorecase else 0))
        if len(tree) == 1 and tree[0][0] is C.BRANCH:
            return [self.sequence(alt) for alt in tree[0][1][1]]
        return [self.sequence(tree)]


def near_misses(text):
    for i in range(len(text)):
        yield text[:i] + text[i + 1:]
        for c in "x的0 ":
            if c != text[i]:
                yield text[:i] + c + text[i + 1:]


def check_gate(source, flags, admits):
    """Generated matches of every alternative, in and out of context, and
    their near-misses: wherever the pattern matches, the gate admits."""
    pattern = re.compile(source, flags)
    for alternative in Generator(source, flags).alternatives(source):
        matched = 0
        for text in alternative:
            for framed in (text, "销量" + text + "怎么样"):
                if pattern.search(framed):
                    matched += 1
                    assert admits(framed), (source, framed)
            if pattern.search(text):
                for miss in near_misses(text):
                    if pattern.search(miss):
                        assert admits(miss), (source, miss)
                    else:
                        # a text the gate turns away is one the pattern does not match
                        pass
        assert matched, (source, "an alternative yielded no match")


CORLITH = gateprobe.corlith_patterns()


@pytest.mark.parametrize("index", range(len(CORLITH)), ids=[s[:24] for s, _ in CORLITH])
def test_time_window_gates_admit_every_match(index):
    source, flags = CORLITH[index]
    check_gate(source, flags, lambda text: gateprobe.corlith_admits(index, text))


def test_every_exported_time_pattern_has_a_gate():
    exported = {getattr(corlith, name).pattern for name in dir(corlith) if name.endswith("_RE")}
    ungated = exported - {s for s, _ in CORLITH}
    # The threshold patterns look at a few characters around a month, never at the question.
    assert ungated == {corlith._MONTH_THRESHOLD_LEFT_RE.pattern, corlith._MONTH_THRESHOLD_RIGHT_RE.pattern}


HOLLIN = [(source, "colloquial") for source, _, _ in hollin.COLLOQUIAL_METRIC_PATTERNS] + [
    (source, f"colloquial{row}") for row, (source, _, _) in enumerate(hollin.COLLOQUIAL_METRIC_PATTERNS)] + [
    (hollin._BROAD_SALES_METRIC_RE.pattern, "broad_sales"),
    (hollin._SALES_PERSON_CONTEXT_RE.pattern, "sales_person_context"),
    ("销售负责人|销售人员|销售员", "sales_person_context"),
]


@pytest.mark.parametrize("source,gate", HOLLIN, ids=[g + str(i) for i, (_, g) in enumerate(HOLLIN)])
def test_field_term_gates_admit_every_match(source, gate):
    check_gate(source, 0, lambda text: gateprobe.hollin_admits(gate, text))


# The masks that sit behind a gate give what the pattern itself gives, on
# generated matches and their near-misses.
@pytest.mark.parametrize("name,func,replace", [
    ("_COMPARISON_CLAUSE_RE", corlith.mask_comparison_clause, lambda m: " " * len(m.group())),
    ("_NEGATED_SPAN_RE", corlith.mask_negated_spans, lambda m: " "),
])
def test_masks_equal_their_pattern(name, func, replace):
    pattern = getattr(corlith, name)
    for alternative in Generator(pattern.pattern, 0).alternatives(pattern.pattern):
        for text in alternative[:400]:
            for t in (text, "销量" + text + "怎么样", *near_misses(text)):
                assert func(t) == pattern.sub(replace, t), t


# The literal scans skip a wording whose characters the text lacks; every
# wording of the tables, in and out of context and with one character
# dropped or changed, gives what plain containment gives.
def literal_texts(words):
    for w in words:
        yield from (w, "近7天" + w + "怎么样", w.upper(), *near_misses(w))


def contained(table, text):
    n = hollin.normalize(text)
    found = {}
    for field, words in table.items():
        for w in words:
            if hollin.normalize(w) in n:
                found[field] = w
                break
    return found


def test_dimension_aliases_equal_plain_containment():
    table = hollin.DIMENSION_QUERY_TERMS
    for text in literal_texts([w for words in table.values() for w in words]):
        assert hollin.dimension_alias_fields(text) == contained(table, text), text


def test_field_wordings_and_derived_labels_are_found_wherever_contained():
    terms = hollin.FIELD_QUERY_TERMS
    derived = hollin.DERIVED_METRIC_COMPONENTS
    for text in literal_texts([w for words in terms.values() for w in words] + list(derived)):
        found = hollin.requested_canonical_fields(text)
        assert set(contained(terms, text)) <= set(found), text
        for label, fields in derived.items():
            if hollin.normalize(label) in hollin.normalize(text):
                assert set(fields) <= set(found), text
