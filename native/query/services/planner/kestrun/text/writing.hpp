// The way a question is written: sellers in Hong Kong, Taiwan and Guangdong
// type traditional characters and Cantonese words (上個月的營業額, 琴日出咗
// 几多单), sellers in the north words of their own (昨儿个卖了多少, 啥平台).
// The entry reads the question once, at the door, in the form every later
// reader knows: each traditional character as its simplified one (one
// code point for one, from a table generated from ICU's Traditional-
// Simplified transliterator), then each Cantonese or northern word as its
// Mandarin twin (嘅 → 的, 几多 → 多少, 琴日 → 昨天, 唔计 → 不计, 揾 → 查, 啥 → 什么,
// 咋样 → 怎么样, 前儿个 → 前天, 仨 → 三个), Sichuan words (好多 → 多少, 莫得 →
// 没有) and the words of a writer whose Chinese is shaped by Japanese (先月 →
// 上个月, 売上 → 销售额, 在庫 → 库存, の → 的), and English written in
// Chinese word order by its Chinese turns (Germany sell how many → 卖了多少,
// most high → highest, Japan site → 日本站; text/english_turns.hpp). A question already in
// simplified Mandarin is left as it is. A question written as a note (待办：
// 1. … 2. …, - 上月\n- 销售额, ① … ② …) is read as one question whose items
// are its clauses: each bullet, number, to-do head and line break a pause (，). Markdown's marks
// (**bold**, `code`, ### headings) carry nothing and a small table reads as its cells' key：value;
// a user story's labels (用户故事：, 验收：, Story:), its role (作为财务，As a planner) and a purpose
// that acts on the figures (以便安排排班) are its frame, while a value written into the role
// (作为美国站运营) stays for its reader. The plan says how the question was
// read, and the asks quote the question as it was typed.
#pragma once

#include "rt/all.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

struct WritingReading {
    rt::u32 question;  // as every later reader reads it
    rt::u32 typed;     // as typed
    // For each position of question and one past its end: the position of
    // typed it was read from (a rewritten word's every point: its start).
    std::vector<size_t> typed_at;
    // The Cantonese and northern words read, (as typed, as read), in the order of the question.
    std::vector<std::pair<rt::u32, rt::u32>> words;
    bool traditional = false;  // some character was read as its simplified form
    bool spaced = false;       // a blank between Chinese words was read as none (上 周 → 上周)
    bool listed = false;       // a note's bullets, numbers, to-do head or line breaks were read as pauses
    bool marked = false;       // Markdown's marks were read as none, a table as its cells' key：value
    bool headed = false;       // a heading's frame (标题：, 《…》, #…#, a file's extension) was read as none
    bool framed = false;       // a forum thread's or a group chat's frame (【求助】, 各位大佬, @数据助手, 收到) was read as none
    bool hunched = false;      // a hunch's marker and the figure or ranking it claims were read as none
    bool changed = false;      // question differs from typed
};

WritingReading read_writing(rt::u32view question);

// A planned contract's required disclosures say how the question was read;
// the asks and disclosures that quote the question (问题里的「X」, 「X」没有
// 落到…) quote it as typed. A contract with the plan-integrity mark is marked
// again. Nothing when the reading changed nothing.
void disclose_writing(py::handle contract, const WritingReading& reading);

// Each quote of the question in the contract (问题里的「X」, 「X」没有落到…) as
// typed, by the reading's typed_at; for the readers at the door that keep one.
void quote_as_typed(py::handle contract, const WritingReading& reading);

// _read_writing(text) -> (the question as read, [(as typed, as read), ...]), for tests and review.
void bind_writing(py::module_& m);

}  // namespace harbex::kestrun
