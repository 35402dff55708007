// The lexicon's table built once at import from its rows (lexicon.cpp) and
// the sound groups (sound_groups.inc), and the small readers of where a
// name stands that the readers of names and slips share.
#include "text/lexicon.hpp"
#include "text/lexicon_table.hpp"

#include "text/coverage_words.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun::lexicon {

namespace {

using rt::u32;
using rt::u32view;
using detail::RawName;
using detail::Table;

// Characters that sound the same, tones aside, by syllable, and the common
// words a slip would otherwise swallow: generated data (sound_groups.inc).
struct SoundGroup {
    const char* syllable;
    const char* chars;
};
#include "text/sound_groups.inc"

// Whether a name is one of the labels it stands for (read as itself).
bool own_label_of(const Name& n) {
    return std::any_of(n.labels.begin(), n.labels.end(),
                       [&](const u32& l) { return coverage_words::fold(l) == n.name; });
}

bool all_han(u32view w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char32_t c) { return c >= 0x3400 && c <= 0x9FFF; });
}

std::vector<u32> split_labels(const char* labels) {
    std::vector<u32> out;
    u32 all = rt::u8to32(labels), cur;
    for (char32_t c : all) {
        if (c == U'|') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

namespace detail {

const Table& table() {
    static const Table& t = rt::keep([] {
        Table out;
        for (const RawName* r_at = detail::raw_names_begin(); r_at != detail::raw_names_end(); ++r_at) {
            const RawName& r = *r_at;
            u32 name = coverage_words::fold(rt::u8to32(r.name));
            std::vector<u32> labels = split_labels(r.labels);
            const u32 plural = U"(s)";
            if (name.size() > plural.size() && name.compare(name.size() - plural.size(), plural.size(), plural) == 0) {
                u32 stem = name.substr(0, name.size() - plural.size());
                out.names.push_back({stem, labels, r.kind, r.place});
                out.names.push_back({stem + U"s", labels, r.kind, r.place});
            } else {
                out.names.push_back({name, labels, r.kind, r.place});
            }
        }
        for (const Name& n : out.names) {
            out.own_label.push_back(own_label_of(n));
            out.by_first[n.name[0]].push_back(&n);
            if (n.kind == Kind::metric && out.metric_starts.find(n.name[0]) == u32::npos && !rt::is_ascii(n.name))
                out.metric_starts.push_back(n.name[0]);
            // Every name of two characters or more is a slip target; a slip
            // that is a word of its own (话费 beside 花费) is read as typed.
            if (n.kind != Kind::other && all_han(n.name) && n.name.size() >= 2 && n.place != Place::phrase &&
                n.place != Place::word && n.place != Place::figure) {
                out.targets.push_back(&n);
                out.target_first[n.name[0]].push_back(&n);
                out.target_second[n.name[1]].push_back(&n);
            }
        }
        // Longest first; of two names typed the same, the figure's that stands
        // only in some places (销售 of 各国上月销售) before the field's.
        for (auto& [c, list] : out.by_first)
            std::stable_sort(list.begin(), list.end(), [](const Name* a, const Name* b) {
                if (a->name.size() != b->name.size()) return a->name.size() > b->name.size();
                return a->place == Place::figure && b->place != Place::figure;
            });
        std::map<std::string, int> ids;
        auto id = [&](const std::string& key) { return ids.emplace(key, static_cast<int>(ids.size())).first->second; };
        auto starts = [](const std::string& s, const char* p) { return s.rfind(p, 0) == 0; };
        auto ends = [](const std::string& s, const char* p) {
            size_t n = std::strlen(p);
            return s.size() >= n && s.compare(s.size() - n, n, p) == 0;
        };
        for (const SoundGroup& g : kSoundGroups) {
            std::string syllable = g.syllable, strong = syllable;
            for (const char* initial : {"zh", "ch", "sh"})
                if (starts(strong, initial)) strong.erase(1, 1);
            std::string weak = strong;
            if (starts(weak, "n") && !starts(weak, "ng")) weak[0] = 'l';
            if (starts(weak, "h")) {  // f/h: hu- said fu- (环 fan, 昏 fen), 黑 fei
                std::string rest = weak.substr(1);
                if (rest.size() > 1 && rest[0] == 'u') rest = rest == "ui" ? "ei" : rest == "un" ? "en" : rest.substr(1);
                weak = "f" + rest;
            }
            for (const char* final : {"ang", "eng", "ing"})
                if (ends(weak, final)) weak.pop_back();
            // The IME's nearest candidate: er for e, its r run on from the next syllable (销售而 for 销售额).
            if (weak == "er") weak = "e";
            Table::Reading r{id("=" + syllable), id("s" + strong), id("w" + weak)};
            out.syllable_text.emplace(r.syllable, rt::u8to32(g.syllable));
            for (char32_t c : rt::u8to32(g.chars)) out.sound[c].push_back(r);
        }
        for (const char* pair : kShapePairs) {
            u32 p = rt::u8to32(pair);
            out.shapes.insert(Table::shape_key(p[0], p[1]));
            out.shapes.insert(Table::shape_key(p[1], p[0]));
        }
        for (const char* w : kOwnWords) out.own_words.insert(rt::u8to32(w));
        for (const char* w : kCrossWords) out.cross_words.insert(rt::u8to32(w));
        // The words 而 begins, which the er-for-e slip must leave as typed (毛利而已 holds no 毛利额).
        for (const char32_t* w : {U"而已", U"而且", U"而是", U"而言", U"而后", U"而非"}) out.cross_words.insert(w);
        for (const char* w : kFunctionWords) out.function_words.insert(rt::u8to32(w));
        // The syllables of the targets' characters, and each target spelt in pinyin.
        std::unordered_map<char32_t, std::vector<u32>> spelt;
        for (const Name* n : out.targets)
            for (char32_t c : n->name) spelt.emplace(c, std::vector<u32>{});
        for (const SoundGroup& g : kSoundGroups)
            for (char32_t c : rt::u8to32(g.chars))
                if (auto it = spelt.find(c); it != spelt.end()) it->second.push_back(rt::u8to32(g.syllable));
        for (const Name* n : out.targets) {
            std::vector<u32> whole{U""};
            for (size_t k = 0; k < n->name.size(); ++k) {
                const std::vector<u32>& syllables = spelt[n->name[k]];
                std::vector<u32> longer;
                for (const u32& s : syllables) {
                    out.pinyin_one[s].emplace_back(n, k);
                    for (const u32& w : whole)
                        if (longer.size() < 8) longer.push_back(w + s);
                }
                whole = std::move(longer);
            }
            for (const u32& w : whole) out.pinyin_whole[w].push_back(n);
        }
        // Every name of characters spelt by the initials of its first two
        // characters or more (a character of several readings gives each);
        // the names of other concepts too, so that initials that may be one
        // of them (zhl: 转化率 or 走货量) are asked about.
        for (const Name& n : out.names) {
            if (n.place != Place::any || n.name.size() < 2 || !all_han(n.name)) continue;
            std::vector<u32> runs{U""};
            for (char32_t c : n.name) {
                auto readings = out.sound.find(c);
                if (readings == out.sound.end()) {
                    runs.clear();
                    break;
                }
                std::vector<u32> longer;
                for (const u32& r : runs)
                    for (const Table::Reading& reading : readings->second) {
                        u32 w = r + out.syllable_text.at(reading.syllable).substr(0, 1);
                        if (longer.size() < 8 && std::find(longer.begin(), longer.end(), w) == longer.end())
                            longer.push_back(std::move(w));
                    }
                runs = std::move(longer);
            }
            for (const u32& r : runs)
                for (size_t k = 2; k <= r.size(); ++k) {
                    auto& list = out.initials[r.substr(0, k)];
                    if (std::find(list.begin(), list.end(), std::pair<const Name*, size_t>(&n, k)) == list.end())
                        list.emplace_back(&n, k);
                }
        }
        for (const Name& n : out.names) {
            if (n.place != Place::field || n.name.size() != 1) continue;
            auto word = out.sound.find(n.name[0]);
            if (word == out.sound.end()) continue;
            for (const auto& [c, readings] : out.sound)
                if (c != n.name[0] && std::any_of(readings.begin(), readings.end(), [&](const Table::Reading& r) {
                        return std::any_of(word->second.begin(), word->second.end(),
                                           [&](const Table::Reading& w) { return w.syllable == r.syllable; });
                    }))
                    out.place_alikes.emplace(c, &n);
        }
        auto mark = [&](char32_t c, unsigned char bit) {
            if (c < out.slip_marks.size()) out.slip_marks[c] |= bit;
        };
        for (const auto& entry : out.target_first) mark(entry.first, 1);
        for (const auto& entry : out.target_second) mark(entry.first, 3);
        for (const auto& entry : out.place_alikes) mark(entry.first, 1);
        return out;
        return out;
    }());
    return t;
}

// An ASCII name is a word only apart from letters, digits and the joiners of
// a code (PMC-20 is a code, not the field pmc).
bool is_word_char(char32_t c) { return rt::is_ascii_alnum(c) || c == U'-' || c == U'_'; }

// The end of name matched at at in q (a blank in the name matches a run of
// blanks), or npos.
size_t match_at(u32view q, size_t at, u32view name) {
    size_t i = at;
    for (char32_t c : name) {
        if (c == U' ') {
            if (i >= q.size() || !rt::is_space(q[i])) return u32::npos;
            while (i < q.size() && rt::is_space(q[i])) ++i;
            continue;
        }
        if (i >= q.size() || q[i] != c) return u32::npos;
        ++i;
    }
    return i;
}

bool separator(char32_t c) { return rt::is_space(c) || rt::is_ascii(u32view(&c, 1)) || (c >= 0xFF00 && c <= 0xFF65) || (c >= 0x3000 && c <= 0x303F); }

bool is_own_label(const Name& n) {
    const Table& t = table();
    std::less<const Name*> before;
    if (!before(&n, t.names.data()) && before(&n, t.names.data() + t.names.size()))
        return t.own_label[static_cast<size_t>(&n - t.names.data())];
    return own_label_of(n);
}

}  // namespace detail

using detail::table;

const std::vector<Name>& names() { return table().names; }

std::vector<u32> spellings(u32view han) {
    const Table& t = table();
    std::vector<u32> out{U""};
    for (char32_t c : han) {
        auto readings = t.sound.find(c);
        if (readings == t.sound.end()) return {};
        std::vector<u32> longer;
        for (const Table::Reading& r : readings->second)
            for (const u32& w : out)
                if (longer.size() < 8) longer.push_back(w + t.syllable_text.at(r.syllable));
        out = std::move(longer);
    }
    return out;
}

}  // namespace harbex::kestrun::lexicon
