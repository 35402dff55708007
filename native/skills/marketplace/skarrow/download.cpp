// The skill identifier and the package download.
#include "skarrow.hpp"

#include <algorithm>

namespace harbex::skarrow {

namespace {

bool is_loopback_host(py::handle host) {
    std::string h = rt::to_utf8(rt::text_of(host));
    if (h == "localhost") return true;
    try {
        return rt::truthy(rt::import_attr("ipaddress", "ip_address")(py::str(h)).attr("is_loopback"));
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        return false;
    }
}

py::object remote_error(const std::string& message, py::handle endpoint, py::handle status) {
    return mod_attr("SkillRemoteError")(message, py::arg("endpoint") = endpoint, py::arg("status_code") = status);
}

// Refuses, before it is sent, any request (the first or a redirect) that is
// not https, unless it goes to this machine.
void check_request(py::handle request, py::handle endpoint) {
    py::object url = request.attr("url");
    std::string scheme = rt::to_utf8(rt::text_of(url.attr("scheme")));
    if (scheme == "https") return;
    if (scheme == "http" && is_loopback_host(url.attr("host"))) return;
    rt::raise_instance(remote_error("下载技能文件失败，只接受 HTTPS 下载地址", endpoint, py::none()));
}

}  // namespace

// Such a name can be joined to the store path as a single component: "a/b", "a\b" and ".." fail,
// while "..." passes. Control characters are left to is_skill_folder_name.
bool is_plain_folder_name(py::handle name) {
    rt::u32 t = rt::to_u32(name);
    return !t.empty() && t != U"." && t != U".." && t.find(U'/') == rt::u32::npos && t.find(U'\\') == rt::u32::npos;
}

bool is_skill_folder_name(py::handle name) {
    if (!is_plain_folder_name(name)) return false;
    // A folder name with a line break forges lines wherever it is listed or
    // logged, and one with a bidirectional override shows another name.
    rt::u32 t = rt::to_u32(name);
    for (char32_t c : t)
        if (rt::is_control_or_bidi(c)) return false;
    return !is_staging_name(rt::u32to8(t));
}

py::tuple parse_identifier(py::handle identifier) {
    py::str text = rt::require_str(identifier, "identifier");
    rt::u32 t = rt::to_u32(text);
    std::string shown = rt::to_utf8(py::repr(text));
    // With exactly one "@" the split has a single reading: "ann@pdf" gives ("ann", "pdf"), while
    // "ann@pdf@2" is refused. The messages show the repr of the text, so a line break in it
    // appears escaped.
    if (std::count(t.begin(), t.end(), U'@') != 1)
        rt::raise(PyExc_ValueError, "无效的 Skill 标识符: " + shown + "，应为 username@skill_name 格式");
    size_t at = t.find(U'@');
    py::str user = rt::from_u32(t.substr(0, at)), skill = rt::from_u32(t.substr(at + 1));
    // Either half being empty is refused. Only the skill half becomes a folder name, so only that
    // half has to pass the folder rules.
    if (at == 0 || at + 1 == t.size() || !is_skill_folder_name(skill))
        rt::raise(PyExc_ValueError, "标识符格式错误: " + shown);
    return py::make_tuple(user, skill);
}

py::bytes fetch_package(py::handle url, bool exactly_200) {
    rt::scrub_http_client_logs();  // the client logs the address of every request
    py::module_ httpx = py::module_::import("httpx");
    py::object endpoint = py::reinterpret_borrow<py::object>(url);
    py::list hooks;
    // The hook owns a reference to the address first asked for, so a refused redirect is reported
    // with that address as its endpoint, not with the redirect's target.
    hooks.append(py::cpp_function([endpoint](py::object request) { check_request(request, endpoint); }));
    py::dict event_hooks;
    event_hooks["request"] = hooks;
    py::object client = httpx.attr("Client")(py::arg("follow_redirects") = true, py::arg("timeout") = 60.0,
                                             py::arg("verify") = true, py::arg("event_hooks") = event_hooks);
    // The chunks as they came, joined once at the end: the body is never
    // held more than twice.
    py::list chunks;
    size_t received = 0;
    auto run = [&] {
        py::object stream = client.attr("stream")("GET", url);
        py::object response = stream.attr("__enter__")();
        try {
            int status = response.attr("status_code").cast<int>();
            // A 204 or 206 passes for the installer, which accepts the whole 2xx range, but not
            // for _download_skill_file.
            bool ok = exactly_200 ? status == 200 : (status >= 200 && status < 300);
            if (!ok)
                rt::raise_instance(remote_error("下载技能文件失败，HTTP " + std::to_string(status), endpoint,
                                                py::int_(status)));
            py::object declared = response.attr("headers").attr("get")("content-length");
            auto too_big = [&] {
                rt::raise_instance(remote_error("下载技能文件失败，技能包超过 50 MiB 上限", endpoint, py::int_(status)));
            };
            // The declared length only allows an early refusal. When it is missing or not a plain
            // number, the count of received bytes below still holds the cap.
            if (!declared.is_none()) {
                std::string d = rt::to_utf8(rt::text_of(declared));
                size_t value = 0;
                // Fifteen digits stay below 10^15 and fit a 64-bit size_t. For a longer text the
                // value may wrap, but digits is then false and the value is not used.
                bool digits = !d.empty() && d.size() <= 15;
                for (char c : d) {
                    if (c < '0' || c > '9') digits = false;
                    else value = value * 10 + static_cast<size_t>(c - '0');
                }
                if (digits && value > kMaxPackageBytes) too_big();
            }
            for (py::handle chunk : response.attr("iter_bytes")()) {
                // iter_bytes yields the body after any content encoding is undone, so this count
                // can exceed the declared length. The check comes before the append, so the chunk
                // that crosses the cap is not kept; exactly 52428800 bytes still pass.
                received += static_cast<size_t>(PyBytes_GET_SIZE(chunk.ptr()));
                if (received > kMaxPackageBytes) too_big();
                chunks.append(chunk);
            }
        } catch (py::error_already_set& e) {
            stream.attr("__exit__")(py::none(), py::none(), py::none());
            throw;
        }
        stream.attr("__exit__")(py::none(), py::none(), py::none());
    };
    try {
        run();
    } catch (...) {
        // The stream has been left inside run by now, so the client is closed last, on failure as
        // on success.
        client.attr("close")();
        throw;
    }
    client.attr("close")();
    return py::bytes(py::bytes("").attr("join")(chunks));
}

void export_download(py::module_& m) {
    m.def("_parse_identifier", &parse_identifier, py::arg("identifier"));
    m.def("_download_skill_file", [](py::object download_url, py::object dest_path) {
        rt::require_str(download_url, "download_url");
        // The download comes before the folder is made, so a failed one leaves neither a new
        // parent folder nor a changed destination file.
        py::bytes body = fetch_package(download_url, true);
        py::object path = rt::import_attr("pathlib", "Path")(dest_path);
        path.attr("parent").attr("mkdir")(py::arg("parents") = true, py::arg("exist_ok") = true);
        path.attr("write_bytes")(body);
    }, py::arg("download_url"), py::arg("dest_path"));
}

}  // namespace harbex::skarrow
