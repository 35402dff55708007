// What the files of the seller words share: the kinds of wording, the
// table of wordings (seller_words_rows.cpp), the catalogue the reading
// needs (seller_words_catalogue.cpp) and the English questions read as
// their Chinese twins (seller_words_english.cpp), for the reading itself
// (seller_words.cpp).
#pragma once

#include "text/lexicon.hpp"

#include "rt/all.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace harbex::kestrun::seller_words_detail {

using rt::u32;
using rt::u32view;

// named: a lexicon name read as its label; slip: a slip of one; plain: a
// lexicon concept read as typed.
// more and less: how much a thing sells against another (卖得多, 谁卖得少),
// read as the figure the question names, else as the pieces.
// field: a field's everyday word, read as its label where the catalogue holds it.
// lead and trail: a place at the head or the tail of a ranking (领跑, 垫底).
// wise: wise after a Chinese field word (品牌wise, 国家-wise), the grouping by it.
// swing: a figure that fell or rose hard (掉得厉害, 涨疯了): a comparison, its direction disclosed.
// aside: a borrowed word with the catalogue's own word in brackets after it
// (战区（国家）, 个股（公司SKU）): read as the bracketed word (group d), which the readers judge;
// with a label, group d and the label after it (个股ED-2001: ED-2001这个SKU).
enum class Kind { metric, grouping, all_of, fixed, high, low, lead, trail, top, named, slip, initials, plain, value, rank, more, less, field, wise, front, swing, aside };

// The literal lists the rows are gated by, each held once.
std::vector<std::vector<u32>>& gate_lists();

// Which lists the words of a text open, found in one pass over the text.
void open_gate_lists(u32view q, std::vector<signed char>& open);

// Whether the folded question holds a word of each list: every list is
// settled by one pass over the question, on the first look.
struct Gates {
    u32view q;
    std::vector<signed char> seen;  // per list: whether the question holds one of its words

    bool open(int list) {
        if (list < 0) return true;
        if (seen.empty()) open_gate_lists(q, seen);
        return seen[list];
    }
};

struct Row {
    std::string pattern;
    Kind kind;
    std::vector<u32> labels;
    bool with_ad_value;
    int needs;  // the gate lists (-1: none)
    bool names_metric;
    int also;
    bool each;
    bool alone;
    // The pattern compiled on the first question that opens the row's
    // gates: most rows are never tried in a process, and compiling them
    // all made a fresh process's first question cost many later ones.
    // Under the GIL (compiling calls no Python), so one thread compiles it.
    mutable const rt::Regex* compiled = nullptr;

    bool may_read(Gates& g) const { return g.open(needs) && g.open(also); }
    const rt::Regex& re() const {
        if (!compiled) compiled = &rt::make_kept<rt::Regex>(pattern);
        return *compiled;
    }
};

// Every row of wording, built once.
const std::vector<Row>& rows();

namespace units {

// The stretch after a figure's name that names its unit (订单 多少 个).
const rt::Regex& unit_after_label();
const rt::Regex& magnitude_after_label();
// A verb of reaching a figure after its name or before it (冲到多少).
const rt::Regex& reach_after_label();
const rt::Regex& reach_before_label();
bool unit_fits(rt::u32view label, rt::u32view unit);
// Whether a label is a figure counted in things, not in money (库存, 销量):
// false for a money figure and for a label of no known unit.
bool counts_things(rt::u32view label);

}  // namespace units

// The catalogue as the reading needs it: the labels of the business
// datasets' fields (folded), by dataset, and the datasets' names.
struct Catalogue {
    std::set<u32> metric_labels, dimension_labels;
    std::vector<std::pair<std::string, std::vector<u32>>> dataset_labels;  // alias, its labels
    std::vector<std::vector<u32>> dataset_verbose;  // the same datasets' own labels, without the other names
    std::vector<u32> dataset_names;
    std::map<std::string, std::string> display_names;  // alias -> the dataset's Chinese name
};

Catalogue catalogue_of(py::handle field_rows, py::handle dataset_rows);
// The adapter's catalogue; scratch holds one made for this call alone.
const Catalogue& catalogue_for(py::handle adapter, Catalogue& scratch);

struct Span {
    size_t start, end;
};

bool inside(const Span& s, const std::vector<Span>& spans);
// Where the catalogue's labels and the datasets' names occur in the folded question.
std::vector<Span> label_spans(u32view q, const Catalogue& c, bool metrics_only = false);
// The spans no longer one holds.
std::vector<Span> outermost(const std::vector<Span>& spans);
// The first of the labels the catalogue holds, or empty.
u32 first_held(const std::vector<u32>& labels, const std::set<u32>& held);
// The one business dataset that holds every field label the question names.
std::string only_dataset(u32view q, u32view raw, const Catalogue& c, std::vector<std::string>& lacking);

// The question with its clipped words written out (德销额, 广费, 各牌, 美西可售),
// or empty where it holds none; read: (as typed, as written out) for each clip read.
u32 clipped_words(u32view question, u32view q, const std::vector<lexicon::Hit>& hits, py::handle adapter,
                  std::vector<std::pair<u32, u32>>& read);

// The question rewritten (or as typed): blanks between every word, English verbs, English warehouses.
u32 spaced_words(u32view question, u32view);
u32 english_warehouses(u32view question, u32view q);
u32 english_verbs(u32view question, u32view q);
// A country code typed in lower case before a figure or a field (de rev, us wh) in capitals, as a site.
u32 english_country_codes(u32view question, u32view q, const std::vector<lexicon::Hit>& hits);
// An English superlative that ends where the text ends (the lowest …).
const rt::Regex& english_superlative();
// A field's English name after a figure's after a superlative, or before wise: no value's head.
void superlative_heads(u32view q, std::vector<lexicon::Hit>& hits);

}  // namespace harbex::kestrun::seller_words_detail
