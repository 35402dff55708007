// Analysts' and dashboard users' words (维度, 下钻, 切片, 看板口径, 快照),
// read as the plain wording.
#include "text/query_syntax_parts.hpp"

#include "text/coverage_words.hpp"

#include <algorithm>

namespace harbex::kestrun::query_syntax_parts {

namespace {

using rt::u32;
using rt::u32view;

// Analysts' and dashboard users' words, read as the plain wording:
//   按平台维度拆解一下, 按国家下钻, 按部门、国家两个维度交叉 → 按平台, 按国家, 按部门、国家
//   下钻到销售小组, 钻取到渠道 → 按销售小组, 按渠道
//   筛一下 / 切片 / 过滤 / 限定 / 只取 + a condition or a value → the condition, the value
//   筛掉 / 过滤掉 / 剔掉 + V, 把V筛掉 / 去掉 / 剔除 → 不含V (an exclusion is never dropped)
//   看板里的, 报表上的, 大盘, 仪表盘口径下的, …，看板口径 → nothing (the view is the dataset)
//   最新快照, 快照 → 最新 (a snapshot dataset's default day)
// The field, value or figure named stays as typed for the readers after
// this one, so that one nobody knows is still asked.
bool jargon_pause(char32_t c) {
    return u32view(U"，,；;。！？!?\n\r：:").find(c) != u32view::npos;
}

// A word of the list at q[i]: its length, longest first (the lists are sorted so); 0 when none.
size_t word_at(u32view q, size_t i, const std::vector<u32>& words) {
    for (const u32& w : words)
        if (q.substr(i, w.size()) == w) {
            // An ASCII word ends where its letters end (bi is no part of bike).
            if (rt::is_ascii_letter(w.back()) && i + w.size() < q.size() && rt::is_ascii_alnum(q[i + w.size()]))
                continue;
            if (rt::is_ascii_letter(w.front()) && i && rt::is_ascii_alnum(q[i - 1])) continue;
            return w.size();
        }
    return 0;
}

}  // namespace

std::vector<u32> longest_first(std::initializer_list<const char*> words) {
    std::vector<u32> out = coverage_words::u32s(words);
    std::stable_sort(out.begin(), out.end(), [](const u32& a, const u32& b) { return a.size() > b.size(); });
    return out;
}

namespace {

struct JargonWords {
    // The words after 按X that say how it is cut; strong: one of them makes the run jargon.
    std::vector<u32> dimension, count, strong_cut, weak_cut, tail, deictic;
    std::vector<u32> drill;        // 下钻到 Y: by Y
    std::vector<u32> filter;       // before a condition or a value
    std::vector<u32> exclude;      // before the values excluded
    std::vector<u32> exclude_end;  // 把V … : after them
    std::vector<u32> view, view_place, view_scope, snapshot, snapshot_tail;
    std::vector<u32> latest;  // 取最新一天: the latest day a snapshot holds
    std::vector<u32> pull;     // 拉, 调取 at a clause's start
    std::vector<u32> columns;  // 各一列 after values listed
    u32 firsts;  // the first points of every word: the literal pre-check
};

const JargonWords& jargon_words() {
    static const JargonWords& w = rt::make_kept<JargonWords>([] {
        JargonWords j;
        j.dimension = longest_first({"维度", "视角", "角度", "口径"});
        j.count = longest_first({"两个", "二个", "三个", "四个", "2个", "3个", "4个", "多个", "两", "多", "几个"});
        j.strong_cut = longest_first({"拆解", "拆分", "拆开", "下钻", "钻取", "钻", "切片", "切分", "切开", "透视",
                                      "交叉", "展开", "分列", "细分", "细拆", "分布", "打散", "铺开"});
        j.weak_cut = longest_first({"拆", "切", "分开", "分组", "分", "汇总", "统计", "来"});
        j.tail = longest_first({"一下", "一哈", "下", "开来", "开", "看看", "看一下", "看", "分析", "展示", "显示", "出来"});
        j.deictic = longest_first({"的", "这个", "这一", "这", "那个"});
        j.drill = longest_first({"下钻到", "下钻至", "钻取到", "钻取至", "钻到", "拆到", "拆分到", "拆解到", "细分到",
                                 "展开到", "切到", "下探到",
                                 // a manager's granularity: 颗粒度到品牌, 粒度细到SKU
                                 "颗粒度到", "颗粒度细到", "颗粒度细化到", "颗粒度拆到", "颗粒度为", "颗粒度按",
                                 "粒度到", "粒度细到", "粒度为", "粒度按", "细化到", "细到"});
        j.filter = longest_first({"切片", "筛一下", "筛下", "筛选一下", "筛选下", "筛选", "筛", "过滤一下", "过滤下",
                                  "过滤", "限定为", "限定在", "限定", "只取", "圈定", "圈一下", "框定"});
        // Those the exclusion reader does not know already (过滤掉, 剔掉, 刨掉 and their kin it reads).
        j.exclude = longest_first({"筛掉", "筛除", "筛去", "滤掉", "滤除", "剔出", "踢出", "排除掉", "砍掉"});
        j.exclude_end = longest_first({"筛掉", "筛除", "筛去", "过滤掉", "滤掉", "滤除", "剔掉", "剔除", "剔出",
                                       "踢掉", "踢出", "扣掉", "扣除", "刨掉", "刨除", "刨去", "拿掉", "排掉", "排除掉",
                                       "排除", "去除", "除掉", "砍掉", "去掉", "不算", "不计", "不要"});
        j.view = longest_first({"数据看板", "bi看板", "看板", "报表", "大盘", "面板", "仪表盘", "仪表板", "驾驶舱",
                                "dashboard", "bi", "视图", "数据大屏", "大屏"});
        j.view_place = longest_first({"上面", "里面", "上的", "里", "中", "内"});
        j.view_scope = longest_first({"口径下", "口径里", "口径中", "口径上", "口径"});
        j.snapshot = longest_first({"快照"});
        j.latest = longest_first({"取最新一天", "最新一天", "最新那天", "最新那一天", "最新的一天", "取最新日期", "最新日期",
                                  "取最新一期", "最新一期"});
        j.pull = longest_first({"拉取", "调取", "提取", "导出", "拉"});
        j.columns = longest_first({"各一列", "各列一列", "各占一列", "各出一列", "分两列", "分三列", "分列显示", "分列展示"});
        j.snapshot_tail = longest_first({"数据", "口径", "里", "中", "下"});
        for (const auto* list : {&j.strong_cut, &j.drill, &j.filter, &j.exclude, &j.exclude_end, &j.view, &j.snapshot, &j.latest,
                                 &j.dimension, &j.pull, &j.columns})
            for (const u32& x : *list)
                if (j.firsts.find(x[0]) == u32::npos) j.firsts += x[0];
        for (char32_t c : U"按分把将") j.firsts += c;
        return j;
    }());
    return w;
}

// The first points of the jargon's words, as a lookup over the basic plane.
const std::vector<bool>& jargon_firsts() {
    static const std::vector<bool>& firsts = rt::make_kept<std::vector<bool>>([] {
        std::vector<bool> out(0x10000, false);
        for (char32_t c : jargon_words().firsts) {
            out[c] = true;
            if (c >= U'a' && c <= U'z') out[c - U'a' + U'A'] = true;  // the raw question's capitals (Dashboard, BI)
        }
        return out;
    }());
    return firsts;
}

bool jargon_first(char32_t c) { return c < 0x10000 && jargon_firsts()[c]; }

}  // namespace

bool may_hold_jargon(u32view q) { return std::any_of(q.begin(), q.end(), jargon_first); }

namespace {

class JargonReader {
  public:
    JargonReader(u32view raw) : raw_(raw), f_(coverage_words::fold(raw)), w_(jargon_words()) {}

    std::vector<Edit> read() {
        for (size_t i = 0; i < f_.size();) i = step(i);
        return std::move(edits_);
    }

  private:
    u32view raw_;
    u32 f_;
    const JargonWords& w_;
    std::vector<Edit> edits_;

    size_t at(size_t i, const std::vector<u32>& words) const { return i < f_.size() ? word_at(f_, i, words) : 0; }
    bool content_at(size_t i) const { return i < f_.size() && !jargon_pause(f_[i]) && !rt::is_space(f_[i]); }
    bool clause_start(size_t i) const {
        while (i && rt::is_space(f_[i - 1])) --i;
        return !i || jargon_pause(f_[i - 1]);
    }
    void put(size_t start, size_t end, u32 text) { edits_.push_back({start, end, std::move(text)}); }
    // Nothing where a run goes, or a pause where words go on after it (按日维度拆解上周… → 按日，上周…).
    u32 gap(size_t end) const { return content_at(end) ? u32(U"，") : u32(); }

    // The run of cutting words at i (的 这个 两个 维度 拆解 一下 …): its end, when a strong word
    // is in it (a cutting verb, N个维度); kept: past a leading (的)维度, which the readers know
    // (按SKU维度 stays as ambiguous as it was). crossed: 交叉 is in it.
    size_t cut_run(size_t i, bool& dimension_first, size_t& kept, bool& crossed, bool* strong_out = nullptr) const {
        size_t j = i;
        bool strong = false, dimension = false, leading = true;
        dimension_first = false;
        crossed = false;
        kept = i;
        for (bool first = true;; first = false) {
            while (j < f_.size() && rt::is_space(f_[j])) ++j;
            size_t n = 0;
            if ((n = at(j, w_.drill))) break;  // 下钻到 Y is read on its own
            if (size_t c = at(j, w_.count); c && at(j + c, w_.dimension))
                n = c + at(j + c, w_.dimension), strong = true, leading = false;
            else if ((n = at(j, w_.dimension))) {
                dimension = true;
                dimension_first = dimension_first || first;
                if (leading) kept = j + n;
            } else if ((n = at(j, w_.strong_cut))) {
                strong = true, leading = false;
                crossed = crossed || f_.compare(j, n, U"交叉") == 0;
            } else if ((n = at(j, w_.deictic))) {
                leading = false;  // 按平台的维度透视: the run goes whole
            } else if ((n = at(j, w_.weak_cut)) || ((strong || dimension) && (n = at(j, w_.tail)))) {
                // 下 of 下周, 下个月 is a window's, never a tail's.
                if (j + n < f_.size() && f_[j + n - 1] == U'下' &&
                    u32view(U"周月个季年半旬午").find(f_[j + n]) != u32view::npos)
                    break;
                leading = false;
            } else {
                break;
            }
            j += n;
        }
        while (j > i && rt::is_space(f_[j - 1])) --j;
        if (kept > j) kept = j;
        dimension_first = dimension_first && dimension;
        if (strong_out) *strong_out = strong;
        if (strong_out) return strong || dimension ? j : 0;
        return strong ? j : 0;
    }

    size_t step(size_t i) {
        const char32_t c = f_[i];
        if (!jargon_first(c)) return i + 1;
        size_t n = 0;
        // 按X + a run of cutting words; 分X维度 as 按X.
        if (c == U'按' || (c == U'分' && !(i && u32view(U"部区百积十几细划拆评充过成得每").find(f_[i - 1]) != u32view::npos))) {
            size_t from = i + 1 + (c == U'按' && i + 1 < f_.size() && f_[i + 1] == U'照');
            for (size_t j = from + 1; j < f_.size() && j <= from + 16 && !jargon_pause(f_[j]); ++j) {
                bool dimension_first = false, crossed = false, strong = false;
                size_t kept = j, end = cut_run(j, dimension_first, kept, crossed, &strong);
                // 按X takes a cutting verb; 分X a 维度 (分平台维度看 as 按平台维度看); a grain
                // its 维度 too, which the grain readers do not take (按日维度 as 按日).
                u32view field = u32view(f_).substr(from, j - from);
                bool grain = c == U'按' && grains().count(u32(field)) && field[0] >= 0x80;
                if (grain) kept = j;
                if (!end || (c == U'分' ? !dimension_first : !strong && !grain)) continue;
                // 交叉 crosses two fields or more (按部门、国家交叉); after one it is asked.
                if (crossed && field.find_first_of(U"、和及与,，/") == u32view::npos) break;
                // The whole stretch is one reading (按平台维度拆解一下 → 按平台), as the plan discloses it.
                put(i, end, U"按" + u32(raw_.substr(from, kept - from)) + gap(end));
                return end;
            }
        }
        // X维度拆解: the field and its 维度 as typed, the cutting words after them read.
        if ((n = at(i, w_.dimension)) && i && !jargon_pause(f_[i - 1])) {
            bool dimension_first = false, crossed = false;
            size_t kept = i + n, end = cut_run(i + n, dimension_first, kept, crossed);
            if (end && end > i + n && !crossed) {
                put(i + n, end, gap(end));
                return end;
            }
        }
        if ((n = at(i, w_.drill)) && content_at(i + n)) {
            put(i, i + n, i && !jargon_pause(f_[i - 1]) && !rt::is_space(f_[i - 1]) ? U"，按" : U"按");
            return i + n;
        }
        // 把V去掉, 将V剔除(后的): 不含V.
        if ((c == U'把' || c == U'将') && content_at(i + 1)) {
            for (size_t j = i + 2; j < f_.size() && j <= i + 18 && !jargon_pause(f_[j]); ++j) {
                size_t e = at(j, w_.exclude_end);
                if (!e) continue;
                size_t end = j + e;
                for (const char32_t* after : {U"之后", U"以后", U"后", U"再"})
                    if (u32view(f_).substr(end, std::char_traits<char32_t>::length(after)) == after)
                        end += std::char_traits<char32_t>::length(after);
                put(i, i + 1, U"不含");
                put(j, end, end < f_.size() && f_[end] == U'的' ? u32() : gap(end));
                return end;
            }
        }
        if ((n = at(i, w_.exclude)) && content_at(i + n)) {
            put(i, i + n, U"不含");
            return i + n;
        }
        if ((n = at(i, w_.filter))) {
            size_t end = i + n;
            while (end < f_.size() && (rt::is_space(f_[end]) || f_[end] == U'：' || f_[end] == U':')) ++end;
            // 筛选条件, 过滤规则 and the like are no verb before a value; 过滤掉 is an exclusion;
            // 限定款, 限定版 are products.
            if (content_at(end) && u32view(U"条规器项掉除去出款版").find(f_[end]) == u32view::npos) {
                put(i, end, u32());
                return end;
            }
        }
        if ((n = at(i, w_.view))) {
            char32_t before = i ? f_[i - 1] : 0;
            bool prefix = before && u32view(U"在按从").find(before) != u32view::npos;  // 在看板里 goes whole
            bool opens = !before || jargon_pause(before) || rt::is_space(before) || prefix || before == U'看';
            size_t end = i + n, place = at(end, w_.view_place), scope = 0;
            end += place;
            if (!place) end += (scope = at(end, w_.view_scope));
            if (end < f_.size() && f_[end] == U'的') ++end;
            bool alone = !content_at(end);
            if (opens && (place || scope || alone || clause_start(i))) {
                size_t start = i - prefix;
                // A clause that is the view alone goes with its pause (上月销售额环比，看板口径).
                if (alone && clause_start(start)) {
                    size_t k = start;
                    while (k && rt::is_space(f_[k - 1])) --k;
                    if (k) start = k - 1;
                    else if (end < f_.size() && jargon_pause(f_[end])) ++end;
                }
                put(start, end, u32());
                return end;
            }
        }
        // 分布 closing a clause: the field it is spread over is a grouping
        // (销售额的国家分布 → 销售额，按国家; 各国家销售额分布 → 各国家销售额).
        if (f_.compare(i, 2, U"分布") == 0 && i) {
            size_t end = i + 2;
            for (const char32_t* after : {U"情况", U"图", U"一下"})
                if (u32view(f_).substr(end, std::char_traits<char32_t>::length(after)) == after)
                    end += std::char_traits<char32_t>::length(after);
            size_t k = i;
            while (k && !jargon_pause(f_[k - 1])) --k;
            u32view clause = u32view(f_).substr(k, i - k);
            if (!content_at(end) && (clause.find(U'各') != u32view::npos || clause.find(U"每个") != u32view::npos)) {
                put(i, end, u32());
                return end;
            }
            size_t of = clause.rfind(U'的');
            if (!content_at(end) && of != u32view::npos && of + 1 < clause.size() && clause.size() - of - 1 <= 8) {
                put(k + of, end, U"，按" + u32(raw_.substr(k + of + 1, i - k - of - 1)));
                return end;
            }
        }
        // An analyst's verb of pulling a figure at a clause's start (拉近30天毛利, 调取上月销量).
        // 导出下, 拉一下, 拉个 are the readers' own words.
        if (clause_start(i) && (n = at(i, w_.pull)) && content_at(i + n) &&
            (n > 1 ? u32view(U"下一个出来").find(f_[i + n]) == u32view::npos
                   : u32view(U"近上本今昨前去这当").find(f_[i + n]) != u32view::npos)) {
            put(i, i + n, u32());
            return i + n;
        }
        // 美元、欧元各一列: one column each of the values listed.
        if ((n = at(i, w_.columns)) && i && !clause_start(i)) {
            size_t k = i;
            while (k && !jargon_pause(f_[k - 1])) --k;
            if (u32view(f_).substr(k, i - k).find_first_of(U"、和及与/") != u32view::npos) {
                put(i, i + n, u32());
                return i + n;
            }
        }
        if ((n = at(i, w_.latest))) {
            put(i, i + n, U"最新");
            return i + n;
        }
        if ((n = at(i, w_.snapshot))) {
            size_t end = i + n;
            end += at(end, w_.snapshot_tail);
            if (end < f_.size() && f_[end] == U'的') ++end;
            // 最新快照 → 最新; a snapshot named alone is the latest one.
            bool alone = clause_start(i) && !content_at(end);
            put(i, end, alone ? U"最新" : u32());
            return end;
        }
        return i + 1;
    }
};

}  // namespace

std::vector<Edit> read_jargon(u32view raw) { return JargonReader(raw).read(); }

}  // namespace harbex::kestrun::query_syntax_parts
