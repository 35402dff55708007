// The question as the readers read it: its code points and the forms made
// of them (folded, lower case, NFKC, normalised), each made once per call.
// The entry of a call opens a QuestionDoor; while it is open, every reader
// that asks for a form of a question text gets the one the door made for
// that text (the same text, compared by content, not by object), so a
// question is converted and folded once however many readers read it. With
// no door open (a reader called on its own), the forms are made for the
// caller alone.
#pragma once

#include "rt/all.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace harbex::kestrun {

struct QuestionForms;

// The forms of one question text; cheap to copy (shared).
class QuestionText {
public:
    explicit QuestionText(std::shared_ptr<QuestionForms> forms) : forms_(std::move(forms)) {}
    const py::object& str() const;      // made from the code points when given as such
    const rt::u32& points() const;      // rt::to_u32
    const rt::u32& folded() const;      // coverage_words::fold of the code points
    const rt::u32& lowered() const;     // str.lower()
    const rt::u32& nfkc() const;        // rt::nfkc_u32 of the code points (the code points of rt::nfkc)
    const rt::u32& nfkc_folded() const; // rt::casefold_u32 of the NFKC form
    const rt::u32& normalized() const;  // rt::normalize_u32 (NFKC, case folding, strip)

private:
    std::shared_ptr<QuestionForms> forms_;
};

// The forms of a str (the caller checks that it is one).
QuestionText question_text(py::handle query);
// The forms of a text given as code points (a reader handed the question's
// code points finds the forms the door made of it).
QuestionText question_text(rt::u32view points);

// The time reader's stretches of a text read on a day: reader(text,
// today=today), as corlith._time_spans answers. While a door is open, a
// reader asked again for the same text (by content) and day gives the list
// it gave before, as a list of the caller's own; the question is read for
// its time words by several stages. reader is the function the caller
// looked up (a test may replace it): another one is asked afresh.
// corlith's own reader (the one the planner loaded with: native, a function
// of the text and the day alone) is also kept across calls, for a day given
// as a date.
py::object time_spans_of(py::handle reader, py::handle text, py::handle today);
// Notes corlith's _time_spans as the module m loaded with it.
void record_time_spans_reader(py::module_& m);

// Open for the whole of an entry call; a door opened inside an open one
// (an entry called by another) leaves the outer one in charge.
class QuestionDoor {
public:
    QuestionDoor();
    ~QuestionDoor();
    QuestionDoor(const QuestionDoor&) = delete;
    QuestionDoor& operator=(const QuestionDoor&) = delete;

private:
    bool outermost_;
};

}  // namespace harbex::kestrun
