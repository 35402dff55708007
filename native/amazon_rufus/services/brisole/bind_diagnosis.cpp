// Brisole's methods of the listing diagnosis report.
#include "patterns.hpp"

namespace harbex::brisole {

namespace {

using O = py::object;

// Exposes the diagnosis report's C++ functions as methods on a Python class handed in by the
// caller. A call follows one path: the arguments are checked and converted by the small helpers
// here, under the parameter name to be used in an error, the C++ function does the work, and its
// result is turned back into Python objects. The lambdas leave self unnamed, so these methods use
// no instance state. One function binds the methods for free-text answers, the other those for
// structured reports, whose section numbers are converted more leniently.
Lines L(O value, const char* name) { return to_lines(value, name); }
// The check comes before the conversion, so a wrong type is reported under the parameter's name
// and to_u32 is given a string.
u32 T(O value, const char* name) {
    rt::require_str(value, name);
    return rt::to_u32(value);
}
long long N(O value, const char* name) { return int_arg(value, name); }
// Section and subsection numbers of the structured report: other numbers
// are taken toward zero.
long long NF(O value, const char* name) { return int_arg(value, name, true); }

// The order of the five items is what Python callers unpack, so it is part of the method's
// contract: position, label, rest, body, start.
py::tuple py_group(const MarkerGroup& g) {
    return py::make_tuple(g.position, S(g.label), S(g.rest), py_lines(g.body), g.start);
}

// A cell of a table: None shows empty, anything else its text form.
u32 cell_text(py::handle value) { return value.is_none() ? u32() : text_form(value); }

// The outer list and each row must be lists, and both are reported as "rows". Cells may be of
// other types, since cell_text gives them a text form. Rows keep their own lengths; nothing is
// padded here.
Rows cell_rows(O rows) {
    rt::require_list(rows, "rows");
    Rows out;
    for (py::handle row : rows) {
        rt::require_list(row, "rows");
        Lines cells;
        for (py::handle cell : row) cells.push_back(cell_text(cell));
        out.push_back(std::move(cells));
    }
    return out;
}

// Binds a function that takes lines and yields subsections. f is captured by value because the
// bound method outlives this call.
template <class F>
void inferer(py::object cls, const char* name, F f) {
    rt::def_method(cls, name, [f](O, O lines) { return py_subsections(f(L(lines, "lines"))); }, py::arg("lines"));
}

// The counterpart of inferer for functions whose result is again a list of lines; the argument
// handling is the same.
template <class F>
void line_renderer(py::object cls, const char* name, F f) {
    rt::def_method(cls, name, [f](O, O lines) { return py_lines(f(L(lines, "lines"))); }, py::arg("lines"));
}

}  // namespace

void add_diagnosis_methods(py::object cls) {
    // answer text preparation
    rt::def_method(cls, "_answer_text", [](O, O index, O answer) { return S(answer_text(N(index, "index"), answer)); },
                   py::arg("index"), py::arg("answer"));
    // None is answered with an empty text before T is reached, which demands a string. The methods
    // that call T directly have no such exception.
    rt::def_method(cls, "_normalize_answer_markdown", [](O, O text) {
        if (text.is_none()) return S(U"");
        return S(normalize_answer_markdown(T(text, "text")));
    }, py::arg("text"));
    rt::def_method(cls, "_normalize_content_lines", [](O, O text) {
        return py_lines(normalize_content_lines(T(text, "text")));
    }, py::arg("text"));
    rt::def_method(cls, "_drop_known_headers", [](O, O lines, O headers) {
        return py_lines(drop_known_headers(L(lines, "lines"), L(headers, "headers")));
    }, py::arg("lines"), py::arg("headers"));
    rt::def_method(cls, "_drop_intro_and_headers", [](O, O question_index, O section_index, O lines) {
        return py_lines(drop_intro_and_headers(N(question_index, "question_index"), N(section_index, "section_index"),
                                               L(lines, "lines")));
    }, py::arg("question_index"), py::arg("section_index"), py::arg("lines"));
    rt::def_method(cls, "_trim_blank", [](O, O lines) {
        rt::require_list(lines, "lines");
        py::list items = py::reinterpret_borrow<py::list>(lines);
        // start and end bound a half-open range that shrinks from both sides. For ["", "a", " ",
        // ""] start moves to 1 and end to 2, which leaves ["a"].
        size_t start = 0, end = items.size();
        // Blankness is judged on the stripped text form, so items need not be strings. The items
        // themselves are not converted and come back as the same objects.
        auto blank = [&](size_t i) { return rt::strip(text_form(items[i])).empty(); };
        while (start < end && blank(start)) ++start;
        while (end > start && blank(end - 1)) --end;
        // An empty list and one made up of blanks both end here, and get a single placeholder
        // line, so the result has at least one item.
        if (start == end) {
            py::list none;
            none.append(py::str(text::kNone));
            return none;
        }
        // PyList_GetSlice returns a new reference, which steal takes over; borrowing it would leak
        // the list. The caller gets a new list even when nothing was trimmed.
        return py::reinterpret_steal<py::list>(PyList_GetSlice(items.ptr(), start, end));
    }, py::arg("lines"));
    rt::def_method(cls, "_collapse_blank_lines", [](O, O text) { return S(collapse_blank_lines(T(text, "text"))); },
                   py::arg("text"));

    // numbered sections, inference and recognition
    rt::def_method(cls, "_split_numbered_sections", [](O, O text) {
        // The two parts are converted differently: the text before the sections as plain lines,
        // the sections as subsections.
        auto [intro, record] = split_numbered_sections(T(text, "text"));
        return py::make_tuple(py_lines(intro), py_subsections(record));
    }, py::arg("text"));
    rt::def_method(cls, "_infer_diagnosis_sections", [](O, O question_index, O text) {
        return py_subsections(infer_diagnosis_sections(N(question_index, "question_index"), T(text, "text")));
    }, py::arg("question_index"), py::arg("text"));
    rt::def_method(cls, "_is_diagnosis_report", [](O, O answers, O questions) {
        // answers is checked as a list but handed on as Python objects, while questions is
        // converted to lines.
        rt::require_list(answers, "answers");
        return is_diagnosis_report(answers, L(questions, "questions"));
    }, py::arg("answers"), py::arg("questions"));
    rt::def_method(cls, "_format_official_report", [](O, O data, O answers, O questions) {
        // The three types are checked before formatting starts. questions must be a list as well,
        // though the formatter is given just data and answers.
        rt::require_dict(data, "data");
        rt::require_list(answers, "answers");
        rt::require_list(questions, "questions");
        return S(format_official_report(data, answers));
    }, py::arg("data"), py::arg("answers"), py::arg("questions"));
    rt::def_method(cls, "_format_diagnosis_answer", [](O, O question_index, O answer) {
        // The index is converted here, but the answer goes on as it came, so
        // format_diagnosis_answer has to cope with whatever type it is given.
        return py_lines(format_diagnosis_answer(N(question_index, "question_index"), answer));
    }, py::arg("question_index"), py::arg("answer"));

    // marker search
    rt::def_method(cls, "_find_line", [](O, O lines, O pattern, O start) {
        // Converting in separate statements fixes the order of the checks: lines first, then
        // pattern, then start. Inside one call's argument list C++ would leave that order open.
        Lines l = L(lines, "lines");
        Pattern re = icase_pattern(T(pattern, "pattern"));
        return find_line(l, *re, N(start, "start"));
    }, py::arg("lines"), py::arg("pattern"), py::arg("start") = 0);
    rt::def_method(cls, "_extract_after_marker", [](O, O lines, O start, O end, O marker) {
        return py_lines(extract_after_marker(L(lines, "lines"), N(start, "start"), N(end, "end"), T(marker, "marker")));
    }, py::arg("lines"), py::arg("start"), py::arg("end"), py::arg("marker"));
    rt::def_method(cls, "_strip_marker_lines", [](O, O lines, O patterns_) {
        Lines l = L(lines, "lines");
        // res holds bare pointers taken from these holders, so held must stay alive until
        // strip_marker_lines has returned. Both keep the order in which the patterns were given.
        std::vector<Pattern> held;
        std::vector<const rt::Regex*> res;
        for (const auto& source : L(patterns_, "patterns")) held.push_back(icase_pattern(source));
        for (const auto& p : held) res.push_back(p.re);
        return py_lines(strip_marker_lines(l, res));
    }, py::arg("lines"), py::arg("patterns"));
    line_renderer(cls, "_strip_bullets", strip_bullets);
    rt::def_method(cls, "_collect_marker_groups", [](O, O lines, O pattern) {
        Lines l = L(lines, "lines");
        Pattern re = icase_pattern(T(pattern, "pattern"));
        py::list out;
        // Groups leave as plain tuples in the order they were found, so no C++ type has to be
        // registered with Python for them.
        for (const auto& g : collect_marker_groups(l, *re)) out.append(py_group(g));
        return out;
    }, py::arg("lines"), py::arg("pattern"));
    rt::def_method(cls, "_is_label_line", [](O, O line, O labels) {
        return is_label_line(T(line, "line"), L(labels, "labels"));
    }, py::arg("line"), py::arg("labels"));

    // inferers
    inferer(cls, "_infer_title_sections", infer_title_sections);
    // Bound through line_renderer although it stands among the inferers, because it returns lines
    // and not subsections. _summary_from_suggestions below is the same case.
    line_renderer(cls, "_guess_title_lines", guess_title_lines);
    inferer(cls, "_infer_competitor_sections", infer_competitor_sections);
    inferer(cls, "_infer_overall_sections", infer_overall_sections);
    line_renderer(cls, "_summary_from_suggestions", summary_from_suggestions);
    inferer(cls, "_infer_bullet_sections", infer_bullet_sections);
    inferer(cls, "_infer_image_sections", infer_image_sections);
    inferer(cls, "_infer_aplus_sections", infer_aplus_sections);
    inferer(cls, "_infer_review_sections", infer_review_sections);
    rt::def_method(cls, "_chunk_value", [](O, O chunk, O label) {
        return S(chunk_value(L(chunk, "chunk"), T(label, "label")));
    }, py::arg("chunk"), py::arg("label"));
    rt::def_method(cls, "_to_pair_lines", [](O, O lines, O default_key) {
        return py_lines(to_pair_lines(L(lines, "lines"), T(default_key, "default_key")));
    }, py::arg("lines"), py::kw_only(), py::arg("default_key"));

    // rows and tables
    rt::def_method(cls, "_parse_fixed_rows", [](O, O lines, O width, O last_cell_continues) {
        Lines l = L(lines, "lines");
        long long w = N(width, "width");
        // Demands a real bool: 1, 0 or None is refused and not read by its truth value.
        if (!rt::is_bool(last_cell_continues)) rt::type_error("last_cell_continues", "bool", last_cell_continues);
        // After the check the object is one of Python's two bool singletons, so comparing its
        // address with Py_True is enough.
        return py_rows(parse_fixed_rows(l, w, last_cell_continues.ptr() == Py_True));
    }, py::arg("lines"), py::arg("width"), py::kw_only(), py::arg("last_cell_continues"));
    rt::def_method(cls, "_looks_like_next_row_start", [](O, O line, O remaining_count, O width) {
        return looks_like_next_row_start(T(line, "line"), N(remaining_count, "remaining_count"), N(width, "width"));
    }, py::arg("line"), py::arg("remaining_count"), py::arg("width"));
    rt::def_method(cls, "_parse_summary_pairs", [](O, O lines) { return py_rows(parse_summary_pairs(L(lines, "lines"))); },
                   py::arg("lines"));
    rt::def_method(cls, "_pad_row", [](O, O row, O width) -> O {
        // The row is converted before its length is looked at, so a bad row is refused even where
        // it would have been returned untouched.
        Lines r = L(row, "row");
        long long w = N(width, "width");
        // A row of the right width comes back as the caller's own list, not a copy, so changes to
        // the result show in the argument. The size is cast to signed so that a negative width
        // compares correctly.
        if (static_cast<long long>(r.size()) == w) return row;
        return py_lines(pad_row(r, w));
    }, py::arg("row"), py::arg("width"));
    rt::def_method(cls, "_table_key_values", [](O, O lines) {
        py::dict out;
        // Assigned in the order the pairs arrive, so if a key occurs twice the later value stays,
        // at the place of the first.
        for (const auto& [k, v] : table_key_values(L(lines, "lines"))) out[S(k)] = S(v);
        return out;
    }, py::arg("lines"));
    rt::def_method(cls, "_parse_schema_rows", [](O, O schema, O lines) {
        // Checked before schema_of reads it, so a wrong type is reported as "schema" and not as a
        // failed lookup inside.
        rt::require_dict(schema, "schema");
        return py_rows(parse_schema_rows(schema_of(schema), L(lines, "lines")));
    }, py::arg("schema"), py::arg("lines"));
    rt::def_method(cls, "_parse_row_start_rows", [](O, O lines, O width, O row_start) {
        Lines l = L(lines, "lines");
        long long w = N(width, "width");
        u32 source = T(row_start, "row_start");
        Pattern holder{};
        // An empty row_start means no pattern, passed on as a null pointer. Compiled, it would
        // match at the start of every line. The holder is declared outside the if so that it lives
        // through the parse.
        if (!source.empty()) holder = icase_pattern(source);
        return py_rows(parse_row_start_rows(l, w, source.empty() ? nullptr : holder.re));
    }, py::arg("lines"), py::arg("width"), py::arg("row_start"));
    rt::def_method(cls, "_markdown_table", [](O, O headers, O rows) {
        rt::require_list(headers, "headers");
        Lines h;
        // Headers go through the same conversion as body cells, so None gives an empty heading and
        // other values their text form.
        for (py::handle item : headers) h.push_back(cell_text(item));
        return py_lines(markdown_table(h, cell_rows(rows)));
    }, py::arg("headers"), py::arg("rows"));
    rt::def_method(cls, "_md_cell", [](O, O value) { return S(md_cell(cell_text(value))); }, py::arg("value"));
    rt::def_method(cls, "_render_schema_table", [](O, O schema, O lines) {
        rt::require_dict(schema, "schema");
        return py_lines(render_schema_table(schema_of(schema), L(lines, "lines")));
    }, py::arg("schema"), py::arg("lines"));
    rt::def_method(cls, "_short_value", [](O, O value, O limit) {
        rt::require_str_or_none(value, "value");
        // Converted ahead of the None case, so a bad limit is refused even when there is no value
        // to shorten.
        long long n = N(limit, "limit");
        // None gives an empty text without calling short_value. Both branches have to be u32 for
        // the conditional to have one type.
        return S(value.is_none() ? u32() : short_value(rt::to_u32(value), n));
    }, py::arg("value"), py::arg("limit") = 80);

    // subsection rendering
    rt::def_method(cls, "_render_diagnosis_subsection", [](O, O question_index, O section_index, O lines) {
        return py_lines(render_diagnosis_subsection(N(question_index, "question_index"), N(section_index, "section_index"),
                                                    L(lines, "lines")));
    }, py::arg("question_index"), py::arg("section_index"), py::arg("lines"));
    line_renderer(cls, "_render_title_content", render_title_content);
    line_renderer(cls, "_render_optimized_title", render_optimized_title);
    line_renderer(cls, "_render_plain_lines", render_plain_lines);
    line_renderer(cls, "_render_summary_bullets", render_summary_bullets);
    rt::def_method(cls, "_looks_like_summary_heading", [](O, O line) {
        return looks_like_summary_heading(T(line, "line"));
    }, py::arg("line"));
    line_renderer(cls, "_render_bullet_content", render_bullet_content);
}

void add_structured_methods(py::object cls) {
    rt::def_method(cls, "_format_structured_diagnosis_report", [](O, O data, O report) {
        rt::require_dict(data, "data");
        rt::require_dict(report, "report");
        return S(format_structured_diagnosis_report(data, report));
    }, py::arg("data"), py::arg("report"));
    // This method and the one for subsections call the same function, so a change to
    // normalize_structured_list alters both.
    rt::def_method(cls, "_normalize_structured_sections", [](O, O value) { return normalize_structured_list(value); },
                   py::arg("value"));
    rt::def_method(cls, "_normalize_structured_subsections", [](O, O value) {
        return normalize_structured_list(value);
    }, py::arg("value"));
    rt::def_method(cls, "_render_structured_subsection", [](O, O section_index, O subsection_index, O subsection) {
        // Fractions are accepted for both numbers, unlike in _render_diagnosis_subsection: 2.9
        // becomes 2 and -2.9 becomes -2. Separate statements make sure the section number is
        // checked before the subsection number.
        long long s = NF(section_index, "section_index");
        long long u = NF(subsection_index, "subsection_index");
        return py_lines(render_structured_subsection(s, u, rt::require_dict(subsection, "subsection")));
    }, py::arg("section_index"), py::arg("subsection_index"), py::arg("subsection"));
    rt::def_method(cls, "_render_structured_table", [](O, O table, O section_index, O subsection_index) {
        // The table is checked first, then handed on as the Python dict itself; the two numbers
        // are converted in the call.
        rt::require_dict(table, "table");
        return py_lines(render_structured_table(table, NF(section_index, "section_index"),
                                                NF(subsection_index, "subsection_index")));
    }, py::arg("table"), py::arg("section_index"), py::arg("subsection_index"));
    rt::def_method(cls, "_headers_from_structured_rows", [](O, O rows) {
        // require_list gives back the list it has checked, so check and use fit in one expression.
        return py_lines(headers_from_structured_rows(rt::require_list(rows, "rows")));
    }, py::arg("rows"));
    rt::def_method(cls, "_render_structured_blocks", [](O, O blocks) {
        return py_lines(render_structured_blocks(rt::require_list(blocks, "blocks")));
    }, py::arg("blocks"));
    // No type check here: the value may be of whatever type the report holds, and the choice of
    // rendering is left to render_structured_value.
    rt::def_method(cls, "_render_structured_value", [](O, O value) { return py_lines(render_structured_value(value)); },
                   py::arg("value"));
    rt::def_method(cls, "_structured_item_text", [](O, O item) { return S(structured_item_text(item)); },
                   py::arg("item"));
    // The default must pass as an integer, while value is handed over unchecked for int_value to
    // interpret.
    rt::def_method(cls, "_int_value", [](O, O value, O dflt) { return int_value(value, N(dflt, "default")); },
                   py::arg("value"), py::arg("default"));
    // Takes one block without a type check, whereas _render_structured_blocks insists on a list
    // around its blocks.
    rt::def_method(cls, "_render_structured_block", [](O, O block) { return py_lines(render_structured_block(block)); },
                   py::arg("block"));
}

}  // namespace harbex::brisole
