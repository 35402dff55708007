// Quoting for command lines that this system writes for someone else's
// shell to run (the commands an agent is told to run next).
#pragma once

#include "rt/text.hpp"

#include <string>
#include <string_view>

namespace harbex::rt {

// POSIX shell quoting for a command line that an agent's shell may run: a
// non-empty text of [A-Za-z0-9._-] only stays as it is; anything else is
// put in single quotes, each ' written as '\''. sh then reads the result as
// exactly one word, the text itself.
u32 shell_quote(u32view text);
std::string shell_quote_utf8(std::string_view text);

}  // namespace harbex::rt
