#include "metadata_snapshot.hpp"

#include <array>
#include <utility>

namespace harbex::kestrun {

namespace {

enum Read { kDatasets, kFields, kLinks, kFingerprint, kReads };

class MetadataSnapshot {
public:
    explicit MetadataSnapshot(py::object adapter) : adapter_(std::move(adapter)) {}

    // The adapter's answer to one read, asked once; an error is the
    // adapter's and nothing is kept of it.
    py::object read(Read which, py::handle name) {
        py::object& kept = kept_[which];
        if (!kept) kept = adapter_.attr(name)();
        return kept;
    }

    py::object forward(const py::str& name) const { return adapter_.attr(name); }

private:
    py::object adapter_;
    std::array<py::object, kReads> kept_;
};

}  // namespace

py::object metadata_snapshot(py::object adapter) {
    if (py::isinstance<MetadataSnapshot>(adapter)) return adapter;
    return py::cast(MetadataSnapshot(std::move(adapter)));
}

void bind_metadata_snapshot(py::module_& m) {
    py::class_<MetadataSnapshot>(m, "_MetadataSnapshot",
                                 "The metadata adapter of one planning call: each table read once.")
        .def("datasets_rows",
             [](MetadataSnapshot& s) { return s.read(kDatasets, rt::interned<"datasets_rows">()); })
        .def("fields_rows", [](MetadataSnapshot& s) { return s.read(kFields, rt::interned<"fields_rows">()); })
        .def("select_columns_rows",
             [](MetadataSnapshot& s) { return s.read(kLinks, rt::interned<"select_columns_rows">()); })
        .def("fingerprint", [](MetadataSnapshot& s) { return s.read(kFingerprint, rt::interned<"fingerprint">()); })
        .def("__getattr__", [](const MetadataSnapshot& s, const py::str& name) { return s.forward(name); });
}

}  // namespace harbex::kestrun
