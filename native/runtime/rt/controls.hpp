// Outside input made safe before it goes into a line of text (a log record,
// a trace line) or into a file name: a request path or an ASIN that holds a
// line break must not start a line of its own in a log file or on a
// terminal, and one that holds a bidirectional override must not make a
// line or a name show something else than it holds.
#pragma once

#include "rt/text.hpp"

#include <string>
#include <string_view>

namespace harbex::rt {

// The characters that never stand as themselves in a line or a file name:
// every control character (U+0000 to U+001F, U+007F to U+009F), the line
// and paragraph separators U+2028 and U+2029, and the bidirectional
// formatting characters (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066
// to U+2069), which reorder what a terminal or an editor shows.
bool is_control_or_bidi(char32_t c);

// Those characters written as Python writes them in a repr: \t, \n, \r,
// else \xHH or \uHHHH; and the backslash doubled, so that an escape read
// back means what it says (a literal backslash and n reads \\n, a line
// break \n). Everything else is kept, so a text without such characters
// comes back unchanged.
u32 escape_controls(u32view text);
std::string escape_controls_utf8(std::string_view utf8);
// The same for a str; the very object when nothing needs escaping.
py::str escape_controls(py::handle str);

// A value of a `name=value` field in a log or trace line. Fields are
// separated by blanks, so the value is escaped as above and every white
// space character in it as well (a blank as \x20, U+3000 as \u3000): the
// value is always one word and can add no field of its own. The
// `delimiters` are further characters escaped the same way, for a field
// whose value is a list (the "," between its items). A value that needs
// none of this (a plain path, a name) is written as it is.
u32 escape_field(u32view text, u32view delimiters = {});
std::string escape_field_utf8(std::string_view utf8, u32view delimiters = {});
py::str escape_field(py::handle str, u32view delimiters = {});

}  // namespace harbex::rt
