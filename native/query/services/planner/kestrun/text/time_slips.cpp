/*
 * Reads a question's mistyped words in two passes and reports how each was read. The first pass
 * asks a Python function of corlith for slipped time words; the second scans the resulting text
 * against a static table of word slips. Both fill the same TimeSlipReading, whose question stays
 * empty until a pass sets changed, so callers must test changed before using it. The disclosure
 * step then turns the recorded pairs into sentences on a planned contract.
 */
#include "text/time_slips.hpp"

#include "plan_records.hpp"

#include <algorithm>
#include <bitset>
#include <unordered_map>
#include <unordered_set>

namespace harbex::kestrun {

namespace {

#include "text/time_slips.inc"

struct WordSlipTable {
    std::unordered_map<char32_t, std::vector<std::pair<rt::u32view, rt::u32view>>> by_first;  // longest first
    // Looked up only with two-character strings, a slip's outer character plus its neighbour, so
    // an entry of another length would never match.
    std::unordered_set<rt::u32> edges;
};

const WordSlipTable& word_slip_table() {
    static const WordSlipTable& t = rt::keep([] {
        WordSlipTable out;
        for (const auto& slip : kWordSlips) out.by_first[slip[0][0]].emplace_back(slip[0], slip[1]);
        // The scan takes the first match in a list, so a short slip placed earlier would hide a
        // longer one that begins the same way.
        for (auto& [c, list] : out.by_first)
            std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        for (const char32_t* w : kWordSlipEdges) out.edges.insert(rt::u32(w));
        return out;
    }());
    return t;
}

// An accent's 近 before a count and its unit (净七天, 经30个月).
bool near_slip_at(rt::u32view q, size_t i) {
    static constexpr rt::u32view kNear = kNearSlips;
    static constexpr rt::u32view kNumerals = U"一二两三四五六七八九十百几";
    if (kNear.find(q[i]) == rt::u32view::npos) return false;
    size_t k = i + 1;
    while (k < q.size() && (rt::is_ascii_digit(q[k]) || kNumerals.find(q[k]) != rt::u32view::npos)) ++k;
    // No count followed. With 净30个月 k runs from 1 to 3, passes 个 to 4 and stops on 月, a match; 净3个
    // ends without a unit and fails.
    if (k == i + 1) return false;
    if (k < q.size() && q[k] == U'个') ++k;
    return k < q.size() && rt::u32view(U"天周月年日").find(q[k]) != rt::u32view::npos;
}

// Each word slip of the question read as its word; a slip whose edge makes a
// common word with the character beside it (很别扭, 包含比) is read as typed.
void read_word_slips(TimeSlipReading& out, rt::u32view q) {
    const WordSlipTable& t = word_slip_table();
    rt::u32 text;
    size_t from = 0;
    for (size_t i = 0; i < q.size(); ++i) {
        // Only the left neighbour is checked, since a count is already known to stand on the
        // right.
        if (near_slip_at(q, i) && !(i > 0 && t.edges.count(rt::u32{q[i - 1], q[i]}))) {
            text.append(q.substr(from, i - from));
            text.append(U"近");
            out.words.emplace_back(rt::u32(1, q[i]), U"近");
            from = i + 1;
            continue;
        }
        auto list = t.by_first.find(q[i]);
        if (list == t.by_first.end()) continue;
        for (const auto& [typed, read] : list->second) {
            const size_t end = i + typed.size();
            if (end > q.size() || q.substr(i, typed.size()) != typed) continue;
            // Breaking here also gives up the shorter slips at this position, not just this one.
            if ((i > 0 && t.edges.count(rt::u32{q[i - 1], q[i]})) || (end < q.size() && t.edges.count(rt::u32{q[end - 1], q[end]})))
                break;
            text.append(q.substr(from, i - from));
            text.append(read);
            out.words.emplace_back(rt::u32(typed), rt::u32(read));
            from = end;
            // The loop's increment then lands on end, so replaced characters are not scanned
            // again.
            i = end - 1;
            break;
        }
    }
    // Returning before any write keeps the first pass's question and changed flag.
    if (out.words.empty()) return;
    text.append(q.substr(from));
    out.question = std::move(text);
    out.changed = true;
}

// The characters the time reader's slips turn on, read once with the reader
// they belong to: a question holding none of them has no slip for it, and
// the reader is not called. A reader put in its place is always called.
struct SlipCharacters {
    PyObject* reader = nullptr;  // kept alive by the table below
    std::bitset<0x10000> chars;
    bool wide = false;  // a character outside the BMP: no pre-check
};

const SlipCharacters& slip_characters() {
    static const SlipCharacters& kept = *new SlipCharacters([] {
        SlipCharacters out;
        py::object reader = bound_attr_k<"corlith", "_time_slips">();
        for (char32_t c : rt::to_u32(vcall(bound_attr_k<"corlith", "_time_slip_characters">()))) {
            if (c > 0xFFFF) out.wide = true;
            else out.chars.set(c);
        }
        // The reference is never dropped, so the address cannot be reused by another object and
        // the pointer comparison in read_slips_of_time stays meaningful.
        out.reader = reader.release().ptr();
        return out;
    }());
    return kept;
}

TimeSlipReading read_slips_of_time(rt::u32view question) {
    TimeSlipReading out;
    py::object reader = bound_attr_k<"corlith", "_time_slips">();
    const SlipCharacters& slips = slip_characters();
    if (reader.ptr() == slips.reader && !slips.wide) {
        bool any = false;
        // The range check comes first because bitset::test throws on an index past its size.
        for (char32_t c : question) any = any || (c <= 0xFFFF && slips.chars.test(c));
        if (!any) return out;
    }
    // Offsets in a Python string count code points, as do those of the UTF-32 view, so the
    // returned spans index question directly.
    py::object found = vcall(reader, rt::from_u32(question));
    size_t from = 0;
    for (py::handle t : found) {
        const size_t start = py::cast<size_t>(py::reinterpret_borrow<py::tuple>(t)[0]);
        const size_t end = py::cast<size_t>(py::reinterpret_borrow<py::tuple>(t)[1]);
        rt::u32 read = rt::to_u32(py::reinterpret_borrow<py::tuple>(t)[2]);
        // Spans must come in ascending order: after (0, 2) is taken, (1, 3) is dropped as
        // overlapping while (2, 4) is accepted.
        if (start < from || end > question.size()) continue;
        out.question.append(question.substr(from, start - from));
        out.question.append(read);
        out.slipped.emplace_back(rt::u32(question.substr(start, end - start)), std::move(read));
        from = end;
    }
    if (out.slipped.empty()) return out;
    out.question.append(question.substr(from));
    out.changed = true;
    return out;
}

}  // namespace

TimeSlipReading read_time_slips(rt::u32view question) {
    TimeSlipReading out = read_slips_of_time(question);
    // A separate copy, because the second pass replaces out.question. The typed forms it records
    // in words therefore quote the text after time slips were read.
    const rt::u32 read = out.changed ? out.question : rt::u32(question);
    read_word_slips(out, read);
    return out;
}

void disclose_time_slips(py::handle contract, const TimeSlipReading& reading) {
    if (!reading.changed || !rt::is_dict(contract) || !equals(rt::get(contract, "status"), "planned")) return;
    py::object answer = rt::get(contract, "answer_contract");
    py::object list = rt::is_dict(answer) ? rt::get(answer, "required_disclosures_zh") : py::object(py::none());
    if (!rt::is_list(list)) return;
    // Joins the pairs as 「繁比」按「环比」, with 、 between them; a slip typed twice is listed twice.
    auto said = [](const std::vector<std::pair<rt::u32, rt::u32>>& slips) {
        std::string words;
        for (const auto& [typed, read] : slips)
            words += (words.empty() ? "「" : "、「") + rt::u32to8(typed) + "」按「" + rt::u32to8(read) + "」";
        return words;
    };
    if (!reading.slipped.empty())
        py::reinterpret_borrow<py::list>(list).append(
            rt::from_utf8("问题里的" + said(reading.slipped) + "理解时间（看作输入笔误）；结论须说明按哪段时间查询。"));
    if (!reading.words.empty())
        py::reinterpret_borrow<py::list>(list).append(
            rt::from_utf8("问题里的" + said(reading.words) + "理解（看作输入笔误：音近或口音）；结论须说明按哪个词查询。"));
}

}  // namespace harbex::kestrun
