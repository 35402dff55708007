// The field-term vocabulary: tables and patterns built once at import, in
// the order they are listed, both as C++ values for the scans and as the
// Python values the module exports.
#pragma once

#include "rt/all.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace harbex::hollin {

using rt::u32;
using rt::u32view;

// The str objects of the tables' texts are made once, interned, and kept
// for the life of the process: the scans put them into every result map.
struct Wording {
    std::string text;  // as written in the table (UTF-8)
    u32 normalized;    // normalize(text), computed once
    PyObject* str;     // text as a str
    int bit = -1;      // its bit in the occurrence index below
};

// The literal wordings the scans look for, indexed by first character, so
// that one pass over a question tells which of them occur in it: bit i of
// the answer is set when wording i occurs.
class WordingIndex {
public:
    // Adds a wording (not empty); gives its bit.
    int add(u32view normalized);
    uint64_t occurring(u32view text) const;

private:
    // The wordings of one first character, after it: the second character
    // in place, the rest in the pool.
    struct Entry {
        char32_t second;  // 0 for a wording of one character
        uint16_t rest;    // where the characters after the second start in the pool
        uint8_t rest_length;
        uint8_t bit;
    };
    // One slot per first character: a multiplier is chosen so that no two
    // share one, and a character of a question is looked up with one read
    // (its slot either holds it, or no wording starts with it).
    static constexpr unsigned kShift = 25;  // 128 slots
    static constexpr char32_t kEmpty = 0xFFFFFFFF;  // no character is
    unsigned slot(char32_t c) const { return (static_cast<uint32_t>(c) * multiplier_) >> kShift; }
    void rebuild();
    std::vector<u32> words_;  // in bit order
    uint32_t multiplier_ = 0;
    char32_t keys_[1u << (32 - kShift)];
    uint8_t begin_[1u << (32 - kShift)] = {};
    uint8_t end_[1u << (32 - kShift)] = {};
    std::vector<Entry> entries_;
    u32 pool_;
};

struct FieldTerms {
    std::string field;
    u32 normalized_name;  // normalize(field)
    PyObject* name;       // field as a str
    std::vector<Wording> wordings;
};

struct ColloquialRow {
    std::string pattern;
    std::string field;
    std::string wording;
    const rt::Regex* re;
    PyObject* field_str;
    PyObject* wording_str;
};

struct DerivedMetric {
    Wording label;
    std::vector<std::string> fields;
    std::vector<PyObject*> field_strs;
};

struct Vocabulary {
    std::vector<FieldTerms> field_query_terms;
    std::vector<FieldTerms> dimension_query_terms;
    std::vector<ColloquialRow> colloquial_metric_patterns;
    std::vector<DerivedMetric> derived_metric_components;
    std::vector<std::string> broad_sales_metric_fields;
    std::vector<PyObject*> broad_sales_metric_field_strs;
    PyObject* broad_sales_wording;  // the wording a broad sales question records
    std::vector<u32> query_action_terms;  // normalised
    const rt::Regex* broad_sales_metric_re;
    const rt::Regex* sales_person_context_re;
    const rt::Regex* sales_person_ranked_re;  // 前3的销售, 业绩最好的销售: the persons ranked
    std::vector<u32> sales_person_nouns;  // the explicit nouns of the sales-person test
    // Every wording above that the scans look for literally, and the
    // sales-person test's literals, in the index.
    WordingIndex index;
    int team_username_bit;
    int sales_bit;  // 销售, which every sales-person wording holds
    std::vector<int> sales_person_noun_bits;
};

// Built on first use (at import, by the module's init).
const Vocabulary& vocabulary();

// Adds the nine public tables and patterns to the module, in listed order.
void export_tables(py::module_& m);

}  // namespace harbex::hollin
