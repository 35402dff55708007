// The currency keyword tables. Keywords are stored lower-case; a row's
// position in its table is its priority when two hits tie.
#include "scope/currency.hpp"

namespace harbex::kestrun {

namespace {

// Plain C strings, so the tables below can be set up at static initialisation without making any
// Python object.
struct RawRow {
    const char* code;
    std::vector<const char*> keywords;
};

// Holds the same six codes as kIntentPatterns but in its own order, so a newly supported currency
// has to be added to both.
const std::vector<const char*> kSupportedCodes = {"USD", "GBP", "CAD", "EUR", "JPY", "CNY"};

// Keywords may nest across rows: "canadian dollar" under CAD contains the "dollar" under USD,
// though the spans kept from a question never overlap.
const std::vector<RawRow> kIntentPatterns = {
    {"CAD", {"cad", "加元", "加币", "加拿大元", "canadian dollar"}},
    {"USD", {"usd", "美元", "美金", "美刀", "us dollar", "dollar"}},
    {"GBP", {"gbp", "英镑", "pound", "sterling"}},
    {"EUR", {"eur", "欧元", "euro"}},
    {"JPY", {"jpy", "日元", "日币", "日圆", "yen"}},
    {"CNY", {"cny", "rmb", "人民币", "人民幣"}},
};

// ASCII keywords match whole words only, which keeps "try" from hitting inside "country".
const std::vector<RawRow> kUnsupportedPatterns = {
    {"HKD", {"港币", "港元", "hkd"}},
    {"AUD", {"澳元", "澳币", "澳大利亚元", "aud"}},
    {"SGD", {"新加坡元", "新币", "sgd"}},
    {"KRW", {"韩元", "韩币", "krw"}},
    {"THB", {"泰铢", "thb"}},
    {"CHF", {"瑞士法郎", "chf"}},
    {"SEK", {"瑞典克朗", "sek"}},
    {"NOK", {"挪威克朗", "nok"}},
    {"DKK", {"丹麦克朗", "dkk"}},
    {"PLN", {"波兰兹罗提", "兹罗提", "pln"}},
    {"MXN", {"墨西哥比索", "mxn"}},
    {"BRL", {"巴西雷亚尔", "雷亚尔", "brl"}},
    {"INR", {"印度卢比", "卢比", "inr"}},
    {"TWD", {"新台币", "台币", "twd"}},
    {"VND", {"越南盾", "vnd"}},
    {"MYR", {"马来西亚林吉特", "林吉特", "myr"}},
    {"PHP", {"菲律宾比索", "php"}},
    {"AED", {"阿联酋迪拉姆", "迪拉姆", "aed"}},
    {"RUB", {"卢布", "rub"}},
    {"TRY", {"土耳其里拉", "里拉", "try"}},
    {"NZD", {"新西兰元", "纽元", "nzd"}},
    {"SAR", {"沙特里亚尔", "里亚尔", "sar"}},
};

// Gives a list of (code, keywords) tuples, such as ("EUR", ("eur", "欧元", "euro")), the shape
// read_currency_table unpacks.
py::list python_table(const std::vector<RawRow>& rows) {
    py::list out;
    for (const auto& row : rows) {
        py::list words;
        for (const char* w : row.keywords) words.append(py::str(w));
        out.append(py::make_tuple(py::str(row.code), py::tuple(words)));
    }
    return out;
}

CurrencyVocabulary build() {
    CurrencyVocabulary v;
    for (const char* c : kSupportedCodes) v.supported_codes.append(py::str(c));
    v.intent_patterns = python_table(kIntentPatterns);
    v.unsupported_patterns = python_table(kUnsupportedPatterns);
    // Parsed from the Python lists just made, so those must be filled first.
    v.intent = read_currency_table(v.intent_patterns);
    v.unsupported = read_currency_table(v.unsupported_patterns);
    v.both = v.intent;
    // Appending keeps supported rows ahead, so they win ties against unsupported ones.
    v.both.insert(v.both.end(), v.unsupported.begin(), v.unsupported.end());
    return v;
}

}  // namespace

const CurrencyVocabulary& currency_vocabulary() {
    // Built on the first call, since build() needs a running interpreter; later calls return the
    // same object.
    static const CurrencyVocabulary& v = rt::keep(build());
    return v;
}

void export_currency_vocabulary(py::module_& m) {
    const CurrencyVocabulary& v = currency_vocabulary();
    // Python receives these very list objects, but changing them later does not alter the parsed
    // tables.
    m.attr("SUPPORTED_GLOBAL_CURRENCIES") = v.supported_codes;
    m.attr("_CURRENCY_INTENT_PATTERNS") = v.intent_patterns;
    m.attr("_UNSUPPORTED_CURRENCY_PATTERNS") = v.unsupported_patterns;
}

}  // namespace harbex::kestrun
