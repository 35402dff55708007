// How a CommonMark reader takes answer lines apart into block quotes and
// list items, kept only as far as it decides where a heading can start: the
// container stack (block quote markers, list items with their content
// columns, tabs to the next multiple of four), the paragraph that a line may
// continue lazily, the rules for what may interrupt it, indented and fenced
// code. What depends on the rest of the report (is a fence one, does a line
// of raw HTML end its block) and where markdown-it reads otherwise than
// CommonMark is a choice of the reading (BlockReader::Reading).
#include "patterns.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace harbex::brisole {

namespace {

bool space_or_tab(char32_t c) { return c == U' ' || c == U'\t'; }
bool digit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

// A position in one line: the offset of a code point and the column it
// stands at, a tab reaching to the next multiple of four.
struct BlockReader::Cursor {
    u32view line;
    size_t offset = 0;
    int column = 0;
    // the next character that is no blank, from offset
    size_t next = 0;
    int next_column = 0;
    int indent = 0;
    bool blank = false;

    char32_t peek(size_t at) const { return at < line.size() ? line[at] : 0; }
    bool indented() const { return indent >= 4; }

    void find_next_nonspace() {
        size_t i = offset;
        int columns = column;
        for (; i < line.size(); ++i) {
            if (line[i] == U' ') ++columns;
            else if (line[i] == U'\t') columns += 4 - columns % 4;
            else break;
        }
        blank = i == line.size();
        next = i;
        next_column = columns;
        indent = columns - column;
    }
    void to_next_nonspace() {
        offset = next;
        column = next_column;
    }
    // Moves on by `count` characters, or with `columns` by `count` columns
    // (a tab may then be left partly consumed).
    void advance(int count, bool columns) {
        while (count > 0 && offset < line.size()) {
            if (line[offset] == U'\t' && columns) {
                int to_tab = 4 - column % 4;
                int step = std::min(to_tab, count);
                column += step;
                if (step == to_tab) ++offset;
                count -= step;
            } else {
                column += line[offset] == U'\t' ? 4 - column % 4 : 1;
                ++offset;
                --count;
            }
        }
    }
};

namespace {

bool is_thematic_break(u32view rest) {
    char32_t mark = rest.empty() ? 0 : rest.front();
    if (mark != U'*' && mark != U'_' && mark != U'-') return false;
    int marks = 0;
    for (char32_t c : rest) {
        if (c == mark) ++marks;
        else if (!space_or_tab(c)) return false;
    }
    return marks >= 3;
}

bool is_atx_start(u32view rest) {
    size_t marks = 0;
    while (marks < rest.size() && rest[marks] == U'#') ++marks;
    return marks >= 1 && marks <= 6 && (marks == rest.size() || space_or_tab(rest[marks]));
}

bool is_setext_line(u32view rest) {
    char32_t mark = rest.empty() ? 0 : rest.front();
    if (mark != U'=' && mark != U'-') return false;
    size_t i = 0;
    while (i < rest.size() && rest[i] == mark) ++i;
    while (i < rest.size() && space_or_tab(rest[i])) ++i;
    return i == rest.size();
}

// The length of an opening code fence, or 0.
size_t fence_opening(u32view rest) {
    char32_t mark = rest.empty() ? 0 : rest.front();
    if (mark != U'`' && mark != U'~') return 0;
    size_t run = 0;
    while (run < rest.size() && rest[run] == mark) ++run;
    if (run < 3) return 0;
    if (mark == U'`' && rest.substr(run).find(U'`') != u32view::npos) return 0;
    return run;
}

// The start of a block of raw HTML, of any of its kinds.
bool looks_like_html(u32view rest) {
    if (rest.size() < 2 || rest[0] != U'<') return false;
    char32_t c = rest[1];
    return c == U'/' || c == U'!' || c == U'?' || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// The start of raw HTML that may interrupt a paragraph and needs no whole
// tag on its line: a comment, a processing instruction, a declaration, or
// a tag of a block element (the names CommonMark lists).
bool opens_block_html(u32view rest) {
    if (rest.size() < 2 || rest[0] != U'<') return false;
    if (rest[1] == U'!' || rest[1] == U'?') return true;
    size_t i = rest[1] == U'/' ? 2 : 1;
    std::string name;
    for (; i < rest.size() && rest[i] < 0x80 && std::isalnum(static_cast<int>(rest[i])); ++i)
        name.push_back(static_cast<char>(std::tolower(static_cast<int>(rest[i]))));
    if (i < rest.size() && rest[i] != U' ' && rest[i] != U'\t' && rest[i] != U'>' && rest[i] != U'/') return false;
    static const char* const names[] = {
        "address", "article", "aside", "base", "basefont", "blockquote", "body", "caption", "center", "col",
        "colgroup", "dd", "details", "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure",
        "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hr", "html",
        "iframe", "legend", "li", "link", "main", "menu", "menuitem", "nav", "noframes", "ol", "optgroup",
        "option", "p", "param", "search", "section", "summary", "table", "tbody", "td", "tfoot", "th", "thead",
        "title", "tr", "track", "ul", "pre", "script", "style", "textarea"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

BlockReader::BlockReader(Reading reading) : reading_(reading) {
    open_.push_back(Block{Block::Document});
}

bool BlockReader::can_contain(Block::Kind parent, Block::Kind child) {
    switch (parent) {
        case Block::Document:
        case Block::Quote:
        case Block::Item: return child != Block::Item;
        case Block::List: return child == Block::Item;
        default: return false;
    }
}

void BlockReader::add(Block block) {
    while (!can_contain(open_.back().kind, block.kind)) open_.pop_back();
    open_.back().has_child = true;
    open_.push_back(block);
}

void BlockReader::add_closed_leaf() {
    while (!can_contain(open_.back().kind, Block::Paragraph)) open_.pop_back();
    open_.back().has_child = true;
}

// Whether the rest of the line, its indentation left aside, would start a
// block that ends a paragraph for some reader: a heading, a fence, a break,
// a quote or a list item.
bool BlockReader::starts_block(const Cursor& at) const {
    Cursor c = at;
    c.find_next_nonspace();
    c.to_next_nonspace();
    c.find_next_nonspace();
    u32view rest = c.line.substr(c.next);
    if (is_atx_start(rest) || fence_opening(rest) || is_thematic_break(rest) || c.peek(c.next) == U'>') return true;
    return list_item(c, Block{Block::Document}).has_value();
}

// Whether the open block goes on into this line, moving past its marker.
BlockReader::Step BlockReader::continues(const Block& block, Cursor& c) const {
    switch (block.kind) {
        case Block::Quote:
            if ((c.indented() && !reading_.as_markdown_it) || c.peek(c.next) != U'>') return Failed;
            c.to_next_nonspace();
            c.advance(1, false);
            if (space_or_tab(c.peek(c.offset))) c.advance(1, true);
            return Matched;
        case Block::Item:
            if (c.blank) {
                if (!block.has_child) return Failed;  // a blank line ends an item that holds nothing yet
                c.to_next_nonspace();
                return Matched;
            }
            if (c.indent < block.marker_offset + block.padding) return Failed;
            c.advance(block.marker_offset + block.padding, true);
            return Matched;
        case Block::Paragraph:
        case Block::Html: return c.blank ? Failed : Matched;
        case Block::Code:
            if (c.indented()) c.advance(4, true);
            else if (c.blank) c.to_next_nonspace();
            else return Failed;
            return Matched;
        case Block::Fence: {
            if (!c.indented() && c.peek(c.next) == block.mark) {
                u32view rest = c.line.substr(c.next);
                size_t run = 0;
                while (run < rest.size() && rest[run] == block.mark) ++run;
                size_t after = run;
                while (after < rest.size() && space_or_tab(rest[after])) ++after;
                if (run >= block.fence_length && after == rest.size()) return Closed;
            }
            for (int i = block.fence_offset; i > 0 && space_or_tab(c.peek(c.offset)); --i) c.advance(1, true);
            return Matched;
        }
        default: return Matched;
    }
}

// A list item marker at the cursor: the item's block, the cursor moved to
// its content, or nothing.
std::optional<BlockReader::Block> BlockReader::list_item(Cursor& c, const Block& container) const {
    if (c.indented()) return std::nullopt;
    u32view rest = c.line.substr(c.next);
    Block item{Block::Item};
    size_t length = 0;
    bool interrupts =
        container.kind == Block::Paragraph && (!reading_.as_markdown_it || reading_.commonmark_interruptions);
    if (!rest.empty() && (rest[0] == U'*' || rest[0] == U'+' || rest[0] == U'-')) {
        item.mark = rest[0];
        length = 1;
    } else {
        size_t digits = 0;
        while (digits < rest.size() && digits < 9 && digit(rest[digits])) ++digits;
        if (digits == 0 || digits >= rest.size() || (rest[digits] != U'.' && rest[digits] != U')')) return std::nullopt;
        u32view number = rest.substr(0, digits);
        size_t first = number.find_first_not_of(U'0');
        bool one = first != u32view::npos && number.substr(first) == U"1";
        if (interrupts && !one) return std::nullopt;  // only a list from 1 may interrupt a paragraph
        item.ordered = true;
        item.mark = rest[digits];
        length = digits + 1;
    }
    if (length < rest.size() && !space_or_tab(rest[length])) return std::nullopt;
    if (interrupts) {
        size_t after = length;
        while (after < rest.size() && space_or_tab(rest[after])) ++after;
        if (after == rest.size()) return std::nullopt;  // nor may an empty item
    }
    item.marker_offset = c.indent;
    c.to_next_nonspace();
    c.advance(static_cast<int>(length), true);
    int spaces_column = c.column;
    size_t spaces_offset = c.offset;
    do {
        c.advance(1, true);
    } while (c.column - spaces_column < 5 && space_or_tab(c.peek(c.offset)));
    bool blank_item = c.offset >= c.line.size();
    int spaces = c.column - spaces_column;
    if (spaces >= 5 || spaces < 1 || blank_item) {
        // the content is indented code, or the item starts blank: one blank is the marker's
        item.padding = static_cast<int>(length) + 1;
        c.column = spaces_column;
        c.offset = spaces_offset;
        if (space_or_tab(c.peek(c.offset))) c.advance(1, true);
    } else {
        item.padding = static_cast<int>(length) + spaces;
    }
    return item;
}

BlockReader::Found BlockReader::read(u32view written) {
    // one blank for a tab: offsets stay those of the line as written
    u32 narrow;
    if (reading_.tabs_one_column && written.find(U'\t') != u32view::npos) {
        narrow = u32(written);
        std::replace(narrow.begin(), narrow.end(), U'\t', U' ');
    }
    u32view line = narrow.empty() ? written : u32view(narrow);
    Found found;
    Cursor c{line, 0, 0, 0, 0, 0, false};
    // the open blocks this line goes on with
    size_t matched = 0;
    for (size_t k = 1; k < open_.size(); ++k) {
        c.find_next_nonspace();
        Step step = continues(open_[k], c);
        if (step == Closed) {  // a closing fence: nothing else on the line
            open_.resize(k);
            return found;
        }
        if (step == Failed) break;
        matched = k;
    }
    bool all_closed = matched + 1 == open_.size();
    auto close_unmatched = [&] {
        if (!all_closed) open_.resize(matched + 1);
        all_closed = true;
    };
    // new blocks that start on it
    Block::Kind kind = open_[matched].kind;
    bool leaf = kind == Block::Fence || kind == Block::Code || kind == Block::Html;
    size_t at = matched;  // the block that new ones start in
    for (bool again = true; again;) {
    again = false;
    while (!leaf) {
        c.find_next_nonspace();
        const Block container = open_[at];
        u32view rest = line.substr(c.next);
        bool indented = c.indented();
        if (!indented && c.peek(c.next) == U'>') {
            c.to_next_nonspace();
            c.advance(1, false);
            if (space_or_tab(c.peek(c.offset))) c.advance(1, true);
            close_unmatched();
            add(Block{Block::Quote});
            at = open_.size() - 1;
            continue;
        }
        if (!indented && is_atx_start(rest)) {
            found.heading = c.next;
            close_unmatched();
            add_closed_leaf();
            return found;
        }
        if (size_t run = fence_opening(rest); !indented && run && reading_.fences != Fences::text) {
            close_unmatched();
            if (reading_.fences == Fences::closing) {
                add_closed_leaf();
                return found;
            }
            Block fence{Block::Fence};
            fence.mark = rest[0];
            fence.fence_length = run;
            fence.fence_offset = c.indent;
            add(fence);
            return found;
        }
        // a block that runs on opens at a block element's tag, a comment or
        // the like, or at a whole other tag outside a paragraph: "<v" alone
        // is text, and the line after it may underline it
        bool opens = reading_.html != Html::runs_to_blank || opens_block_html(rest) ||
                     (rest.find(U'>') != u32view::npos && open_.back().kind != Block::Paragraph);
        if (!indented && reading_.html != Html::text && looks_like_html(rest) && opens) {
            close_unmatched();
            if (reading_.html == Html::runs_to_blank)
                add(Block{Block::Html});
            else
                add_closed_leaf();  // raw HTML that ends on this line: the next line starts afresh
            return found;
        }
        if (!indented && container.kind == Block::Paragraph && is_setext_line(rest)) {
            // an underline: escaped, it goes on as the paragraph's text
            found.underline = c.next;
            return found;
        }
        if (!indented && is_thematic_break(rest)) {
            close_unmatched();
            add_closed_leaf();
            return found;
        }
        if (std::optional<Block> item = list_item(c, container)) {
            close_unmatched();
            const Block& tip = open_.back();
            if (tip.kind != Block::List || tip.ordered != item->ordered || tip.mark != item->mark) {
                Block list{Block::List};
                list.ordered = item->ordered;
                list.mark = item->mark;
                add(list);
            }
            add(*item);
            at = open_.size() - 1;
            continue;
        }
        if (indented && open_.back().kind != Block::Paragraph && !c.blank) {
            c.advance(4, true);
            close_unmatched();
            add(Block{Block::Code});
            return found;
        }
        break;
    }
    // the rest of the line: a lazy continuation of an open paragraph, or text
    if (!all_closed && !c.blank && open_.back().kind == Block::Paragraph) {
        if (!reading_.indented_ends_lazy || !starts_block(c)) return found;
        close_unmatched();
        if (reading_.unindented) c.to_next_nonspace();
        at = open_.size() - 1;
        again = true;
    }
    }
    close_unmatched();
    Block::Kind tip = open_.back().kind;
    if (tip != Block::Paragraph && tip != Block::Fence && tip != Block::Code && tip != Block::Html && !c.blank)
        add(Block{Block::Paragraph});
    return found;
}

}  // namespace harbex::brisole
