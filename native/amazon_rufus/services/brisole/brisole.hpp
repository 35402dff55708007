// Shared declarations of the Rufus answer formatter: the value readers, the
// module tables, the compiled patterns and every operation in its native
// form. The operations call each other directly in C++; module.cpp binds
// each of them as a method of Brisole, converting at that edge only.
#pragma once

#include "rt/all.hpp"
#include "rt/pyclass.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harbex::brisole {

namespace rt = harbex::rt;
using rt::u32;
using rt::u32view;
using Lines = std::vector<u32>;
using Rows = std::vector<Lines>;

// ---- values ---------------------------------------------------------------

inline u32 U(std::string_view utf8) { return rt::u8to32(utf8); }
// The text form of a value: a str itself, anything else str(value).
u32 text_form(py::handle value);
// The text form of a value when it is not empty, else "".
u32 text_or_empty(py::handle value);
inline bool is_empty(py::handle value) { return !rt::truthy(value); }
// record.get(key), None when missing (record may be any mapping).
py::object at(py::handle record, const char* key);
// The first of the keys whose value is not empty; the last key's value as
// it is when every one is empty.
py::object first_given(py::handle record, std::initializer_list<const char*> keys);
// An integer argument of the report operations (bool refused, other numbers truncated
// toward zero where the operation allows it).
long long int_arg(py::handle value, const char* name, bool allow_float = false);

// ---- lines ----------------------------------------------------------------

u32 join(const Lines& lines, u32view sep);
Lines split_lines(u32view text);  // str.splitlines()
// "\r\n" and "\r" to "\n", then a split at "\n" only.
Lines split_newlines(u32view text);
u32 strip_u(u32view text);
u32 rstrip_u(u32view text);
u32 replace_all(u32view text, u32view from, u32view to);
bool starts_with(u32view text, std::u32string_view prefix);
u32 dec(long long value);
// lines[a:b] for non-negative bounds (b beyond the end stops there).
Lines slice(const Lines& lines, long long a, long long b);
inline Lines slice_from(const Lines& lines, long long a) {
    return slice(lines, a, static_cast<long long>(lines.size()));
}
Lines to_lines(py::handle list, const char* name);
py::list py_lines(const Lines& lines);
py::list py_rows(const Rows& rows);
Rows to_rows(py::handle rows, const char* name);
py::str S(u32view text);

// ---- outside text in the report (safety.cpp) -------------------------------

// The text on one line: every run of line breaks and control characters
// becomes one blank; stripped.
u32 one_line(u32view text);
// A table cell of an answer on one line: each line break becomes "<br>".
u32 cell_on_one_line(u32view cell);
// A label from outside: one line, Markdown and HTML control characters
// backslash-escaped.
u32 label_text(u32view text);
// A link target: an http(s) address as written, with the characters no
// address holds unencoded percent-encoded; anything else as a label.
u32 link_target(u32view href);
// Answer text kept as Markdown below the report's own headings: a heading
// of a level under `floor` moves down to `floor` (and the levels after it
// keep their distance, within six), a setext underline is escaped, wherever
// a CommonMark reader would see one: in any nesting of block quotes and list
// items, and in fenced code too (raw HTML around a fence may make it none).
// The lines are read as one run of Markdown starting outside any block; they
// may hold line breaks of their own; none is added or removed.
Lines demote_answer_lines(const Lines& lines, int floor);
u32 demote_answer_text(u32view text, int floor);
// Reads Markdown a line at a time as CommonMark's block structure does, as
// far as it decides where a heading starts (block_reader.cpp).
class BlockReader {
  public:
    // What the reader takes a line for where readers differ or where the
    // rest of the report decides.
    // A fence line opens fenced code, is text (raw HTML around it), or
    // closes a fence that an earlier part of the report opened, so that
    // the next line starts afresh.
    enum class Fences { code, text, closing };
    // A line that opens raw HTML is text, ends its block on that line, or
    // opens a block that runs to the next blank line (no lazy line goes on
    // after it).
    enum class Html { text, ends_here, runs_to_blank };
    struct Reading {
        Fences fences;
        Html html;
        // a quote goes on at a marker indented any deeper, and any list item
        // may interrupt a paragraph, as markdown-it reads them where tabs
        // stand (else only a non-empty one, an ordered one from 1)
        bool as_markdown_it;
        // each tab one column wide (markdown-it counts some tabs narrower
        // than CommonMark does)
        bool tabs_one_column;
        // a lazy paragraph ends at a line that would start a block (a
        // heading, a fence, a break, a quote, a list item) however deep it
        // is indented, as markdown-it reads some lines of a quote; the line
        // is then read afresh: as indented code where it is indented, or,
        // with unindented, as the block it would start
        bool indented_ends_lazy = false;
        bool unindented = false;
        // with as_markdown_it, only the list items CommonMark lets
        // interrupt a paragraph do (markdown-it does so where no tab stands)
        bool commonmark_interruptions = false;
    };

    explicit BlockReader(Reading reading);
    struct Found {
        size_t heading = u32view::npos;    // where an ATX heading's marks start
        size_t underline = u32view::npos;  // where a setext underline starts
    };
    // One line without its line break; the reader goes on as if a setext
    // underline it found were escaped.
    Found read(u32view line);

  private:
    struct Block {
        enum Kind { Document, Quote, List, Item, Paragraph, Fence, Code, Html } kind;
        char32_t mark = 0;  // a list's bullet or delimiter, a fence's character
        bool ordered = false;
        int marker_offset = 0, padding = 0;  // an item's content column, from its marker
        size_t fence_length = 0;
        int fence_offset = 0;
        bool has_child = false;
    };
    enum Step { Matched, Failed, Closed };
    struct Cursor;
    static bool can_contain(Block::Kind parent, Block::Kind child);
    void add(Block block);
    void add_closed_leaf();
    Step continues(const Block& block, Cursor& c) const;
    std::optional<Block> list_item(Cursor& c, const Block& container) const;
    bool starts_block(const Cursor& at) const;

    std::vector<Block> open_;  // the open blocks, the document first
    Reading reading_;
};

// The deepest heading level of the report's own: a question's part headings
// (###) and a diagnosis subsection's headings (###, its own #### inside).
inline constexpr int kQaAnswerFloor = 3;
inline constexpr int kDiagnosisContentFloor = 4;

// ---- module tables --------------------------------------------------------

struct Schema {
    Lines headers;
    u32 mode;
    u32 row_start;
};

struct Tables {
    std::vector<std::pair<long long, u32>> section_titles;
    std::vector<std::pair<long long, std::vector<std::pair<long long, u32>>>> subsections;
    std::vector<std::pair<std::pair<long long, long long>, Schema>> schemas;
};
const Tables& tables();
const u32* section_title(long long section);
const std::vector<std::pair<long long, u32>>* subsection_titles(long long section);
const u32* subsection_title(long long section, long long subsection);
const Schema* schema_for(long long section, long long subsection);
// A schema record of the Python table (or one a caller passes) read the way
// the table-rendering steps read it.
Schema schema_of(py::handle record);
void export_tables(py::module_& m);

// ---- fixed texts ----------------------------------------------------------

namespace text {
inline constexpr const char* kNone = "无";
inline constexpr const char* kClassDoc = "Renders a whole Rufus result as a terminal report in the front end's layout.";
inline constexpr const char* kOverallFirst = "最优先修改项";
inline constexpr const char* kOverallSecond = "首屏转化与信息准确性";
inline constexpr const char* kOverallSummary =
    "优先处理最影响买家快速判断和下单信心的页面信息，先解决描述准确性，再补充场景化与证据型表达。";
inline constexpr const char* kBulletProblemType = "表达与决策路径不匹配";
inline constexpr const char* kImageDefaultTitle = "图片信息表达";
inline constexpr const char* kImageSummary =
    "围绕买家决策疑问重建图片顺序：先讲清产品结构，再解释功能细节，最后用尺寸、安装和变体信息降低购买不确定性。";
inline constexpr const char* kAplusGoal = "补充关键信息并增强购买信任";
inline constexpr const char* kAplusSummary =
    "A+ 不应只复述参数，应承担场景代入、细节证明和风险消除的作用，让买家在下单前确认尺寸、功能、安装与耐用性。";
inline constexpr const char* kReviewSummary =
    "评论优化的核心是放大真实优势，同时把已暴露的安装、五金、耐用性和抽屉体验风险提前解释清楚，降低期望落差。";
inline constexpr const char* kReviewHigh = "高";
inline constexpr const char* kReviewMedium = "中";
inline constexpr const char* kReviewHighScope = "差评与退货风险";
inline constexpr const char* kReviewMediumScope = "转化信任与卖点强化";
inline constexpr const char* kModule = "模块";
inline constexpr const char* kReportTitlePrefix = "# ASIN ";
inline constexpr const char* kReportTitleSuffix = " Listing 优化诊断报告";
inline constexpr const char* kUnknownAsin = "UNKNOWN";
}  // namespace text

// ---- patterns -------------------------------------------------------------

struct Patterns;
const Patterns& patterns();

// A pattern given by a caller as text, or one of the module's own.
struct Pattern {
    const rt::Regex* re;
    std::shared_ptr<rt::Regex> owned;
    const rt::Regex& operator*() const { return *re; }
    const rt::Regex* operator->() const { return re; }
};
Pattern own_pattern(const rt::Regex& re);
// A caller's pattern text compiled with IGNORECASE (the module's own
// sources are found in the compiled set first).
Pattern icase_pattern(u32view source);

// ---- the question-and-answer report ---------------------------------------

// Display block (the grouped answer body).
struct DisplayBlock {
    enum Kind { Heading, Text, List, Table } kind = Text;
    u32 text;
    long long level = 2;
    Lines items;
    Lines header;
    Rows rows;
};
using DisplayBlocks = std::vector<DisplayBlock>;

// Structured block (the front end's flat form).
struct StructuredBlock {
    enum Kind { Heading, Paragraph, ListItem, TableRow, Other } kind = Other;
    u32 text;                          // text form or "", unstripped
    std::optional<long long> level;    // set when `level` is an integer
    std::optional<Lines> cells;        // set when `cells` is a non-empty list
};
using StructuredBlocks = std::vector<StructuredBlock>;

// Intermediate block (the text parser's output).
struct ParsedBlock {
    enum Kind { Heading, Text, ListItem, Table, Other } kind = Text;
    u32 text;
    std::optional<long long> level;  // heading: its level; missing reads as 2
    Lines header;
    Rows rows;
};
using ParsedBlocks = std::vector<ParsedBlock>;

py::dict py_display_block(const DisplayBlock& b);
DisplayBlock display_block_of(py::handle record);
StructuredBlock structured_block_of(py::handle record);
py::dict py_structured_block(const StructuredBlock& b);
ParsedBlock parsed_block_of(py::handle record);
py::dict py_parsed_block(const ParsedBlock& b);

std::optional<Lines> parse_pipe_row(u32view line);
bool is_markdown_delimiter_row(const Lines& cells);
std::optional<std::pair<ParsedBlock, size_t>> parse_markdown_table(const Lines& lines, long long start);

DisplayBlocks build_structured_answer_blocks(const StructuredBlocks& blocks);
std::optional<Lines> normalize_structured_row(const StructuredBlock& block);
Lines normalize_row_cells(const Lines& row, long long width);

ParsedBlocks build_text_fallback_blocks(u32view text);
Lines normalize_text_lines(u32view text);
std::optional<ParsedBlock> parse_markdown_heading(u32view line);
std::optional<ParsedBlock> parse_markdown_list_item(u32view line);
StructuredBlocks to_structured_blocks(const ParsedBlocks& blocks);

DisplayBlocks build_answer_blocks(u32view text, py::handle structured_blocks);
Lines render_blocks(const DisplayBlocks& blocks);

u32 format_section(long long index, py::handle answer, u32view question);
Lines format_answer_body(long long index, py::handle answer);
Lines format_link_items(py::handle raw_items, bool include_source);

Lines normalize_question_list(py::handle raw);
Lines extract_questions(py::handle data);
u32 question_at(const Lines& questions, long long index);
py::str format_data(py::handle data);

// ---- the listing diagnosis report -----------------------------------------

// Subsection record: numbers (kept as decimal digits, so that any number an
// answer writes is held exactly) to lines, in order of first appearance.
struct SubKey {
    std::string digits;  // ASCII, no leading zero
    static SubKey of(long long n) { return SubKey{std::to_string(n)}; }
    bool operator==(const SubKey& o) const { return digits == o.digits; }
    bool operator<(const SubKey& o) const {
        return digits.size() != o.digits.size() ? digits.size() < o.digits.size() : digits < o.digits;
    }
};
using Subsections = std::vector<std::pair<SubKey, Lines>>;
Lines* find_subsection(Subsections& record, const SubKey& key);
py::dict py_subsections(const Subsections& record);

u32 answer_text(long long index, py::handle answer);
u32 normalize_answer_markdown(u32view text);
Lines normalize_content_lines(u32view text);
Lines drop_known_headers(const Lines& lines, const Lines& headers);
Lines drop_intro_and_headers(long long question_index, long long section_index, const Lines& lines);
Lines trim_blank(const Lines& lines);
u32 collapse_blank_lines(u32view text);

std::pair<Lines, Subsections> split_numbered_sections(u32view text);
Subsections infer_diagnosis_sections(long long question_index, u32view text);
bool is_diagnosis_question(u32view question, long long position);

long long find_line(const Lines& lines, const rt::Regex& pattern, long long start = 0);
Lines extract_after_marker(const Lines& lines, long long start, long long end, u32view marker);
Lines strip_marker_lines(const Lines& lines, const std::vector<const rt::Regex*>& patterns);
Lines strip_bullets(const Lines& lines);
struct MarkerGroup {
    long long position;
    u32 label;
    u32 rest;
    Lines body;
    long long start;
};
std::vector<MarkerGroup> collect_marker_groups(const Lines& lines, const rt::Regex& pattern);
bool is_label_line(u32view line, const Lines& labels);

Subsections infer_title_sections(const Lines& lines);
Lines guess_title_lines(const Lines& lines);
Subsections infer_competitor_sections(const Lines& lines);
Subsections infer_overall_sections(const Lines& lines);
Lines summary_from_suggestions(const Lines& lines);
Subsections infer_bullet_sections(const Lines& lines);
Subsections infer_image_sections(const Lines& lines);
Subsections infer_aplus_sections(const Lines& lines);
Subsections infer_review_sections(const Lines& lines);

u32 chunk_value(const Lines& chunk, u32view label);
Lines to_pair_lines(const Lines& lines, u32view default_key);

Rows parse_fixed_rows(const Lines& lines, long long width, bool last_cell_continues);
bool looks_like_next_row_start(u32view line, long long remaining_count, long long width);
Rows parse_summary_pairs(const Lines& lines);
// A row cut or padded (with empty cells) to width cells: the cells from the
// last one on joined into it by joiner, the joined text stripped or not.
Lines fit_row(const Lines& row, long long width, u32view joiner, bool strip_joined);
Lines pad_row(const Lines& row, long long width);
std::vector<std::pair<u32, u32>> table_key_values(const Lines& lines);
Rows parse_schema_rows(const Schema& schema, const Lines& lines);
Rows parse_row_start_rows(const Lines& lines, long long width, const rt::Regex* row_start);

Lines markdown_table(const Lines& headers, const Rows& rows);
u32 md_cell(u32view value);
Lines render_schema_table(const Schema& schema, const Lines& lines);
u32 short_value(u32view value, long long limit = 80);

Lines render_diagnosis_subsection(long long question_index, long long section_index, const Lines& lines);
Lines render_title_content(const Lines& lines);
Lines render_optimized_title(const Lines& lines);
Lines render_plain_lines(const Lines& lines);
Lines render_summary_bullets(const Lines& lines);
bool looks_like_summary_heading(u32view line);
Lines render_bullet_content(const Lines& lines);

bool is_diagnosis_report(py::handle answers, const Lines& questions);
Lines format_diagnosis_answer(long long question_index, py::handle answer);
u32 format_official_report(py::handle data, py::handle answers);
// "# ASIN <ASIN> Listing 优化诊断报告" for the chosen ASIN value.
u32 report_title(py::handle asin_value);

// Structured reports: values stay Python objects, lines come back native.
Lines render_structured_subsection(long long section_index, long long subsection_index, py::handle subsection);
Lines render_structured_table(py::handle table, long long section_index, long long subsection_index);
Lines headers_from_structured_rows(py::handle rows);
Lines render_structured_blocks(py::handle blocks);
Lines render_structured_value(py::handle value);
u32 structured_item_text(py::handle item);
long long int_value(py::handle value, long long dflt);
Lines render_structured_block(py::handle block);
py::list normalize_structured_list(py::handle value);
u32 format_structured_diagnosis_report(py::handle data, py::handle report);

// ---- bindings -------------------------------------------------------------

void add_qa_methods(py::object cls);
void add_diagnosis_methods(py::object cls);
void add_structured_methods(py::object cls);

}  // namespace harbex::brisole
