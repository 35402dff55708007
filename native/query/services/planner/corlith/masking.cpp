#include "masking.hpp"

#include "gates.hpp"

namespace harbex::corlith {

std::vector<Span> negated_spans(u32view text) {
    std::vector<Span> spans;
    grammar().negated_span.for_each(text, [&](const rt::Match& m) {
        spans.emplace_back(m.start(), m.end());
        return true;
    });
    return spans;
}

u32 mask_negated_spans(u32view query) { return mask_negated_spans(query, cues_of(query)); }

u32 mask_comparison_clause(u32view text) { return mask_comparison_clause(text, cues_of(text)); }

u32 mask_negated_spans(u32view query, Cues cues) {
    if (!gate::negated_span.open(cues)) return u32(query);
    return grammar().negated_span.sub_literal(query, U" ");
}

u32 mask_comparison_clause(u32view text, Cues cues) {
    if (!gate::comparison_clause.open(cues)) return u32(text);
    return grammar().comparison_clause.sub(text, [](const rt::Match& m) { return u32(m.end() - m.start(), U' '); });
}

}  // namespace harbex::corlith
