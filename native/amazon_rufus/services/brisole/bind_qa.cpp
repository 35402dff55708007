// Brisole's methods of the question-and-answer report: the entry, the
// question list, the section layout and the three block layers.
#include "patterns.hpp"

namespace harbex::brisole {

namespace {

using O = py::object;

long long index_arg(O value, const char* name) { return int_arg(value, name); }

// An absent block becomes Python None, so a line that is no heading or no list item is told apart
// from one that parsed.
py::object opt_dict(const std::optional<ParsedBlock>& b) { return b ? O(py_parsed_block(*b)) : O(py::none()); }

// Every item is checked before the caller converts the first one, so a bad item late in the list
// leaves no half-built result. The borrow takes a reference of its own, which keeps each dict
// alive while the vector holds it.
std::vector<py::object> dict_items(O list, const char* name) {
    rt::require_list(list, name);
    std::vector<py::object> out;
    for (py::handle item : list) {
        rt::require_dict(item, name);
        out.push_back(py::reinterpret_borrow<py::object>(item));
    }
    return out;
}

py::list py_display_blocks(const DisplayBlocks& blocks) {
    py::list out;
    for (const auto& b : blocks) out.append(py_display_block(b));
    return out;
}

// More lenient than dict_items: an item that is no dict is not rejected but becomes a default
// block, with the same kind that structured_block_of leaves on an unknown type. Length and order
// of the list stay as given.
StructuredBlocks structured_blocks_of(O list) {
    rt::require_list(list, "structured_blocks");
    StructuredBlocks blocks;
    for (py::handle item : list) blocks.push_back(rt::is_dict(item) ? structured_block_of(item) : StructuredBlock());
    return blocks;
}

}  // namespace

// The unnamed first argument of each lambda is unused, so results depend on the named arguments
// alone. The C++ functions also call each other directly: build_text_fallback_blocks, for one,
// calls parse_markdown_heading itself, so replacing a method on the Python class does not change
// what the others do.
void add_qa_methods(py::object cls) {
    rt::def_method(cls, "format_data", [](O, O data) { return format_data(data); },
                   "The report text of a whole Rufus result dict: the structured diagnosis report, the diagnosis from free-text answers, or the question-and-answer report, whichever the result holds.", py::arg("data"),
                   rt::types("data: RufusResultData -> str"));
    rt::def_method(cls, "_extract_questions", [](O, O data) {
        return py_lines(extract_questions(rt::require_dict(data, "data")));
    }, py::arg("data"));
    rt::def_method(cls, "_normalize_question_list", [](O, O raw) { return py_lines(normalize_question_list(raw)); },
                   py::arg("raw_questions"));
    rt::def_method(cls, "_question_at", [](O, O questions, O index) {
        Lines q = to_lines(questions, "questions");
        return S(question_at(q, index_arg(index, "index")));
    }, py::arg("questions"), py::arg("index"));

    // Index and question are checked here, but the answer goes on as it came; the check that it is
    // a dict is made here only for _format_answer_body.
    rt::def_method(cls, "_format_section", [](O, O index, O answer, O question) {
        long long i = index_arg(index, "index");
        rt::require_str(question, "question");
        return S(format_section(i, answer, rt::to_u32(question)));
    }, py::arg("index"), py::arg("answer"), py::arg("question"));
    rt::def_method(cls, "_format_answer_body", [](O, O index, O answer) {
        long long i = index_arg(index, "index");
        return py_lines(format_answer_body(i, rt::require_dict(answer, "answer")));
    }, py::arg("index"), py::arg("answer"));
    // This method and the next share format_link_items and differ only in the flag: false for
    // product links, true for recommended items. _format_link_items leaves that choice to the
    // caller.
    rt::def_method(cls, "_format_product_links", [](O, O raw) { return py_lines(format_link_items(raw, false)); },
                   py::arg("raw_links"));
    rt::def_method(cls, "_format_recommended_asins", [](O, O raw) { return py_lines(format_link_items(raw, true)); },
                   py::arg("raw_items"));
    rt::def_method(cls, "_format_link_items", [](O, O raw, O include_source) {
        // Only a real bool gets past this line, so 1 or 0 is not read as a truth value. True is a
        // single object in Python, which is why the pointer comparison below is enough.
        if (!rt::is_bool(include_source)) rt::type_error("include_source", "bool", include_source);
        return py_lines(format_link_items(raw, include_source.ptr() == Py_True));
    }, py::arg("raw_items"), py::arg("include_source"));

    rt::def_method(cls, "_build_answer_blocks", [](O, O text, O structured_blocks) {
        rt::require_str(text, "text");
        return py_display_blocks(build_answer_blocks(rt::to_u32(text), structured_blocks));
    }, py::arg("text"), py::arg("structured_blocks"));
    // All records are parsed before rendering starts, since render_blocks takes the complete list.
    rt::def_method(cls, "_render_blocks", [](O, O blocks) {
        DisplayBlocks parsed;
        for (const auto& item : dict_items(blocks, "blocks")) parsed.push_back(display_block_of(item));
        return py_lines(render_blocks(parsed));
    }, py::arg("blocks"));

    rt::def_method(cls, "_build_structured_answer_blocks", [](O, O structured_blocks) {
        return py_display_blocks(build_structured_answer_blocks(structured_blocks_of(structured_blocks)));
    }, py::arg("structured_blocks"));
    rt::def_method(cls, "_normalize_structured_row", [](O, O block) -> O {
        rt::require_dict(block, "block");
        StructuredBlock b = structured_block_of(block);
        // structured_block_of reads cells only from a record of type table_row. This method treats
        // any dict as a row, so it sets the kind and reads the cells again: a paragraph record
        // with cells [" a ", "b"] gives ["a", "b"]. An empty or missing list leaves the cells
        // unset, and the row is then parsed from the text.
        b.kind = StructuredBlock::TableRow;
        py::object cells = at(block, "cells");
        if (rt::is_list(cells) && PyList_GET_SIZE(cells.ptr()) > 0) {
            Lines row;
            for (py::handle cell : cells) row.push_back(strip_u(text_or_empty(cell)));
            b.cells = std::move(row);
        }
        auto row = normalize_structured_row(b);
        return row ? O(py_lines(*row)) : O(py::none());
    }, py::arg("block"));
    rt::def_method(cls, "_normalize_row_cells", [](O, O row, O width) -> O {
        rt::require_list(row, "row");
        long long w = int_arg(width, "width");
        // A row that already fits is returned as the same Python list, with its items unconverted;
        // a caller that changes the result changes its own row. Any other width gives a new list
        // of strings.
        if (static_cast<long long>(py::len(row)) == w) return row;
        Lines cells;
        for (py::handle cell : row) cells.push_back(text_form(cell));
        return py_lines(normalize_row_cells(cells, w));
    }, py::arg("row"), py::arg("width"));

    rt::def_method(cls, "_build_text_fallback_blocks", [](O, O text) {
        rt::require_str(text, "text");
        py::list out;
        for (const auto& b : build_text_fallback_blocks(rt::to_u32(text))) out.append(py_parsed_block(b));
        return out;
    }, py::arg("text"));
    rt::def_method(cls, "_normalize_text_lines", [](O, O text) {
        rt::require_str(text, "text");
        return py_lines(normalize_text_lines(rt::to_u32(text)));
    }, py::arg("text"));
    rt::def_method(cls, "_parse_markdown_heading", [](O, O line) {
        rt::require_str(line, "line");
        return opt_dict(parse_markdown_heading(rt::to_u32(line)));
    }, py::arg("line"));
    rt::def_method(cls, "_parse_markdown_list_item", [](O, O line) {
        rt::require_str(line, "line");
        return opt_dict(parse_markdown_list_item(rt::to_u32(line)));
    }, py::arg("line"));
    // A record of unknown kind is not dropped: parsed_block_of reads it as Other, and
    // to_structured_blocks turns that into a paragraph.
    rt::def_method(cls, "_to_structured_blocks", [](O, O blocks) {
        ParsedBlocks parsed;
        for (const auto& item : dict_items(blocks, "blocks")) parsed.push_back(parsed_block_of(item));
        py::list out;
        for (const auto& b : to_structured_blocks(parsed)) out.append(py_structured_block(b));
        return out;
    }, py::arg("blocks"));

    rt::def_method(cls, "_parse_pipe_row", [](O, O line) -> O {
        rt::require_str(line, "line");
        auto row = parse_pipe_row(rt::to_u32(line));
        return row ? O(py_lines(*row)) : O(py::none());
    }, py::arg("line"));
    rt::def_method(cls, "_is_markdown_delimiter_row", [](O, O cells) {
        return is_markdown_delimiter_row(to_lines(cells, "cells"));
    }, py::arg("cells"));
    rt::def_method(cls, "_parse_markdown_table", [](O, O lines, O start_index) -> O {
        Lines l = to_lines(lines, "lines");
        auto table = parse_markdown_table(l, int_arg(start_index, "start_index"));
        if (!table) return py::none();
        // The second value is the index of the first line after the table, from where the caller
        // can read on. With a header at 0, a delimiter at 1 and one row at 2 it is 3.
        return py::make_tuple(py_parsed_block(table->first), table->second);
    }, py::arg("lines"), py::arg("start_index"));
}

}  // namespace harbex::brisole
