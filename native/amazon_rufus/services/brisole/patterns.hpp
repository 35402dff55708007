// The formatter's regular expressions, compiled once at import from the
// sources that the Python form of each step would pass to re.
#pragma once

#include "brisole.hpp"

namespace harbex::brisole {

struct LabelPatterns {
    u32 label;
    rt::Regex line_icase;  // "^E[:：]?$|^E[:：]", case-insensitive (the label search)
    rt::Regex line;        // the same, case-sensitive (the stop test)
    rt::Regex prefix;      // "^E[:：]\s*", case-sensitive (the inline value)
    explicit LabelPatterns(u32view label);
};

struct Patterns {
    Patterns();
    // Q&A text parser and pipe tables
    rt::Regex md_heading, md_bullet, md_numbered, leading_space, delimiter_cell;
    // row-start patterns of the three row_start schemas
    rt::Regex bullet_row_start, image_row_start, module_row_start;
    // diagnosis text
    rt::Regex many_newlines, stray_numbered, numbered_heading, white_runs;
    rt::Regex bullet_prefix, check_prefix;
    // title inference
    rt::Regex after_current_title;  // the title inferer's marker removal
    rt::Regex current_title, analysis, suggestion, logic, title_guess, suggest_a, suggest_b;
    // competitor and overall inference
    std::vector<std::unique_ptr<rt::Regex>> competitor;
    rt::Regex overall_whole, overall_problem, overall_basis, overall_suggest, overall_summary;
    // row parsing
    rt::Regex next_row_label, hyphens_only;
    // subsection rendering
    rt::Regex length_note, step_line;
    // section inferers
    rt::Regex bullet_marker, bullet_summary, image_marker, aplus_marker, review_marker;
    // bullet content
    rt::Regex number_line, bullet_line, english_heading;
    // labelled values
    std::vector<std::unique_ptr<LabelPatterns>> labels;  // the six stop markers, in order
    const LabelPatterns* label(u32view text) const;
    // every compiled IGNORECASE pattern, for callers' sources that match one
    std::vector<const rt::Regex*> icase;
};

}  // namespace harbex::brisole
