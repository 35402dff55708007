// harbex.amazon_rufus.services.brisole: the Rufus answer formatter.
//
// Brisole turns one Rufus collection result into one Markdown report: the
// listing diagnosis report (from a structured report or from the answers of
// a diagnosis run) or the question-and-answer report. It keeps no state;
// every method reads its arguments and the three module tables only.
#include "patterns.hpp"
#include "rt/calls.hpp"
#include "rt/pyclass.hpp"

namespace br = harbex::brisole;
namespace rt = harbex::rt;

PYBIND11_MODULE(brisole, m) {
    m.doc() = "Rufus answer reports: the text report of a Rufus result.";
    br::patterns();
    br::export_tables(m);
    py::dict attrs;
    attrs["__doc__"] = py::str(br::text::kClassDoc);
    // The record format_data reads, as the host's Rufus manager hands it on;
    // every key is optional.
    rt::declare_types(m, R"(
from typing import TypedDict

class RufusAnswer(TypedDict, total=False):
    """One answer of a Rufus run, answering the question of its place: the answer text (text, or answer in a
    diagnosis run), its structured blocks, whether it succeeded, its summary and the product links and
    recommended ASINs (texts or link records)."""
    text: str
    blocks: list[dict[str, object]]
    isSuccess: bool
    summaryText: str
    summary: str
    productLinks: list[str | dict[str, object]]
    recommendedAsins: list[str | dict[str, object]]
    answer: str

class RufusQuestion(TypedDict, total=False):
    """A question of a Rufus run given as a record: its text under question (or text)."""
    question: str
    text: str

class RufusResultData(TypedDict, total=False):
    """The result of one Rufus collection run, as Brisole.format_data reads it; every key is optional. A
    structured diagnosis report under diagnosis_report (or diagnosisReport, listing_optimization_report,
    listingOptimizationReport) is rendered first; otherwise the answers, one per question of questions (or of
    upload_payload's first record), make the report. Example: {"asin": "B0CHX1W1XY", "questions":
    ["Who is it for?"], "answers": [{"text": "Commuters.", "isSuccess": True}]}."""
    diagnosis_report: dict[str, object]
    diagnosisReport: dict[str, object]
    listing_optimization_report: dict[str, object]
    listingOptimizationReport: dict[str, object]
    answers: list[RufusAnswer]
    questions: list[str | RufusQuestion]
    upload_payload: dict[str, object]
    asin: str
)");
    py::object cls = rt::make_class(m, "Brisole", py::tuple(), attrs);
    br::add_qa_methods(cls);
    br::add_diagnosis_methods(cls);
    br::add_structured_methods(cls);
    rt::call_interface(m);
}
