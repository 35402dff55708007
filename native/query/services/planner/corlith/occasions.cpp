#include "occasions.hpp"

#include "named_days.hpp"

#include <algorithm>

namespace harbex::corlith {

namespace {

// The occasion words, as data: what the figures are for (复盘, 对账, 例会 and
// their kin, with 用 or 要用 after them, or 用 alone), and what has just
// passed (过完了, 结束了, 刚过, 回来了). 用 before 户, 了, 掉, 过 or 于 is a
// word of its own (用户, 用了多少).
const rt::Regex& occasion_after() {
    static const rt::Regex& pattern = rt::make_kept<rt::Regex>(
        R"re((?:的\s*)?(?:复盘|对账|盘点|汇报|例会|周会|月会|晨会|早会|总结|述职|结账|关账|做账|报账|备货|备战|补货|开会|考核|对数|做表|做报表))re"
        R"re((?:\s*(?:复盘|对账|盘点|汇报|例会|周会|月会|总结|结账|关账|做账|备货|开会|报表|报告|材料))?)re"
        R"re((?:\s*(?:要|来|拿来|准备|得)?\s*用(?![户了掉过于]))?)re"
        R"re(|(?:要|拿来|准备|得)?\s*用(?![户了掉过于]))re"
        R"re(|(?:刚\s*)?(?:过完|忙完|结束|收假|复工|开工|回来)\s*了?|刚\s*过(?!去|滤)\s*了?|过\s*了)re");
    return pattern;
}

// Before the time word: 刚过完, 忙完 (刚过完黑五); 给, 为, 做 (给月底对账用).
const rt::Regex& occasion_before() {
    static const rt::Regex& pattern = rt::make_kept<rt::Regex>(
        R"re((?:刚\s*)?(?:过完|忙完)\s*了?|刚\s*过(?!去|滤)|为了|给|为|做|赶)re");
    return pattern;
}

// Time words the calendar rules need not read for a clause: seasons of the
// trade (开学季, 返校季), 年终 and the rest of what looks like time.
const rt::Regex& season_words() {
    static const rt::Regex& pattern = rt::make_kept<rt::Regex>(
        R"re([\x{4e00}-\x{9fff}]{1,2}季[前后末初中]?|年终|年中|月终|季末|周末|节后|节前|假后|假前|[前后]半月)re");
    return pattern;
}

bool is_clause_break(char32_t c) {
    return rt::is_space(c) || u32view(U"，,。；;：:！!？?、（）()【】[]「」“”\"'…~～").find(c) != u32view::npos;
}

// Particles that may close the clause (月底对账用的, 618刚过啊).
size_t past_particles(u32view text, size_t k) {
    while (k < text.size() && u32view(U"的了呢啊哈啦吧呀嘛").find(text[k]) != u32view::npos) ++k;
    return k;
}

bool ends_clause(u32view text, size_t k) {
    k = past_particles(text, k);
    return k >= text.size() || is_clause_break(text[k]);
}

bool starts_clause(u32view text, size_t k) { return k == 0 || is_clause_break(text[k - 1]); }

}  // namespace

std::vector<std::pair<size_t, size_t>> occasion_spans(u32view text, Cues cues) {
    std::vector<std::pair<size_t, size_t>> out;
    // A literal check before any pattern: a character every occasion word holds.
    if (text.find_first_of(U"盘账报会结述备补考对表用过忙束假工回") == u32view::npos) return out;
    std::vector<rt::Match> after;
    occasion_after().for_each(text, [&](const rt::Match& m) {
        if (m.end() > m.start()) after.push_back(m);
        return true;
    }, cues.checked());
    std::vector<rt::Match> before;
    if (text.find_first_of(U"过忙给为做赶") != u32view::npos)
        occasion_before().for_each(text, [&](const rt::Match& m) {
            before.push_back(m);
            return true;
        }, cues.checked());
    if (after.empty() && before.empty()) return out;

    // The time words of the text: what looks like time, the names of days
    // and the seasons, as (start, end) sorted by start.
    std::vector<std::pair<size_t, size_t>> times;
    grammar().time_like.for_each(text, [&](const rt::Match& m) {
        times.emplace_back(m.start(), m.end());
        return true;
    }, cues.checked());
    for_each_day_name(text, [&](size_t s, size_t e) { times.emplace_back(s, e); }, cues);
    season_words().for_each(text, [&](const rt::Match& m) {
        times.emplace_back(m.start(), m.end());
        return true;
    }, cues.checked());
    if (times.empty()) return out;
    std::sort(times.begin(), times.end());

    auto blank_back = [&](size_t k) {
        while (k > 0 && (rt::is_space(text[k - 1]) || text[k - 1] == U'的')) --k;
        return k;
    };
    // The start of the run of time words (blanks between) that ends at end,
    // or end itself when none ends there.
    auto run_back = [&](size_t end) {
        size_t start = end;
        for (bool grew = true; grew;) {
            grew = false;
            const size_t at = blank_back(start);
            for (const auto& [s, e] : times)
                if (e == at && s < at && (start == end || s < start)) {
                    start = s;
                    grew = true;
                }
        }
        return start;
    };
    // The end of the run of time words, one against the next, that starts
    // at start (blanks skipped before it), or start itself.
    auto run_on = [&](size_t start) {
        size_t k = start;
        while (k < text.size() && rt::is_space(text[k])) ++k;
        size_t end = start;
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [s, e] : times)
                if (s == k && e > end) {
                    end = e;
                    grew = true;
                }
            k = end;
        }
        return end;
    };

    // A unit alone (季度对账, 年度总结) names the kind of a period, not a
    // time: beside another window it is asked about.
    auto a_unit_alone = [&](size_t s, size_t e) {
        const u32view run = text.substr(s, blank_back(e) - s);
        for (u32view unit : {u32view(U"季度"), u32view(U"年度"), u32view(U"半年"), u32view(U"全年"), u32view(U"季"),
                             u32view(U"月度"), u32view(U"周度")})
            if (run == unit) return true;
        return false;
    };
    for (const rt::Match& m : after) {
        if (!ends_clause(text, m.end())) continue;
        const size_t start = run_back(m.start());
        if (start == m.start() || a_unit_alone(start, m.start())) continue;
        size_t from = start;
        for (const rt::Match& b : before)
            if (b.end() == start || blank_back(start) == b.end()) from = std::min(from, b.start());
        if (!starts_clause(text, from)) continue;
        out.emplace_back(from, past_particles(text, m.end()));
    }
    // 刚过完黑五, 忙完双11: the words of what has passed before the time word.
    for (const rt::Match& b : before) {
        const u32view word = b.group();
        if (word.find(U'过') == u32view::npos && word.find(U'忙') == u32view::npos) continue;
        if (!starts_clause(text, b.start())) continue;
        const size_t end = run_on(b.end());
        if (end == b.end() || !ends_clause(text, end)) continue;
        out.emplace_back(b.start(), past_particles(text, end));
    }
    std::sort(out.begin(), out.end());
    // Overlapping clauses (a clause found from both ends) become one.
    std::vector<std::pair<size_t, size_t>> merged;
    for (const auto& span : out) {
        if (!merged.empty() && span.first < merged.back().second)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

FrameClause frame_clause(u32view text, Cues cues) {
    FrameClause frame;
    const size_t k = text.find_first_of(U"，,；;");
    if (k == u32view::npos || k == 0) return frame;
    size_t r = k + 1;
    while (r < text.size() && rt::is_space(text[r])) ++r;
    if (r >= text.size()) return frame;
    const u32view head = text.substr(0, k);
    grammar().time_like.for_each(head, [&](const rt::Match& m) {
        frame.times.emplace_back(m.start(), m.end());
        return true;
    }, cues.checked());
    if (frame.times.empty()) return frame;
    frame.end = k;
    // 先看, 先查, 先拉一下: the clause after looks at its own period first.
    if (text[r] == U'先' && r + 1 < text.size() && u32view(U"看查瞅瞧拉列出来给").find(text[r + 1]) != u32view::npos) {
        frame.kind = FrameKind::first_look;
        return frame;
    }
    // A comparison in the frame (同比去年怎么样) is dropped only for a clause
    // that says it looks at the current period first.
    if (head.find(U'比') != u32view::npos) return frame;
    // 想, 准备, 打算, 要 and a verb after the frame's first time word: a wish or a purpose.
    // Between them only who wishes (我们, 咱) and an adverb (还, 也, 就).
    size_t at = frame.times.front().second;
    for (bool grew = true; grew;) {
        grew = false;
        for (u32view who : {u32view(U"我们"), u32view(U"咱们"), u32view(U"我"), u32view(U"咱"), u32view(U"还"),
                            u32view(U"也"), u32view(U"就"), u32view(U"的")})
            if (head.substr(at, who.size()) == who) {
                at += who.size();
                grew = true;
            }
    }
    for (u32view wish : {u32view(U"想"), u32view(U"准备"), u32view(U"打算"), u32view(U"要")}) {
        const size_t verb = at + wish.size();
        if (head.substr(at, wish.size()) == wish && verb < head.size() && head[verb] >= 0x4E00 && head[verb] <= 0x9FFF) {
            frame.kind = FrameKind::wish;
            return frame;
        }
    }
    // 怎么样, 咋样, 如何 closing the clause: how a period went, no figure asked.
    size_t e = k;
    while (e > 0 && u32view(U"了呢啊呀啦吧嘛").find(head[e - 1]) != u32view::npos) --e;
    for (u32view how : {u32view(U"怎么样"), u32view(U"咋样"), u32view(U"如何"), u32view(U"怎样")})
        if (e >= how.size() && head.substr(e - how.size(), how.size()) == how) {
            frame.kind = FrameKind::how_went;
            return frame;
        }
    return frame;
}

}  // namespace harbex::corlith
