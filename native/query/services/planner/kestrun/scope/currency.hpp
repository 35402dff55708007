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

// The supported currencies a question names as the value of the currency
// field (USD币种的, 币种为美元的订单, 美元结算的订单): a filter on that field,
// no currency to convert to. Offsets into the lower-cased question.
std::vector<KeywordSpan> currency_value_spans(u32view lowered);

bool inside_currency_value(const std::vector<KeywordSpan>& values, size_t start, size_t end);

// The question lower-cased with Python's full mapping, as UTF-32.
u32 lowered_question(py::handle query);

// What the currency reader reads of a question beyond the keyword tables.
//
// Original-currency words (原币, 原币种, 原始币种, 原货币): the amount in each
// row's own currency. In the projection they turn each plan metric whose
// authorised sibling is its original-currency form (销售额 -> 销售额（原币）)
// into that sibling, and, since such amounts are never added across
// currencies, bring the dataset's currency field (币种) in as a dimension
// when no dimension is it. Applied only when the plan then holds an
// original-currency metric grouped by currency; nfq is the normalised
// question. Returns the spans (offsets into nfq) of the words it applied,
// none when it applied nothing.
// lowered: the question lower-cased, where the currencies named are read.
std::vector<std::pair<size_t, size_t>> read_original_currency(py::list& metrics, py::list& dimensions, u32view nfq,
                                                                u32view lowered, py::handle authorized_metrics,
                                                                py::handle authorized_dimensions);
// Per-currency cues (各出一份, 各一份, 各给一版) of a question that asks for
// two or more supported currencies: one answer per currency, which the
// multi-currency templates give, not a grouping. Spans are offsets into the
// lower-cased question; none with fewer than two currencies.
std::vector<std::pair<size_t, size_t>> per_currency_cue_spans(py::handle query);
// The original-currency words of a question, offsets into the lower-cased
// question, whether or not a plan applied them.
std::vector<std::pair<size_t, size_t>> original_currency_spans(py::handle query);
// The original amount asked on a currency's basis (原币销售额，欧元口径, 原币按美元
// 计): the original amounts shown in that currency, or those amounts beside
// the converted ones, is the user's to say. The basis as written
// (「欧元口径」), or empty; a conversion or both asked (原币和折欧元, 原币和
// 欧元两个口径) is none.
u32 original_amount_on_basis(py::handle query);
// The grouping terms a gate read (各X's X) less those inside a per-currency
// cue of the question: 「用欧元和英镑各出一份」 groups by nothing.
py::object without_per_currency_cue_terms(py::object terms, py::handle query);
// Every stretch the currency reader owns in the question, as half-open
// offsets into the lower-cased question, in text order: the keywords of both
// tables, the per-currency cues, and the original-currency words when the
// contract's plan applied them (a metric of its model view is an
// original-currency one); an unapplied 原币 stays for the gates to ask.
std::vector<std::pair<size_t, size_t>> currency_reader_spans(py::handle query, py::handle contract);

// The per-currency templates of a planned contract made again from its final
// template, each keeping its currency: whatever the plan gained after they
// were first made (a filter, a value list, an exclusion, an order, a limit)
// reaches every currency's run. A contract without them is left as it is.
void align_currency_templates(py::handle contract);

void export_currency_vocabulary(py::module_& m);
void bind_currency_functions(py::module_& m);

}  // namespace harbex::kestrun
