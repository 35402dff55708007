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

u32view prepared_text(u32view query, Cues cues, u32& buffer) {
    const Grammar& g = grammar();
    u32view text = query;
    if (gate::negated_span.open(cues)) {
        size_t last = 0;
        bool blanked = false;
        g.negated_span.for_each(query, [&](const rt::Match& m) {
            if (!blanked) buffer.clear();
            blanked = true;
            buffer.append(query.substr(last, m.start() - last));
            buffer.push_back(U' ');
            last = m.end();
            return true;
        });
        if (blanked) {
            buffer.append(query.substr(last));
            text = buffer;
        }
    }
    if (gate::comparison_clause.open(cues)) {
        // Found first, blanked after: the matches are read from the text as
        // it stands.
        std::vector<Span> clauses;
        g.comparison_clause.for_each(text, [&](const rt::Match& m) {
            clauses.emplace_back(m.start(), m.end());
            return true;
        });
        if (!clauses.empty()) {
            if (text.data() != buffer.data()) {
                buffer.assign(text);
                text = buffer;
            }
            for (const auto& [start, end] : clauses) std::fill(buffer.begin() + start, buffer.begin() + end, U' ');
        }
    }
    return text;
}

}  // namespace harbex::corlith
