// Marker search over an answer's lines, labelled values and pair lines.
#include "patterns.hpp"

namespace harbex::brisole {

// A negative start means the top, so a caller can pass on the -1 of an earlier failed search. The
// start line itself is tested, and an unanchored pattern may match anywhere in a line.
long long find_line(const Lines& lines, const rt::Regex& pattern, long long start) {
    for (long long i = start > 0 ? start : 0; i < static_cast<long long>(lines.size()); ++i)
        if (pattern.search(lines[i])) return i;
    return -1;
}

// Collects the text behind the marker on its own line, then the lines up to end: "当前标题：Oak Bed"
// contributes "Oak Bed" first. A negative start gives nothing, and a negative end means the end of
// the answer.
Lines extract_after_marker(const Lines& lines, long long start, long long end, u32view marker) {
    if (start < 0) return {};
    long long n = static_cast<long long>(lines.size());
    if (end < 0) end = n;
    Lines out;
    if (start < n) {
        const u32& line = lines[start];
        u32 rest;
        if (marker == U"当前标题") {
            rest = strip_u(patterns().after_current_title.sub_literal(line, U""));
        } else {
            // The marker is escaped so that its characters count literally; this pattern is
            // compiled again on each call, unlike the stored one above.
            rt::Regex head("^.*" + rt::u32to8(rt::re_escape(marker)) + R"([:：]?\s*)");
            rest = strip_u(head.sub_literal(line, U""));
        }
        // If the line is unchanged, no marker was removed from it, so it holds no inline value and
        // is left out.
        if (!rest.empty() && rest != line) out.push_back(std::move(rest));
    }
    Lines after = slice(lines, start + 1, end);
    out.insert(out.end(), after.begin(), after.end());
    return trim_blank(out);
}

// One match anywhere in a line removes the whole line, including text that follows the marker on
// it.
Lines strip_marker_lines(const Lines& lines, const std::vector<const rt::Regex*>& patterns_) {
    Lines out;
    for (const auto& line : lines) {
        bool marked = false;
        for (const rt::Regex* re : patterns_)
            if (re->search(line)) {
                marked = true;
                break;
            }
        if (!marked) out.push_back(line);
    }
    return out;
}

Lines strip_bullets(const Lines& lines) {
    const Patterns& p = patterns();
    Lines out;
    for (const auto& line : lines) {
        // The bullet goes before the check mark because both patterns are anchored at the start:
        // "- ✅ Solid wood" becomes "✅ Solid wood", then "Solid wood". Lines with nothing left are
        // dropped.
        u32 text = strip_u(p.bullet_prefix.sub_literal(line, U"", 1));
        text = strip_u(p.check_prefix.sub_literal(text, U"", 1));
        if (!text.empty()) out.push_back(std::move(text));
    }
    return out;
}

std::vector<MarkerGroup> collect_marker_groups(const Lines& lines, const rt::Regex& pattern) {
    std::vector<std::pair<long long, rt::Match>> marks;
    for (long long i = 0; i < static_cast<long long>(lines.size()); ++i)
        if (auto m = pattern.match(lines[i])) marks.emplace_back(i, std::move(*m));
    std::vector<MarkerGroup> groups;
    for (size_t k = 0; k < marks.size(); ++k) {
        const auto& [index, m] = marks[k];
        long long end = k + 1 < marks.size() ? marks[k + 1].first : static_cast<long long>(lines.size());
        MarkerGroup g;
        g.position = static_cast<long long>(k + 1);
        g.label = strip_u(m.group(1));
        // Not every marker pattern has a second group, as with the review marker, so the count is
        // checked before group 2 is read.
        if (m.group_count() >= 2 && m.matched(2)) g.rest = strip_u(m.group(2));
        g.body = slice(lines, index + 1, end);
        g.start = index;
        groups.push_back(std::move(g));
    }
    return groups;
}

namespace {

// The label-line pattern "^E[:：]?$|^E[:：]" of a literal, compiled once for
// the module's own labels.
bool label_line_matches(u32view line, u32view label, bool ignore_case, bool search) {
    if (const LabelPatterns* known = patterns().label(label)) {
        const rt::Regex& re = ignore_case ? known->line_icase : known->line;
        return search ? re.search(line).has_value() : re.match(line).has_value();
    }
    // Other labels are compiled on every call. The pattern must stay equal to label_line_source,
    // or known and unknown labels would be recognised differently.
    std::string e = rt::u32to8(rt::re_escape(label));
    rt::Regex re("^" + e + "[:：]?$|^" + e + "[:：]", ignore_case ? rt::RE_IGNORECASE : 0);
    return search ? re.search(line).has_value() : re.match(line).has_value();
}

}  // namespace

// A label counts when it fills the line or is followed by a colon: "问题" and "问题：尺寸" match, "问题很多"
// does not. Case matters here.
bool is_label_line(u32view line, const Lines& labels) {
    for (const auto& label : labels)
        if (label_line_matches(line, label, false, false)) return true;
    return false;
}

// Returns the text from the label to the next stop label. For "问题" in the lines "问题：太短", "缺少尺寸",
// "依据：评论", start is 0 and end is 2, giving "太短" and "缺少尺寸" joined by a newline. A missing label
// gives an empty text.
u32 chunk_value(const Lines& chunk, u32view label) {
    long long n = static_cast<long long>(chunk.size());
    long long start = -1;
    for (long long i = 0; i < n && start < 0; ++i)
        if (label_line_matches(chunk[i], label, true, true)) start = i;
    if (start < 0) return u32();
    long long end = n;
    const auto& stops = patterns().labels;
    // The inner break leaves only the loop over the stops; the test of end against n then ends the
    // outer one, so the nearest stop label wins.
    for (long long j = start + 1; j < n && end == n; ++j)
        for (const auto& stop : stops)
            if (stop->line.match(chunk[j])) {
                end = j;
                break;
            }
    const u32& line = chunk[start];
    u32 rest;
    if (const LabelPatterns* known = patterns().label(label)) {
        rest = strip_u(known->prefix.sub_literal(line, U"", 1));
    } else {
        rt::Regex prefix("^" + rt::u32to8(rt::re_escape(label)) + R"([:：]\s*)");
        rest = strip_u(prefix.sub_literal(line, U"", 1));
    }
    Lines body;
    // The prefix pattern needs a colon, so a bare label line comes back unchanged and must not be
    // taken as its own value.
    if (!rest.empty() && rest != line) body.push_back(std::move(rest));
    Lines after = slice(chunk, start + 1, end);
    body.insert(body.end(), after.begin(), after.end());
    return strip_u(join(trim_blank(body), U"\n"));
}

Lines to_pair_lines(const Lines& lines, u32view default_key) {
    Lines out;
    for (const auto& line : lines) {
        if (line.empty()) continue;
        size_t at_sep = u32::npos, sep_len = 1;
        // Separators are tried by rank, not by position, so an arrow wins over an earlier colon:
        // "A：B→C" gives the key "A：B" and the value "C".
        for (const char32_t* sep : {U"→", U"：", U":"}) {
            at_sep = line.find(sep);
            if (at_sep != u32::npos) break;
        }
        if (at_sep == u32::npos) {
            out.emplace_back(default_key);
            out.push_back(line);
            continue;
        }
        u32 key = strip_u(u32view(line).substr(0, at_sep));
        // A line that begins with its separator gets the default key, so the output keeps two
        // entries for each non-empty input line.
        out.push_back(key.empty() ? u32(default_key) : key);
        out.push_back(strip_u(u32view(line).substr(at_sep + sep_len)));
    }
    return out;
}

}  // namespace harbex::brisole
