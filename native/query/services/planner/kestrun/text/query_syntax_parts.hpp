// The parts of the half-SQL reader (query_syntax.cpp) that other files of
// it share: an edit of the question, a name a stretch gives, and the
// readers of slots, sheet switches, drags (query_slots.cpp) and analysts'
// jargon (query_jargon.cpp).
#pragma once

#include "rt/all.hpp"

#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <vector>

namespace harbex::kestrun::query_syntax_parts {

using rt::u32;
using rt::u32view;

struct Edit {
    size_t start, end;
    u32 text;
};

enum class N { metric, field, grain };

struct Name {
    N kind;
    u32 out;    // as the wording writes it
    u32 label;  // the catalogue's label where one name gives it (channel: 渠道); else out
    u32 stands_for = {};  // what it names: the lexicon's labels, or the column's label (empty: out)
};

// The name a whole stretch gives (one token: 销售额, ad_spend, 日期), read
// as a clause's column is.
struct ColumnNames {
    virtual ~ColumnNames() = default;
    virtual std::optional<Name> name_of(u32view text) = 0;
    // The Chinese name of the dataset a whole stretch names (订单销售趋势 for
    // order_sale_trend_set, ds_order_sales or t_30101); nullopt when it names none.
    virtual std::optional<u32> dataset_of(u32view) { return std::nullopt; }
};

inline bool is_quote(char32_t c) {
    return c == U'\'' || c == U'"' || c == U'\u2018' || c == U'\u2019' || c == U'\u201c' || c == U'\u201d';
}

// A country named in English (Germany, US) as the catalogue writes it; any
// other word as it is.
u32 english_country(const u32& v);

// The grains a grouping may name, each with the word 按 takes.
const std::unordered_map<u32, u32>& grains();

// The words, longest first.
std::vector<u32> longest_first(std::initializer_list<const char*> words);

// A stretch without the blanks, quotes and breaks around it.
u32 trimmed(u32view v);

// The labelled slots of a question that opens with one, read; nullopt when
// it does not.
std::optional<std::vector<Edit>> read_slots(u32view raw, u32view f, ColumnNames& names);

// A switch to another sheet, by the one dataset whose name holds its word.
std::vector<Edit> read_table_switch(u32view raw, u32view f, py::handle adapter);

// Fields and figures dragged to a pivot table's areas.
std::vector<Edit> read_drags(u32view raw, u32view f, ColumnNames& names);

// A correction said as a contrast (不是X，是Y; 要Y，不是X): the edits that
// drop the stretch not meant when both name things of one kind;
// may_hold_contrast is the literal pre-check.
bool may_hold_contrast(u32view q);
std::vector<Edit> read_contrast(u32view q, ColumnNames& names);

// Two figures divided (毛利/销售额, 广告花费÷广告销售额, A除以B): the edit
// that reads them as the ratio the catalogue holds when one of its ratios
// divides exactly those figures; otherwise unclear is set to the division as
// typed (asked: no field holds it) and no edit is made.
bool may_hold_division(u32view q);
std::vector<Edit> read_ratios(u32view q, ColumnNames& names, u32& unclear);

// A bare % (not a number's) after a figure that is a sum, with no share,
// change or comparison named: the figure's label (asked: the sum is no rate);
// empty when the percent is a rate's or says nothing of its own.
bool may_hold_percent(u32view q);
u32 percent_of_sum(u32view q, ColumnNames& names);

// A correction in passing (按品牌，哦按平台分; 近7天，改成近14天吧; 不对，是VC;
// 算了不用排序): the edit that puts the reading meant where the reading of
// its kind was said, or drops the reading no longer wanted; unclear: the
// correction as typed when what it corrects is not one reading of its kind.
struct Repair {
    std::vector<Edit> edits;
    u32 unclear;
};
Repair read_repair(u32view q, ColumnNames& names);

// A request for a chart or a format (画个柱状图, 导出Excel, 表格形式): the
// edits that drop it, with a share beside a grouping it draws;
// may_hold_chart is the literal pre-check.
bool may_hold_chart(u32view q);
std::vector<Edit> read_chart_requests(u32view q);

// Analysts' and dashboard users' words; may_hold_jargon is the literal pre-check.
bool may_hold_jargon(u32view q);
std::vector<Edit> read_jargon(u32view raw);

}  // namespace harbex::kestrun::query_syntax_parts
