/*
 * Builds the planner's component filter records from a constant table and publishes them as module
 * attributes. Each row becomes one dict, and the dicts go into a tuple in table order. The
 * department dict takes its two functions from the module while the tuple is built, and a second
 * pass writes them again into the same dict. So the functions must be bound before the export, and
 * the export must run before that second pass.
 */
#include "components/component_specs.hpp"

#include "text/grammar.hpp"

namespace harbex::kestrun {

namespace {

// Sets two keys: reverse gives reverse_lookup True, targeted gives reverse_lookup False plus
// targeted_lookup True, and none gives just reverse_lookup False.
enum class Lookup { none, reverse, targeted };

struct RawSpec {
    const char* field_name;
    const char* label_zh;
    std::vector<const char*> label_terms;
    bool department_hooks;
    const char* value_pattern;  // nullptr: no fixed shape
    Lookup lookup;
    bool known_countries;
};

// The value patterns overlap, so a shape alone does not settle the field: AB-12 fits both model
// and spu, and AB-12-CD fits both sell_sku and model.
const std::vector<RawSpec> kSpecs = {
    {"dept_name", "部门", {"部门", "事业部", "dept_name", "org_name"}, true, nullptr, Lookup::reverse, false},
    {"channel_name", "渠道", {"渠道", "店铺", "账号", "号", "channel", "channel_name"}, false, nullptr, Lookup::reverse, false},
    {"country_name", "国家", {"国家", "站点", "地方", "地区", "country", "country_name"}, false, nullptr, Lookup::reverse, true},
    {"brand_name", "品牌", {"品牌", "brand", "brand_name"}, false, nullptr, Lookup::reverse, false},
    {"team_username", "销售", {"销售员", "销售负责人", "销售", "team_username"}, false, nullptr, Lookup::reverse, false},
    {"develop_username", "开发", {"开发员", "开发负责人", "开发", "develop_username"}, false, nullptr, Lookup::reverse,
     false},
    {"team_name", "销售小组", {"销售小组", "小组", "team_name"}, false, nullptr, Lookup::reverse, false},
    {"large_team_name", "大组", {"大组", "large_team_name"}, false, nullptr, Lookup::reverse, false},
    {"category", "品类", {"品类", "category"}, false, nullptr, Lookup::targeted, false},
    {"amazon_cat", "平台类目", {"平台类目", "类目", "amazon_cat"}, false, nullptr, Lookup::targeted, false},
    {"sell_sku", "渠道SKU", {"渠道sku", "卖家sku", "sell_sku", "sellsku"}, false,
     "[A-Za-z0-9]{2,}(?:-[A-Za-z0-9]{2,}){2,}", Lookup::none, false},
    {"ed_sku", "公司SKU", {"公司sku", "ed_sku", "edsku"}, false, "[A-Z]{2,}[0-9]{4,}[A-Z0-9]*", Lookup::none, false},
    {"model", "产品型号", {"产品型号", "型号", "model"}, false, "[A-Za-z]{2,}-[A-Za-z0-9]{2,}(?:-[A-Za-z0-9]{1,})*",
     Lookup::none, false},
    {"pmc_code", "物控编码", {"物控编码", "物控码", "物控", "pmc_code", "pmc"}, false, R"re([0-9]{2,}\.[0-9]{4,})re",
     Lookup::none, false},
    {"spu", "SPU", {"spu"}, false, "[A-Z]{2,}-[0-9]{2,}", Lookup::none, false},
    {"product_name", "产品名称", {"产品名称", "商品名称", "product_name"}, false, nullptr, Lookup::none, false},
};

const std::vector<const char*> kKnownCountryValues = {
    "美国", "加拿大", "墨西哥", "英国", "德国", "法国", "意大利", "西班牙", "荷兰", "比利时", "瑞典",
    "波兰", "爱尔兰", "奥地利", "瑞士", "土耳其", "日本", "韩国", "澳大利亚", "新西兰", "新加坡", "马来西亚",
    "泰国", "越南", "菲律宾", "印度", "印尼", "阿联酋", "沙特", "巴西", "埃及", "以色列", "中国",
};

}  // namespace

void export_component_specs(py::module_& m) {
    py::tuple known = str_tuple(kKnownCountryValues);
    m.attr("_KNOWN_COUNTRY_VALUES") = known;
    py::list specs;
    for (const RawSpec& raw : kSpecs) {
        // Interned keys: the planner reads these records by interned names,
        // which then meet the stored keys by identity.
        py::dict spec;
        // Turns a failed insert into the pending Python exception, so a half-filled record is not
        // published.
        auto put = [&](py::handle key, py::handle value) {
            if (PyDict_SetItem(spec.ptr(), key.ptr(), value.ptr()) < 0) throw py::error_already_set();
        };
        put(rt::interned<"field_name">(), py::str(raw.field_name));
        put(rt::interned<"label_zh">(), py::str(raw.label_zh));
        put(rt::interned<"label_terms">(), str_tuple(raw.label_terms));
        if (raw.department_hooks) {
            put(rt::interned<"extract">(), m.attr("_extract_requested_department_value"));
            put(rt::interned<"normalize">(), m.attr("_normalize_department_value"));
        }
        if (raw.value_pattern) put(rt::interned<"value_pattern">(), py::str(raw.value_pattern));
        // Written for every record, whereas extract, normalize, value_pattern, known_values and
        // targeted_lookup are left out when they do not apply. Readers must test those for
        // presence.
        put(rt::interned<"reverse_lookup">(), py::bool_(raw.lookup == Lookup::reverse));
        if (raw.known_countries) put(rt::interned<"known_values">(), known);
        if (raw.lookup == Lookup::targeted) put(rt::interned<"targeted_lookup">(), py::bool_(true));
        specs.append(spec);
    }
    m.attr("_ENUM_COMPONENT_SPECS") = py::tuple(specs);
}

// The tuple cannot change but its dicts can, so replacing the entries in place also reaches code
// that already holds the tuple. The presence of extract marks the record to update, and normalize
// is written along with it.
void adopt_component_spec_hooks(py::module_& m) {
    for (py::handle spec : m.attr("_ENUM_COMPONENT_SPECS"))
        if (rt::contains(spec, "extract")) {
            spec[py::str("extract")] = m.attr("_extract_requested_department_value");
            spec[py::str("normalize")] = m.attr("_normalize_department_value");
        }
}

}  // namespace harbex::kestrun
