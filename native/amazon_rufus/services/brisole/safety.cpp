// Outside text made safe for the report's Markdown. Every text the report
// did not write itself reaches it through one of these:
// - a label (a question, a product link's title, asin, source or
//   description, an ASIN, a section title of a structured report) is one
//   line, its Markdown and HTML control characters escaped, so it can
//   neither start a line of its own nor open a link, an image, raw HTML,
//   code or emphasis; control characters (those that end a line for any
//   reader included) and bidirectional formatting characters are left out;
// - a link target is kept as written only when it is an http(s) address,
//   with the characters no address may hold unencoded percent-encoded;
//   anything else (javascript:, data:, a path) is shown as a label, never a
//   link;
// - answer text stays Markdown, but a heading in it is moved below the
//   report's own heading levels and a setext underline is escaped, so no
//   answer can add a question- or section-level heading, however deep in
//   block quotes and list items it stands (the lines are read with the
//   container structure a CommonMark reader gives them, block_reader.cpp).
//   Lines inside fenced code are moved as well: whether
//   a line is code depends on the whole report (a fence inside raw HTML is
//   none, a block of raw HTML may end in a later part), so no line of an
//   answer is taken for code here.
#include "patterns.hpp"

namespace harbex::brisole {

namespace {

// Markdown's inline control characters and the two of raw HTML.
constexpr std::u32string_view kEscaped = U"\\`*_[]<>#|~";

// The characters that no address may hold unencoded and that Markdown or
// HTML would read (RFC 3986 leaves them out of every component).
constexpr std::u32string_view kUnsafeInAddress = U"<>\"[]\\`{}|^";

bool is_space_or_tab(char32_t c) { return c == U' ' || c == U'\t'; }

// The level of the ATX heading that starts the text (1 to 6), or 0.
int atx_level(u32view line) {
    size_t i = 0;
    size_t marks = 0;
    while (i + marks < line.size() && line[i + marks] == U'#') ++marks;
    if (marks == 0 || marks > 6) return 0;
    size_t after = i + marks;
    if (after < line.size() && !is_space_or_tab(line[after])) return 0;
    return static_cast<int>(marks);
}

}  // namespace

u32 one_line(u32view text) {
    u32 out;
    out.reserve(text.size());
    bool gap = false;
    for (char32_t c : text) {
        if (rt::is_control_or_bidi(c)) {
            // a line break or a control parts words; a bidirectional mark goes
            bool formatting = c >= 0x061C && c != 0x2028 && c != 0x2029;
            gap = gap || !formatting;
            continue;
        }
        if (gap && !out.empty() && out.back() != U' ' && c != U' ') out.push_back(U' ');
        gap = false;
        out.push_back(c);
    }
    return strip_u(out);
}

u32 cell_on_one_line(u32view cell) {
    u32 out;
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == U'\r' || cell[i] == U'\n') {
            if (cell[i] == U'\r' && i + 1 < cell.size() && cell[i + 1] == U'\n') ++i;
            out += U"<br>";
        } else {
            out.push_back(cell[i]);
        }
    }
    return out;
}

u32 label_text(u32view text) {
    u32 line = one_line(text);
    u32 out;
    out.reserve(line.size());
    for (char32_t c : line) {
        if (kEscaped.find(c) != std::u32string_view::npos) out.push_back(U'\\');
        out.push_back(c);
    }
    return out;
}

u32 link_target(u32view href) {
    u32 text = strip_u(href);
    u32 lowered = rt::to_u32(rt::lower(S(text.substr(0, 8))));
    bool web = starts_with(lowered, U"https://") || starts_with(lowered, U"http://");
    for (char32_t c : text)
        if (rt::is_control_or_bidi(c) || c == U' ') web = false;
    if (!web) return label_text(text);
    u32 out;
    for (char32_t c : text) {
        if (kUnsafeInAddress.find(c) == std::u32string_view::npos) {
            out.push_back(c);
            continue;
        }
        static const char* const hex = "0123456789ABCDEF";
        out.push_back(U'%');
        out.push_back(static_cast<char32_t>(hex[(c >> 4) & 0xF]));
        out.push_back(static_cast<char32_t>(hex[c & 0xF]));
    }
    return out;
}

namespace {

// One line of answer text: a stretch between Markdown's line breaks (LF,
// CR LF, CR) of one of the report's lines, with the break after it.
struct Piece {
    size_t line;  // which of the report's lines it belongs to
    u32 text, end;
};

std::vector<Piece> pieces_of(const Lines& lines) {
    std::vector<Piece> out;
    for (size_t n = 0; n < lines.size(); ++n) {
        u32view text = lines[n];
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != U'\n' && text[i] != U'\r') continue;
            size_t width = (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ? 2 : 1;
            out.push_back({n, u32(text.substr(start, i - start)), u32(text.substr(i, width))});
            i += width - 1;
            start = i + 1;
        }
        out.push_back({n, u32(text.substr(start)), u32()});
    }
    return out;
}

}  // namespace

// Whether a reader could find a heading or a setext underline on the line:
// past everything that may be indentation or a container's marker (blanks,
// tabs, ">", bullets, numbers with "." or ")"), what is left starts with
// "#", is a run of "=", or is nothing on a line that holds a "-".
bool may_move(u32view line) {
    size_t i = line.find_first_not_of(U" \t>-*+0123456789.)");
    if (i == u32view::npos) return line.find(U'-') != u32view::npos;
    if (line[i] == U'#') return true;
    return line[i] == U'=' && line.find_first_not_of(U"= \t", i) == u32view::npos;
}

Lines demote_answer_lines(const Lines& lines, int floor) {
    std::vector<Piece> pieces = pieces_of(lines);
    // Nothing to move: the readers need not run at all.
    if (std::none_of(pieces.begin(), pieces.end(), [](const Piece& p) { return may_move(p.text); })) return lines;
    // Whether a fence or a line of raw HTML is one depends on the rest of
    // the report, and markdown-it reads a few lines otherwise than CommonMark
    // says: a heading that any of these readings sees is moved.
    // A fence line of an answer may also close a fence an earlier part left
    // open, and raw HTML may run on to a blank line, which ends the lazy
    // reading of the lines after it.
    using Fences = BlockReader::Fences;
    using Html = BlockReader::Html;
    std::vector<BlockReader> readers;
    for (Html html : {Html::text, Html::ends_here, Html::runs_to_blank}) {
        readers.emplace_back(BlockReader::Reading{Fences::code, html, false, false});  // CommonMark
        readers.emplace_back(BlockReader::Reading{Fences::closing, html, false, false});
        readers.emplace_back(BlockReader::Reading{Fences::text, html, true, false});  // markdown-it
        readers.emplace_back(BlockReader::Reading{Fences::text, html, true, true});
        for (bool unindented : {false, true}) {
            BlockReader::Reading lazy_end{Fences::text, html, true, false};
            lazy_end.indented_ends_lazy = true;
            lazy_end.unindented = unindented;
            readers.emplace_back(lazy_end);
        }
        BlockReader::Reading interruptions{Fences::text, html, true, false};
        interruptions.commonmark_interruptions = true;
        readers.emplace_back(interruptions);
    }
    std::vector<BlockReader> trial;  // the readers after the line as it stands
    std::vector<size_t> headings, underlines;
    for (Piece& piece : pieces) {
        u32& line = piece.text;
        if (!may_move(line)) {
            for (BlockReader& reader : readers) reader.read(line);
            continue;
        }
        bool read = false;  // trial holds the readers after the final line
        // a moved heading or an escaped underline reads the same in a second pass
        for (int pass = 0; pass < 3; ++pass) {
            headings.clear();
            underlines.clear();
            trial = readers;
            for (BlockReader& reader : trial) {
                BlockReader::Found found = reader.read(line);
                if (found.heading != u32view::npos) headings.push_back(found.heading);
                if (found.underline != u32view::npos) underlines.push_back(found.underline);
            }
            std::vector<std::pair<size_t, u32>> edits;
            for (size_t at : headings) {
                int level = atx_level(u32view(line).substr(at));
                if (level > 0 && level < floor)
                    edits.emplace_back(at, u32(static_cast<size_t>(std::min(6, level + floor - 1) - level), U'#'));
            }
            for (size_t at : underlines) edits.emplace_back(at, U"\\");
            if (edits.empty()) {
                read = true;
                break;
            }
            std::sort(edits.begin(), edits.end());
            edits.erase(std::unique(edits.begin(), edits.end()), edits.end());
            for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) line.insert(edit->first, edit->second);
        }
        if (read)
            readers.swap(trial);
        else
            for (BlockReader& reader : readers) reader.read(line);
    }
    Lines out(lines.size());
    for (const Piece& p : pieces) out[p.line] += p.text + p.end;
    return out;
}

u32 demote_answer_text(u32view text, int floor) { return demote_answer_lines({u32(text)}, floor).front(); }

}  // namespace harbex::brisole
