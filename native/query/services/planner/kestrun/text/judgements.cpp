#include "text/judgements.hpp"

#include <algorithm>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

// The verdicts asked yes or no, longest first where one holds another.
const u32view kVerdicts[] = {U"够不够用", U"够不够", U"够用吗", U"够吗", U"足不足", U"充足吗", U"充不充足", U"多不多",
                             U"多吗", U"健不健康", U"健康吗", U"正不正常", U"正常吗", U"合不合理", U"合理吗",
                             U"有没有问题", U"有问题吗"};
// The stock's own figures, and the words of a bar: named, the verdict is theirs.
const u32view kFigures[] = {U"可售", U"在途", U"周转", U"库龄", U"天数", U"卖几天", U"卖多久", U"撑"};

bool digit(char32_t c) {
    return (c >= U'0' && c <= U'9') || u32view(U"一二三四五六七八九十两百千万").find(c) != u32view::npos;
}

}  // namespace

u32 vague_stock_verdict(u32view q) {
    size_t stock = q.find(U"库存");
    if (stock == u32view::npos) return {};
    if (std::any_of(std::begin(kFigures), std::end(kFigures), [&](u32view f) { return q.find(f) != u32view::npos; }))
        return {};
    if (std::any_of(q.begin(), q.end(), digit)) return {};
    for (size_t at = stock; at != u32view::npos; at = q.find(U"库存", at + 1)) {
        // 库存, then 还/都/的/现在/目前 and blanks, then the verdict.
        size_t i = at + 2;
        for (bool moved = true; moved;) {
            moved = false;
            for (u32view filler : {u32view(U" "), u32view(U"　"), u32view(U"的"), u32view(U"还"), u32view(U"都"),
                                   u32view(U"现在"), u32view(U"目前"), u32view(U"量"), u32view(U"情况"), u32view(U"水平")})
                if (q.substr(i, filler.size()) == filler) {
                    i += filler.size();
                    moved = true;
                }
        }
        for (u32view v : kVerdicts)
            if (q.substr(i, v.size()) == v) return u32(q.substr(at, i + v.size() - at));
    }
    return {};
}

}  // namespace harbex::kestrun
