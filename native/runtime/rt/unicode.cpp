// NFKC, case folding and lower case on UTF-32 text from the generated
// tables: the same results as the interpreter's unicodedata.normalize and
// str methods (its own Unicode version), without their slow paths. CPython's
// composition step searches its tables linearly per character, which makes
// NFKC of full-width text, common in Chinese input, the dearest step of the
// planner's normalisation.
#include "rt/unicode_data.hpp"
#include "rt/text.hpp"

#include <algorithm>
#include <cstdint>

namespace harbex::rt {

namespace ud = unicode_data;

namespace {

constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

void decompose_into(char32_t c, u32& out) {
    if (c >= kSBase && c < kSBase + kSCount) {
        char32_t s = c - kSBase;
        out.push_back(kLBase + s / kNCount);
        out.push_back(kVBase + (s % kNCount) / kTCount);
        if (s % kTCount) out.push_back(kTBase + s % kTCount);
        return;
    }
    const ud::Record& r = ud::record(c);
    if (r.decomp_len) out.append(ud::kDecompositions + r.decomp, r.decomp_len);
    else out.push_back(c);
}

// Canonical ordering: each run of non-starters sorted by combining class,
// keeping the order of equal classes.
void reorder(u32& text) {
    size_t i = 0, n = text.size();
    while (i < n) {
        if (ud::record(text[i]).ccc == 0) { ++i; continue; }
        size_t j = i;
        while (j < n && ud::record(text[j]).ccc != 0) ++j;
        if (j - i > 1)
            std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(j),
                             [](char32_t a, char32_t b) { return ud::record(a).ccc < ud::record(b).ccc; });
        i = j;
    }
}

char32_t compose_pair(char32_t a, char32_t b) {
    if (a >= kLBase && a < kLBase + kLCount && b >= kVBase && b < kVBase + kVCount)
        return kSBase + ((a - kLBase) * kVCount + (b - kVBase)) * kTCount;
    if (a >= kSBase && a < kSBase + kSCount && (a - kSBase) % kTCount == 0 && b > kTBase && b < kTBase + kTCount)
        return a + (b - kTBase);
    const ud::Composition* first = ud::kCompositions;
    const ud::Composition* last = ud::kCompositions + ud::kCompositionCount;
    const ud::Composition* it = std::lower_bound(first, last, std::pair(a, b), [](const ud::Composition& c, std::pair<char32_t, char32_t> key) {
        return c.first < key.first || (c.first == key.first && c.second < key.second);
    });
    if (it != last && it->first == a && it->second == b) return it->composite;
    return 0;
}

void compose(u32& text) {
    u32 out;
    out.reserve(text.size());
    size_t starter = u32::npos;
    int last_ccc = 0;
    for (char32_t c : text) {
        int ccc = ud::record(c).ccc;
        if (starter != u32::npos) {
            bool adjacent = out.size() - 1 == starter;
            if (adjacent || (last_ccc != 0 && last_ccc < ccc)) {
                if (char32_t composite = compose_pair(out[starter], c)) {
                    out[starter] = composite;
                    continue;
                }
            }
        }
        if (ccc == 0) starter = out.size();
        last_ccc = ccc;
        out.push_back(c);
    }
    text.swap(out);
}

}  // namespace

bool nfkc_is_stable(u32view text) {
    for (char32_t c : text)
        if (!ud::record(c).stable) return false;
    return true;
}

namespace {

// NFKC character by character, for text whose every character is simple
// (its NFKC is made of characters that nothing around them changes); false,
// with out undefined, for other text.
bool nfkc_by_character(u32view text, u32& out) {
    out.clear();
    out.reserve(text.size() + 4);
    for (char32_t c : text) {
        if (ud::is_plain(c)) {
            out.push_back(c);
            continue;
        }
        const ud::Record& r = ud::record(c);
        if (!r.simple) return false;
        if (r.kc_len) out.append(ud::kFoldings + r.kc, r.kc_len);
        else out.push_back(c);
    }
    return true;
}

}  // namespace

u32 nfkc_u32(u32view text) {
    u32 work;
    if (nfkc_by_character(text, work)) return work;
    work.clear();
    work.reserve(text.size() + 8);
    for (char32_t c : text) decompose_into(c, work);
    reorder(work);
    compose(work);
    return work;
}

namespace {

// Each character replaced by its mapping of the record (start and length in
// kFoldings), or kept when it has none.
template <uint32_t ud::Record::*Start, uint8_t ud::Record::*Length>
u32 map_characters(u32view text) {
    u32 out;
    out.reserve(text.size());
    for (char32_t c : text) {
        const ud::Record& r = ud::record(c);
        if (r.*Length) out.append(ud::kFoldings + r.*Start, r.*Length);
        else out.push_back(c);
    }
    return out;
}

}  // namespace

u32 casefold_u32(u32view text) { return map_characters<&ud::Record::fold, &ud::Record::fold_len>(text); }

bool lower_is_context_free(u32view text) { return text.find(U'\u03A3') == u32view::npos; }

u32 lower_u32(u32view text) { return map_characters<&ud::Record::lower, &ud::Record::lower_len>(text); }

namespace {

template <class Unit>
bool keeps_units(const Unit* units, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = static_cast<char32_t>(units[i]);
        if (ud::is_plain(c)) {
            if constexpr (sizeof(Unit) > 1)
                if (is_surrogate(c)) return false;  // no text: the slow path refuses it
            continue;
        }
        const ud::Record& r = ud::record(c);
        if (!r.simple || r.norm_len) return false;
    }
    return n == 0 || (!is_space(static_cast<char32_t>(units[0])) && !is_space(static_cast<char32_t>(units[n - 1])));
}

// A str's code units, each simple character replaced by its mapping of the
// record (start and length in kFoldings: casefold(NFKC(c)) or NFKC(c)), or
// kept when it has none; false, with out undefined, for text with a
// character that is not simple. changed tells whether any was replaced.
// A character the planner's normalisation leaves alone (see keeps_units).
inline bool keeps_char(char32_t c) {
    if (ud::is_plain(c)) return true;
    const ud::Record& r = ud::record(c);
    return r.simple && !r.norm_len;
}

// The characters met most that are not plain, ASCII and the full-width
// forms, with what a mapping of the records makes of each, read from the
// records once: the one character it becomes, whether it is replaced, and
// whether the normalisation leaves the result alone. A character whose
// mapping is longer, or that is not simple, is not quick.
struct QuickMap {
    static constexpr char32_t kWideFirst = 0xFF00, kWideCount = 0xF0;
    struct Entry {
        char32_t to;
        bool quick, replaced, keeps;
    };
    Entry entries[0x80 + kWideCount];
    static size_t slot(char32_t c) {
        if (c < 0x80) return c;
        return c - kWideFirst < kWideCount ? 0x80 + (c - kWideFirst) : SIZE_MAX;
    }
};

template <uint32_t ud::Record::*Start, uint8_t ud::Record::*Length>
const QuickMap& quick_map() {
    static const QuickMap map = [] {
        QuickMap m{};
        auto fill = [&](char32_t c) {
            QuickMap::Entry& e = m.entries[QuickMap::slot(c)];
            const ud::Record& r = ud::record(c);
            if (!r.simple || r.*Length > 1) return;
            e.quick = true;
            e.replaced = r.*Length == 1;
            e.to = e.replaced ? ud::kFoldings[r.*Start] : c;
            e.keeps = keeps_char(e.to);
        };
        for (char32_t c = 0; c < 0x80; ++c) fill(c);
        for (char32_t c = QuickMap::kWideFirst; c < QuickMap::kWideFirst + QuickMap::kWideCount; ++c) fill(c);
        return m;
    }();
    return map;
}

// Every code point of the basic plane a question is made of, with what a
// mapping of the records makes of it, in one entry read without a branch:
// a text of ideographs, ASCII and full-width forms in any mix is mapped in
// a loop that never guesses which kind comes next. An entry holds the
// difference to the one character it becomes in its upper bits, and flags
// below: replaced, made a character the normalisation does not leave alone,
// or slow (not simple, or mapped to several characters), which sends the
// whole text to the general loop. The blocks of the plane that no mapping
// touches share a row of zeros; blocks outside the list below share a row
// of slow entries.
struct BmpMap {
    static constexpr uint32_t kReplaced = 1, kUnkept = 2, kSlow = 4, kSurrogate = 8;
    // Latin, Greek, Cyrillic; punctuation, letter-like forms, number forms,
    // enclosed forms, CJK symbols and compatibility forms; the half- and
    // full-width forms.
    static constexpr uint8_t kBlocks[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x1E, 0x1F, 0x20, 0x21, 0x22,
                                          0x23, 0x24, 0x25, 0x30, 0x31, 0x32, 0x33, 0xFE, 0xFF};
    static constexpr size_t kZeroRow = 0, kSlowRow = 1, kSurrogateRow = 2, kRows = 3 + sizeof kBlocks;
    uint8_t row[256];
    uint32_t entries[kRows][256];
    uint32_t at(char32_t c) const { return entries[row[c >> 8]][c & 0xFF]; }
};

template <uint32_t ud::Record::*Start, uint8_t ud::Record::*Length>
const BmpMap& bmp_map() {
    static const BmpMap map = [] {
        BmpMap m{};
        for (uint32_t& e : m.entries[BmpMap::kSlowRow]) e = BmpMap::kSlow;
        for (uint32_t& e : m.entries[BmpMap::kSurrogateRow]) e = BmpMap::kSurrogate;
        for (size_t b = 0; b < 256; ++b) m.row[b] = ud::kStage1[b] == ud::kPlainBlock ? BmpMap::kZeroRow : BmpMap::kSlowRow;
        // The surrogates, left alone like any plain character, are marked:
        // a text that holds one is no text of scalar values.
        for (size_t b = 0xD8; b <= 0xDF; ++b)
            if (m.row[b] == BmpMap::kZeroRow) m.row[b] = BmpMap::kSurrogateRow;
        for (size_t k = 0; k < sizeof BmpMap::kBlocks; ++k) {
            const size_t b = BmpMap::kBlocks[k];
            if (m.row[b] == BmpMap::kZeroRow) continue;
            m.row[b] = static_cast<uint8_t>(3 + k);
            for (char32_t low = 0; low < 256; ++low) {
                const char32_t c = static_cast<char32_t>(b << 8) | low;
                uint32_t& e = m.entries[3 + k][low];
                if (ud::is_plain(c)) continue;
                const ud::Record& r = ud::record(c);
                if (!r.simple || r.*Length > 1) {
                    e = BmpMap::kSlow;
                    continue;
                }
                if (r.*Length == 0) continue;
                const char32_t to = ud::kFoldings[r.*Start];
                const int32_t delta = static_cast<int32_t>(to) - static_cast<int32_t>(c);
                if (delta < -(1 << 23) || delta >= (1 << 23)) {
                    e = BmpMap::kSlow;
                    continue;
                }
                e = (static_cast<uint32_t>(delta) << 8) | BmpMap::kReplaced | (keeps_char(to) ? 0 : BmpMap::kUnkept);
            }
        }
        return m;
    }();
    return map;
}

// The mapping of a text of the basic plane through the map above; false
// (out undefined) when a character is beyond the plane or slow. scalars,
// when asked, tells whether the text holds no lone surrogate.
template <uint32_t ud::Record::*Start, uint8_t ud::Record::*Length, class Unit>
bool map_bmp_units(const Unit* units, size_t n, u32& out, bool& changed, bool* stable, bool* scalars) {
    const BmpMap& map = bmp_map<Start, Length>();
    out.resize(n);
    char32_t* w = out.data();
    uint32_t seen = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = units[i];
        if constexpr (sizeof(Unit) == 4)
            if (c > 0xFFFF) return false;
        const uint32_t e = map.at(c);
        seen |= e;
        w[i] = static_cast<char32_t>(c + static_cast<uint32_t>(static_cast<int32_t>(e) >> 8));
    }
    // A surrogate is no text: the conversion refuses it (to_u32).
    if (seen & (BmpMap::kSlow | BmpMap::kSurrogate)) return false;
    if (seen & BmpMap::kReplaced) changed = true;
    if (stable && (seen & BmpMap::kUnkept)) *stable = false;
    if (scalars) *scalars = true;
    return true;
}

// With `stable`, it also tells whether every character written is one the
// normalisation leaves alone (kept characters are, when Start is norm).
template <uint32_t ud::Record::*Start, uint8_t ud::Record::*Length, class Unit>
bool map_simple_units(const Unit* units, size_t n, u32& out, bool& changed, bool* stable = nullptr,
                      bool* scalars = nullptr) {
    if (map_bmp_units<Start, Length>(units, n, out, changed, stable, scalars)) return true;
    if (scalars) *scalars = false;  // not known: the caller checks
    const QuickMap& quick = quick_map<Start, Length>();
    // Written through a pointer into a buffer sized for the common case (one
    // character each), grown when a character maps to several.
    out.resize(n + 4);
    char32_t* w = out.data();
    char32_t* limit = w + out.size();
    // The tables' addresses and the flags are kept in locals, so that the
    // writes through w do not make the compiler read them again.
    const uint16_t* const stage1 = ud::kStage1;
    const uint16_t plain_block = ud::kPlainBlock;
    bool replaced = false, keeps = true;
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = static_cast<char32_t>(units[i]);
        if (c < 0x110000 && stage1[c >> 8] == plain_block && !is_surrogate(c) && w != limit) {
            *w++ = c;
            continue;
        }
        if (const size_t q = QuickMap::slot(c); q != SIZE_MAX && quick.entries[q].quick && w != limit) {
            const QuickMap::Entry& e = quick.entries[q];
            *w++ = e.to;
            replaced |= e.replaced;
            keeps &= !e.replaced || e.keeps;
            continue;
        }
        if (replaced) changed = true;
        if (stable) *stable = *stable && keeps;
        replaced = false;
        keeps = true;
        const ud::Record& r = ud::record(c);
        if (!r.simple || is_surrogate(c)) return false;
        const size_t len = r.*Length ? r.*Length : 1;
        if (static_cast<size_t>(limit - w) < len + (n - i - 1)) {
            const size_t used = static_cast<size_t>(w - out.data());
            out.resize(2 * (used + len + (n - i)));
            w = out.data() + used;
            limit = out.data() + out.size();
        }
        if (r.*Length) {
            std::copy_n(ud::kFoldings + r.*Start, r.*Length, w);
            if (stable && *stable)
                for (size_t k = 0; k < r.*Length; ++k) *stable = *stable && keeps_char(w[k]);
            w += r.*Length;
            changed = true;
        } else {
            *w++ = c;
        }
    }
    if (replaced) changed = true;
    if (stable) *stable = *stable && keeps;
    out.resize(static_cast<size_t>(w - out.data()));
    return true;
}

template <class Unit>
bool normalize_units(const Unit* units, size_t n, u32& out, bool& changed, bool* stable = nullptr,
                     bool* scalars = nullptr) {
    return map_simple_units<&ud::Record::norm, &ud::Record::norm_len>(units, n, out, changed, stable, scalars);
}

template <class Unit>
bool nfkc_units(const Unit* units, size_t n, u32& out, bool* scalars = nullptr) {
    bool changed = false;
    return map_simple_units<&ud::Record::kc, &ud::Record::kc_len>(units, n, out, changed, nullptr, scalars);
}

}  // namespace

bool nfkc_simple(const void* data, int kind, size_t n, u32& out, bool* scalars) {
    if (kind == PyUnicode_1BYTE_KIND) return nfkc_units(static_cast<const Py_UCS1*>(data), n, out, scalars);
    if (kind == PyUnicode_2BYTE_KIND) return nfkc_units(static_cast<const Py_UCS2*>(data), n, out, scalars);
    return nfkc_units(static_cast<const Py_UCS4*>(data), n, out, scalars);
}

bool normalize_keeps(const void* data, int kind, size_t n) {
    if (kind == PyUnicode_1BYTE_KIND) return keeps_units(static_cast<const Py_UCS1*>(data), n);
    if (kind == PyUnicode_2BYTE_KIND) return keeps_units(static_cast<const Py_UCS2*>(data), n);
    return keeps_units(static_cast<const Py_UCS4*>(data), n);
}

// One pass over a str of simple characters: NFKC and case folding per
// character. Returns false (out undefined) for any other text.
bool normalize_simple(const void* data, int kind, size_t n, u32& out, bool& changed) {
    changed = false;
    if (kind == PyUnicode_1BYTE_KIND) return normalize_units(static_cast<const Py_UCS1*>(data), n, out, changed);
    if (kind == PyUnicode_2BYTE_KIND) return normalize_units(static_cast<const Py_UCS2*>(data), n, out, changed);
    return normalize_units(static_cast<const Py_UCS4*>(data), n, out, changed);
}

bool normalize_simple(const void* data, int kind, size_t n, u32& out, bool& changed, bool& stable,
                      bool* scalars) {
    changed = false;
    stable = true;
    if (kind == PyUnicode_1BYTE_KIND)
        return normalize_units(static_cast<const Py_UCS1*>(data), n, out, changed, &stable, scalars);
    if (kind == PyUnicode_2BYTE_KIND)
        return normalize_units(static_cast<const Py_UCS2*>(data), n, out, changed, &stable, scalars);
    return normalize_units(static_cast<const Py_UCS4*>(data), n, out, changed, &stable, scalars);
}

const char* unicode_version() { return ud::kUnicodeVersion; }

}  // namespace harbex::rt
