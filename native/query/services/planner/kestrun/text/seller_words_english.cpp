// English questions and English words inside Chinese ones, read as their
// Chinese twins before the seller words read them: a question with a blank
// between every word, a warehouse named by its country, a verb of selling,
// earning or spending in a Chinese frame, and superlatives before a field.
#include "text/seller_words_parts.hpp"
#include "text/english_countries.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace harbex::kestrun::seller_words_detail {

// The question with each English country before warehouse(s) read as the
// Chinese name of that country's warehouse: the UK warehouse → 英国仓,
// the US FBA warehouse → 美国FBA仓 (an article before it goes with it);
// the plural is all of them: UK warehouses → 英国所有仓; the texted wh,
// whs and whse are the word.
// A question written with a blank between every word (我 想 看 上个月 每个
// ASIN 的 广告 销售额) is read as written without them: the blanks beside a
// Chinese character go, those between two Latin words stay. A blank or two
// set between words (美国 日本) is left as typed.
u32 spaced_words(u32view question, u32view) {
    auto han = [](char32_t c) { return c >= 0x3400 && c <= 0x9FFF; };
    size_t beside = 0;
    for (size_t i = 1; i + 1 < question.size(); ++i)
        if (rt::is_space(question[i]) && !rt::is_space(question[i - 1])) {
            size_t e = i;
            while (e < question.size() && rt::is_space(question[e])) ++e;
            if (e < question.size() && (han(question[i - 1]) || han(question[e]))) ++beside;
        }
    if (beside < 4) return u32(question);
    u32 out;
    for (size_t i = 0; i < question.size(); ++i) {
        if (!rt::is_space(question[i])) {
            out.push_back(question[i]);
            continue;
        }
        size_t e = i;
        while (e < question.size() && rt::is_space(question[e])) ++e;
        bool keep = !out.empty() && e < question.size() && !han(out.back()) && !han(question[e]);
        if (keep) out.push_back(U' ');
        i = e - 1;
    }
    return out;
}

u32 english_warehouses(u32view question, u32view q) {
    // The texted wh, whs and whse stand alone (what, which and who do not).
    auto texted = [&] {
        for (size_t at = q.find(U"wh"); at != u32::npos; at = q.find(U"wh", at + 2)) {
            size_t e = at + 2;
            while (e < q.size() && rt::is_ascii_letter(q[e])) ++e;
            u32view w = q.substr(at, e - at);
            if ((at == 0 || !rt::is_ascii_letter(q[at - 1])) && (w == U"wh" || w == U"whs" || w == U"whse" || w == U"whses"))
                return true;
        }
        return false;
    };
    if (q.find(U"warehouse") == u32::npos && !texted()) return u32(question);
    static const rt::Regex& re = rt::make_kept<rt::Regex>([] {
        std::string names;
        for (const EnglishCountry& e : kEnglishCountries) {
            for (auto words : {e.names, e.codes})
                for (const char32_t* w : words) {
                    if (!names.empty()) names += '|';
                    for (char ch : rt::u32to8(w)) names += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                }
        }
        std::string spaced;
        for (char ch : names) spaced += ch == ' ' ? std::string("\\s+") : std::string(1, ch);
        return "(?<![a-z])(?:the\\s+)?(?P<c>" + spaced + ")\\s+(?P<f>fba\\s+)?(?:warehouses?|wh|whs|whse|whses)(?![a-z])";
    }());
    u32 out;
    size_t from = 0;
    re.for_each(q, [&](const rt::Match& m) {
        u32 name;
        for (char32_t ch : m.group("c")) name.push_back(rt::is_space(ch) ? U' ' : ch);
        u32view typed = question.substr(m.start("c"), m.end("c") - m.start("c"));
        // A code only as typed in capitals (US, not the pronoun us).
        if (const char32_t* value = english_country_value(name, typed)) {
            out.append(question.substr(from, m.start() - from));
            out += value;
            // US warehouses: all of that country's (美国所有仓), not one of them.
            if (q[m.end() - 1] == U's') out += U"所有";
            if (m.matched("f")) out += U"FBA";
            out += U"仓";
            from = m.end();
        }
        return true;
    });
    if (from == 0) return u32(question);
    out.append(question.substr(from));
    return out;
}

// An English verb of selling, earning or spending in a Chinese frame (sold
// 了多少件, sell 几多单, earn 了多少, 广告 spend 了多少钱) is the Chinese verb
// (卖, 赚, 花): the question is read with it, so that the frame names the
// figure as it does after the Chinese verb. A selling verb is rewritten only
// where the amount names what it counts in Chinese or a currency (件, 单,
// 钱, 美金, usd; English units are read with the English verb above): a
// bare 多少 after it stays as typed, and asked about. A spending verb in the
// present only after the word of ads (a bare spend is the ad spend's own
// name); spent with an amount is the spend (投); ordered with one the orders (下单).
u32 english_verbs(u32view question, u32view q) {
    if (q.find(U"多少") == u32::npos && q.find(U'几') == u32::npos) return u32(question);
    if (q.find(U"sell") == u32::npos && q.find(U"sold") == u32::npos && q.find(U"earn") == u32::npos &&
        q.find(U"spen") == u32::npos && q.find(U"burn") == u32::npos && q.find(U"ordered") == u32::npos)
        return u32(question);
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        "(?<![a-z])(?:(?P<s>sell|sells|sold|selling)(?=\\s*(?:了|咗|出|到|掉|去){0,2}\\s*(?:多少|几多|几)\\s*(?:[十百千万亿kw]\\s*)*"
        "(?:[个件台只套双盒箱支张单笔钱块元镑]|订单|金额|美金|美刀|欧|日元|卢比|比索"
        "|(?:usd|eur|gbp|jpy|cad|rmb|dollars?|euros?|yen|pounds?)(?![a-z])))"
        "|(?P<e>earn|earns|earned|earning)(?=\\s*(?:了|咗|到)?\\s*(?:多少|几多|几))"
        "|(?<=广告|投放|推广)\\s*(?P<p>spend|spends|spent|spending|burn|burns|burned|burnt)"
        "(?=\\s*(?:了|咗|掉)?\\s*(?:多少|几多|几))"
        "|(?P<b>spent|burned|burnt)(?=\\s*(?:了|咗|掉)?\\s*(?:多少|几多|几))"
        "|(?P<o>ordered)(?=\\s*(?:了|咗)?\\s*(?:多少|几多|几)\\s*(?:个|单|笔|人)?))(?![a-z])");
    u32 out;
    size_t from = 0;
    re.for_each(q, [&](const rt::Match& m) {
        const char* group = m.matched("s") ? "s" : m.matched("e") ? "e" : m.matched("p") ? "p" : m.matched("b") ? "b" : "o";
        out.append(question.substr(from, m.start(group) - from));
        // A spending verb alone is the ad spend, as spend is its own name: the trade's 投.
        out += group[0] == 's' ? U"卖" : group[0] == 'e' ? U"赚" : group[0] == 'p' ? U"花" : group[0] == 'b' ? U"投了" : U"下单";
        // The blank between the verb and its frame goes with the verb (卖了多少件).
        from = m.end(group);
        while (from < q.size() && rt::is_space(q[from])) ++from;
        return true;
    });
    if (from == 0) return u32(question);
    out.append(question.substr(from));
    return out;
}

// A country code that is also a word of English or a syllable (us, de, ca,
// fr, it, es, au) is a code only in capitals; typed in lower case in a
// texted question it is the site where it stands right before the name of a
// figure or a field (de rev, us wh, ca orders by brand). The pronouns us and
// it after a verb or a preposition that takes an object (show us rev, for
// us) stay as typed.
u32 english_country_codes(u32view question, u32view q, const std::vector<lexicon::Hit>& hits) {
    static const u32view kCodes[] = {U"us", U"de", U"ca", U"fr", U"it", U"es", U"au"};
    static const u32view kTakesObject[] = {
        U"show", U"give", U"send", U"tell", U"get", U"let", U"help", U"for", U"to", U"email", U"mail", U"ping",
        U"brief", U"update", U"remind", U"with", U"from", U"ask", U"asked", U"of", U"about", U"told", U"gave",
        U"sent", U"showed", U"shown", U"got", U"helps", U"lets", U"like", U"among", U"between", U"than", U"by",
    };
    auto word_before = [&](size_t end, size_t& start) {
        while (end > 0 && rt::is_space(q[end - 1])) --end;
        start = end;
        while (start > 0 && rt::is_ascii_letter(q[start - 1])) --start;
        return q.substr(start, end - start);
    };
    u32 out;
    size_t from = 0;
    for (const lexicon::Hit& h : hits) {
        if (h.name->kind == lexicon::Kind::other || h.start == 0 || !rt::is_space(q[h.start - 1])) continue;
        size_t at = 0;
        u32view code = word_before(h.start, at);
        if (at < from || (at > 0 && !rt::is_space(q[at - 1]) && q[at - 1] < 0x80) ||
            std::find(std::begin(kCodes), std::end(kCodes), code) == std::end(kCodes) ||
            question.substr(at, code.size()) != code)
            continue;
        // us and it are pronouns as well: not after a word that takes one.
        size_t prev_at = 0;
        u32view prev = word_before(at, prev_at);
        if ((code == U"us" || code == U"it") &&
            std::find(std::begin(kTakesObject), std::end(kTakesObject), prev) != std::end(kTakesObject))
            continue;
        out.append(question.substr(from, at - from));
        for (char32_t ch : code) out.push_back(ch - U'a' + U'A');
        from = at + code.size();
    }
    if (from == 0) return u32(question);
    out.append(question.substr(from));
    return out;
}

// An English superlative that ends where the text ends (the lowest …).
const rt::Regex& english_superlative() {
    static const rt::Regex& re = rt::make_kept<rt::Regex>(
        "(?<![a-z])(?:(?P<h>highest|best|biggest|largest|greatest|top|most|strongest)"
        "|(?P<l>lowest|worst|smallest|bottom|least|fewest|weakest))[\\s-]*$");
    return re;
}

// A field's English name after a figure's after a superlative (the lowest
// margin brand) is the field ranked by it, not the head of a value's name.
void superlative_heads(u32view q, std::vector<lexicon::Hit>& hits) {
    for (size_t k = 1; k < hits.size(); ++k) {
        lexicon::Hit& h = hits[k];
        const lexicon::Hit& metric = hits[k - 1];
        if (!h.head_of_value || metric.name->kind != lexicon::Kind::metric || metric.start < 2) continue;
        if (!std::all_of(q.begin() + metric.end, q.begin() + h.start,
                         [](char32_t ch) { return rt::is_space(ch) || ch == U'-'; }))
            continue;
        size_t from = metric.start > 24 ? metric.start - 24 : 0;
        if (english_superlative().search(q.substr(0, metric.start), from)) h.head_of_value = false;
    }
    // A field's English name before wise (orders platform wise) is the
    // grouping, whatever word stands before it.
    for (lexicon::Hit& h : hits) {
        if (!h.head_of_value) continue;
        size_t at = h.end;
        while (at < q.size() && (rt::is_space(q[at]) || q[at] == U'-')) ++at;
        if (q.substr(at, 4) == U"wise" && (at + 4 == q.size() || !rt::is_ascii_letter(q[at + 4]))) h.head_of_value = false;
    }
}
}  // namespace harbex::kestrun::seller_words_detail
