#include "text/question.hpp"

#include "kept_values.hpp"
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

// A time reader's answer for a text on a day, as it gave it.
struct TimeSpans {
    py::object reader, text, today, spans;
};
constexpr size_t kDoorSpans = 8;

struct Door {
    std::vector<std::shared_ptr<QuestionForms>> texts;
    std::vector<TimeSpans> spans;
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

namespace {

// The open door's forms of the text `same` recognises, made (and kept while
// the door has room) when it has none; with no door open, made for the caller.
template <class Same, class Text>
QuestionText forms_of(Same same, Text text) {
    Door* door = open_door;
    if (door)
        for (const auto& forms : door->texts)
            if (same(*forms)) return QuestionText(forms);
    auto forms = std::make_shared<QuestionForms>(text);
    if (door && door->texts.size() < kDoorTexts) door->texts.push_back(forms);
    return QuestionText(std::move(forms));
}

}  // namespace

QuestionText question_text(py::handle query) {
    return forms_of(
        [&](const QuestionForms& f) {
            return f.str ? rt::same_str(f.str.ptr(), query.ptr()) : same_text(query.ptr(), f.points);
        },
        query);
}

QuestionText question_text(rt::u32view points) {
    return forms_of([&](const QuestionForms& f) { return f.points == points; }, points);
}

namespace {

// The same day: the same object, or equal objects of one exact type.
bool same_day(PyObject* a, PyObject* b) {
    if (a == b) return true;
    if (a == Py_None || b == Py_None || Py_TYPE(a) != Py_TYPE(b)) return false;
    int r = PyObject_RichCompareBool(a, b, Py_EQ);
    if (r < 0) throw py::error_already_set();
    return r == 1;
}

py::object read_spans(py::handle reader, py::handle text, py::handle today) {
    static PyObject* names = nullptr;
    rt::gil_once(names, [] {
        PyObject* made = Py_BuildValue("(s)", "today");
        if (!made) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(made);
    });
    PyObject* args[] = {text.ptr(), today.ptr()};
    PyObject* r = PyObject_Vectorcall(reader.ptr(), args, 1, names);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::object list_copy(py::handle list) {
    PyObject* copy = PyList_GetSlice(list.ptr(), 0, PyList_GET_SIZE(list.ptr()));
    if (!copy) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(copy);
}

}  // namespace

namespace {

PyObject* g_time_spans_reader = nullptr;  // corlith._time_spans as loaded

// The key of corlith's own reading of a text on a day: the text and the
// day's ordinal; null when the day is not exactly a date (None reads the
// clock, a subclass may compare otherwise).
py::object own_reading_key(py::handle text, py::handle today) {
    static PyObject* date_type = nullptr;
    rt::gil_once(date_type, [] { return py::module_::import("datetime").attr("date"); });
    if (Py_TYPE(today.ptr()) != reinterpret_cast<PyTypeObject*>(date_type)) return py::object();
    py::object ordinal = today.attr(rt::interned<"toordinal">())();
    ValueKey key;
    key.text(text);
    key.count(ordinal.cast<size_t>());
    return key.done();
}

// An exact list of tuples, which nobody can change once copied out.
bool list_of_tuples(py::handle spans) {
    if (!PyList_CheckExact(spans.ptr())) return false;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(spans.ptr()); ++i)
        if (!PyTuple_CheckExact(PyList_GET_ITEM(spans.ptr(), i))) return false;
    return true;
}

// corlith's own reading, kept across calls for texts met before.
py::object read_or_kept(py::handle reader, py::handle text, py::handle today) {
    static KeptValues kept(256);
    if (!g_time_spans_reader || reader.ptr() != g_time_spans_reader || !PyUnicode_CheckExact(text.ptr()) ||
        !kept.seen_before(text))
        return read_spans(reader, text, today);
    py::object key = own_reading_key(text, today);
    if (PyObject* found = kept.find(key)) return list_copy(found);
    py::object spans = read_spans(reader, text, today);
    if (key && list_of_tuples(spans)) kept.keep(key, list_copy(spans));
    return spans;
}

}  // namespace

void record_time_spans_reader(py::module_& m) {
    g_time_spans_reader =
        py::object(m.attr(rt::interned<"corlith">()).attr(rt::interned<"_time_spans">())).release().ptr();
}

py::object time_spans_of(py::handle reader, py::handle text, py::handle today) {
    Door* door = open_door;
    // Only an exact str is compared by content, and only an answer that is
    // an exact list of tuples (which nobody can change) is kept.
    if (!door || !PyUnicode_CheckExact(text.ptr())) return read_or_kept(reader, text, today);
    for (const TimeSpans& t : door->spans)
        if (t.reader.ptr() == reader.ptr() && rt::same_str(t.text.ptr(), text.ptr()) &&
            same_day(t.today.ptr(), today.ptr()))
            return list_copy(t.spans);
    py::object spans = read_or_kept(reader, text, today);
    if (open_door != door || door->spans.size() >= kDoorSpans || !PyList_CheckExact(spans.ptr())) return spans;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(spans.ptr()); ++i)
        if (!PyTuple_CheckExact(PyList_GET_ITEM(spans.ptr(), i))) return spans;
    door->spans.push_back({py::reinterpret_borrow<py::object>(reader), py::reinterpret_borrow<py::object>(text),
                           py::reinterpret_borrow<py::object>(today), spans});
    return list_copy(spans);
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
