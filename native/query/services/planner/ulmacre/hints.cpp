// Business wordings that point a question at a specialised dataset.
#include "ulmacre.hpp"

namespace harbex::ulmacre {

const std::vector<const HintRow*>& business_hint_rows(py::handle query) {
    rt::require_str(query, "query");
    if (const auto* known = memo_hint_rows(query)) return *known;
    u32view normalized = normalize_u32(query);
    // The rows depend on the normal form alone, and one question asks for
    // them card after card: the last answer is kept with its text.
    thread_local u32 last_text;
    thread_local std::vector<const HintRow*> last_rows;
    thread_local bool kept = false;
    if (kept && normalized == last_text) {
        keep_hint_rows(query, last_rows);
        return last_rows;
    }
    last_rows.clear();
    for (const HintRow& row : tables().hints)
        if (row.search->found_in(normalized)) last_rows.push_back(&row);
    last_text = normalized;
    kept = true;
    keep_hint_rows(query, last_rows);
    return last_rows;
}

py::list business_hint_targets(py::handle query) {
    py::list out;
    for (const HintRow* row : business_hint_rows(query)) out.append(row->row);
    return out;
}

const HintRow* dataset_business_hint_row(py::handle profile, py::handle query) {
    rt::require_dict(profile, "profile");
    rt::require_str(query, "query");
    // One question asks for the hint of a profile up to three times.
    if (const HintRow* const* known = memo_hint(profile, query)) return *known;
    const Keys& k = keys();
    // The four normal forms are taken first; they are joined only when the
    // question hits a hint at all.
    std::array<u32view, 4> parts;
    if (CardView* view = card_view(profile)) {
        size_t i = 0;
        for (CardView::Field f : {CardView::alias, CardView::name, CardView::description, CardView::remarks})
            parts[i++] = view->normal(f);
    } else {
        py::object card = item(profile, k.card);
        size_t i = 0;
        for (const py::str& key : {k.dataset_alias, k.dataset_name, k.description, k.remarks})
            parts[i++] = normalize_u32(rt::get(card, key));
    }
    const HintRow* found = nullptr;
    // A copy: the normal forms below may run the host's Python code.
    std::vector<const HintRow*> rows = business_hint_rows(query);
    if (!rows.empty()) {
        u32 identity;
        for (size_t j = 0; j < parts.size(); ++j) {
            if (j > 0) identity.push_back(U' ');
            identity += parts[j];
        }
        for (const HintRow* row : rows) {
            for (auto target : row->targets)
                if (identity.find(normalize_u32(target)) != u32::npos) { found = row; break; }
            if (found) break;
        }
    }
    keep_hint(profile, query, found);
    return found;
}

py::object dataset_business_hint(py::handle profile, py::handle query) {
    const HintRow* row = dataset_business_hint_row(profile, query);
    if (!row) return py::none();
    return row->row;
}

}  // namespace harbex::ulmacre
