// One way to compare questions with field names and labels: normalised
// text, the label list of a field, matching tokens and whole identifiers.
#include "fenwise.hpp"

#include <algorithm>
#include <unordered_map>

namespace harbex::fenwise {

namespace {

// Chinese characters are not identifier characters, so they count as a boundary: id stands whole
// in 按id查.
bool is_identifier_char(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_';
}

}  // namespace

py::str normalize(py::handle value) { return rt::normalize_text(value); }

// Stripping comes after NFKC, because NFKC can itself produce spaces at the ends. A value that is
// not a string gives an empty string.
py::str normalize_case_sensitive(py::handle value) {
    if (!rt::is_str(value)) return py::str("");
    return rt::strip(rt::nfkc(value));
}

py::list field_labels(py::handle field) {
    py::list labels;
    each_label(field, [&](py::handle label) { labels.append(label); });
    return labels;
}

namespace {

// Every match of ASCII_WORD_RE, then of CHINESE_RE, in order, each run of
// Chinese characters as its overlapping pairs (a single one as itself).
template <class F>
void for_each_token(u32view text, F&& take) {
    // Cuts out the longest runs of one class. The scan resumes at the end of a run, so runs never
    // overlap.
    auto runs = [&](auto in_class, auto&& each) {
        for (size_t i = 0; i < text.size();) {
            if (!in_class(text[i])) {
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < text.size() && in_class(text[j])) ++j;
            each(text.substr(i, j - i));
            i = j;
        }
    };
    runs([](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'); }, take);
    // A second pass over the text, so Chinese tokens follow the ASCII ones wherever they stand:
    // 订单id gives id, then 订单.
    runs([](char32_t c) { return c >= 0x3400 && c <= 0x9fff; }, [&](u32view run) {
        if (run.size() == 1) {
            take(run);
        } else {
            // 销售额 gives 销售 and 售额.
            for (size_t i = 0; i + 1 < run.size(); ++i) take(run.substr(i, 2));
        }
    });
}

}  // namespace

// Keeps the order of first appearance, which tokens() does not: 销售销售 gives 销售, 售销. The linear
// search suits short texts such as labels.
std::vector<u32> token_list(u32view text) {
    std::vector<u32> out;
    for_each_token(text, [&](u32view token) {
        if (std::find(out.begin(), out.end(), token) == out.end()) out.emplace_back(token);
    });
    return out;
}

py::set tokens(py::handle value) {
    py::set out;
    // The token views point into the temporary normalised text, which lives until this statement
    // ends; each is copied into a Python string before that.
    for_each_token(rt::normalize_u32(value), [&](u32view token) { out.add(rt::from_u32(token)); });
    return out;
}

// True when identifier occurs with no identifier character touching it on either side. For id in
// "paid id", the hit at 2 fails because a precedes it, and the hit at 5 succeeds.
bool contains_identifier(u32view text, u32view identifier) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t index = text.find(identifier, start);
        if (index == u32view::npos) return false;
        size_t end = index + identifier.size();
        bool left_ok = index == 0 || !is_identifier_char(text[index - 1]);
        bool right_ok = end == text.size() || !is_identifier_char(text[end]);
        if (left_ok && right_ok) return true;
        // Moves on by one character, not past the hit, so overlapping occurrences are tried too.
        start = index + 1;
    }
    return false;
}

namespace {

// Checked when an outermost call begins, so the map can grow past this number while a call is
// under way.
constexpr size_t kMaxKeptTexts = 4096;

// Keyed by object address. An entry holds a reference to its string, so the address cannot pass to
// another string while the entry exists. The map is never destroyed, so no references are dropped
// at process exit.
std::unordered_map<PyObject*, TextFacts>& kept_facts() {
    static auto* facts = new std::unordered_map<PyObject*, TextFacts>();
    return *facts;
}

const TextFacts& empty_facts() {
    static const TextFacts& facts = [] () -> const TextFacts& {
        TextFacts& made = rt::keep(TextFacts());
        made.key = py::reinterpret_borrow<py::object>(empty_text());
        made.normal = py::reinterpret_borrow<py::str>(empty_text());
        return made;
    }();
    return facts;
}

}  // namespace

// Finds facts by identity, so equal strings that are separate objects get separate entries. The
// returned reference survives later insertions, but not the clearing in CallScope.
const TextFacts& text_facts(py::handle value) {
    if (!PyUnicode_Check(value.ptr())) return empty_facts();
    auto& facts = kept_facts();
    auto found = facts.find(value.ptr());
    if (found != facts.end()) return found->second;
    TextFacts made;
    made.key = py::reinterpret_borrow<py::object>(value);
    made.normal = normalize(value);
    made.normal_u32 = rt::to_u32(made.normal);
    return facts.emplace(value.ptr(), std::move(made)).first->second;
}

// Fills in the base parts on first need. The cast is sound for facts from text_facts(), whose
// objects are not themselves const. has_parts is set last, so an exception midway leaves the work
// to be done again.
const TextFacts& with_parts(const TextFacts& found) {
    if (found.has_parts) return found;
    TextFacts& facts = const_cast<TextFacts&>(found);
    facts.base_u32 = base_name(facts.normal_u32);
    // base_name() can only shorten its input, so equal sizes mean equal text and the existing
    // Python string is reused.
    facts.base = facts.base_u32.size() == facts.normal_u32.size() ? facts.normal : rt::from_u32(facts.base_u32);
    facts.base_size = facts.base_u32.size();
    facts.base_tokens = token_list(rt::normalize_u32(facts.base));
    facts.has_parts = true;
    return facts;
}

const TextFacts& label_facts(py::handle value) { return with_parts(text_facts(value)); }

namespace {

// Calls under way, under the GIL.
int g_calls = 0;

}  // namespace

// Clears only when no other call is under way, because an outer call may still hold references
// into the map.
CallScope::CallScope() {
    if (g_calls++ == 0) {
        auto& facts = kept_facts();
        if (facts.size() > kMaxKeptTexts) facts.clear();
    }
}

CallScope::~CallScope() { --g_calls; }

// Cuts at the first half-width or full-width opening bracket: 销售额(元) gives 销售额. A label that
// begins with a bracket gives an empty name.
u32 base_name(u32view label) {
    size_t cut = label.find_first_of(U"(（");
    if (cut == u32view::npos) return u32(rt::strip(label));
    return u32(rt::strip(label.substr(0, cut)));
}

}  // namespace harbex::fenwise
