// Results of pure readings kept across questions, keyed by the values they
// read: a tuple of exact str objects, None and counts, so that a kept
// result answers only for equal values. Each reading has its own bounded
// table.
#pragma once

#include "rt/all.hpp"

#include <vector>

namespace harbex::kestrun {

class ValueKey {
public:
    // A value read (null for a missing one): an exact str or None keeps the
    // key usable, anything else spoils it (the reading is then worked out
    // every time).
    void text(PyObject* value);
    void text(py::handle value) { text(value.ptr()); }
    // An object that stands for itself (a table the module loaded with).
    void object(py::handle value) { items_.push_back(value.ptr()); }
    // How many values a list gave, so that two lists' values cannot run into each other.
    void count(size_t n);
    void spoil() { usable_ = false; }
    bool usable() const { return usable_; }
    // The key as a tuple; null when spoilt.
    py::object done();

private:
    std::vector<PyObject*> items_;
    std::vector<py::object> counts_;
    bool usable_ = true;
};

class KeptValues {
public:
    explicit KeptValues(size_t limit) : limit_(limit) {}
    // Whether the question (an exact str) was met before; notes it if not.
    // A question met once is only worked out, so a first-time question pays
    // nothing for the keys.
    bool seen_before(py::handle question);
    // The kept result for the key, borrowed, or null.
    PyObject* find(py::handle key);
    void keep(py::handle key, py::handle result);
    // Forgets every result and question.
    void clear();

private:
    size_t limit_;
    PyObject* table_ = nullptr;
    PyObject* seen_ = nullptr;
};

}  // namespace harbex::kestrun
