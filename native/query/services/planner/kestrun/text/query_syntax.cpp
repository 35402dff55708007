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
#include "text/query_syntax_parts.hpp"
#include "metadata_snapshot.hpp"

#include "plan_records.hpp"
#include "text/coverage_words.hpp"
#include "text/english_countries.hpp"
#include "text/lexicon.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun {

using rt::u32;
using rt::u32view;
using namespace query_syntax_parts;

namespace query_syntax_parts {

// A country named in English (Germany, US) as the catalogue writes it; any
// other word as it is.
u32 english_country(const u32& v) {
    const char32_t* value = english_country_value(coverage_words::fold(v), v);
    return value ? u32(value) : v;
}

}  // namespace query_syntax_parts

namespace {

enum class T { word, cjk, quoted, punct };

struct Tok {
    T kind;
    size_t start, end;  // the stretch of the question, quotes included
    u32 text;           // folded (words, punctuation); as typed (Chinese, a quoted value's inside)
};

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

}  // namespace

namespace query_syntax_parts {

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

}  // namespace query_syntax_parts

namespace {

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

class Reader : public ColumnNames {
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
            if (k.kind == T::word && k.text.find(U'_') != u32::npos && (name_at(i) || dataset_id_at(i))) return true;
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
    std::optional<Name> name_of(u32view text) override {
        std::vector<Tok> saved = std::move(t_);
        t_ = tokens(text, coverage_words::fold(text));
        std::optional<Name> n = t_.size() == 1 ? name_at(0) : std::nullopt;
        t_ = std::move(saved);
        return n;
    }

    std::optional<u32> dataset_of(u32view text) override {
        auto d = datasets().find(coverage_words::fold(trimmed(text)));
        if (d == datasets().end()) return std::nullopt;
        return d->second;
    }

  private:
    static constexpr size_t npos = static_cast<size_t>(-1);

    u32view raw_;
    std::vector<Tok> t_;
    py::handle adapter_;
    std::vector<Edit> edits_;
    std::vector<u32> grouped_, selected_fields_;
    size_t select_edit_ = npos;
    bool columns_read_ = false, datasets_read_ = false;
    std::unordered_map<u32, Name> columns_;
    std::unordered_set<u32> column_names_;  // the catalogue's own column names (price, country_name)
    std::unordered_map<u32, u32> datasets_;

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
            if (!column.empty()) {
                columns_.emplace(column, n);
                column_names_.insert(column);
            }
            columns_.emplace(label, n);
        }
        return columns_;
    }

    // The business datasets by every name the catalogue gives them (its
    // Chinese name, its description, its name, its alias and its table,
    // t_30201), each with its Chinese name; read once, when first asked.
    const std::unordered_map<u32, u32>& datasets() {
        if (datasets_read_) return datasets_;
        datasets_read_ = true;
        if (adapter_.is_none()) return datasets_;
        for (py::handle row : adapter_table(adapter_, AdapterTable::datasets)) {
            if (equals(rt::get(row, "dataset_category"), "query_component")) continue;
            py::object shown = rt::get(row, "display_name_zh");
            if (!rt::is_str(shown) || !rt::truthy(shown)) continue;
            u32 name = rt::u8to32(rt::to_utf8(shown));
            for (const char* key : {"display_name_zh", "description", "dataset_name", "dataset_alias"}) {
                u32 k = coverage_words::fold_text(rt::get(row, key));
                if (!k.empty()) datasets_.emplace(k, name);
            }
            py::object table = rt::get(row, "table_id");
            if (!table.is_none() && rt::truthy(table))
                datasets_.emplace(U"t_" + coverage_words::fold(rt::u8to32(py::str(table).cast<std::string>())), name);
        }
        return datasets_;
    }

    bool names_dataset(const Tok& k) {
        if (k.kind != T::cjk && k.kind != T::word && k.kind != T::quoted) return false;
        return datasets().count(coverage_words::fold(k.text)) > 0;
    }

    // A dataset named by an identifier of the catalogue (order_sale_trend_set,
    // ds_sp_ads, t_30201): its Chinese name, which the readers take for the scope.
    std::optional<u32> dataset_id_at(size_t i) {
        if (i >= t_.size() || (t_[i].kind != T::word && t_[i].kind != T::quoted)) return std::nullopt;
        const u32& text = t_[i].text;
        if (std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x80; })) return std::nullopt;
        auto d = datasets().find(coverage_words::fold(text));
        if (d == datasets().end()) return std::nullopt;
        return d->second;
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
            u32 stands_for;
            for (const auto& l : name.labels) stands_for += u32(l) + U'|';
            return Name{name.kind == lexicon::Kind::metric ? N::metric : N::field, out,
                        ascii && name.labels.size() == 1 ? name.labels[0] : out, std::move(stands_for)};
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
                dataset = datasets().at(coverage_words::fold(t_[j + 1].text)) + U" ";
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
        // order asc, sort desc: the order of the figure asked.
        if ((at(i, "order") || at(i, "sort")) && (at(i + 1, "asc") || at(i + 1, "desc"))) {
            edit(i, i + 2, at(i + 1, "asc") ? U"从低到高" : U"从高到低");
            return i + 2;
        }
        // latest, standing as a clause of its own: 最新.
        if ((at(i, "latest") || at(i, "newest")) && (i == 0 || t_[i - 1].kind == T::punct) &&
            (i + 1 == t_.size() || t_[i + 1].kind == T::punct)) {
            edit(i, i + 1, U"最新");
            return i + 1;
        }
        if (auto d = dataset_id_at(i)) {
            edit(i, i + 1, *d);
            return i + 1;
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
            // A column named as the catalogue names it (price, country_name) is its label.
            bool column = t_[i].kind == T::word && (t_[i].text.find(U'_') != u32::npos ||
                                                    (!adapter_.is_none() && (columns(), column_names_.count(t_[i].text))));
            if (names.size() > 1 || column) edit(i, j, joined(names));
            return j;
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

std::vector<Edit> read_query_syntax_clauses(u32view question, py::handle adapter) {
    if (std::none_of(question.begin(), question.end(),
                     [](char32_t c) { return rt::is_ascii_letter(c) || c == U'=' || c == U'>' || c == U'_'; }))
        return {};
    u32 folded = coverage_words::fold(question);
    Reader r(question, tokens(question, folded), adapter);
    if (!r.triggered()) return {};
    r.read();
    return r.edits();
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
    bool contrast = may_hold_contrast(question);
    bool chart = may_hold_chart(question);
    bool division = may_hold_division(question) || may_hold_percent(question);
    bool repair = std::any_of(question.begin(), question.end(), [](char32_t c) { return c == U'，' || c == U',' || c == U' ' || c == U'—' || c == U'…' || c == U'；' || c == U'。'; });
    if (!marked && !jargon && !contrast && !chart && !repair && !division) return QueryReading();
    QueryReading out;
    u32 text(question);
    // Each reader's edits applied to the text so far; whether there were any.
    auto then = [&](const std::vector<Edit>& edits) {
        if (edits.empty()) return false;
        QueryReading r;
        apply(text, edits, r);
        out.read.insert(out.read.end(), r.read.begin(), r.read.end());
        text = std::move(r.question);
        out.changed = true;
        return true;
    };
    // Two figures divided first: the ratio the catalogue holds, or asked.
    if (division) {
        Reader names(text, {}, adapter);
        then(read_ratios(text, names, out.unclear_ratio));
        if (out.unclear_ratio.empty() && may_hold_percent(text)) out.percent_of_sum = percent_of_sum(text, names);
    }
    // Then a correction in passing: the reading meant stands where the reading of its kind was said.
    if (repair) {
        for (int round = 0; round < 3; ++round) {
            Reader names(text, {}, adapter);
            Repair repair = read_repair(text, names);
            if (!repair.unclear.empty()) {
                out.unclear_correction = repair.unclear;
                break;
            }
            if (!then(repair.edits)) break;
        }
        contrast = may_hold_contrast(text);
        if (!marked && !jargon && !contrast && !chart && !division && !out.changed) return out;
    }
    // A correction said as a contrast: what the writer does not mean is no clause to read.
    if (contrast) {
        Reader names(text, {}, adapter);
        then(read_contrast(text, names));
    }
    // Labelled slots first; the text they are read as may still hold jargon or a clause (国家 in (德国, 英国)).
    if (marked) {
        u32 folded = coverage_words::fold(text);
        if (text.find(U'放') != u32::npos || text.find(U'拖') != u32::npos || text.find(U'拉') != u32::npos ||
            text.find(U'挪') != u32::npos || text.find(U'移') != u32::npos) {
            Reader drag_names(text, {}, adapter);
            if (then(read_drags(text, folded, drag_names))) folded = coverage_words::fold(text);
        }
        if (text.find(U'到') != u32::npos || text.find(U'切') != u32::npos)
            if (then(read_table_switch(text, folded, adapter))) folded = coverage_words::fold(text);
        Reader names(text, {}, adapter);
        if (auto slots = read_slots(text, folded, names)) then(*slots);
    }
    if (jargon) then(read_jargon(text));
    // How the answer is to be shown (a chart, a sheet), after the jargon has read its boards.
    if (chart && may_hold_chart(text)) then(read_chart_requests(text));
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
        rt::from_utf8("问题里的类 SQL、字段槽位与报表用语写法及更正的说法" + words + "理解查询；结论须说明按该理解查询。"));
}

}  // namespace harbex::kestrun
