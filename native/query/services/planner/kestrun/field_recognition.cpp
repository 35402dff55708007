/*
 * Finds where a label stands in a text by repeated search and offers this and the normalisation to
 * Python; the search normalises neither argument, so the caller passes both in the same form.
 */
#include "field_recognition.hpp"

namespace harbex::kestrun {

std::vector<Span> label_spans(rt::u32view label, rt::u32view text) {
    std::vector<Span> out;
    // An empty label occurs at every offset, the end of the text included.
    for (size_t pos = 0; pos <= text.size();) {
        size_t i = text.find(label, pos);
        if (i == rt::u32view::npos) break;
        out.emplace_back(i, i + label.size());
        // Moving on by one character, not by the label's length, keeps overlaps: "aa" in "aaa"
        // gives (0, 2) and (1, 3).
        pos = i + 1;
    }
    return out;
}

void bind_field_recognition(py::module_& m) {
    m.def("_normalize", [](py::object value) { return normalize(value); }, py::arg("value"));

    m.def("_label_spans", [](py::object label, py::object normalized_query) {
        rt::u32 l = rt::to_u32(rt::require_str(label, "label"));
        rt::u32 q = rt::to_u32(rt::require_str(normalized_query, "normalized_query"));
        py::list out;
        for (const auto& [s, e] : label_spans(l, q)) out.append(py::make_tuple(s, e));
        return out;
    }, py::arg("label"), py::arg("normalized_query"));
}

}  // namespace harbex::kestrun
