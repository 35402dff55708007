// The three block layers of an answer body: pipe tables, the text parser's
// intermediate blocks, the structured blocks and their grouping into
// display blocks.
#include "patterns.hpp"

#include <climits>

namespace harbex::brisole {

namespace {

const u32& bar_sep() {
    static const u32& s = rt::keep(U(" | "));
    return s;
}

// Keeps a heading level within 1 to 6: 0 becomes 1 and 9 becomes 6.
long long clamp_level(long long level) { return level < 1 ? 1 : (level > 6 ? 6 : level); }

// Gives nothing for a value that is no int, so that each caller can apply its own default. An int
// too large for long long saturates instead of failing: 10**30 reads as LLONG_MAX, which
// clamp_level later brings down to 6. The overflow flag has to be looked at before v, because v is
// only -1 in that case.
std::optional<long long> level_of(py::handle value) {
    if (!PyLong_Check(value.ptr())) return std::nullopt;  // bool counts as 0 and 1
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow > 0) return LLONG_MAX;
    if (overflow < 0) return LLONG_MIN;
    return v;
}

}  // namespace

// ---- pipe tables ----------------------------------------------------------

std::optional<Lines> parse_pipe_row(u32view line) {
    if (line.find(U'|') == u32view::npos) return std::nullopt;
    Lines cells;
    for (auto piece : rt::split(line, U"|")) cells.push_back(strip_u(piece));
    // One empty piece is dropped at each end, the one an outer bar leaves: "| a | b |" splits into
    // "", "a", "b", "" and gives a and b. A further empty piece is a real cell, so "|| a |" gives
    // an empty cell and a.
    if (!cells.empty() && cells.front().empty()) cells.erase(cells.begin());
    if (!cells.empty() && cells.back().empty()) cells.pop_back();
    // A single cell makes no row, so "| a |" stays ordinary text.
    if (cells.size() < 2) return std::nullopt;
    // At least one cell must hold something other than a lone hyphen. "| - | - |" is therefore no
    // row, while "| --- | --- |" passes, as it must: parse_markdown_table gets its delimiter line
    // through this function too.
    for (const auto& cell : cells)
        if (!cell.empty() && cell != U"-") return cells;
    return std::nullopt;
}

bool is_markdown_delimiter_row(const Lines& cells) {
    // Without this, a row of no cells would pass the loop and count as a delimiter.
    if (cells.empty()) return false;
    const auto& re = patterns().delimiter_cell;
    for (const auto& cell : cells)
        if (!re.search(rt::strip(cell))) return false;
    return true;
}

std::optional<std::pair<ParsedBlock, size_t>> parse_markdown_table(const Lines& lines, long long start) {
    // An index outside the lines reads as an empty line, which is no pipe row. A header on the
    // last line, or a negative start, thus ends in "no table" without a range check at each call.
    auto line_at = [&](long long i) -> u32view {
        return (i >= 0 && i < static_cast<long long>(lines.size())) ? u32view(lines[i]) : u32view();
    };
    auto header = parse_pipe_row(line_at(start));
    if (!header) return std::nullopt;
    auto delimiter = parse_pipe_row(line_at(start + 1));
    if (!delimiter || !is_markdown_delimiter_row(*delimiter)) return std::nullopt;
    ParsedBlock table;
    table.kind = ParsedBlock::Table;
    table.header = std::move(*header);
    long long i = start + 2;
    if (i < 0) i = 0;
    // The body ends at a blank line, at a line that is no pipe row, or at another delimiter row.
    // That line is not consumed: with a header at 4, a delimiter at 5, rows at 6 and 7 and a blank
    // at 8, the index returned is 8. Rows keep their own widths here; they are fitted to the
    // header when display blocks are built.
    while (i < static_cast<long long>(lines.size())) {
        if (rt::strip(lines[i]).empty()) break;
        auto row = parse_pipe_row(lines[i]);
        if (!row || is_markdown_delimiter_row(*row)) break;
        table.rows.push_back(std::move(*row));
        ++i;
    }
    return std::make_pair(std::move(table), static_cast<size_t>(i));
}

// ---- grouping -------------------------------------------------------------

Lines normalize_row_cells(const Lines& row, long long width) {
    // as row[:width - 1] + [" | ".join(row[width - 1:])]
    return fit_row(row, width, bar_sep(), false);
}

std::optional<Lines> normalize_structured_row(const StructuredBlock& block) {
    // Given cells win over the text, even if the two differ. The text is parsed only when there
    // are no cells, and may then yield no row.
    if (block.cells) return block.cells;
    return parse_pipe_row(block.text);
}

// Gathers runs of list items and of table rows in two buffers and writes each run out as one
// block. An item flushes the table and a row flushes the list before it is stored, so at most one
// buffer is filled at a time and the output keeps the input's order.
DisplayBlocks build_structured_answer_blocks(const StructuredBlocks& input) {
    DisplayBlocks blocks;
    Lines list_buffer;
    Rows table_rows;
    auto flush_list = [&] {
        if (list_buffer.empty()) return;
        DisplayBlock b;
        b.kind = DisplayBlock::List;
        b.items = std::move(list_buffer);
        blocks.push_back(std::move(b));
        // A moved-from vector has no promised content, so the buffer is reset before the next run
        // uses it.
        list_buffer = Lines();
    };
    auto flush_table = [&] {
        if (table_rows.empty()) return;
        DisplayBlock b;
        // One row alone has a header but no body, so it is shown as text such as "a | b". From two
        // rows on, the first is the header and its cell count sets the width of the others.
        if (table_rows.size() == 1) {
            b.kind = DisplayBlock::Text;
            b.text = join(table_rows.front(), bar_sep());
        } else {
            b.kind = DisplayBlock::Table;
            b.header = table_rows.front();
            long long width = static_cast<long long>(b.header.size());
            for (size_t i = 1; i < table_rows.size(); ++i) b.rows.push_back(normalize_row_cells(table_rows[i], width));
        }
        blocks.push_back(std::move(b));
        table_rows = Rows();
    };
    auto text_block = [&](u32 text) {
        DisplayBlock b;
        b.kind = DisplayBlock::Text;
        b.text = std::move(text);
        blocks.push_back(std::move(b));
    };
    for (const auto& block : input) {
        u32 text = strip_u(block.text);
        // A blank block is skipped without a flush, so two list items on either side of it still
        // form one list. Table rows are exempt because their content may be in the cells alone.
        if (text.empty() && block.kind != StructuredBlock::TableRow) continue;
        switch (block.kind) {
            case StructuredBlock::Heading: {
                flush_list();
                flush_table();
                DisplayBlock b;
                b.kind = DisplayBlock::Heading;
                b.text = std::move(text);
                b.level = clamp_level(block.level.value_or(2));
                blocks.push_back(std::move(b));
                break;
            }
            case StructuredBlock::Paragraph:
                flush_list();
                flush_table();
                text_block(std::move(text));
                break;
            case StructuredBlock::ListItem:
                flush_table();
                list_buffer.push_back(std::move(text));
                break;
            case StructuredBlock::TableRow: {
                flush_list();
                auto row = normalize_structured_row(block);
                if (row) {
                    table_rows.push_back(std::move(*row));
                } else if (!text.empty()) {
                    flush_table();
                    text_block(std::move(text));
                }
                break;
            }
            // Dropped without a flush, so a run on both sides of it is not split.
            case StructuredBlock::Other:
                break;
        }
    }
    // The input may end inside a run, which would otherwise be lost.
    flush_list();
    flush_table();
    return blocks;
}

// ---- the text parser ------------------------------------------------------

Lines normalize_text_lines(u32view text) { return split_newlines(text); }

std::optional<ParsedBlock> parse_markdown_heading(u32view line) {
    auto m = patterns().md_heading.match(rt::strip(line));
    if (!m) return std::nullopt;
    u32 text = strip_u(m->group(2));
    // A marker without text is no heading; build_text_fallback_blocks then tries the line against
    // its later rules.
    if (text.empty()) return std::nullopt;
    ParsedBlock b;
    b.kind = ParsedBlock::Heading;
    b.level = static_cast<long long>(m->group(1).size());
    b.text = std::move(text);
    return b;
}

std::optional<ParsedBlock> parse_markdown_list_item(u32view line) {
    // Stripping comes first, so the indentation of a nested item is lost and all items come out at
    // one level.
    u32view stripped = rt::strip(line);
    const Patterns& p = patterns();
    std::optional<rt::Match> m = p.md_bullet.match(stripped);
    // The two patterns hold the item's text in different groups, the second for bullets and the
    // first for numbers.
    int group = 2;
    if (!m) {
        m = p.md_numbered.match(stripped);
        group = 1;
    }
    if (!m) return std::nullopt;
    u32 text = strip_u(m->group(group));
    if (text.empty()) return std::nullopt;
    ParsedBlock b;
    b.kind = ParsedBlock::ListItem;
    b.text = std::move(text);
    return b;
}

// Reads line by line, and the order of the tests decides: fence, blank line, heading, table, list
// item, continuation, paragraph. Plain lines collect in paragraph, which is flushed before a
// heading, table or item is added so that blocks stay in reading order. Each branch moves i
// forward, a table by at least two lines.
ParsedBlocks build_text_fallback_blocks(u32view text) {
    Lines lines = normalize_text_lines(text);
    ParsedBlocks blocks;
    Lines paragraph;
    bool fence = false;
    auto flush_paragraph = [&] {
        u32 joined = strip_u(join(paragraph, U"\n"));
        paragraph.clear();
        if (joined.empty()) return;
        ParsedBlock b;
        b.kind = ParsedBlock::Text;
        b.text = std::move(joined);
        blocks.push_back(std::move(b));
    };
    const auto& leading = patterns().leading_space;
    size_t i = 0;
    while (i < lines.size()) {
        const u32& raw = lines[i];
        u32view stripped = rt::strip(raw);
        // Any line that starts with three backticks opens or closes a fence. The fence lines and
        // the code go into the current paragraph, so code stays in one text block with the plain
        // lines directly around it. A fence left open runs to the end of the text.
        if (starts_with(stripped, U"```")) {
            fence = !fence;
            paragraph.push_back(rstrip_u(raw));
            ++i;
            continue;
        }
        // Inside a fence a "# x" line, a pipe row or a blank line is only text; this test must
        // stand before theirs.
        if (fence) {
            paragraph.push_back(rstrip_u(raw));
            ++i;
            continue;
        }
        if (stripped.empty()) {
            flush_paragraph();
            ++i;
            continue;
        }
        if (auto heading = parse_markdown_heading(raw)) {
            flush_paragraph();
            blocks.push_back(std::move(*heading));
            ++i;
            continue;
        }
        // Tables are tried before list items, so "- a | b" above a delimiter row is a table header
        // and not a bullet.
        if (auto table = parse_markdown_table(lines, static_cast<long long>(i))) {
            flush_paragraph();
            blocks.push_back(std::move(table->first));
            i = table->second;
            continue;
        }
        if (auto item = parse_markdown_list_item(raw)) {
            flush_paragraph();
            blocks.push_back(std::move(*item));
            ++i;
            continue;
        }
        // A line that matches the leading pattern continues the item before it, joined by a blank:
        // "- one" and then "  two" give "one two". A blank line between them adds no block, so the
        // item can still be continued after it.
        if (leading.match(raw) && !blocks.empty() && blocks.back().kind == ParsedBlock::ListItem) {
            ParsedBlock& last = blocks.back();
            last.text = strip_u(last.text + U" " + u32(stripped));
            ++i;
            continue;
        }
        paragraph.push_back(rstrip_u(raw));
        ++i;
    }
    flush_paragraph();
    if (!blocks.empty()) return blocks;
    u32 whole = strip_u(text);
    // Blank input gives an empty list, not one empty block.
    if (whole.empty()) return blocks;
    ParsedBlock b;
    b.kind = ParsedBlock::Text;
    b.text = std::move(whole);
    blocks.push_back(std::move(b));
    return blocks;
}

StructuredBlocks to_structured_blocks(const ParsedBlocks& blocks) {
    StructuredBlocks out;
    // The joined text is a readable copy of the row; the cells are what grouping uses, which
    // spares parsing the text again and keeps a cell that itself contains a bar whole. For a row
    // without cells they stay unset.
    auto row_block = [&](const Lines& cells) {
        StructuredBlock b;
        b.kind = StructuredBlock::TableRow;
        b.text = join(cells, bar_sep());
        if (!cells.empty()) b.cells = cells;
        out.push_back(std::move(b));
    };
    for (const auto& block : blocks) {
        StructuredBlock b;
        switch (block.kind) {
            case ParsedBlock::Heading:
                b.kind = StructuredBlock::Heading;
                b.text = block.text;
                b.level = block.level;
                out.push_back(std::move(b));
                break;
            case ParsedBlock::ListItem:
                b.kind = StructuredBlock::ListItem;
                b.text = block.text;
                out.push_back(std::move(b));
                break;
            case ParsedBlock::Table:
                // A table is flattened with its header first, because
                // build_structured_answer_blocks takes the first row of a run as the header. A
                // header and two rows become three row blocks.
                row_block(block.header);
                for (const auto& row : block.rows) row_block(row);
                break;
            default:
                b.kind = StructuredBlock::Paragraph;
                b.text = block.text;
                out.push_back(std::move(b));
                break;
        }
    }
    return out;
}

// ---- records at the Python edge --------------------------------------------

py::dict py_display_block(const DisplayBlock& b) {
    py::dict d;
    switch (b.kind) {
        case DisplayBlock::Heading:
            d["type"] = "heading";
            d["text"] = S(b.text);
            d["level"] = py::int_(b.level);
            break;
        case DisplayBlock::Text:
            d["type"] = "text";
            d["text"] = S(b.text);
            break;
        case DisplayBlock::List:
            d["type"] = "list";
            d["items"] = py_lines(b.items);
            break;
        case DisplayBlock::Table:
            d["type"] = "table";
            d["header"] = py_lines(b.header);
            d["rows"] = py_rows(b.rows);
            break;
    }
    return d;
}

DisplayBlock display_block_of(py::handle record) {
    py::dict d = rt::require_dict(record, "blocks");
    DisplayBlock b;
    py::object type = at(d, "type");
    auto is = [&](const char* name) { return rt::is_str(type) && rt::to_utf8(type) == name; };
    auto list_of = [&](const char* key) {
        Lines out;
        py::object value = at(d, key);
        // A missing or None value counts as an empty list; any other value has to pass
        // require_list.
        if (value.is_none()) return out;
        for (py::handle item : rt::require_list(value, key)) out.push_back(text_form(item));
        return out;
    };
    if (is("heading")) {
        b.kind = DisplayBlock::Heading;
        py::object text = at(d, "text");
        // A missing key gives empty text, but a None that is present goes through text_form like
        // any other value.
        b.text = text.is_none() && !rt::contains(d, "text") ? u32() : text_form(text);
        py::object level = at(d, "level");
        // Without an integer the level is 2. It is not clamped here, so 9 stays 9.
        b.level = level_of(level).value_or(2);
    } else if (is("list")) {
        b.kind = DisplayBlock::List;
        b.items = list_of("items");
    } else if (is("table")) {
        b.kind = DisplayBlock::Table;
        b.header = list_of("header");
        py::object rows = at(d, "rows");
        if (!rows.is_none())
            for (py::handle row : rt::require_list(rows, "rows")) {
                // A row that is no list is skipped, and the rows around it are kept.
                if (!rt::is_list(row)) continue;
                Lines cells;
                for (py::handle cell : row) cells.push_back(text_form(cell));
                b.rows.push_back(std::move(cells));
            }
    } else {
        // An unknown type, or one that is no string, is read as text.
        b.kind = DisplayBlock::Text;
        b.text = text_or_empty(at(d, "text"));
    }
    return b;
}

// Does not check that the record is a dict; the binding code does so before it calls. An unknown
// type leaves the default kind.
StructuredBlock structured_block_of(py::handle record) {
    StructuredBlock b;
    py::object type = at(record, "type");
    if (rt::is_str(type)) {
        std::string t = rt::to_utf8(type);
        if (t == "heading") b.kind = StructuredBlock::Heading;
        else if (t == "paragraph") b.kind = StructuredBlock::Paragraph;
        else if (t == "list_item") b.kind = StructuredBlock::ListItem;
        else if (t == "table_row") b.kind = StructuredBlock::TableRow;
    }
    b.text = text_or_empty(at(record, "text"));
    if (b.kind == StructuredBlock::Heading) b.level = level_of(at(record, "level"));
    if (b.kind == StructuredBlock::TableRow) {
        py::object cells = at(record, "cells");
        // An empty list counts as no cells, so that the row can still be parsed from its text.
        if (rt::is_list(cells) && PyList_GET_SIZE(cells.ptr()) > 0) {
            Lines row;
            for (py::handle cell : cells) row.push_back(strip_u(text_or_empty(cell)));
            b.cells = std::move(row);
        }
    }
    return b;
}

py::dict py_structured_block(const StructuredBlock& b) {
    py::dict d;
    switch (b.kind) {
        case StructuredBlock::Heading:
            d["type"] = "heading";
            d["text"] = S(b.text);
            d["level"] = py::int_(b.level.value_or(2));
            break;
        case StructuredBlock::ListItem:
            d["type"] = "list_item";
            d["text"] = S(b.text);
            break;
        case StructuredBlock::TableRow:
            d["type"] = "table_row";
            d["text"] = S(b.text);
            // Unset cells are written as an empty list, which structured_block_of reads back as
            // unset.
            d["cells"] = b.cells ? py_lines(*b.cells) : py::list();
            break;
        // Other is written as a paragraph too, so it comes back from Python as one.
        default:
            d["type"] = "paragraph";
            d["text"] = S(b.text);
            break;
    }
    return d;
}

ParsedBlock parsed_block_of(py::handle record) {
    py::dict d = rt::require_dict(record, "blocks");
    ParsedBlock b;
    py::object kind = at(d, "kind");
    // A kind that is no string is treated as an unknown one and ends as Other below.
    std::string k = rt::is_str(kind) ? rt::to_utf8(kind) : std::string();
    b.text = text_or_empty(at(d, "text"));
    if (k == "heading") {
        b.kind = ParsedBlock::Heading;
        // a missing or non-integer level reads as 2 once grouped
        b.level = level_of(at(d, "level"));
    } else if (k == "list_item") {
        b.kind = ParsedBlock::ListItem;
    } else if (k == "table") {
        b.kind = ParsedBlock::Table;
        py::object header = at(d, "header");
        // A header or rows value that is no list is ignored here, where display_block_of would
        // pass it to require_list.
        if (rt::is_list(header))
            for (py::handle cell : header) b.header.push_back(text_form(cell));
        py::object rows = at(d, "rows");
        if (rt::is_list(rows))
            for (py::handle row : rows) {
                if (!rt::is_list(row)) continue;
                Lines cells;
                for (py::handle cell : row) cells.push_back(text_form(cell));
                b.rows.push_back(std::move(cells));
            }
    } else {
        b.kind = k == "text" ? ParsedBlock::Text : ParsedBlock::Other;
    }
    return b;
}

py::dict py_parsed_block(const ParsedBlock& b) {
    py::dict d;
    switch (b.kind) {
        case ParsedBlock::Heading:
            d["kind"] = "heading";
            d["level"] = py::int_(b.level.value_or(2));
            d["text"] = S(b.text);
            break;
        case ParsedBlock::ListItem:
            d["kind"] = "list_item";
            d["text"] = S(b.text);
            break;
        case ParsedBlock::Table:
            d["kind"] = "table";
            d["header"] = py_lines(b.header);
            d["rows"] = py_rows(b.rows);
            break;
        // Text and Other are both written as "text", in line with to_structured_blocks, which
        // makes a paragraph of either.
        default:
            d["kind"] = "text";
            d["text"] = S(b.text);
            break;
    }
    return d;
}

}  // namespace harbex::brisole
