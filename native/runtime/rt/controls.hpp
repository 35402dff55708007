// Control characters of outside input made visible before the input goes
// into a line of text (a log record, a trace line): a request path or header
// that holds a line break must not start a line of its own in a log file or
// on a terminal.
#pragma once

#include "rt/text.hpp"

#include <string>
#include <string_view>

namespace harbex::rt {

// Every control character (U+0000 to U+001F, U+007F to U+009F) and the line
// and paragraph separators U+2028 and U+2029 written as Python writes them
// in a repr: \t, \n, \r, else \xHH or \uHHHH. Everything else, the
// backslash included, is kept, so a text without such characters comes back
// unchanged.
u32 escape_controls(u32view text);
std::string escape_controls_utf8(std::string_view utf8);
// The same for a str; the very object when nothing needs escaping.
py::str escape_controls(py::handle str);

}  // namespace harbex::rt
