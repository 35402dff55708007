// Labelled slots, a switch to another sheet and fields dragged to a pivot
// table's areas: each read as the wording the later readers understand.
#include "text/query_syntax_parts.hpp"
#include "metadata_snapshot.hpp"

#include "plan_records.hpp"
#include "text/coverage_words.hpp"

#include <algorithm>
#include <optional>

namespace harbex::kestrun::query_syntax_parts {

namespace {

using rt::u32;
using rt::u32view;

// Labelled slots, as an agent or a form sends them (指标：销售额；维度：平台；
// 时间：上月, metric=sales&period=上周, {"指标": "销售额", "维度": ["平台"]}):
// each slot is a clause, its label owned and its values written as the
// wording the readers understand. A slot whose label is not known, or a
// value not read, stays as typed, so that it is asked.
// A key the form does not know (having=…, "query": …) is a slot of its own, read as
// nothing, so that its value is no part of the slot before it; a field of the
// catalogue as a key (country=德国, "品牌": "北岸") is a filter on that field.
enum class Slot { metric, dimension, time, filter, slice, sort, limit, currency, exclude, dataset, field_key, unknown };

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
                             "统计日期", "日期", "date", "dates", "daterange", "timerange"});
            put(Slot::slice, {"切片", "切片条件"});
            put(Slot::filter, {"筛选", "过滤", "条件", "筛选条件", "过滤条件", "范围", "筛", "限定", "圈定",
                               "只取", "筛选范围", "filter", "filters", "where",
                               "condition", "conditions", "篩選"});
            put(Slot::sort, {"排序", "排序方式", "排序规则", "顺序", "sort", "sort by", "sort_by", "order",
                             "order by", "order_by", "ordering"});
            put(Slot::limit, {"条数", "行数", "返回条数", "显示条数", "取前", "前几", "限制", "limit", "top", "rows",
                              "top n", "top_n", "條數", "topn", "top_k", "topk"});
            // A direction as the key, the figure as its value (desc=销售额, "asc": "ACOS").
            put(Slot::sort, {"desc", "asc", "descending", "ascending", "降序", "升序", "倒序"});
            put(Slot::currency, {"币种", "货币", "币别", "currency", "幣種"});
            put(Slot::exclude, {"排除", "剔除", "不含", "不包括", "除外", "去掉", "筛掉", "过滤掉", "exclude", "excluding",
                                "except"});
            // A form naming the catalogue's keys ({"metric": …, "by": …, "dataset": …}).
            put(Slot::dimension, {"by"});
            put(Slot::dataset, {"dataset", "datasets", "data set", "data_set", "table", "数据集", "数据源", "数据表"});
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
    // The label touches its separator (metric=销量, time: 上周, "dim": …), as a
    // key=value or YAML form writes it: such a slot also opens after a blank.
    bool keyed = false;
    // A direction the label itself gives (desc=销售额): 1 from high to low, 2 from low to high.
    int order = 0;
    size_t key = 0, key_end = 0;  // a field key's name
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
        size_t closed = i + label.size();
        while (closed < f.size() && is_quote(f[closed])) ++closed;
        while (closed < f.size() && rt::is_space(f[closed]) && closed + 1 < f.size() &&
               (rt::is_space(f[closed + 1]) || f[closed + 1] == U'=' || f[closed + 1] == U':'))
            ++closed;  // metric = 销量
        bool keyed = closed < f.size() && slot_sep(f[closed]);
        if (j < f.size() && (slot_sep(f[j]) || (chinese && f[j] == U'为'))) ++j;
        else if (!(j > blanks && j < f.size() && blank_parts(label) && !slot_break(f[j]))) continue;
        while (j < f.size() && slot_pad(f[j])) ++j;
        SlotAt at{slot, start, j};
        at.keyed = keyed;
        if (slot == Slot::sort) {
            static const std::vector<u32>& down = rt::make_kept<std::vector<u32>>(
                coverage_words::u32s({"desc", "descending", "降序", "倒序"}));
            static const std::vector<u32>& up =
                rt::make_kept<std::vector<u32>>(coverage_words::u32s({"asc", "ascending", "升序"}));
            if (std::find(down.begin(), down.end(), label) != down.end()) at.order = 1;
            else if (std::find(up.begin(), up.end(), label) != up.end()) at.order = 2;
        }
        return at;
    }
    return std::nullopt;
}

// A key that is no label of the form, touching its separator (country=德国,
// "品牌": "北岸", having=…): a field of the catalogue is a filter on it, whose
// value is one word (a quoted one up to its closing quote); any other key
// written as an identifier (having=, query:) or before = is unknown.
std::optional<SlotAt> key_at(u32view raw, u32view f, size_t i, ColumnNames& names) {
    size_t start = i;
    while (i < f.size() && slot_pad(f[i])) ++i;
    size_t e = i;
    while (e < f.size() && e - i <= 24 && !rt::is_space(f[e]) && !slot_break(f[e]) && !slot_sep(f[e]) &&
           !is_quote(f[e]) && f[e] != U'为')
        ++e;
    if (e == i || e - i > 24) return std::nullopt;
    size_t sep = e;
    while (sep < f.size() && is_quote(f[sep])) ++sep;
    if (sep >= f.size() || !slot_sep(f[sep])) return std::nullopt;
    size_t v = sep + 1;
    while (v < f.size() && rt::is_space(f[v])) ++v;
    if (v >= f.size() || slot_break(f[v])) return std::nullopt;
    auto n = names.name_of(raw.substr(i, e - i));
    if (n && n->kind == N::field) {
        SlotAt at{Slot::field_key, start, v, true};
        at.keyed = true;
        at.key = i;
        at.key_end = e;
        return at;
    }
    bool ident = rt::is_ascii_letter(f[i]) &&
                 std::all_of(f.begin() + i, f.begin() + e, [](char32_t c) { return rt::is_ascii_alnum(c) || c == U'_'; });
    if (!ident && f[sep] != U'=') return std::nullopt;
    SlotAt at{Slot::unknown, start, v};
    at.keyed = true;
    return at;
}

}  // namespace

u32 trimmed(u32view v) {
    size_t a = 0, b = v.size();
    while (a < b && (slot_pad(v[a]) || slot_break(v[a]))) ++a;
    while (b > a && (slot_pad(v[b - 1]) || slot_break(v[b - 1]))) --b;
    return u32(v.substr(a, b - a));
}

namespace {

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
    SlotReader(ColumnNames& names) : names_(names) {}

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
                if (has(next, U"=") || has(next, U"：") || has(next, U":") || has(next, U"<>") || has(next, U"≠") || has(next, U"不含") ||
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
            {U"!=", false}, {U"<>", false}, {U"≠", false}, {U"==", true}, {U"=", true}, {U"：", true}, {U":", true}};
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
    u32 sort(u32view v, int order = 0) {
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
        if (order) {
            // desc=销售额: the label's direction, the value's figure (the slot's first with none).
            u32 rest = trimmed(v);
            u32 m = first_metric_;
            if (!rest.empty()) {
                N kind;
                m = name(rest, &kind);
                if (kind != N::metric) return u32();
            }
            if (m.empty()) return u32();
            return m + (order == 2 ? U"从低到高" : U"从高到低");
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

    // The dataset by any name the catalogue gives it, as its Chinese name; "" for one it does not.
    u32 dataset(u32view v) {
        auto d = names_.dataset_of(v);
        return d ? *d : u32();
    }

    // 排除：十二部、二部 → 不含十二部和二部; an empty slot as typed.
    static u32 excluded(u32view v) {
        u32 out;
        for (const u32& item : slot_items(v)) out += (out.empty() ? U"不含" : U"和") + item;
        return out;
    }

    const u32& first_metric() const { return first_metric_; }

  private:
    ColumnNames& names_;
    u32 first_metric_;
};

// The labelled slots of a question that opens with one, read; nullopt when
// it does not.
}  // namespace

std::optional<std::vector<Edit>> read_slots(u32view raw, u32view f, ColumnNames& names) {
    // The first slot opens the question or a clause of it: what stands before it is left as typed.
    // A pivot area or a filter run into its condition may also open after a blank or a colon
    // (上周 求和项:毛利, 透视一下：行放国家).
    auto opens_after = [&](size_t i, bool word) {
        return slot_break(f[i]) || (word && (rt::is_space(f[i]) || f[i] == U'：' || f[i] == U':'));
    };
    // A key=value form may open with a field's key (country=德国 metric=广告费): the first
    // label then opens after the blank that ends the key's one-word value.
    std::optional<SlotAt> lead;
    std::optional<SlotAt> first;
    for (size_t i = 0; i < f.size() && !first; ++i) {
        first = slot_at(f, i);
        if (!first || !i) continue;
        if (opens_after(i - 1, first->word)) {
            first->start = i - 1;
        } else if (first->keyed && rt::is_space(f[i - 1])) {
            auto k = key_at(raw, f, 0, names);
            size_t e = k ? k->value : 0;
            while (e < i && !rt::is_space(f[e]) && !slot_break(f[e])) ++e;
            size_t b = e;
            while (b < i && rt::is_space(f[b])) ++b;
            if (k && k->slot == Slot::field_key && e > k->value && b == i) {
                lead = k;
                first->start = e;
            } else if (!first->tight) {
                first.reset();
            }
        } else if (!first->tight) {
            first.reset();
        }
    }
    if (!first) return std::nullopt;
    std::vector<SlotAt> slots;
    if (lead) slots.push_back(*lead);
    slots.push_back(*first);
    bool keyed = first->keyed;  // a key=value form: a key that is no label may open a slot
    for (size_t i = first->value; i + 1 < f.size(); ++i) {
        auto s = slot_at(f, i + 1);
        if (!s && keyed && (slot_break(f[i]) || rt::is_space(f[i]))) s = key_at(raw, f, i + 1, names);
        if (!s) continue;
        if (opens_after(i, s->word || s->keyed)) s->start = i;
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
        if (slots[k].slot == Slot::field_key && e < ends[k] && is_quote(f[e])) {
            // "国家": "United States": the value is what its quotes hold.
            size_t q = e + 1;
            while (q < ends[k] && !is_quote(f[q])) ++q;
            if (q < ends[k]) {
                ends[k] = q + 1;
                continue;
            }
        }
        while (e < ends[k] && !rt::is_space(f[e]) && !(slot_break(f[e]) && f[e] != U'、' && f[e] != U'/')) {
            ++e;
            // brand=北岸,星遥: a comma goes on with the values, up to a stretch that is a key of its own.
            if (slots[k].slot == Slot::field_key && e + 1 < ends[k] && (f[e] == U',' || f[e] == U'，') &&
                !rt::is_space(f[e + 1]) && !slot_break(f[e + 1]) && !is_quote(f[e + 1])) {
                size_t n = e + 1;
                while (n < ends[k] && !rt::is_space(f[n]) && !slot_break(f[n]) && !slot_sep(f[n])) ++n;
                if (n >= ends[k] || !slot_sep(f[n])) ++e;
            }
        }
        // A pivot area's value run into the words after it (行:月份值:毛利求和上季度) ends where
        // the longest name it opens with ends.
        if (slots[k].slot != Slot::filter && slots[k].slot != Slot::field_key && e - slots[k].value > 1 && !names.name_of(raw.substr(slots[k].value, e - slots[k].value))) {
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
            case Slot::sort: text = r.sort(v, slots[k].order); break;
            case Slot::limit: text = SlotReader::limit(v); break;
            case Slot::currency: text = SlotReader::currency(v); break;
            case Slot::exclude: text = SlotReader::excluded(v); break;
            case Slot::dataset: text = r.dataset(v); break;
            case Slot::field_key:
                text = r.condition(trimmed(raw.substr(slots[k].key, slots[k].key_end - slots[k].key)) + U"=" + v);
                break;
            case Slot::unknown: break;
        }
        // A sort, a limit or a currency not read stays as typed, its label too (排序：按国家 is no grouping).
        bool bare = slots[k].slot == Slot::sort || slots[k].slot == Slot::limit || slots[k].slot == Slot::currency ||
                    slots[k].slot == Slot::exclude || slots[k].slot == Slot::dataset || slots[k].slot == Slot::unknown;
        if (bare && text.empty()) continue;
        if (k + 1 < slots.size() && end == slots[k + 1].start) text += U"，";
        if (k == 0 && slots[0].start) text = U"，" + text;  // the pause before a slot inside the question
        edits.push_back({slots[k].start, end, std::move(text)});
    }
    return edits;
}

namespace {

// A switch to another sheet (切到广告那张表, 切换到库存的数据集, 换到订单那个表):
// the one dataset whose name holds the word, by its name; a word no name or
// several names hold stays as typed, so that it is asked.

}  // namespace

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

namespace {

// A field or a figure dragged to a pivot table's area (把日期拖到行上, 把销量放到值区域,
// 将品牌拉到列里, 国家放行, 毛利放在值里): 按X for the rows and columns, X for the
// values; a name no lexicon gives, or a figure dragged to the rows, stays as typed.
}  // namespace

std::vector<Edit> read_drags(u32view raw, u32view f, ColumnNames& names) {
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


}  // namespace harbex::kestrun::query_syntax_parts
