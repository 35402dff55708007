// A request written as a document (a contract, a regulation, a work order,
// meeting minutes, an official notice) wraps its question in the document's
// own words. Read by their class, none of it is content:
//  - a numbered head opening a line or a clause (第二条：, 第三条第一款, 一、, （一）,
//    (1), 1、, ①, 工单第3项：, 会议纪要：, Article 2:, Item 3.), whose number is no
//    count, limit, day or value;
//  - a reference to one of the document's own parts (依本条第一款, 依附件一, 按附表二,
//    根据第三条, 见附录A, 如前款所述, per Section 2), never a grouping;
//  - the parties and the formulae that open an obligation or a request, right
//    before the verb that asks for the figures (乙方应报送…, 甲方要求乙方列明…,
//    贵司务必提供…, Party B shall provide…, the Supplier must report…);
//  - a notice's title around its subject (关于报送上月各国家销量的通知, 关于…的函).
// A head whose words may be content (第三季度, 第2周, 第一名, 第3个SKU, 一、二部) and a
// party named with a value (甲方沃尔玛) are left to the readers.
#pragma once

#include "text/message_frames.hpp"

#include <vector>

namespace harbex::kestrun {

// The document frames of text (the question as the writing pass reads it), in order, none overlapping.
std::vector<FrameSpan> document_frames(rt::u32view text);

}  // namespace harbex::kestrun
