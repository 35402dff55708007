// The conditions of the language table's rows and the class patterns of
// whole clauses, shared by the table (language_words.cpp) and the patterns
// (language_patterns.cpp).
#pragma once

#include <cstdint>
#include <span>

namespace harbex::kestrun::language_rows {

enum class When : uint8_t {
    always,            // words that change nothing the query reads
    after_value,       // right after a value the plan filters on: 美国那边
    after_country,     // right after a country the plan filters on: 美国站
    after_platform,    // right after a platform the plan filters on: TikTok上
    between_values,    // between two values the plan filters on: 美国加日本
    after_exclusion,   // after an exclusion the plan applied: 除美国外其他国家
    after_excluded,    // right after a value the plan excludes: 剔除美国之后
    before_excluded,   // right before a value the plan excludes: 非亚马逊
    grouped,           // the plan groups its rows (by the field of the values just named): 拆分, 细分
    after_grouping,    // right after a field word the plan groups by: 按品牌分
    each_before_metric,  // 各 right before a metric, when the plan groups: 美国和日本各卖了多少件
    after_filtered_field,  // after (over 的) the field word of a field the plan filters on: 开发的产品
    crossed,           // the plan groups by two fields or more: 交叉
    ordered,           // the plan orders its rows: 排
    ranked,            // the plan orders the rows of a grouping: 头部品牌 (over one total it names no subject)
    limited,           // the plan limits its rows: 取
    compared,          // the plan compares periods, or the rows of a grouping: 比, 对比
    compared_periods,  // the plan compares periods: 增长, 有什么变化
    in_currency,       // the plan converts to a currency: 以人民币计, 折合美元
    after_quantity,    // right after the quantity metric, one of the row's fields: 卖了几件货
    with_metric,       // the plan binds one of the row's metric fields: 花了 with ad spend, 还剩 with stock
    with_figures,      // the plan binds some metric: 表现, 怎么样 ask after figures it holds
    after_content,     // right after what another reader owns: 美国这块, 广告花费这边
    not_before_grouping,  // not right before a field word the plan groups by: 那个渠道 means one channel
    before_currency,   // right before a currency the plan converts to: 折人民币
    after_who,         // after 谁, when the plan gives a row to each value: 美国和日本谁多
    after_window,      // right after the window the plan reads: 本年度, 12月1日至15日期间
    after_dataset,     // right after the dataset's name: 物控库存周转数据集中
    after_count,       // right after a metric, when every metric of the plan counts pieces: 在途库存数量
    counts_only,       // every metric of the plan counts pieces: 可售库存最低的三个SKU及其数量
    after_metric,      // right after a metric the plan binds, or a currency it converts to: 订单量和销量各多少
    beside_value,      // right before or after a value the plan filters on: US only, only TikTok
    before_window,     // right before the window the plan reads: 统计区间：近14日
    before_source,     // right before the dataset's name or a word for the data: 根据即时综合数据集, 基于数据
    with_grouped_field,  // a count or each before a field word the plan groups by: 三个开发, 每个品牌
    all_of_field,      // all: language unless before a field the plan groups by while one total is asked (所有平台的合计)
    under_value,       // right after a value the plan keeps, or the field word of a field it filters on: Aurora品牌下
    between_groupings, // between two field words the plan groups by (品牌×平台), or one and the figure or period (国家 × 上月销量)
    people_of_group,   // right after a team or department value the plan keeps: its people (一部-A组那几个人)
    purpose_clause,    // the head of a purpose whose clause no other reader holds a point of: 以便决定是否补货
    before_follow_up,  // right before a metric the plan binds that closes a follow-up with 呢: 那毛利呢
    before_metric,     // right before a metric the plan binds: 约有几单 (the count asked, read as the order count)
    counts_pieces,     // every metric of the plan counts pieces of goods: 以件计
};

constexpr When A = When::always;

// The slots of the class patterns: each a few words of one kind.
struct Slot {
    const char* name;
    const char* words;  // alternatives
};

struct ClassPattern {
    const char* pattern;  // {slot} stands for the slot's words
    When when;
    const char* lead = "";  // the code points a match can begin with, empty for any: a literal pre-check
};

// The slots and the class patterns, as language_patterns.cpp holds them.
std::span<const Slot> slots();
std::span<const ClassPattern> class_patterns();

}  // namespace harbex::kestrun::language_rows
