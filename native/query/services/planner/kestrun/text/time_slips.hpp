// Time words written with one character slipped (作天, 那夭, 上同, 近30夭):
// read at the door as the time words they stand for, before any other reader
// takes the slipped character for a word of its own (同 as "and"), and
// disclosed in the answer.
#pragma once

#include "rt/all.hpp"

#include <utility>
#include <vector>

namespace harbex::kestrun {

struct TimeSlipReading {
    rt::u32 question;                                  // the question with each slip read as its word
    std::vector<std::pair<rt::u32, rt::u32>> slipped;  // (as typed, the time word read)
    std::vector<std::pair<rt::u32, rt::u32>> words;    // (as typed, the word of grammar read: 繁比 as 环比)
    bool changed = false;
};

// The time reading's slips of the question (corlith's table of look-alike
// and sound-alike time words), each replaced by its time word, and the words
// of grammar and currency an accent slips (繁比, 昏别, 人名币), each replaced
// by its word.
TimeSlipReading read_time_slips(rt::u32view question);

// Adds to a planned contract's required disclosures how each slip was read.
void disclose_time_slips(py::handle contract, const TimeSlipReading& reading);

}  // namespace harbex::kestrun
