// The catalogue as the seller words read it: the business datasets' labels
// and names, kept while the snapshot keeps their tables, where those labels
// occur in a question, and the one dataset that holds what a question names.
#include "text/seller_words_parts.hpp"

#include "plan_records.hpp"
#include "text/coverage_words.hpp"
#include "metadata_snapshot.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace harbex::kestrun::seller_words_detail {


u32 folded(py::handle v) { return coverage_words::fold_text(v); }

Catalogue catalogue_of(py::handle field_rows, py::handle dataset_rows) {
    Catalogue c;
    std::set<u32> components;
    if (!field_rows.is_none())
        for (py::handle d : dataset_rows) {
            u32 alias = folded(rt::get(d, "dataset_alias"));
            if (equals(rt::get(d, "dataset_category"), "query_component")) {
                components.insert(alias);
                continue;
            }
            for (const char* key : {"display_name_zh", "description"}) {
                u32 name = folded(rt::get(d, key));
                if (name.size() >= 3) c.dataset_names.push_back(name);
            }
            py::object shown = rt::get(d, "display_name_zh");
            if (rt::is_str(shown) && rt::truthy(shown)) c.display_names[rt::u32to8(alias)] = rt::to_utf8(shown);
        }
    if (field_rows.is_none()) return c;
    std::map<std::string, size_t> at;
    for (py::handle row : field_rows) {
        py::object alias_obj = rt::get(row, "dataset_alias");
        u32 alias = folded(alias_obj);
        if (alias.empty() || components.count(alias)) continue;
        bool metric = equals(rt::get(row, "field_type"), "metric");
        std::vector<u32> labels{folded(rt::get(row, "verbose_name"))};
        py::object alt = rt::get(row, "alt_verbose_names");
        if (rt::is_list(alt) || rt::is_tuple(alt))
            for (py::handle a : alt) labels.push_back(folded(a));
        std::string key = rt::u32to8(alias);
        auto [it, fresh] = at.try_emplace(key, c.dataset_labels.size());
        if (fresh) {
            c.dataset_labels.push_back({key, {}});
            c.dataset_verbose.emplace_back();
        }
        if (!labels[0].empty()) c.dataset_verbose[it->second].push_back(labels[0]);
        for (u32& l : labels) {
            if (l.empty()) continue;
            (metric ? c.metric_labels : c.dimension_labels).insert(l);
            c.dataset_labels[it->second].second.push_back(std::move(l));
        }
    }
    return c;
}

// The catalogue of the tables the snapshot kept from an earlier call, made
// once while those very tables stay kept: a changed or reread table gives a
// new generation (or none), and the catalogue is made afresh.
struct CatalogueKeep {
    uint64_t generation = 0;  // 0: nothing kept
    py::object fields, datasets;
    Catalogue catalogue;
};

CatalogueKeep& catalogue_keep() {
    static CatalogueKeep& k = rt::keep(CatalogueKeep());
    return k;
}

// The adapter's catalogue; scratch holds one made for this call alone.
const Catalogue& catalogue_for(py::handle adapter, Catalogue& scratch) {
    py::object datasets = adapter_table(adapter, AdapterTable::datasets);
    py::object fields = adapter_table(adapter, AdapterTable::fields);
    uint64_t generation = kept_table_generation(adapter, fields);
    bool keepable = generation && kept_table_generation(adapter, datasets) == generation;
    CatalogueKeep& k = catalogue_keep();
    if (keepable && k.generation == generation && k.fields.is(fields) && k.datasets.is(datasets)) return k.catalogue;
    scratch = catalogue_of(fields, datasets);
    if (!keepable) return scratch;
    k.generation = 0;
    k.catalogue = std::move(scratch);
    k.fields = fields;
    k.datasets = datasets;
    k.generation = generation;
    return k.catalogue;
}

bool inside(const Span& s, const std::vector<Span>& spans) {
    return std::any_of(spans.begin(), spans.end(), [&](const Span& o) { return o.start <= s.start && s.end <= o.end; });
}

// Where the catalogue's labels (two characters or more) and the datasets'
// names occur in the folded question: those stretches are read as they are.
std::vector<Span> label_spans(u32view q, const Catalogue& c, bool metrics_only) {
    std::vector<Span> out;
    auto add = [&](const u32& w) {
        if (w.size() < 2) return;
        for (size_t at = q.find(w); at != u32::npos; at = q.find(w, at + 1))
            if (coverage_words::stands_alone(q, at, at + w.size())) out.push_back({at, at + w.size()});
    };
    for (const u32& l : c.metric_labels) add(l);
    if (metrics_only) return out;
    for (const u32& l : c.dimension_labels) add(l);
    for (const u32& n : c.dataset_names) add(n);
    return out;
}

// The spans no longer one holds (销量 inside 近30天销量 is that one).
std::vector<Span> outermost(const std::vector<Span>& spans) {
    std::vector<Span> out;
    for (const Span& s : spans)
        if (std::none_of(spans.begin(), spans.end(), [&](const Span& o) {
                return o.start <= s.start && s.end <= o.end && o.end - o.start > s.end - s.start;
            }))
            out.push_back(s);
    return out;
}
// The first of the labels the catalogue holds, or empty.
u32 first_held(const std::vector<u32>& labels, const std::set<u32>& held) {
    for (const u32& l : labels)
        if (held.count(coverage_words::fold(l))) return l;
    return u32();
}
// The one business dataset that holds every field label the question names
// (a label written inside a longer one counts as the longer; a dataset
// holds a label it carries, or one that holds a label of it), when some
// other dataset does not; empty when the question names a dataset.
std::string only_dataset(u32view q, u32view raw, const Catalogue& c, std::vector<std::string>& lacking) {
    for (const u32& n : c.dataset_names)
        if (q.find(n) != u32view::npos) return "";
    std::vector<u32> words, typed;
    for (const Span& s : outermost(label_spans(q, c))) {
        u32 w(q.substr(s.start, s.end - s.start));
        if (std::find(words.begin(), words.end(), w) != words.end()) continue;
        words.push_back(std::move(w));
        typed.emplace_back(raw.substr(s.start, s.end - s.start));
    }
    if (words.empty()) return "";
    // A word that is itself some dataset's label is held only as that label
    // (库存周转天数 is not 库存).
    auto is_label = [&](const u32& w) { return c.metric_labels.count(w) || c.dimension_labels.count(w); };
    auto holds = [&](const std::vector<u32>& labels, const u32& w) {
        return std::any_of(labels.begin(), labels.end(), [&](const u32& l) {
            return l == w || (!is_label(w) && l.size() >= 2 && rt::contains(w, l));
        });
    };
    std::string holder;
    size_t holders = 0;
    for (const auto& [alias, labels] : c.dataset_labels) {
        if (std::all_of(words.begin(), words.end(), [&](const u32& w) { return holds(labels, w); })) {
            holder = alias;
            ++holders;
        }
    }
    if (holders != 1 || c.dataset_labels.size() < 2) return "";
    for (size_t i = 0; i < words.size(); ++i)
        if (std::any_of(c.dataset_labels.begin(), c.dataset_labels.end(),
                        [&](const auto& d) { return !holds(d.second, words[i]); }))
            lacking.push_back(rt::u32to8(typed[i]));
    return holder;
}
}  // namespace harbex::kestrun::seller_words_detail
