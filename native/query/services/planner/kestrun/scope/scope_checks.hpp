// Parts of a question that no query applies on its own: a numeric condition
// on a metric, a time grain the plan does not group by, a window beyond the
// calendar. Each is found here and turned into a question by the gates of
// the model contract, never dropped. Also the one-day window of a snapshot
// metric.
#pragma once

#include "rt/all.hpp"

#include <optional>

namespace harbex::kestrun {

// One passage of the question: its text as the user wrote it, offsets in
// code points of the text that was searched.
struct Passage {
    rt::u32 text;
    size_t start;
    size_t end;
};

// The numeric conditions on a metric (销量超过500, 广告费不低于1000,
// 库存小于10), searched in the question as written. A condition is quoted
// with the metric word right before it when one of metric_labels ends there.
std::vector<Passage> numeric_metric_conditions(rt::u32view query, const std::vector<rt::u32view>& metric_labels);
// Whether the text holds a numeric condition at all.
bool numeric_condition_in(rt::u32view query);

// The time grains a question names outside negated passages (每个月, 按周,
// 按天), each once, as (grain, passage) in text order; grains are "hour",
// "day", "week", "month", "quarter" and "year". Searched in the normalised
// question; two periods asked for each (10月和11月分别) are read at
// reference_date, the window record's text of its day (none: today).
std::vector<std::pair<const char*, Passage>> requested_time_grains(rt::u32view normalized_query,
                                                                   py::handle reference_date = py::handle());
// The grain a time dimension of the plan groups by; none for other fields.
const char* dimension_grain(py::handle dimension);
// That grain, for a field that is a time field by its name (month_id, week)
// or whose label is a grain's own name (月份, 周); none for the others, so
// 周转仓, which holds 周, is no week.
const char* grain_field(py::handle dimension);

// The time grains a plan groups by follow the question: a coarser-than-day
// time dimension (week, month, ...) that the question asks for by no grain
// word leaves the dimensions, unless the caller named it; and each grain the
// question asks for that no dimension groups by brings the first authorised
// dimension of that grain (a copy marked "semantic_alias"). grain_query is
// the normalised question without dataset names; window is the question's
// window record (corlith.parse), or none.
void group_by_requested_grains(py::list& dimensions, py::handle grain_query, py::handle authorized_dimensions,
                               py::handle window);

// The date-window record of corlith.parse; none when the wording leaves the
// calendar (the parser's OverflowError), which the caller turns into a
// question.
std::optional<py::object> parse_time_window(py::handle query);

// The normalised question with every dataset name blanked (names_zh maps
// aliases to Chinese names): a name that holds a trend or grain word asks
// for no breakdown.
py::str without_dataset_names(py::handle query, py::handle names_zh);

// The questions the gates ask for what no query applies: (reason code,
// Chinese message) for a window beyond the calendar, each numeric condition
// on a metric (in query, as written), and each grain named in grain_query
// (the question without dataset names) that no dimension groups by.
std::vector<std::pair<const char*, py::str>> unapplied_scope(py::handle query, py::handle grain_query,
                                                             py::handle metric_records, py::handle dimensions,
                                                             bool window_out_of_range, py::handle window);

void bind_scope_checks(py::module_& m);
void bind_snapshot_scope(py::module_& m);

}  // namespace harbex::kestrun
