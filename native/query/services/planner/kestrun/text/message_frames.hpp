// The frames a question arrives in from the channel it was typed in, and the
// hunch it is asked to check. None of it is content:
//  - a forum help thread's tags, address and thanks (【求助】, 各位大佬, 楼主新人,
//    小白提问, 跪谢, 在线等挺急的, 帮顶, 有人会拉吗);
//  - a work group chat's habits (@数据助手 and any @name, 收到请回复, +1, 发一下群里,
//    群公告要用, 撤回了一条消息…重新问, 再补一个); a relay list (接龙：…) asks each
//    item its own row, read as 分别统计;
//  - a hunch that asks for the figure that checks it (我猜…不到20万，帮我核一下,
//    应该是Aurora上月卖得最好吧？各品牌…排一下): the figure or ranking the hunch
//    claims is no condition of the query, and the subject a ranking claims is
//    no filter; what the hunch names of the metric, scope and window stays.
//    A ranking with no request of its own beside it is the ranking asked.
// Each clause is read whole from a small vocabulary of its class, so that a
// clause holding anything else (a value, a metric, a time, a real condition)
// is left to the readers.
#pragma once

#include "rt/all.hpp"

#include <vector>

namespace harbex::kestrun {

struct FrameSpan {
    size_t at = 0, length = 0;
    rt::u32 twin;        // what the span is read as (empty: nothing)
    bool hunch = false;  // a hunch's marker, claim or check
};

// The frames of text (the question as the writing pass reads it), in order, none overlapping.
std::vector<FrameSpan> message_frames(rt::u32view text);

}  // namespace harbex::kestrun
