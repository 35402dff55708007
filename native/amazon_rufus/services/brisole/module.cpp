// harbex.amazon_rufus.services.brisole: the Rufus answer formatter.
//
// Brisole turns one Rufus collection result into one Markdown report: the
// listing diagnosis report (from a structured report or from the answers of
// a diagnosis run) or the question-and-answer report. It keeps no state;
// every method reads its arguments and the three module tables only.
#include "patterns.hpp"
#include "rt/calls.hpp"

namespace br = harbex::brisole;
namespace rt = harbex::rt;

PYBIND11_MODULE(brisole, m) {
    m.doc() = "Rufus answer reports: the text report of a Rufus result.";
    br::patterns();
    br::export_tables(m);
    py::dict attrs;
    attrs["__doc__"] = py::str(br::text::kClassDoc);
    py::object cls = rt::make_class(m, "Brisole", py::tuple(), attrs);
    br::add_qa_methods(cls);
    br::add_diagnosis_methods(cls);
    br::add_structured_methods(cls);
    rt::call_interface(m);
}
