#include "masking.hpp"

namespace harbex::corlith {

std::vector<Span> negated_spans(u32view text) {
    std::vector<Span> spans;
    grammar().negated_span.for_each(text, [&](const rt::Match& m) {
        spans.emplace_back(m.start(), m.end());
        return true;
    });
    return spans;
}

u32 mask_negated_spans(u32view query) { return grammar().negated_span.sub_literal(query, U" "); }

u32 mask_comparison_clause(u32view text) {
    return grammar().comparison_clause.sub(text, [](const rt::Match& m) { return u32(m.end() - m.start(), U' '); });
}

}  // namespace harbex::corlith
