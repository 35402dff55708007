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
    // A slip of a label or one of its names (毛利律): (as typed, the label it was read as).
    std::vector<std::pair<rt::u32, rt::u32>> slipped;
    // A name typed in pinyin initials (dd量, ggf): (as typed, the label it was read as).
    std::vector<std::pair<rt::u32, rt::u32>> initialled;
    // A superlative that named no metric (卖得最好): (as typed, the metric chosen).
    std::vector<std::pair<rt::u32, rt::u32>> chosen_order;
    // A figure said to have fallen or risen hard (掉得厉害): (as typed, the direction).
    std::vector<std::pair<rt::u32, rt::u32>> swung;
    // Every wording read otherwise than typed, (as typed, as read): what the
    // asks put back when they quote the question.
    std::vector<std::pair<rt::u32, rt::u32>> rewrites;
    bool compared_as_asked = false;  // the question says what to compare with
    bool changed = false;  // some wording was read
    // The one business dataset that holds what the question names, when a
    // wording was read as a label only it carries; empty otherwise.
    std::string dataset, dataset_name;
    std::vector<rt::u32> only_there;  // the labels read that only that dataset carries
};

// The question as read over the adapter's authorised catalogue; its field
// rows are read only when the question holds a wording this reads.
SellerReading read_seller_words(rt::u32view question, py::handle adapter);

// The one business dataset that holds every field label the question names
// when another one does not (ASIN and 点击量: the advertising dataset);
// empty otherwise, or when the question names a dataset. words: those
// labels, as the question writes them, that some dataset lacks.
// Read over the adapter's field rows (dataset_alias, verbose_name,
// alt_verbose_names, field_type) and dataset rows, whose catalogue is made
// once while the snapshot keeps them.
std::string only_dataset_named(rt::u32view question, py::handle adapter, std::vector<std::string>& words);

// Adds to a planned contract's required disclosures what the reading chose.
void disclose_seller_reading(py::handle contract, const SellerReading& reading);

}  // namespace harbex::kestrun
