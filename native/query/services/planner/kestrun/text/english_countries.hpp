// The countries sellers name in English: each with its name as the
// catalogue writes it, its English names (folded) and its codes (in
// capitals, as typed: US, not the pronoun us). A code that is no word of
// English nor a pinyin syllable (uk, jp, gb, mx) is also a name, as the
// night shift types it in lower case; us, de, it, es, ca and fr stay codes
// only. One table for every reader of English country names.
#pragma once
#include <initializer_list>
#include <string_view>

namespace harbex::kestrun {

struct EnglishCountry {
    const char32_t* value;
    std::initializer_list<const char32_t*> names;
    std::initializer_list<const char32_t*> codes;
};

inline const EnglishCountry kEnglishCountries[] = {
    {U"美国", {U"united states", U"usa", U"america"}, {U"US", U"USA"}},
    {U"英国", {U"united kingdom", U"britain", U"england", U"uk", U"gb"}, {U"UK", U"GB"}},
    {U"德国", {U"germany"}, {U"DE"}},
    {U"日本", {U"japan", U"jp"}, {U"JP"}},
    {U"加拿大", {U"canada"}, {U"CA"}},
    {U"法国", {U"france"}, {U"FR"}},
    {U"意大利", {U"italy"}, {U"IT"}},
    {U"西班牙", {U"spain"}, {U"ES"}},
    {U"墨西哥", {U"mexico", U"mx"}, {U"MX"}},
    {U"澳大利亚", {U"australia"}, {U"AU"}},
};

// The catalogue's name of the country a word names: by an English name
// (the word folded) or by a code (the word as typed); null when it names none.
inline const char32_t* english_country_value(std::u32string_view folded, std::u32string_view typed) {
    for (const EnglishCountry& c : kEnglishCountries) {
        for (const char32_t* name : c.names)
            if (folded == name) return c.value;
        for (const char32_t* code : c.codes)
            if (typed == code) return c.value;
    }
    return nullptr;
}

}  // namespace harbex::kestrun
