// The texts of an ask as the host shows them: every ask's own text in the
// list of what the person asking must answer, and the question quoted as
// it was typed, not as the readers rewrote it.
#pragma once

#include "rt/all.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

// (as typed, as read): the wordings one reading of the question rewrote.
using Rewrites = std::vector<std::pair<rt::u32, rt::u32>>;

// A contract that asks (clarify_required) gets each of its own ask texts in
// model_view.pending_confirmations_zh, the list the host shows: the texts
// of clarification_messages_zh other than the catalogue's generic sentence of
// a reason code, or those too when nothing else would be shown; a text is
// never listed twice. Quotes of the question in those texts are put back to
// the typed wording (「我们团队」 where the readers read 我们销售小组).
void show_asks_as_typed(py::handle contract, py::handle typed, const std::vector<const Rewrites*>& rewrites);

}  // namespace harbex::kestrun
