// Ask texts as the host shows them (contract/ask_texts.hpp).
#include "contract/ask_texts.hpp"

#include "bindings.hpp"
#include "text/question.hpp"

#include <algorithm>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

py::list list_in(py::dict view, const char* key) {
    py::object l = rt::get(view, key);
    if (!rt::is_list(l)) {
        l = py::list();
        view[py::str(key)] = l;
    }
    return py::reinterpret_borrow<py::list>(l);
}

bool listed(py::handle list, py::handle text) {
    for (py::handle t : list)
        if (rt::py_equal(t, text)) return true;
    return false;
}

// A quote that stands for the question: the text opens with it, or it
// follows 问题里的 and its kin. A quote elsewhere may be a label of the
// catalogue (可查的指标有「销量」), which keeps its own name.
bool quotes_question(const u32& text, size_t open) {
    if (open == 0) return true;
    for (u32view lead : {u32view(U"问题里的"), u32view(U"问题中的"), u32view(U"问题点名的"), u32view(U"问题里"),
                         u32view(U"问题中")})
        if (open >= lead.size() && u32view(text).substr(open - lead.size(), lead.size()) == lead) return true;
    return false;
}

// The quote with each rewritten wording put back as typed; empty when that
// is not a stretch of the typed question. A wording read in two steps (a
// clip written out, then read as its label) is put back step by step.
u32 as_typed(const u32& quote, const u32& typed_folded, const std::vector<std::pair<u32view, u32view>>& back) {
    u32 out = quote;
    for (int round = 0; round < 3; ++round) {
        bool changed = false;
        for (const auto& [typed, read] : back) {
            if (read.empty()) continue;
            for (size_t at = out.find(read); at != u32::npos; at = out.find(read, at + typed.size())) {
                out.replace(at, read.size(), typed);
                changed = true;
            }
        }
        if (!changed || out.empty()) return u32();
        if (typed_folded.find(rt::casefold_u32(out)) != u32::npos) return out;
    }
    return u32();
}

py::object quoted_as_typed(py::handle text, const u32& typed_folded,
                           const std::vector<std::pair<u32view, u32view>>& back) {
    if (!rt::is_str(text)) return py::reinterpret_borrow<py::object>(text);
    u32 t = rt::to_u32(text);
    bool changed = false;
    for (size_t open = 0; open < t.size(); ++open) {
        char32_t close_mark = t[open] == U'「' ? U'」' : t[open] == U'“' ? U'”' : 0;
        if (!close_mark) continue;
        size_t close = t.find(close_mark, open + 1);
        if (close == u32::npos) break;
        u32 quote = t.substr(open + 1, close - open - 1);
        if (quote.empty() || !quotes_question(t, open) ||
            typed_folded.find(rt::casefold_u32(quote)) != u32::npos) {
            open = close;
            continue;
        }
        u32 own = as_typed(quote, typed_folded, back);
        if (!own.empty()) {
            t.replace(open + 1, quote.size(), own);
            close = open + 1 + own.size();
            changed = true;
        }
        open = close;
    }
    return changed ? py::object(rt::from_u32(t)) : py::reinterpret_borrow<py::object>(text);
}

}  // namespace

void show_asks_as_typed(py::handle contract, py::handle typed, const std::vector<const Rewrites*>& rewrites) {
    if (!rt::is_dict(contract) || !rt::py_equal(rt::get(contract, "status"), py::str("clarify_required"))) return;
    py::object view_obj = rt::get(contract, "model_view");
    if (!rt::is_dict(view_obj)) return;
    py::dict view = py::reinterpret_borrow<py::dict>(view_obj);
    py::object messages_obj = rt::get(view, "clarification_messages_zh");
    py::list messages = rt::is_list(messages_obj) ? py::reinterpret_borrow<py::list>(messages_obj) : py::list();

    // Quotes first, so that a text listed in both places reads the same in both.
    std::vector<std::pair<u32view, u32view>> back;
    for (const Rewrites* r : rewrites)
        for (const auto& [t, read] : *r)
            if (t != read) back.emplace_back(t, read);
    // Longer rewritten wordings first: 销售小组 before 小组.
    std::stable_sort(back.begin(), back.end(), [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    py::object pending_obj = rt::get(view, "pending_confirmations_zh");
    if (!back.empty() && rt::is_str(typed)) {
        const u32 typed_folded = rt::casefold_u32(rt::to_u32(typed));
        for (py::handle list : {py::handle(messages), py::handle(pending_obj)}) {
            if (!rt::is_list(list)) continue;
            py::list l = py::reinterpret_borrow<py::list>(list);
            for (size_t i = 0; i < l.size(); ++i) l[i] = quoted_as_typed(l[i], typed_folded, back);
        }
    }

    if (messages.size() == 0) return;
    py::list pending = list_in(view, "pending_confirmations_zh");
    py::object generic = module_attr("CLARIFICATION_MESSAGES");
    auto is_generic = [&](py::handle text) {
        if (rt::py_equal(text, py::str("需要补充查询条件。"))) return true;  // the sentence of a code without its own
        if (!rt::is_dict(generic)) return false;
        for (auto kv : py::reinterpret_borrow<py::dict>(generic))
            if (rt::py_equal(kv.second, text)) return true;
        return false;
    };
    for (py::handle m : messages)
        if (rt::is_str(m) && rt::truthy(m) && !is_generic(m) && !listed(pending, m)) pending.append(m);
    if (pending.size() == 0)
        for (py::handle m : messages)
            if (rt::is_str(m) && rt::truthy(m) && !listed(pending, m)) pending.append(m);
}

}  // namespace harbex::kestrun
