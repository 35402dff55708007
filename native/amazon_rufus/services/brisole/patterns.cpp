// Compiles every pattern of the formatter once, when the module loads.
#include "patterns.hpp"

namespace harbex::brisole {

namespace {

constexpr int I = rt::RE_IGNORECASE;

// Any of these labels ends the value that chunk_value is reading, so adding one also shortens
// values in which a line starts with it and a colon.
const char* const kStopMarkers[] = {"现有表达", "问题", "依据", "建议改为", "改进建议", "优化方案"};

// Matches a label alone on its line or directly followed by an ASCII or full-width colon, so
// ordinary text that merely begins with the word is not taken for a label.
std::string label_line_source(u32view label) {
    std::string e = rt::u32to8(rt::re_escape(label));
    return "^" + e + "[:：]?$|^" + e + "[:：]";
}

// The colon is required here, so removing the prefix leaves a bare label line unchanged;
// chunk_value uses that to tell the two forms apart.
std::string label_prefix_source(u32view label) {
    return "^" + rt::u32to8(rt::re_escape(label)) + R"([:：]\s*)";
}

}  // namespace

// chunk_value finds the start of a value with the case-insensitive form and its end with the exact
// one, while prefix cuts the label off the first line.
LabelPatterns::LabelPatterns(u32view text)
    : label(text),
      line_icase(label_line_source(text), I),
      line(label_line_source(text)),
      prefix(label_prefix_source(text)) {}


// The icase list built at the end holds addresses of this object's own members, so a Patterns must
// stay where it was constructed; a copy would point into the original.
Patterns::Patterns()
    : md_heading(R"(^(#{1,6})\s+(.*)$)"),
      md_bullet(R"(^([-*•])\s+(.*)$)"),
      md_numbered(R"(^\d+[.)]\s+(.*)$)"),
      leading_space(R"(^\s+)"),
      delimiter_cell(R"(^:?-{3,}:?$)"),
      bullet_row_start(R"(^(?:第\s*\d+\s*点|Bullet\s*#?\d+|缺失)$)", I),
      image_row_start(R"(^(?:图|图片|主图|Image)\s*#?\d+|^图\d+)", I),
      module_row_start(R"(^(?:模块|Module|[A-Za-z0-9+ ]+模块))", I),
      many_newlines(R"(\n{3,})"),
      stray_numbered(R"(^[1-9]\d*、)"),
      numbered_heading(R"(^([1-9]\d*)、(.+)$)"),
      white_runs(R"(\s+)"),
      bullet_prefix(R"(^[-*•\s]+)"),
      check_prefix(R"(^[✅✔]+)"),
      after_current_title(R"(^.*当前标题[:：]?\s*)"),
      current_title("当前标题", I),
      analysis("分析结果|问题逐项分析|维度", I),
      suggestion("综合建议标题|建议优化标题", I),
      logic("优化点说明|优化核心逻辑|优化说明", I),
      title_guess(R"(\b(?:with|Bed|Frame|Daybed|PLUVEX)\b)", I),
      suggest_a("综合建议标题", I),
      suggest_b("建议优化标题", I),
      overall_whole("^整体$", I),
      overall_problem("^问题$", I),
      overall_basis("^依据$", I),
      overall_suggest("^建议改为", I),
      overall_summary("改动要点|优化核心逻辑", I),
      next_row_label(R"(^(?:第\s*\d+\s*点|Bullet\s*#?\d+|图|图片|主图|模块|P\d|缺失))", I),
      hyphens_only("^-+$"),
      length_note("共约|字符"),
      step_line(R"(^Step\s+\d+)", I),
      bullet_marker(
          R"(^(第一点|第二点|第三点|第四点|第五点|第\s*[一二三四五六七八九十\d]+\s*点|Bullet\s*#?\d+)[:：]?\s*(.*)$)", I),
      bullet_summary("综合优化|优化优先级|核心逻辑", I),
      image_marker(R"(^(图\s*\d+)[｜|—\-]?\s*(.*)$)", I),
      aplus_marker(R"(^(图\s*\d+|模块\s*\d+)[\s—｜|\-]*\s*(.*)$)", I),
      review_marker(R"(^([①②③④⑤⑥⑦⑧⑨]\s*.+)$)", I),
      number_line(R"(^(\d+)[.)、]?$)"),
      bullet_line(R"(^Bullet\s*#?(\d+)\s*[-—:：]?\s*(.*)$)", I),
      english_heading(R"(^[A-Z][A-Za-z0-9 +&'/-]+[:：])") {
    // The order is part of the meaning: infer_competitor_sections numbers the subsections by
    // index, so the first source is subsection 1 and the sixth is subsection 6. Inserting one in
    // the middle renumbers those after it.
    for (const char* source : {"产品定位", "核心参数|参数全面对比", "卖点优劣势|卖点.*对比", "评论口碑|口碑关键对比",
                               "竞品差距|机会点", "综合结论"})
        competitor.push_back(std::make_unique<rt::Regex>(source, I));
    for (const char* marker : kStopMarkers) labels.push_back(std::make_unique<LabelPatterns>(U(marker)));

    // A new member has to be added to this list by hand. If it is left out, icase_pattern does not
    // find it and compiles a second copy of the same source.
    const rt::Regex* all[] = {&md_heading, &md_bullet, &md_numbered, &leading_space, &delimiter_cell,
                              &bullet_row_start, &image_row_start, &module_row_start, &many_newlines,
                              &stray_numbered, &numbered_heading, &white_runs, &bullet_prefix, &check_prefix, &after_current_title,
                              &current_title, &analysis, &suggestion, &logic, &title_guess, &suggest_a, &suggest_b,
                              &overall_whole, &overall_problem, &overall_basis, &overall_suggest, &overall_summary,
                              &next_row_label, &hyphens_only, &length_note, &step_line, &bullet_marker,
                              &bullet_summary, &image_marker, &aplus_marker, &review_marker, &number_line,
                              &bullet_line, &english_heading};
    std::vector<const rt::Regex*> list(std::begin(all), std::end(all));
    // These loops read competitor and labels, so both must already be filled at this point.
    for (const auto& c : competitor) list.push_back(c.get());
    for (const auto& l : labels) {
        list.push_back(&l->line_icase);
        list.push_back(&l->line);
        list.push_back(&l->prefix);
    }
    // Only case-insensitive patterns are kept, because icase_pattern compares the source text
    // alone and would otherwise hand out one that respects case.
    for (const rt::Regex* re : list)
        if (re->flags() & I) icase.push_back(re);
}


// Compares the whole label exactly, case included. A null result tells the callers to build their
// own pattern.
const LabelPatterns* Patterns::label(u32view text) const {
    for (const auto& l : labels)
        if (l->label == text) return l.get();
    return nullptr;
}

const Patterns& patterns() {
    // The static local is initialised on the first call only, so all callers share one set and may
    // keep pointers to its patterns.
    static const Patterns& p = rt::make_kept<Patterns>();
    return p;
}

// The empty owner means the Pattern only borrows the regex, which therefore has to outlive it.
Pattern own_pattern(const rt::Regex& re) { return Pattern{&re, nullptr}; }

// Reuses a stored pattern when the source text is identical; an equivalent pattern written
// differently is compiled anew.
Pattern icase_pattern(u32view source) {
    std::string utf8 = rt::u32to8(source);
    for (const rt::Regex* re : patterns().icase)
        if (re->source() == utf8) return Pattern{re, nullptr};
    auto owned = std::make_shared<rt::Regex>(utf8, I);
    // The raw pointer and the shared owner refer to the same regex, so it lives as long as some
    // copy of the owner does.
    return Pattern{owned.get(), owned};
}

}  // namespace harbex::brisole
