// The gate of every pattern: the cues a text needs before the pattern can
// match in it. A gate lists masks; the text must have a cue of each of them.
// A gate may only ever turn away texts the pattern cannot match in, so each
// one is written from its pattern's alternatives, and the test probe holds
// every gate against matches generated from its pattern.
#pragma once

#include "cues.hpp"

#include <array>
#include <utility>
#include <vector>

namespace harbex::corlith {

struct Gate {
    std::array<uint64_t, 2> masks{};
    constexpr bool open(Cues c) const {
        for (uint64_t m : masks)
            if (m != 0 && !c.has(m)) return false;
        return true;
    }
};

namespace gate {
using cue::any;
using cue::kDateMark;
using cue::kDigit;
using cue::kLatin;
using cue::kM;
using cue::kMonthLetter;
using cue::kQ;
using cue::kTwo;
using cue::kV;
using cue::kW;
using cue::kY;
using cue::of;

// Every all-time wording names 史, 时(间/段) or 日期.
inline constexpr Gate all_time{{any(U"史时日"), any(U"史间段期")}};
inline constexpr Gate negated_span{{any(U"拒排剔过不无禁别忽去非勿")}};
// 同比/环比/对比/相比 hold 比 and the year-ago wordings 同; a clause opened
// by 较, 跟, 与 or 和 names a period that holds 上 or 同.
inline constexpr Gate comparison_clause{{any(U"比同较跟与和"), any(U"比同上")}};
// 环比, 对比上; 上一个, 上期, (前/上)...周期; 较上, 与上, 跟上, 和上.
inline constexpr Gate compare_prev{{any(U"比上前"), any(U"比一期较与跟和")}};
inline constexpr Gate compare_yoy{{of(U'同'), any(U"比去")}};
inline constexpr Gate month{{kDigit, of(U'月')}};
inline constexpr Gate english_month{{kTwo, kMonthLetter}};
inline constexpr Gate numeric_month{{kTwo, kDateMark}};
inline constexpr Gate comparison_cue{{kV | any(U"比与和较")}};
inline constexpr Gate absolute_range{{kTwo, kDateMark | any(U"至到~～—–")}};
inline constexpr Gate single_date{{kDigit, kDateMark | of(U'月')}};
inline constexpr Gate any_year{{kTwo}};
inline constexpr Gate year_quarter{{kTwo, kQ | of(U'季')}};
inline constexpr Gate named_year_quarter{{kQ | of(U'季'), of(U'年')}};
// 第...季度, 一季度, or Q and a number.
inline constexpr Gate bare_quarter{{kQ | of(U'季')}};
inline constexpr Gate quarter_to_date{{kQ | of(U'季'), kQ | any(U"本这初今")}};
inline constexpr Gate previous_quarter{{of(U'季'), any(U"上前")}};
inline constexpr Gate recent_half_year{{of(U'半'), any(U"近最过")}};
inline constexpr Gate half_year{{kLatin | of(U'半'), kDigit | of(U'年')}};
inline constexpr Gate whole_year{{kTwo, of(U'年')}};
inline constexpr Gate year_to_date{{kY | of(U'年'), kY | any(U"今本初")}};
inline constexpr Gate last_year{{of(U'年'), any(U"去上前")}};
inline constexpr Gate last_n_units{{any(U"近最前过这"), kLatin | any(U"天日周季月年")}};
inline constexpr Gate three_days_ago{{of(U'前'), any(U"天日")}};
inline constexpr Gate two_days_ago{{of(U'前'), any(U"天日")}};
inline constexpr Gate yesterday{{of(U'昨')}};
inline constexpr Gate today{{any(U"今当"), any(U"天日")}};
inline constexpr Gate week_to_date{{kW | of(U'周'), kW | any(U"本这初")}};
inline constexpr Gate last_week{{of(U'周'), of(U'上')}};
inline constexpr Gate month_to_date{{kM | of(U'月'), kM | any(U"本这初")}};
inline constexpr Gate this_month{{of(U'月'), any(U"本这当")}};
inline constexpr Gate last_month{{of(U'月'), of(U'上')}};
inline constexpr Gate yearless_range{{kDigit, kDateMark | any(U"至到~～—–")}};
}  // namespace gate

// Every gated pattern of the grammar with its gate, for the test probe.
inline std::vector<std::pair<const rt::Regex*, Gate>> gated_patterns() {
    const Grammar& g = grammar();
    return {
        {&g.all_time, gate::all_time},
        {&g.negated_span, gate::negated_span},
        {&g.comparison_clause, gate::comparison_clause},
        {&g.compare_prev, gate::compare_prev},
        {&g.compare_yoy, gate::compare_yoy},
        {&g.month, gate::month},
        {&g.month_written, gate::month},
        {&g.english_month, gate::english_month},
        {&g.english_month_written, gate::english_month},
        {&g.numeric_month, gate::numeric_month},
        {&g.comparison_cue, gate::comparison_cue},
        {&g.absolute_range, gate::absolute_range},
        {&g.absolute_range_written, gate::absolute_range},
        {&g.single_date, gate::single_date},
        {&g.any_year, gate::any_year},
        {&g.year_quarter, gate::year_quarter},
        {&g.named_year_quarter, gate::named_year_quarter},
        {&g.bare_quarter, gate::bare_quarter},
        {&g.quarter_to_date, gate::quarter_to_date},
        {&g.previous_quarter, gate::previous_quarter},
        {&g.recent_half_year, gate::recent_half_year},
        {&g.half_year, gate::half_year},
        {&g.whole_year, gate::whole_year},
        {&g.year_to_date, gate::year_to_date},
        {&g.last_year, gate::last_year},
        {&g.last_n_units, gate::last_n_units},
        {&g.three_days_ago, gate::three_days_ago},
        {&g.two_days_ago, gate::two_days_ago},
        {&g.yesterday, gate::yesterday},
        {&g.today, gate::today},
        {&g.week_to_date, gate::week_to_date},
        {&g.last_week, gate::last_week},
        {&g.month_to_date, gate::month_to_date},
        {&g.this_month, gate::this_month},
        {&g.last_month, gate::last_month},
        {&g.yearless_range, gate::yearless_range},
    };
}

}  // namespace harbex::corlith
