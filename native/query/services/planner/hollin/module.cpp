// harbex.query.services.planner.hollin: field-term semantics.
#include "fields.hpp"
#include "occurrence.hpp"
#include "vocabulary.hpp"

#include <optional>

namespace rt = harbex::rt;
namespace hl = harbex::hollin;

namespace {

py::list spans_list(const std::vector<hl::Span>& spans) {
    py::list out;
    for (const auto& [s, e] : spans) out.append(py::make_tuple(s, e));
    return out;
}

// The normalised text of the last str a scan was given, one memory for
// questions and one for terms: the planner hands one question (and the same
// term) to several scans in a row, as the same str or an equal one. The str
// is held, so the same object always has the same text; an equal str of
// another object has it too. The GIL guards the memory, which is never
// freed (it may outlive the interpreter). A caller is done with the text it
// got before anything it does can run Python code (which could ask for
// another text and replace it).
// Text: what is kept of the normalised text (a NormalizedText for
// questions, with the readings several scans share; the plain text for
// terms).
template <class Text>
Text normalized(py::handle str);
template <>
hl::NormalizedText normalized(py::handle str) { return hl::NormalizedText(str); }
template <>
rt::u32 normalized(py::handle str) { return rt::normalize_u32(str); }

template <class Text>
class Remembered {
public:
    const Text& of(py::handle value) {
        if (value.ptr() == str_) return *text_;
        if (str_ && PyUnicode_GET_LENGTH(value.ptr()) == PyUnicode_GET_LENGTH(str_) &&
            PyUnicode_Compare(value.ptr(), str_) == 0)
            return *text_;
        text_.emplace(normalized<Text>(value));
        PyObject* previous = str_;
        str_ = value.inc_ref().ptr();
        Py_XDECREF(previous);
        return *text_;
    }

private:
    PyObject* str_ = nullptr;
    std::optional<Text> text_;
};

const hl::NormalizedText& normalized_question(py::handle value, const char* name) {
    static auto* questions = new Remembered<hl::NormalizedText>();
    return questions->of(rt::require_str(value, name));
}

const rt::u32& normalized_term(py::handle value, const char* name) {
    static auto* terms = new Remembered<rt::u32>();
    return terms->of(rt::require_str(value, name));
}

rt::u32 normalized_arg(py::handle value, const char* name) {
    return rt::normalize_u32(rt::require_str(value, name));
}

}  // namespace

PYBIND11_MODULE(hollin, m) {
    m.doc() = "Field-term semantics: the vocabulary of Chinese business wordings and canonical fields.";
    hl::export_tables(m);

    rt::def(m, "normalize", [](py::object value) { return rt::normalize_text(value); },
          "The matching form of a value: NFKC, full case folding, surrounding Unicode whitespace removed. A value "
          "that is not text gives the empty text; never raises.",
          py::arg("value"), rt::types("value: object -> str"));

    rt::def(m, "_term_spans", [](py::object term, py::object text) {
        rt::u32 t = rt::to_u32(rt::require_str(term, "term"));
        rt::u32 x = rt::to_u32(rt::require_str(text, "text"));
        return spans_list(hl::term_spans(t, x));
    }, py::arg("term"), py::arg("text"));

    rt::def(m, "_is_ascii_word_char", [](py::object ch) {
        return hl::is_ascii_word_char(rt::to_u32(rt::require_str(ch, "char")));
    }, py::arg("char"));

    rt::def(m, "has_standalone_term_occurrence", [](py::object term, py::object query) {
        const rt::u32& needle = normalized_term(term, "term");
        return hl::has_standalone_term_occurrence(needle, normalized_question(query, "query").text);
    }, "Whether term occurs in query on its own: both are normalised first, and an occurrence inside a longer ASCII "
       "word or number, or read across the end of a query action word, does not count. Raises TypeError when either "
       "argument is not text.",
       py::arg("term"), py::arg("query"), rt::types("term: str, query: str -> bool"));

    rt::def(m, "_has_uncovered_occurrence", [](py::object term, py::object text, py::object protected_terms) {
        rt::u32 t = rt::to_u32(rt::require_str(term, "term"));
        rt::u32 x = rt::to_u32(rt::require_str(text, "text"));
        // The protected terms are read only when the term occurs at all.
        if (x.find(t) == rt::u32::npos) return false;
        std::vector<rt::u32> prot;
        for (const auto& item : rt::read_iterable(protected_terms, "protected_terms"))
            prot.push_back(rt::normalize_u32(item));
        return hl::has_uncovered_occurrence(t, x, prot);
    }, py::arg("term"), py::arg("text"), py::arg("protected_terms"));

    rt::def(m, "requested_canonical_fields", [](py::object query, py::object protected_terms) {
        rt::require_str(query, "query");
        // The default, an empty tuple, has nothing to read. The terms are
        // read (which may run Python code) before the question's text is
        // taken.
        const bool none_given = PyTuple_CheckExact(protected_terms.ptr()) && PyTuple_GET_SIZE(protected_terms.ptr()) == 0;
        auto prot = none_given ? std::vector<py::object>() : rt::read_iterable(protected_terms, "protected_terms");
        return hl::requested_canonical_fields(normalized_question(query, "query"), prot);
    }, "The canonical metric fields that query names or implies, as a dict from field name to the wording that "
       "justified it, in the order found. A wording that occurs only inside one of protected_terms (the dataset's "
       "full metric labels) is not taken for a request of its own. Raises TypeError when query is not text.",
       py::arg("query"), py::kw_only(), py::arg("protected_terms") = py::tuple(),
       rt::types("query: str, protected_terms: Iterable[str] -> dict[str, str]"));

    rt::def(m, "colloquial_metric_fields", [](py::object query) {
        return hl::colloquial_metric_fields(normalized_question(query, "query"));
    }, "The canonical fields of a colloquial quantity question (what something sold for, how many pieces or orders, "
       "what advertising cost), as a dict from field name to wording. Raises TypeError when query is not text.",
       py::arg("query"), rt::types("query: str -> dict[str, str]"));

    rt::def(m, "has_broad_sales_metric_intent", [](py::object query) {
        const hl::NormalizedText& text = normalized_question(query, "query");
        return hl::has_broad_sales_metric_intent(text.text, text.checked);
    }, "Whether query asks broadly about sales performance. Raises TypeError when query is not text.",
       py::arg("query"), rt::types("query: str -> bool"));

    rt::def(m, "dimension_alias_fields", [](py::object query) {
        return hl::dimension_alias_fields(normalized_question(query, "query"));
    }, "The dimension fields whose wordings occur in query, as a dict from field name to the first wording found. "
       "Raises TypeError when query is not text.",
       py::arg("query"), rt::types("query: str -> dict[str, str]"));

    rt::def(m, "sales_person_dimension_requested", [](py::object query) {
        return normalized_question(query, "query").sales_person();
    }, "Whether query asks for the sales-person dimension. Raises TypeError when query is not text.",
       py::arg("query"), rt::types("query: str -> bool"));

    rt::def(m, "metric_term_is_covered", [](py::object requested_term, py::object card_terms) {
        rt::u32 requested = normalized_arg(requested_term, "requested_term");
        std::vector<rt::u32> terms;
        for (const auto& item : rt::read_iterable(card_terms, "card_terms")) terms.push_back(rt::normalize_u32(item));
        return hl::metric_term_is_covered(requested, terms);
    }, "Whether a card's metric terms (card_terms) cover requested_term: the same wording, or the name of the "
       "canonical field the wording belongs to. Card terms that are not text or normalise to nothing are ignored. "
       "Raises TypeError when requested_term is not text.",
       py::arg("requested_term"), py::arg("card_terms"),
       rt::types("requested_term: str, card_terms: Iterable[object] -> bool"));
    rt::call_interface(m);
}
