// Emoji and symbols that carry meaning. Sellers on a phone write 🇺🇸 for the
// US site, ❌Temu for 不要Temu, ➕ for 和, ⬇️ beside 从多到少, 💰 for the money and
// 📦 for the stock. The entry reads them once, at the door, before any other
// reader, so that a flag is a country exactly as a typed code is (two
// regional indicators are two letters: 🇫🇷 is FR, asked as FR is when the
// catalogue has no France), and a symbol of exclusion, of joining or of order
// is its word. Pictographs that carry nothing (🙏 ✨ 😂, variation selectors,
// ZWJ sequences, skin tones) stay language by their class. A symbol of
// meaning that stands where no reading of it is safe (⬇️ with no order word
// beside it, ❌ after the value, 🔥 with no top N) is asked about, never
// dropped. A blank left to fill in a pasted report line (____, （  ）, [ ],
// ？？ or xx before a unit) is the figure asked, read as 多少 (哪个 after a
// ranked field), before any reader takes its unit for content.
#pragma once

#include "rt/all.hpp"
#include "text/writing.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

struct SymbolReading {
    // question: as every later reader reads it; typed: as typed; typed_at
    // and words (as typed, as read) as the writing reading keeps them, so
    // that quotes of the question are quoted as typed.
    WritingReading traced;
    // Symbols of meaning no reading applies, (as typed, why it is asked).
    std::vector<std::pair<rt::u32, std::string>> unclear;
    bool changed = false;
};

SymbolReading read_symbols(rt::u32view question);

// A planned contract's required disclosures say how each symbol was read;
// quotes of the question are quoted as typed.
void disclose_symbols(py::handle contract, const SymbolReading& reading);

// _read_symbols(text) -> (the question as read, [(as typed, as read), ...], [unclear symbol, ...]), for tests and review.
void bind_symbols(py::module_& m);

}  // namespace harbex::kestrun
