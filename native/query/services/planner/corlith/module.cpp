// harbex.query.services.planner.corlith: the query time-window parser.
#include "named_days.hpp"
#include "comparison.hpp"
#include "grammar.hpp"
#include "masking.hpp"
#include "months.hpp"
#include "pydate.hpp"
#include "reading.hpp"
#include "record.hpp"
#include "time_slips.hpp"
#include "window.hpp"

#include "rt/pyclass.hpp"

namespace rt = harbex::rt;
namespace cl = harbex::corlith;

namespace {

// Text arguments come in through here: the readers work on UTF-32, so the offsets they return
// count code points, as Python's own str indexing does, and need no conversion for the caller.
rt::u32 text_arg(py::handle value, const char* name) { return rt::to_u32(rt::require_str(value, name)); }

// int(text) as the date reader takes it; none where int() refuses the text
// or the value is far outside any date.
std::optional<int64_t> int_of_date_text(py::handle value, const char* name) {
    rt::u32 text = text_arg(value, name);
    // Text that digits_value can read returns here without a Python int being made; the rest goes
    // through int_of_text below.
    if (auto v = cl::digits_value(text)) return v;
    // Declared outside the try so that the parsed value is still there for the range check after
    // it.
    py::int_ parsed;
    try {
        parsed = rt::int_of_text(value);
    } catch (py::error_already_set& e) {
        // Only a ValueError, int()'s refusal of the text, turns into none. Another Python error,
        // such as running out of memory, is passed on to the caller.
        if (e.matches(PyExc_ValueError)) return std::nullopt;
        throw;
    }
    // PyLong_AsLongLongAndOverflow reports a value beyond 64 bits through overflow and returns -1,
    // so the flag has to be tested before v is used. The text for 10**30 sets it and gives none,
    // where -1 would pass for a number that was read.
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(parsed.ptr(), &overflow);
    if (overflow) return std::nullopt;
    return v;
}

// Takes an int object, not text, and is stricter than int_of_date_text: a value that does not fit
// in 64 bits goes to date_range_error instead of becoming none.
int64_t int_arg(py::handle value, const char* name) {
    if (!rt::is_int(value)) rt::type_error(name, "int", value);
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow) cl::date_range_error();
    return v;
}

int small_int_arg(py::handle value, const char* name) {
    int64_t v = int_arg(value, name);
    // A plain cast would wrap: 4294967297 (2^32 + 1) would become 1 and read as January. Values
    // outside 32 bits become INT32_MIN instead, which is no month or quarter number.
    return v < INT32_MIN || v > INT32_MAX ? INT32_MIN : static_cast<int>(v);
}

py::tuple date_pair(const cl::DatePair& p) { return py::make_tuple(cl::py_date(p.first), cl::py_date(p.second)); }

// None means that there is no main window to compare with. Otherwise exactly two dates are needed,
// and their order is not checked here.
std::optional<cl::DatePair> primary_arg(py::handle value) {
    if (value.is_none()) return std::nullopt;
    // The type is tested before the length because a str is a sequence too: "ab" would pass the
    // length test. It also makes the unconverted borrow on the next line valid.
    if (!rt::is_tuple(value) && !rt::is_list(value)) rt::type_error("primary", "a pair of dates or None", value);
    py::sequence seq = py::reinterpret_borrow<py::sequence>(value);
    if (py::len(seq) != 2) rt::type_error("primary", "a pair of dates or None", value);
    return cl::DatePair{cl::date_arg(seq[0], "primary"), cl::date_arg(seq[1], "primary")};
}

// Gives (year, month) tuples with the year as the text wrote it, a str, or None where none was
// written. The start and end offsets of each pair are dropped.
py::list month_pairs(const std::vector<cl::MonthPair>& pairs) {
    py::list out;
    for (const auto& p : pairs)
        out.append(py::make_tuple(p.year ? py::object(rt::from_u32(*p.year)) : py::none(), p.month));
    return out;
}

// The readers build some of their patterns the first time a text reaches
// them (a clause of purpose, a clock time, a system date, a part of a
// period). Texts that reach each of them are read once at import, so that
// a question's first call pays for its own reading and for no pattern.
void compile_reader_patterns() {
    // A lazily built pattern is ready after import only if one of these texts reaches it. A new
    // one needs a text here that does, or the first question to use it pays for building it.
    static constexpr rt::u32view kTexts[] = {
        U"给月底对账用，刚过完开学季的10月和11月各渠道销售额分别多少",
        U"今天上午10点和昨天晚上的销量，十来天的财务月",
        U"20260101-20260105和2026-01-01 10:00到2026-01-03 12:00，2026W12、FY2026P3、202601期，财年同自然年",
        U"15号到20号的销量",
        U"上个月前3天、3天前和上周的今天",
    };
    // A fixed day keeps this step independent of the clock. The readings are thrown away; what
    // stays is the patterns built on the way.
    const cl::Date day{2026, 6, 10};
    for (rt::u32view text : kTexts) {
        // The try is inside the loop so that one text that throws does not keep the later ones
        // from being read.
        try {
            cl::time_spans(text, day, true);
            cl::negated_spans(text);
        } catch (const std::exception&) {
            // A reading that fails here fails as it would for a question.
        }
    }
}

}  // namespace

PYBIND11_MODULE(corlith, m) {
    m.doc() = "Query time-window parser: the absolute Beijing date window of a question and its comparison period.";
    cl::import_datetime();
    cl::build_grammar();
    // Must run before any text is read: the day-name search dereferences the table made here
    // without a null test. An exception from this step fails the import, whereas one from a text
    // in compile_reader_patterns is swallowed.
    cl::build_calendar();
    cl::build_record_keys();
    compile_reader_patterns();
    cl::export_grammar(m);
    rt::bind_clock_seam(m);
    // The compiler does not check this text against the record that cl::parse builds, so a key
    // changed there has to be changed here as well. The signature of parse below refers to
    // DateWindow by name.
    rt::declare_types(m, R"(
from typing import Literal, TypedDict

class ComparisonPeriod(TypedDict):
    """The comparison period of a date window: both days inclusive, as "%Y-%m-%d"."""
    type: Literal["explicit_period", "yoy", "period_over_period"]
    start: str
    end: str
    label_zh: str

class DateWindow(TypedDict):
    """The date-window record that parse returns: the main window on the Beijing calendar (start and end
    inclusive, as "%Y-%m-%d"; both None for all time, then unbounded is True), its Chinese label, the reference
    day and where it came from (resolution_source), and the comparison period or None."""
    start: str | None
    end: str | None
    unbounded: bool
    label_zh: str
    timezone: Literal["Asia/Shanghai"]
    reference_date: str
    reference_year: int
    resolution_source: Literal["system_clock_asia_shanghai", "caller_supplied_date"]
    year_source: Literal["explicit_query", "current_date"]
    is_default: bool
    matched: bool
    comparison: ComparisonPeriod | None
)");

    // Both objects are handed on as they came, so checking them and filling in a None today is
    // left to cl::parse.
    rt::def(m, "parse", [](py::object query, py::object today) { return cl::parse(query, today); },
          "The date window of a question (a dict): the absolute Beijing-calendar window (start, end, "
          "label_zh, ...) and its comparison period or None. today, a datetime.date, fixes the reference day (default: today in "
          "Asia/Shanghai). Raises TypeError when query is not text or today is not a date.",
          py::arg("query"),
          py::kw_only(), py::arg("today") = py::none(),
          rt::types("query: str, today: datetime.date | None -> DateWindow"));

    // The text is not normalized first, so the spans index the str the caller passed in.
    rt::def(m, "negated_spans", [](py::object text) {
        py::list out;
        for (const auto& [s, e] : cl::negated_spans(text_arg(text, "text"))) out.append(py::make_tuple(s, e));
        return out;
    }, "The (start, end) code-point spans of the negated passages of text, left to right, as a list of tuples. "
       "Raises TypeError when text is not text.",
       py::arg("text"), rt::types("text: str -> list[tuple[int, int]]"));

    // The result can be shorter than query: a negated passage of five characters becomes one space
    // and moves what follows back by four. Offsets taken before masking therefore do not fit the
    // masked text, unlike with mask_comparison_clause.
    rt::def(m, "mask_negated_spans", [](py::object query) {
        return rt::from_u32(cl::mask_negated_spans(text_arg(query, "query")));
    }, "query with every negated passage replaced by a single space. Raises TypeError when query is not text.",
       py::arg("query"), rt::types("query: str -> str"));

    rt::def(m, "mask_comparison_clause", [](py::object text) {
        return rt::from_u32(cl::mask_comparison_clause(text_arg(text, "text")));
    }, "text with every comparison clause blanked, one space per character, so the other characters keep their "
       "offsets. Raises TypeError when text is not text.",
       py::arg("text"), rt::types("text: str -> str"));

    rt::def(m, "_window", [](py::object query, py::object today) {
        rt::u32 text = text_arg(query, "query");
        cl::Window w = cl::main_window(text, cl::date_arg(today, "today"));
        // The window's start and end can both be empty, for all time, and are passed to py_date in
        // that state.
        return py::make_tuple(cl::py_date(w.start), cl::py_date(w.end), py::str(w.label), w.is_default);
    }, py::arg("query"), py::arg("today"));

    rt::def(m, "_fmt", [](py::object value) { return py::str(cl::fmt(cl::date_arg(value, "value"))); }, py::arg("value"));

    rt::def(m, "_parsed_date", [](py::object year, py::object month, py::object day) {
        // All three texts are converted before any result is tested, so a day that is not a str
        // raises even where the year cannot be read.
        auto y = int_of_date_text(year, "year");
        auto mo = int_of_date_text(month, "month");
        auto d = int_of_date_text(day, "day");
        // Stays empty when a part was refused: with "2026", "x", "1" the month gives none, and
        // make_date is not called.
        std::optional<cl::Date> date;
        if (y && mo && d) date = cl::make_date(*y, *mo, *d);
        return cl::py_date(date);
    }, py::arg("year"), py::arg("month"), py::arg("day"));

    rt::def(m, "_month_window", [](py::object year, py::object month) {
        // A year beyond 64 bits ends in date_range_error, but an oversized month only becomes
        // INT32_MIN and is left for month_window to judge.
        return date_pair(cl::month_window(int_arg(year, "year"), small_int_arg(month, "month")));
    }, py::arg("year"), py::arg("month"));

    rt::def(m, "_quarter_window", [](py::object year, py::object quarter) {
        return date_pair(cl::quarter_window(int_arg(year, "year"), small_int_arg(quarter, "quarter")));
    }, py::arg("year"), py::arg("quarter"));

    rt::def(m, "_clamp_last_year", [](py::object value) {
        return cl::py_date(cl::clamp_last_year(cl::date_arg(value, "value")));
    }, py::arg("value"));

    rt::def(m, "_num", [](py::object text) -> py::object {
        rt::u32 t = text_arg(text, "text");
        // Digits go through Python's int, and numerals such as 十二 through cl::num. The empty test
        // keeps "" away from int_of_text, since int("") raises a ValueError.
        if (!t.empty() && cl::digits_value(t)) return rt::int_of_text(text);
        auto v = cl::num(t);
        return v ? py::object(py::int_(*v)) : py::none();
    }, py::arg("text"));

    rt::def(m, "_calendar_month_matches", [](py::object query) {
        return month_pairs(cl::calendar_month_matches(text_arg(query, "query")));
    }, py::arg("query"));

    rt::def(m, "_explicit_comparison", [](py::object query, py::object today, py::object primary) -> py::object {
        // Converted one statement at a time, so with several bad arguments the error is about
        // query first, then today, then primary.
        rt::u32 text = text_arg(query, "query");
        cl::Date day = cl::date_arg(today, "today");
        auto c = cl::explicit_comparison(text, day, primary_arg(primary));
        return c ? py::object(cl::comparison_record(*c)) : py::none();
    }, py::arg("query"), py::arg("today"), py::arg("primary") = py::none());
    rt::def(m, "_time_spans", [](py::object query, py::object today) {
        bool scalars = false;
        // Offsets refer to this normalized text and can differ from those in query: ⑩ becomes the
        // two characters 10, which moves everything after it by one. The call also sets scalars,
        // which time_spans needs below.
        const rt::u32 text = rt::nfkc_u32(rt::require_str(query, "query"), scalars);
        const cl::Date day = today.is_none() ? cl::date_arg(rt::beijing_today(), "today") : cl::date_arg(today, "today");
        // Indexed by the numeric value of kind, so the order must follow that enum, and a new kind
        // needs its word here or the index runs past the array.
        static const py::str kinds[] = {py::str("window"), py::str("comparison"), py::str("unread")};
        py::list out;
        for (const auto& t : cl::time_spans(text, day, scalars))
            out.append(py::make_tuple(t.start, t.end, kinds[static_cast<int>(t.kind)]));
        return out;
    }, "The stretches of query that the time reading owns, as (start, end, kind) tuples in text order: kind "
       "\"window\" for the words of the main window, \"comparison\" for those of the comparison period or cue, "
       "\"unread\" for words that look like time but that no rule reads (the planner asks about them). Offsets "
       "count code points of the NFKC text. Raises TypeError when query is not text or today is not a date.",
       py::arg("query"), py::kw_only(), py::arg("today") = py::none(),
       rt::types("query: str, today: datetime.date | None -> list[tuple[int, int, str]]"));
    rt::def(m, "_each_period", [](py::object query, py::object today) -> py::object {
        bool scalars = false;
        const rt::u32 text = rt::nfkc_u32(rt::require_str(query, "query"), scalars);
        const cl::Date day = today.is_none() ? cl::date_arg(rt::beijing_today(), "today") : cl::date_arg(today, "today");
        cl::Cues cues = cl::cues_of(text);
        // cues_of sees only the text, so the flag from normalization has to be added before
        // read_time takes the cues.
        cues.scalars = scalars;
        const cl::TimeReading r = cl::read_time(text, day, cues);
        // An unset each_grain means that no such pair was read; it has to return here, before
        // py::str takes the value.
        if (!r.each_grain) return py::none();
        return py::make_tuple(py::str(r.each_grain), r.each_word.first, r.each_word.second);
    }, "When query names two touching periods of one grain with a word that asks for each of them "
       "(10月和11月分别, 上周和这周各多少), read as one window a row per period: (grain, start, end), the grain "
       "\"week\" or \"month\" and the offsets of that word in the NFKC text; else None. Raises "
       "TypeError when query is not text or today is not a date.",
       py::arg("query"), py::kw_only(), py::arg("today") = py::none(),
       rt::types("query: str, today: datetime.date | None -> tuple[str, int, int] | None"));
    rt::def(m, "_time_slips", [](py::object query) {
        // Converted without NFKC, unlike in _time_spans, so these offsets fit query itself. The
        // two sets of offsets cannot be mixed where normalization changes the length.
        const rt::u32 text = rt::to_u32(rt::require_str(query, "query"));
        py::list out;
        for (const auto& s : cl::time_slips_in(text))
            out.append(py::make_tuple(s.start, s.end, rt::from_u32(s.read)));
        return out;
    }, "The time words of query written with one character slipped (作天, 那夭, 近30夭) that the time reading "
       "reads, as (start, end, word read) tuples in text order; offsets count code points of query as given. "
       "Raises TypeError when query is not text.",
       py::arg("query"), rt::types("query: str -> list[tuple[int, int, str]]"));
    rt::def(m, "_time_slip_characters", [] { return rt::from_u32(cl::slipped_characters()); },
            "The characters one of which every slip _time_slips reads holds, once each, as one str: a text "
            "holding none of them has no slip.",
            rt::types("-> str"));
    rt::call_interface(m);
}
