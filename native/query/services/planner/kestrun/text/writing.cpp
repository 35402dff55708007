#include "text/writing.hpp"
#include "text/english_slips.hpp"

#include "text/document_register.hpp"
#include "text/english_turns.hpp"
#include "text/foreign_words.hpp"
#include "text/lexicon.hpp"
#include "text/message_frames.hpp"
#include "text/writing_parts.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;
using namespace writing_detail;

// {traditional, simplified}, sorted by the first (scripts/gen_writing_table.py).
constexpr std::pair<char32_t, char32_t> kSimplified[] = {
#include "text/writing_table.inc"
};

char32_t simplified(char32_t c) {
    auto it = std::lower_bound(std::begin(kSimplified), std::end(kSimplified), c,
                               [](const auto& pair, char32_t key) { return pair.first < key; });
    return it != std::end(kSimplified) && it->first == c ? it->second : c;
}

// A full-width letter, digit or percent sign, as an IME leaves them (ＴｉｋＴｏｋ, 前３名, ＵＳＤ,
// ３０％); full-width marks (，：（）) stay as typed, the readers know them.
bool full_width_alnum(char32_t c) {
    return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A) || c == 0xFF05;
}

// The financial numerals (壹贰叁, 拾) as the plain ones, where they count:
// a run next to a digit or a plain numeral, after 前, 第, 近 or top, or
// before a measure word (前叁名, 伍个SKU, 第贰周, 近拾天). Elsewhere the
// characters are words (陆运, 收拾, 队伍) and stay as typed.
constexpr u32view kFinancialNumerals = U"壹贰叁肆伍陆柒捌玖拾";

void plain_numerals(u32& text) {
    static constexpr u32view kPlain = U"一二三四五六七八九十";
    static constexpr u32view kNumeral = U"0123456789一两二三四五六七八九十百千万";
    static constexpr u32view kBefore = U"前第近这过pP";  // p: top叁
    static constexpr u32view kMeasure = U"个名位件条单次家天日周月年号季款只台套笔";
    for (size_t i = 0; i < text.size(); ++i) {
        if (kFinancialNumerals.find(text[i]) == u32view::npos) continue;
        size_t j = i;
        while (j < text.size() && kFinancialNumerals.find(text[j]) != u32view::npos) ++j;
        const char32_t before = i > 0 ? text[i - 1] : U'\0', after = j < text.size() ? text[j] : U'\0';
        const bool counts = (before && (kNumeral.find(before) != u32view::npos || kBefore.find(before) != u32view::npos)) ||
                            (after && (kNumeral.find(after) != u32view::npos || kMeasure.find(after) != u32view::npos));
        if (counts)
            for (size_t k = i; k < j; ++k) text[k] = kPlain[kFinancialNumerals.find(text[k])];
        i = j - 1;
    }
}

}  // namespace

namespace {

bool ascii_letter(char32_t c) { return c < 0x80 && std::isalpha(static_cast<int>(c)); }

// Pinyin of a function word or a common question word, typed alone among
// Chinese (上个月de订单量, 广告费duoshao): the word it spells. Lower case only
// (DE is Germany's code); a spelling before 站/国/仓 is a code, not a word.
struct Pinyin {
    u32 spelt, word;
};
const Pinyin kPinyin[] = {
    {U"de", U"的"},       {U"le", U"了"},           {U"ma", U"吗"},     {U"ne", U"呢"},
    {U"duoshao", U"多少"}, {U"shenme", U"什么"},     {U"zenme", U"怎么"}, {U"zenmeyang", U"怎么样"},
    {U"jige", U"几个"},    {U"weishenme", U"为什么"}, {U"duoda", U"多大"}, {U"jitian", U"几天"},
};
const u32 kCodeAfter = U"站国仓区号";

// The nearest non-blank point before / after a stretch, 0 at either end.
char32_t before_blanks(u32view q, size_t at) {
    while (at && rt::is_typed_blank(q[at - 1])) --at;
    return at ? q[at - 1] : 0;
}
char32_t after_blanks(u32view q, size_t end) {
    while (end < q.size() && rt::is_typed_blank(q[end])) ++end;
    return end < q.size() ? q[end] : 0;
}

// A blank between two Chinese words of a learner's typing (上 周, 卖 多少 钱,
// 每个 平台, 第一 到 第五) separates no meaning: it goes where a word beside it
// is a single character or a word of grammar (a measure, an ordinal, a count,
// 多少). Between two whole words (美国 上周 毛利, 销售 销售额 上月) it stays:
// the bare-keyword reading reads each as a word of its own.
bool grammar_token(u32view token) {
    if (token.empty()) return false;
    if (token.size() == 1) return true;
    static const u32 kFirst = U"每第几各";
    static const u32 kLast = U"个号";
    static const u32 kWords[] = {U"多少", U"礼拜", U"人员", U"分别", U"一下", U"多大", U"多久"};
    if (kFirst.find(token.front()) != u32::npos || kLast.find(token.back()) != u32::npos) return true;
    return std::find(std::begin(kWords), std::end(kWords), token) != std::end(kWords);
}

// The Chinese token ending just before `at` / starting at `at` (ideographs
// only); empty when it is part of a code or a Latin word (de站, 3号仓A).
u32view han_before(u32view q, size_t at) {
    size_t from = at;
    while (from && rt::is_ideograph(q[from - 1])) --from;
    return from && ascii_word(q[from - 1]) ? u32view() : q.substr(from, at - from);
}
u32view han_from(u32view q, size_t at) {
    size_t end = at;
    while (end < q.size() && rt::is_ideograph(q[end])) ++end;
    return end < q.size() && ascii_word(q[end]) ? u32view() : q.substr(at, end - at);
}

}  // namespace

WritingReading read_writing(u32view question) {
    WritingReading out;
    out.typed = u32(question);
    // Only ideographs, kana and German words are read here: a question without one is as typed.
    if (std::none_of(question.begin(), question.end(), rt::is_ideograph) && !may_hold_foreign_words(question) &&
        std::none_of(question.begin(), question.end(), full_width_alnum) && !may_hold_english_turns(question) &&
        !may_hold_markdown(question) && !may_hold_english_story(question) && !closing_signature(question).length &&
        !may_hold_english_relay(question) && !may_hold_english_heading(question) && document_frames(question).empty()) {
        out.question = out.typed;
        return out;
    }
    u32 folded(question);
    bool financial = false;
    for (char32_t& c : folded) {
        if (full_width_alnum(c)) {
            c -= 0xFEE0;
            continue;
        }
        char32_t s = simplified(c);
        out.traditional |= s != c;
        c = s;
        financial |= kFinancialNumerals.find(c) != u32view::npos;
    }
    if (financial) plain_numerals(folded);
    auto note = [&](u32 typed, u32 read) {
        std::pair<u32, u32> word{std::move(typed), std::move(read)};
        if (std::find(out.words.begin(), out.words.end(), word) == out.words.end()) out.words.push_back(word);
    };
    // Markdown's marks first: the loop below reads the text they wrap.
    bool marked = false;
    Traced unmarked;
    if (may_hold_markdown(folded)) unmarked = unmark(folded, marked);
    if (marked) folded = unmarked.text;
    auto pos = [&](size_t i) { return marked ? unmarked.at[i] : i; };
    out.marked = marked;
    // Pinyin words among Chinese, and blanks between Chinese words; quotes as typed.
    Traced read;
    read.text.reserve(folded.size());
    read.at.reserve(folded.size() + 1);
    int quoted = 0;
    bool ascii_quoted = false;
    ListState list;
    for (size_t i = 0; i < folded.size();) {
        char32_t c = folded[i];
        if (opens_quote(c)) ++quoted;
        if (closes_quote(c) && quoted) --quoted;
        if (c == U'"') ascii_quoted = !ascii_quoted;
        bool inside = quoted || ascii_quoted;
        if (!inside) {
            if (size_t end = list_mark(folded, i, list)) {
                // A pause in the marker's place; blanks before it and a pause already there need none.
                while (!read.text.empty() && rt::is_typed_blank(read.text.back())) {
                    read.text.pop_back();
                    read.at.pop_back();
                }
                if (!read.text.empty() && !pause(read.text.back())) read.add(U'，', pos(i));
                out.listed = true;
                i = end;
                continue;
            }
        }
        if (!inside && ascii_letter(c) && (!i || !ascii_word(folded[i - 1]))) {
            size_t end = i;
            while (end < folded.size() && ascii_letter(folded[end])) ++end;
            u32view spelt = u32view(folded).substr(i, end - i);
            char32_t prev = before_blanks(folded, i), next = after_blanks(folded, end);
            bool among = (end == folded.size() || !ascii_word(folded[end])) && (rt::is_ideograph(prev) || rt::is_ideograph(next)) &&
                         !ascii_word(prev) && !ascii_word(next);
            const Pinyin* hit = nullptr;
            if (among && !(next && kCodeAfter.find(next) != u32::npos))
                for (const Pinyin& p : kPinyin)
                    if (p.spelt == spelt) hit = &p;
            if (hit) {
                for (char32_t w : hit->word) read.add(w, pos(i));
                note(u32(question.substr(pos(i), pos(end) - pos(i))), hit->word);
                i = end;
                continue;
            }
        }
        if (!inside && rt::is_typed_blank(c) && !read.text.empty() && rt::is_ideograph(read.text.back())) {
            size_t end = i;
            while (end < folded.size() && rt::is_typed_blank(folded[end])) ++end;
            u32view left = han_before(folded, i), right = han_from(folded, end);
            // A single character after a Latin word is a bare keyword of a request (销量 by 月 近90天).
            bool after_latin = !left.empty() && ascii_word(before_blanks(folded, i - left.size()));
            if (end < folded.size() && !left.empty() && !right.empty() &&
                ((grammar_token(left) && !(left.size() == 1 && after_latin)) || grammar_token(right))) {
                out.spaced = true;
                i = end;
                continue;
            }
        }
        read.add(c, pos(i));
        ++i;
    }
    read.at.push_back(question.size());
    const u32& text = read.text;
    const auto& index = rows_by_first();
    out.question.reserve(text.size());
    out.typed_at.reserve(text.size() + 1);
    EnglishTurns english(text);  // English in Chinese word order, before the rows below
    ForeignWords foreign(text);  // Japanese, German and Sichuan words, before the rows below
    bool handed = text.find(U'给') != u32::npos || text.find(U'要') != u32::npos || text.find(U'等') != u32::npos;
    bool greeted = text.find(U"各位") != u32::npos;
    bool saluted = text.find(U"好") != u32::npos;
    const Signature signature = closing_signature(text);
    size_t relay_close = 0;  // the quote that closes a relayed original
    Heading heading;         // the heading being read
    const std::vector<FrameSpan> frames = [&] {
        std::vector<FrameSpan> f = message_frames(text);  // a forum's, a chat's and a hunch's frames
        // a document's heads, references to its parts and its parties' formulae
        const std::vector<FrameSpan> document = document_frames(text);
        if (document.empty()) return f;
        for (const FrameSpan& d : document) {
            bool overlaps = false;
            for (const FrameSpan& m : f)
                if (d.at < m.at + m.length && m.at < d.at + d.length) overlaps = true;
            if (!overlaps) f.push_back(d);
        }
        std::sort(f.begin(), f.end(), [](const FrameSpan& a, const FrameSpan& b) { return a.at < b.at; });
        return f;
    }();
    size_t next_frame = 0;
    for (size_t i = 0; i < text.size();) {
        std::optional<ForeignWord> word;
        bool frame = false;  // a heading's frame: language, said once in the disclosure
        if (i == heading.domain_at) {
            word = ForeignWord{heading.domain_length, heading.kind};
            frame = heading.kind.empty();  // a tag of the domain alone
        }
        if (!word && i == heading.close_at) {
            word = ForeignWord{heading.close_length, heading.close_twin};
            frame = true;
        }
        while (next_frame < frames.size() && frames[next_frame].at < i) ++next_frame;
        if (!word && next_frame < frames.size() && frames[next_frame].at == i) {
            const FrameSpan& f = frames[next_frame++];
            word = ForeignWord{f.length, f.twin};
            frame = true;
            (f.hunch ? out.hunched : out.framed) = true;
        }
        if (!word && (heading.close_at == u32::npos || i > heading.close_at))
            if (Heading h = heading_at(text, i); h.open) {
                word = ForeignWord{h.open, U""};
                frame = true;
                heading = std::move(h);
                out.headed = true;
            }
        if (signature.length && i == signature.at) word = ForeignWord{signature.length, signature.twin};
        if (!word && relay_close && i == relay_close) {
            word = ForeignWord{1, U"，"};
            relay_close = 0;
        }
        if (!word && (i == 0 || framing_pause(text[i - 1])) && (latin(text[i]) || rt::is_ideograph(text[i])))
            if (Relay r = latin(text[i]) ? english_relay(text, i) : chinese_relay(text, i); r.length) {
                word = ForeignWord{r.length, std::move(r.twin)};
                relay_close = r.close;
            }
        if (!word && english.any()) word = english.at(text, i);
        if (!word) word = foreign.at(text, i);
        if (!word && handed)
            if (Audience a = audience_clause(text, i); a.length) word = ForeignWord{a.length, std::move(a.twin)};
        if (!word && greeted)
            if (size_t n = greeting_at(text, i)) word = ForeignWord{n, U"大家好"};
        if (!word && (text[i] == U'作' || text[i] == U'身' || text[i] == U'我' || text[i] == U'本' || text[i] == U'你' ||
                      text[i] == U'假' || text[i] == U'请' || text[i] == U'扮' || text[i] == U'充' || text[i] == U'现' ||
                      text[i] == U'设' || text[i] == U'想' || text[i] == U'把' || text[i] == U'以'))
            if (Audience a = role_clause(text, i); a.length) word = ForeignWord{a.length, std::move(a.twin)};
        if (!word && (text[i] == U'以' || text[i] == U'便' || text[i] == U'用' || text[i] == U'为' || text[i] == U'好' ||
                      text[i] == U'从' || text[i] == U'进'))
            if (Audience a = purpose_clause(text, i); a.length) word = ForeignWord{a.length, std::move(a.twin)};
        if (!word && u32view(U"aAyYpPiIbBtT").find(text[i]) != u32view::npos)
            if (Audience a = english_role(text, i); a.length) word = ForeignWord{a.length, std::move(a.twin)};
        if (!word && rt::is_ideograph(text[i]) && (i == 0 || framing_pause(text[i - 1])))
            if (Audience a = context_clause(text, i); a.length) word = ForeignWord{a.length, std::move(a.twin)};
        if (!word && (text[i] == U'按' || text[i] == U'照' || text[i] == U'应' || text[i] == U'根')) {
            if (size_t n = as_before_at(text, i)) word = ForeignWord{n, U"照旧"};
            else if (size_t m = as_asked_at(text, i)) word = ForeignWord{m, U"应要求"};
        }
        if (!word && (text[i] == U'明' || text[i] == U'后' || text[i] == U'今' || text[i] == U'下' || text[i] == U'周') &&
            (i == 0 || !rt::is_ideograph(text[i - 1]) || u32view(U"上下本这").find(text[i - 1]) == u32view::npos))
            if (size_t n = meeting_day_at(text, i)) word = ForeignWord{n, U"届时"};
        if (!word && saluted)
            if (size_t n = salutation_at(text, i)) word = ForeignWord{n, U"您好"};
        auto found = word ? index.end() : index.find(text[i]);
        const Row* row = nullptr;
        if (found != index.end())
            for (const Row* r : found->second)
                if (fits(*r, text, i)) {
                    row = r;
                    break;
                }
        if (!row && !word) {
            out.question += text[i];
            out.typed_at.push_back(read.at[i++]);
            continue;
        }
        const u32& twin = word ? word->twin : row->to;
        size_t length = word ? word->length : row->from.size();
        out.question += twin;
        out.typed_at.insert(out.typed_at.end(), twin.size(), read.at[i]);
        size_t from = read.at[i], to = read.at[i + length];
        if (!frame) note(u32(question.substr(from, to - from)), twin);
        i += length;
    }
    out.typed_at.push_back(question.size());
    out.changed = out.question != out.typed;
    return out;
}

namespace {

// Each quote of the question in text (问题里的「X」, 「X」没有落到…) as typed.
u32 quoted_as_typed(u32view text, const WritingReading& reading) {
    static const u32 kBefore = U"问题里的「", kAfter = U"」没有落到";
    u32 out;
    size_t from = 0;
    while (true) {
        size_t open = text.find(U'「', from);
        if (open == u32::npos) break;
        size_t close = text.find(U'」', open + 1);
        if (close == u32::npos) break;
        u32view said = text.substr(open + 1, close - open - 1);
        bool of_question = (open + 1 >= kBefore.size() &&
                            text.compare(open + 1 - kBefore.size(), kBefore.size(), kBefore) == 0) ||
                           text.compare(close, kAfter.size(), kAfter) == 0;
        size_t at = of_question && !said.empty() ? u32view(reading.question).find(said) : u32::npos;
        out += text.substr(from, open + 1 - from);
        if (at == u32::npos)
            out += said;
        else {
            // A stretch that starts or ends inside a word read as its twin quotes the whole word as typed
            // (没 of 冒得 → 没有 is 冒得, never nothing).
            size_t first = at, last = at + said.size();
            while (first && reading.typed_at[first] == reading.typed_at[first - 1]) --first;
            while (last + 1 < reading.typed_at.size() && reading.typed_at[last] == reading.typed_at[last - 1]) ++last;
            u32view typed = u32view(reading.typed).substr(reading.typed_at[first],
                                                          reading.typed_at[last] - reading.typed_at[first]);
            // A blank read as none after the stretch is no part of it.
            while (!typed.empty() && rt::is_typed_blank(typed.back()) && !rt::is_typed_blank(said.back())) typed.remove_suffix(1);
            out += typed;
        }
        from = close;
    }
    out += text.substr(from);
    return out;
}

void restore_quotes(py::handle node, const WritingReading& reading) {
    auto restored = [&](py::handle s) -> py::object {
        u32 text = rt::to_u32(s);
        if (text.find(U'「') == u32::npos) return py::object();
        u32 typed = quoted_as_typed(text, reading);
        return typed == text ? py::object() : py::object(rt::from_u32(typed));
    };
    if (rt::is_dict(node)) {
        py::dict d = py::reinterpret_borrow<py::dict>(node);
        for (auto [key, value] : d) {
            if (rt::is_str(value)) {
                if (py::object s = restored(value)) d[key] = s;
            } else {
                restore_quotes(value, reading);
            }
        }
    } else if (rt::is_list(node)) {
        py::list l = py::reinterpret_borrow<py::list>(node);
        for (size_t i = 0; i < l.size(); ++i) {
            py::handle value = l[i];
            if (rt::is_str(value)) {
                if (py::object s = restored(value)) l[i] = s;
            } else {
                restore_quotes(value, reading);
            }
        }
    }
}

}  // namespace

void disclose_writing(py::handle contract, const WritingReading& reading) {
    if (!reading.changed || !rt::is_dict(contract)) return;
    restore_quotes(contract, reading);
    if (!rt::py_equal(rt::get(contract, "status"), py::str("planned"))) return;
    py::object answer = rt::get(contract, "answer_contract");
    py::object list = rt::is_dict(answer) ? rt::get(answer, "required_disclosures_zh") : py::object(py::none());
    if (!rt::is_list(list)) return;
    std::string said = "已按简体/普通话用词理解问题：";
    if (reading.traditional) said += "繁体字按简体字读";
    if (reading.spaced) said += std::string(reading.traditional ? "，" : "") + "中文词间的空格不作分隔";
    if (reading.listed)
        said += std::string(reading.traditional || reading.spaced ? "，" : "") + "列表的序号、项目符号、待办标题和换行按分句读";
    if (reading.marked)
        said += std::string(reading.traditional || reading.spaced || reading.listed ? "，" : "") +
                "Markdown 的加粗、代码、标题标记不作内容，表格按「列名：单元格」读";
    if (reading.headed)
        said += std::string(reading.traditional || reading.spaced || reading.listed || reading.marked ? "，" : "") +
                "标题、附件名的框（书名号、方括号、#、「标题：」、文件扩展名）不作内容，标题里的词与问题一起读";
    const bool before_frames = reading.traditional || reading.spaced || reading.listed || reading.marked || reading.headed;
    if (reading.framed)
        said += std::string(before_frames ? "，" : "") + "论坛帖、群聊消息的标签、称呼、@、回执和客套话不作内容";
    if (reading.hunched)
        said += std::string(before_frames || reading.framed ? "，" : "") +
                "提问人猜测的数值、涨跌或排名只作核对，不作筛选条件，结果给出实际数";
    std::string words;
    for (const auto& [typed, read] : reading.words)
        words += (words.empty() ? "「" : "、「") + rt::u32to8(typed) + "」→「" + rt::u32to8(read) + "」";
    if (!words.empty())
        said += (before_frames || reading.framed || reading.hunched ? "，" : "") + words;
    said += "；结论引用问题时照用户原文。";
    py::reinterpret_borrow<py::list>(list).append(rt::from_utf8(said));
    // A mark made before this disclosure is made again.
    py::object ref = rt::get(contract, "execution_ref");
    if (rt::is_dict(ref) && rt::truthy(rt::get(ref, "plan_integrity"))) {
        static PyObject* attach =
            py::object(py::module_::import("harbex.query.services.planner.plan_integrity").attr("attach")).release().ptr();
        py::reinterpret_borrow<py::object>(attach)(contract);
    }
}

void quote_as_typed(py::handle contract, const WritingReading& reading) {
    if (reading.changed) restore_quotes(contract, reading);
}

void bind_writing(py::module_& m) {
    m.def(
        "_read_writing",
        [](py::object text) {
            rt::require_str(text, "text");
            WritingReading r = read_writing(rt::to_u32(text));
            py::list words;
            for (const auto& [typed, read] : r.words) words.append(py::make_tuple(rt::from_u32(typed), rt::from_u32(read)));
            return py::make_tuple(rt::from_u32(r.question), words);
        },
        py::arg("text"));
    // _read_english_slips(text) -> (the question as read, [(as typed, as read), ...]), for tests and review.
    m.def(
        "_read_english_slips",
        [](py::object text) {
            rt::require_str(text, "text");
            EnglishSlipReading r = read_english_slips(rt::to_u32(text));
            py::list words;
            for (const auto& [typed, read] : r.slipped) words.append(py::make_tuple(rt::from_u32(typed), rt::from_u32(read)));
            return py::make_tuple(rt::from_u32(r.changed ? r.question : rt::to_u32(text)), words);
        },
        py::arg("text"));
    m.def("_english_slip_vocabulary", [] {
        py::list out;
        for (const rt::u32& w : english_slip_vocabulary()) out.append(rt::from_u32(w));
        return out;
    });
}

}  // namespace harbex::kestrun
