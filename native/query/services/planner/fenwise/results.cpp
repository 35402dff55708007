// Finished guidance records kept for the tables they were made from, as
// what the steps chose: a call whose tables hold the very values of the
// kept ones (snapshot.cpp), on the same dataset, question, requested names,
// mode and limits, and whose hollin functions are the ones the record
// asked, makes its record of those choices and its own rows.
#include "fenwise.hpp"

namespace harbex::fenwise {

namespace {

// Per thread: another thread's call may run while this one runs Python code.
thread_local HollinAsked* g_recording = nullptr;

}  // namespace

void HollinAsked::note(py::handle name, py::handle fn) {
    for (const auto& [n, f] : asked) {
        if (n.ptr() != name.ptr() && !rt::py_equal(n, name)) continue;
        if (!f.is(fn)) mixed = true;
        return;
    }
    asked.emplace_back(py::reinterpret_borrow<py::object>(name), py::reinterpret_borrow<py::object>(fn));
}

namespace {

thread_local HollinAsked* g_previous_recordings[64];
thread_local int g_recording_depth = 0;

}  // namespace

HollinRecording::HollinRecording(HollinAsked& asked) {
    // Deeper nesting than this records into nothing new: the outer
    // recording is kept, which only asks more.
    if (g_recording_depth < 64) g_previous_recordings[g_recording_depth] = g_recording;
    ++g_recording_depth;
    g_recording = &asked;
}

HollinRecording::~HollinRecording() {
    --g_recording_depth;
    g_recording = g_recording_depth < 64 ? g_previous_recordings[g_recording_depth] : nullptr;
}

HollinAsked* hollin_recording() { return g_recording; }

namespace {

struct KeptResult {
    ResultKey key;
    // The fingerprint it was made with: the size cap counts it, so another
    // one needs the steps again.
    py::object fingerprint;
    std::vector<std::pair<py::object, py::object>> asked;
    std::shared_ptr<const KeptChoices> choices;
};

constexpr size_t kMaxKeptResults = 64;

bool same_text(const py::object& a, const py::object& b) { return rt::same_str(a.ptr(), b.ptr()); }

bool same_key(const ResultKey& a, const ResultKey& b) {
    if (a.dataset_at != b.dataset_at || a.full != b.full || a.max_dimensions != b.max_dimensions ||
        a.max_metrics != b.max_metrics || a.max_components != b.max_components ||
        a.requested.size() != b.requested.size() || !same_text(a.query, b.query))
        return false;
    for (size_t i = 0; i < a.requested.size(); ++i)
        if (!same_text(a.requested[i], b.requested[i])) return false;
    return true;
}

}  // namespace

// Each entry shared, so that a call using one keeps it while the Python
// code it runs (a collection's finaliser) may change the list.
class KeptResults {
public:
    std::vector<std::shared_ptr<const KeptResult>> entries;
    ImageScope scopes[2];  // contract, full
    KeptSelection selections[2];  // dimensions, metrics
};

std::shared_ptr<KeptResults> new_kept_results() { return std::make_shared<KeptResults>(); }

ImageScope& image_scope(KeptResults& kept, bool full) { return kept.scopes[full ? 1 : 0]; }

KeptSelection& kept_selection(KeptResults& kept, bool metrics) { return kept.selections[metrics ? 1 : 0]; }

std::shared_ptr<const KeptChoices> kept_choices(const KeptResults& kept, const ResultKey& key,
                                                py::handle fingerprint) {
    std::shared_ptr<const KeptResult> found;
    for (const auto& entry : kept.entries)
        if (same_key(entry->key, key)) {
            found = entry;
            break;
        }
    if (!found || !PyUnicode_CheckExact(fingerprint.ptr()) ||
        !same_text(found->fingerprint, py::reinterpret_borrow<py::object>(fingerprint)))
        return nullptr;
    for (const auto& [name, fn] : found->asked)
        if (!hollin_function(name).is(fn)) return nullptr;
    return found->choices;
}

void keep_choices(KeptResults& kept, ResultKey key, const HollinAsked& asked, py::handle fingerprint,
                  const py::list& unknown, KeptChoices choices) {
    if (asked.mixed || !PyUnicode_CheckExact(fingerprint.ptr())) return;
    // The unknown names by their place among the requested ones.
    for (py::handle name : unknown) {
        size_t at = 0;
        while (at < key.requested.size() && key.requested[at].ptr() != name.ptr()) ++at;
        if (at == key.requested.size()) return;
        choices.unknown.push_back(at);
    }
    auto entry = std::make_shared<KeptResult>();
    entry->asked = asked.asked;
    entry->fingerprint = py::reinterpret_borrow<py::object>(fingerprint);
    entry->choices = std::make_shared<const KeptChoices>(std::move(choices));
    auto& entries = kept.entries;
    for (auto i = entries.begin(); i != entries.end(); ++i)
        if (same_key((*i)->key, key)) {
            entries.erase(i);
            break;
        }
    if (entries.size() >= kMaxKeptResults) entries.clear();
    entry->key = std::move(key);
    entries.push_back(std::move(entry));
}

}  // namespace harbex::fenwise
