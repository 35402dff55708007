// The calendar of named days, as data: one row per holiday or shopping day,
// with every name sellers give it (Chinese and English), the rule that finds
// its day in a year and, for the official holidays, the days off around it.
// A small grammar of words around a day (当天, 那周, 期间, 之后, 之前, 到,
// 和) applies to every row alike. A day without a year is the latest one
// that has begun; a day whose year is named but that is still to come reads
// as that day, labelled as not yet come, so that the planner asks.
#include "named_days.hpp"

#include "labels.hpp"
#include "window.hpp"
#include "window_text.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <bitset>
#include <iterator>
#include <unordered_map>

namespace harbex::corlith {

namespace {

// How a row's day is found in a year.
enum class Rule {
    fixed,         // month, day
    nth_weekday,   // month, n-th (1-based) weekday `weekday` (Monday 0)
    last_weekday,  // month, its last weekday `weekday` (Monday 0)
    weekday_before,  // the last weekday `weekday` (Monday 0) before month, day
    thanksgiving,  // the fourth Thursday of November, plus `offset` days
    spring,        // the first day of the first lunar month, plus `offset`
    lunar,         // lunar month `month`, day `day` (0: its last day)
    term,          // the solar term `month` (0 小寒 to 23 冬至)
    easter,        // Easter Sunday (the Gregorian computus), plus `offset` days
};

struct DayRow {
    const char* name;   // for labels
    const char* names;  // every name, '|' between; a blank stands for any blanks
    // The sites' countries whose day it is, '|' between; empty: every one's.
    const char* countries;
    Rule rule;
    int month = 0, day = 0, weekday = 0, offset = 0;
    const char* how = "";  // how the day is found, for labels
    // The days off around the day, as offsets from it; none when first > last.
    int span_first = 1, span_last = 0;
    const char* span_how = "";
    // Names that name the days off themselves (国庆黄金周, 春节假期).
    const char* span_names = "";
    // Official days off that the calendar does not hold, as they move from
    // year to year (中秋, 端午): 放假那几天 after the day is asked about.
    bool days_off_unknown = false;
};

// One row per day. A new holiday is one more row.
const DayRow kDays[] = {
    {"元旦", "元旦|元旦节|new year's day|new years day", "", Rule::fixed, 1, 1, 0, 0, "", 1, 0, "", "", true},
    {"马丁路德金日", "马丁路德金日|马丁·路德·金日|马丁路德金纪念日|马丁·路德·金纪念日|mlk day|martin luther king day|martin luther king jr. day",
     "US", Rule::nth_weekday, 1, 3, 0, 0, "1月第三个星期一，"},
    {"情人节", "情人节|西方情人节|valentine's day|valentines day|valentine's|valentines", "", Rule::fixed, 2, 14},
    {"总统日", "美国总统日|总统日|presidents' day|presidents day|president's day", "US", Rule::nth_weekday, 2, 3, 0, 0,
     "2月第三个星期一，"},
    {"妇女节", "妇女节|三八妇女节|三八节|女神节|women's day|womens day", "", Rule::fixed, 3, 8},
    {"清明节", "清明节|清明", "CN", Rule::term, 6, 0, 0, 0, "节气，", 1, 0, "", "", true},
    {"劳动节", "劳动节|五一劳动节|五一节|五一|labour day|may day", "CN|DE|FR|IT|ES|MX", Rule::fixed, 5, 1, 0, 0, "", 0, 4, "5月1日至5日，",
     "五一假期|五一长假|五一小长假|五一黄金周|劳动节假期|劳动节长假"},
    {"母亲节", "母亲节|mother's day|mothers day", "US|CA|JP|DE|IT|AU|CN", Rule::nth_weekday, 5, 2, 6, 0, "5月第二个星期日，"},
    {"618", "618|六一八|618大促", "CN", Rule::fixed, 6, 18},
    {"父亲节", "父亲节|father's day|fathers day", "US|CA|UK|FR|JP|MX|CN", Rule::nth_weekday, 6, 3, 6, 0, "6月第三个星期日，"},
    {"阵亡将士纪念日", "阵亡将士纪念日|美国阵亡将士纪念日|memorial day", "US", Rule::last_weekday, 5, 0, 0, 0, "5月最后一个星期一，"},
    {"美国独立日", "美国独立日|独立日|美国国庆节|美国国庆日|美国国庆|independence day|fourth of july|4th of july|4th july|july 4th|july fourth", "US", Rule::fixed, 7, 4},
    {"劳工节", "美国劳工节|劳工节|美国劳动节|加拿大劳动节|us labor day|us labour day|labor day|labour day", "US|CA", Rule::nth_weekday, 9, 1, 0, 0,
     "9月第一个星期一，"},
    {"哥伦布日", "哥伦布日|哥伦布纪念日|columbus day", "US", Rule::nth_weekday, 10, 2, 0, 0, "10月第二个星期一，"},
    {"万圣节", "万圣节|万圣夜|halloween", "", Rule::fixed, 10, 31},
    {"国庆节", "国庆节|国庆|national day", "CN", Rule::fixed, 10, 1, 0, 0, "", 0, 6, "10月1日至7日，",
     "国庆假期|国庆长假|国庆黄金周|十一黄金周|十一长假|十一假期|十一小长假|十一|golden week"},
    {"感恩节", "感恩节|thanksgiving day|thanksgiving", "US", Rule::thanksgiving, 0, 0, 0, 0, "11月第四个星期四，"},
    {"黑五", "黑五|黑色星期五|black friday", "", Rule::thanksgiving, 0, 0, 0, 1, "感恩节次日，", 0, 3, "黑五至网一，",
     "黑五网一|黑五到网一|黑五至网一|bfcm|cyber week"},
    {"网一", "网一|网络星期一|cyber monday", "", Rule::thanksgiving, 0, 0, 0, 4, "感恩节后的星期一，"},
    {"退伍军人节", "退伍军人节|美国退伍军人节|veterans day|veterans' day|veteran's day", "US", Rule::fixed, 11, 11},
    {"双11", "双11|双十一|光棍节|singles' day|singles day|double 11", "CN", Rule::fixed, 11, 11},
    {"双12", "双12|双十二|double 12", "CN", Rule::fixed, 12, 12},
    {"平安夜", "平安夜|christmas eve|xmas eve", "", Rule::fixed, 12, 24},
    {"圣诞节", "圣诞节|圣诞|christmas day|christmas|xmas", "", Rule::fixed, 12, 25},
    {"节礼日", "节礼日|boxing day", "", Rule::fixed, 12, 26},
    {"复活节", "复活节|復活節|复活节星期日|复活节周日|easter sunday|easter day|easter|ostern|ostersonntag|pâques|paques|pasqua|pascua",
     "", Rule::easter, 0, 0, 0, 0, "春分月圆后的第一个星期日，"},
    {"耶稣受难日", "耶稣受难日|受难日|good friday|karfreitag|vendredi saint|venerdì santo|viernes santo", "", Rule::easter, 0, 0, 0, -2,
     "复活节前的星期五，"},
    {"复活节星期一", "复活节星期一|复活节周一|easter monday|ostermontag|lundi de pâques|pasquetta", "", Rule::easter, 0, 0, 0, 1,
     "复活节次日，"},
    {"跨年夜", "跨年夜|new year's eve|new years eve|nye", "", Rule::fixed, 12, 31},
    // The sites' own days: Canada, Japan, the United Kingdom, Germany,
    // France, Italy, Spain, Mexico, Australia. A name two countries share
    // (感恩节, thanksgiving) is the first row's unless the country is written.
    {"加拿大感恩节", "加拿大感恩节|感恩节|thanksgiving day|thanksgiving", "CA", Rule::nth_weekday, 10, 2, 0, 0, "10月第二个星期一，"},
    {"加拿大国庆日", "加拿大国庆日|加拿大国庆节|加拿大国庆|加拿大日|canada day|dominion day", "CA", Rule::fixed, 7, 1},
    {"维多利亚日", "维多利亚日|维多利亚节|victoria day", "CA", Rule::weekday_before, 5, 25, 0, 0, "5月25日前的最后一个星期一，"},
    {"成人之日", "成人之日|成人日|成人节|coming of age day", "JP", Rule::nth_weekday, 1, 2, 0, 0, "1月第二个星期一，"},
    {"昭和之日", "昭和之日|昭和日|showa day", "JP", Rule::fixed, 4, 29, 0, 0, "", 0, 6, "4月29日至5月5日，",
     "日本黄金周|ゴールデンウィーク|ゴールデンウイーク|japanese golden week|japan's golden week|japan golden week"},
    {"建国纪念日", "建国纪念日|建国纪念之日|建国記念の日|建国記念日|national foundation day", "JP", Rule::fixed, 2, 11},
    {"天皇诞生日", "天皇诞生日|天皇誕生日|emperor's birthday", "JP", Rule::fixed, 2, 23},
    {"宪法纪念日", "宪法纪念日|憲法記念日|constitution memorial day", "JP", Rule::fixed, 5, 3},
    {"绿之日", "绿之日|绿色之日|みどりの日|greenery day", "JP", Rule::fixed, 5, 4},
    {"儿童之日", "儿童之日|日本儿童节|こどもの日|子供の日|端午の節句", "JP", Rule::fixed, 5, 5},
    {"山之日", "山之日|山の日|mountain day", "JP", Rule::fixed, 8, 11},
    {"海之日", "海之日|海洋日|海の日|marine day|ocean day", "JP", Rule::nth_weekday, 7, 3, 0, 0, "7月第三个星期一，"},
    {"盂兰盆节", "", "JP", Rule::fixed, 8, 13, 0, 0, "", 0, 3, "8月13日至16日，",
     "日本盂兰盆节|日本盂兰盆|お盆|obon|bon festival"},
    {"敬老日", "敬老日|敬老之日|敬老节|respect for the aged day", "JP", Rule::nth_weekday, 9, 3, 0, 0, "9月第三个星期一，"},
    {"体育之日", "体育之日|运动之日|体育の日|スポーツの日|health and sports day", "JP", Rule::nth_weekday, 10, 2, 0, 0,
     "10月第二个星期一，"},
    {"文化之日", "文化之日|文化の日|culture day", "JP", Rule::fixed, 11, 3},
    {"勤劳感谢日", "勤劳感谢日|勤劳感谢之日|勤労感謝の日|labor thanksgiving day|labour thanksgiving day", "JP", Rule::fixed, 11, 23},
    {"英国五月初银行假日", "英国五月初银行假日|五月初银行假日|early may bank holiday|may day bank holiday", "UK", Rule::nth_weekday, 5, 1,
     0, 0, "5月第一个星期一，"},
    {"英国春季银行假日", "英国春季银行假日|春季银行假日|spring bank holiday", "UK", Rule::last_weekday, 5, 0, 0, 0, "5月最后一个星期一，"},
    {"英国夏季银行假日", "英国夏季银行假日|夏季银行假日|summer bank holiday|august bank holiday", "UK", Rule::last_weekday, 8, 0, 0,
     0, "8月最后一个星期一，"},
    // Britain's other days sellers name: bonfires, pancakes, Mothering Sunday, poppies, Burns suppers.
    {"篝火之夜", "篝火之夜|篝火节|盖伊·福克斯之夜|盖伊福克斯之夜|bonfire night|guy fawkes night|guy fawkes day|fireworks night",
     "UK", Rule::fixed, 11, 5},
    {"煎饼日", "煎饼日|煎饼节|忏悔星期二|pancake day|pancake tuesday|shrove tuesday", "UK", Rule::easter, 0, 0, 0, -47,
     "复活节前第47天，"},
    {"英国母亲节", "英国母亲节|mothering sunday", "UK", Rule::easter, 0, 0, 0, -21, "复活节前三周的星期日，"},
    {"英国阵亡将士纪念日", "英国阵亡将士纪念日|remembrance sunday", "UK", Rule::nth_weekday, 11, 2, 6, 0,
     "11月第二个星期日，"},
    {"彭斯之夜", "彭斯之夜|彭斯夜|burns night", "UK", Rule::fixed, 1, 25},
    {"德国统一日", "德国统一日|德国统一纪念日|德国国庆日|德国国庆节|德国国庆|tag der deutschen einheit|german unity day|day of german unity",
     "DE", Rule::fixed, 10, 3},
    {"法国国庆日", "法国国庆日|法国国庆节|法国国庆|巴士底日|bastille day|14 juillet|quatorze juillet", "FR", Rule::fixed, 7, 14},
    {"意大利共和国日", "意大利共和国日|意大利国庆日|意大利国庆节|意大利国庆|festa della repubblica|italian republic day", "IT",
     Rule::fixed, 6, 2},
    {"西班牙国庆日", "西班牙国庆日|西班牙国庆节|西班牙国庆|fiesta nacional de españa|hispanic day", "ES", Rule::fixed, 10, 12},
    {"墨西哥独立日", "墨西哥独立日|墨西哥国庆日|墨西哥国庆节|墨西哥国庆|mexican independence day", "MX", Rule::fixed, 9, 16},
    {"亡灵节", "", "MX", Rule::fixed, 11, 1, 0, 0, "", 0, 1, "11月1日至2日，",
     "亡灵节|墨西哥亡灵节|día de muertos|dia de muertos|día de los muertos|dia de los muertos|day of the dead"},
    {"澳大利亚日", "澳大利亚日|澳大利亚国庆日|澳大利亚国庆节|澳大利亚国庆|澳洲国庆日|澳洲国庆|australia day", "AU", Rule::fixed, 1, 26},
    {"春节", "春节|大年初一|正月初一|年初一|农历新年|农历春节|農曆新年|chinese new year|lunar new year|spring festival", "CN", Rule::spring,
     0, 0, 0, 0, "正月初一，", -1, 5, "除夕至正月初六，", "春节假期|春节长假|春节黄金周|春节小长假"},
    {"除夕", "除夕|大年三十|年三十|除夕夜", "CN", Rule::lunar, 12, 0, 0, 0, "腊月最后一天，"},
    {"元宵节", "元宵节|元宵|正月十五|上元节|灯节|lantern festival", "CN", Rule::spring, 0, 0, 0, 14, "正月十五，"},
    {"端午节", "端午节|端午佳节|端午|端五|端阳节|端阳|重五节|五月节|粽子节|龙舟节|dragon boat festival|duanwu festival", "CN", Rule::lunar, 5, 5, 0, 0, "五月初五，", 1, 0, "", "", true},
    {"中秋节", "中秋节|中秋佳节|中秋|仲秋节|八月节|八月半|团圆节|月饼节|mid-autumn festival|mid autumn festival|mooncake festival|moon festival", "CN", Rule::lunar, 8, 15, 0, 0,
     "八月十五，", 1, 0, "", "", true},
    {"龙抬头", "龙抬头|二月二龙抬头|青龙节|春龙节", "CN", Rule::lunar, 2, 2, 0, 0, "二月初二，"},
    {"上巳节", "上巳节|上巳", "CN", Rule::lunar, 3, 3, 0, 0, "三月初三，"},
    {"七夕", "七夕节|七夕|乞巧节|中国情人节|qixi festival|qixi", "CN", Rule::lunar, 7, 7, 0, 0, "七月初七，"},
    {"中元节", "中元节|中元|盂兰节|鬼节|ghost festival", "CN", Rule::lunar, 7, 15, 0, 0, "七月十五，"},
    {"重阳节", "重阳节|重阳|重九节|重九|登高节|double ninth festival|chongyang festival", "CN", Rule::lunar, 9, 9, 0, 0, "九月初九，"},
    {"寒衣节", "寒衣节", "CN", Rule::lunar, 10, 1, 0, 0, "十月初一，"},
    {"下元节", "下元节|下元", "CN", Rule::lunar, 10, 15, 0, 0, "十月十五，"},
    {"腊八节", "腊八节|腊八|laba festival", "CN", Rule::lunar, 12, 8, 0, 0, "腊月初八，"},
    // 小年 is the 23rd of the last month in the north, the 24th in the south:
    // the northern day, as the label says.
    {"小年", "小年|北方小年|祭灶节", "CN", Rule::lunar, 12, 23, 0, 0, "腊月二十三，北方小年，"},
    {"南方小年", "南方小年", "CN", Rule::lunar, 12, 24, 0, 0, "腊月二十四，"},
    // The solar terms: the days the table holds (scripts/gen_lunar_table.py).
    // 雨水, 小雪 and 大雪 are also the weather: only with 节气 after them.
    {"小寒", "小寒", "", Rule::term, 0, 0, 0, 0, "节气，"},
    {"大寒", "大寒", "", Rule::term, 1, 0, 0, 0, "节气，"},
    {"立春", "立春", "", Rule::term, 2, 0, 0, 0, "节气，"},
    {"雨水", "雨水节气", "", Rule::term, 3, 0, 0, 0, "节气，"},
    {"惊蛰", "惊蛰", "", Rule::term, 4, 0, 0, 0, "节气，"},
    {"春分", "春分", "", Rule::term, 5, 0, 0, 0, "节气，"},
    {"谷雨", "谷雨", "", Rule::term, 7, 0, 0, 0, "节气，"},
    {"立夏", "立夏", "", Rule::term, 8, 0, 0, 0, "节气，"},
    {"小满", "小满", "", Rule::term, 9, 0, 0, 0, "节气，"},
    {"芒种", "芒种", "", Rule::term, 10, 0, 0, 0, "节气，"},
    {"夏至", "夏至", "", Rule::term, 11, 0, 0, 0, "节气，"},
    {"小暑", "小暑", "", Rule::term, 12, 0, 0, 0, "节气，"},
    {"大暑", "大暑", "", Rule::term, 13, 0, 0, 0, "节气，"},
    {"立秋", "立秋", "", Rule::term, 14, 0, 0, 0, "节气，"},
    {"处暑", "处暑", "", Rule::term, 15, 0, 0, 0, "节气，"},
    {"白露", "白露", "", Rule::term, 16, 0, 0, 0, "节气，"},
    {"秋分", "秋分", "", Rule::term, 17, 0, 0, 0, "节气，"},
    {"寒露", "寒露", "", Rule::term, 18, 0, 0, 0, "节气，"},
    {"霜降", "霜降", "", Rule::term, 19, 0, 0, 0, "节气，"},
    {"立冬", "立冬", "", Rule::term, 20, 0, 0, 0, "节气，"},
    {"小雪", "小雪节气", "", Rule::term, 21, 0, 0, 0, "节气，"},
    {"大雪", "大雪节气", "", Rule::term, 22, 0, 0, 0, "节气，"},
    {"冬至", "冬至节|冬至", "", Rule::term, 23, 0, 0, 0, "节气，"},
};

// The Chinese calendar and the solar terms, as a table (lunar_table.inc,
// written by scripts/gen_lunar_table.py from ICU's Chinese calendar checked
// against the new moons in Beijing time).
struct LunarYear {
    int month, day;  // the first day of the year
    int leap;        // the leap month follows this month; 0: none
    int thirty;      // bit i: the year's i-th month has 30 days
};
#include "lunar_table.inc"
constexpr int kLastLunarYear = kFirstLunarYear + static_cast<int>(std::size(kLunar)) - 1;
constexpr int kLastTermYear = kFirstTermYear + static_cast<int>(std::size(kTerms)) - 1;

// Day `day` (0: the last) of lunar month `month` (not the leap one) of the
// lunar year that starts in `year`; none outside the table.
std::optional<Date> lunar_date(int64_t year, int month, int day) {
    if (year < kFirstLunarYear || year > kLastLunarYear) return std::nullopt;
    const LunarYear& y = kLunar[year - kFirstLunarYear];
    const int at = month - 1 + (y.leap && month > y.leap ? 1 : 0);
    int64_t offset = 0;
    for (int i = 0; i < at; ++i) offset += (y.thirty >> i & 1) ? 30 : 29;
    const int length = (y.thirty >> at & 1) ? 30 : 29;
    if (day > length) return std::nullopt;
    return add_days(checked_date(year, y.month, y.day), offset + (day == 0 ? length : day) - 1);
}

// The days of the Chinese calendar written in full (农历八月十五, 腊月二十三,
// 正月初十, 農曆8月15日): one row per lunar month and day, made once and read
// by one pattern rather than as 360 names. A month without 农历 before it
// only where its name is lunar (正月, 冬月, 腊月).
const char* const kLunarDay =
    R"re((?:初\s*(?:十|[一二三四五六七八九])|廿\s*[一二三四五六七八九]|二十[一二三四五六七八九]?|三十|十[一二三四五六七八九]?)re"
    R"re(|(?:[12][0-9]|30|0?[1-9])(?![0-9]))(?:\s*[日号](?![仓库店]))?)re";
const std::string kLunarName =
    std::string(R"re((?:(?:农历|農曆|农曆|阴历|陰曆|阴曆|旧历|舊曆)(?:的)?\s*(?:正|冬|腊|臘|十[一二]|[一二三四五六七八九十]|1[0-2]|0?[1-9])|正|冬|腊|臘)\s*月\s*)re") +
    kLunarDay;
constexpr int kLunarRows = 12 * 30;

struct LunarRows {
    std::vector<DayRow> rows;  // month m, day d at (m - 1) * 30 + d - 1
    std::vector<std::pair<int, bool>> refs;
    std::vector<std::string> names;
};
const LunarRows* lunar_rows = nullptr;

const DayRow& row_at(int i) {
    constexpr int n = static_cast<int>(std::size(kDays));
    return i < n ? kDays[i] : lunar_rows->rows[i - n];
}

void build_lunar_rows() {
    auto* l = new LunarRows;
    static constexpr const char* months[] = {"正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "冬", "腊"};
    static constexpr const char* digits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    l->names.reserve(kLunarRows);
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 30; ++d) {
            const std::string day = d <= 10   ? std::string("初") + digits[d]
                                    : d < 20  ? std::string("十") + digits[d - 10]
                                    : d == 20 ? std::string("二十")
                                    : d < 30  ? std::string("廿") + digits[d - 20]
                                              : std::string("三十");
            l->names.push_back(std::string("农历") + months[m - 1] + "月" + day);
        }
    constexpr int n = static_cast<int>(std::size(kDays));
    for (int i = 0; i < kLunarRows; ++i) {
        l->rows.push_back(DayRow{l->names[i].c_str(), "", "CN", Rule::lunar, i / 30 + 1, i % 30 + 1});
        l->refs.emplace_back(n + i, false);
    }
    lunar_rows = l;
}

// The value of a lunar month's or day's numerals (正, 冬, 腊, 初五, 十五,
// 廿三, 二十三, 8); 0 when none.
int lunar_number(u32view t) {
    if (t.empty()) return 0;
    if (t == U"正") return 1;
    if (t == U"冬") return 11;
    if (t == U"腊" || t == U"臘") return 12;
    if (auto v = digits_value(t)) return static_cast<int>(*v);
    static constexpr u32view units = U"一二三四五六七八九";
    auto unit = [&](char32_t c) {
        const size_t k = units.find(c);
        return k == u32view::npos ? -1 : static_cast<int>(k) + 1;
    };
    int base = 0;
    if (t[0] == U'初') t.remove_prefix(1);
    else if (t[0] == U'廿') base = 20, t.remove_prefix(1);
    else if (t.size() >= 2 && t[1] == U'十' && unit(t[0]) > 0) base = unit(t[0]) * 10, t.remove_prefix(2);
    else if (t[0] == U'十') base = 10, t.remove_prefix(1);
    if (t.empty()) return base;
    if (t == U"十") return base + 10;
    if (t.size() != 1 || unit(t[0]) < 0) return 0;
    return base + unit(t[0]);
}

// The row of a lunar name the pattern matched (folded: no blanks).
const std::pair<int, bool>* lunar_ref(u32view name) {
    const size_t month_at = name.find(U'月');
    if (month_at == u32view::npos) return nullptr;
    u32view month = name.substr(0, month_at), day = name.substr(month_at + 1);
    if (month.size() >= 2 && u32view(U"农農阴陰旧舊").find(month[0]) != u32view::npos) month.remove_prefix(2);
    if (!month.empty() && month[0] == U'的') month.remove_prefix(1);
    if (!day.empty() && (day.back() == U'日' || day.back() == U'号')) day.remove_suffix(1);
    const int m = lunar_number(month), d = lunar_number(day);
    if (m < 1 || m > 12 || d < 1 || d > 30) return nullptr;
    return &lunar_rows->refs[(m - 1) * 30 + d - 1];
}

// The words after a day's name, one group each; a count before 天 or 周
// (黑五前7天, 春节后两周) counts days from the day.
const char* const kTails =
    R"re((?P<before_n>(?:之?前)\s*(?P<bn>[0-9]+|[一两二三四五六七八九十]+)\s*(?P<bu>天|日|周|个?星期|个?礼拜)))re"
    R"re(|(?P<after_n>(?:之?后|过后)\s*(?P<an>[0-9]+|[一两二三四五六七八九十]+)\s*(?P<au>天|日|周|个?星期|个?礼拜)))re"
    // The English words a writer puts after the day in Chinese order
    // (Thanksgiving that day, Black Friday that week, Christmas those days).
    R"re(|(?P<day>当天|当日|那天|那一天|这天|这一天|那日|那一日|这一日|当晚|(?<=[A-Za-z0-9])\s+(?:that|this|the\s+same)\s+day(?![A-Za-z])))re"
    R"re(|(?P<week>那周|那一周|那个星期|那个礼拜|那星期|那礼拜|当周|所在周|所在的周|所在那周|(?<=[A-Za-z0-9])\s+(?:(?:that|this|the\s+same)\s+)?week(?![A-Za-z])))re"
    R"re(|(?P<off>(?:放假|休假|假期|长假|小长假|黄金周)(?:的)?(?:那几天|这几天|期间|那段时间|这段时间|的时候|时候|那阵子)?))re"
    R"re(|(?P<span>期间|那几天|(?<=[A-Za-z0-9])\s+(?:those|these|that|the)\s+(?:few\s+)?days(?![A-Za-z])))re"
    // 国庆七天, 五一三天假: that many days from the first day off (这27天
    // after a range points back at the range).
    R"re(|(?P<count>(?P<cn>[0-9]+|[一两二三四五六七八九十]+)\s*天(?:的?(?:小长假|长假|假期|假))?(?![后前内里以之多来左])))re"
    R"re(|(?P<weekend>(?:那个|那|这个)?周末|(?<=[A-Za-z0-9])\s+(?:(?:that|this)\s+)?weekend(?![A-Za-z])))re"
    // The first weekday after or before the day (感恩节后面那个周五, 春节前的周日, 黑五之后的周一).
    R"re(|(?P<after_wd>(?:之后|过后|以后|后面|后边|后)\s*(?:的第一个|第一个|的那个|那个|的|那)?\s*(?:周|星期|礼拜)(?P<aw>[一二三四五六日天1-7])))re"
    R"re(|(?P<before_wd>(?:之前|以前|前面|前边|前)\s*(?:的最后一个|最后一个|的那个|那个|的|那)?\s*(?:周|星期|礼拜)(?P<bw>[一二三四五六日天1-7])))re"
    R"re(|(?P<after>之后|过后|以后|后(?![天面续期来台端]))|(?P<before>之前|以前|前(?![后天期台端])))re";

// The words that name a site's country before a day's name (加拿大感恩节,
// Canadian Thanksgiving): the country is part of the day, not a filter.
struct CountryWords {
    const char* code;
    const char* words;
};
constexpr CountryWords kCountryWords[] = {
    {"US", "美国|us|u.s.|usa|american|america's"},
    {"CA", "加拿大|canada|canadian|canada's"},
    {"UK", "英国|uk|u.k.|british|britain's"},
    {"DE", "德国|germany|german|germany's"},
    {"FR", "法国|france|french|france's"},
    {"IT", "意大利|italy|italian|italy's"},
    {"ES", "西班牙|spain|spanish|spain's"},
    {"JP", "日本|japan|japanese|japan's"},
    {"MX", "墨西哥|mexico|mexican|mexico's"},
    {"AU", "澳大利亚|澳洲|australia|australian|australia's|aussie"},
    {"CN", "中国|china|chinese|china's"},
};

struct Built {
    const rt::Regex* pattern = nullptr;
    // Folded name (ASCII lower case, no blanks, dashes or apostrophes) to
    // (row, whether the name names the days off).
    // Names two countries share hold a row each, the one read without a
    // country first.
    std::unordered_map<u32, std::vector<std::pair<int, bool>>> rows;
    // Folded country word to its country.
    std::unordered_map<u32, std::string> countries;
    // The first two characters of every name, folded, hashed.
    std::bitset<1 << 16> starts;
};
const Built* built = nullptr;

char32_t fold(char32_t c) { return c < 0x80 ? rt::ascii_lower(c) : c; }
bool dropped(char32_t c) { return rt::is_space(c) || c == U'-' || c == U'\'' || c == U'\u2019'; }
unsigned pair_hash(char32_t a, char32_t b) { return (static_cast<uint32_t>(a) * 0x9E3779B1u ^ static_cast<uint32_t>(b) * 0x85EBCA6Bu) >> 16; }

u32 folded(u32view text) {
    u32 out;
    for (char32_t c : text)
        if (!dropped(c)) out.push_back(fold(c));
    return out;
}

// A name as a pattern: its blanks any blanks or a dash, its apostrophe
// optional, a Latin name not inside a longer word.
std::string name_source(const std::string& name) {
    std::string out;
    const bool latin = !name.empty() && static_cast<unsigned char>(name[0]) < 0x80 && std::isalpha(static_cast<unsigned char>(name[0]));
    if (latin) out += "(?<![A-Za-z])";
    for (char c : name) {
        if (c == ' ') out += R"re([\s\-]*)re";
        else if (c == '\'') out += "['\u2019]?";
        else if (c == '-') out += R"re([\s\-]*)re";
        else if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) out += std::string("\\") + c;
        else out += c;
    }
    if (latin) out += "(?![A-Za-z])";
    // 4th july is no day inside 14th july.
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) out = "(?<![0-9])" + out;
    // 五一 is no day inside 周五一共 or 五一个.
    if (name == "五一") out = "(?<![周期拜第初])五一(?![共下起个点次号日月楼楼区层])";
    // 年三十 only as that name: not the 年 of 今年, 去年 or 今岁 (rewritten
    // 今年) before a number that counts (今年三十个订单, 他今岁三十).
    if (name == "年三十" || name == "大年三十")
        out = std::string(name == "年三十" ? "(?<![今去前明本上下后每当同全半周新旧往历数几两0-9一二三四五六七八九十百千岁])" : "") + out +
              "(?![0-9一二三四五六七八九十百千万多余来个人岁元块件单笔次家位名号%])";
    // 十一 names the National Day holiday only before words of its days
    // (十一那几天, 十一期间, 十一七天): alone it is a number or a month.
    if (name == "十一")
        out = "(?<![0-9一二三四五六七八九十百双第周月号初年是有共])十一"
              "(?=\\s*(?:(?:那|这)\\s*)?(?:几天|期间|放假|休假|[0-9一两二三四五六七八九十]+\\s*天))";
    // 小年轻 is no day.
    if (name == "小年") out = "小年(?!轻)";
    // 618 is a day only where it is no part of a number or a code.
    if (name == "618") out = "(?<![0-9A-Za-z.\\-_$¥])618(?![0-9A-Za-z.%件个元单块台套])";
    return out;
}

void split(const char* list, const std::function<void(const std::string&)>& each) {
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t bar = rest.find('|');
        each(std::string(rest.substr(0, bar)));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
}

// The row's day in `year`; none outside the calendar or the lunar table.
// Days moved by decree away from their rule in one year.
struct Moved {
    const char* row;
    int year, month, day;
};
constexpr Moved kMoved[] = {
    {"海之日", 2020, 7, 23}, {"海之日", 2021, 7, 22}, {"体育之日", 2020, 7, 24}, {"体育之日", 2021, 7, 23},
    {"英国五月初银行假日", 2020, 5, 8}, {"英国春季银行假日", 2022, 6, 2},
};

std::optional<Date> day_in(const DayRow& r, int64_t year) {
    if (year < 1 || year > 9999) return std::nullopt;
    for (const Moved& m : kMoved)
        if (m.year == year && std::string_view(m.row) == r.name) return checked_date(year, m.month, m.day);
    switch (r.rule) {
        case Rule::fixed: return make_date(year, r.month, r.day);
        case Rule::nth_weekday: {
            const Date first = checked_date(year, r.month, 1);
            return add_days(first, (r.weekday - weekday(first) + 7) % 7 + 7 * (r.day - 1));
        }
        case Rule::last_weekday: {
            const Date last = checked_date(year, r.month, month_length(year, r.month));
            return add_days(last, -((weekday(last) - r.weekday + 7) % 7));
        }
        case Rule::weekday_before: {
            const Date before = add_days(checked_date(year, r.month, r.day), -1);
            return add_days(before, -((weekday(before) - r.weekday + 7) % 7));
        }
        case Rule::thanksgiving: {
            const Date first = checked_date(year, 11, 1);
            return add_days(first, (3 - weekday(first) + 7) % 7 + 21 + r.offset);
        }
        case Rule::easter: {
            // The Gregorian computus (the anonymous algorithm).
            const int64_t a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
            const int64_t g = (8 * b + 13) / 25, h = (19 * a + b - d - g + 15) % 30;
            const int64_t i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
            const int64_t m = (a + 11 * h + 19 * l) / 433;
            const int month = static_cast<int>((h + l - 7 * m + 90) / 25);
            const int day = static_cast<int>((h + l - 7 * m + 33 * month + 19) % 32);
            return add_days(checked_date(year, month, day), r.offset);
        }
        default: break;
    }
    switch (r.rule) {
        case Rule::spring: {
            auto d = lunar_date(year, 1, 1);
            return d ? std::optional<Date>(add_days(*d, r.offset)) : std::nullopt;
        }
        // A day of the last month is the one before the Spring Festival of
        // `year` (腊八, 小年, 除夕 of the winter that ends in it).
        case Rule::lunar: return lunar_date(r.month == 12 ? year - 1 : year, r.month, r.day);
        case Rule::term: {
            if (year < kFirstTermYear || year > kLastTermYear) return std::nullopt;
            const int day = kTerms[year - kFirstTermYear][r.month];
            if (!day) return std::nullopt;
            return checked_date(year, r.month / 2 + 1, day);
        }
        default: return std::nullopt;
    }
}

// Whether the row's day of `year` is one the table cannot tell (a solar term
// too near midnight) and may have come by `today`: no other year's then
// stands in for it.
bool unknown_in(const DayRow& r, int64_t year, Date today) {
    return r.rule == Rule::term && Date{static_cast<int>(year), r.month / 2 + 1, 1} <= today && year >= kFirstTermYear && year <= kLastTermYear && !kTerms[year - kFirstTermYear][r.month];
}

bool has_span(const DayRow& r) { return r.span_first <= r.span_last; }

// The days a reading of the row covers in `year`: the day, or the days off.
std::optional<DatePair> days_in(const DayRow& r, int64_t year, bool span) {
    auto d = day_in(r, year);
    if (!d) return std::nullopt;
    if (!span) return DatePair{*d, *d};
    return DatePair{add_days(*d, r.span_first), add_days(*d, r.span_last)};
}

int64_t count_of(u32view text) {
    auto n = num(text);
    return n ? *n : 0;
}

int weekday_of(char32_t c) {
    static constexpr u32view days = U"一二三四五六日天";
    const size_t k = days.find(c);
    return k == u32view::npos ? -1 : std::min<int>(static_cast<int>(k), 6);
}

std::string days_text(Date a, Date b) { return a == b ? fmt(a) : fmt(a) + "至" + fmt(b); }

}  // namespace

void build_calendar() {
    if (built) return;
    build_lunar_rows();
    auto* b = new Built;
    std::vector<std::string> names;
    for (int i = 0; i < static_cast<int>(std::size(kDays)); ++i) {
        auto add = [&](bool span) {
            return [&, span](const std::string& name) {
                const u32 key = folded(rt::to_u32(py::str(name)));
                b->rows[key].emplace_back(i, span);
                // 德国统一日 is looked for by 统一: a question that names a
                // country names no day by that alone.
                size_t from = 0;
                for (const CountryWords& c : kCountryWords)
                    split(c.words, [&](const std::string& w) {
                        const u32 word = folded(rt::to_u32(py::str(w)));
                        if (!from && word[0] >= 0x80 && key.size() > word.size() + 1 && key.compare(0, word.size(), word) == 0)
                            from = word.size() + (key[word.size()] == U'的' ? 1 : 0);
                    });
                if (key.size() >= from + 2) b->starts.set(pair_hash(key[from], key[from + 1]));
                names.push_back(name);
            };
        };
        // The Japanese writing of a day's name: 文化之日 and 敬老日 as 文化の日
        // and 敬老の日.
        auto with_japanese = [&](bool span) {
            return [&, span](const std::string& name) {
                add(span)(name);
                const std::string zhi = "之日", day = "日", no = "の";
                if (static_cast<unsigned char>(name[0]) < 0x80 || name.find(no) != std::string::npos) return;
                std::string other;
                if (const size_t at = name.find(zhi); at != std::string::npos)
                    other = name.substr(0, at) + no + name.substr(at + zhi.size() - day.size());
                else if (name.size() > 2 * day.size() && name.compare(name.size() - day.size(), day.size(), day) == 0)
                    other = name.substr(0, name.size() - day.size()) + no + day;
                const u32 key = folded(rt::to_u32(py::str(other)));
                if (other.empty() || b->rows.count(key)) return;
                add(span)(other);
            };
        };
        split(kDays[i].names, with_japanese(false));
        if (*kDays[i].span_names) split(kDays[i].span_names, with_japanese(true));
    }
    // Longer names first: 圣诞节 before 圣诞, christmas eve before christmas.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::string alternation;
    for (const auto& n : names) alternation += (alternation.empty() ? "" : "|") + name_source(n);
    alternation += std::string("|") + kLunarName;
    // A month and day in Chinese numerals without 农历, right before the name
    // of a lunar day (九月初九重阳, 八月十五中秋那天, 五月初五端午节), are the
    // lunar date that name restates: one day where they agree, two days (and
    // asked) where they do not (八月十五重阳). In digits (8月15日) they stay
    // a Gregorian date.
    std::string lunar_days;
    for (const auto& n : names) {
        const auto row = b->rows.find(folded(rt::to_u32(py::str(n))));
        if (row == b->rows.end() || static_cast<unsigned char>(n[0]) < 0x80) continue;
        const Rule rule = row_at(row->second.front().first).rule;
        if (rule != Rule::lunar && rule != Rule::spring) continue;
        lunar_days += (lunar_days.empty() ? "" : "|") + name_source(n);
    }
    alternation += std::string(R"re(|(?<![0-9一二三四五六七八九十])(?:十[一二]|[一二三四五六七八九十])\s*月\s*)re") +
                   kLunarDay + R"re((?=\s*(?:的\s*)?(?:)re" + lunar_days + "))";
    for (u32view start : {U"农历", U"農曆", U"农曆", U"阴历", U"陰曆", U"阴曆", U"旧历", U"舊曆", U"正月", U"冬月", U"腊月", U"臘月"})
        b->starts.set(pair_hash(start[0], start[1]));
    std::vector<std::string> words;
    for (const CountryWords& c : kCountryWords)
        split(c.words, [&](const std::string& w) {
            b->countries.emplace(folded(rt::to_u32(py::str(w))), c.code);
            words.push_back(w);
        });
    std::stable_sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // Tried after the names alone, so that 加拿大国庆日 is one name.
    std::string country_words;
    for (const auto& w : words) {
        std::string source;
        for (char c : w) source += c == '.' ? std::string("\\.") : c == '\'' ? std::string("['\u2019]") : std::string(1, c);
        // A Latin country word is a word of its own, a blank after it.
        if (static_cast<unsigned char>(w[0]) < 0x80) source = "(?<![A-Za-z])" + source + "(?=\\s)";
        country_words += (country_words.empty() ? "" : "|") + source;
    }
    const std::string source =
        // the week of, the weekend of, during, over: English words before a day.
        R"re((?:(?<![A-Za-z])(?:(?P<pweek>(?:the\s+)?week\s+of)|(?P<pweekend>(?:the\s+)?weekend\s+of))re"
        R"re(|(?P<pduring>during|over|throughout))(?:\s+the)?\s+)?)re"
        R"re((?:(?P<year>20\d{2})\s*年?\s*(?:的\s*)?)?(?:(?P<country>)re" + country_words + R"re()\s*(?:的\s*)?)??)re"
        R"re((?P<name>)re" + alternation + R"re())re" +
        R"re((?:\s*(?P<eyear>20\d{2})(?![0-9]))?(?:\s*(?:的\s*)?(?:)re" + kTails + "))?";
    b->pattern = &rt::make_kept<rt::Regex>(source, rt::RE_IGNORECASE);
    built = b;
}

bool may_name_a_day(u32view text) {
    const Built& b = *built;
    // A Latin name starts a word (ASIN holds no "independence day").
    for (size_t k = 0; k + 1 < text.size(); ++k) {
        const char32_t c = text[k];
        if (dropped(c)) continue;
        if (c < 0x80 && rt::is_ascii_letter(c) && k > 0 && rt::is_ascii_alnum(text[k - 1])) continue;
        size_t j = k + 1;
        while (j < text.size() && dropped(text[j])) ++j;
        if (j < text.size() && b.starts.test(pair_hash(fold(c), fold(text[j])))) return true;
    }
    return false;
}

void for_each_day_name(u32view text, const std::function<void(size_t, size_t)>& each, Cues cues) {
    if (!may_name_a_day(text)) return;
    built->pattern->for_each(text, [&](const rt::Match& m) {
        each(m.start("name"), m.end("name"));
        return true;
    }, cues.checked());
}

namespace {

struct Found {
    const DayRow* row;
    bool span_name;
    std::optional<DatePair> days;  // the day, or the days off a span name names
    bool chosen = false;            // the year was chosen for the user
    bool not_come = false;          // the year was named and the days are still to come
    std::optional<Date> last;       // when not come: the latest one begun
    size_t from = 0;
    bool country_apart = false;     // the country before the name is no part of the day
};

// The day a match names, as of today.
// The row a name stands for. A country written before it is part of the
// day where it picks the country's own day: a name of that country and the
// day together (法国国庆, 加拿大劳动节), a day of that one country (美国感恩节,
// 日本敬老日) or one of a name several countries keep on other days
// (Canadian Thanksgiving). Before a day every site keeps on the same date
// (圣诞节, 黑五, 母亲节 where it is that country's) or a Chinese day (日本春节
// 期间), the country is the site asked about and stays out of the day. A
// country whose day it is not (英国感恩节) has none: asked.
struct RowOf {
    const std::pair<int, bool>* row = nullptr;
    bool with_country = false;
};

bool lists(std::string_view list, std::string_view code) {
    for (size_t at = list.find(code); at != std::string_view::npos; at = list.find(code, at + 1))
        if ((at == 0 || list[at - 1] == '|') && (at + code.size() == list.size() || list[at + code.size()] == '|')) return true;
    return false;
}

RowOf row_of(const rt::Match& m) {
    const u32 name = folded(m.group("name"));
    const auto& rows = built->rows;
    const auto found = rows.find(name);
    if (found == rows.end()) return {m.matched("country") ? nullptr : lunar_ref(name), false};
    const auto& named = found->second;
    if (!m.matched("country")) return {&named.front(), false};
    const u32 country = folded(m.group("country"));
    if (const auto whole = rows.find(country + name); whole != rows.end()) return {&whole->second.front(), true};
    const std::string& code = built->countries.at(country);
    for (const auto& r : named) {
        const std::string_view list = row_at(r.first).countries;
        if (!list.empty() && lists(list, code))
            return {&r, named.size() > 1 || list.find('|') == std::string_view::npos};
    }
    const std::string_view first = row_at(named.front().first).countries;
    if (first.empty() || first == "CN" || lists(first, code)) return {&named.front(), false};
    return {};
}

Found resolve(const rt::Match& m, u32view text, Date today, bool span) {
    const RowOf of = row_of(m);
    if (!of.row) return Found{nullptr, false, std::nullopt, false, false, std::nullopt, 0};
    const auto* it = of.row;
    const DayRow& row = row_at(it->first);
    span = span || it->second;
    Found f{&row, it->second, std::nullopt, false, false, std::nullopt, 0};
    f.from = m.start();
    f.country_apart = m.matched("country") && !of.with_country;
    std::optional<int64_t> year;
    if (m.matched("year")) year = year_of_text(m.group("year"));
    else if (m.matched("eyear")) year = year_of_text(m.group("eyear"));
    else if (auto w = year_word_before(text, m.start())) {
        year = int64_t{today.year} + w->offset;
        f.from = w->start;
    }
    auto latest = [&]() -> std::optional<DatePair> {
        for (int64_t y = int64_t{today.year} + (row.rule == Rule::lunar && row.month == 12); y >= int64_t{today.year} - 1; --y) {
            if (unknown_in(row, y, today)) return std::nullopt;
            if (auto d = days_in(row, y, span); d && d->first <= today) return d;
        }
        return std::nullopt;
    };
    if (year) {
        f.days = days_in(row, *year, span);
        if (f.days && f.days->first > today) {
            f.not_come = true;
            if (auto l = latest()) f.last = l->first;
        }
    } else {
        f.chosen = true;
        f.days = latest();
    }
    return f;
}

std::string label_of(const Found& f, const std::string& name, const std::string& what) {
    std::string label = what;
    if (f.chosen) label += yearless_note(name, f.days->first.year);
    if (f.not_come) {
        label += std::string(labels::kNotComeOpen) + fmt(f.days->first) + "）";
        if (f.last) label += "；最近一次为" + fmt(*f.last);
    }
    return label;
}

// A period that ends today or later is cut at today, and says so.
Window to_date(Date start, Date end, std::string label, Date today) {
    if (start <= today && end > today) return fixed(start, today, label + labels::kCutAtToday);
    return fixed(start, end, std::move(label));
}

// A label without its note on a chosen year, and the note.
std::string plain(const std::string& label) { return label.substr(0, label.find(labels::kNoteOpen)); }
std::string note(const std::string& label) {
    const size_t at = label.find(labels::kNoteOpen);
    return at == std::string::npos ? std::string() : label.substr(at);
}

// The window after a day's name joined to a second period by 到 or 和.
// After a lunar day, a second month and day without 农历 are lunar too
// (农历七月初七到八月十五).
std::optional<Window> joined(u32view text, size_t at, Date today, Window w, bool lunar) {
    size_t k = at;
    while (k < text.size() && rt::is_space(text[k])) ++k;
    if (k >= text.size()) return std::nullopt;
    const char32_t c = text[k];
    const bool to = c == U'到' || c == U'至' || c == U'~' || c == U'～' || c == U'—';
    const bool also = c == U'和' || c == U'与' || c == U'、' || c == U'及';
    if (!to && !also) return std::nullopt;
    size_t j = k + 1;
    while (j < text.size() && rt::is_space(text[j])) ++j;
    // 黑五和周六: the weekday of the week that holds the day.
    if (also && j + 1 < text.size()) {
        size_t d = j;
        if (text.compare(j, 2, U"星期") == 0 || text.compare(j, 2, U"礼拜") == 0) d = j + 2;
        else if (text[j] == U'周') d = j + 1;
        if (d > j && d < text.size() && weekday_of(text[d]) >= 0) {
            const Date day = *w.end;
            const Date other = add_days(day, weekday_of(text[d]) - weekday(day));
            const Date a = std::min(*w.start, other), b = std::max(day, other);
            if (days_between(a, b) > 6) return std::nullopt;
            std::string label = plain(w.label) + "及同一周的" + rt::to_utf8(rt::from_u32(text.substr(j, d + 1 - j))) + "（" +
                                days_text(a, b) + "）" + note(w.label);
            Window out = fixed(a, b, std::move(label));
            out.words = w.words;
            return std::move(out).with(k, d + 1);
        }
    }
    // The second period: a few characters, read as a window of its own.
    constexpr size_t kPeriodChars = 24;
    const u32view rest = text.substr(j, kPeriodChars);
    // 圣诞节到元旦那几天: the words that point back at the range are no part
    // of the second period.
    // So is a count of days there (平安夜到圣诞节两天): the range's length,
    // not days counted from the second day.
    auto counts_days = [&](size_t k2) {
        if (u32view(U"0123456789一两二三四五六七八九十").find(rest[k2 - 1]) != u32view::npos) return false;
        const auto n = day_count_at(rest, k2, false);
        return n && n->per == 1 && rest[n->end - 1] == U'天';
    };
    u32view period = rest;
    for (size_t k2 = 1; k2 < rest.size(); ++k2)
        if (span_back_words(rest, k2) || counts_days(k2)) {
            period = rest.substr(0, k2);
            break;
        }
    // 农历七月初七到八月十五: the second day is read with 农历 before it.
    u32 lunar_period;
    size_t shift = 0;
    if (lunar && !period.empty() && u32view(U"一二三四五六七八九十正冬腊臘0123456789").find(period[0]) != u32view::npos) {
        const size_t month = period.find(U'月');
        if (month != u32view::npos && month <= 2) {
            lunar_period = U"农历" + u32(period);
            period = lunar_period;
            shift = 2;
        }
    }
    Window second = main_window(period, today);
    if (second.is_default || !second.start || !second.end || second.words.count == 0 || second.words.at[0].first != 0)
        return std::nullopt;
    // 圣诞节到元旦, 感恩节到网一: a second day without its year is the first
    // one on or after the first day (the latest one begun a year on).
    if (to && *second.end < *w.start && second.label.find(labels::kYearlessOpen) != std::string::npos) {
        Window later = main_window(period, add_days(*w.start, 366));
        if (!later.is_default && later.start && later.end && *later.start >= *w.start) {
            later.end = std::min(*later.end, today);
            second = std::move(later);
        }
    }
    if (shift && second.words.count) {
        for (uint8_t i = 0; i < second.words.count; ++i) {
            if (second.words.at[i].first >= shift) second.words.at[i].first -= static_cast<uint32_t>(shift);
            else second.words.at[i].first = 0;
            second.words.at[i].second -= static_cast<uint32_t>(shift);
        }
    }
    size_t last = 0;
    for (uint8_t i = 0; i < second.words.count; ++i) last = std::max<size_t>(last, second.words.at[i].second);
    // 圣诞节到元旦这段时间: words that only point back at the range.
    const size_t named_end = last;
    {
        size_t k2 = last;
        while (k2 < rest.size() && (rt::is_space(rest[k2]) || rest[k2] == U'的')) ++k2;
        const Date from = std::min(*w.start, *second.start), to_day = std::max(*w.end, *second.end);
        if (const size_t n = span_back_words(rest, k2, days_between(from, to_day) + 1)) last = k2 + n;
    }
    Date a = *w.start, b = *second.end;
    if (also) {
        // 春节和元宵: two periods are one window only when they touch.
        if (*second.start > add_days(*w.end, 1) || *w.start > add_days(*second.end, 1)) return std::nullopt;
        a = std::min(*w.start, *second.start);
        b = std::max(*w.end, *second.end);
    } else if (*second.end < a) {
        return std::nullopt;
    }
    const size_t first_from = w.words.at[0].first;
    std::string label = std::string(labels::kRangeOpen) + fmt(a) + labels::kRangeJoin + fmt(b) + "（" +
                        rt::to_utf8(rt::from_u32(text.substr(first_from, k - first_from))) + (to ? "至" : "和") +
                        rt::to_utf8(rt::from_u32(rest.substr(0, named_end))) + "）" + note(w.label);
    Window out = fixed(a, b, std::move(label));
    out.words = w.words;
    return std::move(out).with(k, j + last);
}

// 11月1日到黑五: a period before 到 or 至 runs to the day.
std::optional<Window> joined_before(u32view text, size_t at, size_t name_end, Date today, Window w) {
    size_t k = at;
    while (k > 0 && rt::is_space(text[k - 1])) --k;
    if (k == 0 || (text[k - 1] != U'到' && text[k - 1] != U'至')) return std::nullopt;
    size_t end = k - 1;
    while (end > 0 && rt::is_space(text[end - 1])) --end;
    constexpr size_t kPeriodChars = 24;
    const size_t from = end > kPeriodChars ? end - kPeriodChars : 0;
    Window first = main_window(text.substr(from, end - from), today);
    if (first.is_default || !first.start || !first.end || first.words.count == 0) return std::nullopt;
    size_t last = 0, begin = end;
    for (uint8_t i = 0; i < first.words.count; ++i) {
        last = std::max<size_t>(last, first.words.at[i].second);
        begin = std::min<size_t>(begin, first.words.at[i].first);
    }
    if (from + last != end) return std::nullopt;
    // The day without its year is the first one on or after the period's start.
    if (*first.start > *w.end && w.label.find(labels::kYearlessOpen) != std::string::npos) {
        Window later = main_window(text.substr(at, name_end - at), add_days(*first.start, 366));
        if (later.is_default || !later.start || *later.start < *first.start) return std::nullopt;
        later.end = std::min(*later.end, today);
        later.words = w.words;
        w = std::move(later);
    }
    if (*first.start > *w.end) return std::nullopt;
    std::string label = std::string(labels::kRangeOpen) + fmt(*first.start) + labels::kRangeJoin + fmt(*w.end) + "（" +
                        rt::to_utf8(rt::from_u32(text.substr(from + begin, at - from - begin))) + plain(w.label) + "）";
    Window out = fixed(*first.start, *w.end, std::move(label));
    out.words = w.words;
    return std::move(out).with(from + begin, at);
}

// A week word said with the day (上周的黑五, 这周黑五, Cyber Monday last week, last week's Black
// Friday): the occurrence of the day inside that week; its offset from this week and the
// words' span, before the name or after it.
struct WeekWord {
    int offset;
    size_t start, end;
};

bool ascii_at(u32view text, size_t at, std::string_view word) {
    if (at + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (rt::ascii_lower(text[at + i]) != static_cast<char32_t>(word[i])) return false;
    return at + word.size() == text.size() || !rt::is_ascii_alnum(text[at + word.size()]);
}

std::optional<WeekWord> week_word_around(u32view text, size_t start, size_t end) {
    static const std::pair<u32view, int> kChinese[] = {
        {U"上一周", -1}, {U"上个星期", -1}, {U"上星期", -1}, {U"上个礼拜", -1}, {U"上礼拜", -1}, {U"上周", -1},
        {U"这一周", 0},  {U"这个星期", 0},  {U"这星期", 0},  {U"这个礼拜", 0},  {U"这礼拜", 0},  {U"这周", 0},
        {U"本周", 0},
    };
    static const std::pair<std::string_view, int> kEnglish[] = {{"last week", -1}, {"this week", 0}, {"past week", -1}};
    size_t k = start;
    while (k > 0 && (rt::is_space(text[k - 1]) || text[k - 1] == U'的')) --k;
    for (const auto& [word, offset] : kChinese)
        if (rt::ends_with(text.substr(0, k), word)) return WeekWord{offset, k - word.size(), start};
    // last week's Black Friday, the Cyber Monday of last week
    k = start;
    while (k > 0 && rt::is_space(text[k - 1])) --k;
    size_t own = k;
    if (own >= 2 && rt::ascii_lower(text[own - 1]) == U's' && (text[own - 2] == U'\'' || text[own - 2] == U'\u2019')) own -= 2;
    for (const auto& [word, offset] : kEnglish) {
        if (own < word.size()) continue;
        size_t from = own - word.size();
        if (ascii_at(text, from, word) && (from == 0 || !rt::is_ascii_alnum(text[from - 1]))) {
            if (from >= 4 && ascii_at(text, from - 4, "the")) from -= 4;
            return WeekWord{offset, from, start};
        }
    }
    // After an English name, over the figure's words between (Cyber Monday sales last week); a word
    // that sets a second period against it (vs last week, compared to last week) ends the search.
    static const std::string_view kApart[] = {"vs", "versus", "compared", "compare", "than", "against", "and", "or",
                                              "to", "through", "thru", "until", "till", "since", "before", "after",
                                              "with", "plus", "over", "between"};
    size_t j = end;
    for (int words = 0; words < 4; ++words) {
        const size_t from = j;
        while (j < text.size() && rt::is_space(text[j])) ++j;
        if (j == from || j >= text.size() || !rt::is_ascii_alnum(text[j])) return std::nullopt;
        for (std::string_view lead : {"of ", "from ", "in ", ""}) {
            if (!lead.empty() && !ascii_at(text, j, lead.substr(0, lead.size() - 1))) continue;
            size_t w = j + lead.size();
            while (w < text.size() && rt::is_space(text[w])) ++w;
            for (const auto& [word, offset] : kEnglish)
                if (ascii_at(text, w, word)) return WeekWord{offset, j, w + word.size()};
        }
        if (std::any_of(std::begin(kApart), std::end(kApart), [&](std::string_view a) { return ascii_at(text, j, a); }))
            return std::nullopt;
        while (j < text.size() && rt::is_ascii_alnum(text[j])) ++j;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Window> holiday_rule(u32view text, Date today, Cues cues) {
    if (!may_name_a_day(text)) return std::nullopt;
    std::optional<Window> found;
    built->pattern->for_each(text, [&](const rt::Match& m) {
        // 放假那几天, 假期, during: the days off where the day has them, else the day.
        const bool off_tail = m.matched("off") || m.matched("pduring");
        Found f = resolve(m, text, today, m.matched("span"));
        if (!f.row) return true;
        // 上周的黑五: the day of that week. A week that does not hold it leaves the question asked.
        std::optional<WeekWord> week;
        if (f.chosen && !m.matched("week") && !m.matched("pweek") && !m.matched("weekend") && !m.matched("pweekend"))
            week = week_word_around(text, f.from, m.end());
        if (week) {
            const Date monday = add_days(today, -weekday(today) + 7 * week->offset), sunday = add_days(monday, 6);
            std::optional<DatePair> held;
            for (int64_t y = sunday.year; y >= int64_t{monday.year} && !held; --y)
                if (auto d = days_in(*f.row, y, m.matched("span") || f.span_name); d && d->first >= monday && d->first <= sunday)
                    held = d;
            if (!held || held->first > today) return true;
            f.days = held;
            f.chosen = false;
        }
        if (off_tail && has_span(*f.row) && !f.span_name) f = resolve(m, text, today, true);
        if (off_tail && !has_span(*f.row) && f.row->days_off_unknown) return true;
        const bool span_tail = m.matched("span") || (off_tail && has_span(*f.row));
        const DayRow& row = *f.row;
        // 双11期间: a day without days off names no span of its own: asked.
        if (span_tail && !f.span_name && !has_span(row)) return true;
        if (!f.days) return true;
        const auto [first, last] = *f.days;
        const bool span = f.span_name || span_tail;
        const size_t name_from = m.matched("country") && !f.country_apart ? m.start("country") : m.start("name");
        const std::string name =
            f.span_name ? rt::to_utf8(rt::from_u32(text.substr(name_from, m.end("name") - name_from))) : std::string(row.name);
        std::string what = span ? name + "（" + row.span_how + days_text(first, last) + "）"
                                : name + "（" + row.how + fmt(first) + "）";
        std::optional<Window> w;
        if (m.matched("weekend") || m.matched("pweekend")) {
            // The weekend the day touches: Thursday or Friday the one after
            // it, Monday the one before, a Saturday or Sunday its own; a day
            // midweek touches none (asked).
            const int wd = weekday(first);
            if (wd == 1 || wd == 2) return true;
            const Date a = wd == 0 ? add_days(first, -2) : wd == 6 ? add_days(first, -1) : first;
            const Date b = wd == 0 ? first : wd == 5 ? add_days(first, 1) : add_days(first, 6 - wd);
            w = to_date(a, b, label_of(f, name, row.name + std::string("所在的周末（") + days_text(a, b) + "，" + row.name + fmt(first) + "）"),
                        today);
        } else if (m.matched("week") || m.matched("pweek")) {
            const Date monday = add_days(first, -weekday(first));
            w = to_date(monday, add_days(monday, 6),
                        label_of(f, name, row.name + std::string("所在的周（") + days_text(monday, add_days(monday, 6)) + "，" +
                                        row.name + fmt(first) + "）"),
                        today);
        } else if (m.matched("before_n") || m.matched("after_n")) {
            const bool before = m.matched("before_n");
            const int64_t n = count_of(m.group(before ? "bn" : "an"));
            if (n <= 0) return true;
            const u32view unit = m.group(before ? "bu" : "au");
            const int64_t days = n * (unit == U"天" || unit == U"日" ? 1 : 7);
            const Date a = before ? add_days(first, -days) : add_days(last, 1);
            const Date b = before ? add_days(first, -1) : add_days(last, days);
            w = to_date(a, b, label_of(f, name, what + (before ? "之前" : "之后") + dec(days) + "天（" + days_text(a, b) + "）"), today);
        } else if (m.matched("count")) {
            const int64_t n = count_of(m.group("cn"));
            if (n <= 0 || n > 31) return true;
            Found off = has_span(row) && !f.span_name ? resolve(m, text, today, true) : f;
            if (!off.days) return true;
            const Date a = off.days->first, b = add_days(a, n - 1);
            w = to_date(a, b, label_of(off, name, name + "起" + dec(n) + "天（" + days_text(a, b) + "）"), today);
        } else if (m.matched("after_wd") || m.matched("before_wd")) {
            // A day with days off around it (国庆后的周一, 春节前的周日) counts from its days off.
            Found off = has_span(row) && !f.span_name ? resolve(m, text, today, true) : f;
            if (!off.days) return true;
            const auto [first, last] = *off.days;
            const bool before = m.matched("before_wd");
            const u32view wd = m.group(before ? "bw" : "aw");
            const int want = u32view(U"一二三四五六").find(wd[0]) != u32view::npos
                                 ? static_cast<int>(u32view(U"一二三四五六").find(wd[0]))
                             : (wd[0] >= U'1' && wd[0] <= U'7') ? static_cast<int>(wd[0] - U'1')
                                                                  : 6;
            const Date from = before ? add_days(first, -1) : add_days(last, 1);
            const Date d = before ? add_days(from, -((weekday(from) - want + 7) % 7))
                                  : add_days(from, (want - weekday(from) + 7) % 7);
            static const char* const kNames[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
            w = to_date(d, d, label_of(f, name, what + (before ? "之前的" : "之后的") + kNames[want] + "（" + fmt(d) + "）"),
                        today);
        } else if (m.matched("after")) {
            // After the day, up to today; inside the year named, up to its end.
            const Date a = add_days(last, 1);
            Date b = today;
            if (!f.chosen && Date{first.year, 12, 31} < today) b = Date{first.year, 12, 31};
            if (a > b && !f.not_come) return true;
            w = fixed(a, std::max(a, b), label_of(f, name, what + "之后（" + days_text(a, std::max(a, b)) + "）"));
        } else if (m.matched("before")) {
            // Before the day, from the start of the year that holds it.
            const Date a = Date{first.year, 1, 1}, b = add_days(first, -1);
            if (b < a) return true;
            w = to_date(a, b, label_of(f, name, what + "之前（" + days_text(a, b) + "，自当年1月1日起）"), today);
        } else {
            w = to_date(first, last, label_of(f, name, what), today);
        }
        if (f.country_apart) {
            if (f.from < m.start("country")) w->words.add(f.from, m.start("country"));
            w->words.add(m.start("name"), m.end());
        } else {
            w->words.add(f.from, m.end());
        }
        if (week) w->words.add(week->start, week->end);
        if (auto j = joined(text, m.end(), today, *w, row.rule == Rule::lunar || row.rule == Rule::spring)) w = std::move(j);
        else if (auto b = joined_before(text, f.from, m.end(), today, *w)) w = std::move(b);
        found = std::move(w);
        return false;
    }, cues.checked());
    return found;
}

}  // namespace harbex::corlith
