// The countries sellers name in English: each with its name as the
// catalogue writes it, its English names (folded) and its codes (in
// capitals, as typed: US, not the pronoun us). One table for every reader
// of English country names.
#pragma once
#include <initializer_list>

namespace harbex::kestrun {

struct EnglishCountry {
    const char32_t* value;
    std::initializer_list<const char32_t*> names;
    std::initializer_list<const char32_t*> codes;
};

inline const EnglishCountry kEnglishCountries[] = {
    {U"美国", {U"united states", U"usa", U"america"}, {U"US", U"USA"}},
    {U"英国", {U"united kingdom", U"britain", U"england"}, {U"UK", U"GB"}},
    {U"德国", {U"germany"}, {U"DE"}},
    {U"日本", {U"japan"}, {U"JP"}},
    {U"加拿大", {U"canada"}, {U"CA"}},
    {U"法国", {U"france"}, {U"FR"}},
    {U"意大利", {U"italy"}, {U"IT"}},
    {U"西班牙", {U"spain"}, {U"ES"}},
    {U"墨西哥", {U"mexico"}, {U"MX"}},
    {U"澳大利亚", {U"australia"}, {U"AU"}},
};

}  // namespace harbex::kestrun
