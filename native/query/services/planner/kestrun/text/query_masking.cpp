// A question that names its dataset (by alias, name, Chinese name, or by
// quoting its description) would otherwise have the words of that name
// read as field mentions. The identity is blanked out of the normalised
// question with blanks of the same length, so offsets stay valid.
#include "text/field_recognition.hpp"

#include <algorithm>
#include <set>
#include <utility>

namespace harbex::kestrun {

namespace {

py::str query_without_dataset_identity(py::object query, py::object dataset) {
    rt::require_str(query, "query");
    rt::require_dict(dataset, "dataset");
    rt::u32 text = normalized_label(query);
    std::set<rt::u32> identities;
    for (const char* key : {"dataset_alias", "dataset_name", "description", "display_name_zh"}) {
        rt::u32 v = normalized_label(rt::get(dataset, key));
        if (!v.empty()) identities.insert(std::move(v));
    }
    std::vector<rt::u32> ordered(identities.begin(), identities.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const rt::u32& a, const rt::u32& b) { return a.size() > b.size(); });
    for (const rt::u32& id : ordered) {
        for (size_t pos = 0;;) {
            size_t i = text.find(id, pos);
            if (i == rt::u32::npos) break;
            std::fill(text.begin() + i, text.begin() + i + id.size(), U' ');
            pos = i + id.size();
        }
    }
    return rt::from_u32(text);
}

}  // namespace

py::str query_without_dataset_identity_body(py::object query, py::object dataset) {
    return query_without_dataset_identity(std::move(query), std::move(dataset));
}

void bind_query_masking(py::module_& m) {
    m.def("_query_without_dataset_identity", &query_without_dataset_identity, py::arg("query"), py::arg("dataset"));
}

}  // namespace harbex::kestrun
