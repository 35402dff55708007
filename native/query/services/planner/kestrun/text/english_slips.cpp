#include "text/english_slips.hpp"

#include "plan_records.hpp"
#include "text/english_countries.hpp"
#include "text/lexicon_table.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun {

namespace {

#include "text/english_words.inc"

using rt::u32;
using rt::u32view;

struct SlipIndex {
    std::vector<u32> words;                                 // the vocabulary, each word once
    std::unordered_set<u32> known;                          // every word read as typed: the vocabulary and the guards
    std::unordered_map<u32, std::vector<uint32_t>> deletes;  // a word, or it with one letter deleted -> its words
    std::unordered_map<u32, u32> labels;                    // a lexicon name of one word -> its labels
    std::unordered_set<u32> short_targets;                  // function words a short word's swap may give
    std::unordered_set<std::string_view> english;           // words of the language, each no slip (ship, rates)
    std::unordered_set<std::string_view> names;             // names of the language, no slip typed with a capital
    std::unordered_set<u32> syllables;                      // pinyin syllables, for names spelt in pinyin
    size_t longest_syllable = 0;
};

bool lower_word(u32view w) {
    for (char32_t c : w)
        if (c < U'a' || c > U'z') return false;
    return !w.empty();
}

// Each run of letters of a text, folded to lower case.
template <class F>
void each_word(u32view text, F&& f) {
    for (size_t i = 0; i < text.size();) {
        if (!rt::is_ascii_letter(text[i])) {
            ++i;
            continue;
        }
        size_t e = i;
        u32 w;
        while (e < text.size() && rt::is_ascii_letter(text[e])) w.push_back(rt::ascii_lower(text[e++]));
        f(w);
        i = e;
    }
}

const SlipIndex& slip_index() {
    static const SlipIndex& ix = rt::keep([] {
        SlipIndex out;
        std::vector<u32> vocabulary, guards, language;
        // The lexicon's names of one word name content (their labels tell the
        // words of one figure: ords and orders); a word of a longer name may be
        // a function word (days of supply).
        std::unordered_set<u32> content;
        for (const lexicon::Name& n : lexicon::names()) {
            if (!rt::is_ascii(n.name)) continue;
            size_t before = vocabulary.size();
            each_word(n.name, [&](const u32& w) { vocabulary.push_back(w); });
            if (vocabulary.size() != before + 1 || vocabulary.back() != n.name) continue;
            content.insert(n.name);
            u32& key = out.labels[n.name];
            if (key.empty())
                for (const u32& l : n.labels) key += l + U'|';
        }
        for (const EnglishCountry& c : kEnglishCountries) {
            for (const char32_t* name : c.names) each_word(name, [&](const u32& w) { vocabulary.push_back(w); });
            for (const char32_t* code : c.codes) each_word(code, [&](const u32& w) { guards.push_back(w); });
        }
        english_vocabulary::foreign_words(guards);
        // The countries and the other languages' words are no function word either.
        for (const EnglishCountry& c : kEnglishCountries)
            for (const char32_t* name : c.names) each_word(name, [&](const u32& w) { content.insert(w); });
        content.insert(guards.begin(), guards.end());
        english_vocabulary::language_words(language);
        english_vocabulary::words_before_field(vocabulary);
        english_vocabulary::signature_words(vocabulary);
        english_vocabulary::tail_words(vocabulary);
        // The months the time reader reads in English (sep(?:t(?:ember)?)?|…),
        // in each form: sep, sept, september.
        std::string months = py::str(py::module_::import("harbex.query.services.planner.corlith").attr("_ENGLISH_MONTH_TOKEN"));
        for (size_t at = 0; at <= months.size();) {
            size_t bar = months.find('|', at);
            if (bar == std::string::npos) bar = months.size();
            std::string name;
            for (char ch : months.substr(at, bar - at)) {
                if (ch == '(' && !name.empty()) vocabulary.push_back(rt::u8to32(name));
                if (ch >= 'a' && ch <= 'z') name += ch;
            }
            vocabulary.push_back(rt::u8to32(name));
            at = bar + 1;
        }
        for (const u32& w : language) {
            if (w.size() <= 3 && !content.count(w)) out.short_targets.insert(w);
            vocabulary.push_back(w);
        }
        for (const u32& w : vocabulary) {
            if (w.size() < 2 || !out.known.insert(w).second) continue;
            out.words.push_back(w);
        }
        for (const u32& w : guards) out.known.insert(w);
        for (uint32_t k = 0; k < out.words.size(); ++k) {
            const u32& w = out.words[k];
            if (w.size() < 3) continue;
            out.deletes[w].push_back(k);
            for (size_t i = 0; i < w.size(); ++i) {
                if (i > 0 && w[i] == w[i - 1]) continue;  // the same delete as the letter before
                u32 d = w.substr(0, i) + w.substr(i + 1);
                auto& list = out.deletes[d];
                if (list.empty() || list.back() != k) list.push_back(k);
            }
        }
        auto listed = [](std::string_view list, std::unordered_set<std::string_view>& set) {
            set.reserve(list.size() / 8);
            for (size_t at = 0; at < list.size();) {
                size_t end = list.find('\n', at);
                set.insert(list.substr(at, end - at));
                at = end + 1;
            }
        };
        listed(std::string_view(kEnglishWords, sizeof kEnglishWords - 1), out.english);
        listed(std::string_view(kEnglishNames, sizeof kEnglishNames - 1), out.names);
        for (const auto& [id, syllable] : lexicon::detail::table().syllable_text)
            if (lower_word(syllable) && syllable.find_first_of(U"aeiouv") != u32::npos) {  // not the interjections m, n, hm
                out.syllables.insert(syllable);
                out.longest_syllable = std::max(out.longest_syllable, syllable.size());
            }
        return out;
    }());
    return ix;
}

// Whether two letters are keys next to each other (QWERTY, the diagonals too).
bool keys_beside(char32_t a, char32_t b) {
    static constexpr u32view kRows[] = {U"qwertyuiop", U"asdfghjkl", U"zxcvbnm"};
    for (int r = 0; r < 3; ++r) {
        size_t i = kRows[r].find(a);
        if (i == u32view::npos) continue;
        auto at = [&](int row, long k) { return row >= 0 && row < 3 && k >= 0 && size_t(k) < kRows[row].size() && kRows[row][k] == b; };
        long k = long(i);
        return at(r, k - 1) || at(r, k + 1) || at(r - 1, k) || at(r - 1, k + 1) || at(r + 1, k - 1) || at(r + 1, k);
    }
    return false;
}

// Whether a and b are one letter dropped, added, replaced by a key beside it
// or swapped with its neighbour apart.
bool one_edit(u32view a, u32view b) {
    if (a.size() < b.size()) std::swap(a, b);
    size_t n = a.size(), m = b.size();
    if (n - m > 1) return false;
    size_t i = 0;
    while (i < m && a[i] == b[i]) ++i;
    if (n == m) {
        if (i == n) return false;
        size_t j = n - 1;
        while (a[j] == b[j]) --j;
        return (j == i && keys_beside(a[i], b[i])) || (j == i + 1 && a[i] == b[j] && a[j] == b[i]);
    }
    return a.substr(i + 1) == b.substr(i);
}

// Whether a word is spelt wholly in at most three pinyin syllables, as a
// name is (zhangwei, chen, ouyangna); a longer run (wa-re-hu-se of warehuse)
// is English.
bool pinyin_spelt(const SlipIndex& ix, u32view w) {
    constexpr unsigned char kNone = 255;
    std::vector<unsigned char> fewest(w.size() + 1, kNone);  // syllables to reach each place
    fewest[0] = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        if (fewest[i] >= 3) continue;
        for (size_t l = 1; l <= ix.longest_syllable && i + l <= w.size(); ++l)
            if (ix.syllables.count(u32(w.substr(i, l))))
                fewest[i + l] = std::min<unsigned char>(fewest[i + l], fewest[i] + 1);
    }
    return fewest[w.size()] != kNone;
}

// The one word of the vocabulary a slipped word stands for, or none.
const u32* slip_of(const SlipIndex& ix, const u32& w) {
    if (w.size() < 4) {
        // A short function word with two neighbours swapped (teh, fo).
        const u32* found = nullptr;
        for (size_t i = 0; i + 1 < w.size(); ++i) {
            if (w[i] == w[i + 1]) continue;
            u32 s = w;
            std::swap(s[i], s[i + 1]);
            auto it = ix.short_targets.find(s);
            if (it == ix.short_targets.end()) continue;
            if (found && *found != s) return nullptr;
            found = &*it;
        }
        return found;
    }
    const u32* found = nullptr;
    auto consider = [&](const u32& key) {
        auto it = ix.deletes.find(key);
        if (it == ix.deletes.end()) return true;
        for (uint32_t k : it->second) {
            const u32& c = ix.words[k];
            if (c.size() < 4 || !one_edit(w, c)) continue;  // a short word's neighbours are too many (spd, gmv)
            if (found && *found != c) {
                // Two names of the one figure (ords, orders) read alike: the longer is shown.
                auto a = ix.labels.find(*found), b = ix.labels.find(c);
                if (a == ix.labels.end() || b == ix.labels.end() || a->second != b->second) return false;
                if (c.size() > found->size()) found = &c;
                continue;
            }
            found = &c;
        }
        return true;
    };
    if (!consider(w)) return nullptr;
    for (size_t i = 0; i < w.size(); ++i) {
        if (i > 0 && w[i] == w[i - 1]) continue;
        if (!consider(w.substr(0, i) + w.substr(i + 1))) return nullptr;
    }
    return found;
}

// A word joined to a code: a digit, or a joiner of a code before or after it.
bool code_joiner(char32_t c) { return rt::is_ascii_digit(c) || c == U'-' || c == U'_' || c == U'.' || c == U'@' || c == U'/' || c == U'#'; }

// Whether a word at start begins its sentence: nothing but blanks and
// opening marks before it since the question's start or a sentence's end
// (after a Chinese word, a capital starts a name).
bool sentence_start(u32view q, size_t start) {
    for (size_t k = start; k > 0; --k) {
        char32_t c = q[k - 1];
        if (c == U'.' || c == U'!' || c == U'?' || c == U'\n' || c == U'。' || c == U'！' || c == U'？') return true;
        if (!rt::is_space(c) && u32view(U"\"'(「“‘（【[").find(c) == u32view::npos) return false;
    }
    return true;
}

// Whether the next word after end is written as a title (Day of Showa Day,
// Friday of Black Friday): the two are one name.
bool titled_after(u32view q, size_t end) {
    size_t k = end;
    while (k < q.size() && rt::is_space(q[k])) ++k;
    return k > end && k + 1 < q.size() && q[k] >= U'A' && q[k] <= U'Z' && q[k + 1] >= U'a' && q[k + 1] <= U'z';
}

}  // namespace

std::vector<rt::u32> english_slip_vocabulary() { return slip_index().words; }

EnglishSlipReading read_english_slips(u32view q) {
    EnglishSlipReading out;
    size_t i = 0;
    while (i < q.size() && !rt::is_ascii_letter(q[i])) ++i;
    if (i == q.size()) return out;
    const SlipIndex& ix = slip_index();
    std::vector<size_t>& typed_at = out.traced.typed_at;
    auto emit = [&](u32view text, size_t at, bool word) {
        out.question.append(text);
        for (size_t k = 0; k < text.size(); ++k) typed_at.push_back(word ? at : at + k);
    };
    size_t from = 0;
    while (i < q.size()) {
        if (!rt::is_ascii_letter(q[i])) {
            ++i;
            continue;
        }
        size_t e = i;
        bool inner_capital = false;
        u32 w;
        while (e < q.size() && rt::is_ascii_letter(q[e])) {
            if (e > i && q[e] >= U'A' && q[e] <= U'Z') inner_capital = true;
            w.push_back(rt::ascii_lower(q[e++]));
        }
        size_t start = i;
        i = e;
        if (inner_capital || w.size() < 2 || ix.known.count(w)) continue;
        // A capital inside a sentence starts a name (Showa Day, Aurora); one that
        // starts it is no name unless the language has it (Chanel, German).
        bool capital = q[start] >= U'A' && q[start] <= U'Z';
        if (capital && (!sentence_start(q, start) || titled_after(q, e))) continue;
        if ((start > 0 && code_joiner(q[start - 1])) || (e < q.size() && code_joiner(q[e]))) continue;
        const u32* word = slip_of(ix, w);
        std::string spelt = rt::u32to8(w);
        if (!word || ix.english.count(spelt) || (capital && ix.names.count(spelt)) || pinyin_spelt(ix, w)) continue;
        u32 read = *word;
        if (capital) read[0] = read[0] - 32;
        emit(q.substr(from, start - from), from, false);
        emit(read, start, true);
        out.slipped.emplace_back(u32(q.substr(start, e - start)), read);
        from = e;
    }
    if (out.slipped.empty()) return out;
    emit(q.substr(from), from, false);
    typed_at.push_back(q.size());
    out.traced.question = out.question;
    out.traced.typed = u32(q);
    out.traced.changed = out.changed = true;
    return out;
}

void disclose_english_slips(py::handle contract, const EnglishSlipReading& reading) {
    if (!reading.changed || !rt::is_dict(contract)) return;
    quote_as_typed(contract, reading.traced);
    if (!equals(rt::get(contract, "status"), "planned")) return;
    py::object answer = rt::get(contract, "answer_contract");
    py::object list = rt::is_dict(answer) ? rt::get(answer, "required_disclosures_zh") : py::object(py::none());
    if (!rt::is_list(list)) return;
    std::string words;
    for (const auto& [typed, read] : reading.slipped)
        words += (words.empty() ? "「" : "、「") + rt::u32to8(typed) + "」按「" + rt::u32to8(read) + "」";
    py::reinterpret_borrow<py::list>(list).append(
        rt::from_utf8("问题里的" + words + "理解（看作英文拼写笔误）；结论须说明按哪个词查询。"));
}

}  // namespace harbex::kestrun
