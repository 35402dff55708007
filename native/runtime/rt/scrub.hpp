// The one scrubber. Every text that leaves the system and holds outside
// input or another component's error text (messages, disclosures, log
// lines, tracebacks, error records) passes through here first, so a
// credential that a peer echoes or an address that carries a key never
// reaches a user, an agent or a log.
//
// Replaced, each by "***" with its label kept so the text still reads:
// - user information in addresses (https://user:pass@host -> https://***@host),
//   whole query strings (…/path?api_key=… -> …/path?***) and whole fragments
//   (…/path#sk-… -> …/path#***);
// - authorization, proxy-authorization, cookie, set-cookie and API-key
//   header values (to the end of the line, or the quoted value);
// - Bearer and Basic credentials;
// - JWT-shaped values (eyJ….….…);
// - values of parameters whose name holds api_key, token, session, sid,
//   password, passwd, pwd, secret, jwt, credential or share code, written
//   name=value, name: value, "name": "value" (also right after CJK text).
// Names are matched without regard to case. A text with none of these comes
// back unchanged.
#pragma once

#include "rt/text.hpp"

#include <string>
#include <string_view>

namespace harbex::rt {

u32 scrub(u32view text);
std::string scrub_utf8(std::string_view text);
// str(value), scrubbed.
py::str scrub(py::handle value);

// The first max_chars code points of text.
u32view cut(u32view text, size_t max_chars);

// "ClassName: message" of an exception object, the message scrubbed and the
// whole cut to max_chars code points: what a user may see of a failure.
py::str error_summary(py::handle error, size_t max_chars = 200);

}  // namespace harbex::rt
