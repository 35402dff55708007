// The words the coverage check reads a question with, and with it field
// selection, the currency reader and the component filters: its grammar
// (grouping phrasings, copulas, value shapes), the folded question, and the
// catalogue as words (every dataset's field labels with the datasets that
// hold them, the component records' field words, the metric vocabulary),
// read once per catalogue (the very values of its rows).
#pragma once

#include "rt/all.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace harbex::kestrun {

// What the check knows besides the contract: the authorised field rows of
// every dataset and the Chinese name of each dataset by alias.
struct CoverageCatalogue {
    CoverageCatalogue(py::object rows, py::object names, py::object fingerprint)
        : field_rows(std::move(rows)), dataset_names_zh(std::move(names)), fingerprint(std::move(fingerprint)) {}
    py::object field_rows;
    py::object dataset_names_zh;
    // The metadata fingerprint the rows came with: with the very same row
    // list it tells that the host changed nothing inside it.
    py::object fingerprint;
    // The kept words these rows were found to give, once one call compared
    // them: the rows of one planning call do not change during it.
    mutable std::shared_ptr<const void> compared;
};

// The folded question the probes read: ASCII lower case, full-width ASCII
// and the ideographic space made half-width; one code point per code point
// of the question, so spans quote the question itself.
rt::u32 fold_question(rt::u32view question);

// The fields an English grouping names (「by country」, 「per platform」).
std::vector<rt::u32> english_grouped_fields(rt::u32view question);

}  // namespace harbex::kestrun

namespace harbex::kestrun::coverage_words {

using rt::u32;
using rt::u32view;

struct Grammar {
    const rt::Regex* lead;
    const rt::Regex* each;
    const rt::Regex* split;
    const rt::Regex* as;
    const rt::Regex* english;
    const rt::Regex* term_stop;
    const rt::Regex* copula;
    const rt::Regex* value;
    const rt::Regex* value_stop;
    const rt::Regex* code;
    const rt::Regex* asin;
    const rt::Regex* named_before_field;
    const rt::Regex* currency_word;
    std::vector<u32> not_a_term, grain_starts, field_words_without_field, known_metric_words;
    std::vector<std::pair<u32, u32>> english_field_words;
};

const Grammar& grammar();
std::vector<u32> u32s(const std::vector<const char*>& words);

// ASCII lower case, full-width ASCII and the ideographic space made half-width.
u32 fold(u32view text);
u32 fold_text(py::handle value);  // "" for a non-str
bool starts(u32view text, u32view prefix);
bool starts_with_any(u32view text, const std::vector<u32>& words);
// An ASCII word counts only where it stands alone among ASCII letters.
bool stands_alone(u32view text, size_t start, size_t end);
std::string quote(u32view raw);  // 「…」
// A label without its bracketed qualifier: 库龄（天） → 库龄.
u32 label_base(u32view label);

struct Word {
    u32 word;
    u32 field;  // empty: a field word with no field
};

struct Vocabulary {
    std::vector<Word> dimension_words;  // longest first
    std::vector<u32> metric_words;      // longest first
    // field name -> dataset aliases holding it; metric word -> aliases.
    std::unordered_map<u32, std::vector<u32>> dimension_holders, metric_holders;
    std::unordered_map<u32, std::vector<u32>> metric_words_of;  // "alias\x1ffield" -> its words
    std::unordered_map<u32, std::string> dataset_names;
    // Each dataset's Chinese name folded, in the order of dataset_names.
    std::vector<std::pair<u32, u32>> folded_names;
    // In a caller's scratch: the kept words it was handed, held while the
    // caller reads them (another thread may keep other words meanwhile).
    std::shared_ptr<const Vocabulary> kept;
};

// Which code points a text holds, by their low bits: a word whose first
// code point is not marked cannot occur in it (a marked one may).
struct CodePoints {
    uint64_t marks[64] = {};
    explicit CodePoints(u32view text) {
        for (char32_t c : text) marks[(c >> 6) & 63] |= uint64_t{1} << (c & 63);
    }
    bool may_hold(u32view word) const {
        return word.empty() || (marks[(word[0] >> 6) & 63] >> (word[0] & 63) & 1);
    }
};

void add_unique(std::vector<u32>& list, const u32& v);
u32 key_of(const u32& alias, const u32& field);

// The catalogue's words, kept while the values read of its rows and the
// vocabulary tables stay the same; scratch holds the words of a catalogue
// whose rows are not plain enough to compare, and holds on to the kept
// words it was handed. generation, when given, names the kept words: a
// number that changes whenever they do (0 for scratch words).
const Vocabulary& vocabulary_for(const CoverageCatalogue& catalogue, Vocabulary& scratch,
                                 uint64_t* generation = nullptr);

}  // namespace harbex::kestrun::coverage_words
