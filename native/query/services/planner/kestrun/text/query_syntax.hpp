// Analysts type terse half-SQL (select 平台, sum(毛利) … group by 平台 order
// by 毛利 desc; 销量 where 品牌 != 北岸 上月; 订单量 by 平台 limit 3). Its
// clauses are read here into the wording the later readers understand (按X,
// X为Y, 不含Y, 从高到低, 前N, Y和Z, 12月1日到12月15日), before the sellers'
// words are read. Whatever this reader is unsure of (a column no name or
// label gives, having, avg, like, or, count(*)) stays as typed, so that the
// coverage check asks about it. A request sent as labelled slots (指标：销售额；
// 维度：平台；时间：上月, metric=…&period=…, {"指标": …}) is read the same way,
// a slot as the clause it names.
#pragma once

#include "rt/all.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

struct QueryReading {
    rt::u32 question;  // when changed: the question with each clause read replaced by its wording
    // (as typed, the wording it was read as), in the order of the question.
    std::vector<std::pair<rt::u32, rt::u32>> read;
    bool changed = false;
    // A correction in passing whose reading corrected is not one of its kind, as typed: asked.
    rt::u32 unclear_correction;
    // Two figures divided that no ratio of the catalogue is, as typed: asked.
    rt::u32 unclear_ratio;
    // A bare % after a sum (the sum's label): asked, as no field holds a rate of it.
    rt::u32 percent_of_sum;
};

// The question with its SQL-like clauses read; the adapter's field rows
// (column names) are read only when a clause names a column no lexicon name
// gives.
QueryReading read_query_syntax(rt::u32view question, py::handle adapter);

// Adds to a planned contract's required disclosures how the clauses were read.
void disclose_query_syntax(py::handle contract, const QueryReading& reading);

}  // namespace harbex::kestrun
