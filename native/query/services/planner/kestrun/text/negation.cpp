// A label that the question mentions only inside a negation (不加日期筛选)
// is not a named field. Negation is judged by span containment, not by
// blanking the negated text, because real labels carry negation words
// themselves (周转天数(不含在途)); and a negation span that opens inside an
// authorised label's occurrence is the label's own word, not the user's.
#include "text/field_recognition.hpp"

#include "plan_records.hpp"
#include "text/grammar.hpp"

#include <algorithm>

namespace harbex::kestrun {

std::vector<Span> negated_spans(rt::u32view normalized_query) {
    py::object spans = attr("corlith").attr("negated_spans")(rt::from_u32(normalized_query));
    return read_spans(spans, "negated_spans");
}

// An exclusion reaches as far as its object: 「不含德国的销量」 excludes 德国,
// and the metric after 的, or the grouping that 各/每 opens (不含德国各国家),
// is what the question asks for. So is what follows a time, total or
// grouping word after the excluded values (不含德国上周的销量, 去掉A和B近7天
// 订单量): their list ends there; right after the negation word (不要上个月)
// the word is what is negated.
std::vector<Span> exclusion_spans(rt::u32view normalized_query) {
    std::vector<Span> out = negated_spans(normalized_query);
    const Regex& list_end = *exclusion_grammar().list_end;
    for (Span& s : out) {
        size_t end = std::min(s.second, normalized_query.size());
        if (end > s.first + 3)
            if (auto m = list_end.search(normalized_query.substr(0, end), s.first + 3)) end = s.second = m->start();
        for (size_t i = s.first + 1; i < end; ++i) {
            char32_t c = normalized_query[i];
            // the classical 之 stands for 的 (不含德国之销量), not in 之外, 之后, 之前, 之内
            const bool classical_of = c == U'之' && i + 1 < end &&
                                      std::u32string_view(U"外后前内间中").find(normalized_query[i + 1]) ==
                                          std::u32string_view::npos;
            if (c == U'的' || classical_of || ((c == U'各' || c == U'每') && i >= s.first + 2)) {
                s.second = i;
                break;
            }
        }
    }
    return out;
}

std::vector<Span> read_spans(py::handle spans, const char* name) {
    if (!rt::is_list(spans)) rt::type_error(name, "list", spans);
    std::vector<Span> out;
    for (py::handle pair : spans) {
        std::vector<py::object> bounds = rt::read_iterable(pair, name);
        if (bounds.size() != 2) throw py::value_error(std::string(name) + " must hold (start, end) pairs");
        auto bound = [&](const py::object& v) {
            if (!rt::is_int(v)) rt::type_error(name, "a list of (int, int) pairs", v);
            long long n = v.cast<long long>();
            return n < 0 ? size_t(0) : static_cast<size_t>(n);
        };
        out.emplace_back(bound(bounds[0]), bound(bounds[1]));
    }
    return out;
}

bool label_is_negated(rt::u32view normalized_query, rt::u32view label, const std::vector<Span>& negated) {
    bool any = false;
    for (size_t pos = 0; pos <= normalized_query.size();) {
        size_t i = normalized_query.find(label, pos);
        if (i == rt::u32view::npos) break;
        any = true;
        Span occurrence{i, i + label.size()};
        if (!covered(occurrence, negated)) return false;
        pos = label.empty() ? i + 1 : i + label.size();
    }
    return any;
}

namespace {

py::list effective_negated_spans(py::object normalized_query, py::object labels) {
    rt::u32 q = rt::to_u32(rt::require_str(normalized_query, "normalized_query"));
    if (!PySequence_Check(labels.ptr())) rt::type_error("labels", "a sequence", labels);
    std::vector<Span> negated = exclusion_spans(q);
    if (negated.empty()) return py::list();
    std::vector<Span> label_occurrences;
    for (const py::object& l : rt::read_iterable(labels, "labels")) {
        rt::u32 label = rt::normalize_u32(l);
        if (label.size() < 2) continue;
        for (const Span& s : label_spans(label, q)) label_occurrences.push_back(s);
    }
    if (label_occurrences.empty()) return spans_list(negated);
    std::vector<Span> kept;
    for (const Span& n : negated) {
        bool opens_inside = false;
        for (const Span& l : label_occurrences) opens_inside = opens_inside || (l.first <= n.first && n.first < l.second);
        if (!opens_inside) kept.push_back(n);
    }
    return spans_list(kept);
}

}  // namespace

void bind_negation(py::module_& m) {
    m.def("_label_is_negated", [](py::object normalized_query, py::object label, py::object negated) {
        rt::u32 q = rt::to_u32(rt::require_str(normalized_query, "normalized_query"));
        rt::u32 l = rt::to_u32(rt::require_str(label, "label"));
        return label_is_negated(q, l, read_spans(negated, "negated"));
    }, py::arg("normalized_query"), py::arg("label"), py::arg("negated"));
    m.def("_effective_negated_spans", &effective_negated_spans, py::arg("normalized_query"), py::arg("labels"));
}

}  // namespace harbex::kestrun
