#include "text/time_slips.hpp"

#include "plan_records.hpp"

#include <bitset>

namespace harbex::kestrun {

namespace {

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
        out.reader = reader.release().ptr();
        return out;
    }());
    return kept;
}

}  // namespace

TimeSlipReading read_time_slips(rt::u32view question) {
    TimeSlipReading out;
    py::object reader = bound_attr_k<"corlith", "_time_slips">();
    const SlipCharacters& slips = slip_characters();
    if (reader.ptr() == slips.reader && !slips.wide) {
        bool any = false;
        for (char32_t c : question) any = any || (c <= 0xFFFF && slips.chars.test(c));
        if (!any) return out;
    }
    py::object found = vcall(reader, rt::from_u32(question));
    size_t from = 0;
    for (py::handle t : found) {
        const size_t start = py::cast<size_t>(py::reinterpret_borrow<py::tuple>(t)[0]);
        const size_t end = py::cast<size_t>(py::reinterpret_borrow<py::tuple>(t)[1]);
        rt::u32 read = rt::to_u32(py::reinterpret_borrow<py::tuple>(t)[2]);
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

void disclose_time_slips(py::handle contract, const TimeSlipReading& reading) {
    if (!reading.changed || !rt::is_dict(contract) || !equals(rt::get(contract, "status"), "planned")) return;
    py::object answer = rt::get(contract, "answer_contract");
    py::object list = rt::is_dict(answer) ? rt::get(answer, "required_disclosures_zh") : py::object(py::none());
    if (!rt::is_list(list)) return;
    std::string words;
    for (const auto& [typed, read] : reading.slipped)
        words += (words.empty() ? "「" : "、「") + rt::u32to8(typed) + "」按「" + rt::u32to8(read) + "」";
    py::reinterpret_borrow<py::list>(list).append(
        rt::from_utf8("问题里的" + words + "理解时间（看作输入笔误）；结论须说明按哪段时间查询。"));
}

}  // namespace harbex::kestrun
