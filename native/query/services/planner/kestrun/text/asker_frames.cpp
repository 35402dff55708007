// Who asks and for whom: a user story's role and purpose, the audience, greetings and the occasion, read as language.

#include "text/writing_parts.hpp"

#include <algorithm>
#include <cctype>

namespace harbex::kestrun::writing_detail {

// The longest word of the list at text[i], or 0.
size_t word_of(u32view text, size_t i, std::initializer_list<u32view> words) {
    size_t best = 0;
    for (u32view w : words)
        if (w.size() > best && starts_at(text, i, w)) best = w.size();
    return best;
}

bool ends_clause(u32view text, size_t i) {
    while (i < text.size() && rt::is_typed_blank(text[i])) ++i;
    return i == text.size() || u32view(U"，,。.！!？?；;~～…\n").find(text[i]) != u32view::npos;
}

// Those a request hands the figures to, some of whom a field's word names
// (团队, 销售, 运营, 部门: 发给团队看看 groups by no team), as a clause that
// ends there: the handing verb, the audience, how they take it. Read with
// 大家 for the audience, so that no reader takes it for a field; 给 alone
// needs its closing verb (给团队看, not 给团队的).
const std::initializer_list<u32view> kAudienceNouns = {U"团队", U"销售", U"运营", U"部门", U"采购", U"财务",
                                                       U"组里", U"组员", U"开发"};
const std::initializer_list<u32view> kAudienceTails = {U"的人", U"的同事", U"同事", U"的同学", U"们", U"那边", U"这边",
                                                       U"的小伙伴", U"小伙伴"};

Audience audience_clause(u32view text, size_t i) {
    // The audience waiting, as a clause of its own: 团队要看, 销售那边等着要.
    if (i == 0 || ends_clause(text, i - 1) || rt::is_typed_blank(text[i - 1])) {
        size_t who = word_of(text, i, kAudienceNouns);
        if (who) {
            size_t k = i + who;
            k += word_of(text, k, kAudienceTails);
            size_t wants = word_of(text, k, {U"要看", U"想看", U"等着看", U"急着要", U"急着看", U"要用", U"等着要",
                                             U"在等", U"要参考", U"要过目"});
            if (wants && ends_clause(text, k + wants)) {
                u32 twin = U"大家";
                twin += text.substr(i + who, k + wants - i - who);
                return {k + wants - i, std::move(twin)};
            }
        }
    }
    size_t verb = word_of(text, i, {U"发给", U"拿给", U"交给", U"转给", U"报给", U"汇报给", U"提供给", U"同步给",
                                    U"分享给", U"抄送给", U"转发给", U"给"});
    if (!verb) return {};
    size_t j = i + verb;
    j += word_of(text, j, {U"我们", U"我们的", U"咱们", U"咱们的", U"我的"});
    size_t who = word_of(text, j, kAudienceNouns);
    if (!who) return {};
    size_t k = j + who;
    k += word_of(text, k, kAudienceTails);
    size_t closing = word_of(text, k, {U"看看", U"看一下", U"看下", U"看", U"过目", U"参考一下", U"参考", U"用", U"汇报"});
    if ((verb == 1 && !closing) || !ends_clause(text, k + closing)) return {};
    u32 twin(text.substr(i, j - i));
    twin += U"大家";
    twin += text.substr(k, closing);
    return {k + closing - i, std::move(twin)};
}

// A greeting of those the request is sent to that 各 heads (各位领导好, 各位老师早上好): 大家好,
// so that no reader takes 各 for each of a field's values.
size_t greeting_at(u32view text, size_t i) {
    if (!starts_at(text, i, U"各位")) return 0;
    size_t j = i + 2;
    j += word_of(text, j, {U"领导", U"老板", U"同事", U"老师", U"大佬", U"大神", U"前辈", U"朋友", U"伙伴", U"小伙伴",
                           U"同学", U"亲", U"家人"});
    if (starts_at(text, j, U"们")) ++j;
    size_t hello = word_of(text, j, {U"好", U"早", U"早上好", U"上午好", U"中午好", U"下午好", U"晚上好", U"晚安"});
    if (hello) return ends_clause(text, j + hello) ? j + hello - i : 0;
    // A letter's addressee with no greeting, opening the text before its mark (各位同事：, 各位，).
    bool opens = i == 0 || ends_clause(text, i - 1);
    return opens && j < text.size() && u32view(U"：:，,").find(text[j]) != u32view::npos ? j - i : 0;
}

// As before, after 按 or 照 (按老规矩, 按照惯例, 照老样子): 照旧, so that no reader takes it
// for a grouping.
size_t as_before_at(u32view text, size_t i) {
    size_t by = word_of(text, i, {U"按照", U"按", U"照"});
    if (!by) return 0;
    size_t what = word_of(text, i + by, {U"老规矩", U"惯例", U"老样子", U"老习惯", U"以前的格式", U"之前的格式", U"老格式"});
    return what ? by + what : 0;
}

// At a party's request, after 按, 照 or 应 (按领导要求, 应老板的要求, 按照客户的意思): 应要求,
// so that no reader takes the party for a grouping.
size_t as_asked_at(u32view text, size_t i) {
    size_t by = word_of(text, i, {U"按照", U"按", U"照", U"应", U"根据"});
    if (!by) return 0;
    size_t j = i + by;
    size_t who = word_of(text, j, {U"老板", U"领导", U"客户", U"总部", U"上级", U"上面", U"经理", U"主管", U"老大", U"甲方",
                                   U"公司", U"财务", U"老师", U"你们", U"您"});
    if (!who) return 0;
    j += who;
    if (starts_at(text, j, U"的")) ++j;
    size_t what = word_of(text, j, {U"要求", U"意思", U"吩咐", U"指示", U"安排", U"需求"});
    return what ? j + what - i : 0;
}

// When a meeting or a deadline the figures are wanted for falls (老板明天开会要看, 周一例会要用,
// 明早汇报): no period of the data. The day is read as 届时 and the rest kept, so that the window
// reader does not take it; today only before a meeting (今天要看 may ask for today's figures).
size_t meeting_day_at(u32view text, size_t i) {
    size_t day = word_of(text, i, {U"明天", U"后天", U"明早", U"明晚", U"今晚", U"今天", U"下周一", U"下周二", U"下周三",
                                   U"下周四", U"下周五", U"周一", U"周二", U"周三", U"周四", U"周五", U"下周"});
    if (!day) return 0;
    size_t j = i + day;
    j += word_of(text, j, {U"上午", U"下午", U"晚上", U"早上", U"中午", U"一早"});
    size_t k = j + word_of(text, j, {U"要", U"得", U"就要", U"就得", U"还要"});
    size_t meeting = word_of(text, k, {U"开会", U"例会", U"周会", U"月会", U"晨会", U"早会", U"汇报", U"述职", U"复盘会",
                                       U"见客户", U"开评审会"});
    size_t deadline = word_of(text, k, {U"要用", U"要看", U"要交", U"交差", U"交", U"用", U"看"});
    bool today = text.compare(i, 2, U"今天") == 0 || text.compare(i, 2, U"今晚") == 0;
    if (meeting) return j - i;
    if (deadline && !today && k > j) return j - i;  // 明天要用: the verb after 要
    if (deadline && !today && (text.compare(k, 2, U"要用") == 0 || text.compare(k, 2, U"要看") == 0)) return j - i;
    return 0;
}

// A letter's salutation at a clause's start: whom it is addressed to, a colon and a greeting
// (尊敬的数据团队：您好, 王经理: 你好): 您好, so that no reader takes the addressee and the
// greeting for a field and its value.
size_t salutation_at(u32view text, size_t i) {
    if (i > 0 && !ends_clause(text, i - 1)) return 0;
    for (size_t j = i + 1; j < text.size() && j <= i + 12; ++j) {
        // A person's title greeted with no colon between (王经理您好：, 李总你好，).
        if (j <= i + 6 && (starts_at(text, j, U"您好") || starts_at(text, j, U"你好")) &&
            (ends_clause(text, j + 2) || (j + 2 < text.size() && (text[j + 2] == U'：' || text[j + 2] == U':'))))
            return j + 2 - i;
        if (text[j] == U'：' || text[j] == U':') {
            size_t k = j + 1;
            while (k < text.size() && rt::is_typed_blank(text[k])) ++k;
            size_t hello = word_of(text, k, {U"您好", U"你好", U"大家好", U"早上好", U"下午好", U"晚上好"});
            return hello ? k + hello - i : 0;
        }
        if (!rt::is_ideograph(text[j]) && !rt::is_typed_blank(text[j])) return 0;
    }
    return 0;
}

// The role a user story opens with (作为美国站运营，…, 身为品牌负责人，…, As a warehouse
// planner I want …): who asks, not what. The head and the role go; a value
// written into the role (美国站, 亚马逊) stays for its reader, as it narrows
// the rows the asker looks after, and a role with nothing else reads as 我 / I.
const std::initializer_list<u32view> kRoleHeads = {U"我作为", U"作为", U"身为", U"我是", U"本人是"};
// The role a user gives the assistant it writes to (你是数据分析师，…, 假设你是我们公司的运营总监，…,
// 请扮演库存专员，…): how to answer, not what. Read as a greeting; a value in it stays, as above.
const std::initializer_list<u32view> kAssistantHeads = {
    U"假设你是", U"假如你是", U"假定你是", U"设想你是", U"想象你是", U"现在你是", U"你现在是", U"你就是", U"你是",
    U"请你扮演", U"请扮演", U"你扮演", U"扮演", U"请你充当", U"请充当", U"你充当", U"充当", U"请你作为", U"你作为",
    U"请你当", U"你当", U"把你当成", U"把你当作", U"请你以", U"请以", U"你以", U"以"};
const std::initializer_list<u32view> kRoleCounts = {U"一名", U"一个", U"一位", U"名", U"个", U"位",
                                                    // whose assistant (我的数据分析师, 我们公司的运营总监)
                                                    U"我们公司的", U"我司的", U"公司的", U"我们的", U"咱们的", U"我的",
                                                    U"我们团队的", U"团队的", U"资深的", U"资深", U"专业的", U"专业"};
// The trades that name the asker, longest first where one ends another.
const std::initializer_list<u32view> kRoleNouns = {
    U"运营经理", U"运营总监", U"运营主管", U"运营专员", U"运营助理", U"运营", U"财务经理", U"财务主管", U"财务",
    U"会计",     U"出纳",     U"老板娘",   U"老板",     U"老总",     U"总经理", U"采购员",   U"采购经理", U"采购",
    U"买手",     U"负责人",   U"经理",     U"主管",     U"总监",     U"组长",   U"专员",     U"助理",     U"优化师",
    U"投手",     U"分析师",   U"计划员",   U"仓管员",   U"仓管",     U"客服",   U"店长",     U"店主",     U"卖家",
    U"产品经理", U"业务员",   U"合伙人",   U"实习生",   U"新人",     U"管理员", U"管理者",   U"操盘手",   U"主理人",
    U"同学",     U"同事",     U"小伙伴",
    // an agent that relays its seller's questions (我是店铺运营助手，代用户提问：…)
    U"助手", U"小助手", U"智能助手", U"智能体", U"机器人", U"代理", U"助理机器人", U"客服机器人",
    // the trades an assistant is asked to play (你是数据专家, 扮演财务顾问)
    U"专家", U"顾问", U"分析员", U"统计员", U"秘书", U"小秘书", U"参谋", U"军师", U"管家", U"会计师", U"审计师",
    U"精算师", U"AI", U"ai", U"模型", U"大模型", U"工程师"};
// The trade's own field, part of the role rather than a value (广告优化师, 品牌负责人, 供应链计划员).
const std::initializer_list<u32view> kRoleFields = {
    U"广告投放", U"广告", U"投放", U"品牌", U"产品", U"数据", U"库存", U"仓储", U"仓库", U"供应链", U"物流", U"站点",
    U"店铺",     U"渠道", U"平台", U"电商", U"跨境", U"市场", U"营销", U"商品", U"选品", U"计划", U"销售", U"财务",
    U"区域",     U"海外", U"业务", U"部门", U"团队", U"公司", U"运营", U"采购", U"客服", U"开发", U"设计"};

Audience role_clause(u32view text, size_t i) {
    if (i > 0 && !framing_pause(text[i - 1])) return {};
    size_t head = word_of(text, i, kRoleHeads);
    const bool assistant = !head;
    if (!head) head = word_of(text, i, kAssistantHeads);
    if (!head) return {};
    size_t j = i + head;
    while (j < text.size() && rt::is_typed_blank(text[j])) ++j;
    j += word_of(text, j, kRoleCounts);
    // The role ends where a pause or the asker's 我 follows a trade.
    for (size_t k = j; k < text.size() && k <= j + 10 && !framing_pause(text[k]); ++k) {
        size_t noun = word_of(text, k, kRoleNouns);
        if (!noun) continue;
        size_t e = k + noun;
        // 以 + a trade speaks as one (以财务的身份，…, 以分析师的角度) only with its tail.
        size_t tail = 0;
        if (assistant)
            for (u32view t : {U"的身份", U"身份", U"的角度", U"角度", U"的视角", U"视角"})
                if (starts_at(text, e, t)) {
                    tail = t.size();
                    break;
                }
        if (assistant && text[i + head - 1] == U'以' && !tail) return {};
        e += tail;
        if (e < text.size() && !framing_pause(text[e]) && (assistant || text[e] != U'我')) continue;
        size_t kept = k;
        for (bool more = true; more && kept > j;) {
            more = false;
            for (u32view f : kRoleFields)
                if (kept - j >= f.size() && text.compare(kept - f.size(), f.size(), f) == 0) {
                    kept -= f.size();
                    more = true;
                    break;
                }
        }
        // A newcomer (我是刚入职的新同事, 新来的运营) is read whole by the language's class of them.
        for (size_t c = j; c < kept; ++c)
            if (!assistant && u32view(U"新刚入来").find(text[c]) != u32view::npos) return {};
        u32 twin = kept > j ? u32(text.substr(j, kept - j)) : u32(assistant ? U"您好" : U"我");
        return {e - i, std::move(twin)};
    }
    return {};
}

// The purpose a user story closes with (以便安排客服排班, 用于月度结算, 好让我们决定备货量):
// what the asker will do with the figures, to the clause's end. Read as 用于参考, so that
// no reader takes the thing acted on for a grouping (以便评估渠道 groups by no channel) or a
// time (以便复盘大促). A purpose that could narrow or move the answer is left to the
// readers, which apply it or ask: a restriction, an exclusion, a comparison, a grouping
// word, a time, a code or a number (以便只看二部, 以便对比去年, 用于安排下周排班).
const std::initializer_list<u32view> kPurposeHeads = {U"以便于", U"以便", U"便于", U"用于", U"用来", U"为了",
                                                      U"好让", U"从而", U"进而", U"以利于", U"以供", U"为"};
const std::initializer_list<u32view> kPurposeWho = {U"我们", U"咱们", U"我", U"团队", U"大家", U"老板", U"公司"};
const std::initializer_list<u32view> kPurposeCan = {U"能够", U"能", U"可以", U"更好地", U"更好", U"及时", U"提前"};
// Decisions and actions, never a verb of looking or counting (核对, 算, 统计): what follows
// those is a figure looked at (以便核对浏览量 asks about 浏览量).
const std::initializer_list<u32view> kPurposeActs = {
    U"安排", U"调整", U"分配", U"决定", U"评估", U"复盘", U"结算", U"优化", U"规划", U"制定", U"准备", U"判断", U"考虑",
    U"决策", U"对账", U"做账", U"排班", U"补货", U"备货", U"加单", U"调价", U"定价", U"选品", U"跟进", U"改进", U"提升",
    U"控制", U"管控", U"申请", U"审批", U"沟通", U"报销", U"结账", U"报税", U"下单", U"调拨", U"发货", U"清仓", U"出价",
    U"竞价", U"整理", U"更新", U"设定", U"设置", U"确定", U"考核", U"付款", U"订货"};
const std::initializer_list<u32view> kPurposeCycles = {U"月度", U"季度", U"年度", U"周度", U"每周", U"每月", U"日常", U"后续",
                                                       U"下一步", U"接下来"};
// What makes a purpose's object content: restriction, exclusion, negation, comparison,
// grouping and each, time, and the places and units values are named by.
const u32view kPurposeContent = U"只仅光单除不非没排剔去刨扣看查按分各每比较对同环天日周月年季号今昨明前后上下本近去旬点站国部组店仓区";
// The time among them, and the festivals written with a place's character (国庆).
const u32view kPurposeTime = U"天日周月年季号今昨明前后上下本近去旬";
const std::initializer_list<u32view> kPurposeFestivals = {U"国庆", U"国庆节"};

// Whether the request around a context clause names its own period (烦请统计上季度…, 国庆七天各品牌…):
// a time in the context is then the occasion, not the window.
bool own_window(u32view text, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
        if (word_of(text, k, {U"上月", U"上个月", U"本月", U"这个月", U"上周", U"本周", U"这周", U"上季度", U"本季度",
                              U"今年", U"去年", U"昨天", U"今天", U"前天", U"至今", U"国庆", U"春节", U"黑五", U"双十一",
                              U"上半年", U"下半年", U"上旬", U"中旬", U"下旬"}))
            return true;
        if (k + 1 >= to) break;
        const bool numeral = u32view(U"0123456789一二两三四五六七八九十").find(text[k]) != u32view::npos;
        if ((text[k] == U'近' || text[k] == U'过') && u32view(U"0123456789一二两三四五六七八九十").find(text[k + 1]) != u32view::npos)
            return true;
        if (numeral && u32view(U"月日号天周").find(text[k + 1]) != u32view::npos) return true;
    }
    return false;
}

Audience purpose_clause(u32view text, size_t i) {
    size_t head = word_of(text, i, kPurposeHeads);
    if (!head) return {};
    size_t j = i + head;
    j += word_of(text, j, kPurposeWho);
    j += word_of(text, j, kPurposeCan);
    j += word_of(text, j, kPurposeCycles);
    if (j < text.size() && text[j] == U'的') ++j;
    size_t act = word_of(text, j, kPurposeActs);
    if (!act) return {};
    size_t e = j + act;
    bool timed = false;
    for (; e < text.size() && !framing_pause(text[e]); ++e) {
        char32_t c = text[e];
        if (e - j - act >= 10 || !rt::is_ideograph(c)) return {};
        if (size_t f = word_of(text, e, kPurposeFestivals)) {
            timed = true;
            e += f - 1;
            continue;
        }
        if (kPurposeTime.find(c) != u32view::npos) timed = true;
        else if (kPurposeContent.find(c) != u32view::npos) return {};
    }
    // A bare 为 heads a purpose only at a clause's start (为准备季度复盘，…).
    if (head == 1 && i > 0 && !framing_pause(text[i - 1])) return {};
    if (timed && !own_window(text, 0, i) && !own_window(text, e, text.size())) return {};
    // 是否 before a decision (决定是否加单) is the decision's, not a condition.
    return {e - i, U"用于参考"};
}

// A letter's context before its request: who needs the figures for what (月底要出报表，烦请…,
// 仓储这边需要核对库存：请…, 财务月结需要…): read as 用于参考 when a request of its own follows,
// so that no reader takes the occasion for a window or the team for a field. What could narrow
// the answer is left to the readers, and a time only goes when the request names its own period.
const std::initializer_list<u32view> kContextWhen = {U"月底", U"月初", U"月末", U"年底", U"年初", U"年末", U"季末",
                                                     U"周末", U"下周", U"明天", U"马上", U"最近"};
const std::initializer_list<u32view> kContextWho = {U"仓储", U"仓库", U"物控", U"物流", U"财务", U"运营", U"采购",
                                                    U"市场", U"销售", U"团队", U"公司", U"老板", U"领导", U"我们",
                                                    U"我", U"我们部门", U"部门"};
const std::initializer_list<u32view> kContextNeeds = {U"需要", U"要", U"得", U"准备"};
const std::initializer_list<u32view> kContextActs = {U"出报表", U"做报表", U"交报表", U"出报告", U"做报告", U"写报告",
                                                     U"核对", U"盘点", U"月结", U"结账", U"对账", U"做账", U"复盘",
                                                     U"汇报", U"开会", U"做预算", U"报税", U"做计划"};
const std::initializer_list<u32view> kRequestHeads = {U"烦请", U"请", U"麻烦", U"劳烦", U"辛苦", U"帮忙", U"能否",
                                                      U"可否"};

Audience context_clause(u32view text, size_t i) {
    if (i > 0 && !framing_pause(text[i - 1])) return {};
    size_t j = i;
    size_t when = word_of(text, j, kContextWhen);
    j += when;
    size_t who = word_of(text, j, kContextWho);
    j += who;
    if (who) j += word_of(text, j, {U"这边", U"那边", U"部"});
    size_t need = word_of(text, j, kContextNeeds);
    j += need;
    size_t act = word_of(text, j, kContextActs);
    if (!act || (!need && !who)) return {};
    size_t e = j + act;
    if (!need) {
        // 财务月结需要…: the need after the act, the request's figure after it.
        size_t after = word_of(text, e, {U"需要", U"要", U"需"});
        if (!after || !who) return {};
        return {e + after - i, U"需要"};
    }
    bool timed = when > 0;
    for (; e < text.size() && !framing_pause(text[e]); ++e) {
        char32_t c = text[e];
        if (e - j - act >= 6 || !rt::is_ideograph(c)) return {};
        if (kPurposeTime.find(c) != u32view::npos) timed = true;
        else if (kPurposeContent.find(c) != u32view::npos) return {};
    }
    size_t k = e;
    while (k < text.size() && framing_pause(text[k])) ++k;
    if (k == e || !word_of(text, k, kRequestHeads)) return {};
    if (timed && !own_window(text, 0, i) && !own_window(text, k, text.size())) return {};
    return {e - i, U"用于参考"};
}

// The English role: As a warehouse planner, As the UK ads manager.
u32 lower_word(u32view text, size_t i, size_t& end) {
    u32 w;
    end = i;
    while (end < text.size() && (latin(text[end]) || text[end] == U'-')) w += static_cast<char32_t>(std::tolower(static_cast<int>(text[end++])));
    return w;
}
const std::initializer_list<u32view> kEnglishRoles = {
    U"planner", U"manager", U"lead", U"analyst", U"operator", U"buyer", U"specialist", U"owner", U"director",
    U"head", U"seller", U"marketer", U"accountant", U"controller", U"executive", U"exec", U"ceo", U"cfo", U"coo",
    U"founder", U"boss", U"associate", U"coordinator", U"strategist", U"merchandiser", U"pm", U"officer",
    U"supervisor", U"vp", U"admin", U"clerk", U"purchaser", U"rep", U"member",
    // the trades an assistant is asked to play
    U"assistant", U"expert", U"consultant", U"advisor", U"adviser", U"helper", U"bot", U"agent", U"secretary",
    U"auditor", U"scientist", U"engineer", U"copilot"};
const std::initializer_list<u32view> kEnglishRoleFields = {
    U"warehouse", U"inventory", U"supply", U"chain", U"finance", U"financial", U"ads", U"ad", U"advertising",
    U"marketing", U"brand", U"product", U"category", U"account", U"regional", U"country", U"sales", U"ops",
    U"operations", U"e-commerce", U"ecommerce", U"data", U"senior", U"junior", U"channel", U"store", U"shop",
    U"site", U"marketplace", U"logistics", U"procurement", U"purchasing", U"team", U"business", U"growth",
    U"performance", U"ppc", U"general", U"project", U"program", U"planning", U"demand", U"stock", U"of", U"the"};

// The role a user gives the assistant (You are a data assistant., Act as my analyst., Pretend you are
// our finance lead,): how to answer, not what. Read as a greeting.
const std::initializer_list<std::initializer_list<u32view>> kAssistantHeadsEn = {
    {U"you", U"are"}, {U"youre"}, {U"act", U"as"}, {U"acting", U"as"}, {U"please", U"act", U"as"},
    {U"pretend", U"you", U"are"}, {U"pretend", U"to", U"be"}, {U"imagine", U"you", U"are"}, {U"assume", U"you", U"are"},
    {U"you", U"are", U"now"},
    {U"play", U"the", U"role", U"of"}, {U"take", U"the", U"role", U"of"}, {U"be"}, {U"as"}};

Audience english_role(u32view text, size_t i) {
    if (!(i == 0 || framing_pause(text[i - 1]))) return {};
    size_t end = longest_english_words(text, i, kAssistantHeadsEn);
    if (!end || end >= text.size() || !rt::is_typed_blank(text[end])) return {};
    size_t head_end;
    const bool assistant = lower_word(text, i, head_end) != U"as";
    size_t j = end;
    while (j < text.size() && rt::is_typed_blank(text[j])) ++j;
    u32 article = lower_word(text, j, end);
    if (article != U"a" && article != U"an" && article != U"the" && article != U"our" && article != U"my") return {};
    u32 kept;
    for (size_t words = 0, k = end; words < 5; ++words) {
        while (k < text.size() && rt::is_typed_blank(text[k])) ++k;
        size_t e;
        u32 w = lower_word(text, k, e);
        if (w.empty()) return {};
        if (std::find(kEnglishRoles.begin(), kEnglishRoles.end(), u32view(w)) != kEnglishRoles.end()) {
            if (e < text.size() && text[e] == U's') ++e;
            size_t after = e;
            // What the role looks after (manager for Germany, lead of the UK market), up to the
            // comma or the asker: kept for its reader as where the rows are (in Germany).
            size_t scope = after;
            while (scope < text.size() && rt::is_typed_blank(text[scope])) ++scope;
            size_t scope_end;
            u32 by = lower_word(text, scope, scope_end);
            if (by == U"for" || by == U"in" || by == U"of" || by == U"at") {
                size_t k2 = scope_end, last = scope_end;
                bool asker = false;
                for (size_t words2 = 0; words2 < 4; ++words2) {
                    while (k2 < text.size() && rt::is_typed_blank(text[k2])) ++k2;
                    size_t e2;
                    u32 w2 = lower_word(text, k2, e2);
                    asker = w2 == U"i" || w2 == U"we";
                    if (w2.empty() || asker) break;
                    k2 = last = e2;
                }
                if (last > scope_end && last < text.size() && (text[last] == U',' || asker)) {
                    if (!kept.empty()) kept += U' ';
                    kept += U"in";
                    kept += text.substr(scope_end, last - scope_end);
                    after = last;
                }
            }
            if (after < text.size() && (text[after] == U',' || (assistant && text[after] == U'.'))) ++after;
            else if (assistant && after < text.size() && !framing_pause(text[after])) return {};
            u32 twin = kept.empty() ? u32(assistant ? U"hi" : U"I") : kept;
            return {after - i, std::move(twin)};
        }
        if (std::find(kEnglishRoleFields.begin(), kEnglishRoleFields.end(), u32view(w)) == kEnglishRoleFields.end()) {
            // A word of no trade (US, Amazon) is kept for its reader.
            if (!kept.empty()) kept += U' ';
            kept += text.substr(k, e - k);
        }
        k = e;
    }
    return {};
}

// A question that may open with an English user story (As a …, Story: …).
bool may_hold_english_story(u32view q) {
    for (size_t i = 0; i + 2 < q.size(); ++i) {
        if ((q[i] == U'a' || q[i] == U'A') && (q[i + 1] == U's' || q[i + 1] == U'S') && rt::is_typed_blank(q[i + 2]) &&
            (i == 0 || !latin(q[i - 1])))
            return true;
        if ((q[i] == U's' || q[i] == U'S') && q.compare(i + 1, 4, U"tory") == 0) return true;
        // the role given to the assistant (You are a data assistant.)
        if (u32view(U"yYpPiIbBtT").find(q[i]) != u32view::npos && (i == 0 || framing_pause(q[i - 1])) &&
            english_role(q, i).length)
            return true;
    }
    return false;
}

}  // namespace harbex::kestrun::writing_detail
