// Every fixed Chinese text of the parser: the window labels and their pieces,
// the comparison labels, and the two role values of the record.
#pragma once

namespace harbex::corlith::labels {

// Main windows, dates and quarters.
inline constexpr const char* kAllTime = "全部时间（用户明确要求不加日期筛选）";
inline constexpr const char* kRangeOpen = "明确日期范围 ";
inline constexpr const char* kRangeJoin = " 至 ";
// A day or period whose year was named and that is still to come.
inline constexpr const char* kNotComeOpen = "；尚未到来（";
inline constexpr const char* kMonthRangeOpen = "明确月份范围 ";
inline constexpr const char* kQuarterMid = "年第";
inline constexpr const char* kQuarterClose = "季度";
inline constexpr const char* kQuarterToDate = "本季度（季度首日至今天）";
inline constexpr const char* kPreviousQuarterOpen = "上季度（";
inline constexpr const char* kPreviousQuarterClose = "季度）";
inline constexpr const char* kSingleDay = "（单日）";
inline constexpr const char* kYear = "年";
inline constexpr const char* kNaturalMonthClose = "月（自然月）";

// Main windows, years and relative spans.
inline constexpr const char* kRecentHalfYear = "近半年（按180天计，含今天）";
inline constexpr const char* kFirstHalf = "年上半年";
inline constexpr const char* kSecondHalf = "年下半年";
inline constexpr const char* kWholeYear = "年全年";
inline constexpr const char* kYearToDate = "今年（1月1日至今天）";
inline constexpr const char* kLastYearOpen = "去年（";
inline constexpr const char* kLastYearClose = "年全年）";
inline constexpr const char* kRecent = "近";
inline constexpr const char* kDaysClose = "天（含今天）";
inline constexpr const char* kWeeksClose = "周（含今天）";
inline constexpr const char* kQuartersMid = "个季度（按";
inline constexpr const char* kMonthsMid = "个月（按";
inline constexpr const char* kYearsMid = "年（按";
inline constexpr const char* kCountedDaysClose = "天计，含今天）";
inline constexpr const char* kThreeDaysAgo = "大前天";
inline constexpr const char* kTwoDaysAgo = "前天";
inline constexpr const char* kYesterday = "昨天";
inline constexpr const char* kToday = "今天";
inline constexpr const char* kWeekToDate = "本周（周一至今天）";
inline constexpr const char* kLastWeek = "上周（周一至周日）";
inline constexpr const char* kMonthToDate = "本月（1日至今天）";
inline constexpr const char* kThisMonth = "本月（整月，1日至月末）";
inline constexpr const char* kLastMonth = "上月（自然月）";
inline constexpr const char* kMonthBeforeLastOpen = "上上个月（";
inline constexpr const char* kSamePeriodOfLastMonth = "上月同期（";
inline constexpr const char* kNow = "当前（今天，最新数据）";
inline constexpr const char* kYearBeforeLastOpen = "前年（";
// A period still under way, cut at today.
inline constexpr const char* kCutAtToday = "（截至今天）";
inline constexpr const char* kNoteOpen = "；未写";
inline constexpr const char* kYearlessOpen = "；未写年份，按最近一次的";
inline constexpr const char* kYearlessClose = "年）计";
inline constexpr const char* kYearOfFirstOpen = "；未写年份，按前一时段的年份（";
inline constexpr const char* kDefaultOpen = "默认近";
inline constexpr const char* kDefaultClose = "天（含今天，未识别到明确时间表述）";

// Comparison periods.
inline constexpr const char* kYearOverYear = "同比（去年同期）";
inline constexpr const char* kPreviousMonth = "环比（上一个自然月）";
inline constexpr const char* kPreviousQuarter = "环比（上一个自然季度）";
inline constexpr const char* kPreviousYear = "环比（上一个自然年）";
inline constexpr const char* kEqualLengthOpen = "环比（上一个等长";
inline constexpr const char* kEqualLengthClose = "天周期）";
inline constexpr const char* kExplicitRange = "显式对比周期";
inline constexpr const char* kExplicitMonth = "显式对比自然月";
inline constexpr const char* kExplicitNamed = "显式对比周期（";
inline constexpr const char* kSamePeriodLastMonth = "环比（上月同期）";
inline constexpr const char* kSamePeriodLastWeek = "环比（上周同期）";
inline constexpr const char* kSamePeriodLastQuarter = "环比（上季度同期）";
inline constexpr const char* kPeriodBefore = "环比（前一";
inline constexpr const char* kPeriodsBefore = "环比（前";

// Comparison types and record role values.
inline constexpr const char* kTypeExplicit = "explicit_period";
inline constexpr const char* kTypeYearOverYear = "yoy";
inline constexpr const char* kTypePeriodOverPeriod = "period_over_period";
inline constexpr const char* kResolutionSource = "system_clock_asia_shanghai";
// The reference day came from the caller, not from the clock.
inline constexpr const char* kResolutionFromCaller = "caller_supplied_date";
inline constexpr const char* kYearFromQuery = "explicit_query";
inline constexpr const char* kYearFromToday = "current_date";

}  // namespace harbex::corlith::labels
