// A question that names its dataset (by alias, name, Chinese name, or by
// quoting its description) would otherwise have the words of that name
// read as field mentions. The identity is blanked out of the normalised
// question with blanks of the same length, so offsets stay valid.
// A piece of its Chinese name said as the topic (订单那边的毛利率, 库存这块
// 的可售, 广告侧的花费) names the dataset the same way, not a figure of it.
#include "text/field_recognition.hpp"

#include <algorithm>
#include <set>
#include <utility>

namespace harbex::kestrun {

namespace {

// The words that make what stands before them the topic or the side a
// figure comes from, each also with 的 after it.
const std::initializer_list<std::u32string_view> kTopicMarks = {U"那边", U"这边", U"那块", U"这块", U"方面",
                                                                U"那里", U"这里", U"侧"};

// The longest piece of two characters or more of the name ending at `end`.
size_t name_piece_before(rt::u32view text, size_t end, rt::u32view name) {
    for (size_t len = std::min(end, name.size()); len >= 2; --len)
        if (name.find(text.substr(end - len, len)) != rt::u32view::npos) return len;
    return 0;
}

}  // namespace

size_t topic_mark_at(rt::u32view text, size_t at) {
    // Most places begin no mark: their first character tells.
    if (at < text.size() &&
        std::none_of(kTopicMarks.begin(), kTopicMarks.end(), [&](std::u32string_view m) { return m[0] == text[at]; }))
        return 0;
    for (std::u32string_view m : kTopicMarks) {
        if (text.substr(at, m.size()) != m) continue;
        size_t e = at + m.size();
        if (e < text.size() && text[e] == U'的') ++e;
        return e;
    }
    return 0;
}

// A figure's name said as the topic or the side the figures come from
// (订单那边的毛利率, 库存这块可售多少): it names where to look, not a figure to
// add, and stays as typed. Asked after the word of topic itself (订单那边多少,
// 单量这块呢) it is the figure asked.
bool said_as_topic(rt::u32view q, size_t end) {
    static const char32_t* const kAsked[] = {U"多少", U"几", U"怎么样", U"咋样", U"如何", U"情况", U"呢",
                                             U"是", U"有", U"?", U"？", U"。", U"!", U"！"};
    size_t e = topic_mark_at(q, end);
    if (!e) return false;
    if (q[e - 1] == U'的') return true;
    while (e < q.size() && rt::is_space(q[e])) ++e;
    if (e == q.size()) return false;
    return std::none_of(std::begin(kAsked), std::end(kAsked), [&](const char32_t* w) {
        rt::u32view a(w);
        return q.substr(e, a.size()) == a;
    });
}

size_t dataset_topic_piece(rt::u32view text, size_t at, rt::u32view name, size_t* end) {
    size_t e = topic_mark_at(text, at);
    size_t len = e && !name.empty() ? name_piece_before(text, at, name) : 0;
    if (len && end) *end = e;
    return len;
}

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
    rt::u32 name = normalized_label(rt::get(dataset, "display_name_zh"));
    for (size_t at = 2; at < text.size(); ++at) {
        size_t end = 0;
        if (size_t len = dataset_topic_piece(text, at, name, &end)) {
            std::fill(text.begin() + (at - len), text.begin() + end, U' ');
            at = end - 1;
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
