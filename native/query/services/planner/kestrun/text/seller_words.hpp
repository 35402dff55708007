// The words sellers and English-speaking users name figures with (卖了多少单,
// 业绩, 最赚钱, 投了多少, 曝光, revenue, by country, top 5), read as the
// catalogue's own labels before the question is planned, so that every
// later reader meets the label it knows. A wording is read so only when the
// authorised catalogue holds the label it stands for; otherwise it stays as
// typed and is asked about.
#pragma once

#include "rt/all.hpp"

#include <string>
#include <utility>
#include <vector>

namespace harbex::kestrun {

struct SellerReading {
    rt::u32 question;  // the question with each recognised wording replaced by its label
    // (as typed, the label it was read as), in the order of the question.
    std::vector<std::pair<rt::u32, rt::u32>> renamed;
    // A superlative that named no metric (卖得最好): (as typed, the metric chosen).
    std::vector<std::pair<rt::u32, rt::u32>> chosen_order;
    // The one business dataset that holds every field label the question
    // names, when another one does not (ASIN and 点击量: the advertising
    // dataset); empty otherwise.
    std::string only_dataset;
    std::vector<std::string> only_dataset_words;  // those labels, as the question writes them, another dataset lacks
    bool only_dataset_metric = false;             // one of them is a metric's label
    bool changed() const { return !renamed.empty() || !chosen_order.empty(); }
};

// field_rows: every authorised field row (dataset_alias, verbose_name,
// alt_verbose_names, field_type); dataset_rows: the datasets' rows.
SellerReading read_seller_words(rt::u32view question, py::handle field_rows, py::handle dataset_rows);

// Adds to a planned contract's required disclosures what the reading chose.
void disclose_seller_reading(py::handle contract, const SellerReading& reading);

}  // namespace harbex::kestrun
