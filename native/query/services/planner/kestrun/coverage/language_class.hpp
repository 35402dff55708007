// Language by the class of its words: a stretch no reader owns that is made
// wholly of verbs, adverbs, pronouns, particles, conjunctions, modal words,
// interjections, fixed phrases and the nouns of documents and audiences
// (我在核对一下, 想做个小结, 客户要看) is language, whatever its wording. The
// words come from a dictionary's classes (language_class.inc, written by
// scripts/gen_language_class.py), which leaves out every word that could
// carry content.
#pragma once

#include "coverage/question_owners.hpp"
#include "rt/all.hpp"

namespace harbex::kestrun {

// Whether the unowned stretch [start, end) of the table's question, inside
// the run [run_start, run_end) that neither a reader nor anything but the
// language table owns, is language by class: the run is a sequence of the
// table's words (over what the language table holds as well: 不 of
// 不知道), it holds no Latin letter or digit, it does not modify what
// follows it (取消的订单量, 审核通过的: right before 的 and anything but more
// of the language, or right before a metric), says nothing of what it
// follows (库存有问题: right after a metric, field or value) and does not
// follow a filter or exclusion word.
bool language_by_class(const OwnerTable& table, size_t run_start, size_t run_end, size_t start, size_t end);

// The clauses of the run [run_start, run_end) that are language by their
// head: a clause of its own (between punctuation or the question's ends)
// that a purpose or audience head introduces (为了, 用于, 以便, 给…看, 要…参考,
// 我对…还在学习, 仅供, 只是想), over language words before the head (这是为了,
// 主要用于), whose body holds no code, digit, metric, field, value, time,
// order or condition word and selects no rows (…的, 只看…). Each as
// [start, end).
std::vector<std::pair<size_t, size_t>> language_by_head(const OwnerTable& table, size_t run_start, size_t run_end);

// The clauses of the run that are remarks by their shape: a clause of its
// own that holds no content signal and shows a remark's shape (心态崩了,
// 冲冲冲, 家人们, 记科目用), or a commander or party word heading or ending
// a clause beside what a reader owns (速报…, …立即上报). The rule is written
// out in language_class.cpp. Each as [start, end), in order.
std::vector<std::pair<size_t, size_t>> remark_clauses(const OwnerTable& table, size_t run_start, size_t run_end);

}  // namespace harbex::kestrun
