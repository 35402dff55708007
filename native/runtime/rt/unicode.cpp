// NFKC, case folding and lower case on UTF-32 text from the generated
// tables: the same results as the interpreter's unicodedata.normalize and
// str methods (its own Unicode version), without their slow paths. CPython's
// composition step searches its tables linearly per character, which makes
// NFKC of full-width text, common in Chinese input, the dearest step of the
// planner's normalisation.
#include "rt/unicode_data.hpp"
#include "rt/text.hpp"

#include <algorithm>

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

u32 nfkc_u32(u32view text) {
    if (nfkc_is_stable(text)) return u32(text);
    u32 work;
    work.reserve(text.size() + 8);
    for (char32_t c : text) decompose_into(c, work);
    reorder(work);
    compose(work);
    return work;
}

u32 casefold_u32(u32view text) {
    u32 out;
    out.reserve(text.size());
    for (char32_t c : text) {
        const ud::Record& r = ud::record(c);
        if (r.fold_len) out.append(ud::kFoldings + r.fold, r.fold_len);
        else out.push_back(c);
    }
    return out;
}

bool lower_is_context_free(u32view text) { return text.find(U'\u03A3') == u32view::npos; }

u32 lower_u32(u32view text) {
    u32 out;
    out.reserve(text.size());
    for (char32_t c : text) {
        const ud::Record& r = ud::record(c);
        if (r.lower_len) out.append(ud::kFoldings + r.lower, r.lower_len);
        else out.push_back(c);
    }
    return out;
}

bool normalize_keeps(const void* data, int kind, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const ud::Record& r = ud::record(static_cast<char32_t>(PyUnicode_READ(kind, data, i)));
        if (!r.simple || r.norm_len) return false;
    }
    return n == 0 || (!is_space(static_cast<char32_t>(PyUnicode_READ(kind, data, 0))) &&
                      !is_space(static_cast<char32_t>(PyUnicode_READ(kind, data, n - 1))));
}

// One pass over a str of simple characters: NFKC and case folding per
// character, then strip. Returns false (out untouched) for any other text.
bool normalize_simple(const void* data, int kind, size_t n, u32& out, bool& changed) {
    out.clear();
    changed = false;
    out.reserve(n + 4);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = static_cast<char32_t>(PyUnicode_READ(kind, data, i));
        const ud::Record& r = ud::record(c);
        if (!r.simple) return false;
        if (r.norm_len) {
            out.append(ud::kFoldings + r.norm, r.norm_len);
            changed = true;
        } else {
            out.push_back(c);
        }
    }
    return true;
}

const char* unicode_version() { return ud::kUnicodeVersion; }

}  // namespace harbex::rt
