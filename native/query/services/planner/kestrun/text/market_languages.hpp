#pragma once

#include "text/foreign_words.hpp"

#include <optional>

namespace harbex::kestrun {

// Words of the languages sellers on the Russian-speaking, Middle-East and Philippine markets mix into a
// question, each read as its Chinese twin:
// - Russian (Ozon, Wildberries): a stem with the endings its noun or adjective takes is one row
//   (выручк* reads выручка, выручки, выручку, по выручке); по before a field or a figure is 按 it.
// - Arabic (Noon, Amazon.ae/.sa): the article ال, the attached prepositions ب, ل, ك, ف and the
//   conjunction و are read off a word by one rule, so a row holds the bare word (مبيعات reads المبيعات,
//   والمبيعات, بالمبيعات); short vowels and the stretching stroke are passed over.
// - Filipino (Taglish): the question words (magkano, ilan, sino), the politeness and linkers (po, yung,
//   ng, sa, natin), the request prefixes (paki-, pa-) before an English verb, the time words; the
//   linkers only in a question that holds a Filipino word of its own, so English keeps its reading.
// A word for something the catalogue lacks (возвраты, رقم الهاتف, a currency the catalogue has not) is
// read as its Chinese name and stays asked; a word no row holds stays as typed, and is asked.

// The languages a content word of which the question holds, a bit each (0: none).
unsigned market_languages_held(rt::u32view text);
// The word (or the words of one row) that starts at `at`, if one is read.
std::optional<ForeignWord> market_word_at(rt::u32view text, size_t at, unsigned held);

}  // namespace harbex::kestrun
