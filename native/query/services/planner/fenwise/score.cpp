// How strongly the question names one field (technical name, whole label,
// base name, shared tokens), and the fields reached only through a base
// name that is another field's whole label.
#include "fenwise.hpp"

#include <algorithm>
#include <unordered_set>

namespace harbex::fenwise {

namespace {

// hollin's has_standalone_term_occurrence, called as Python calls it.
bool standalone(py::handle fn, py::handle term, py::handle normalized_query) {
    // The result is judged by its truth value, so the function need not return a bool. An
    // exception it raises is passed on and not read as false.
    PyObject* args[] = {term.ptr(), normalized_query.ptr()};
    PyObject* r = PyObject_Vectorcall(fn.ptr(), args, 2, nullptr);
    if (!r) throw py::error_already_set();
    return rt::truthy(py::reinterpret_steal<py::object>(r));
}

constexpr size_t kMaxStandaloneAnswers = 4096;

// The answers for the last question asked (a str, compared by value) and
// the function asked, kept for the next calls.
std::shared_ptr<StandaloneAnswers>& kept_answers() {
    // The pointer is never deleted, so no static destructor gives up the held Python objects after
    // the interpreter has ended.
    static auto* kept = new std::shared_ptr<StandaloneAnswers>();
    return *kept;
}

// Hands back the kept answers when both the function and the question's text match; otherwise it
// starts an empty set, which replaces the kept one. A question that is not an exact str gets
// answers of its own that are not kept. Calls still holding the replaced set keep it alive through
// their shared pointer.
std::shared_ptr<StandaloneAnswers> answers_for(py::handle query, py::handle fn) {
    auto& kept = kept_answers();
    bool text = PyUnicode_CheckExact(query.ptr());
    if (text && kept && kept->fn.is(fn)) {
        PyObject* q = kept->query.ptr();
        if (q == query.ptr() ||
            (PyUnicode_GET_LENGTH(q) == PyUnicode_GET_LENGTH(query.ptr()) && PyUnicode_Compare(q, query.ptr()) == 0))
            return kept;
    }
    auto made = std::make_shared<StandaloneAnswers>();
    made->query = py::reinterpret_borrow<py::object>(query);
    made->fn = py::reinterpret_borrow<py::object>(fn);
    if (text) kept = made;
    return made;
}

// The same for the question's normal form, each term asked once. hollin's
// own function normalises both texts again and finds nothing where the term
// does not occur in the question: it is not asked then.
bool standalone(py::handle fn, py::handle term, const ScoredQuery& query) {
    // The shortcut holds only for hollin's own function. If another function stands in its place,
    // it is asked even for terms that do not occur in the question, since its rules may differ.
    if (fn.ptr() == native_standalone().ptr() && PyUnicode_CheckExact(term.ptr())) {
        const u32& needle = text_facts(term).normal_u32;
        if (!query.has_again) {
            query.again = rt::normalize_u32(query.normalized);
            query.has_again = true;
        }
        if (needle.empty() || query.again.find(needle) == u32::npos) return false;
    }
    // Looked up once for a question and used again until a different function is passed, because
    // an answer belongs to the function that gave it.
    if (!query.alone || !query.alone->fn.is(fn)) query.alone = answers_for(query.normalized, fn);
    auto& answers = query.alone->answers;
    auto found = answers.find(term.ptr());
    if (found != answers.end()) return found->second.second;
    bool alone = standalone(fn, term, query.normalized);
    // Emptied before the insert, so the newest answer is kept and the map does not pass the limit.
    // The entry also holds the term itself, which keeps the pointer used as its key from being
    // freed and used again for another str.
    if (answers.size() >= kMaxStandaloneAnswers) answers.clear();
    answers.emplace(term.ptr(), std::make_pair(py::reinterpret_borrow<py::object>(term), alone));
    return alone;
}

}  // namespace

// Prepares a question once for many field_score calls. The flag has_own_tokens makes them count
// tokens in this vector and leave the Python set in tokens unread.
ScoredQuery scored_query(const py::str& normalized) {
    ScoredQuery q;
    q.normalized = normalized;
    q.text = rt::to_u32(normalized);
    q.own_tokens = token_list(rt::normalize_u32(normalized));
    q.has_own_tokens = true;
    return q;
}

ScoredField scored_field(py::handle field) {
    ScoredField f;
    for (py::handle label : field_labels(field)) f.labels.push_back(&label_facts(label));
    f.name = optional<"field_name">(field, py::none());
    f.field_type = optional<"field_type">(field, py::none());
    return f;
}

// Scores in bands, so that a stronger kind of match wins: 100 for the technical name, 91 to 99 for
// a whole label, 82 to 89 for a base name, otherwise the number of shared tokens. The name decides
// at once; among the labels the best one counts.
long long field_score(const ScoredField& field, const ScoredQuery& query, py::handle fn) {
    const u32& name = text_facts(field.name).normal_u32;

    if (text_is<"dimension">(field.field_type)) {
        static const u32 sales = rt::u8to32("销售"), sales_people = rt::u8to32("销售人员");
        bool sales_person = name == U"team_username" ||
                            std::any_of(field.labels.begin(), field.labels.end(), [](const TextFacts* l) {
                                return l->normal_u32 == sales || l->normal_u32 == sales_people;
                            });
        // This gate comes before the name test, so such a dimension scores 0 even when the
        // question contains its technical name, unless hollin's function says that it was
        // requested.
        if (sales_person) {
            py::object requested = hollin_function<"sales_person_dimension_requested">();
            PyObject* args[] = {query.normalized.ptr()};
            PyObject* r = PyObject_Vectorcall(requested.ptr(), args, 1, nullptr);
            if (!r) throw py::error_already_set();
            if (!rt::truthy(py::reinterpret_steal<py::object>(r))) return 0;
        }
    }
    if (!name.empty() && contains_identifier(query.text, name)) return 100;

    long long best = 0;
    for (const TextFacts* label : field.labels) {
        const u32& full = label->normal_u32;
        long long score;
        if (!full.empty() && standalone(fn, label->normal, query)) {
            // A longer label is the more specific match: 2 characters give 92, 9 or more give 99,
            // which stays below the 100 of a technical name.
            score = 90 + static_cast<long long>(std::min<size_t>(full.size(), 9));
        } else {
            with_parts(*label);
            size_t base_size = label->base_size;
            // A base of one character is too short to count as a match and goes on to the token
            // count. A base of 2 gives 82 and one of 12 gives 89, below any whole label.
            if (base_size >= 2 && standalone(fn, label->base, query)) {
                score = 80 + static_cast<long long>(std::min<size_t>(base_size, 9));
            } else {
                // One point for each token of the base that the question has too: 2 of 3 tokens
                // give 2, and none gives 0.
                score = 0;
                if (query.has_own_tokens) {
                    for (const u32& token : label->base_tokens)
                        if (std::find(query.own_tokens.begin(), query.own_tokens.end(), token) != query.own_tokens.end())
                            ++score;
                } else {
                    for (py::handle token : tokens(label->base)) {
                        int hit = PySet_Contains(query.tokens.ptr(), token.ptr());
                        if (hit < 0) throw py::error_already_set();
                        score += hit;
                    }
                }
            }
        }
        best = std::max(best, score);
    }
    return best;
}

// Takes the question as already normalised and counts with the caller's token set: own_tokens is
// left unfilled, so the set branch of the main version is used.
long long field_score(py::handle field, py::handle normalized_query, py::handle query_tokens) {
    if (!rt::is_dict(field)) rt::type_error("field", "dict", field);
    if (!rt::is_str(normalized_query)) rt::type_error("normalized_query", "str", normalized_query);
    if (!PyAnySet_Check(query_tokens.ptr())) rt::type_error("query_tokens", "set", query_tokens);
    ScoredQuery query;
    query.normalized = py::reinterpret_borrow<py::str>(normalized_query);
    query.text = rt::to_u32(normalized_query);
    query.tokens = query_tokens;
    return field_score(scored_field(field), query, hollin_function<"has_standalone_term_occurrence">());
}

// Needs two passes: the labels that stand alone in the question must be known for all fields
// before any field can be demoted by them. Rows and fields must run in parallel, as one index is
// used for both. Without a query, each term is put to the function anew.
py::set base_name_only_field_names(const std::vector<py::object>& rows, const std::vector<ScoredField>& fields,
                                   py::handle normalized_query, py::handle fn, const ScoredQuery* query) {
    auto alone_in_query = [&](py::handle term) {
        return query ? standalone(fn, term, *query) : standalone(fn, term, normalized_query);
    };
    struct Row {
        std::vector<const TextFacts*> labels;  // the non-empty ones
        std::vector<bool> alone;               // each label stands alone in the question
    };
    std::vector<Row> prepared;
    prepared.reserve(fields.size());
    // Holds views into the label facts, not copies, so the facts must stay in place until the
    // second pass is over.
    std::unordered_set<u32view> exact_labels;
    for (const ScoredField& field : fields) {
        Row r;
        for (const TextFacts* label : field.labels) {
            if (label->normal_u32.empty()) continue;
            bool alone = alone_in_query(label->normal);
            if (alone) exact_labels.insert(label->normal_u32);
            r.labels.push_back(label);
            r.alone.push_back(alone);
        }
        prepared.push_back(std::move(r));
    }
    py::set demoted;
    if (exact_labels.empty()) return demoted;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = prepared[i];
        // A field with one label standing alone in the question is named in its own right and is
        // not demoted, whatever its other labels are.
        if (std::find(r.alone.begin(), r.alone.end(), true) != r.alone.end()) continue;
        for (const TextFacts* label : r.labels) {
            with_parts(*label);
            // The cheap tests come first, so the function is asked only about a base that is
            // another field's matched label. A missing or None field_name is added as an empty
            // text.
            if (label->base_size >= 2 && exact_labels.count(u32view(label->base_u32)) &&
                alone_in_query(label->base)) {
                demoted.add(text_form(optional<"field_name">(rows[i], py::none())));
                break;
            }
        }
    }
    return demoted;
}

// The rows are read into a vector first, so that an iterable that can be read only once still
// serves both the scoring and the names.
py::set base_name_only_field_names(py::handle fields, py::handle normalized_query) {
    if (!rt::is_str(normalized_query)) rt::type_error("normalized_query", "str", normalized_query);
    std::vector<py::object> rows = rt::read_iterable(fields, "fields");
    py::object fn = hollin_function<"has_standalone_term_occurrence">();
    std::vector<ScoredField> scored;
    for (const auto& row : rows) scored.push_back(scored_field(row));
    return base_name_only_field_names(rows, scored, normalized_query, fn);
}

}  // namespace harbex::fenwise
