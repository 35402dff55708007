// Currency vocabulary and currency intent: the supported and the
// recognised-but-unsupported currency keyword tables, and the readers that
// find the currencies a question names.
#pragma once

#include "rt/all.hpp"

#include <vector>

namespace harbex::kestrun {

using rt::u32;
using rt::u32view;

struct CurrencyKeyword {
    py::object text;  // the table's own keyword object
    u32 chars;
    bool ascii;
};

struct CurrencyRow {
    py::object code;
    std::vector<CurrencyKeyword> keywords;
};

using CurrencyTable = std::vector<CurrencyRow>;

// One kept keyword hit: half-open offsets into the lower-cased question.
struct KeywordSpan {
    size_t start;
    size_t end;
    py::object code;
    py::object keyword;
};

struct CurrencyVocabulary {
    py::list supported_codes;       // SUPPORTED_GLOBAL_CURRENCIES
    py::list intent_patterns;       // _CURRENCY_INTENT_PATTERNS
    py::list unsupported_patterns;  // _UNSUPPORTED_CURRENCY_PATTERNS
    CurrencyTable intent;
    CurrencyTable unsupported;
    CurrencyTable both;  // supported rows first, then the unsupported ones
};
const CurrencyVocabulary& currency_vocabulary();

// Reads a (code, keywords) table given from Python; a row that is not such a
// pair fails as Python's unpacking would.
CurrencyTable read_currency_table(py::handle patterns);

// Non-overlapping keyword spans of a table in text order (ASCII keywords as
// whole words, others as substrings), over the already lower-cased question.
std::vector<KeywordSpan> currency_keyword_spans(u32view lowered, const CurrencyTable& table);

// The question lower-cased with Python's full mapping, as UTF-32.
u32 lowered_question(py::handle query);

void export_currency_vocabulary(py::module_& m);
void bind_currency_functions(py::module_& m);

}  // namespace harbex::kestrun
