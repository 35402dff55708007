#include "text/question.hpp"

#include "text/coverage_words.hpp"

namespace harbex::kestrun {

struct QuestionForms {
    explicit QuestionForms(py::handle text)
        : str(py::reinterpret_borrow<py::object>(text)), points(rt::to_u32(text)) {}
    explicit QuestionForms(rt::u32view text) : points(text) {}
    py::object str;  // null until needed when made from code points
    rt::u32 points;
    std::optional<rt::u32> folded, lowered, nfkc, nfkc_folded, normalized;
};

namespace {

// The texts the open door has made forms of: a call reads its question and
// the few texts it is rewritten to, so a short list searched in order.
constexpr size_t kDoorTexts = 8;

struct Door {
    std::vector<std::shared_ptr<QuestionForms>> texts;
};

thread_local Door* open_door = nullptr;

// A str's code points are these.
bool same_text(PyObject* s, rt::u32view points) {
    Py_ssize_t n = PyUnicode_GET_LENGTH(s);
    if (static_cast<size_t>(n) != points.size()) return false;
    int kind = PyUnicode_KIND(s);
    const void* data = PyUnicode_DATA(s);
    for (Py_ssize_t i = 0; i < n; ++i)
        if (PyUnicode_READ(kind, data, i) != points[static_cast<size_t>(i)]) return false;
    return true;
}

template <class Make>
const rt::u32& once(std::optional<rt::u32>& slot, Make make) {
    if (!slot) slot.emplace(make());
    return *slot;
}

}  // namespace

const py::object& QuestionText::str() const {
    if (!forms_->str) forms_->str = rt::from_u32(forms_->points);
    return forms_->str;
}
const rt::u32& QuestionText::points() const { return forms_->points; }
const rt::u32& QuestionText::folded() const {
    return once(forms_->folded, [&] { return coverage_words::fold(forms_->points); });
}
const rt::u32& QuestionText::lowered() const {
    return once(forms_->lowered, [&] {
        const rt::u32& p = forms_->points;
        return rt::lower_is_context_free(p) ? rt::lower_u32(p) : rt::to_u32(rt::lower(str()));
    });
}
const rt::u32& QuestionText::nfkc() const {
    return once(forms_->nfkc, [&] { return rt::nfkc_u32(forms_->points); });
}
const rt::u32& QuestionText::nfkc_folded() const {
    return once(forms_->nfkc_folded, [&] { return rt::casefold_u32(nfkc()); });
}
const rt::u32& QuestionText::normalized() const {
    return once(forms_->normalized, [&] { return rt::normalize_u32(str()); });
}

QuestionText question_text(py::handle query) {
    Door* door = open_door;
    if (!door) return QuestionText(std::make_shared<QuestionForms>(query));
    for (const auto& forms : door->texts)
        if (forms->str ? rt::same_str(forms->str.ptr(), query.ptr()) : same_text(query.ptr(), forms->points))
            return QuestionText(forms);
    auto forms = std::make_shared<QuestionForms>(query);
    if (door->texts.size() < kDoorTexts) door->texts.push_back(forms);
    return QuestionText(std::move(forms));
}

QuestionText question_text(rt::u32view points) {
    Door* door = open_door;
    if (!door) return QuestionText(std::make_shared<QuestionForms>(points));
    for (const auto& forms : door->texts)
        if (forms->points == points) return QuestionText(forms);
    auto forms = std::make_shared<QuestionForms>(points);
    if (door->texts.size() < kDoorTexts) door->texts.push_back(forms);
    return QuestionText(std::move(forms));
}

QuestionDoor::QuestionDoor() : outermost_(open_door == nullptr) {
    if (outermost_) open_door = new Door();
}

QuestionDoor::~QuestionDoor() {
    if (!outermost_) return;
    delete open_door;
    open_door = nullptr;
}

}  // namespace harbex::kestrun
