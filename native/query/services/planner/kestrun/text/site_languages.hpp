// The languages of the marketplace sites sellers write in beside Chinese and
// English, which the foreign-word reader reads by their Chinese twins:
// Italian (amazon.it), Portuguese (Brazil and Portugal), Dutch (the
// Netherlands and Belgium), Polish, Swedish and Turkish, and the month and
// weekday names of these and of German, Spanish and French.
//
// Each language is one table of words and their twins, written from the
// catalogue: its figures, its fields, the periods and days sellers ask about,
// ranking and order, filters, each and total, comparisons, and the
// politeness and glue around a question. Content words are read wherever
// they stand and mark the question as written in their language; function
// words, and words the language shares with English or another language
// read here (per, total, marca, canal, stock), are read only in a question
// that holds a content word of their own language. A word for a figure the
// catalogue lacks (tasso di conversione, retouren, moms) is read as its
// Chinese name and stays asked; a word no row holds stays as typed.
#pragma once

#include "rt/all.hpp"

#include <vector>

namespace harbex::kestrun {

struct SiteWord {
    rt::u32 from;  // lower case; ' ' is any blanks, '#' a number, ' either apostrophe; accents optional
    rt::u32 to;    // its Chinese twin ('#' the number)
    bool glue = false;  // read only among the language's content words
};

struct SiteLanguage {
    const char* name;
    std::vector<SiteWord> words;
};

// The languages, each with its words; the first holds the calendar's names
// (months, weekdays) of every language, which mark no language.
const std::vector<SiteLanguage>& site_languages();

}  // namespace harbex::kestrun
