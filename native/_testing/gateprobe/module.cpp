// Test-only module: the gates that turn texts away before a pattern runs,
// in the time-window parser and the field-term scans, each with the source
// of what it guards, so that tests can hold every gate against generated
// matches of its pattern. Built into build/testing only.
#include "rt/all.hpp"

#include "corlith/gates.hpp"
#include "hollin/gates.hpp"

namespace rt = harbex::rt;
namespace cl = harbex::corlith;
namespace hl = harbex::hollin;

PYBIND11_MODULE(gateprobe, m) {
    cl::build_grammar();
    // [(pattern source, flags)], in the order the gates are numbered.
    m.def("corlith_patterns", [] {
        py::list out;
        for (const auto& [pattern, gate] : cl::gated_patterns())
            out.append(py::make_tuple(py::str(pattern->source()), pattern->flags()));
        return out;
    });
    m.def("corlith_admits", [](size_t index, py::str text) {
        const auto gates = cl::gated_patterns();
        if (index >= gates.size()) throw py::index_error("no such gate");
        return gates[index].second.open(cl::cues_of(rt::to_u32(text)));
    }, py::arg("index"), py::arg("text"));
    m.def("hollin_admits", [](const std::string& name, py::str text) {
        const rt::u32 t = rt::to_u32(text);
        if (name == "colloquial") return hl::gate::colloquial(t);
        if (name == "broad_sales") return hl::gate::broad_sales(t);
        if (name == "sales_person_context") return hl::gate::sales_person_context(t);
        if (name.rfind("colloquial", 0) == 0 && name.size() == 11 && name[10] >= '0' && name[10] <= '9')
            return hl::gate::colloquial(t) && hl::gate::colloquial_row(static_cast<size_t>(name[10] - '0'), t);
        throw py::key_error(name);
    }, py::arg("name"), py::arg("text"));
}
