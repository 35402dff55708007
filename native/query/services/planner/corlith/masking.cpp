#include "masking.hpp"

#include "gates.hpp"

namespace harbex::corlith {

namespace {

// The negated passages, read by hand as the negated-span pattern reads
// them (the pattern tests a look-ahead at each of up to twelve characters):
// a negation word, then up to twelve characters up to a sentence mark or a
// word that turns back to the query (后看, 然后统计, 再查, ...). No
// negation word begins another, so the one found at a position is the
// pattern's alternative there; the passage ends as far as it can, as the
// greedy repeat does.
bool at(u32view text, size_t i, u32view word) { return text.compare(i, word.size(), word) == 0; }

bool one_of(char32_t c, u32view chars) { return chars.find(c) != u32view::npos; }

// The length of the negation word at position i, or 0.
size_t negation_word_at(u32view text, size_t i) {
    static constexpr u32view kWords[] = {
        U"拒绝", U"排除", U"剔除", U"过滤掉", U"不要", U"不用", U"不加", U"不添加", U"不需要", U"不按",
        U"不含", U"不带", U"不分", U"不包含", U"不包括", U"不选", U"不看", U"不查", U"不显示", U"不展示",
        U"无需", U"禁止", U"忽略", U"去掉", U"去除", U"勿",
    };
    const char32_t c = text[i];
    if (c == U'别') {
        if (i > 0 && one_of(text[i - 1], U"分区辨识差性特派级个类")) return 0;
        return i + 1 < text.size() && (text[i + 1] == U'用' || text[i + 1] == U'加') ? 2 : 0;
    }
    if (c == U'非') {
        if (i > 0 && one_of(text[i - 1], U"除并莫若是无绝")) return 0;
        return i + 1 < text.size() && text[i + 1] == U'常' ? 0 : 1;
    }
    switch (c) {
        case U'拒': case U'排': case U'剔': case U'过': case U'不': case U'无': case U'禁': case U'忽': case U'去':
        case U'勿':
            break;
        default:
            return 0;
    }
    for (u32view w : kWords)
        if (w.front() == c && at(text, i, w)) {
            // 不用算今天, 不要算上今日: today left out of the window, read with the window.
            size_t e = i + w.size();
            if (at(text, e, U"算") || at(text, e, U"计")) {
                e += at(text, e + 1, U"上") ? 2 : 1;
                if (at(text, e, U"今天") || at(text, e, U"今日")) return 0;
            }
            return w.size();
        }
    return 0;
}

bool ends_passage(char32_t c) {
    switch (c) {
        case U'，': case U'。': case U'；': case U'！': case U'？': case U',': case U';': case U'!': case U'?':
            return true;
        default:
            return false;
    }
}

// A word that turns back to the query begins at position j.
bool turns_back_at(u32view text, size_t j) {
    switch (text[j]) {
        case U'后': case U'然': case U'之': case U'随': case U'接': case U'再':
            break;
        default:
            return false;
    }
    auto action_at = [&](size_t k) {
        return at(text, k, U"看") || at(text, k, U"查") || at(text, k, U"统计") || at(text, k, U"分析") ||
               at(text, k, U"汇总");
    };
    if (at(text, j, U"后")) return action_at(j + 1) || (at(text, j + 1, U"再") && action_at(j + 2));
    if (at(text, j, U"然后") || at(text, j, U"之后") || at(text, j, U"随后") || at(text, j, U"接着"))
        return action_at(j + 2);
    if (at(text, j, U"再")) return action_at(j + 1);
    return false;
}

// Whether the words between a negation word and a time word join the time
// word to what is negated: they end in 和, 与, 及, 或, 、 or a comparison word.
bool joined_to_negated(u32view between) {
    size_t k = between.size();
    while (k > 0 && (rt::is_space(between[k - 1]) || between[k - 1] == U'的')) --k;
    if (k == 0) return false;
    if (one_of(between[k - 1], U"和与及或、跟比")) return true;
    return k >= 2 && one_of(between[k - 1], U"较") ;
}

// A passage that negates something else first (非亚马逊平台, 剔除十二部之后)
// ends, for the window, where time words begin after it: they are the
// question's own window (非亚马逊平台上个月的销售额). A passage whose time
// words follow the negation word at once negates that time (不要上个月的).
size_t window_negation_end(u32view text, size_t word_end, size_t end) {
    size_t cut = end;
    // A time word begun inside the passage is read whole, though the
    // passage's length limit falls within it (去掉TikTok和Temu近7天).
    const size_t reach = std::min(text.size(), end + 12);
    grammar().time_like.for_each(text.substr(word_end, reach - word_end), [&](const rt::Match& m) {
        if (word_end + m.start() >= end) return false;
        // 之后/以后 right after the negated value close the exclusion
        // (剔除十二部之后上周): the window begins after them.
        const u32view w = m.group();
        if (w == U"之后" || w == U"以后") return true;
        // 排除沃尔玛和10月份, 不要环比上个月: a time word joined to the
        // negated value, or compared, is negated with it.
        if (joined_to_negated(text.substr(word_end, m.start()))) return true;
        if (m.start() > 0) cut = word_end + m.start();
        return false;
    });
    return cut;
}

template <class Found>
void for_each_negated_span(u32view text, Found found, bool window) {
    constexpr size_t kMaxTail = 12;
    // The first characters of the negation words: most positions are
    // passed over without reading the words.
    static const rt::CharSet starts(U"拒排剔过不无禁别忽去非勿");
    for (size_t i = 0; i < text.size();) {
        if (!starts.may_hold(text[i])) {
            ++i;
            continue;
        }
        const size_t word = negation_word_at(text, i);
        if (!word) {
            ++i;
            continue;
        }
        size_t end = i + word;
        for (size_t taken = 0; taken < kMaxTail && end < text.size(); ++taken, ++end)
            if (ends_passage(text[end]) || turns_back_at(text, end)) break;
        found(i, window ? window_negation_end(text, i + word, end) : end);
        i = end;
    }
}

}  // namespace

std::vector<Span> negated_spans(u32view text) {
    std::vector<Span> spans;
    for_each_negated_span(text, [&](size_t start, size_t end) { spans.emplace_back(start, end); }, false);
    return spans;
}

std::vector<Span> window_negated_spans(u32view text) {
    std::vector<Span> spans;
    for_each_negated_span(text, [&](size_t start, size_t end) { spans.emplace_back(start, end); }, true);
    return spans;
}

u32 mask_negated_spans(u32view query) { return mask_negated_spans(query, cues_of(query)); }

u32 mask_comparison_clause(u32view text) { return mask_comparison_clause(text, cues_of(text)); }

u32 mask_negated_spans(u32view query, Cues cues) {
    if (!gate::negated_span.open(cues)) return u32(query);
    u32 out;
    size_t last = 0;
    for_each_negated_span(query, [&](size_t start, size_t end) {
        out.append(query.substr(last, start - last));
        out.push_back(U' ');
        last = end;
    }, false);
    out.append(query.substr(last));
    return out;
}

u32 mask_comparison_clause(u32view text, Cues cues) {
    if (!gate::comparison_clause.open(cues)) return u32(text);
    return grammar().comparison_clause.sub(text, [](const rt::Match& m) { return u32(m.end() - m.start(), U' '); });
}

// 上个月，不对，上上个月; 上周的，哦不，上上周; 本月销量，不是，是上个月: a
// time word the writer takes back before the one that holds. The words
// taken back (the time words of the clause before the cue) and the cue with
// its joiners, up to the time word after it.
std::vector<Span> withdrawn_spans(u32view text) {
    std::vector<Span> out;
    if (text.find_first_of(U"，,、。;；") == u32view::npos || text.find_first_of(U"不错更纠我应哦噢呃啊并sSiInN") == u32view::npos) return out;
    struct Cue {
        u32view word;
        bool needs_break;  // 不是 takes back only before a comma (不是本月的 excludes)
    };
    static constexpr Cue kCues[] = {
        {U"不对", false},   {U"说错了", false}, {U"打错了", false}, {U"写错了", false}, {U"错了", false},
        {U"哦不", false},   {U"噢不", false},   {U"呃不", false},   {U"啊不", false},   {U"更正一下", false},
        {U"更正", false},   {U"纠正一下", false}, {U"我是说", false}, {U"应该是", false}, {U"不是", true},
        {U"sorry", false},  {U"i mean", false}, {U"no wait", false},
    };
    auto is_break = [](char32_t c) { return u32view(U"，,、。;；").find(c) != u32view::npos; };
    const Grammar& g = grammar();
    for (size_t bp = text.find_first_of(U"，,、。;；"); bp != u32view::npos && bp + 1 < text.size();
         bp = text.find_first_of(U"，,、。;；", bp + 1)) {
        size_t i = bp + 1;
        while (i < text.size() && rt::is_space(text[i])) ++i;
        const Cue* cue = nullptr;
        for (const Cue& c : kCues) {
            bool same = i + c.word.size() <= text.size();
            for (size_t q = 0; same && q < c.word.size(); ++q) same = rt::ascii_lower(text[i + q]) == c.word[q];
            if (same) {
                cue = &c;
                break;
            }
        }
        if (!cue) continue;
        // The clause before the break.
        const size_t b = bp + 1;
        size_t from = bp;
        while (from > 0 && !is_break(text[from - 1])) --from;
        // After the cue: a break (required after 不是), then 是, 应该是, 要, 改成 or 改为.
        size_t k = i + cue->word.size();
        while (k < text.size() && rt::is_space(text[k])) ++k;
        const bool broke = k < text.size() && is_break(text[k]);
        if (cue->needs_break && !broke) continue;
        if (broke) ++k;
        while (k < text.size() && rt::is_space(text[k])) ++k;
        for (u32view joiner : {u32view(U"应该是"), u32view(U"改成"), u32view(U"改为"), u32view(U"是"), u32view(U"要")})
            if (text.compare(k, joiner.size(), joiner) == 0) {
                k += joiner.size();
                break;
            }
        while (k < text.size() && rt::is_space(text[k])) ++k;
        // A time word on both sides: the one after starts right there.
        auto after = g.time_like.search(text.substr(k));
        if (!after || after->start() != 0) continue;
        std::vector<Span> before;
        g.time_like.for_each(text.substr(from, b - 1 - from), [&](const rt::Match& m) {
            before.emplace_back(from + m.start(), from + m.end());
            return true;
        });
        if (before.empty()) continue;
        out.insert(out.end(), before.begin(), before.end());
        out.emplace_back(bp, k);
        bp = k > 0 ? k - 1 : 0;
    }
    // 不是这个月，是上个月; 并非上周，而是上上周: a clause that opens by
    // denying a time and the one after it that names the right one.
    for (size_t p = 0; p < text.size(); p = text.find_first_of(U"，,、。;；", p) == u32view::npos ? text.size() : text.find_first_of(U"，,、。;；", p) + 1) {
        size_t i = p;
        while (i < text.size() && rt::is_space(text[i])) ++i;
        size_t k = u32view::npos;
        for (u32view denial : {u32view(U"不是"), u32view(U"并非"), u32view(U"而不是")})
            if (text.compare(i, denial.size(), denial) == 0) k = i + denial.size();
        if (k == u32view::npos) continue;
        while (k < text.size() && rt::is_space(text[k])) ++k;
        // The denied time fills the clause up to its break.
        auto denied = g.time_like.search(text.substr(k));
        if (!denied || denied->start() != 0) continue;
        size_t e = k + denied->end();
        while (e < text.size() && rt::is_space(text[e])) ++e;
        if (e < text.size() && text[e] == U'的') ++e;
        if (e >= text.size() || !is_break(text[e])) continue;
        size_t j = e + 1;
        while (j < text.size() && rt::is_space(text[j])) ++j;
        for (u32view joiner : {u32view(U"而是"), u32view(U"就要"), u32view(U"是"), u32view(U"要"), u32view(U"看")})
            if (text.compare(j, joiner.size(), joiner) == 0) {
                j += joiner.size();
                break;
            }
        while (j < text.size() && rt::is_space(text[j])) ++j;
        auto right = g.time_like.search(text.substr(j));
        if (!right || right->start() != 0) continue;
        out.emplace_back(i, j);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The words that leave today out: a verb of leaving out before the day
// (不算今天, 除了今天以外, 刨掉今天的), or the day and its part before such a
// verb (今天的不算, 今天的数据不要, 今天就不算了, 今日除外), and the English
// phrasing (excluding today, leaving out today's numbers).
std::optional<Span> today_left_out(u32view text) {
    if (text.find(U"今") == u32view::npos && text.find(U"当天") == u32view::npos && text.find(U"oday") == u32view::npos)
        return std::nullopt;
    static constexpr u32view kBefore[] = {
        U"不算上", U"不算", U"不包含", U"不包括", U"不含", U"不计入", U"不计", U"不统计", U"不带", U"除了", U"除去", U"除开",
        U"扣除", U"扣掉", U"去掉", U"去除", U"剔除", U"排除", U"刨去", U"刨掉", U"刨除", U"减去", U"减掉",
        // Don't count it in (不用算今天, 别算今天, 不要算上今天; 甭算 reads as 不用算).
        U"不用算上", U"不要算上", U"别算上", U"不用算", U"不要算", U"别算", U"不用计", U"别计",
    };
    static constexpr u32view kAfter[] = {
        U"不算", U"除外", U"不含", U"不计入", U"不计", U"不统计", U"不包括", U"不要", U"别算", U"不用算", U"排除", U"剔除",
        U"去掉", U"刨掉", U"扣掉",
    };
    static constexpr u32view kPart[] = {U"的数据", U"的数", U"的部分", U"的那部分", U"那部分", U"的"};
    static constexpr u32view kDays[] = {U"今天", U"今日"};
    auto word_at = [&](size_t k, auto const& words) -> size_t {
        for (u32view w : words)
            if (text.compare(k, w.size(), w) == 0) return w.size();
        return 0;
    };
    for (size_t k = text.find(U'今'); k != u32view::npos; k = text.find(U'今', k + 1)) {
        const size_t day = word_at(k, kDays);
        if (!day) continue;
        // 不算今天, 除了今天以外, 不含今天的
        for (u32view v : kBefore)
            if (k >= v.size() && text.compare(k - v.size(), v.size(), v) == 0) {
                size_t e = k + day;
                if (text.compare(e, 2, U"以外") == 0 || text.compare(e, 2, U"之外") == 0) e += 2;
                return Span{k - v.size(), e};
            }
        // 今天的不算, 今天的数据不要, 今天就不算了
        size_t e = k + day;
        e += word_at(e, kPart);
        while (e < text.size() && rt::is_space(text[e])) ++e;
        if (e < text.size() && (text[e] == U'就' || text[e] == U'先' || text[e] == U'都')) ++e;
        if (const size_t v = word_at(e, kAfter)) {
            e += v;
            if (e < text.size() && text[e] == U'了') ++e;
            return Span{k, e};
        }
    }
    if (const size_t at = text.find(U"不含当天"); at != u32view::npos) return Span{at, at + 4};
    static constexpr u32view kEnglish[] = {
        U"excluding today", U"Excluding today", U"not counting today", U"not including today", U"except today",
        U"without today", U"leaving out today", U"leave out today", U"minus today",
    };
    for (u32view phrase : kEnglish)
        if (const size_t at = text.find(phrase); at != u32view::npos) {
            size_t e = at + phrase.size();
            if (text.compare(e, 2, U"'s") == 0 || text.compare(e, 2, U"\u2019s") == 0) e += 2;
            return Span{at, e};
        }
    return std::nullopt;
}

u32view prepared_text(u32view query, Cues cues, u32& buffer) {
    const Grammar& g = grammar();
    u32view text = query;
    if (gate::negated_span.open(cues)) {
        size_t last = 0;
        bool blanked = false;
        for_each_negated_span(query, [&](size_t start, size_t end) {
            if (!blanked) buffer.clear();
            blanked = true;
            buffer.append(query.substr(last, start - last));
            // Blanks of the passage's own length: the rules report where
            // they read, in the question's offsets.
            buffer.append(end - start, U' ');
            last = end;
        }, true);
        if (blanked) {
            buffer.append(query.substr(last));
            text = buffer;
        }
    }
    // The words that leave today out are read after the window, never as
    // its day (本月销量，今天不算).
    if (const auto said = today_left_out(text)) {
        if (text.data() != buffer.data()) {
            buffer.assign(text);
            text = buffer;
        }
        std::fill(buffer.begin() + said->first, buffer.begin() + said->second, U' ');
    }
    if (const auto withdrawn = withdrawn_spans(text); !withdrawn.empty()) {
        if (text.data() != buffer.data()) {
            buffer.assign(text);
            text = buffer;
        }
        for (const auto& [start, end] : withdrawn) std::fill(buffer.begin() + start, buffer.begin() + end, U' ');
    }
    if (gate::comparison_clause.open(cues)) {
        // Found first, blanked after: the matches are read from the text as
        // it stands.
        std::vector<Span> clauses;
        g.comparison_clause.for_each(text, [&](const rt::Match& m) {
            clauses.emplace_back(m.start(), m.end());
            return true;
        }, cues.checked());
        if (!clauses.empty()) {
            if (text.data() != buffer.data()) {
                buffer.assign(text);
                text = buffer;
            }
            for (const auto& [start, end] : clauses) std::fill(buffer.begin() + start, buffer.begin() + end, U' ');
        }
    }
    return text;
}

}  // namespace harbex::corlith
