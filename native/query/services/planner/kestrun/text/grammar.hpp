// The planner's regular-expression grammars: each group compiled once at
// import from the exact Python source text, kept for the native scans and
// exported as the same re.Pattern (or pattern piece) under its module name.
#pragma once

#include "rt/all.hpp"

#include <string>
#include <utility>
#include <vector>

namespace harbex::kestrun {

using rt::Regex;
using rt::u32;
using rt::u32view;

// Department words: numbered, labelled, analysed, grouped, lifted, and the
// wide-suffix fallback with its noise prefixes and stop words.
struct DepartmentGrammar {
    const Regex* number;
    const Regex* label;
    const Regex* analysis;
    const Regex* grouping;
    const Regex* filter_negation;
    const Regex* wide_suffix;
    const Regex* noise_prefix;
    std::vector<u32> suffix_stopwords;
    std::vector<std::pair<char32_t, char32_t>> chinese_digits;  // numeral -> ASCII digit
    std::vector<std::pair<char32_t, int>> chinese_units;       // 十 -> 10, 百 -> 100
};
const DepartmentGrammar& department_grammar();

// Clause and exclusion grammar, with the platform exclusion patterns.
struct ExclusionGrammar {
    std::string new_clause;
    std::string synonym_verbs;
    std::string exclusion_verbs;
    std::string english_verbs;       // excluding, other than, apart from …
    // Where an exclusion's list of values ends: a time word, a total word
    // or a grouping word begins (不含A和B近30天…, excluding A last month).
    const Regex* list_end;
    const Regex* exclusion_prefix;
    const Regex* exclusion_around;
    const Regex* inclusive_mention;
    const Regex* exclusion_cancel;
    const Regex* postfix_exclusion;
    const Regex* platform_synonym_exclusion;
};
const ExclusionGrammar& exclusion_grammar();

// The words of the rows' own currencies (原币, 原币种, 原始币种, 原货币), and
// whether a text names them.
const rt::Regex& original_currency_words();
bool names_original_currency(rt::u32view text);

// Chart references and the order and row-limit grammar.
struct OrderGrammar {
    const Regex* chart_reference;
    const Regex* standard_uuid;
    std::string row_unit;
    std::string time_unit_after_count;
    const Regex* limit;
    const Regex* desc;
    const Regex* asc;
    const Regex* superlative;
    const Regex* tail_limit;
    const Regex* order_field;
    const Regex* order_suffix;
};
const OrderGrammar& order_grammar();

// Time grain, grouping, measure and enumerated-category grammar.
struct FieldGrammar {
    const Regex* daily_grain;
    const Regex* time_grain_name;
    const Regex* time_grain_label;
    const Regex* group_dimension;
    const Regex* which_sales_person;
    const Regex* rest_sales_person;  // 其他销售 / 其余销售员 …
    const Regex* which_word_before;  // 哪个 / 哪些 / 哪位 … ending the text
    const Regex* rest_word_before;   // 其他 / 其余 / 别的 … ending the text
    const Regex* each_word;          // 各自 / 分别 / 每个 …: one row per value left
    const Regex* count_word_before;  // 两个 / 这三个 … ending the text
    const Regex* total_word;         // 一共 / 总共 / 合计 / 加起来
    const Regex* all_of_before;      // 所有 / 全部的 … ending the text: the whole of a field
    const Regex* summed_after;       // 合计 / 加起来 right after a field: the whole of it (平台合计)
    const Regex* grouped_before;     // 各 / 每个 / 按 / 哪个 … ending the text: a row per value
    const Regex* group_term_stop;
    const Regex* measure_after_group;
    const Regex* row_count_measure;
    const Regex* measure_stop;
    const Regex* enumerated_metric_intro;
    const Regex* enumerated_split;
};
const FieldGrammar& field_grammar();

// Filter values, exclusion objects and sibling lists.
struct ValueGrammar {
    const Regex* asin_token;
    const Regex* list_clause_marker;
    const Regex* value_separator;
    const Regex* non_value_action;
    const Regex* meaningful_enum;
    std::string grouping_prefix_text;
    std::string component_list_separator_text;
    std::string component_list_token_text;
    std::string exclusion_object_text;
    std::vector<const Regex*> exclusion_objects;
    const Regex* exclusion_object_suffix;
    const Regex* exclusion_object_skip;
    std::string sibling_separator_text;
    std::string sibling_value_text;
    const Regex* sibling_leading_noise;
    const Regex* separately;
    const Regex* compared;  // values set side by side (对比, 和…比)
};
const ValueGrammar& value_grammar();

// Exports, in the order the module's top level builds them.
void export_department_patterns(py::module_& m);
void export_exclusion_grammar(py::module_& m);
void export_department_fallback(py::module_& m);
void export_chart_patterns(py::module_& m);
void export_platform_exclusion_grammar(py::module_& m);
void export_order_limit_grammar(py::module_& m);
void export_field_grammar(py::module_& m);
void export_value_grammar(py::module_& m);
void export_exclusion_object_grammar(py::module_& m);

// Shared by the exports: a kept compiled pattern, and Python containers of
// UTF-8 table words.
const Regex* compile(const std::string& source, int flags = 0);
py::tuple str_tuple(const std::vector<const char*>& items);
py::frozenset str_frozenset(const std::vector<const char*>& items);

}  // namespace harbex::kestrun
