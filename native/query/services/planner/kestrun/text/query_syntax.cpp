// The half-SQL reader: one grammar over the question's tokens (ASCII words,
// runs of Chinese, quoted values, operators), its clauses written back in
// the wording the later readers already understand:
//   select A, sum(B)       → B (a field selected is grouped by, once)
//   sum(B) / sum B / B sum → B; count(B) → B when B is a figure
//   where F = V            → F为V;   F != V, F <> V → 不含V
//   F in (V, W)            → F为V和W; F not in (V, W) → 不含V和W
//   日期 between D and E    → D到E (12-01 → 12月1日)
//   group by F, G / by F   → 按F和G (a grain: 日, 周, 月, 季度, 年)
//   order by M asc|desc    → M从低到高 | M从高到低
//   limit N, top N         → 前N;    excl V, W → 不含V和W
// A column is a name of the seller lexicon (ad_spend as ad spend) or a
// column of the catalogue (order_qty as its label 销量). What is unsure
// stays as typed, whole: a clause naming a column neither gives, having,
// avg, like, or, count(*), a comparison on a figure, nested parentheses.
#include "text/query_syntax.hpp"
#include "metadata_snapshot.hpp"

#include "plan_records.hpp"
#include "text/coverage_words.hpp"
#include "text/english_countries.hpp"
#include "text/lexicon.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

// A country named in English (Germany, US) as the catalogue writes it; any
// other word as it is.
u32 english_country(const u32& v) {
    const char32_t* value = english_country_value(coverage_words::fold(v), v);
    return value ? u32(value) : v;
}

enum class T { word, cjk, quoted, punct };

struct Tok {
    T kind;
    size_t start, end;  // the stretch of the question, quotes included
    u32 text;           // folded (words, punctuation); as typed (Chinese, a quoted value's inside)
};

enum class N { metric, field, grain };

struct Name {
    N kind;
    u32 out;    // as the wording writes it
    u32 label;  // the catalogue's label where one name gives it (channel: 渠道); else out
};

bool is_quote(char32_t c) {
    return c == U'\'' || c == U'"' || c == U'\u2018' || c == U'\u2019' || c == U'\u201c' || c == U'\u201d';
}

bool word_char(char32_t c) {
    return rt::is_ascii_alnum(c) || c == U'_' || c == U'-' || c == U'.' || c == U'/';
}

// Punctuation of Chinese text: the CJK symbols block and the full-width forms
// that folding leaves (。？！：…).
bool cjk_punct(char32_t c) {
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF) || c == U'\u2026' || c == U'\u2014';
}

// The words that open or close a clause: a list ends before one.
const std::vector<u32>& clause_words() {
    static const std::vector<u32>& words = rt::make_kept<std::vector<u32>>(coverage_words::u32s(
        {"select", "from", "where", "and", "or", "group", "order", "by", "limit", "top", "having", "excl",
         "exclude", "excluding", "except", "in", "not", "between", "like", "asc", "desc", "sum", "count", "avg",
         "average", "mean", "total", "as", "sort"}));
    return words;
}

std::vector<Tok> tokens(u32view raw, u32view f) {
    std::vector<Tok> out;
    size_t n = f.size();
    for (size_t i = 0; i < n;) {
        char32_t c = f[i];
        if (rt::is_space(c)) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        // A run of letters, digits and Chinese written together is one token
        // (渠道SKU, 美国FBA仓, 近90天); a word when it is ASCII alone.
        auto chinese = [&](char32_t x) { return x >= 0x80 && !rt::is_space(x) && !is_quote(x) && !cjk_punct(x); };
        // A clause word stands apart even where Chinese touches it (上月order by, by品牌).
        auto clause_word_at = [&](size_t k) {
            size_t e = k;
            while (e < n && (rt::is_ascii_alnum(f[e]) || f[e] == U'_')) ++e;
            u32 w(f.substr(k, e - k));
            return std::find(clause_words().begin(), clause_words().end(), w) != clause_words().end() ? e : 0;
        };
        if (rt::is_ascii_alnum(c) && clause_word_at(i)) {
            j = clause_word_at(i);
            out.push_back({T::word, i, j, u32(f.substr(i, j - i))});
        } else if (rt::is_ascii_alnum(c) || c == U'_' || (c >= 0x80 && chinese(c))) {
            bool ascii = c < 0x80;
            for (; j < n && (word_char(f[j]) || chinese(f[j])); ++j) {
                if (f[j - 1] >= 0x80 && rt::is_ascii_letter(f[j]) && clause_word_at(j)) break;
                ascii = ascii && f[j] < 0x80;
            }
            while (j > i + 1 && (f[j - 1] == U'.' || f[j - 1] == U'-' || f[j - 1] == U'/')) --j;
            if (ascii) out.push_back({T::word, i, j, u32(f.substr(i, j - i))});
            else out.push_back({T::cjk, i, j, u32(raw.substr(i, j - i))});
        } else if (is_quote(c)) {
            while (j < n && !is_quote(f[j])) ++j;
            if (j < n) {
                out.push_back({T::quoted, i, j + 1, u32(raw.substr(i + 1, j - i - 1))});
                ++j;
            } else {
                out.push_back({T::punct, i, i + 1, u32(1, c)});
                j = i + 1;
            }
        } else {
            if ((c == U'!' || c == U'<' || c == U'>') && j < n && (f[j] == U'=' || (c == U'<' && f[j] == U'>'))) ++j;
            out.push_back({T::punct, i, j, u32(f.substr(i, j - i))});
        }
        i = j;
    }
    return out;
}

bool is_word(const Tok& t, const char* w) {
    if (t.kind != T::word || t.text.size() != std::char_traits<char>::length(w)) return false;
    for (size_t i = 0; i < t.text.size(); ++i)
        if (t.text[i] != static_cast<char32_t>(w[i])) return false;
    return true;
}

bool is_punct(const Tok& t, const char* p) { return t.kind == T::punct && t.text == rt::u8to32(p); }

bool is_clause_word(const Tok& t) {
    return t.kind == T::word && std::find(clause_words().begin(), clause_words().end(), t.text) != clause_words().end();
}

bool is_comma(const Tok& t) { return is_punct(t, ",") || is_punct(t, "、"); }

// The grains a grouping may name, each with the word 按 takes.
const std::unordered_map<u32, u32>& grains() {
    static const std::unordered_map<u32, u32>& g = rt::make_kept<std::unordered_map<u32, u32>>([] {
        std::unordered_map<u32, u32> m;
        auto put = [&](std::initializer_list<const char*> words, const char* grain) {
            for (const char* w : words) m[rt::u8to32(w)] = rt::u8to32(grain);
        };
        put({"日", "天", "日期", "day", "days", "daily", "date", "date_id", "dt"}, "日");
        put({"周", "星期", "week", "weeks", "weekly", "week_id"}, "周");
        put({"月", "月份", "month", "months", "monthly", "month_id"}, "月");
        put({"季度", "quarter", "quarterly"}, "季度");
        put({"年", "年份", "year", "yearly", "year_id"}, "年");
        return m;
    }());
    return g;
}

// A date as written in SQL (12-01, 2026-12-01, 12/01): its Chinese form.
std::optional<u32> chinese_date(const Tok& t) {
    if (t.kind != T::word && t.kind != T::quoted) return std::nullopt;
    std::vector<u32> parts(1);
    for (char32_t c : t.text) {
        if (rt::is_ascii_digit(c)) parts.back() += c;
        else if (c == U'-' || c == U'/' || c == U'.') parts.emplace_back();
        else return std::nullopt;
    }
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    for (const u32& p : parts)
        if (p.empty() || p.size() > 4) return std::nullopt;
    size_t at = parts.size() == 3 ? 1 : 0;
    if (parts.size() == 3 && parts[0].size() != 4) return std::nullopt;
    int month = std::stoi(rt::u32to8(parts[at])), day = std::stoi(rt::u32to8(parts[at + 1]));
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    u32 out = parts.size() == 3 ? parts[0] + U"年" : u32();
    return out + rt::u8to32(std::to_string(month)) + U"月" + rt::u8to32(std::to_string(day)) + U"日";
}

struct Edit {
    size_t start, end;
    u32 text;
};

class Reader {
  public:
    Reader(u32view raw, std::vector<Tok> toks, py::handle adapter) : raw_(raw), t_(std::move(toks)), adapter_(adapter) {}

    bool triggered() {
        // by and a grouping is half-SQL in a Chinese question; in English, the sellers' words read it.
        bool chinese = std::any_of(t_.begin(), t_.end(), [](const Tok& k) { return k.kind == T::cjk; });
        for (size_t i = 0; i < t_.size(); ++i) {
            const Tok& k = t_[i];
            for (const char* w : {"select", "where", "group", "order", "having", "limit", "excl", "between", "sum",
                                  "avg"})
                if (is_word(k, w)) return true;
            if (is_word(k, "count") && i + 1 < t_.size() && (is_punct(t_[i + 1], "(") || metric_at(i + 1)))
                return true;
            if (is_punct(k, "=") || is_punct(k, "!=") || is_punct(k, "<>")) return true;
            if (k.kind == T::word && k.text.find(U'_') != u32::npos && name_at(i)) return true;
            if (is_word(k, "by") && i + 1 < t_.size() && (t_[i + 1].kind == T::cjk || chinese) && by_groups(i))
                return true;
        }
        return false;
    }

    void read() {
        for (size_t i = 0; i < t_.size();) i = step(i);
        // A field selected is grouped by, unless a grouping names it already.
        if (select_edit_ != npos) {
            std::vector<u32> extra;
            for (const u32& f : selected_fields_)
                if (std::find(grouped_.begin(), grouped_.end(), f) == grouped_.end()) extra.push_back(f);
            if (!extra.empty()) {
                u32& text = edits_[select_edit_].text;
                text += (text.empty() ? U"按" : U" 按") + joined(extra);
            }
        }
    }

    const std::vector<Edit>& edits() const { return edits_; }

    // The name a whole stretch gives (one token: 销售额, ad_spend, 日期), read
    // as a clause's column is.
    std::optional<Name> name_of(u32view text) {
        std::vector<Tok> saved = std::move(t_);
        t_ = tokens(text, coverage_words::fold(text));
        std::optional<Name> n = t_.size() == 1 ? name_at(0) : std::nullopt;
        t_ = std::move(saved);
        return n;
    }

  private:
    static constexpr size_t npos = static_cast<size_t>(-1);

    u32view raw_;
    std::vector<Tok> t_;
    py::handle adapter_;
    std::vector<Edit> edits_;
    std::vector<u32> grouped_, selected_fields_;
    size_t select_edit_ = npos;
    bool columns_read_ = false;
    std::unordered_map<u32, Name> columns_;

    static u32 joined(const std::vector<u32>& parts) {
        u32 out;
        for (const u32& p : parts) out += (out.empty() ? U"" : U"和") + p;
        return out;
    }

    // The catalogue's columns by name and by label, read once, when a name
    // the lexicon does not give is met.
    const std::unordered_map<u32, Name>& columns() {
        if (columns_read_) return columns_;
        columns_read_ = true;
        py::object rows = adapter_table(adapter_, AdapterTable::fields);
        for (py::handle row : rows) {
            u32 label = coverage_words::fold_text(rt::get(row, "verbose_name"));
            u32 column = coverage_words::fold_text(rt::get(row, "field_name"));
            if (label.empty()) continue;
            Name n{equals(rt::get(row, "field_type"), "metric") ? N::metric : N::field, label, label};
            if (!column.empty()) columns_.emplace(column, n);
            columns_.emplace(label, n);
        }
        return columns_;
    }

    bool names_dataset(const Tok& k) {
        if (k.kind != T::cjk && k.kind != T::word && k.kind != T::quoted) return false;
        if (adapter_.is_none()) return false;
        u32 name = coverage_words::fold(k.text);
        for (py::handle row : adapter_table(adapter_, AdapterTable::datasets))
            for (const char* key : {"display_name_zh", "description", "dataset_name", "dataset_alias"})
                if (coverage_words::fold_text(rt::get(row, key)) == name) return true;
        return false;
    }

    std::optional<Name> name_at(size_t i) {
        if (i >= t_.size()) return std::nullopt;
        const Tok& k = t_[i];
        if ((k.kind != T::word && k.kind != T::cjk) || is_clause_word(k)) return std::nullopt;
        u32 folded = coverage_words::fold(k.text);
        if (auto g = grains().find(folded); g != grains().end()) return Name{N::grain, g->second, g->second};
        bool ascii = k.kind == T::word;
        u32 spaced = folded;
        std::replace(spaced.begin(), spaced.end(), U'_', U' ');
        std::vector<lexicon::Hit> hits = lexicon::names_in(spaced);
        if (hits.size() == 1 && hits[0].start == 0 && hits[0].end == spaced.size() &&
            hits[0].name->kind != lexicon::Kind::other) {
            const lexicon::Name& name = *hits[0].name;
            u32 out = ascii ? spaced : k.text;
            return Name{name.kind == lexicon::Kind::metric ? N::metric : N::field, out,
                        ascii && name.labels.size() == 1 ? name.labels[0] : out};
        }
        if (adapter_.is_none()) return std::nullopt;
        auto c = columns().find(folded);
        if (c == columns().end()) return std::nullopt;
        return c->second;
    }

    bool metric_at(size_t i) {
        auto n = name_at(i);
        return n && n->kind == N::metric;
    }
    bool grouping_at(size_t i) {
        auto n = name_at(i);
        return n && n->kind != N::metric;
    }
    // by and a grouping, not after an English word the sellers' words read
    // with it (revenue breakdown by channel).
    bool by_groups(size_t i) {
        if (!grouping_at(i + 1)) return false;
        if (i == 0 || t_[i - 1].kind != T::word || is_clause_word(t_[i - 1])) return true;
        return name_at(i - 1).has_value();
    }
    bool at(size_t i, const char* w) { return i < t_.size() && is_word(t_[i], w); }
    bool punct_at(size_t i, const char* p) { return i < t_.size() && is_punct(t_[i], p); }

    // A condition is written after a pause (，) unless the question opens
    // with it or a pause stands before it: a word run into X为Y is read
    // as part of its value.
    u32 after_pause(size_t i) const {
        if (i == 0 || t_[i - 1].kind == T::punct) return u32();
        return U"，";
    }

    void edit(size_t from, size_t to, u32 text) {  // tokens [from, to)
        edits_.push_back({t_[from].start, t_[to - 1].end, std::move(text)});
    }

    // The next token that opens a clause, from i on: an unsure clause is
    // left as typed up to there.
    size_t next_clause(size_t i) {
        static const std::vector<u32>& opening = rt::make_kept<std::vector<u32>>(coverage_words::u32s(
            {"select", "where", "group", "order", "limit", "top", "excl", "exclude", "excluding", "except"}));
        auto opens = [&](const Tok& k) {
            return k.kind == T::word && std::find(opening.begin(), opening.end(), k.text) != opening.end();
        };
        while (i < t_.size() && !opens(t_[i]) && !(at(i, "by") && !at(i - 1, "group") && !at(i - 1, "order"))) ++i;
        return i;
    }

    // sum(B), sum B, count(B), count B or B: the figure (or field) named; end: past it.
    std::optional<Name> item(size_t i, size_t& end) {
        bool agg = at(i, "sum") || at(i, "total") || at(i, "count");
        if (at(i, "avg") || at(i, "average") || at(i, "mean") || punct_at(i, "*")) return std::nullopt;
        std::optional<Name> n;
        if (!agg) {
            n = name_at(i);
            end = i + 1;
        } else {
            bool paren = punct_at(i + 1, "(");
            size_t at_name = i + 1 + paren;
            n = name_at(at_name);
            if (!n || n->kind != N::metric) return std::nullopt;  // count(*), count of a field: unsure
            if (paren && !punct_at(at_name + 1, ")")) return std::nullopt;
            end = at_name + 1 + paren;
        }
        // A figure inside arithmetic (sum(毛利)/sum(销售额)) is no figure of its own.
        if (!n || arithmetic(end) || (i > 0 && arithmetic(i - 1))) return std::nullopt;
        // sum(毛利) as 毛利额: the alias goes.
        if (at(end, "as") && end + 1 < t_.size() && (t_[end + 1].kind == T::word || t_[end + 1].kind == T::cjk) &&
            !is_clause_word(t_[end + 1]))
            end += 2;
        return n;
    }

    bool arithmetic(size_t i) {
        return punct_at(i, "+") || punct_at(i, "-") || punct_at(i, "*") || punct_at(i, "/") || punct_at(i, "%");
    }

    // A value: quoted, an ASCII word or a run of Chinese that is no clause
    // word; a country named in English (Germany, US) as the catalogue writes it.
    std::optional<u32> value_at(size_t i) {
        if (i >= t_.size()) return std::nullopt;
        const Tok& k = t_[i];
        u32 v;
        if (k.kind == T::quoted && !k.text.empty()) v = k.text;
        else if ((k.kind == T::word || k.kind == T::cjk) && !is_clause_word(k)) v = raw_.substr(k.start, k.end - k.start);
        else return std::nullopt;
        return english_country(v);
    }

    // V, W or (V, W): the values; end: past them.
    std::optional<std::vector<u32>> values(size_t i, size_t& end) {
        bool paren = punct_at(i, "(");
        size_t j = i + paren;
        std::vector<u32> out;
        for (;;) {
            auto v = value_at(j);
            if (!v) return std::nullopt;
            out.push_back(*v);
            ++j;
            if (j < t_.size() && is_comma(t_[j]) && value_at(j + 1)) {
                ++j;
                continue;
            }
            break;
        }
        if (paren) {
            if (!punct_at(j, ")")) return std::nullopt;
            ++j;
        }
        end = j;
        return out;
    }

    // F = V, F != V, F in (…), F not in (…), 日期 between D and E; listed: in
    // and between are read only inside a where clause.
    std::optional<u32> condition(size_t i, size_t& end, bool listed) {
        auto f = name_at(i);
        if (!f || f->kind == N::metric) return std::nullopt;
        bool date = f->kind == N::grain && f->out == U"日";
        if (f->kind == N::grain && !date) return std::nullopt;
        const u32 field = t_[i].kind == T::cjk ? u32(raw_.substr(t_[i].start, t_[i].end - t_[i].start)) : f->label;
        size_t j = i + 1;
        if (punct_at(j, "=") || punct_at(j, "!=") || punct_at(j, "<>")) {
            bool equal = punct_at(j, "=");
            if (date) {
                // 日期 = 12-01, or = a time word (昨天, 上周), read by the time reader as typed.
                if (!equal || j + 1 >= t_.size()) return std::nullopt;
                auto d = chinese_date(t_[j + 1]);
                if (!d && t_[j + 1].kind != T::cjk && t_[j + 1].kind != T::quoted) return std::nullopt;
                end = j + 2;
                return d ? *d : t_[j + 1].kind == T::quoted ? t_[j + 1].text : u32(raw_.substr(t_[j + 1].start, t_[j + 1].end - t_[j + 1].start));
            }
            auto v = value_at(j + 1);
            if (!v) return std::nullopt;
            end = j + 2;
            return equal ? field + U"为" + *v : U"不含" + *v;
        }
        // 日期 >= D (and 日期 <= E): from D on (to E).
        if (date && punct_at(j, ">=")) {
            auto from = j + 1 < t_.size() ? chinese_date(t_[j + 1]) : std::nullopt;
            if (!from) return std::nullopt;
            auto upper = name_at(j + 3);
            if (at(j + 2, "and") && upper && upper->kind == N::grain && upper->out == U"日" && punct_at(j + 4, "<=")) {
                auto to = j + 5 < t_.size() ? chinese_date(t_[j + 5]) : std::nullopt;
                if (!to) return std::nullopt;
                end = j + 6;
                return *from + U"到" + *to;
            }
            end = j + 2;
            return *from + U"至今";
        }
        bool negated = at(j, "not") && at(j + 1, "in");
        // in and between are read bare only where SQL alone writes them so: not in, in (…).
        if (!listed && !negated && !(at(j, "in") && punct_at(j + 1, "("))) return std::nullopt;
        if (date && at(j, "between")) {
            auto from = j + 1 < t_.size() ? chinese_date(t_[j + 1]) : std::nullopt;
            auto to = j + 3 < t_.size() ? chinese_date(t_[j + 3]) : std::nullopt;
            if (!from || !to || !at(j + 2, "and")) return std::nullopt;
            end = j + 4;
            return *from + U"到" + *to;
        }
        if (date) return std::nullopt;
        if (!negated && !at(j, "in")) return std::nullopt;
        auto vs = values(j + 1 + negated, end);
        if (!vs) return std::nullopt;
        return negated ? U"不含" + joined(*vs) : field + U"为" + joined(*vs);
    }

    // Conditions joined by and; an or, a like or anything unread after one
    // leaves the whole clause as typed.
    std::optional<u32> conditions(size_t i, size_t& end, bool listed) {
        u32 out;
        size_t j = i;
        for (;;) {
            size_t e = 0;
            auto c = condition(j, e, listed);
            if (!c) return std::nullopt;
            out += (out.empty() ? U"" : U"，") + *c;
            j = e;
            if (at(j, "and")) {
                ++j;
                continue;
            }
            break;
        }
        if (at(j, "or") || at(j, "like") || punct_at(j, "(")) return std::nullopt;
        end = j;
        return out;
    }

    // F, G: the groupings; end: past them.
    std::optional<std::vector<u32>> groupings(size_t i, size_t& end) {
        std::vector<u32> out;
        size_t j = i;
        for (;;) {
            auto n = name_at(j);
            if (!n || n->kind == N::metric) return std::nullopt;
            out.push_back(n->out);
            ++j;
            if (j < t_.size() && is_comma(t_[j]) && grouping_at(j + 1)) {
                ++j;
                continue;
            }
            break;
        }
        end = j;
        return out;
    }

    size_t group(size_t from, size_t first) {
        size_t end = 0;
        auto g = groupings(first, end);
        if (!g) return next_clause(first);
        for (const u32& f : *g) grouped_.push_back(f);
        edit(from, end, U"按" + joined(*g));
        return end;
    }

    size_t step(size_t i) {
        size_t end = 0;
        if (at(i, "select")) {
            std::vector<u32> figures, fields;
            size_t j = i + 1;
            for (;;) {
                auto n = item(j, end);
                if (!n) return next_clause(i + 1);
                (n->kind == N::metric ? figures : fields).push_back(n->out);
                j = end;
                if (j < t_.size() && is_comma(t_[j])) {
                    ++j;
                    continue;
                }
                break;
            }
            // from a dataset the catalogue names: that dataset's name, as typed.
            u32 dataset;
            if (at(j, "from")) {
                if (j + 1 >= t_.size() || !names_dataset(t_[j + 1])) return next_clause(j + 1);
                dataset = u32(raw_.substr(t_[j + 1].start, t_[j + 1].end - t_[j + 1].start)) + U" ";
                j += 2;
            }
            if (!selected_fields_.empty() || select_edit_ != npos) return j;
            selected_fields_ = fields;
            select_edit_ = edits_.size();
            edit(i, j, dataset + joined(figures));
            return j;
        }
        if (at(i, "where")) {
            auto c = conditions(i + 1, end, true);
            if (!c) return next_clause(i + 1);
            edit(i, end, after_pause(i) + *c);
            return end;
        }
        if (at(i, "group") && at(i + 1, "by")) return group(i, i + 2);
        if (at(i, "by") && by_groups(i)) return group(i, i + 1);
        if ((at(i, "order") || at(i, "sort")) && at(i + 1, "by")) {
            size_t j = 0;
            auto n = item(i + 2, j);
            if (!n || n->kind != N::metric) return next_clause(i + 2);
            bool ascending = true;  // SQL's own default
            if (at(j, "asc") || at(j, "desc")) ascending = at(j++, "asc");
            edit(i, j, n->out + (ascending ? U"从低到高" : U"从高到低"));
            return j;
        }
        if (at(i, "limit") || at(i, "top")) {
            if (i + 1 < t_.size() && t_[i + 1].kind == T::word &&
                std::all_of(t_[i + 1].text.begin(), t_[i + 1].text.end(), rt::is_ascii_digit)) {
                edit(i, i + 2, U"前" + t_[i + 1].text);
                return i + 2;
            }
            return i + 1;
        }
        if (at(i, "excl") || at(i, "exclude") || at(i, "excluding") || at(i, "except")) {
            auto vs = values(i + 1, end);
            if (!vs) return i + 1;
            edit(i, end, U"不含" + joined(*vs));
            return end;
        }
        if (at(i, "having") || at(i, "avg") || at(i, "average") || at(i, "mean")) return next_clause(i + 1);
        if (at(i, "sum") || at(i, "total") || at(i, "count")) {
            if (auto n = item(i, end)) {
                edit(i, end, n->out);
                return end;
            }
            // B sum: the aggregate after its figure.
            if (i > 0 && metric_at(i - 1) && !(i + 1 < t_.size() && is_punct(t_[i + 1], "("))) {
                edit(i, i + 1, u32());
                return i + 1;
            }
            return i + 1;
        }
        if (auto c = conditions(i, end, false)) {
            edit(i, end, after_pause(i) + *c);
            return end;
        }
        // A list of names (ad_spend, clicks) or a column name: the names joined.
        if (auto n = name_at(i)) {
            std::vector<u32> names{n->out};
            size_t j = i + 1;
            while (j + 1 < t_.size() && is_comma(t_[j]) && name_at(j + 1)) {
                names.push_back(name_at(j + 1)->out);
                j += 2;
            }
            bool column = t_[i].kind == T::word && t_[i].text.find(U'_') != u32::npos;
            if (names.size() > 1 || column) edit(i, j, joined(names));
            return j;
        }
        return i + 1;
    }
};

// Labelled slots, as an agent or a form sends them (指标：销售额；维度：平台；
// 时间：上月, metric=sales&period=上周, {"指标": "销售额", "维度": ["平台"]}):
// each slot is a clause, its label owned and its values written as the
// wording the readers understand. A slot whose label is not known, or a
// value not read, stays as typed, so that it is asked.
enum class Slot { metric, dimension, time, filter, slice, sort, limit, currency, exclude };

const std::vector<std::pair<u32, Slot>>& slot_labels() {  // longest first
    static const std::vector<std::pair<u32, Slot>>& labels =
        rt::make_kept<std::vector<std::pair<u32, Slot>>>([] {
            std::vector<std::pair<u32, Slot>> out;
            auto put = [&](Slot s, std::initializer_list<const char*> words) {
                for (const char* w : words) out.emplace_back(rt::u8to32(w), s);
            };
            put(Slot::metric, {"指标", "指标名", "度量", "度量值", "指标项", "查询指标", "统计指标", "口径", "数值",
                               "metric", "metrics", "measure", "measures", "kpi", "kpis", "指標"});
            put(Slot::dimension, {"维度", "分组", "分组维度", "分组字段", "分析维度", "维度字段", "拆分", "拆解", "下钻",
                                  "钻取", "细分", "透视", "按", "group by", "group_by", "groupby",
                                  "dimension", "dimensions", "dim", "dims", "breakdown", "split by", "維度"});
            // A pivot table's areas: its rows and columns group, its values are the figures.
            put(Slot::dimension, {"行", "列", "行字段", "列字段", "行标签", "列标签", "行区域", "列区域", "行维度", "列维度"});
            put(Slot::metric, {"值", "值字段", "数值字段", "值区域", "求和项", "求和字段", "汇总项"});
            put(Slot::time, {"时间", "时间范围", "日期范围", "统计时间", "时间段", "周期", "统计周期", "期间", "time",
                             "period", "date range", "date_range", "time range", "time_range", "timeframe",
                             "range", "window", "時間", "区间", "时间区间", "统计区间", "日期区间", "时间窗口",
                             "统计日期", "日期"});
            put(Slot::slice, {"切片", "切片条件"});
            put(Slot::filter, {"筛选", "过滤", "条件", "筛选条件", "过滤条件", "范围", "筛", "限定", "圈定",
                               "只取", "筛选范围", "filter", "filters", "where",
                               "condition", "conditions", "篩選"});
            put(Slot::sort, {"排序", "排序方式", "排序规则", "顺序", "sort", "sort by", "sort_by", "order",
                             "order by", "order_by", "ordering"});
            put(Slot::limit, {"条数", "行数", "返回条数", "显示条数", "取前", "前几", "限制", "limit", "top", "rows",
                              "top n", "top_n", "條數"});
            put(Slot::currency, {"币种", "货币", "币别", "currency", "幣種"});
            put(Slot::exclude, {"排除", "剔除", "不含", "不包括", "除外", "去掉", "筛掉", "过滤掉", "exclude", "excluding",
                                "except"});
            std::stable_sort(out.begin(), out.end(),
                             [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
            return out;
        }());
    return labels;
}

bool slot_sep(char32_t c) { return c == U'：' || c == U':' || c == U'='; }
bool slot_break(char32_t c) {
    return c == U'；' || c == U';' || c == U'|' || c == U'\n' || c == U'\r' || c == U'，' || c == U',' ||
           c == U'&' || c == U'{' || c == U'}' || c == U'、' || c == U'/';
}
bool slot_pad(char32_t c) { return rt::is_space(c) || is_quote(c) || c == U'{' || c == U'[' || c == U'}' || c == U']'; }

struct SlotAt {
    Slot slot;
    size_t start, value;  // where the label starts, where its value starts
    // A pivot area (行放国家, 值=销量) or a filter run into its condition
    // (筛选国家=美国): its value is one word, ending at a blank or a pause;
    // what follows up to the next slot stays as typed.
    bool word = false;
    // A pivot area's label run into its separator (行:, 值=, 行放), which opens a slot
    // after any word (上季度行:月份值:毛利, as the door reads 上季度 行:月份 值:毛利).
    bool tight = false;
};

// The labels of a pivot table's areas, which may open after a blank or a
// colon and take 放 or 是 (行放国家, 行是渠道) as well as a separator.
bool pivot_label(u32view label) {
    static const std::vector<u32>& labels = rt::make_kept<std::vector<u32>>(coverage_words::u32s(
        {"行", "列", "行字段", "列字段", "行标签", "列标签", "行区域", "列区域", "行维度", "列维度", "值", "值字段",
         "数值字段", "值区域", "求和项", "求和字段", "汇总项"}));
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// 筛选 run into a condition (筛选国家=美国, 过滤平台≠Walmart): the condition
// ends at a blank or a pause and holds an operator.
bool filter_run_in(u32view label, u32view f, size_t j) {
    if ((label != U"筛选" && label != U"过滤") || j >= f.size() || slot_sep(f[j]) || slot_pad(f[j]) || f[j] == U'为')
        return false;
    for (size_t k = j; k < f.size() && !rt::is_space(f[k]) && !slot_break(f[k]); ++k)
        if (f[k] == U'=' || f[k] == U'≠' || (f[k] == U'!' && k + 1 < f.size() && f[k + 1] == U'=')) return k > j;
    return false;
}

// A label and its separator (：, :, =, 为) at i (quotes and spaces around
// them allowed); a Chinese label of a slot form a blank alone may part from
// its value (切片 国家=美国，指标 销量).
bool blank_parts(u32view label) {
    static const std::vector<u32>& labels = rt::make_kept<std::vector<u32>>(coverage_words::u32s(
        {"指标", "维度", "切片", "口径", "筛选", "过滤", "时间", "周期", "区间", "条件", "排序", "币种", "下钻", "度量",
         "排除", "剔除"}));
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// The first points of the labels: a point that opens none opens no slot.
const u32& slot_label_firsts() {
    static const u32& firsts = rt::make_kept<u32>([] {
        u32 out;
        for (const auto& [label, slot] : slot_labels())
            if (out.find(label[0]) == u32::npos) out += label[0];
        return out;
    }());
    return firsts;
}

std::optional<SlotAt> slot_at(u32view f, size_t i) {
    size_t start = i;
    while (i < f.size() && slot_pad(f[i])) ++i;
    if (i >= f.size() || slot_label_firsts().find(f[i]) == u32::npos) return std::nullopt;
    for (const auto& [label, slot] : slot_labels()) {
        if (f.substr(i, label.size()) != label) continue;
        size_t j = i + label.size();
        if (j < f.size() && rt::is_ascii_alnum(f[j]) && rt::is_ascii_letter(label.back())) continue;
        if (filter_run_in(label, f, j)) return SlotAt{Slot::filter, start, j, true};
        size_t blanks = j;
        while (j < f.size() && (rt::is_space(f[j]) || is_quote(f[j]))) ++j;
        bool chinese = label[0] >= 0x80;
        bool pivot = pivot_label(label);
        if (pivot) {
            // 行放国家, 行放在国家, 行是渠道 (值是 is no value's slot); never 为 (行为, 值为).
            size_t put = f.substr(j, 2) == U"放在" ? 2 : (f[j] == U'放' || (f[j] == U'是' && label[0] != U'值')) ? 1 : 0;
            if (j < f.size() && (slot_sep(f[j]) || put)) j += put ? put : 1;
            else continue;
            size_t after = i + label.size();
            bool tight = slot_sep(f[after]) || f[after] == U'放';
            while (j < f.size() && slot_pad(f[j])) ++j;
            if (j >= f.size() || slot_break(f[j])) continue;
            return SlotAt{slot, start, j, true, tight};
        }
        if (j < f.size() && (slot_sep(f[j]) || (chinese && f[j] == U'为'))) ++j;
        else if (!(j > blanks && j < f.size() && blank_parts(label) && !slot_break(f[j]))) continue;
        while (j < f.size() && slot_pad(f[j])) ++j;
        return SlotAt{slot, start, j};
    }
    return std::nullopt;
}

u32 trimmed(u32view v) {
    size_t a = 0, b = v.size();
    while (a < b && (slot_pad(v[a]) || slot_break(v[a]))) ++a;
    while (b > a && (slot_pad(v[b - 1]) || slot_break(v[b - 1]))) --b;
    return u32(v.substr(a, b - a));
}

// V, W / V、W / ["V", "W"] / V/W: the items, trimmed.
std::vector<u32> slot_items(u32view v) {
    std::vector<u32> out;
    size_t from = 0;
    for (size_t i = 0; i <= v.size(); ++i) {
        if (i < v.size() && !(v[i] == U',' || v[i] == U'，' || v[i] == U'、' || v[i] == U'/' || v[i] == U'|'))
            continue;
        u32 item = trimmed(v.substr(from, i - from));
        if (!item.empty()) out.push_back(item);
        from = i + 1;
    }
    return out;
}

bool has(u32view text, const char32_t* w) { return text.find(w) != u32view::npos; }

class SlotReader {
  public:
    SlotReader(Reader& names) : names_(names) {}

    // A name as the wording writes it; as typed where no name gives it.
    u32 name(const u32& item, N* kind = nullptr) {
        auto n = names_.name_of(item);
        if (kind) *kind = n ? n->kind : N::field;
        if (!n) return item;
        return n->out;
    }

    // The figures joined by 和; an item no name gives (a time word after a pause: 指标：销量，上周)
    // stays a clause of its own.
    u32 metrics(u32view v) {
        u32 out, rest;
        for (u32 item : slot_items(v)) {
            // 销售额求和, 毛利 求和: the sum is the figure; 销售额（美元）: the figure, its currency after it.
            u32 tail;
            for (const char32_t* w : {U"求和", U"汇总", U"合计", U"加总", U"总和", U"之和"}) {
                size_t n = std::char_traits<char32_t>::length(w);
                if (item.size() > n && u32view(item).substr(item.size() - n) == w && names_.name_of(trimmed(u32view(item).substr(0, item.size() - n))))
                    item = trimmed(u32view(item).substr(0, item.size() - n));
            }
            if (size_t p = item.find_first_of(U"（("); p != u32::npos && p > 0 && names_.name_of(item.substr(0, p))) {
                tail = item.substr(p);
                item = item.substr(0, p);
            }
            N kind;
            u32 m = name(item, &kind);
            if (m == item && !names_.name_of(item)) {
                rest += U"，" + item;
                continue;
            }
            if (first_metric_.empty()) first_metric_ = m;
            out += (out.empty() ? U"" : U"和") + m + tail;
        }
        return out + rest;
    }

    u32 dimensions(u32view v) {
        std::vector<u32> parts;
        for (const u32& item : slot_items(v)) parts.push_back(name(item));
        if (parts.empty()) return u32(v);
        u32 out = U"按";
        for (size_t i = 0; i < parts.size(); ++i) out += (i ? U"和" : U"") + parts[i];
        return out;
    }

    // F=V, F!=V, F=V,W; several joined by 且, and, &&; anything else (a
    // comparison, a figure, an unknown field) as typed.
    u32 filters(u32view v, bool sliced = false) {
        std::vector<u32> conds;
        size_t from = 0;
        auto cut = [&](size_t i, size_t skip) {
            conds.push_back(trimmed(v.substr(from, i - from)));
            from = i + skip;
        };
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] == U'且' || v[i] == U'；' || v[i] == U';') cut(i, 1);
            else if (v.substr(i, 5) == U" and " || v.substr(i, 5) == U" AND ") cut(i, 5);
            else if (v.substr(i, 2) == U"&&") cut(i, 2);
            else if ((v[i] == U',' || v[i] == U'，') && i + 1 < v.size()) {
                // a comma opens another condition where an operator follows before the next comma
                size_t e = i + 1;
                while (e < v.size() && v[e] != U',' && v[e] != U'，') ++e;
                u32view next = v.substr(i + 1, e - i - 1);
                if (has(next, U"=") || has(next, U"<>") || has(next, U"≠") || has(next, U"不含") ||
                    has(next, U"不是") || has(next, U"排除"))
                    cut(i, 1);
            }
        }
        cut(v.size(), 0);
        u32 out;
        for (const u32& c : conds) {
            if (c.empty()) continue;
            out += (out.empty() ? U"" : U"，") + condition(c, sliced);
        }
        return out;
    }

    // sliced: a slice over several values is a row each (切片：国家=美国,加拿大 → 按国家，国家为美国和加拿大).
    u32 condition(const u32& c, bool sliced = false) {
        static const std::vector<std::pair<u32, bool>> ops = {
            {U"!=", false}, {U"<>", false}, {U"≠", false}, {U"==", true}, {U"=", true}};
        for (const auto& [op, equal] : ops) {
            size_t at = c.find(op);
            if (at == u32::npos) continue;
            u32 field = trimmed(u32view(c).substr(0, at));
            u32view rest = u32view(c).substr(at + op.size());
            while (!rest.empty() && rt::is_space(rest[0])) rest.remove_prefix(1);
            // The values end at a space: what follows is no part of them (国家=美国 上月).
            u32 after;
            auto listing = [](char32_t x) { return x == U',' || x == U'，' || x == U'、' || x == U'/'; };
            for (size_t sp = 0; sp < rest.size(); ++sp) {
                if (!rt::is_space(rest[sp])) continue;
                size_t next = sp;
                while (next < rest.size() && rt::is_space(rest[next])) ++next;
                if ((sp > 0 && listing(rest[sp - 1])) || (next < rest.size() && listing(rest[next]))) continue;
                after = U" " + trimmed(rest.substr(sp));
                rest = rest.substr(0, sp);
                break;
            }
            if (has(rest, U"=") || has(rest, U">") || has(rest, U"<")) return c;
            auto n = names_.name_of(field);
            if (!n || n->kind != N::field) return c;
            std::vector<u32> vs = slot_items(rest);
            if (vs.empty()) return c;
            u32 joined;
            for (const u32& x : vs) joined += (joined.empty() ? U"" : U"和") + english_country(x);
            bool chinese = std::any_of(field.begin(), field.end(), [](char32_t x) { return x >= 0x80; });
            u32 name = chinese ? field : n->label;
            u32 rows = sliced && equal && vs.size() > 1 ? U"按" + name + U"，" : u32();
            return (equal ? rows + name + U"为" + joined : U"不含" + joined) + after;
        }
        return c;
    }

    // 降序 / desc / 销售额降序 / 按毛利从低到高; with no figure, the slot's first figure.
    // This and the next two give "" for a value they do not read.
    u32 sort(u32view v) {
        static const std::vector<std::pair<u32, bool>> words = {
            {U"从高到低", false}, {U"由高到低", false}, {U"高到低", false}, {U"descending", false},
            {U"降序", false},     {U"倒序", false},     {U"desc", false},   {U"从低到高", true},
            {U"由低到高", true},  {U"低到高", true},    {U"ascending", true}, {U"升序", true},
            {U"正序", true},      {U"asc", true}};
        u32 f = coverage_words::fold(v);
        for (const auto& [w, ascending] : words) {
            size_t at = f.find(w);
            if (at == u32::npos || at + w.size() != f.size()) continue;
            u32 rest = trimmed(u32view(v).substr(0, at));
            if (!rest.empty() && rest[0] == U'按') rest = trimmed(u32view(rest).substr(1));
            u32 m;
            if (rest.empty()) m = first_metric_;
            else {
                N kind;
                m = name(rest, &kind);
                if (kind != N::metric) return u32();
            }
            if (m.empty()) return u32();
            return m + (ascending ? U"从低到高" : U"从高到低");
        }
        return u32();
    }

    static u32 limit(u32view v) {
        u32 f = coverage_words::fold(v);
        size_t a = 0;
        for (const char32_t* w : {U"前", U"top"})
            if (u32view(f).substr(0, std::char_traits<char32_t>::length(w)) == w)
                a = std::char_traits<char32_t>::length(w);
        u32 digits = trimmed(u32view(f).substr(a));
        while (!digits.empty() && (digits.back() == U'条' || digits.back() == U'个' || digits.back() == U'名'))
            digits.pop_back();
        if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), rt::is_ascii_digit))
            return u32();
        return U"前" + digits;
    }

    static u32 currency(u32view v) { return v.empty() ? u32() : U"用" + u32(v); }

    // 排除：十二部、二部 → 不含十二部和二部; an empty slot as typed.
    static u32 excluded(u32view v) {
        u32 out;
        for (const u32& item : slot_items(v)) out += (out.empty() ? U"不含" : U"和") + item;
        return out;
    }

    const u32& first_metric() const { return first_metric_; }

  private:
    Reader& names_;
    u32 first_metric_;
};

// The labelled slots of a question that opens with one, read; nullopt when
// it does not.
std::optional<std::vector<Edit>> read_slots(u32view raw, u32view f, Reader& names) {
    // The first slot opens the question or a clause of it: what stands before it is left as typed.
    // A pivot area or a filter run into its condition may also open after a blank or a colon
    // (上周 求和项:毛利, 透视一下：行放国家).
    auto opens_after = [&](size_t i, bool word) {
        return slot_break(f[i]) || (word && (rt::is_space(f[i]) || f[i] == U'：' || f[i] == U':'));
    };
    std::optional<SlotAt> first;
    for (size_t i = 0; i < f.size() && !first; ++i) {
        first = slot_at(f, i);
        if (!first || !i) continue;
        if (opens_after(i - 1, first->word)) first->start = i - 1;
        else if (!first->tight) first.reset();
    }
    if (!first) return std::nullopt;
    std::vector<SlotAt> slots{*first};
    for (size_t i = first->value; i + 1 < f.size(); ++i) {
        auto s = slot_at(f, i + 1);
        if (!s) continue;
        if (opens_after(i, s->word)) s->start = i;
        else if (s->tight && slots.back().word) s->start = i + 1;
        else continue;
        slots.push_back(*s);
        i = s->value - 1;
    }
    // A one-word value ends at a blank or a pause; a 求和 or 汇总 standing after it is the value's own.
    std::vector<size_t> ends(slots.size());
    for (size_t k = 0; k < slots.size(); ++k) {
        ends[k] = k + 1 < slots.size() ? slots[k + 1].start : f.size();
        if (!slots[k].word) continue;
        size_t e = slots[k].value;
        while (e < ends[k] && !rt::is_space(f[e]) && !(slot_break(f[e]) && f[e] != U'、' && f[e] != U'/')) ++e;
        // A pivot area's value run into the words after it (行:月份值:毛利求和上季度) ends where
        // the longest name it opens with ends.
        if (slots[k].slot != Slot::filter && e - slots[k].value > 1 && !names.name_of(raw.substr(slots[k].value, e - slots[k].value))) {
            for (size_t n = e - slots[k].value - 1; n >= 1; --n)
                if (names.name_of(raw.substr(slots[k].value, n))) {
                    e = slots[k].value + n;
                    break;
                }
        }
        size_t b = e;
        while (b < ends[k] && rt::is_space(f[b])) ++b;
        for (const char32_t* w : {U"求和", U"汇总", U"合计", U"加总"}) {
            size_t n = std::char_traits<char32_t>::length(w);
            if (slots[k].slot == Slot::metric && f.substr(b, n) == w &&
                (b + n == ends[k] || rt::is_space(f[b + n]) || slot_break(f[b + n])))
                e = b + n;
        }
        ends[k] = e;
    }
    // A sort naming no figure takes the figures' slot, wherever it stands.
    SlotReader r(names);
    std::vector<u32> values(slots.size());
    for (size_t k = 0; k < slots.size(); ++k) {
        size_t end = ends[k];
        values[k] = trimmed(raw.substr(slots[k].value, end - slots[k].value));
        // A figures' slot holding a condition (口径：国家=美国) is a condition.
        if (slots[k].slot == Slot::metric && (has(values[k], U"=") || has(values[k], U"≠"))) slots[k].slot = Slot::filter;
        if (slots[k].slot == Slot::metric) r.metrics(values[k]);
    }
    std::vector<Edit> edits;
    for (size_t k = 0; k < slots.size(); ++k) {
        size_t end = ends[k];
        const u32& v = values[k];
        u32 text;
        switch (slots[k].slot) {
            case Slot::metric: text = SlotReader(names).metrics(v); break;
            case Slot::dimension: text = r.dimensions(v); break;
            case Slot::time: text = v; break;
            case Slot::filter: text = r.filters(v); break;
            case Slot::slice: text = r.filters(v, true); break;
            case Slot::sort: text = r.sort(v); break;
            case Slot::limit: text = SlotReader::limit(v); break;
            case Slot::currency: text = SlotReader::currency(v); break;
            case Slot::exclude: text = SlotReader::excluded(v); break;
        }
        // A sort, a limit or a currency not read stays as typed, its label too (排序：按国家 is no grouping).
        bool bare = slots[k].slot == Slot::sort || slots[k].slot == Slot::limit || slots[k].slot == Slot::currency ||
                    slots[k].slot == Slot::exclude;
        if (bare && text.empty()) continue;
        if (k + 1 < slots.size() && end == slots[k + 1].start) text += U"，";
        if (k == 0 && slots[0].start) text = U"，" + text;  // the pause before a slot inside the question
        edits.push_back({slots[k].start, end, std::move(text)});
    }
    return edits;
}

// A switch to another sheet (切到广告那张表, 切换到库存的数据集, 换到订单那个表):
// the one dataset whose name holds the word, by its name; a word no name or
// several names hold stays as typed, so that it is asked.
std::vector<u32> longest_first(std::initializer_list<const char*> words);  // below, with the jargon words

std::vector<Edit> read_table_switch(u32view raw, u32view f, py::handle adapter) {
    std::vector<Edit> edits;
    if (adapter.is_none()) return edits;
    static const std::vector<u32>& verbs =
        rt::make_kept<std::vector<u32>>(longest_first({"切换到", "切到", "切回", "切去", "换到", "转到", "跳到", "切换至"}));
    static const std::vector<u32>& sheets = rt::make_kept<std::vector<u32>>(longest_first(
        {"那张表", "这张表", "那个表", "这个表", "的表", "表", "那张报表", "的报表", "报表", "数据集", "的数据集",
         "那个数据集", "数据表", "的数据表", "那张数据表", "sheet", "那个sheet"}));
    for (size_t i = 0; i < f.size(); ++i) {
        size_t n = 0;
        for (const u32& w : verbs)
            if (f.substr(i, w.size()) == w) {
                n = w.size();
                break;
            }
        if (!n) continue;
        size_t from = i + n;
        for (size_t e = from + 1; e < f.size() && e - from <= 12 && !slot_break(f[e]); ++e) {
            size_t m = 0;
            for (const u32& w : sheets)
                if (f.substr(e, w.size()) == w) {
                    m = w.size();
                    break;
                }
            if (!m) continue;
            u32 word = coverage_words::fold(trimmed(f.substr(from, e - from)));
            if (word.size() < 2) break;
            std::vector<u32> named;
            for (py::handle row : adapter_table(adapter, AdapterTable::datasets)) {
                if (equals(rt::get(row, "dataset_category"), "query_component")) continue;
                py::object shown = rt::get(row, "display_name_zh");
                if (!rt::is_str(shown) || !rt::truthy(shown)) continue;
                u32 name = rt::u8to32(rt::to_utf8(shown));
                if (coverage_words::fold(name).find(word) != u32::npos) named.push_back(name);
            }
            if (named.size() == 1) {
                edits.push_back({i, e + m, named[0]});
                i = e + m - 1;
            }
            break;
        }
    }
    return edits;
}

// A field or a figure dragged to a pivot table's area (把日期拖到行上, 把销量放到值区域,
// 将品牌拉到列里, 国家放行, 毛利放在值里): 按X for the rows and columns, X for the
// values; a name no lexicon gives, or a figure dragged to the rows, stays as typed.
std::vector<Edit> read_drags(u32view raw, u32view f, Reader& names) {
    std::vector<Edit> edits;
    static const std::vector<u32>& verbs = rt::make_kept<std::vector<u32>>(coverage_words::u32s(
        {"拖到", "拖进", "拖入", "拖至", "放到", "放进", "放入", "放在", "拉到", "拉进", "挪到", "移到", "放"}));
    static const std::vector<u32>& places = rt::make_kept<std::vector<u32>>(coverage_words::u32s(
        {"区域", "区", "字段", "标签", "上面", "上", "里面", "里", "中", "栏", "那里", "那"}));
    size_t clause = 0;  // where the clause at i opens
    for (size_t i = 0; i < f.size(); ++i) {
        if (slot_break(f[i]) || rt::is_space(f[i])) {
            clause = i + 1;
            continue;
        }
        size_t n = 0;
        for (const u32& w : verbs)
            if (f.substr(i, w.size()) == w) {
                n = w.size();
                break;
            }
        if (!n || i == clause) continue;
        size_t a = i + n;
        if (a >= f.size() || (f[a] != U'行' && f[a] != U'列' && f[a] != U'值')) continue;
        bool rows = f[a] != U'值';
        size_t e = a + 1;
        for (const u32& w : places)
            if (f.substr(e, w.size()) == w) {
                e += w.size();
                break;
            }
        if (e < f.size() && !rt::is_space(f[e]) && !slot_break(f[e])) continue;
        size_t from = clause;
        if (f[from] == U'把' || f[from] == U'将') ++from;
        if (from >= i) continue;
        u32 item = trimmed(raw.substr(from, i - from));
        auto name = names.name_of(item);
        if (!name || (rows && name->kind == N::metric) || (!rows && name->kind != N::metric)) continue;
        edits.push_back({clause, e, rows ? U"按" + item : item});
        i = e - 1;
    }
    return edits;
}

}  // namespace

namespace {

// Analysts' and dashboard users' words, read as the plain wording:
//   按平台维度拆解一下, 按国家下钻, 按部门、国家两个维度交叉 → 按平台, 按国家, 按部门、国家
//   下钻到销售小组, 钻取到渠道 → 按销售小组, 按渠道
//   筛一下 / 切片 / 过滤 / 限定 / 只取 + a condition or a value → the condition, the value
//   筛掉 / 过滤掉 / 剔掉 + V, 把V筛掉 / 去掉 / 剔除 → 不含V (an exclusion is never dropped)
//   看板里的, 报表上的, 大盘, 仪表盘口径下的, …，看板口径 → nothing (the view is the dataset)
//   最新快照, 快照 → 最新 (a snapshot dataset's default day)
// The field, value or figure named stays as typed for the readers after
// this one, so that one nobody knows is still asked.
bool jargon_pause(char32_t c) {
    return u32view(U"，,；;。！？!?\n\r：:").find(c) != u32view::npos;
}

// A word of the list at q[i]: its length, longest first (the lists are sorted so); 0 when none.
size_t word_at(u32view q, size_t i, const std::vector<u32>& words) {
    for (const u32& w : words)
        if (q.substr(i, w.size()) == w) {
            // An ASCII word ends where its letters end (bi is no part of bike).
            if (rt::is_ascii_letter(w.back()) && i + w.size() < q.size() && rt::is_ascii_alnum(q[i + w.size()]))
                continue;
            if (rt::is_ascii_letter(w.front()) && i && rt::is_ascii_alnum(q[i - 1])) continue;
            return w.size();
        }
    return 0;
}

std::vector<u32> longest_first(std::initializer_list<const char*> words) {
    std::vector<u32> out = coverage_words::u32s(words);
    std::stable_sort(out.begin(), out.end(), [](const u32& a, const u32& b) { return a.size() > b.size(); });
    return out;
}

struct JargonWords {
    // The words after 按X that say how it is cut; strong: one of them makes the run jargon.
    std::vector<u32> dimension, count, strong_cut, weak_cut, tail, deictic;
    std::vector<u32> drill;        // 下钻到 Y: by Y
    std::vector<u32> filter;       // before a condition or a value
    std::vector<u32> exclude;      // before the values excluded
    std::vector<u32> exclude_end;  // 把V … : after them
    std::vector<u32> view, view_place, view_scope, snapshot, snapshot_tail;
    std::vector<u32> latest;  // 取最新一天: the latest day a snapshot holds
    std::vector<u32> pull;     // 拉, 调取 at a clause's start
    std::vector<u32> columns;  // 各一列 after values listed
    u32 firsts;  // the first points of every word: the literal pre-check
};

const JargonWords& jargon_words() {
    static const JargonWords& w = rt::make_kept<JargonWords>([] {
        JargonWords j;
        j.dimension = longest_first({"维度", "视角", "角度", "口径"});
        j.count = longest_first({"两个", "二个", "三个", "四个", "2个", "3个", "4个", "多个", "两", "多", "几个"});
        j.strong_cut = longest_first({"拆解", "拆分", "拆开", "下钻", "钻取", "钻", "切片", "切分", "切开", "透视",
                                      "交叉", "展开", "分列", "细分", "细拆", "分布", "打散", "铺开"});
        j.weak_cut = longest_first({"拆", "切", "分开", "分组", "分", "汇总", "统计", "来"});
        j.tail = longest_first({"一下", "一哈", "下", "开来", "开", "看看", "看一下", "看", "分析", "展示", "显示", "出来"});
        j.deictic = longest_first({"的", "这个", "这一", "这", "那个"});
        j.drill = longest_first({"下钻到", "下钻至", "钻取到", "钻取至", "钻到", "拆到", "拆分到", "拆解到", "细分到",
                                 "展开到", "切到", "下探到"});
        j.filter = longest_first({"切片", "筛一下", "筛下", "筛选一下", "筛选下", "筛选", "筛", "过滤一下", "过滤下",
                                  "过滤", "限定为", "限定在", "限定", "只取", "圈定", "圈一下", "框定"});
        // Those the exclusion reader does not know already (过滤掉, 剔掉, 刨掉 and their kin it reads).
        j.exclude = longest_first({"筛掉", "筛除", "筛去", "滤掉", "滤除", "剔出", "踢出", "排除掉", "砍掉"});
        j.exclude_end = longest_first({"筛掉", "筛除", "筛去", "过滤掉", "滤掉", "滤除", "剔掉", "剔除", "剔出",
                                       "踢掉", "踢出", "扣掉", "扣除", "刨掉", "刨除", "刨去", "拿掉", "排掉", "排除掉",
                                       "排除", "去除", "除掉", "砍掉", "去掉", "不算", "不计", "不要"});
        j.view = longest_first({"数据看板", "bi看板", "看板", "报表", "大盘", "面板", "仪表盘", "仪表板", "驾驶舱",
                                "dashboard", "bi", "视图", "数据大屏", "大屏"});
        j.view_place = longest_first({"上面", "里面", "上的", "里", "中", "内"});
        j.view_scope = longest_first({"口径下", "口径里", "口径中", "口径上", "口径"});
        j.snapshot = longest_first({"快照"});
        j.latest = longest_first({"取最新一天", "最新一天", "最新那天", "最新那一天", "最新的一天", "取最新日期", "最新日期",
                                  "取最新一期", "最新一期"});
        j.pull = longest_first({"拉取", "调取", "提取", "导出", "拉"});
        j.columns = longest_first({"各一列", "各列一列", "各占一列", "各出一列", "分两列", "分三列", "分列显示", "分列展示"});
        j.snapshot_tail = longest_first({"数据", "口径", "里", "中"});
        for (const auto* list : {&j.strong_cut, &j.drill, &j.filter, &j.exclude, &j.exclude_end, &j.view, &j.snapshot, &j.latest,
                                 &j.dimension, &j.pull, &j.columns})
            for (const u32& x : *list)
                if (j.firsts.find(x[0]) == u32::npos) j.firsts += x[0];
        for (char32_t c : U"按分把将") j.firsts += c;
        return j;
    }());
    return w;
}

// The first points of the jargon's words, as a lookup over the basic plane.
const std::vector<bool>& jargon_firsts() {
    static const std::vector<bool>& firsts = rt::make_kept<std::vector<bool>>([] {
        std::vector<bool> out(0x10000, false);
        for (char32_t c : jargon_words().firsts) {
            out[c] = true;
            if (c >= U'a' && c <= U'z') out[c - U'a' + U'A'] = true;  // the raw question's capitals (Dashboard, BI)
        }
        return out;
    }());
    return firsts;
}

bool jargon_first(char32_t c) { return c < 0x10000 && jargon_firsts()[c]; }

bool may_hold_jargon(u32view q) { return std::any_of(q.begin(), q.end(), jargon_first); }

class JargonReader {
  public:
    JargonReader(u32view raw) : raw_(raw), f_(coverage_words::fold(raw)), w_(jargon_words()) {}

    std::vector<Edit> read() {
        for (size_t i = 0; i < f_.size();) i = step(i);
        return std::move(edits_);
    }

  private:
    u32view raw_;
    u32 f_;
    const JargonWords& w_;
    std::vector<Edit> edits_;

    size_t at(size_t i, const std::vector<u32>& words) const { return i < f_.size() ? word_at(f_, i, words) : 0; }
    bool content_at(size_t i) const { return i < f_.size() && !jargon_pause(f_[i]) && !rt::is_space(f_[i]); }
    bool clause_start(size_t i) const {
        while (i && rt::is_space(f_[i - 1])) --i;
        return !i || jargon_pause(f_[i - 1]);
    }
    void put(size_t start, size_t end, u32 text) { edits_.push_back({start, end, std::move(text)}); }
    // Nothing where a run goes, or a pause where words go on after it (按日维度拆解上周… → 按日，上周…).
    u32 gap(size_t end) const { return content_at(end) ? u32(U"，") : u32(); }

    // The run of cutting words at i (的 这个 两个 维度 拆解 一下 …): its end, when a strong word
    // is in it (a cutting verb, N个维度); kept: past a leading (的)维度, which the readers know
    // (按SKU维度 stays as ambiguous as it was). crossed: 交叉 is in it.
    size_t cut_run(size_t i, bool& dimension_first, size_t& kept, bool& crossed, bool* strong_out = nullptr) const {
        size_t j = i;
        bool strong = false, dimension = false, leading = true;
        dimension_first = false;
        crossed = false;
        kept = i;
        for (bool first = true;; first = false) {
            while (j < f_.size() && rt::is_space(f_[j])) ++j;
            size_t n = 0;
            if ((n = at(j, w_.drill))) break;  // 下钻到 Y is read on its own
            if (size_t c = at(j, w_.count); c && at(j + c, w_.dimension))
                n = c + at(j + c, w_.dimension), strong = true, leading = false;
            else if ((n = at(j, w_.dimension))) {
                dimension = true;
                dimension_first = dimension_first || first;
                if (leading) kept = j + n;
            } else if ((n = at(j, w_.strong_cut))) {
                strong = true, leading = false;
                crossed = crossed || f_.compare(j, n, U"交叉") == 0;
            } else if ((n = at(j, w_.deictic))) {
                leading = false;  // 按平台的维度透视: the run goes whole
            } else if ((n = at(j, w_.weak_cut)) || ((strong || dimension) && (n = at(j, w_.tail)))) {
                // 下 of 下周, 下个月 is a window's, never a tail's.
                if (j + n < f_.size() && f_[j + n - 1] == U'下' &&
                    u32view(U"周月个季年半旬午").find(f_[j + n]) != u32view::npos)
                    break;
                leading = false;
            } else {
                break;
            }
            j += n;
        }
        while (j > i && rt::is_space(f_[j - 1])) --j;
        if (kept > j) kept = j;
        dimension_first = dimension_first && dimension;
        if (strong_out) *strong_out = strong;
        if (strong_out) return strong || dimension ? j : 0;
        return strong ? j : 0;
    }

    size_t step(size_t i) {
        const char32_t c = f_[i];
        if (!jargon_first(c)) return i + 1;
        size_t n = 0;
        // 按X + a run of cutting words; 分X维度 as 按X.
        if (c == U'按' || (c == U'分' && !(i && u32view(U"部区百积十几细划拆评充过成得每").find(f_[i - 1]) != u32view::npos))) {
            size_t from = i + 1 + (c == U'按' && i + 1 < f_.size() && f_[i + 1] == U'照');
            for (size_t j = from + 1; j < f_.size() && j <= from + 16 && !jargon_pause(f_[j]); ++j) {
                bool dimension_first = false, crossed = false, strong = false;
                size_t kept = j, end = cut_run(j, dimension_first, kept, crossed, &strong);
                // 按X takes a cutting verb; 分X a 维度 (分平台维度看 as 按平台维度看); a grain
                // its 维度 too, which the grain readers do not take (按日维度 as 按日).
                u32view field = u32view(f_).substr(from, j - from);
                bool grain = c == U'按' && grains().count(u32(field)) && field[0] >= 0x80;
                if (grain) kept = j;
                if (!end || (c == U'分' ? !dimension_first : !strong && !grain)) continue;
                // 交叉 crosses two fields or more (按部门、国家交叉); after one it is asked.
                if (crossed && field.find_first_of(U"、和及与,，/") == u32view::npos) break;
                // The whole stretch is one reading (按平台维度拆解一下 → 按平台), as the plan discloses it.
                put(i, end, U"按" + u32(raw_.substr(from, kept - from)) + gap(end));
                return end;
            }
        }
        // X维度拆解: the field and its 维度 as typed, the cutting words after them read.
        if ((n = at(i, w_.dimension)) && i && !jargon_pause(f_[i - 1])) {
            bool dimension_first = false, crossed = false;
            size_t kept = i + n, end = cut_run(i + n, dimension_first, kept, crossed);
            if (end && end > i + n && !crossed) {
                put(i + n, end, gap(end));
                return end;
            }
        }
        if ((n = at(i, w_.drill)) && content_at(i + n)) {
            put(i, i + n, i && !jargon_pause(f_[i - 1]) && !rt::is_space(f_[i - 1]) ? U"，按" : U"按");
            return i + n;
        }
        // 把V去掉, 将V剔除(后的): 不含V.
        if ((c == U'把' || c == U'将') && content_at(i + 1)) {
            for (size_t j = i + 2; j < f_.size() && j <= i + 18 && !jargon_pause(f_[j]); ++j) {
                size_t e = at(j, w_.exclude_end);
                if (!e) continue;
                size_t end = j + e;
                for (const char32_t* after : {U"之后", U"以后", U"后", U"再"})
                    if (u32view(f_).substr(end, std::char_traits<char32_t>::length(after)) == after)
                        end += std::char_traits<char32_t>::length(after);
                put(i, i + 1, U"不含");
                put(j, end, end < f_.size() && f_[end] == U'的' ? u32() : gap(end));
                return end;
            }
        }
        if ((n = at(i, w_.exclude)) && content_at(i + n)) {
            put(i, i + n, U"不含");
            return i + n;
        }
        if ((n = at(i, w_.filter))) {
            size_t end = i + n;
            while (end < f_.size() && (rt::is_space(f_[end]) || f_[end] == U'：' || f_[end] == U':')) ++end;
            // 筛选条件, 过滤规则 and the like are no verb before a value; 过滤掉 is an exclusion;
            // 限定款, 限定版 are products.
            if (content_at(end) && u32view(U"条规器项掉除去出款版").find(f_[end]) == u32view::npos) {
                put(i, end, u32());
                return end;
            }
        }
        if ((n = at(i, w_.view))) {
            char32_t before = i ? f_[i - 1] : 0;
            bool prefix = before && u32view(U"在按从").find(before) != u32view::npos;  // 在看板里 goes whole
            bool opens = !before || jargon_pause(before) || rt::is_space(before) || prefix || before == U'看';
            size_t end = i + n, place = at(end, w_.view_place), scope = 0;
            end += place;
            if (!place) end += (scope = at(end, w_.view_scope));
            if (end < f_.size() && f_[end] == U'的') ++end;
            bool alone = !content_at(end);
            if (opens && (place || scope || alone || clause_start(i))) {
                size_t start = i - prefix;
                // A clause that is the view alone goes with its pause (上月销售额环比，看板口径).
                if (alone && clause_start(start)) {
                    size_t k = start;
                    while (k && rt::is_space(f_[k - 1])) --k;
                    if (k) start = k - 1;
                    else if (end < f_.size() && jargon_pause(f_[end])) ++end;
                }
                put(start, end, u32());
                return end;
            }
        }
        // 分布 closing a clause: the field it is spread over is a grouping
        // (销售额的国家分布 → 销售额，按国家; 各国家销售额分布 → 各国家销售额).
        if (f_.compare(i, 2, U"分布") == 0 && i) {
            size_t end = i + 2;
            for (const char32_t* after : {U"情况", U"图", U"一下"})
                if (u32view(f_).substr(end, std::char_traits<char32_t>::length(after)) == after)
                    end += std::char_traits<char32_t>::length(after);
            size_t k = i;
            while (k && !jargon_pause(f_[k - 1])) --k;
            u32view clause = u32view(f_).substr(k, i - k);
            if (!content_at(end) && (clause.find(U'各') != u32view::npos || clause.find(U"每个") != u32view::npos)) {
                put(i, end, u32());
                return end;
            }
            size_t of = clause.rfind(U'的');
            if (!content_at(end) && of != u32view::npos && of + 1 < clause.size() && clause.size() - of - 1 <= 8) {
                put(k + of, end, U"，按" + u32(raw_.substr(k + of + 1, i - k - of - 1)));
                return end;
            }
        }
        // An analyst's verb of pulling a figure at a clause's start (拉近30天毛利, 调取上月销量).
        // 导出下, 拉一下, 拉个 are the readers' own words.
        if (clause_start(i) && (n = at(i, w_.pull)) && content_at(i + n) &&
            (n > 1 ? u32view(U"下一个出来").find(f_[i + n]) == u32view::npos
                   : u32view(U"近上本今昨前去这当").find(f_[i + n]) != u32view::npos)) {
            put(i, i + n, u32());
            return i + n;
        }
        // 美元、欧元各一列: one column each of the values listed.
        if ((n = at(i, w_.columns)) && i && !clause_start(i)) {
            size_t k = i;
            while (k && !jargon_pause(f_[k - 1])) --k;
            if (u32view(f_).substr(k, i - k).find_first_of(U"、和及与/") != u32view::npos) {
                put(i, i + n, u32());
                return i + n;
            }
        }
        if ((n = at(i, w_.latest))) {
            put(i, i + n, U"最新");
            return i + n;
        }
        if ((n = at(i, w_.snapshot))) {
            size_t end = i + n;
            end += at(end, w_.snapshot_tail);
            if (end < f_.size() && f_[end] == U'的') ++end;
            // 最新快照 → 最新; a snapshot named alone is the latest one.
            bool alone = clause_start(i) && !content_at(end);
            put(i, end, alone ? U"最新" : u32());
            return end;
        }
        return i + 1;
    }
};

}  // namespace

namespace {

void apply(u32view question, const std::vector<Edit>& edits, QueryReading& out) {
    size_t at = 0;
    for (const Edit& e : edits) {
        out.question += question.substr(at, e.start - at);
        out.question += e.text;
        u32view read = e.text;
        while (!read.empty() && read[0] == U'，') read.remove_prefix(1);  // the pause before a condition
        while (!read.empty() && read.back() == U'，') read.remove_suffix(1);
        out.read.emplace_back(trimmed(question.substr(e.start, e.end - e.start)), u32(read));
        at = e.end;
    }
    out.question += question.substr(at);
    out.changed = out.changed || !edits.empty();
}

QueryReading read_query_syntax_clauses(u32view question, py::handle adapter) {
    QueryReading out;
    if (std::none_of(question.begin(), question.end(),
                     [](char32_t c) { return rt::is_ascii_letter(c) || c == U'=' || c == U'>' || c == U'_'; }))
        return out;
    u32 folded = coverage_words::fold(question);
    Reader r(question, tokens(question, folded), adapter);
    if (!r.triggered()) return out;
    r.read();
    apply(question, r.edits(), out);
    return out;
}

}  // namespace

QueryReading read_query_syntax(u32view question, py::handle adapter) {
    // A literal pre-check: half-SQL writes ASCII words or operators, slots a separator, jargon its words.
    bool marked = std::any_of(question.begin(), question.end(), [](char32_t c) {
        return rt::is_ascii_letter(c) || c == U'=' || c == U'>' || c == U'_' || c == U'：' || c == U':' ||
               c == U'为' || rt::is_space(c) || c == U'行' || c == U'列' || c == U'值' || c == U'放' || c == U'拖' || c == U'拉' || c == U'切' ||
               c == U'筛' || c == U'过' || c == U'求';
    });
    bool jargon = may_hold_jargon(question);
    if (!marked && !jargon) return QueryReading();
    QueryReading out;
    u32 text(question);
    auto then = [&](QueryReading r) {
        if (!r.changed) return;
        out.read.insert(out.read.end(), r.read.begin(), r.read.end());
        text = std::move(r.question);
        out.changed = true;
    };
    // Labelled slots first; the text they are read as may still hold jargon or a clause (国家 in (德国, 英国)).
    if (marked) {
        u32 folded = coverage_words::fold(text);
        if (text.find(U'放') != u32::npos || text.find(U'拖') != u32::npos || text.find(U'拉') != u32::npos ||
            text.find(U'挪') != u32::npos || text.find(U'移') != u32::npos) {
            Reader drag_names(text, {}, adapter);
            std::vector<Edit> drags = read_drags(text, folded, drag_names);
            if (!drags.empty()) {
                QueryReading read;
                apply(text, drags, read);
                then(std::move(read));
                folded = coverage_words::fold(text);
            }
        }
        if (text.find(U'到') != u32::npos || text.find(U'切') != u32::npos) {
            std::vector<Edit> switches = read_table_switch(text, folded, adapter);
            if (!switches.empty()) {
                QueryReading read;
                apply(text, switches, read);
                then(std::move(read));
                folded = coverage_words::fold(text);
            }
        }
        Reader names(text, {}, adapter);
        if (auto slots = read_slots(text, folded, names); slots && !slots->empty()) {
            QueryReading first;
            apply(text, *slots, first);
            then(std::move(first));
        }
    }
    if (jargon) {
        std::vector<Edit> edits = JargonReader(text).read();
        if (!edits.empty()) {
            QueryReading read;
            apply(text, edits, read);
            then(std::move(read));
        }
    }
    then(read_query_syntax_clauses(text, adapter));
    if (out.changed) out.question = text;
    return out;
}

void disclose_query_syntax(py::handle contract, const QueryReading& reading) {
    if (!reading.changed || !equals(rt::get(contract, "status"), "planned")) return;
    py::object answer = rt::get(contract, "answer_contract");
    if (!rt::is_dict(answer)) return;
    py::object list = rt::get(answer, "required_disclosures_zh");
    if (!rt::is_list(list)) return;
    std::string words;
    for (const auto& [typed, read] : reading.read) {
        if (read.empty()) continue;
        words += (words.empty() ? "「" : "、「") + rt::u32to8(typed) + "」按「" + rt::u32to8(read) + "」";
    }
    if (words.empty()) return;
    py::reinterpret_borrow<py::list>(list).append(
        rt::from_utf8("问题里的类 SQL、字段槽位与报表用语写法" + words + "理解查询；结论须说明按该理解查询。"));
}

}  // namespace harbex::kestrun
