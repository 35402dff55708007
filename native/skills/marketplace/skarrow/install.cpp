// The whole installation: look-up, download address, download, central
// folder (built in a staging folder beside the old copy and swapped in when
// complete, after the staging folders that killed installs left behind are
// swept), linking and the install record.
#include "skarrow.hpp"

namespace harbex::skarrow {

namespace {

const rt::Logger& logger() {
    static const rt::Logger log(kModuleName);
    return log;
}

// Decides whether an optional argument was given: None, "" and a value that is not text all count
// as absent, while " " counts as present.
bool non_empty_text(py::handle v) { return rt::is_str(v) && py::len(v) > 0; }

// An ordinary error (not an interruption or a request to end the process).
bool ordinary(const py::error_already_set& e) { return e.matches(PyExc_Exception); }

// Gives every outcome of install the same four keys. Failures carry None as data and an error
// record; success carries data and None as error.
py::dict result(bool success, py::handle command, py::handle data, py::handle error) {
    py::dict r;
    r["success"] = py::bool_(success);
    r["command"] = command;
    r["data"] = data;
    r["error"] = error;
    return r;
}

// error_to_dict of the caught error, its message scrubbed.
py::object error_record(const py::error_already_set& e) {
    // Only a text message is scrubbed; the record's other fields stay as error_to_dict made them.
    py::object record = mod_attr("error_to_dict")(rt::exception_value(e));
    if (rt::is_dict(record) && rt::is_str(rt::get(record, "message")))
        record["message"] = rt::scrub(record["message"]);
    return record;
}

// For failures found by a check rather than caught as an exception, so there is no exception value
// to convert.
py::dict own_error(const char* message) {
    py::dict e;
    e["type"] = "SkillRemoteError";
    e["message"] = message;
    return e;
}

// A package the builder can use: a ZIP archive or a Markdown document
// (UTF-8 text without NUL bytes); an empty body is neither.
bool usable_package(py::handle content) {
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(content.ptr(), &data, &size) != 0) throw py::error_already_set();
    // The view points into the bytes object's own storage, so content must outlive it.
    std::string_view body(data, static_cast<size_t>(size));
    if (body.empty()) return false;
    // These are the four bytes build_into tests, so what passes here as an archive is also
    // extracted there. A body shorter than four bytes gives a shorter view and cannot match.
    if (body.substr(0, 4) == std::string_view("PK\x03\x04", 4)) return true;
    if (body.find('\0') != std::string_view::npos) return false;
    // The decoded text is only a test and is dropped at once. A failed decode leaves a Python
    // error set, which must be cleared before false is returned.
    PyObject* text = PyUnicode_DecodeUTF8(body.data(), static_cast<Py_ssize_t>(body.size()), "strict");
    if (!text) {
        PyErr_Clear();
        return false;
    }
    Py_DECREF(text);
    return true;
}

py::module_ os() { return py::module_::import("os"); }

// Unlike exists, lexists is also true for a dangling link, so a broken link in the skill's place
// still counts as an existing copy.
bool lexists(py::handle path) { return rt::truthy(os().attr("path").attr("lexists")(path)); }

// The stored version of an existing copy, or null when it has none that can
// be read (no record, a link, bad JSON, not an object).
py::object stored_version(py::handle central_dir) {
    py::object data_dir = rt::import_attr("pathlib", "Path")(central_dir) / py::str("data");
    py::object record = data_dir / py::str("VERSION.json");
    try {
        // The link tests come first because is_file follows links and would accept a record that
        // lies elsewhere.
        if (rt::truthy(data_dir.attr("is_symlink")()) || rt::truthy(record.attr("is_symlink")()) ||
            !rt::truthy(record.attr("is_file")()))
            return py::none();
        py::object parsed = rt::json_loads(record.attr("read_text")(py::arg("encoding") = "utf-8"));
        return rt::get(parsed, "version", py::str(""));
    } catch (py::error_already_set& e) {
        // Ordinary errors mean that no version is known, which makes install replace the copy; an
        // interruption still reaches the caller.
        if (!ordinary(e)) throw;
        return py::none();
    }
}

// Runs the numbered steps in order and returns at the first failure it turns into a result. Steps
// 1 to 3 write nothing to the store, so a failed look-up or download leaves an installed copy as
// it was. Errors outside Exception, such as KeyboardInterrupt, are passed on.
py::object install(py::object identifier, py::object version, py::object skills_dir, py::object runtime,
                   py::object force, py::object share_code) {
    py::object command = py::str("skills install ") + identifier;
    py::tuple parts;
    try {
        parts = parse_identifier(identifier);
    } catch (py::error_already_set& e) {
        // Only the ValueError of a malformed identifier becomes a failure result; other errors go
        // to the caller.
        if (!e.matches(PyExc_ValueError)) throw;
        return result(false, command, py::none(), error_record(e));
    }
    py::object skill_name = parts[1];
    py::object client = mod_attr("MarketplaceClient")();

    // 1. look-up
    py::object skill_data;
    try {
        skill_data = client.attr("get_by_identifier")(parts[0], skill_name, py::arg("share_code") = share_code);
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        return result(false, command, py::none(), error_record(e));
    }
    py::object skill_id = rt::contains(skill_data, "id") ? py::object(skill_data["id"]) : py::object(py::none());
    bool requested = non_empty_text(version);
    // An explicit version wins, then the service's latest_version, then "1.0.0". With version ""
    // and latest_version "2.1.0" the target is "2.1.0". The last default applies only when the key
    // is missing: a latest_version of None is taken as it is and refused just below.
    py::object target_version = requested ? version
                                : rt::contains(skill_data, "latest_version") ? py::object(skill_data["latest_version"])
                                                                             : py::object(py::str("1.0.0"));
    // A version that is no text cannot be recorded: nothing is touched.
    if (!rt::is_str(target_version)) return result(false, command, py::none(), own_error("服务端未返回有效的技能版本"));

    // 2. download address
    py::object download_url;
    try {
        // Without an explicit version the client gets None, not the target_version worked out
        // above.
        download_url = client.attr("get_download_url")(skill_id, requested ? version : py::object(py::none()),
                                                       py::arg("share_code") = share_code);
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        return result(false, command, py::none(), error_record(e));
    }
    if (!rt::truthy(download_url)) return result(false, command, py::none(), own_error("服务端未返回下载地址"));

    // 3. download
    py::object content;
    try {
        content = fetch_package(download_url, false);
        // Raised inside the try so that an unusable body takes the same way to a failure result as
        // a failed download.
        if (!usable_package(content))
            rt::raise_instance(mod_attr("SkillRemoteError")("下载技能文件失败，技能包为空或格式无法识别",
                                                            py::arg("endpoint") = download_url,
                                                            py::arg("status_code") = py::none()));
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        return result(false, command, py::none(), error_record(e));
    }

    // 4. central folder: the new copy is built beside the old one and swapped
    // in only when complete, so a failure leaves the working copy in place.
    py::object store = rt::import_attr("pathlib", "Path")(mod_attr("get_central_skills_dir")());
    py::object central_dir = store / skill_name;
    bool replaced = false, reuse = false;
    bool exists = lexists(central_dir);
    if (exists) {
        // Force replaces without reading the stored version. Otherwise a stored "1.2.0" with
        // target "1.2.0" is reused, while a stored "1.1.0" or an unreadable record means
        // replacement. Both cases rebuild and swap the folder; they differ in whether the old
        // files are carried over and in the reported replaced flag.
        if (rt::truthy(force)) {
            replaced = true;
        } else {
            py::object existing = stored_version(central_dir);
            if (!existing.is_none() && rt::py_equal(existing, target_version)) reuse = true;
            else replaced = true;
        }
    }
    os().attr("makedirs")(store, py::arg("exist_ok") = true);
    std::string store_path = rt::to_utf8(rt::text_of(store)), skill = rt::to_utf8(skill_name);
    // Runs before this install creates its own staging folder, so only leftovers of earlier
    // installs are candidates.
    sweep_orphans(store_path, skill);
    {
        // The block ends the life of staging, and with it the hold on its lock file, before the
        // linking starts.
        Staging staging(store_path, skill);
        try {
            // For the same version the old tree is copied first and the package laid over it, so
            // files the package does not contain survive. isdir follows links, hence the islink
            // test: a linked folder is not copied.
            if (reuse && rt::truthy(os().attr("path").attr("isdir")(central_dir)) &&
                !rt::truthy(os().attr("path").attr("islink")(central_dir)))
                copy_tree(rt::to_utf8(rt::text_of(central_dir)), staging.folder());
            build_into(staging.folder(), skill_name, content, target_version);
        } catch (py::error_already_set& e) {
            if (!ordinary(e)) throw;
            // Returning here destroys staging without a swap, so the old copy stays in place.
            return result(false, command, py::none(), error_record(e));
        }
        staging.swap_in();
    }

    // 5. linking, from a temporary copy
    py::object manager = rt::import_attr("harbex.skills.services.manager", "SkillsManager")();
    py::object resolved = non_empty_text(skills_dir) ? py::object(os().attr("path").attr("expanduser")(skills_dir))
                                                     : py::object(py::none());
    // None leaves the choice of targets to the manager; a given folder becomes the single target,
    // labelled "custom".
    py::object link_targets = py::none();
    if (!resolved.is_none()) {
        py::list targets;
        targets.append(py::make_tuple("custom", resolved));
        link_targets = targets;
    }
    py::object batch;
    try {
        std::string tmp_dir = rt::to_utf8(rt::import_attr("tempfile", "mkdtemp")());
        try {
            // The copy sits one level below the temporary folder so that its own folder name is
            // the skill's name.
            py::object tmp_template = rt::import_attr("pathlib", "Path")(py::str(tmp_dir)) / skill_name;
            copy_tree(rt::to_utf8(rt::text_of(central_dir)), rt::to_utf8(rt::text_of(tmp_template)));
            batch = manager.attr("_install_central")(
                skill_name, py::arg("template_dir") = tmp_template, py::arg("link_targets") = link_targets,
                py::arg("cwd") = rt::import_attr("pathlib", "Path").attr("home")(), py::arg("runtime") = runtime,
                py::arg("force") = py::bool_(rt::truthy(force)), py::arg("source") = "remote");
        } catch (py::error_already_set&) {
            // The temporary folder is removed on failure too, before the outer handler turns the
            // error into a result.
            remove_path(tmp_dir);
            throw;
        }
        remove_path(tmp_dir);
    } catch (py::error_already_set& e) {
        // The swap is already done at this point, so a linking failure is reported while the new
        // copy stays in the store.
        if (!ordinary(e)) throw;
        return result(false, command, py::none(), error_record(e));
    }

    // 6. install record; its failure never fails the installation
    try {
        py::dict payload;
        payload["version"] = target_version;
        payload["runtime"] = non_empty_text(runtime) ? runtime : py::object(py::str("claude"));
        payload["platform"] = rt::import_attr("platform", "system")().attr("lower")();
        payload["cli_version"] = mod_attr("get_version")();
        payload["client_id"] = mod_attr("_get_client_id")();
        if (non_empty_text(share_code)) payload["share_code"] = share_code;
        client.attr("record_install")(skill_id, payload);
    } catch (py::error_already_set& e) {
        if (!ordinary(e)) throw;
        // The text is scrubbed first, then cleared of the share code, and its control characters
        // are escaped last, so a line break in the error cannot start a new log line.
        py::str line = rt::scrub(rt::exception_value(e));
        // The share code never reaches a log line, whatever the error says.
        if (non_empty_text(share_code)) line = line.attr("replace")(share_code, "***");
        logger().debug("安装回调失败（忽略）: %s", rt::escape_controls(line));
    }

    // 7. success
    py::list installs;
    for (py::handle item : batch.attr("installs")) installs.append(item.attr("to_dict")());
    py::dict data;
    data["identifier"] = identifier;
    data["skill_name"] = skill_name;
    data["version"] = target_version;
    data["replaced"] = py::bool_(replaced);
    data["central_dir"] = rt::text_of(central_dir);
    // Holds the folder after "~" is expanded, or None when the manager chose the targets.
    data["skills_dir"] = resolved.is_none() ? py::object(py::none()) : py::object(rt::text_of(resolved));
    data["installs"] = installs;
    return result(true, command, data, py::none());
}

}  // namespace

void export_install(py::module_& m) {
    m.def("install_remote_skill", &install,
          "Install one skill of the remote marketplace (identifier: owner and skill name) into the central skill "
          "store and link it into the agent runtimes, or only into skills_dir when one is given. Returns the result "
          "dict {success, command, data, error}; a failed step gives a failure result, not an error.",
          py::arg("identifier"), py::arg("version") = py::none(),
          py::arg("skills_dir") = py::none(), py::arg("runtime") = py::none(), py::arg("force") = false,
          py::arg("share_code") = py::none(),
          rt::types("identifier: str, version: str | None, skills_dir: str | os.PathLike[str] | None, "
                    "runtime: str | None, force: bool, share_code: str | None -> dict[str, Any]"));
}

}  // namespace harbex::skarrow
