// The masks through which identities leave the monitor, and the account key.
#include "pallardy.hpp"

namespace harbex::pallardy {

namespace {

// Shortens identities so that they can be shown without being readable in full, and derives the
// hashed key under which an account is filed. The Python-facing functions check that their
// argument is text, convert it to UTF-32 so that one unit is one character, and hand it to the two
// mask helpers. Which helper applies depends on an "@" in the text or on the stated identity type.
rt::u32 mask_text_u32(rt::u32view text) {
    rt::u32view t = rt::strip(text);
    // One or two characters become stars, since showing first and last would show everything: "ab"
    // gives "**", "abc" gives "a***c".
    if (t.size() <= 2) return rt::u32(t.size(), U'*');
    rt::u32 out;
    out.push_back(t.front());
    out += U"***";
    out.push_back(t.back());
    return out;
}

rt::u32 mask_email_u32(rt::u32view text) {
    rt::u32view t = rt::strip(text);
    size_t at = t.find(U'@');
    if (at == rt::u32view::npos) return mask_text_u32(t);
    rt::u32 out;
    out.push_back(at == 0 ? U'*' : t.front());
    out += U"***@";
    out += t.substr(at + 1);
    return out;
}

rt::u32 text_u32(py::handle value, const char* name) { return rt::to_u32(rt::require_str(value, name)); }

bool has_at(const rt::u32& text) { return text.find(U'@') != rt::u32::npos; }

}  // namespace

py::str mask_text(py::handle value) { return rt::from_u32(mask_text_u32(text_u32(value, "value"))); }

py::str mask_email(py::handle value) { return rt::from_u32(mask_email_u32(text_u32(value, "value"))); }

py::str mask_username(py::handle value) {
    rt::u32 text = text_u32(value, "value");
    return rt::from_u32(has_at(text) ? mask_email_u32(text) : mask_text_u32(text));
}

// A name without "@" is returned exactly as given, outer blanks included.
py::str public_account_name(py::handle value) {
    rt::u32 text = text_u32(value, "value");
    return has_at(text) ? rt::from_u32(mask_email_u32(text)) : py::str(rt::require_str(value, "value"));
}

py::str mask_quota_identity(py::handle identity_type, py::handle key, py::handle identity_hash) {
    rt::u32 type = text_u32(identity_type, "identity_type");
    rt::u32 k = text_u32(key, "key");
    rt::u32 hash = text_u32(identity_hash, "identity_hash");
    if (type == U"email") return rt::from_u32(mask_email_u32(k));
    if (type == U"api_key") {
        rt::u32view rest = k;
        // The prefix is dropped first so that the six characters shown come from the digest
        // itself.
        if (rt::starts_with(rest, U"sha256:")) rest.remove_prefix(7);
        if (rest.empty()) return py::str("api_key:unknown");
        rt::u32 out = U"api_key:";
        out += rest.substr(0, 6);
        out += U"...";
        // The size test keeps the unsigned subtraction from wrapping on short keys.
        out += rest.substr(rest.size() >= 4 ? rest.size() - 4 : 0);
        return rt::from_u32(out);
    }
    rt::u32view h = rt::strip(hash);
    if (h.empty()) return rt::from_u32(type + U":unknown");
    return rt::from_u32(type + U":" + rt::u32(h.substr(0, 8)) + U"...");
}

// Blanks and letter case do not count: " Shop A " with "Bob" and "shop a" with "BOB" both hash
// "mirabond:shop a:bob". Changing the prefix, separator or normalising changes the keys, and they
// would no longer match those already stored.
py::str account_key(py::handle label, py::handle login) {
    py::str l = rt::casefold(rt::strip(rt::require_str(label, "account_name")));
    py::str u = rt::casefold(rt::strip(rt::require_str(login, "username")));
    std::string text = "mirabond:" + rt::to_utf8(l) + ":" + rt::to_utf8(u);
    return py::str(rt::sha256_hex(text));
}

void export_masks(py::module_& m) {
    m.def("_mask_text", &mask_text, py::arg("value"));
    m.def("_mask_email", &mask_email, py::arg("value"));
    m.def("_mask_username", &mask_username, py::arg("value"));
    m.def("_public_account_name", &public_account_name, py::arg("value"));
    m.def("_mask_quota_identity", &mask_quota_identity, py::arg("identity_type"), py::arg("key"),
          py::arg("identity_hash"));
    m.def("_mirabond_account_key", &account_key, py::arg("account_name"), py::arg("username"));
}

}  // namespace harbex::pallardy
