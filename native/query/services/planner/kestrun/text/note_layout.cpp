// A note's layout read as pauses: its bullets, numbers, to-do heads and line breaks, and Markdown's marks and tables.

#include "text/writing_parts.hpp"

#include "text/lexicon.hpp"

#include <algorithm>
#include <cctype>

namespace harbex::kestrun::writing_detail {

// A note written as a list: its bullets, numbers, to-do head and line
// breaks are pauses between the clauses of one question (待办：1. 拉近30天毛利
// 2. 按品牌分; - 上月\n- 销售额; ① 上周 ② 销量; todo: 上周 ACOS / 按广告活动).
// A number is a marker only where a list starts (1 at an item's start) or
// goes on (the next number after a blank), and never before a digit (1.5万,
// 1、2月): 近1. 或 3) in a clause stays as typed.
bool pause(char32_t c) {
    return line_break(c) || c == U'，' || c == U',' || c == U'；' || c == U';' || c == U'：' || c == U':' ||
           c == U'。' || c == U'、';
}
bool han_digit(char32_t c) { return u32view(U"一二三四五六七八九十").find(c) != u32view::npos; }

// The nearest non-blank point before at, 0 at the start; line: a line break counts as the start.
char32_t opening(u32view q, size_t at) {
    while (at && rt::is_typed_blank(q[at - 1])) --at;
    return at ? q[at - 1] : 0;
}
bool item_start(u32view q, size_t at) {
    char32_t c = opening(q, at);
    return !c || pause(c);
}
bool line_start(u32view q, size_t at) {
    char32_t c = opening(q, at);
    return !c || line_break(c);
}

// The heads of a note (待办：, todo:, 备注：): at an item's start, before a colon or a line break.
const u32 kNoteHeads[] = {U"待办事项", U"待办清单", U"待办", U"待做", U"要做的", U"要做", U"要查的", U"要查",
                          U"待查",     U"任务清单", U"任务", U"需求清单", U"需求", U"备注", U"备忘", U"清单",
                          U"事项",     U"to-do",   U"to do", U"todos",   U"todo", U"tasks", U"task",  U"notes",
                          U"note",     U"memo",    U"checklist",
                          // the labels of a user story or a requirement: what follows them is the question
                          U"用户故事", U"故事", U"需求描述", U"需求说明", U"需求点", U"需求背景", U"背景", U"使用场景", U"场景",
                          U"验收标准", U"验收条件", U"验收",
                          U"user story", U"story", U"requirements", U"requirement", U"acceptance criteria",
                          U"acceptance", U"ac"};
// The heads of an aside's note (PS：只要SP广告的, 备注：按广告活动看, （备注：所有平台都要）): a note
// head also after a blank or inside an opening bracket, before a colon; what follows is a clause of the question.
const u32 kAsideHeads[] = {U"备注", U"注", U"补充", U"另外", U"ps", U"p.s.", U"p.s", U"pps", U"nb", U"n.b."};

// Where head, written at q[i], ends, past the blanks after it (0: it is not written there). An
// ASCII head is read in any case and only as a whole word: not run onto a letter after it nor,
// with word_before, onto one before it.
size_t head_end(u32view q, size_t i, u32view head, bool word_before) {
    const size_t n = q.size();
    if (i + head.size() > n) return 0;
    for (size_t k = 0; k < head.size(); ++k)
        if ((q[i + k] < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(q[i + k]))) : q[i + k]) != head[k])
            return 0;
    size_t j = i + head.size();
    if (head[0] < 0x80 && ((j < n && ascii_word(q[j])) || (word_before && i && ascii_word(q[i - 1])))) return 0;
    while (j < n && rt::is_typed_blank(q[j])) ++j;
    return j;
}

// Whether the / at i stands between two figures' names (毛利 / 销售额): a
// division, read by the ratio reader, not a mark between two items.
bool divides_figures(u32view q, size_t i) {
    size_t from = i, to = i + 1;
    while (from && rt::is_typed_blank(q[from - 1])) --from;
    while (to < q.size() && rt::is_typed_blank(q[to])) ++to;
    size_t start = from > 12 ? from - 12 : 0, stop = std::min(q.size(), to + 12);
    u32 folded(q.substr(start, stop - start));
    for (char32_t& c : folded)
        if (c >= U'A' && c <= U'Z') c += 32;
    bool left = false, right = false;
    for (const lexicon::Hit& h : lexicon::names_in(folded)) {
        if (h.name->kind != lexicon::Kind::metric) continue;
        left = left || start + h.end == from;
        right = right || start + h.start == to;
    }
    return left && right;
}

// A marker of a list at i: the position past it and the blanks after it; 0 when none is there.
size_t list_mark(u32view q, size_t i, ListState& list) {
    char32_t c = q[i];
    auto past_blanks = [&](size_t j) {
        while (j < q.size() && rt::is_typed_blank(q[j])) ++j;
        return j;
    };
    if (line_break(c)) return past_blanks(i + 1);
    size_t n = q.size();
    // / between blanks parts two items (上周 ACOS / 按广告活动).
    if (c == U'/' && i && rt::is_typed_blank(q[i - 1]) && i + 1 < n && rt::is_typed_blank(q[i + 1]) && !divides_figures(q, i))
        return past_blanks(i + 1);
    // A bullet at a line's start, before a blank or a word.
    static const u32 kBullets = U"-*•·・●○◦▪▫■□◆◇►▶→+>–—";
    if (kBullets.find(c) != u32::npos && line_start(q, i) && i + 1 < n && (rt::is_typed_blank(q[i + 1]) || rt::is_ideograph(q[i + 1])))
        return past_blanks(i + 1);
    char32_t before = opening(q, i);
    if (item_start(q, i) || (before == U'.' && i && rt::is_typed_blank(q[i - 1]))) {
        for (const u32& head : kNoteHeads) {
            size_t j = head_end(q, i, head, false);
            if (!j) continue;
            if (j < n && (q[j] == U'：' || q[j] == U':')) return past_blanks(j + 1);
            if (j < n && line_break(q[j])) return j;
        }
    }
    if (item_start(q, i) || rt::is_typed_blank(q[i - 1]) || q[i - 1] == U'（' || q[i - 1] == U'(') {
        for (const u32& head : kAsideHeads) {
            size_t j = head_end(q, i, head, true);
            if (j && j < n && (q[j] == U'：' || q[j] == U':')) return past_blanks(j + 1);
        }
    }
    // A numbered item: 1. 1) 1、 (1) （1） ① ⑴ 一、 （一） 第一，
    int number = 0;
    size_t end = 0;
    bool han = false;
    bool closed = c >= 0x2460 || c == U'(' || c == U'（';  // ① ⑴ (1) （一）: a marker even run onto a word
    auto digits = [&](size_t j, size_t& past) {
        int v = 0;
        size_t k = j;
        while (k < n && k < j + 2 && rt::is_ascii_digit(q[k])) v = v * 10 + static_cast<int>(q[k++] - U'0');
        past = k;
        return k > j && (k >= n || !rt::is_ascii_digit(q[k])) ? v : 0;
    };
    size_t past = 0;
    if (c >= 0x2460 && c <= 0x2473) number = static_cast<int>(c - 0x2460) + 1, end = i + 1;
    else if (c >= 0x2474 && c <= 0x2487) number = static_cast<int>(c - 0x2474) + 1, end = i + 1;
    else if (c >= 0x2776 && c <= 0x277F) number = static_cast<int>(c - 0x2776) + 1, end = i + 1;
    else if (rt::is_ascii_digit(c) && (number = digits(i, past)) && past < n &&
             u32view(U".．)）、").find(q[past]) != u32view::npos)
        end = past + 1;
    else if ((c == U'(' || c == U'（') && i + 1 < n) {
        if (rt::is_ascii_digit(q[i + 1])) number = digits(i + 1, past);
        else if (han_digit(q[i + 1])) number = static_cast<int>(u32view(U"一二三四五六七八九十").find(q[i + 1])) + 1,
                                      past = i + 2, han = true;
        if (number && past < n && (q[past] == U')' || q[past] == U'）')) end = past + 1;
    } else if (han_digit(c) && i + 1 < n && q[i + 1] == U'、') {
        number = static_cast<int>(u32view(U"一二三四五六七八九十").find(c)) + 1, end = i + 2, han = true;
    } else if (c == U'第' && i + 2 < n && han_digit(q[i + 1]) &&
               (rt::is_typed_blank(q[i + 2]) || u32view(U"，,、：:").find(q[i + 2]) != u32view::npos)) {
        number = static_cast<int>(u32view(U"一二三四五六七八九十").find(q[i + 1])) + 1, end = i + 3, han = true;
    }
    if (!number || !end) return 0;
    // Never a figure (1.5万, 1、2月, 一、二月): a digit or a numeral after the marker leaves it as typed.
    if (end < n && (rt::is_ascii_digit(q[end]) || (han && han_digit(q[end])))) return 0;
    bool starts = item_start(q, i), goes_on = number == list.next && number > 1 && i && (closed || rt::is_typed_blank(q[i - 1]));
    if (!((number == 1 && starts) || (number == list.next && number > 1 && (starts || goes_on)))) return 0;
    list.next = number + 1;
    return past_blanks(end);
}

// Markdown, as a chat writer formats a question: **bold**, __bold__, `code`
// around a label or a value, ### headings, and a small table. The marks go;
// the text they wrap is read as typed, a heading as a clause of its own, and
// a table as its cells' key：value (|指标|时间|\n|---|---|\n|销量|昨天| → 指标：销量，时间：昨天),
// one clause a row. Quotes are left as typed.
bool may_hold_markdown(u32view q) {
    return q.find(U'`') != u32view::npos || q.find(U"**") != u32view::npos || q.find(U"__") != u32view::npos ||
           q.find(U'#') != u32view::npos || q.find(U'|') != u32view::npos;
}

// The cells of a table's line [from, to): (start, end) of each, blanks trimmed.
std::vector<std::pair<size_t, size_t>> cells_of(u32view q, size_t from, size_t to) {
    std::vector<std::pair<size_t, size_t>> cells;
    size_t i = from;
    while (i < to && rt::is_typed_blank(q[i])) ++i;
    if (i < to && q[i] == U'|') ++i;
    while (i < to) {
        size_t end = i;
        while (end < to && q[end] != U'|') ++end;
        size_t s = i, e = end;
        while (s < e && rt::is_typed_blank(q[s])) ++s;
        while (e > s && rt::is_typed_blank(q[e - 1])) --e;
        if (end < to || s < e) cells.emplace_back(s, e);
        i = end < to ? end + 1 : end;
    }
    while (!cells.empty() && cells.back().first == cells.back().second) cells.pop_back();
    return cells;
}

bool rule_line(u32view q, const std::vector<std::pair<size_t, size_t>>& cells) {
    if (cells.empty()) return false;
    for (auto [s, e] : cells) {
        if (s == e) return false;
        for (size_t k = s; k < e; ++k)
            if (q[k] != U'-' && q[k] != U':' && q[k] != U'：' && !rt::is_typed_blank(q[k])) return false;
    }
    return true;
}

const u32view kKeyValueHeads[] = {U"项目", U"内容", U"字段", U"值", U"取值", U"参数", U"名称", U"说明", U"条件", U"要求",
                                   U"项", U"key", U"value", U"Key", U"Value", U"field", U"Field"};
const u32view kSlotKeys[] = {U"时间", U"日期", U"时间范围", U"周期", U"指标", U"维度", U"分组", U"筛选", U"条件", U"排序",
                              U"币种", U"货币", U"数据集", U"数据源", U"范围", U"国家", U"站点", U"平台", U"渠道", U"品牌",
                              U"部门", U"仓库", U"数量", U"条数", U"看"};
const u32view kHeadingTopics[] = {U"广告", U"库存", U"销售", U"订单", U"财务", U"数据", U"问题", U"需求", U"查询",
                                  U"指标", U"报表", U"业绩", U"概览", U"汇总", U"背景", U"说明", U"请求", U"任务"};

Traced unmark(u32view q, bool& marked) {
    Traced out;
    out.text.reserve(q.size());
    out.at.reserve(q.size() + 1);
    size_t n = q.size();
    int quoted = 0;
    auto line_end = [&](size_t i) {
        while (i < n && !line_break(q[i])) ++i;
        return i;
    };
    auto add_span = [&](size_t s, size_t e) {
        for (size_t k = s; k < e; ++k) out.add(q[k], k);
    };
    for (size_t i = 0; i < n;) {
        char32_t c = q[i];
        if (opens_quote(c)) ++quoted;
        if (closes_quote(c) && quoted) --quoted;
        if (quoted) {
            out.add(c, i++);
            continue;
        }
        if (c == U'`' || ((c == U'*' || c == U'_') && i + 1 < n && q[i + 1] == c)) {
            while (i < n && q[i] == c) ++i;
            marked = true;
            continue;
        }
        if (c == U'#' && line_start(q, i)) {
            size_t end = i;
            while (end < n && q[end] == U'#') ++end;
            if (end - i <= 6 && end < n && rt::is_typed_blank(q[end])) {
                while (end < n && rt::is_typed_blank(q[end])) ++end;
                // A heading that only names the topic of what follows (### 广告, ## 库存, # 问题)
                // titles it: the lines under it say what is asked.
                size_t stop = line_end(end), last = stop;
                while (last > end && rt::is_typed_blank(q[last - 1])) --last;
                u32view title = q.substr(end, last - end);
                if (stop < n && std::find(std::begin(kHeadingTopics), std::end(kHeadingTopics), title) != std::end(kHeadingTopics))
                    end = stop;
                marked = true;
                i = end;
                continue;
            }
        }
        if (c == U'|' && line_start(q, i)) {
            // The table's lines: each that starts with a bar.
            std::vector<std::vector<std::pair<size_t, size_t>>> rows;
            std::vector<size_t> row_at;
            size_t j = i;
            while (j < n) {
                size_t k = j;
                while (k < n && rt::is_typed_blank(q[k])) ++k;
                if (k >= n || q[k] != U'|') break;
                size_t e = line_end(k);
                rows.push_back(cells_of(q, k, e));
                row_at.push_back(k);
                j = e;
                while (j < n && line_break(q[j])) ++j;
            }
            bool headed = rows.size() >= 3 && rule_line(q, rows[1]);
            // A table of two columns whose head only says key and value (|项目|内容|, |字段|值|),
            // or one with no head at all, lists key：value a row.
            auto generic = [&](size_t r) {
                if (rows[r].size() != 2) return false;
                for (auto [cs, ce] : rows[r]) {
                    u32view cell = q.substr(cs, ce - cs);
                    if (std::find(std::begin(kKeyValueHeads), std::end(kKeyValueHeads), cell) == std::end(kKeyValueHeads))
                        return false;
                }
                return true;
            };
            size_t body = headed ? 2 : 0;
            bool pairs = (headed && generic(0)) || (!headed && rows.size() >= 2);
            for (size_t r = body; pairs && r < rows.size(); ++r) {
                pairs = rows[r].size() == 2 && !rule_line(q, rows[r]);
                // Without a head, only where each row opens with a slot of the question (| 时间 | 上周 |):
                // rows of values (| 美国 | 销量 |) may each be a row of the answer.
                if (pairs && !headed) {
                    u32view key = q.substr(rows[r][0].first, rows[r][0].second - rows[r][0].first);
                    pairs = std::find(std::begin(kSlotKeys), std::end(kSlotKeys), key) != std::end(kSlotKeys);
                }
            }
            bool first = true;
            auto pause_at = [&](size_t at) {
                if (!first) out.add(U'，', at);
                first = false;
            };
            // Rows that differ in one column only are one question over that column's values, a
            // row each (国家：美国、日本，…，分别); rows that differ in more keep a clause each.
            size_t varying = 0, column = 0, width = 0;
            if (headed) {
                for (size_t r = 2; r < rows.size(); ++r) width = std::max(width, rows[r].size());
                for (size_t col = 0; col < width; ++col) {
                    auto cell = [&](size_t r) {
                        return col < rows[r].size() ? q.substr(rows[r][col].first, rows[r][col].second - rows[r][col].first)
                                                    : u32view();
                    };
                    for (size_t r = 3; r < rows.size(); ++r)
                        if (cell(r) != cell(2)) {
                            ++varying, column = col;
                            break;
                        }
                }
            }
            if (pairs) {
                for (size_t r = body; r < rows.size(); ++r) {
                    auto [ks, ke] = rows[r][0];
                    auto [vs, ve] = rows[r][1];
                    if (vs == ve) continue;
                    pause_at(row_at[r]);
                    if (ks < ke) {
                        add_span(ks, ke);
                        out.add(U'：', vs);
                    }
                    add_span(vs, ve);
                }
            } else if (headed && varying <= 1 && rows.size() > 3) {
                const auto& head = rows[0];
                for (size_t col = 0; col < width; ++col) {
                    size_t shown = 0;
                    for (size_t r = 2; r < rows.size(); ++r) {
                        if (col >= rows[r].size() || rows[r][col].first == rows[r][col].second) continue;
                        if (shown && !(varying && col == column)) break;
                        auto [cs, ce] = rows[r][col];
                        if (!shown) {
                            pause_at(row_at[r]);
                            if (col < head.size() && head[col].first < head[col].second) {
                                add_span(head[col].first, head[col].second);
                                out.add(U'：', cs);
                            }
                        } else {
                            out.add(U'、', cs);
                        }
                        add_span(cs, ce);
                        ++shown;
                    }
                }
                if (varying) {
                    out.add(U'，', row_at.back());
                    out.add(U'分', row_at.back());
                    out.add(U'别', row_at.back());
                }
            } else if (headed) {
                const auto& head = rows[0];
                for (size_t r = 2; r < rows.size(); ++r)
                    for (size_t col = 0; col < rows[r].size(); ++col) {
                        auto [s, e] = rows[r][col];
                        if (s == e) continue;
                        pause_at(row_at[r]);
                        if (col < head.size() && head[col].first < head[col].second) {
                            add_span(head[col].first, head[col].second);
                            out.add(U'：', s);
                        }
                        add_span(s, e);
                    }
            } else {
                for (size_t r = 0; r < rows.size(); ++r)
                    for (auto [s, e] : rows[r])
                        if (s < e) pause_at(s), add_span(s, e);
            }
            marked = true;
            // The line break after the table is read as typed.
            size_t back = j;
            while (back > i && line_break(q[back - 1])) --back;
            i = back;
            continue;
        }
        out.add(c, i++);
    }
    out.at.push_back(n);
    return out;
}

}  // namespace harbex::kestrun::writing_detail
