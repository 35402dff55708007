/*
 * Works out which fields a question asks for and maps each field to the wording that revealed it.
 * The question is normalised into a NormalizedText, whose methods compute their findings on first
 * use and keep them, so the field functions can share one scan. Literal wordings are read as bits
 * of one index result, while looser phrasings go through regular expressions behind cheap
 * character gates. The field functions turn these findings into dicts, in which the first wording
 * found for a field stays. A separate check tells whether a requested term is covered by the terms
 * of a card.
 */
#include "fields.hpp"

#include "gates.hpp"
#include "occurrence.hpp"

#include <unordered_set>
#include <utility>

namespace harbex::hollin {

namespace {

// A field enters a field map only when it is absent.
void add_if_absent(py::dict& matched, PyObject* field, PyObject* wording) {
    // The result is a borrowed reference, so there is nothing to release; null means a Python
    // error is already set.
    if (!PyDict_SetDefault(matched.ptr(), field, wording)) throw py::error_already_set();
}

// The gates' characters, first looked up in the text's character set (which
// may hold a character the text lacks, never lack one it holds): a text
// whose set lacks them is turned away without a scan of the text.
bool may_pass_colloquial(const rt::CharSet& chars) { return chars.may_hold(U'多') || chars.may_hold(U'几'); }

// 卖 is enough alone; otherwise 销 and 售 must both be there with one of the listed characters. A set
// holding just the characters of 销售部门 is turned away.
bool may_pass_broad_sales(const rt::CharSet& chars) {
    if (chars.may_hold(U'卖')) return true;
    if (!chars.may_hold(U'销') || !chars.may_hold(U'售')) return false;
    for (char32_t c : u32view(U"情表业概趋走怎如好数"))
        if (chars.may_hold(c)) return true;
    return false;
}

// The rows of the colloquial table whose patterns match text, as bits;
// has(c) may hold for a character text lacks, never fail for one it holds.
template <class Has>
int colloquial_rows_of(u32view text, rt::Checked checked, Has has) {
    // Bit i stands for row i of the table, so the table must not have more rows than an int has
    // bits for.
    int rows = 0;
    if (!gate::colloquial(text)) return rows;
    const auto& table = vocabulary().colloquial_metric_patterns;
    // Found once here and shared by the rows, which would otherwise repeat the search.
    const size_t how_many = gate::how_many_at(text);
    // The tests run from cheap to costly, and the regular expression is reached only when both
    // gates let the row through. A gate stricter than its pattern would lose matches.
    for (size_t i = 0; i < table.size(); ++i)
        if (gate::colloquial_row_may_match(i, has) && gate::colloquial_row_text(i, text, how_many) &&
            table[i].re->found_in(text, checked))
            rows |= 1 << i;
    return rows;
}

// For text without a character set: each question about a character is put to the text itself.
int colloquial_rows_of(u32view text, rt::Checked checked) {
    return colloquial_rows_of(text, checked, [text](char32_t c) { return gate::has_char(text, c); });
}

// Goes in table order, so when two matching rows name the same field, the wording of the earlier
// row stays.
void add_colloquial(py::dict& matched, int rows) {
    const auto& table = vocabulary().colloquial_metric_patterns;
    for (size_t i = 0; i < table.size(); ++i)
        if (rows & (1 << i)) add_if_absent(matched, table[i].field_str, table[i].wording_str);
}

}  // namespace

// Normalising also sets same_again and scalars, which the later steps read. Members are
// initialised in the order the class declares them, not the order written here, so text has to be
// declared before chars and checked.
NormalizedText::NormalizedText(py::handle str)
    : text(rt::normalize_u32(str, same_again, scalars)), chars(text),
      checked(scalars ? rt::Checked::scalars : rt::Checked::no) {
    // Filled only when a second normalisation may change the text; otherwise text serves for both.
    if (!same_again) again = rt::normalize_u32(rt::from_u32(text));
}

// A negative value means not yet computed, since 0 is a valid answer. The two texts have separate
// caches, but when they are the same both requests share the first.
int NormalizedText::colloquial_rows(bool of_again) const {
    if (of_again && !same_again) {
        if (colloquial_rows_again_ < 0) colloquial_rows_again_ = colloquial_rows_of(again, checked);
        return colloquial_rows_again_;
    }
    // chars describes text, so this quick refusal is used here and not for again, which has no
    // character set.
    if (colloquial_rows_ < 0)
        colloquial_rows_ = may_pass_colloquial(chars)
                               ? colloquial_rows_of(text, checked, [this](char32_t c) { return chars.may_hold(c); })
                               : 0;
    return colloquial_rows_;
}

// The character set speaks for the second text only when both are the same; when they differ, the
// quick refusal is skipped and the intent test decides.
bool NormalizedText::broad_sales_again() const {
    if (broad_sales_again_ < 0)
        broad_sales_again_ = (!same_again || may_pass_broad_sales(chars)) && has_broad_sales_metric_intent(normalized_again(), checked);
    return broad_sales_again_ != 0;
}

// Needs a separate flag because 0, no literal found, is a valid result.
uint64_t NormalizedText::occurring() const {
    if (!occurring_known_) {
        occurring_ = vocabulary().index.occurring(text);
        occurring_known_ = true;
    }
    return occurring_;
}

bool NormalizedText::sales_person() const {
    if (sales_person_ < 0) {
        // team_username, or 销售 and then one of the explicit nouns or a
        // sales person in context; the literals read from the index.
        const Vocabulary& v = vocabulary();
        const uint64_t found = occurring();
        auto occurs = [found](int bit) { return (found >> bit) & 1; };
        bool requested = occurs(v.team_username_bit);
        // Without 销售 neither the nouns nor the two patterns are tried, and a noun that occurs
        // makes the patterns unnecessary.
        if (!requested && occurs(v.sales_bit)) {
            for (int bit : v.sales_person_noun_bits) requested = requested || occurs(bit);
            requested = requested || v.sales_person_context_re->found_in(text, checked) ||
                        v.sales_person_ranked_re->found_in(text, checked);
        }
        sales_person_ = requested;
    }
    return sales_person_ != 0;
}

// Gathers fields from literal wordings, derived metrics, the broad sales reading and the
// colloquial table, in that order. A field found by an earlier source keeps that source's wording.
py::dict requested_canonical_fields(const NormalizedText& normalized, const std::vector<py::object>& protected_terms) {
    const u32view text = normalized.text;
    const Vocabulary& v = vocabulary();
    py::dict matched;
    std::vector<u32> protected_normalized;
    protected_normalized.reserve(protected_terms.size());
    for (const auto& item : protected_terms) protected_normalized.push_back(rt::normalize_u32(item));

    // A wording that occurs is uncovered when nothing protects it.
    const uint64_t occurring = normalized.occurring();
    auto occurs = [occurring](int bit) { return (occurring >> bit) & 1; };
    for (const auto& field : v.field_query_terms) {
        for (const auto& w : field.wordings) {
            // The bit test comes first because it costs almost nothing. With no protected terms,
            // occurring is enough.
            if (occurs(w.bit) &&
                (protected_normalized.empty() || has_uncovered_occurrence(w.normalized, text, protected_normalized))) {
                add_if_absent(matched, field.name, w.str);
                // The first listed wording that qualifies speaks for the field.
                break;
            }
        }
    }
    // Stricter than the loop above: one protected term containing the label rules it out, even if
    // the label also occurs elsewhere on its own. A label 利润 would be vetoed by a protected 利润总额.
    for (const auto& derived : v.derived_metric_components) {
        const u32& label = derived.label.normalized;
        if (!occurs(derived.label.bit)) continue;
        bool vetoed = false;
        for (const u32& p : protected_normalized) {
            if (rt::contains(p, label)) {
                vetoed = true;
                break;
            }
        }
        if (vetoed) continue;
        // The components share the wording of the derived label, as it is what the question
        // contains.
        for (PyObject* f : derived.field_strs) add_if_absent(matched, f, derived.label.str);
    }
    // The broad and colloquial readings normalise the text once more, as
    // their public functions do.
    if (normalized.broad_sales_again())
        for (PyObject* f : v.broad_sales_metric_field_strs) add_if_absent(matched, f, v.broad_sales_wording);
    // Protected terms play no part here, nor in the broad reading before it.
    add_colloquial(matched, normalized.colloquial_rows(true));
    return matched;
}

// Reads the rows of the text normalised once, whereas requested_canonical_fields() takes those of
// the second normalisation.
py::dict colloquial_metric_fields(const NormalizedText& text) {
    py::dict matched;
    add_colloquial(matched, text.colloquial_rows(false));
    return matched;
}

// The gate must let through whatever the pattern could match, since a refusal here is final.
bool has_broad_sales_metric_intent(u32view text, rt::Checked checked) {
    if (!gate::broad_sales(text)) return false;
    return vocabulary().broad_sales_metric_re->found_in(text, checked);
}

// Works like the first loop of requested_canonical_fields(), but without protected terms: a
// wording that occurs counts.
py::dict dimension_alias_fields(const NormalizedText& normalized) {
    py::dict matched;
    const uint64_t occurring = normalized.occurring();
    for (const auto& field : vocabulary().dimension_query_terms) {
        for (const auto& w : field.wordings) {
            // Dimension wordings have their bits in the same index result as the metric ones, so
            // no further scan of the text is needed.
            if ((occurring >> w.bit) & 1) {
                add_if_absent(matched, field.name, w.str);
                break;
            }
        }
    }
    return matched;
}

// Covered means that the term is itself a card term, or is a wording of a field whose normalised
// name is one. Comparison is by equality, so requested must be normalised like the card terms.
bool metric_term_is_covered(u32view requested, const std::vector<u32>& card_terms_normalized) {
    std::unordered_set<u32> terms;
    // Empty terms are left out, so an empty request is not covered by an empty card term.
    for (const u32& t : card_terms_normalized)
        if (!t.empty()) terms.insert(t);
    if (terms.count(u32(requested))) return true;
    for (const auto& field : vocabulary().field_query_terms) {
        for (const auto& w : field.wordings) {
            // The first field with this wording settles the answer, even when it is false.
            if (w.normalized == requested) return terms.count(field.normalized_name) > 0;
        }
    }
    return false;
}

}  // namespace harbex::hollin
