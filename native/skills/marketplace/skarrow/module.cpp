// harbex.skills.marketplace.skarrow: remote marketplace skill installer.
#include "skarrow.hpp"

namespace sk = harbex::skarrow;
namespace rt = harbex::rt;

namespace harbex::skarrow {
// Looks the name up on the imported module at each call, so an attribute replaced from Python
// takes effect at the next use.
py::object mod_attr(const char* name) { return py::module_::import(kModuleName).attr(name); }
}  // namespace harbex::skarrow

PYBIND11_MODULE(skarrow, m) {
    m.doc() = "Installs skills from the remote skill marketplace into the central skill store.";
    py::module_ exceptions = py::module_::import("harbex.skills.domain.exceptions");
    // The names set here are the ones the other sources pass to mod_attr, so renaming one breaks
    // the call that looks it up, at run time and not at build time. fetch_package imports httpx
    // itself and does not read the attribute.
    m.attr("SkillRemoteError") = exceptions.attr("SkillRemoteError");
    m.attr("error_to_dict") = exceptions.attr("error_to_dict");
    m.attr("MarketplaceClient") = rt::import_attr("harbex.skills.marketplace.client", "MarketplaceClient");
    m.attr("_get_client_id") = rt::import_attr("harbex.skills.marketplace.usage_reporter", "_get_client_id");
    m.attr("get_central_skills_dir") = rt::import_attr("harbex.skills.packaging", "get_central_skills_dir");
    m.attr("get_version") = rt::import_attr("harbex.version", "get_version");
    m.attr("httpx") = py::module_::import("httpx");
    sk::export_download(m);
    sk::export_build(m);
    sk::export_install(m);
    rt::call_interface(m);
}
