// The listing diagnosis report rendered from a structured report: section
// and subsection ordering, subsection bodies, tables and typed blocks.
#include "patterns.hpp"

#include <algorithm>
#include <climits>

namespace harbex::brisole {

namespace {

// Turns a report made of Python dicts and lists into Markdown text.
// format_structured_diagnosis_report walks sections and their subsections, which
// normalize_structured_list first puts in order, and each subsection body comes from a table,
// rows, blocks or plain text, in that order of preference. The section and subsection numbers
// travel down to the table renderer, where they select a fixed schema. Renderers hand back lines,
// and an empty result means nothing usable was found, so the caller tries the next source or
// prints a placeholder. Values and blocks call each other, since a list value may hold blocks.
long long clamp(long long v, long long lo, long long hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A heading's title: the one given, stripped; else the report's known title
// for it; else 模块 and its number.
u32 heading_title(py::handle given, const u32* known, long long index) {
    if (!is_empty(given)) return label_text(text_form(given));
    if (known) return *known;
    // Reached when the caller gave no title and the outline has none for the number, as for
    // section 8, since the outline ends at 7.
    return U(text::kModule) + dec(index);
}

}  // namespace

// Reads the value's text the way Python's int() reads a string: outer whitespace, one sign and
// single underscores between digits are accepted. "1_000" gives 1000, while "1__0", "3.0", a lone
// "-" and empty text give dflt. It reports bad input through dflt alone, so callers pick a default
// that suits the place.
long long int_value(py::handle value, long long dflt) {
    u32 text = strip_u(text_form(value));
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == U'+' || text[i] == U'-')) negative = text[i++] == U'-';
    if (i >= text.size()) return dflt;
    __int128 n = 0;
    bool digit_before = false;
    for (; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'_') {
            // one underscore, between two digits
            if (!digit_before || i + 1 >= text.size() || rt::decimal_value(text[i + 1]) < 0) return dflt;
            digit_before = false;
            continue;
        }
        int d = rt::decimal_value(c);
        if (d < 0) return dflt;
        n = n * 10 + d;
        // One more than LLONG_MAX is let through because the sign is applied later and LLONG_MIN
        // has that magnitude. Checking after each digit also keeps the 128-bit product from
        // overflowing, however long the text is.
        if (n > static_cast<__int128>(LLONG_MAX) + 1) return dflt;  // beyond 64 bits: not a usable number
        digit_before = true;
    }
    if (!digit_before) return dflt;
    if (negative) n = -n;
    // Turns down a positive 9223372036854775808, which the looser bound in the loop let pass.
    if (n > LLONG_MAX || n < LLONG_MIN) return dflt;
    return static_cast<long long>(n);
}

// Collects the keys of the dict rows in order of first appearance: rows with keys a, b and then b,
// c give a, b, c. List rows have no keys, so a table made of them alone yields no headers.
Lines headers_from_structured_rows(py::handle rows) {
    Lines out;
    for (py::handle row : rows) {
        if (!rt::is_dict(row)) continue;
        for (auto item : py::reinterpret_borrow<py::dict>(row)) {
            u32 key = text_form(item.first);
            if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(std::move(key));
        }
    }
    return out;
}

// Headers come from the table itself, else from the schema for this position, else from the keys
// of the rows. The result is empty when rows is not a list or when no header can be found, and
// render_structured_subsection then moves on to its next source.
Lines render_structured_table(py::handle table, long long section_index, long long subsection_index) {
    Lines headers;
    py::object own = at(table, "headers");
    const Schema* schema = schema_for(section_index, subsection_index);
    Lines candidates;
    // An empty headers list counts as not given and lets the schema apply. A list holding just
    // blank headers does not: it skips the schema and ends at the row keys.
    if (rt::is_list(own) && PyList_GET_SIZE(own.ptr()) > 0) {
        for (py::handle h : own) candidates.push_back(text_form(h));
    } else if (schema) {
        candidates = schema->headers;
    }
    for (auto& h : candidates)
        if (!rt::strip(h).empty()) headers.push_back(std::move(h));
    py::object rows = at(table, "rows");
    if (!rt::is_list(rows)) return {};
    if (headers.empty()) headers = headers_from_structured_rows(rows);
    if (headers.empty()) return {};
    Rows body;
    for (py::handle row : rows) {
        if (rt::is_dict(row)) {
            Lines cells;
            // Dict rows are read by header, so their key order does not matter and keys outside
            // the headers are left out. List rows are taken by position instead.
            for (const auto& h : headers) cells.push_back(text_or_empty(rt::get(row, S(h))));
            body.push_back(std::move(cells));
        } else if (rt::is_list(row)) {
            Lines cells;
            for (py::handle cell : row) cells.push_back(text_or_empty(cell));
            body.push_back(std::move(cells));
        }
    }
    // Headers are known to exist here, so front() is valid. With a schema, an empty rows list
    // therefore still gives a table: subsection 2 of section 1 shows its four columns over one
    // placeholder row.
    if (body.empty()) {
        Lines placeholder(headers.size());
        placeholder.front() = U(text::kNone);
        body.push_back(std::move(placeholder));
    }
    return markdown_table(headers, body);
}

// Joins the rendered blocks with one blank line between them; blocks that render to nothing leave
// no gap.
Lines render_structured_blocks(py::handle blocks) {
    Lines out;
    for (py::handle block : blocks) {
        Lines lines = render_structured_block(block);
        if (lines.empty()) continue;
        // The check on the last line avoids a second blank line when the previous block already
        // ended with one.
        if (!out.empty() && !out.back().empty()) out.emplace_back();
        out.insert(out.end(), lines.begin(), lines.end());
    }
    return out;
}

// In a list, dict items are rendered as blocks and other items become one stripped entry each,
// with no blank lines put between them. A value that is not a list is split into its lines.
Lines render_structured_value(py::handle value) {
    if (value.is_none()) return {};
    if (rt::is_list(value)) {
        Lines out;
        for (py::handle item : value) {
            if (rt::is_dict(item)) {
                Lines lines = render_structured_block(item);
                out.insert(out.end(), lines.begin(), lines.end());
            } else {
                u32 text = strip_u(text_form(item));
                if (!text.empty()) out.push_back(std::move(text));
            }
        }
        return trim_blank(out);
    }
    u32 text = strip_u(text_form(value));
    if (text.empty()) return {};
    return split_lines(text);
}

// A prefix is set in bold before the text: prefix "A" and text "b" give "**A** b".
u32 structured_item_text(py::handle item) {
    if (!rt::is_dict(item)) return strip_u(text_form(item));
    u32 prefix = strip_u(text_or_empty(first_given(item, {"prefix", "title"})));
    u32 body = strip_u(text_or_empty(first_given(item, {"text", "content"})));
    if (prefix.empty()) return body;
    // The outer strip removes the space left behind when there is a prefix but no body.
    return strip_u(U"**" + prefix + U"** " + body);
}

// Tries table, rows, blocks and then the text keys, and stops at the first that yields lines.
// Subsection numbers matter for the first two only, where they choose the schema.
Lines render_structured_subsection(long long section_index, long long subsection_index, py::handle subsection) {
    py::object table = at(subsection, "table");
    if (rt::is_dict(table)) {
        Lines lines = render_structured_table(table, section_index, subsection_index);
        if (!lines.empty()) return lines;
    }
    py::object rows = at(subsection, "rows");
    if (rt::is_list(rows)) {
        // Bare rows are wrapped as a table without headers of its own, so the schema or the row
        // keys supply them.
        py::dict only;
        only["rows"] = rows;
        Lines lines = render_structured_table(only, section_index, subsection_index);
        if (!lines.empty()) return lines;
    }
    py::object blocks = at(subsection, "blocks");
    // A blocks list ends the search even if it renders to nothing; the text keys are then not
    // consulted and the caller prints its placeholder.
    if (rt::is_list(blocks)) return trim_blank(render_structured_blocks(blocks));
    for (const char* key : {"text", "content", "summary"}) {
        Lines lines = render_structured_value(at(subsection, key));
        if (!lines.empty()) return lines;
    }
    return {};
}

Lines render_structured_block(py::handle block) {
    if (rt::is_str(block)) {
        u32 text = rt::to_u32(block);
        Lines lines = split_lines(text);
        // If splitting yields no line, the text itself stands as one line, so an empty string
        // block acts as a blank line instead of vanishing.
        if (lines.empty()) lines.push_back(text);
        return lines;
    }
    if (!rt::is_dict(block)) return {};
    py::object type_value = at(block, "type");
    // Type names are compared stripped and in lower case, so " Table " works; a missing type means
    // a paragraph.
    std::string type = is_empty(type_value) ? "paragraph"
                                            : rt::to_utf8(rt::lower(S(strip_u(text_form(type_value)))));
    if (type == "paragraph" || type == "text")
        return render_structured_value(first_given(block, {"text", "content", "value"}));
    if (type == "quote") {
        u32 quoted = strip_u(text_or_empty(first_given(block, {"text", "content"})));
        if (quoted.empty()) return {};
        Lines out;
        // Blank lines become a bare ">" so that the quotation stays one block in Markdown: "a",
        // blank, "b" gives "> a", ">", "> b".
        for (auto& line : split_lines(quoted)) out.push_back(rt::strip(line).empty() ? U">" : U"> " + line);
        return out;
    }
    if (type == "heading") {
        // Markdown has heading levels 1 to 6. A level of 9 becomes 6, 0 becomes 1, and an
        // unreadable one becomes 4.
        long long level = clamp(int_value(at(block, "level"), 4), 1, 6);
        u32 heading = strip_u(text_or_empty(first_given(block, {"text", "title"})));
        if (heading.empty()) return {};
        return {u32(static_cast<size_t>(level), U'#') + U" " + heading};
    }
    if (type == "list") {
        py::object items = at(block, "items");
        if (!rt::is_list(items)) return {};
        Lines out;
        for (py::handle item : items) {
            u32 text = structured_item_text(item);
            if (!text.empty()) out.push_back(U"- " + text);
        }
        return out;
    }
    // No schema is registered under 0, 0, so a table block depends on its own headers or on its
    // row keys.
    if (type == "table") return render_structured_table(block, 0, 0);
    if (type == "bullet") {
        u32 label = strip_u(text_or_empty(at(block, "label")));
        u32 title = strip_u(text_or_empty(first_given(block, {"title", "text"})));
        Lines body = render_structured_value(first_given(block, {"body", "content"}));
        Lines parts;
        if (!label.empty()) parts.push_back(label);
        if (!title.empty()) parts.push_back(title);
        // Without label and title there is no heading to write and the body stands alone. With
        // both, the heading reads label：title.
        if (parts.empty()) return body;
        Lines out{U"#### " + join(parts, U"：")};
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
    // An unknown type is still rendered as text if it carries any, so its content is not dropped.
    return render_structured_value(first_given(block, {"text", "content"}));
}

// Accepts a list, whose dict items keep their order, or a dict of numbered entries, which is
// sorted by index. For example, keys "2" and "1" come out as 1, 2. Anything else gives an empty
// list, and members that are not dicts are dropped.
py::list normalize_structured_list(py::handle value) {
    py::list out;
    if (rt::is_list(value)) {
        for (py::handle item : value)
            if (rt::is_dict(item)) out.append(item);
        return out;
    }
    if (!rt::is_dict(value)) return out;
    std::vector<std::pair<long long, py::object>> kept;
    for (auto item : py::reinterpret_borrow<py::dict>(value)) {
        if (!rt::is_dict(item.second)) continue;
        // The index is written into a shallow copy, which leaves the caller's report unchanged.
        py::dict copy = py::reinterpret_borrow<py::dict>(item.second).attr("copy")();
        // The key serves as the index when it reads as a number; otherwise the entry's position
        // among those kept so far, counted from 1, is used.
        long long fallback = int_value(item.first, static_cast<long long>(kept.size()) + 1);
        if (!rt::contains(copy, "index")) copy["index"] = py::int_(fallback);
        // An entry whose own index is unreadable sorts at 9999, behind ordinary numbers. The
        // report later numbers it by its position.
        kept.emplace_back(int_value(copy["index"], 9999), copy);
    }
    // Stability matters for equal indexes, which keep the order they had in the dict.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : kept) out.append(entry.second);
    return out;
}

u32 format_structured_diagnosis_report(py::handle data, py::handle report) {
    py::object asin = at(report, "asin");
    if (is_empty(asin)) asin = at(data, "asin");
    py::list sections = normalize_structured_list(at(report, "sections"));
    // Empty text tells the caller that the report holds no usable section.
    if (sections.empty()) return u32();
    Lines lines{report_title(asin), u32()};
    long long count = static_cast<long long>(sections.size());
    // p and q count positions, while s and u are the numbers printed and used for titles and
    // schemas. They differ when the report gives its own index: a first section with index 3
    // prints as 3 and takes the outline of section 3.
    long long p = 0;
    for (py::handle section : sections) {
        ++p;
        long long s = int_value(at(section, "index"), p);
        const u32 title = heading_title(at(section, "title"), section_title(s), s);
        lines.push_back(U"## " + dec(s) + U". " + title);
        lines.emplace_back();
        py::list subsections = normalize_structured_list(first_given(section, {"subsections", "subSections", "children"}));
        long long q = 0;
        for (py::handle subsection : subsections) {
            ++q;
            long long u = int_value(at(subsection, "index"), q);
            const u32 sub_title = heading_title(at(subsection, "title"), subsection_title(s, u), u);
            lines.push_back(U"### " + dec(u) + U"、" + sub_title);
            lines.emplace_back();
            Lines body = demote_answer_lines(render_structured_subsection(s, u, subsection), kDiagnosisContentFloor);
            if (body.empty()) body.push_back(U(text::kNone));
            lines.insert(lines.end(), body.begin(), body.end());
            lines.emplace_back();
        }
        // The rule separates sections, so none follows the last one.
        if (p < count) {
            lines.push_back(U"---");
            lines.emplace_back();
        }
    }
    // The loops leave blank lines at the end; they are stripped and replaced by a single newline.
    return collapse_blank_lines(rstrip_u(join(lines, U"\n")) + U"\n");
}

}  // namespace harbex::brisole
