// Fixed-schema table rows and their Markdown rendering.
#include "patterns.hpp"

namespace harbex::brisole {

// Brings a row to the given width without losing text: missing cells are added empty, and surplus
// cells are joined into the last one. With width 3 and a line break as joiner, a, b, c, d becomes
// a, b and "c\nd".
Lines fit_row(const Lines& row, long long width, u32view joiner, bool strip_joined) {
    long long n = static_cast<long long>(row.size());
    if (n == width) return row;
    if (n < width) {
        Lines out = row;
        out.resize(width);
        return out;
    }
    // A width below one keeps all but the last cell, as the slices do.
    long long keep = width >= 1 ? width - 1 : n - 1;
    Lines out(row.begin(), row.begin() + keep);
    u32 joined = join(Lines(row.begin() + keep, row.end()), joiner);
    out.push_back(strip_joined ? strip_u(joined) : std::move(joined));
    return out;
}

// Only joined surplus is stripped; a row that is short or already fits keeps its cells as they
// are.
Lines pad_row(const Lines& row, long long width) {
    // row[:width - 1] + ["\n".join(row[width - 1:]).strip()]
    return fit_row(row, width, U"\n", true);
}

bool looks_like_next_row_start(u32view line, long long remaining_count, long long width) {
    // Fewer lines than a full row cannot form another row, so they count as continuation.
    if (remaining_count < width) return false;
    u32view s = rt::strip(line);
    if (s.empty()) return false;
    // An opening bullet, dash, quote, bracket or colon shows that the line carries on the cell
    // before it.
    if (u32view(U"-•*—–\"'（(:：").find(s.front()) != u32view::npos) return false;
    // Tested before length and ending, so a known row label starts a row even when it is long or
    // ends in punctuation.
    if (patterns().next_row_label.match(s)) return true;
    if (s.size() > 34) return false;
    return u32view(U"。.；;，,：:").find(s.back()) == u32view::npos;
}

Rows parse_fixed_rows(const Lines& lines, long long width, bool last_cell_continues) {
    Rows rows;
    // Each pass moves on by at least the width, so a width below one would never finish.
    if (width < 1) return rows;
    long long n = static_cast<long long>(lines.size());
    long long pos = 0;
    while (pos < n) {
        // Leftover lines too few for a row are added to the last cell of the last row. With width
        // 3, seven lines and no continuation, the seventh joins the sixth. If there is no row yet,
        // they become a single padded row.
        if (n - pos < width) {
            if (!rows.empty()) {
                Lines tail{rows.back().back()};
                for (long long i = pos; i < n; ++i) tail.push_back(lines[i]);
                rows.back().back() = strip_u(join(tail, U"\n"));
            } else {
                rows.push_back(pad_row(slice_from(lines, pos), width));
            }
            break;
        }
        Lines row = slice(lines, pos, pos + width);
        pos += width;
        // With width 2, the lines "价格", "偏高。", "- 需下调", "标题", "过长" give two rows: the dash line
        // joins the second cell, and "标题" is short, has no closing punctuation and leaves enough
        // lines for a new row.
        if (last_cell_continues)
            while (pos < n && !looks_like_next_row_start(lines[pos], n - pos, width)) {
                row.back() = strip_u(row.back() + U"\n" + lines[pos]);
                ++pos;
            }
        rows.push_back(pad_row(row, width));
    }
    return rows;
}

Rows parse_summary_pairs(const Lines& lines) {
    Rows rows;
    // An odd last line gets an empty second cell.
    for (size_t i = 0; i < lines.size(); i += 2) rows.push_back({lines[i], i + 1 < lines.size() ? lines[i + 1] : u32()});
    return rows;
}

std::vector<std::pair<u32, u32>> table_key_values(const Lines& lines) {
    std::vector<std::pair<u32, u32>> out;
    const auto& hyphens = patterns().hyphens_only;
    for (const auto& line : lines) {
        auto cells = parse_pipe_row(line);
        if (!cells || cells->size() < 2) continue;
        u32 key = strip_u(cells->front());
        // Pipes inside a value split it into further cells; joining them again restores it, so
        // key, a, b yields the value "a | b".
        u32 value = strip_u(join(Lines(cells->begin() + 1, cells->end()), U" | "));
        // Leaves out the table's header and dash rows along with pairs that lack a key or a value.
        if (key.empty() || key == U"---" || key == U"项目" || value.empty() || hyphens.search(value)) continue;
        bool replaced = false;
        // A repeated key takes the later value but keeps the place where it was first seen, so the
        // result follows the order of first appearance.
        for (auto& entry : out)
            if (entry.first == key) {
                entry.second = value;
                replaced = true;
            }
        if (!replaced) out.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

Rows parse_row_start_rows(const Lines& lines, long long width, const rt::Regex* row_start) {
    if (!row_start) return parse_fixed_rows(lines, width, true);
    std::vector<long long> starts;
    for (long long i = 0; i < static_cast<long long>(lines.size()); ++i)
        if (row_start->search(lines[i])) starts.push_back(i);
    // If no line matches the pattern, the lines are read by count instead. Once there is a match,
    // lines before the first start belong to no row and are left out.
    if (starts.empty()) return parse_fixed_rows(lines, width, true);
    Rows rows;
    if (width < 1) return rows;
    for (size_t k = 0; k < starts.size(); ++k) {
        long long end = k + 1 < starts.size() ? starts[k + 1] : static_cast<long long>(lines.size());
        Lines block = slice(lines, starts[k], end);
        // The first width - 1 lines of a block fill one cell each and the rest share the last.
        // With width 3, five lines give 1, 2 and "3\n4\n5"; with width 4, two lines give two
        // cells, an empty joined one and one more from pad_row.
        long long head = std::min(width - 1, static_cast<long long>(block.size()));
        Lines cells(block.begin(), block.begin() + head);
        cells.push_back(strip_u(join(slice_from(block, head), U"\n")));
        rows.push_back(pad_row(cells, width));
    }
    return rows;
}

namespace {

// The returned pointer is taken from holder, so the caller declares holder and keeps it in scope
// for the whole parse. Null means the schema has no pattern, which parse_row_start_rows answers
// with fixed rows.
const rt::Regex* row_start_pattern(const Schema& schema, Pattern& holder) {
    if (schema.row_start.empty()) return nullptr;
    holder = icase_pattern(schema.row_start);
    return holder.re;
}

}  // namespace

Rows parse_schema_rows(const Schema& schema, const Lines& lines) {
    long long width = static_cast<long long>(schema.headers.size());
    const u32& mode = schema.mode;
    if (mode == U"row_start") {
        Pattern holder{};
        return parse_row_start_rows(lines, width, row_start_pattern(schema, holder));
    }
    if (mode == U"priority") return parse_fixed_rows(lines, width, false);
    if (mode == U"summary_pairs") return parse_summary_pairs(lines);
    if (mode == U"issue") return parse_fixed_rows(lines, width, true);
    // An unknown mode is read like "priority": each row takes exactly its width in lines, and only
    // a short tail is appended to the last cell.
    return parse_fixed_rows(lines, width, false);
}

u32 md_cell(u32view value) {
    // The order matters. Line endings are unified first so that CR LF counts as one break, and
    // backslashes are doubled before pipes are escaped; the other way round, the backslash
    // guarding a pipe would itself be doubled and the pipe would end the cell. Breaks become <br>
    // last, as a table row must stay on one line.
    u32 text = replace_all(replace_all(value, U"\r\n", U"\n"), U"\r", U"\n");
    text = strip_u(patterns().many_newlines.sub_literal(text, U"\n\n"));
    text = replace_all(text, U"\\", U"\\\\");
    text = replace_all(text, U"|", U"\\|");
    return replace_all(text, U"\n", U"<br>");
}

Lines markdown_table(const Lines& headers, const Rows& rows) {
    auto line = [](const Lines& cells) {
        Lines out;
        for (const auto& cell : cells) out.push_back(md_cell(cell));
        return U"| " + join(out, U" | ") + U" |";
    };
    Lines lines{line(headers)};
    lines.push_back(U"| " + join(Lines(headers.size(), U"---"), U" | ") + U" |");
    long long width = static_cast<long long>(headers.size());
    // Surplus cells are joined with line breaks by pad_row, which md_cell then shows as <br> in
    // the last column.
    for (const auto& row : rows) lines.push_back(line(pad_row(row, width)));
    return lines;
}

Lines render_schema_table(const Schema& schema, const Lines& lines) {
    // The empty result tells render_diagnosis_subsection to choose another renderer. It also
    // guarantees that the placeholder row below has a first cell to fill.
    if (schema.headers.empty()) return {};
    Rows rows = parse_schema_rows(schema, lines);
    if (rows.empty()) {
        Lines placeholder(schema.headers.size());
        placeholder.front() = U(text::kNone);
        rows.push_back(std::move(placeholder));
    }
    return markdown_table(schema.headers, rows);
}

u32 short_value(u32view value, long long limit) {
    if (value.empty()) return u32();
    u32 text = strip_u(patterns().white_runs.sub_literal(value, U" "));
    long long n = static_cast<long long>(text.size());
    // The limit includes the ellipsis: "abcdef" with limit 4 becomes "abc…".
    if (n <= limit) return text;
    // text[:limit - 1] + "…", with Python's reading of a negative bound
    long long keep = limit - 1;
    // A negative bound counts from the end: limit 0 gives -1, so "abcdef" becomes "abcde…". Past
    // the start it is held at zero, leaving the ellipsis alone.
    if (keep < 0) keep = std::max(0LL, n + keep);
    return text.substr(0, static_cast<size_t>(keep)) + U"…";
}

}  // namespace harbex::brisole
