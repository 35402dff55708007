#include "text/english_turns.hpp"
#include "text/english_slips.hpp"

#include "text/english_countries.hpp"
#include "text/lexicon.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

enum class Cond {
    any,
    tail,        // only where the clause ends after it, or a time word, a courtesy or another turn follows
    percent,     // only in a question that names a figure in percent, where the clause ends
    after_name,  // only after a word that is no preposition (Thanksgiving that day, not on that day)
    of_name,     // only after a possessive or a name as typed (developer's products, Aurora items)
    no_subject,  // only where no pronoun is its subject (US warehouse can sell, not we can sell)
    count,       // a count the lexicon holds for an id (order number): only where no article, asking word
                 // or possessive makes it one order's (the order number, which order number, 上个月的order number)
    uncounted,   // only where no count stands before it (the 3 best-selling brands ranks three, not one)
    between,     // only between two words of letters (brand x country), never beside a number (2 x 3)
    after_how,   // only where how opens its clause (how did Black Friday go, how are we doing on sales)
    no_person,   // only where no person is its subject (stock on the way, not I'm on the road)
    ad_owner,    // only after an owner or an ad type that opens its noun phrase (our ads, the SP ads),
                 // never after a preposition's (spend on our ads) nor after a platform (TikTok ads)
};

struct Turn {
    std::vector<u32> words;  // lower case; any blanks or a hyphen between two
    u32 to;
    Cond cond = Cond::any;
    bool verb = false;  // it opens with a verb of selling: never after a modal (we can sell how many)
    bool figure = false;  // it names its figure only where the question names none (what did we bring in);
                          // beside a named figure it is the verb of that figure and reads as nothing
};

bool letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool alnum(char32_t c) { return letter(c) || (c >= U'0' && c <= U'9'); }
bool blank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }
char32_t lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }
bool apostrophe(char32_t c) { return c == U'\'' || c == U'’'; }

// The word at j (letters and digits, or a lone %), lower case; its end in `end`.
u32 word_at(u32view q, size_t j, size_t& end) {
    end = j;
    if (j < q.size() && (q[j] == U'%' || q[j] == U'％')) {
        end = j + 1;
        return U"%";
    }
    u32 w;
    while (end < q.size() && alnum(q[end])) w += lower(q[end++]);
    return w;
}

u32 w32(const char* s) {
    u32 out;
    for (; *s; ++s) out += static_cast<char32_t>(*s);
    return out;
}

std::vector<u32> split(const char* phrase) {
    std::vector<u32> out;
    u32 w;
    for (const char* p = phrase;; ++p) {
        if (*p == ' ' || !*p) {
            if (!w.empty()) out.push_back(std::move(w));
            w.clear();
            if (!*p) break;
        } else {
            w += static_cast<char32_t>(*p);
        }
    }
    return out;
}

// The verbs of selling a Chinese writer puts after the place or the value (Germany sell how many).
const char* const kSellVerbs[] = {"sell", "sells", "sold", "selling", "sale"};
// The units of pieces and of orders after how many.
const char* const kPieces[] = {"piece", "pieces", "pcs", "pc", "unit", "units", "item", "items"};
const char* const kOrders[] = {"order", "orders", "single", "singles"};

std::vector<Turn> build_turns() {
    std::vector<Turn> out;
    auto add = [&](const char* from, const u32& to, Cond cond = Cond::any) {
        std::vector<u32> words = split(from);
        bool verb = words.front().rfind(U"sel", 0) == 0 || words.front() == U"sold" || words.front() == U"sale";
        out.push_back({std::move(words), to, cond, verb});
    };
    auto add_s = [&](const std::string& from, const u32& to, Cond cond = Cond::any) { add(from.c_str(), to, cond); };

    // An amount closing its clause (sales how many, ad fee how much), after a verb of selling or not:
    // 卖了多少 is the pieces, 卖了多少钱 the amount.
    struct Amount {
        std::string from;
        u32 to;
        Cond cond;
    };
    std::vector<Amount> amounts = {
        {"how many", U"多少", Cond::tail}, {"how much", U"多少", Cond::tail},
        {"how much money", U"多少钱", Cond::any}, {"how many money", U"多少钱", Cond::any},
        {"how much percent", U"多少", Cond::percent}, {"how many percent", U"多少", Cond::percent},
        {"how much %", U"多少", Cond::percent}, {"how many %", U"多少", Cond::percent},
        {"how much percentage", U"多少", Cond::percent}, {"what percent", U"多少", Cond::percent},
        {"what percentage", U"多少", Cond::percent},
    };
    for (const char* p : kPieces) amounts.push_back({std::string("how many ") + p, U"多少件", Cond::tail});
    for (const char* o : kOrders) amounts.push_back({std::string("how many ") + o, U"多少单", Cond::tail});
    for (const Amount& a : amounts) {
        add_s(a.from, a.to, a.cond);
        if (a.cond == Cond::percent) continue;
        for (const char* v : kSellVerbs) add_s(std::string(v) + " " + a.from, U"卖了" + a.to, a.cond);
    }

    // Superlatives and comparatives made with most / more (most high, more good).
    struct Degree {
        const char* word;
        u32 most, more;
    };
    // Read as the English superlative, which the readers rank by the figure after any field word.
    const Degree degrees[] = {
        {"high", U"highest", U"higher"}, {"highest", U"highest", U"higher"}, {"big", U"highest", U"higher"},
        {"low", U"lowest", U"lower"},    {"lowest", U"lowest", U"lower"},    {"small", U"lowest", U"lower"},
        {"good", U"best", U"better"},    {"best", U"best", U"better"},       {"well", U"best", U"better"},
        {"better", U"best", U"better"},  {"bad", U"worst", U"worse"},        {"worst", U"worst", U"worse"},
        {"poor", U"worst", U"worse"},    {"many", U"most", U"more"},         {"much", U"most", U"more"},
        {"few", U"least", U"less"},      {"little", U"least", U"less"},      {"less", U"least", U"less"},
    };
    for (const Degree& d : degrees) {
        add_s(std::string("most ") + d.word, d.most);
        add_s(std::string("more ") + d.word, d.more);
    }

    // Who or which with a comparative, the verb of selling between or not (Walmart and Temu who sell
    // more → 谁卖得多): a comparison of the values named.
    struct Compared {
        const char* word;
        u32 to;
    };
    const Compared compared[] = {
        {"more", U"多"},      {"more many", U"多"}, {"most", U"最多"},     {"less", U"少"},
        {"fewer", U"少"},     {"higher", U"高"},    {"more high", U"高"},  {"lower", U"低"},
        {"more low", U"低"},  {"better", U"好"},    {"more good", U"好"},  {"worse", U"差"},
        {"more bad", U"差"},  {"bigger", U"多"},
    };
    const std::pair<const char*, u32> subjects[] = {{"who", U"谁"},          {"who is", U"谁"},
                                                    {"which", U"哪个"},      {"which is", U"哪个"},
                                                    {"which one", U"哪个"},  {"which one is", U"哪个"}};
    for (const auto& [subject, twin] : subjects)
        for (const Compared& c : compared) {
            add_s(std::string(subject) + " " + c.word, twin + c.to, Cond::tail);
            for (const char* v : {"sell", "sells", "sold"})
                add_s(std::string(subject) + " " + v + " " + c.word, twin + U"卖得" + c.to, Cond::tail);
        }
    // The bare verb and its degree after the value (which country sell most).
    const Compared sold[] = {{"most", U"最多"},     {"the most", U"最多"}, {"best", U"最好"},  {"the best", U"最好"},
                             {"more", U"多"},       {"less", U"少"},       {"least", U"最少"}, {"the least", U"最少"},
                             {"worst", U"最差"},    {"the worst", U"最差"}, {"most good", U"最好"},
                             {"most well", U"最好"}, {"well", U"好"},      {"good", U"好"},    {"bad", U"差"}};
    for (const char* v : {"sell", "sells", "sold"})
        for (const Compared& c : sold) add_s(std::string(v) + " " + c.word, U"卖得" + c.to, Cond::tail);

    // Figures named in the Chinese way (订单量 as order number, 可售 as can sell).
    for (const char* w : {"order num", "orders number", "orders num", "order amount number", "order many"})
        add(w, U"订单量");
    add("order number", U"订单量", Cond::count);
    add("order numbers", U"订单量", Cond::count);
    for (const char* w : {"sell number", "sell count", "sell qty", "sell quantity", "sold number", "sold count",
                          "sale qty", "sale quantity", "sale number", "sale count", "sell volume", "selling number",
                          "selling qty", "sell piece", "sell pieces"})
        add(w, U"销量");
    for (const char* w : {"sell money", "sell amount", "sale money", "sales money", "selling money", "sold money",
                          "sale amount"})
        add(w, U"销售额");
    for (const char* w : {"ad fee", "ads fee", "ad fees", "ads fees", "advertise fee", "advertising fee", "ad money",
                          "ads money", "promotion fee", "promote fee"})
        add(w, U"广告费");
    for (const char* w : {"profit rate", "gross rate", "gross profit percent", "gross percent", "margin percent"})
        add(w, U"毛利率");
    for (const char* w : {"can sell stock", "can sell inventory", "can sell qty", "can sell quantity", "can sell goods",
                          "can sell number", "can sale stock", "available sell stock"})
        add(w, U"可售库存", Cond::no_subject);
    for (const char* w : {"can sell how many days", "can sell how many day", "can sell how long", "can sell how much days",
                          "can sell how much day", "still can sell how many days", "stock can sell how many days"})
        add(w, U"还能卖几天", Cond::no_subject);
    add("can sell", U"可售", Cond::no_subject);
    add("can sale", U"可售", Cond::no_subject);
    for (const char* w : {"on the way stock", "on the way inventory", "on way stock", "on way inventory", "on road stock",
                          "on the road stock", "on the way goods", "on the way qty", "in road stock"})
        add(w, U"在途库存");
    for (const char* w : {"on the way", "on way", "on the road", "on road"}) add(w, U"在途", Cond::no_person);

    // The day or week of a named day, after it (Thanksgiving that day).
    add("that day", U"当天", Cond::after_name);
    add("that week", U"那周", Cond::after_name);
    add("those days", U"那几天", Cond::after_name);
    add("that few days", U"那几天", Cond::after_name);

    // A request in Chinese word order: the language, not the question.
    for (const char* w : {"give me look", "give me see", "give me check", "give me a look", "give me look look",
                          "give me see see", "give i see", "give i look", "give me have a look", "let me see",
                          "let me look", "let me check", "let me see see", "let me look look", "show me look",
                          "show me see", "for me see", "for me look", "look look", "see see", "look see",
                          "give me know", "let me know", "i want know", "i want see", "i wanna know", "want know",
                          "i need know", "need know", "i want look", "wanna see", "i want check", "gimme", "lemme see",
                          "lemme look", "lemme check", "lemme know", "gimme see", "gimme look"})
        add(w, U"给我看看");
    for (const char* w : {"help me check", "help me see", "help me look", "help me find", "help me pull", "help me count",
                          "help me calculate", "help me get", "help me check check", "help me look look",
                          "help me see see", "help me search", "help me query", "check check", "check one check",
                          "check a check", "check one time"})
        add(w, U"帮我查一下");
    for (const char* w : {"put together see", "put together look", "put together", "put together show",
                          "together see", "together look", "put one place see", "put in one see", "all together see",
                          "put side by side", "side by side see", "put all together see"})
        add(w, U"放一起看");

    // Verbs of booking and closing, with their auxiliaries (what did we book in sales): nothing of the
    // question; how much asks on as typed.
    for (const char* w : {"did we book", "have we booked", "we booked", "we have booked", "we've booked", "did we do",
                          "have we done", "did we get", "have we got", "we got", "we've got", "did we rack up", "we racked up", "did we clock", "we clocked",
                          "did we generate", "we generated", "did we close at", "close at", "closed at", "closing at",
                          "end at", "ended at", "end up at", "ended up at", "land at", "landed at", "come in at",
                          "came in at", "come out at", "came out at", "did we book in", "did we post", "we posted"})
        add(w, U"");
    // The trade's spending verbs after the ad figure they spend (how much ad spend did we burn):
    // the figure; burn with no object, or with another, stays as typed.
    for (const char* f : {"ad spend", "ad spending", "spend", "ad fees", "ad fee", "ad costs", "ad cost", "ppc spend"})
        for (const char* v : {"burn", "blow", "sink", "pour", "throw", "drop", "pump"})
            for (const char* s : {"we", "you", "they"})
                add_s(std::string(f) + " did " + s + " " + v, w32(f));
    // ---- the trade's phrasal verbs: money coming in, money spent on ads, goods going out, stock
    // Money coming in (how much did we bring in, what the US pulled in last week, we raked in, how
    // much did Japan gross): the money taken, 销售额, where the question names no figure; beside a
    // named figure (how much profit did we bring in) the verb of it. Asked with its auxiliary and a
    // subject it reads wherever it stands; alone, only where its clause ends on it. Make, earn and
    // net stay as typed: the takings or a profit, and net profit is no field of the catalogue.
    {
        struct Earning {
            const char *base, *past, *participle, *ing;
        };
        const Earning earning[] = {{"bring in", "brought in", "brought in", "bringing in"},
                                   {"pull in", "pulled in", "pulled in", "pulling in"},
                                   {"rake in", "raked in", "raked in", "raking in"},
                                   {"take in", "took in", "taken in", "taking in"},
                                   {"haul in", "hauled in", "hauled in", "hauling in"},
                                   {"ring up", "rang up", "rung up", "ringing up"},
                                   {"gross", "grossed", "grossed", "grossing"}};
        const char* const subjects[] = {"we", "you", "they", "i", "it", "the team", "the business", "the store"};
        auto figure = [&](const std::string& from, Cond cond) {
            add_s(from, U"销售额", cond);
            out.back().figure = true;
        };
        for (const Earning& e : earning) {
            for (const char* s : subjects) {
                for (const char* aux : {"did", "do", "does"}) figure(std::string(aux) + " " + s + " " + e.base, Cond::any);
                for (const char* aux : {"have", "has", "had"})
                    figure(std::string(aux) + " " + s + " " + e.participle, Cond::any);
                for (const char* be : {"are", "is", "were", "was"}) figure(std::string(be) + " " + s + " " + e.ing, Cond::any);
                figure(std::string(s) + " " + e.past, Cond::any);
            }
            // The bare verb (gross alone is the figure's word: gross margin, gross sales).
            if (std::string(e.base) != "gross") figure(e.base, Cond::tail);
            for (const char* form : {e.past, e.ing}) figure(form, Cond::tail);
        }
    }
    // The ads as the topic, after their owner or their type (how many clicks did our SP ads get,
    // the ads' impressions): 广告, as 我们的广告 is read.
    for (const char* w : {"ads", "ad", "adverts", "advert", "advertisements", "sponsored ads", "ad campaigns"})
        add(w, U"广告", Cond::ad_owner);
    // Money put into the ads by the trade's verbs: read by spent_on_ads, which takes the many
    // forms of the phrase without a row for each.
    // Goods going out (how many units did we push, what went out the door last week): sold, as
    // move is, where the clause ends on the verb. Ship stays as typed: 发货 is no field.
    for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char32_t*>>{
             {"push", U"sell"}, {"pushed", U"sold"}, {"pushing", U"selling"}, {"go out the door", U"sell"},
             {"goes out the door", U"sells"}, {"went out the door", U"sold"}, {"gone out the door", U"sold"},
             {"going out the door", U"selling"}, {"flew off the shelves", U"sold"}, {"fly off the shelves", U"sell"},
             {"flying off the shelves", U"selling"}})
        add(from, to, Cond::tail);
    // Stock on its way, named with the goods (stock in transit, units that are on the water,
    // inventory currently en route): the stock in transit alone, as 在途库存, never with the stock on hand.
    {
        const char* const goods[] = {"stock", "inventory", "units", "goods", "items", "pieces", "pcs", "qty"};
        const char* const links[] = {"", "is ", "are ", "currently ", "is currently ", "are currently ", "still ",
                                     "is still ", "are still ", "that is ", "that are ", "we have ", "we've got "};
        const char* const ways[] = {"in transit", "on the water", "on the way", "en route", "on its way",
                                    "on their way", "inbound"};
        for (const char* g : goods)
            for (const char* l : links)
                for (const char* w : ways) add_s(std::string(g) + " " + l + w, U"在途库存");
        for (const char* w : {"on the water", "on water"}) add(w, U"在途", Cond::no_person);
    }
    // Where the stock sits (stock sitting in our warehouses, what's parked at FBA): in or at the
    // place, which the value readers read; left over after what we have (stock we have left) is nothing.
    for (const char* v : {"sitting", "sits", "sit", "sat", "lying", "parked", "stored", "held", "kept"})
        for (const char* p : {"in", "at"}) add_s(std::string(v) + " " + p, w32(p));
    for (const char* w : {"do we have left", "we have left", "have left", "has left", "got left", "left over"})
        add(w, U"", Cond::tail);
    // A figure broken out by a field (broken out per country, bucketed by week, sliced across
    // channels, segmented by brand): the preposition, which the groupings read with the field.
    {
        const char* const verbs[] = {"broken", "broke", "break", "breaking", "bucketed", "bucketted", "bucket",
                                     "segmented", "segment", "sliced", "slice", "grouped", "group", "split",
                                     "splitted", "laid", "lay", "organized", "organised"};
        const char* const particles[] = {"", "out ", "down ", "up "};
        const char* const preps[] = {"by", "per", "across", "for each", "by each", "into"};
        for (const char* v : verbs)
            for (const char* pa : particles)
                for (const char* pr : preps) {
                    if (!*pa && std::string(pr) == "into") continue;  // split into two halves
                    add_s(std::string(v) + " " + pa + pr, std::string(pr) == "into" ? U"by" : w32(pr));
                }
        // A field said twice around by (country by country, store by store): by that field.
        for (const lexicon::Name& n : lexicon::names()) {
            if (n.kind != lexicon::Kind::field || n.name.empty()) continue;
            if (!std::all_of(n.name.begin(), n.name.end(), [](char32_t c) { return c >= U'a' && c <= U'z'; }))
                continue;
            std::string ascii(n.name.begin(), n.name.end());
            add_s(ascii + " by " + ascii, U"by " + n.name);
        }
    }
    // What we sold, asked with the figure named beside it (what did we sell in total last week,
    // revenue-wise): the figure is the question; alone it is the money taken (what_sold below).
    for (const char* w : {"what did we sell", "what have we sold", "what we sold", "what did we sell in total",
                          "what have we sold in total"})
        add(w, U"");
    // A figure before wise (revenue-wise, margin wise, orders wise): in terms of that figure, the
    // figure alone; a field before it is a grouping (country wise), read with the seller words.
    for (const lexicon::Name& n : lexicon::names()) {
        if (n.kind != lexicon::Kind::metric || n.name.empty()) continue;
        std::string ascii;
        for (char32_t c : n.name) ascii += (c >= U'a' && c <= U'z') || c == U' ' ? static_cast<char>(c) : '\0';
        if (ascii.find('\0') != std::string::npos) continue;
        add_s(ascii + " wise", n.name);
    }
    // Hedges and courtesy around the question.
    for (const char* w : {"if possible", "if you can", "if you could", "when you get a chance", "when you have a chance",
                          "when you have time", "when you get time", "when you can", "when you are free",
                          "when you're free", "at your convenience", "no rush", "no hurry", "roughly", "approximately",
                          "approx", "ballpark", "rough number", "just roughly", "real quick", "quickly",
                          "much appreciated", "appreciate it", "thanks in advance", "thank you in advance", "tia",
                          "cheers", "i wonder", "i was wondering", "wondering", "by any chance", "do me a favor",
                          "do me a favour", "a quick one", "quick one", "do you know", "any idea", "just checking",
                          "just wondering", "just curious", "curious", "quick check", "sanity check on"})
        add(w, U"");
    // ---- superlatives of selling and layouts of values
    // The one that sells best or worst, named as a seller (our best seller, the top-selling brand,
    // the worst seller): the top or the bottom by the sales, as 卖得最好 and 卖得最差. The plural
    // (our best sellers) names no count and stays as typed.
    for (const char* lead : {"best", "top", "biggest", "number one", "no 1", "#1"})
        for (const char* noun : {"seller", "selling"})
            add_s(std::string(lead) + " " + noun, U"卖得最好的", Cond::uncounted);
    for (const char* lead : {"worst", "weakest", "slowest", "bottom"})
        for (const char* noun : {"seller", "selling"}) add_s(std::string(lead) + " " + noun, U"卖得最差的", Cond::uncounted);
    // Values laid out one row each (side by side, next to each other, one row each, each on its own
    // line): 分别, which gives each named value its row; alone it shows nothing more.
    for (const char* w : {"side by side", "next to each other", "beside each other", "alongside each other",
                          "one row each", "a row each", "one line each", "a line each", "row by row",
                          "each on its own row", "each on its own line", "each in its own row", "in separate rows",
                          "in separate lines", "on separate rows", "on separate lines"})
        add(w, U"分别");
    // A follow-up of another value (US sales last week, what about Germany): and, as a 呢 after it
    // asks the same figure for that value.
    for (const char* w : {"what about", "how about"}) add(w, U"and");
    // The periods to date that the time reader reads in Chinese (quarter-to-date as 季初至今).
    add("quarter to date", U"季初至今");
    add("week to date", U"本周至今");
    // The snapshot a stock question is read on (as of the latest snapshot, in the current snapshot): 最新快照,
    // the snapshot datasets' default day.
    for (const char* lead : {"as of the", "as at the", "at the", "in the", "from the", "on the", "per the", "the", ""})
        for (const char* which : {"latest", "most recent", "newest", "current", "last"})
            add_s(std::string(lead) + (*lead ? " " : "") + which + " snapshot", U"最新快照");
    // A thing's goods after its possessive or its name (developer's products, Aurora items): the thing.
    for (const char* w : {"products", "items", "goods", "merchandise", "stuff"})
        add(w, U"", Cond::of_name);

    // ---- numbers in words, periods and the glue of an English question
    // A number in words is its digits wherever a count is read (top fifteen, the last twenty-one days,
    // a dozen SKUs, a couple of weeks): eleven to ninety-nine, the tens joined to a unit by a blank or
    // a hyphen. One to ten stay as typed: every reader knows them, and one is also a pronoun (which one).
    static const char* const kUnits[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    static const char* const kTeens[] = {"eleven",  "twelve",  "thirteen",  "fourteen", "fifteen",
                                         "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const kTens[] = {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    auto digits = [](int n) { return w32(std::to_string(n).c_str()); };
    for (int k = 0; k < 9; ++k) add(kTeens[k], digits(11 + k));
    for (int t = 0; t < 8; ++t) {
        add(kTens[t], digits(20 + 10 * t));
        for (int u = 0; u < 9; ++u) add_s(std::string(kTens[t]) + " " + kUnits[u], digits(21 + 10 * t + u));
    }
    for (const char* w : {"a dozen", "dozen", "one dozen"}) add(w, U"12");
    add("half a dozen", U"6");
    add("two dozen", U"24");
    // A couple and a pair are two (the last couple of weeks, a pair of brands); a few and several name
    // no count and stay as typed.
    for (const char* w : {"a couple of", "couple of", "a couple", "couple", "a pair of", "pair of"}) add(w, U"2");
    // Half a year back (the last half year, past half a year): 近半年.
    for (const char* by : {"", "over ", "for ", "in ", "during ", "within "})
        for (const char* lead : {"last", "past", "previous", "the last", "the past", "the previous"})
            for (const char* half : {"half year", "half a year"})
                add_s(std::string(by) + lead + " " + half, U"近半年");
    // The weekend just gone (this past weekend, the most recent weekend) and the one before it.
    for (const char* w : {"this past weekend", "the past weekend", "past weekend", "the most recent weekend",
                          "most recent weekend", "the latest weekend", "the weekend just gone"})
        add(w, U"last weekend");
    for (const char* w : {"the weekend before last", "weekend before last", "the weekend before last weekend"})
        add(w, U"上上周末");
    // A period up to yesterday (through yesterday, as of yesterday, up to yesterday): 截至昨天.
    for (const char* w : {"through yesterday", "thru yesterday", "as of yesterday", "as at yesterday",
                          "up to yesterday", "up until yesterday", "until yesterday", "till yesterday",
                          "up through yesterday", "including yesterday"})
        add(w, U"截至昨天");
    // The same period a year before (the same week last year) and the quarter so far, as the
    // comparison and the period the time reader reads in Chinese.
    for (const char* the : {"the ", ""}) {
        add_s(std::string(the) + "same week last year", U"去年同周");
        add_s(std::string(the) + "same month last year", U"去年同月");
        add_s(std::string(the) + "same quarter last year", U"去年同季度");
        add_s(std::string(the) + "same day last year", U"去年同日");
    }
    for (const char* w : {"since the start of the quarter", "since the start of this quarter",
                          "since the beginning of the quarter", "since the beginning of this quarter",
                          "since quarter start"})
        add(w, U"季初至今");
    // The last week of a month (the last week of November, the final week of last month): its last
    // seven days, as 11月最后一周; last week alone is the week before this one.
    static const char* const kMonths[][2] = {{"january", "jan"}, {"february", "feb"}, {"march", "mar"},
                                             {"april", "apr"},   {"may", ""},         {"june", "jun"},
                                             {"july", "jul"},    {"august", "aug"},   {"september", "sep"},
                                             {"october", "oct"}, {"november", "nov"}, {"december", "dec"}};
    for (const char* lead : {"the last", "last", "the final", "final"}) {
        for (int m = 0; m < 12; ++m)
            for (const char* name : kMonths[m])
                if (*name) add_s(std::string(lead) + " week of " + name, digits(m + 1) + U"月最后一周");
        add_s(std::string(lead) + " week of last month", U"上月最后一周");
        add_s(std::string(lead) + " week of this month", U"本月最后一周");
    }
    // A trend is the figure day by day, as 趋势 (daily sales trend, the orders trend last month).
    for (const char* w : {"trend", "trends", "trendline", "trend line", "over time"}) add(w, U"趋势");
    // A dashboard, a report's other names and the stats of a figure, as their Chinese words: 看板
    // with the figures named, 数据 after them (orders stats); KPIs alone name all the figures (全部指标).
    for (const char* w : {"dashboard", "dash board", "scorecard", "score card"}) add(w, U"看板");
    // A daily dashboard shows the days (每日看板), as a daily trend does; a daily report is the one sent each day.
    for (const char* w : {"daily dashboard", "daily dash board", "daily scorecard", "day by day dashboard"})
        add(w, U"每日看板");
    // A breakdown or a split of a figure (a breakdown of ad spend by country): 拆一下, which the field it
    // is split by makes a grouping and which alone stays asked. A snapshot or a rundown of a figure
    // is the figure.
    for (const char* w : {"a breakdown of", "the breakdown of", "breakdown of", "a split of", "the split of",
                          "a full breakdown of", "a quick breakdown of"})
        add(w, U"拆一下");
    for (const char* w : {"a snapshot of", "a quick snapshot of", "quick snapshot of", "snapshot of", "a rundown of",
                          "a quick rundown of", "rundown of", "a quick look at", "quick look at"})
        add(w, U"");
    for (const char* w : {"stats", "statistics", "data", "metrics", "performance", "results", "result"})
        add(w, U"数据", Cond::after_name);
    for (const char* w : {"kpi", "kpis", "all kpis", "all the kpis", "all metrics", "all the metrics"})
        add(w, U"全部指标");
    // How a period or a value went (how did Thanksgiving week go, how are we doing on orders): 怎么样,
    // only where how opens the clause.
    for (const char* w : {"go", "goes", "going", "went", "do", "does", "doing", "did", "perform", "performs",
                          "performing", "performed", "look", "looks", "looking", "fare", "fared", "faring",
                          "doing on", "doing with", "doing for", "looking on", "looking for", "trending"})
        add(w, U"怎么样", Cond::after_how);
    add("hows", U"how is");  // how's typed without its apostrophe
    // Two fields crossed with a letter x (brand x country): ×, which is read between the fields.
    add("x", U"×", Cond::between);
    // British verbs of selling (how many did we flog, which brand shifted the most): the verb
    // sell in its form. Move is read only where its clause ends on it (below): stock moves
    // between warehouses too.
    for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char32_t*>>{
             {"flog", U"sell"}, {"flogs", U"sells"}, {"flogged", U"sold"}, {"flogging", U"selling"},
             {"shift", U"sell"}, {"shifts", U"sells"}, {"shifted", U"sold"}, {"shifting", U"selling"},
             {"offload", U"sell"}, {"offloaded", U"sold"}})
        add(from, to);
    // Move and sell through as selling where the clause ends on the verb (how many units did the UK
    // move last month, what sold through this week); moved to or between a warehouse stays a transfer.
    for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char32_t*>>{
             {"move", U"sell"}, {"moves", U"sells"}, {"moved", U"sold"}, {"sell through", U"sell"},
             {"sells through", U"sells"}, {"sold through", U"sold"}})
        add(from, to, Cond::tail);
    // A breakdown asked with the verb (break down the takings by channel, split out orders by
    // country): 拆一下, as a breakdown of.
    for (const char* w : {"break down", "break out", "split out", "break it down", "break them down"})
        add(w, U"拆一下");
    // What a figure came to (what did total sales come to, what the takings added up to): the
    // figure, where its clause ends.
    for (const char* w : {"come to", "came to", "comes to", "come out at", "came out at", "add up to", "added up to",
                          "adds up to", "amount to", "amounted to", "amounts to", "total up to"})
        add(w, U"", Cond::tail);
    // British and American courtesy around the question (if you would, when you get a moment).
    for (const char* w : {"if you would", "if you would be so kind", "if you please", "if you do not mind",
                          "if you dont mind", "if you would not mind", "if you wouldnt mind", "would you mind",
                          "when you get a moment", "when you have a moment", "when you get a sec",
                          "when you get a minute", "if it is no bother", "no bother", "much obliged", "ta very much",
                          "cheers mate", "thanks mate", "if that is ok", "if thats ok", "if that is alright",
                          "if thats alright", "if at all possible"})
        add(w, U"");

    // ---- the amounts in each row's own currency (original currency sales, sales in their own
    // currencies, local-currency revenue): 原币销售额, which the seller words and the currency
    // reader read; the currency field comes in as its grouping.
    {
        const char* const leads[] = {"original", "local", "own", "native", "home"};
        const char* const currencies[] = {"currency", "currencies"};
        const char* const amounts[] = {"sales", "sale", "revenue", "revenues", "sales amount", "sales amounts",
                                       "turnover", "gmv", "takings"};
        const char* const owners[] = {"", "the ", "their ", "its ", "each ", "their own ", "its own "};
        for (const char* lead : leads)
            for (const char* currency : currencies)
                for (const char* amount : amounts) {
                    add_s(std::string(lead) + " " + currency + " " + amount, U"原币销售额");
                    for (const char* owner : owners)
                        for (const char* by : {"in", "at"})
                            add_s(std::string(amount) + " " + by + " " + owner + lead + " " + currency, U"原币销售额");
                }
    }
    return out;
}

const std::unordered_map<u32, std::vector<const Turn*>>& turns_by_first() {
    static const auto& index = rt::make_kept<std::unordered_map<u32, std::vector<const Turn*>>>([] {
        static const std::vector<Turn>& turns = rt::make_kept<std::vector<Turn>>(build_turns());
        std::unordered_map<u32, std::vector<const Turn*>> out;
        for (const Turn& t : turns) out[t.words.front()].push_back(&t);
        for (auto& [first, list] : out)
            std::stable_sort(list.begin(), list.end(),
                             [](const Turn* a, const Turn* b) { return a->words.size() > b->words.size(); });
        return out;
    }());
    return index;
}

const std::unordered_set<u32>& word_set(std::initializer_list<const char*> words) {
    auto* set = new std::unordered_set<u32>();
    for (const char* w : words) set->insert(w32(w));
    return *set;
}

// Money put into the ads by the trade's verbs (how much did we burn on ads, what we poured into
// PPC, sank into SP campaigns): spent on the ads, which the seller words read as the ad spend.
// Only the ads as the object: burn or put into anything else stays as typed. The phrase is a
// verb, a preposition, an optional owner, an optional ad type and the ads; its tails (all but
// the verb) are kept once, longest first, and tried only after one of the verbs.
const std::unordered_set<u32>& spending_verbs() {
    static const auto& set = word_set({"burn", "burned", "burnt", "burning", "burns", "put", "puts", "putting", "pour",
                                       "poured", "pouring", "pours", "sink", "sank", "sunk", "sinking", "sinks",
                                       "throw", "threw", "thrown", "throwing", "blow", "blew", "blown", "blowing",
                                       "drop", "dropped", "dropping", "invest", "invested", "investing", "splash",
                                       "splashed", "splurge", "splurged", "pump", "pumped", "pumping", "plough",
                                       "ploughed", "plow", "plowed"});
    return set;
}

const std::vector<Turn>& spending_tails() {
    static const std::vector<Turn>& tails = rt::make_kept<std::vector<Turn>>([] {
        std::vector<Turn> out;
        const char* const preps[] = {"on", "into", "in", "at", "toward", "towards"};
        const char* const owners[] = {"", "the ", "our ", "my ", "their "};
        const char* const ads[] = {"ads", "ad", "advertising", "adverts", "advertisements", "ppc", "marketing",
                                   "promotion", "promotions", "ad campaigns", "sponsored ads", "paid ads"};
        for (const char* p : preps)
            for (const char* o : owners)
                for (const char* a : ads) {
                    const std::string tail = std::string(p) + " " + o;
                    out.push_back({split((tail + a).c_str()), w32((std::string("spent on ") + a).c_str())});
                    // The ad type before them (poured into SP ads): that type's spend.
                    for (const char* type : {"sp", "sb", "sd"})
                        out.push_back({split((tail + type + " " + a).c_str()), w32(type) + U" ad spend"});
                }
        std::stable_sort(out.begin(), out.end(), [](const Turn& a, const Turn& b) { return a.words.size() > b.words.size(); });
        return out;
    }());
    return tails;
}

size_t fit_words(const Turn& t, u32view q, size_t at);

// The tail that makes the words at `at`, opened by `first`, money put into the ads, and where
// it ends; with `clear_end`, none that a '_' follows (the table's rows are skipped so).
const Turn* spending_at(u32view q, size_t at, const u32& first, bool clear_end, size_t& stop) {
    size_t j;
    word_at(q, at, j);
    if (!spending_verbs().count(first)) {
        if (first != U"shell" && first != U"shelled" && first != U"fork" && first != U"forked") return nullptr;
        size_t k = j;
        while (k < q.size() && (blank(q[k]) || q[k] == U'-')) ++k;
        size_t e;
        if (k == j || word_at(q, k, e) != U"out") return nullptr;
        j = e;
    }
    size_t from = j;
    while (j < q.size() && (blank(q[j]) || q[j] == U'-')) ++j;
    if (j == from) return nullptr;
    for (const Turn& t : spending_tails()) {
        stop = fit_words(t, q, j);
        if (!stop || (clear_end && stop < q.size() && q[stop] == U'_')) continue;
        return &t;
    }
    return nullptr;
}

// What may follow an amount closing its clause: a time word, a courtesy, a request, a joining word.
const std::unordered_set<u32>& tail_words() {
    static const auto& set = word_set({"last", "this", "past", "previous", "yesterday", "today", "now", "so", "in", "on",
                                       "for", "at", "by", "from", "during", "ytd", "mtd", "qtd", "wtd", "please", "pls",
                                       "plz", "thanks", "thx", "thank", "ok", "okay", "ah", "la", "lah", "ya", "yeah",
                                       "each", "every", "per", "until", "till", "up", "total", "altogether", "overall",
                                       "respectively", "separately", "asap", "currently", "right", "then", "and", "or",
                                       "vs", "versus", "compared", "compare", "than", "together", "there", "give", "help", "let",
                                       "show", "put", "look", "see", "check", "piece", "pieces", "pcs",
                                       // the closing particles of Singapore and Malaysian English
                                       "lah", "leh", "lor", "hor", "meh", "mah", "sia", "liao", "ar", "wor", "bah"});
    return set;
}

const std::unordered_set<u32>& prepositions() {
    static const auto& set = word_set({"on", "in", "for", "of", "from", "at", "by", "during", "to", "until", "since",
                                       "before", "after", "about", "the", "a", "an"});
    return set;
}

const std::unordered_set<u32>& determiners() {
    static const auto& set = word_set({"the", "a", "an", "this", "that", "its", "which", "what", "whose", "my", "our",
                                       "your", "their", "his", "her", "same", "each", "every", "any", "one", "with",
                                       "by", "per", "of", "for"});
    return set;
}

// What makes a verb of selling no verb of the question: a modal (we can sell how many) or an
// article or a preposition of the noun (on sale how many).
const std::unordered_set<u32>& modals() {
    static const auto& set = word_set({"can", "could", "will", "would", "should", "may", "might", "must", "to",
                                       "cannot", "cant", "shall", "gonna", "wanna", "on", "for", "the", "a"});
    return set;
}

// The counts a ranking may give in words (top five, the three best-selling).
const std::unordered_set<u32>& counts() {
    static const auto& set = word_set({"top", "bottom", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                       "ten", "few", "several", "some", "many"});
    return set;
}

const std::unordered_set<u32>& pronouns() {
    static const auto& set = word_set({"we", "you", "i", "they", "he", "she", "it", "who", "still", "u"});
    return set;
}

// Whether a person is the subject right before `at`, with a form of be or an adverb
// between (I'm on the road, we are still on the way, the boss is on the road); the goods
// (stock is on the way) are none.
bool person_before(u32view q, size_t at) {
    static const auto& persons = word_set({"i", "we", "you", "they", "he", "she", "boss", "manager", "im"});
    static const auto& between = word_set({"m", "am", "re", "are", "is", "s", "was", "were", "currently", "still", "now",
                                           "just"});
    size_t j = at;
    for (int k = 0; k < 4; ++k) {
        while (j && (blank(q[j - 1]) || apostrophe(q[j - 1]))) --j;
        size_t end = j;
        while (j && alnum(q[j - 1])) --j;
        u32 w;
        for (size_t i = j; i < end; ++i) w += lower(q[i]);
        if (w.empty()) return false;
        if (persons.count(w)) return true;
        if (!between.count(w)) return false;
    }
    return false;
}

// The words an occasion before a colon is written in (Before the QBR:, For the board deck:, Quick one
// for finance:); one of the nouns must be there.
const std::unordered_set<u32>& occasion_words() {
    static const auto& set = word_set(
        {"before", "for", "ahead", "of", "prior", "to", "re", "prep", "prepping", "preparing", "quick", "one", "question",
         "q", "fyi", "the", "a", "an", "our", "my", "this", "next", "upcoming", "tomorrow", "tomorrows", "todays",
         "today", "weekly", "monthly", "quarterly", "daily", "annual", "yearly", "morning", "afternoon", "team", "s",
         "monday", "tuesday", "wednesday", "thursday", "friday", "mondays", "fridays", "from", "need", "needed", "in",
         "with", "boss", "bosss", "and", "context", "background", "urgent", "asap", "hi", "hey", "hello", "business",
         "executive", "steering", "town", "all", "hands", "year", "end", "mid", "status", "war", "room", "catch", "up",
         "performance", "numbers", "prep", "brief", "briefing", "email", "mail", "chat", "slack", "post", "doc",
         "committee", "kickoff"});
    return set;
}
const std::unordered_set<u32>& occasion_nouns() {
    static const auto& set = word_set(
        {"qbr", "mbr", "wbr", "meeting", "meetings", "sync", "standup", "stand", "deck", "board", "review", "call",
         "report", "reporting", "presentation", "boss", "bosss", "finance", "ceo", "cfo", "coo", "vp", "gm", "manager",
         "leadership", "exec", "execs", "offsite", "huddle", "retro", "slides", "slide", "memo", "update", "investors",
         "investor", "recap", "debrief", "planning", "budget", "forecast", "okr", "okrs", "kpi", "review", "catchup",
         "checkin", "1on1", "interview", "audit", "accounting", "accounts", "hq", "headquarters", "client", "clients",
         "partner", "partners", "ops", "operations", "marketing", "pitch", "question", "postmortem", "wrap", "wrapup",
         "committee", "kickoff", "townhall", "briefing", "brief", "email", "slack", "doc"});
    return set;
}

bool clause_mark(char32_t c) {
    return u32view(U"，,。.！!？?；;：:\n\r、~～…").find(c) != u32view::npos;
}

// The previous word before `at` (lower case) and whether it was typed with a capital or ends in a possessive.
struct Before {
    u32 word;
    bool capital = false, possessive = false;
    bool han = false;  // a Chinese name stands before it (北岸 products)
};
Before word_before(u32view q, size_t at) {
    Before b;
    size_t j = at;
    while (j && blank(q[j - 1])) --j;
    if (j == at) return b;  // run onto the word before: no word of its own
    size_t end = j;
    if (j && apostrophe(q[j - 1])) {  // developers' products
        b.possessive = true;
        --j, --end;
    } else if (j >= 2 && lower(q[j - 1]) == U's' && apostrophe(q[j - 2])) {  // developer's products
        b.possessive = true;
        j -= 2, end -= 2;
    }
    b.han = j && j == end && q[j - 1] >= 0x3400 && q[j - 1] <= 0x9FFF;
    while (j && alnum(q[j - 1])) --j;
    for (size_t k = j; k < end; ++k) b.word += lower(q[k]);
    b.capital = j < end && q[j] >= U'A' && q[j] <= U'Z';
    return b;
}

// The end of a turn's words at `at`, or 0.
size_t fit_words(const Turn& t, u32view q, size_t at) {
    size_t j = at;
    for (size_t k = 0; k < t.words.size(); ++k) {
        if (k) {
            size_t from = j;
            while (j < q.size() && (blank(q[j]) || q[j] == U'-')) ++j;
            if (j == from && t.words[k] != U"%") return 0;
        }
        size_t end;
        if (word_at(q, j, end) != t.words[k]) return 0;
        j = end;
    }
    return j;
}

bool tail_fits(u32view q, size_t end) {
    size_t j = end;
    while (j < q.size() && blank(q[j])) ++j;
    if (j == q.size() || !letter(q[j])) return true;
    size_t e;
    u32 next = word_at(q, j, e);
    return tail_words().count(next) > 0;
}

// The words of a country's site: its site or station, and in British English its shop or store
// (the UK shop); several shops or stores are the channels, left to the lexicon.
bool site_noun(const u32& w) {
    return w == U"site" || w == U"sites" || w == U"station" || w == U"stations" || w == U"shop" || w == U"store" ||
           w == U"marketplace" || w == U"storefront";
}

const std::pair<const char32_t*, const char32_t*> kCountryAdjectives[] = {
    {U"american", U"美国"}, {U"british", U"英国"}, {U"german", U"德国"},  {U"japanese", U"日本"},
    {U"canadian", U"加拿大"}, {U"french", U"法国"}, {U"italian", U"意大利"}, {U"spanish", U"西班牙"},
    {U"mexican", U"墨西哥"}, {U"australian", U"澳大利亚"}, {U"aussie", U"澳大利亚"},
};

// A country and its site (Japan site, the US station): the catalogue's name with 站.
std::optional<ForeignWord> site_at(u32view q, size_t at) {
    // TikTok's own store (TikTok shop, TikTok-Shop): the platform, as 小店 is in Chinese.
    {
        size_t end;
        if (word_at(q, at, end) == U"tiktok") {
            size_t j = end;
            while (j < q.size() && (blank(q[j]) || q[j] == U'-')) ++j;
            size_t stop;
            const u32 w = j > end ? word_at(q, j, stop) : u32();
            if (w == U"shop" || w == U"store") return ForeignWord{stop - at, U"TikTok"};
        }
    }
    for (const EnglishCountry& c : kEnglishCountries) {
        for (auto names : {c.names, c.codes}) {
            bool code = names.begin() == c.codes.begin();
            for (const char32_t* name : names) {
                u32view n(name);
                if (at + n.size() > q.size()) continue;
                bool same = true;
                for (size_t k = 0; k < n.size() && same; ++k)
                    same = n[k] == U' ' ? blank(q[at + k]) : (code ? q[at + k] == n[k] : lower(q[at + k]) == n[k]);
                if (!same || (at + n.size() < q.size() && alnum(q[at + n.size()]))) continue;
                size_t j = at + n.size();
                while (j < q.size() && (blank(q[j]) || q[j] == U'-')) ++j;
                if (j == at + n.size()) continue;
                size_t end;
                u32 w = word_at(q, j, end);
                if (site_noun(w)) return ForeignWord{end - at, u32(c.value) + U"站"};
            }
        }
    }
    // The adjective of the country (the German site, our British shop).
    size_t end;
    const u32 w = word_at(q, at, end);
    for (const auto& [adjective, value] : kCountryAdjectives) {
        if (w != adjective) continue;
        size_t j = end;
        while (j < q.size() && (blank(q[j]) || q[j] == U'-')) ++j;
        if (j == end) return std::nullopt;
        size_t stop;
        if (site_noun(word_at(q, j, stop))) return ForeignWord{stop - at, u32(value) + U"站"};
        return std::nullopt;
    }
    return std::nullopt;
}

// An occasion opening the question before a colon or a dash (Before the QBR:, Ahead of the weekly
// sync -): read as nothing, so that before, weekly or a board is no word of the question.
std::optional<ForeignWord> occasion_at(u32view q, size_t at) {
    size_t j = at, words = 0;
    bool noun = false;
    while (j < q.size() && words <= 8) {
        size_t end;
        u32 w = word_at(q, j, end);
        if (w.empty()) return std::nullopt;
        if (!occasion_words().count(w) && !occasion_nouns().count(w)) return std::nullopt;
        noun |= occasion_nouns().count(w) > 0;
        ++words;
        j = end;
        if (j < q.size() && apostrophe(q[j])) {  // tomorrow's, the boss's
            ++j;
            if (j < q.size() && lower(q[j]) == U's') ++j;
        }
        while (j < q.size() && (blank(q[j]) || q[j] == U'-' || q[j] == U'/')) {
            // A dash between blanks ends it as a colon does.
            if (q[j] == U'-' && j > at && blank(q[j - 1]) && j + 1 < q.size() && blank(q[j + 1])) {
                if (!noun) return std::nullopt;
                size_t past = j + 1;
                while (past < q.size() && blank(q[past])) ++past;
                return ForeignWord{past - at, U""};
            }
            ++j;
        }
        if (j < q.size() && (q[j] == U':' || q[j] == U'：' || q[j] == U'—')) {
            if (!noun) return std::nullopt;
            size_t past = j + 1;
            while (past < q.size() && blank(q[past])) ++past;
            return ForeignWord{past - at, U""};
        }
    }
    return std::nullopt;
}

// A greeting opening the question, to whom it is sent (Hi team, Hey all!, Good morning everyone,):
// read as nothing, so that team is no field of the question. Only before a clause mark.
std::optional<ForeignWord> greeting_at(u32view q, size_t at) {
    static const std::unordered_set<u32>& greetings = word_set({"hi", "hey", "hello", "morning", "afternoon", "evening",
                                                                "good", "dear", "yo", "hiya", "greetings"});
    static const std::unordered_set<u32>& addressees = word_set(
        {"team", "all", "guys", "everyone", "everybody", "folks", "there", "boss", "morning", "afternoon", "evening",
         "ya", "y'all", "yall", "gang", "colleagues", "data", "analytics", "people", "again", "both"});
    size_t end;
    u32 w = word_at(q, at, end);
    if (!greetings.count(w)) return std::nullopt;
    size_t j = end;
    for (int words = 0; words < 3; ++words) {
        size_t k = j;
        while (k < q.size() && blank(q[k])) ++k;
        if (k == j || k >= q.size() || !letter(q[k])) break;
        u32 next = word_at(q, k, end);
        if (!addressees.count(next) && !(w == U"good" && greetings.count(next))) break;
        j = end;
    }
    size_t k = j;
    while (k < q.size() && blank(q[k])) ++k;
    // A team or a person addressed in Chinese (Hi 数据组，, Hello 王经理：): a few ideographs whose last
    // names who is addressed.
    size_t h = k;
    while (h < q.size() && h < k + 6 && q[h] >= 0x4E00 && q[h] <= 0x9FFF) ++h;
    if (h > k && h < q.size() && u32view(U"组队部们事家位总哥姐师理管").find(q[h - 1]) != u32view::npos &&
        u32view(U",，!！:：").find(q[h]) != u32view::npos)
        k = h;
    if (k >= q.size() || u32view(U",，!！.。:：;；").find(q[k]) == u32view::npos) return std::nullopt;
    ++k;
    while (k < q.size() && blank(q[k])) ++k;
    return ForeignWord{k - at, U""};
}

// Whether how opens the clause that holds `at` (how did the launch week go, how're we doing on ads),
// with a verb of being or doing after it, and no other clause between.
bool after_how(u32view q, size_t at) {
    size_t start = at;
    while (start && !clause_mark(q[start - 1])) --start;
    size_t j = start;
    while (j < at && !letter(q[j])) ++j;
    size_t end;
    u32 w = word_at(q, j, end);
    if (w == U"hows") return end < at;
    if (w != U"how") return false;
    // The verb of being or doing after how (how did, how's, how are): not how many or how much.
    j = end;
    if (j < q.size() && apostrophe(q[j])) ++j;
    while (j < q.size() && blank(q[j])) ++j;
    u32 aux = word_at(q, j, end);
    static const std::unordered_set<u32>& auxes =
        word_set({"did", "does", "do", "is", "are", "was", "were", "s", "re", "has", "have", "d", "ve"});
    return auxes.count(aux) && end < at;
}

// What a subject sold, asked with what (what did Germany sell last week, what has 陈静 sold this
// month): the money taken, as 卖了多少钱. The verb must close its clause or come before a time, a
// courtesy or a joining word, so that what did Germany sell the most of, which asks for a product,
// is not read. The stretch of what and its auxiliary, and the verb's, when it is asked so.
struct WhatSold {
    size_t asked_end;  // what did
    size_t verb, verb_end;
};
std::optional<WhatSold> what_sold(u32view q, size_t at) {
    size_t end;
    if (word_at(q, at, end) != U"what") return std::nullopt;
    size_t j = end;
    while (j < q.size() && blank(q[j])) ++j;
    static const std::unordered_set<u32>& auxes = word_set({"did", "does", "do", "has", "have", "had"});
    if (j == end || !auxes.count(word_at(q, j, end))) return std::nullopt;
    const size_t asked_end = end;
    j = end;
    auto han = [](char32_t c) { return c >= 0x3400 && c <= 0x9FFF; };
    for (int words = 0; words < 5; ++words) {
        const size_t from = j;
        while (j < q.size() && blank(q[j])) ++j;
        if (j >= q.size()) return std::nullopt;
        if (han(q[j])) {
            while (j < q.size() && han(q[j])) ++j;
            continue;
        }
        if (j == from || !alnum(q[j])) return std::nullopt;
        u32 w = word_at(q, j, end);
        if (w == U"sell" || w == U"sold" || w == U"sells") {
            if (!words || !tail_fits(q, end)) return std::nullopt;
            return WhatSold{asked_end, j, end};
        }
        j = end;
        if (j < q.size() && apostrophe(q[j])) {  // the UK's shop
            ++j;
            if (j < q.size() && lower(q[j]) == U's') ++j;
        }
    }
    return std::nullopt;
}

bool opens_quote(char32_t c) { return c == U'「' || c == U'『' || c == U'“' || c == U'‘' || c == U'《' || c == U'"'; }
bool closes_quote(char32_t c) { return c == U'」' || c == U'』' || c == U'”' || c == U'’' || c == U'》' || c == U'"'; }

}  // namespace

bool may_hold_english_turns(u32view q) {
    const auto& index = turns_by_first();
    for (size_t i = 0; i < q.size(); ++i) {
        if (!letter(q[i]) || (i && alnum(q[i - 1]))) continue;
        size_t end;
        u32 w = word_at(q, i, end);
        if (site_noun(w) || occasion_nouns().count(w) ||
            w == U"hi" || w == U"hey" || w == U"hello" || w == U"morning" || w == U"good" || w == U"dear")
            return true;
        if (auto found = index.find(w); found != index.end())
            for (const Turn* t : found->second)
                if (fit_words(*t, q, i)) return true;
        size_t stop;
        if (spending_at(q, i, w, false, stop)) return true;
        if (w == U"what" && what_sold(q, i)) return true;
        i = end;
    }
    return false;
}

EnglishTurns::EnglishTurns(u32view text) : any_(may_hold_english_turns(text)) {
    if (!any_) return;
    u32 folded;
    folded.reserve(text.size());
    for (char32_t c : text) folded += lower(c);
    percent_ = folded.find(U"margin") != u32::npos || folded.find(U"acos") != u32::npos ||
               folded.find(U"rate") != u32::npos || folded.find(U"ratio") != u32::npos ||
               folded.find(U'率') != u32::npos || folded.find(U"roas") != u32::npos;
    site_ = folded.find(U"site") != u32::npos || folded.find(U"station") != u32::npos ||
            folded.find(U"shop") != u32::npos || folded.find(U"store") != u32::npos ||
            folded.find(U"marketplace") != u32::npos;
    occasion_ = folded.find_first_of(U":：—") != u32::npos || folded.find(U" - ") != u32::npos;
    // Quoted stretches are read as typed; an apostrophe of a possessive opens none.
    size_t open = u32::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'’' && i && alnum(text[i - 1])) continue;
        if (open == u32::npos && opens_quote(c) && c != U'’') open = i;
        else if (open != u32::npos && closes_quote(c)) quoted_.emplace_back(open, i), open = u32::npos;
    }
    if (open != u32::npos) quoted_.emplace_back(open, text.size());
}

std::optional<ForeignWord> EnglishTurns::at(u32view q, size_t at) const {
    // A word of an identifier (order_sale_trend_set) is no English word.
    if (!any_ || !letter(q[at]) || (at && (alnum(q[at - 1]) || apostrophe(q[at - 1]) || q[at - 1] == U'_')))
        return std::nullopt;
    if (std::any_of(quoted_.begin(), quoted_.end(), [&](const auto& s) { return s.first < at && at < s.second; }))
        return std::nullopt;
    size_t j = at;
    while (j && blank(q[j - 1])) --j;
    if (!j || clause_mark(q[j - 1])) {
        if (std::optional<ForeignWord> hit = greeting_at(q, at)) return hit;
        if (occasion_)
            if (std::optional<ForeignWord> hit = occasion_at(q, at)) return hit;
    }
    if (site_)
        if (std::optional<ForeignWord> hit = site_at(q, at)) return hit;
    size_t end;
    u32 first = word_at(q, at, end);
    // What a subject sold, where the question names no figure of its own (what did we sell last
    // week, revenue-wise is the seller lexicon's).
    if (first == U"what") {
        if (auto sold = what_sold(q, at); sold && !names_metric(q)) return ForeignWord{sold->asked_end - at, U""};
    } else if (first == U"sell" || first == U"sold" || first == U"sells") {
        // The what that asks it, in the verb's clause (may I see what did Germany sell last week).
        for (size_t what = at; what && !clause_mark(q[what - 1]);) {
            --what;
            if (lower(q[what]) != U'w' || (what && alnum(q[what - 1]))) continue;
            if (auto sold = what_sold(q, what); sold && sold->verb == at && !names_metric(q))
                return ForeignWord{sold->verb_end - at, U"卖了多少钱"};
        }
    }
    if (auto spent = spent_on_ads(q, at, first)) return *spent;
    const auto& index = turns_by_first();
    auto found = index.find(first);
    if (found == index.end()) return std::nullopt;
    for (const Turn* t : found->second) {
        size_t stop = fit_words(*t, q, at);
        if (stop && stop < q.size() && q[stop] == U'_') continue;
        if (!stop || (t->verb && modals().count(word_before(q, at).word))) continue;
        switch (t->cond) {
            case Cond::any: break;
            case Cond::tail:
                if (!tail_fits(q, stop)) continue;
                break;
            case Cond::percent:  // and where the clause ends: what percent of sales is a share
                if (!percent_ || !tail_fits(q, stop)) continue;
                break;
            case Cond::after_name: {
                Before b = word_before(q, at);
                if (b.word.empty() || prepositions().count(b.word)) continue;
                break;
            }
            case Cond::of_name: {
                Before b = word_before(q, at);
                if (!b.han && (b.word.empty() || !(b.possessive || b.capital) || prepositions().count(b.word))) continue;
                break;
            }
            case Cond::count: {
                Before b = word_before(q, at);
                size_t j = at;
                while (j && blank(q[j - 1])) --j;
                if (determiners().count(b.word) || b.possessive || (j && q[j - 1] == U'的')) continue;
                return ForeignWord{stop - at, t->to};
            }
            case Cond::no_subject: {
                Before b = word_before(q, at);
                if (pronouns().count(b.word)) continue;
                break;
            }
            case Cond::between: {
                Before b = word_before(q, at);
                size_t j = stop;
                while (j < q.size() && blank(q[j])) ++j;
                if (b.word.empty() || !letter(b.word.back()) || j == stop || j >= q.size() || !letter(q[j])) continue;
                break;
            }
            case Cond::after_how:
                if (!after_how(q, at)) continue;
                break;
            case Cond::no_person:
                if (person_before(q, at)) continue;
                break;
            case Cond::ad_owner: {
                static const auto& owners = word_set({"our", "my", "the", "their", "your", "all", "all our", "sp", "sb",
                                                      "sd", "products", "brands", "display"});
                static const auto& types = word_set({"sp", "sb", "sd", "products", "brands", "display"});
                Before b = word_before(q, at);
                if (!owners.count(b.word) || b.possessive) continue;
                // What stands before the owner: no preposition (spend on our ads) and, before a
                // sponsored type, its sponsored; before our or the, nothing of a name.
                size_t j = at;
                while (j && blank(q[j - 1])) --j;
                while (j && alnum(q[j - 1])) --j;
                static const auto& spent_on = word_set({"on", "into", "in", "for", "at", "to", "toward", "towards"});
                Before before = word_before(q, j);
                if (types.count(b.word) && b.word.size() > 2 && before.word != U"sponsored") continue;
                if (b.word.size() == 2) {  // a type: not a platform's (TikTok SP ads)
                    if (before.capital && !determiners().count(before.word)) continue;
                } else if (spent_on.count(before.word)) {
                    continue;
                }
                break;
            }
            case Cond::uncounted: {
                Before b = word_before(q, at);
                bool digits = !b.word.empty() && std::all_of(b.word.begin(), b.word.end(),
                                                             [](char32_t c) { return c >= U'0' && c <= U'9'; });
                if (digits || counts().count(b.word)) continue;
                break;
            }
        }
        if (in_name(q, at, stop)) return std::nullopt;  // a name of the seller lexicon reads it
        if (t->figure && names_metric(q)) return ForeignWord{stop - at, U""};
        return ForeignWord{stop - at, t->to};
    }
    return std::nullopt;
}

// The ad spend said with a spending verb and the ads, as a row of the table would read it: the
// longest tail that fits first, and none before a '_'.
std::optional<std::optional<ForeignWord>> EnglishTurns::spent_on_ads(u32view q, size_t at, const u32& first) const {
    size_t stop = 0;
    const Turn* t = spending_at(q, at, first, true, stop);
    if (!t) return std::nullopt;
    if (in_name(q, at, stop)) return std::optional<ForeignWord>();  // a name of the seller lexicon reads it
    return std::optional<ForeignWord>(ForeignWord{stop - at, t->to});
}

// Whether the question names a figure in the seller lexicon's words (revenue, units, orders).
bool EnglishTurns::names_metric(u32view q) const {
    if (!metric_) {
        u32 folded(q);
        for (char32_t& c : folded) c = lower(c);
        const std::vector<lexicon::Hit> hits = lexicon::names_in(folded);
        metric_ = std::any_of(hits.begin(), hits.end(),
                              [](const lexicon::Hit& h) { return h.name && h.name->kind == lexicon::Kind::metric; });
    }
    return *metric_;
}

// Whether [at, end) lies inside a name of the seller lexicon that holds it or begins before it
// (order qty, gross margin rate, available to sell): the lexicon reads the name as a whole. The
// names are found once, at the first turn of the question.
bool EnglishTurns::in_name(u32view q, size_t at, size_t end) const {
    if (!names_) {
        u32 folded(q);
        for (char32_t& c : folded) c = lower(c);
        names_.emplace();
        for (const lexicon::Hit& hit : lexicon::names_in(folded)) names_->emplace_back(hit.start, hit.end);
    }
    return std::any_of(names_->begin(), names_->end(), [&](const auto& name) {
        return (name.first < at && at < name.second) || (name.first <= at && end <= name.second);
    });
}

}  // namespace harbex::kestrun

namespace harbex::kestrun::english_vocabulary {

void tail_words(std::vector<rt::u32>& out) {
    for (const rt::u32& w : kestrun::tail_words()) add_words(w, out);
}

}  // namespace harbex::kestrun::english_vocabulary
