// The module's tables: the host names bound at import, the scores and
// limits, the patterns and the term tables, built once in the order the
// module lists them and never changed afterwards.
#include "ulmacre.hpp"

namespace harbex::ulmacre {

namespace {

// All three stay null until the import fills them: bind_host sets g_keys and g_host, build_tables
// sets g_tables. Each then points at an object handed to rt::keep.
Host* g_host = nullptr;
Tables* g_tables = nullptr;
Keys* g_keys = nullptr;

// One hint as written in the source. The pattern is a set of alternatives joined by |, and
// build_tables compiles it twice, for Python and for the native search.
struct RawHint {
    const char* pattern;
    std::vector<const char*> targets;
};

// Row order carries over unchanged to Tables::hints and DATASET_BUSINESS_HINTS. A row may name
// several targets: a question with 库龄 hits the row that lists both turnover sets.
const std::vector<RawHint> kHints = {
    {"账单销售趋势|长周期账单|财务口径|账单销售", {"sale_trend_set"}},
    {"即时销售|短期销售|实时销售监控|今日销售|当天销售", {"order_sale_trend_set"}},
    {"广告类型|分平台分广告类型|广告结构|类型ACOS|类型CPC", {"custom_type_advertising_list"}},
    {"退款产地|产地退款", {"custom_refund_place_set"}},
    {"ASIN流量与转化|流量转化率|ASIN转化", {"custom_asin_sales_traffic_set"}},
    {"亚马逊SC设备|SC设备流量|设备流量|设备转化率", {"custom_type_asin_sales_traffic"}},
    {"Listing最新快照|最新Listing|Listing价格库存评分排名", {"custom_crawler_listing_snapshot"}},
    {"Listing趋势|价格趋势|库存趋势|评分趋势|排名趋势", {"custom_crawler_listing_trend_set"}},
    {"Listing变动事件|变动类型|变动状态|变更事件", {"custom_listing_change_event_set"}},
    {"Listing字段变更|Listing变化记录|变更前值|变更后值", {"custom_listing_change_log_set"}},
    {"运营建议|运营提醒|问题严重程度|恢复进度", {"custom_operation_suggest_suggestions_set"}},
    {"物控期初期末|月初库存|月末库存|期初期末库存", {"custom_inventory_turnover_wk_cw_set"}},
    {"物控库存|库龄|补货|库存周转", {"custom_inventory_turnover_wk_set", "custom_inventory_turnover_set"}},
    {"SP关键词|SP搜索词|直接间接转化|直接订单|间接订单", {"custom_sp_keyword_set"}},
    {"Amazon ASIN价格|ASIN价格|ASIN明细|跟卖", {"custom_crawler_amazon_details"}},
    {"VC Manufacturing|Net PPM|VC售罄率|供应商确认率", {"custom_vc_ppm_set"}},
};

// The lookarounds replace \b because Chinese characters count as word characters in Unicode
// matching: 查sale_trend_set数据 still yields sale_trend_set. A name starting with custom_ needs no
// _set ending, while sale_trend_sets is refused because a name character follows _set.
const char* const kTechnicalDatasetName =
    "(?<![a-z0-9_])(?:custom_[a-z0-9_]+|[a-z0-9][a-z0-9_]*_set)(?![a-z0-9_])";
const char* const kToken = "[a-z0-9]+|[\\u3400-\\u9fff]+";

// A longer prefix stands before a shorter one that begins it. A scan in list order that takes the
// first match thus cuts 查询销量 to 销量; with 查 ahead of 查询 it would leave 询销量.
const std::vector<const char*> kQueryPrefixes = {"请帮我", "帮我", "请", "查询", "查看", "分析",
                                                 "统计",   "查",   "看", "按",   "用"};
// The same ordering applies from the other end: 看数据 has to precede 数据, which is its own ending.
const std::vector<const char*> kQuerySuffixes = {"是否合理", "数据集", "看数据", "怎么样", "数据",
                                                 "表现",     "情况",   "明细",   "详细",   "详情",
                                                 "效果",     "排行",   "趋势",   "复盘",   "一下"};
const std::vector<const char*> kStopTokens = {"and",  "by",   "data", "dataset", "for",   "from",
                                              "please", "show", "the",  "use",     "using", "with"};
const std::vector<const char*> kPermissionEnumTerms = {"可用枚举值", "枚举值", "可选值", "当前账号可见", "当前账户可见",
                                                       "合法值",     "允许值", "权限值", "enumerate",    "enum"};

struct RawPattern {
    const char* source;
    int flags;
};

// The gaps are bounded so that distant words do not combine. The fourth pattern also stops at
// punctuation, keeping both halves in one clause. The last one covers what the sixth cannot: in
// "what platform values are available" a word stands between what and values.
const std::vector<RawPattern> kPermissionEnumPatterns = {
    {"当前(?:账号|账户)(?:能|可以|可)?(?:看到|查看)", 0},
    {"当前可见", 0},
    {"(?:有哪些|有什么|列出|列表|罗列).{0,24}(?:可选|可用|允许|可见)", 0},
    {"(?:可选|可用|允许|可见)的?[^，。；;！？!?]{0,24}(?:有哪些|有什么|是什么|列表)", 0},
    {"\\b(?:show|list|display)\\s+(?:the\\s+)?available\\b", rt::RE_IGNORECASE},
    {"\\bwhat\\s+(?:values?\\s+)?(?:are\\s+)?available\\b", rt::RE_IGNORECASE},
    {"\\bwhat\\s+[^,.;!?]{1,32}\\s+values?\\s+(?:are\\s+)?available\\b", rt::RE_IGNORECASE},
};

// The English words sit inside \b so that parts of longer words do not count: orders matches,
// reorder does not. 销售量 is listed beside 销量 because the shorter text does not occur in it.
const char* const kComponentBusinessAnalysis =
    "业绩|销售额|销量|销售量|订单|利润|毛利|收入|成本|转化率|点击率|退款率|退货率|趋势|表现|同比|环比|"
    "\\b(?:sales|revenue|profit|orders?|inventory|performance|trends?|conversion|clicks?|refunds?|returns?)\\b";

// Each phrase spells out the text of DEFAULT_DATASET_DISPLAY_NAME, so a change to that name has to
// be made here too. No phrase contains another, hence the separate entry for each wording.
const std::vector<const char*> kDefaultDatasetRejectionTerms = {
    "不使用即时综合数据集", "不要使用即时综合数据集", "不要用即时综合数据集", "不用即时综合数据集", "排除即时综合数据集"};

const char* const kEnumerationQuestion = "有哪些|都有哪些|有什么|都有什么|列出|列一下|清单|取值|可取值";
// The core needs at least one character, and the closing $ makes the lazy group run up to the
// final 数据集: 查询组件订单数据集 gives 订单, while 查询组件数据集 does not match.
const char* const kComponentDescription = "^查询组件(?P<core>.+?)数据集$";

py::tuple str_tuple(const std::vector<const char*>& items) {
    py::list out;
    for (const char* s : items) out.append(py::str(s));
    return py::tuple(out);
}

// Decoding to UTF-32 makes one unit one code point, so lengths and cuts count characters: 查询 is
// six bytes in UTF-8 but two units here.
std::vector<u32> u32_table(const std::vector<const char*>& items) {
    std::vector<u32> out;
    for (const char* s : items) out.push_back(rt::u8to32(s));
    return out;
}

// Tables holds plain pointers and frees nothing, so every native pattern goes through make_kept
// instead of being a local or a member.
const rt::Regex* compiled(const char* source, int flags = 0) { return &rt::make_kept<rt::Regex>(source, flags); }

Keys make_keys() {
    Keys k;
    // PyUnicode_InternFromString returns a new reference, which steal takes over; borrowing would
    // leak one per key. Interned keys let a dict lookup succeed on pointer identity when the
    // record's key is the same interned object.
    auto s = [](const char* v) { return py::reinterpret_steal<py::str>(PyUnicode_InternFromString(v)); };
    k.card = s("card"); k.domains = s("domains"); k.slots = s("slots"); k.slot_modes = s("slot_modes");
    k.text = s("text"); k.metrics = s("metrics"); k.terms = s("terms");
    k.description_patterns = s("description_patterns");
    k.dataset_alias = s("dataset_alias"); k.dataset_name = s("dataset_name");
    k.dataset_category = s("dataset_category"); k.description = s("description"); k.remarks = s("remarks");
    k.metric_terms = s("metric_terms"); k.select_column_terms = s("select_column_terms");
    k.score = s("score"); k.reasons = s("reasons"); k.grain_coverage = s("grain_coverage");
    // The key's text starts with an underscore although the member's name does not.
    k.semantic_rank = s("_semantic_rank");
    k.platform = s("platform"); k.ad_type = s("ad_type"); k.grain = s("grain");
    k.fixed = s("fixed"); k.filterable = s("filterable"); k.unsupported = s("unsupported"); k.unknown = s("unknown");
    k.normal = s("normal"); k.query_component = s("query_component");
    k.platform_scope = s("platform_scope"); k.members = s("members"); k.compatibility = s("compatibility");
    k.ad_type_platform = s("ad_type_platform"); k.filter_fields = s("filter_fields");
    k.planner_status = s("planner_status"); k.dataset_candidates = s("dataset_candidates"); k.intent = s("intent");
    k.candidate_ready = s("candidate_ready"); k.clarify_required = s("clarify_required");
    k.slot_label_zh = s("slot_label_zh"); k.requested_zh = s("requested_zh"); k.surplus_zh = s("surplus_zh");
    k.name_conflict = s("name_conflict");
    return k;
}

}  // namespace

// These dereference without a check, so the import has to run bind_host, then build_tables, then
// export_function_patterns, and call nothing that reads a table before that.
const Host& host() { return *g_host; }
const Tables& tables() { return *g_tables; }
const Keys& keys() { return *g_keys; }

// The Host is filled as a local and published only once complete, so an exception from a lookup or
// conversion leaves g_host null, not half bound.
void bind_host(py::module_& m) {
    g_keys = &rt::keep(make_keys());
    Host h;
    h.hollin = rt::import_module("harbex.query.services.planner.hollin");
    h.index = rt::import_module("harbex.query.services.planner.scoped_metadata_index");
    h.schema = rt::import_module("harbex.query.services.planner.typed_schema_linking");
    h.metadata_adapter = rt::import_attr("harbex.query.services.planner.metadata_adapter", "MetadataAdapter");
    h.max_text_length_obj = h.schema.attr("MAX_TEXT_LENGTH");
    h.field_term_keys_obj = h.schema.attr("FIELD_TERM_KEYS");
    h.alias_reference_re = h.schema.attr("ALIAS_REFERENCE_RE");
    h.normalize = h.schema.attr("normalize");
    h.term_matches = h.schema.attr("term_matches");
    h.validate_rules = h.schema.attr("validate_rules");
    h.extract_query_semantics = h.schema.attr("extract_query_semantics");
    h.profile_card = h.schema.attr("profile_card");
    // Passing PyExc_OverflowError makes a number too large for Py_ssize_t raise instead of being
    // clamped. A result of -1 may also be a real value, so only a pending Python error marks
    // failure.
    h.max_text_length = PyNumber_AsSsize_t(h.max_text_length_obj.ptr(), PyExc_OverflowError);
    if (h.max_text_length == -1 && PyErr_Occurred()) throw py::error_already_set();
    for (const auto& key : rt::read_iterable(h.field_term_keys_obj, "FIELD_TERM_KEYS"))
        h.field_term_keys.push_back(rt::require_str(key, "FIELD_TERM_KEYS item"));
    g_host = &rt::keep(std::move(h));

    m.attr("hollin") = g_host->hollin;
    m.attr("scoped_metadata_index") = g_host->index;
    m.attr("schema") = g_host->schema;
    m.attr("MetadataAdapter") = g_host->metadata_adapter;
}

// Reads host() at once, so bind_host comes first. Patterns mostly exist in two forms, a native one
// for searching and a Python one exported on the module.
void build_tables(py::module_& m) {
    const Host& h = host();
    m.attr("EXPLICIT_ALIAS_SCORE") = EXPLICIT_ALIAS_SCORE;
    m.attr("EXPLICIT_NAME_SCORE") = EXPLICIT_NAME_SCORE;
    m.attr("EXPLICIT_DESCRIPTION_SCORE") = EXPLICIT_DESCRIPTION_SCORE;
    m.attr("INTENT_PATTERN_SCORE") = INTENT_PATTERN_SCORE;
    m.attr("DATASET_TEXT_SCORE") = DATASET_TEXT_SCORE;
    m.attr("FIELD_TEXT_SCORE") = FIELD_TEXT_SCORE;
    m.attr("DEFAULT_AD_REPORT_SCORE") = DEFAULT_AD_REPORT_SCORE;
    m.attr("QUERY_COMPONENT_PENALTY") = QUERY_COMPONENT_PENALTY;
    m.attr("CLARIFY_SCORE_GAP") = CLARIFY_SCORE_GAP;
    m.attr("CONTRACT") = py::str(CONTRACT);
    m.attr("MAX_CANDIDATES") = MAX_CANDIDATES;
    m.attr("MAX_QUERY_CHARS") = MAX_QUERY_CHARS;
    m.attr("MAX_OUTPUT_BYTES") = MAX_OUTPUT_BYTES;
    m.attr("MAX_TEXT_LENGTH") = h.max_text_length_obj;
    m.attr("FIELD_TERM_KEYS") = h.field_term_keys_obj;
    m.attr("ALIAS_REFERENCE_RE") = h.alias_reference_re;
    m.attr("DEFAULT_DATASET_DISPLAY_NAME") = py::str(DEFAULT_DATASET_DISPLAY_NAME);

    Tables t;
    t.technical_dataset_name = compiled(kTechnicalDatasetName, rt::RE_IGNORECASE);
    // A failure in this block does not fail the import; alias_reference just stays null.
    try {
        py::object source = h.alias_reference_re.attr("pattern");
        // re.compile of a text pattern sets re.UNICODE (32), this dialect's
        // reading in any case; any flag beyond the four it knows keeps the
        // host's pattern.
        int flags = py::cast<int>(h.alias_reference_re.attr("flags")) & ~32;
        constexpr int known = rt::RE_IGNORECASE | rt::RE_MULTILINE | rt::RE_DOTALL | rt::RE_VERBOSE;
        // With flags of 34 (32 for UNICODE, 2 for IGNORECASE) the mask leaves 2, which is known,
        // and the pattern is compiled here. re.ASCII would survive the mask, fall outside known
        // and leave the pointer null.
        if (rt::is_exact_str(source) && (flags & ~known) == 0)
            t.alias_reference = &rt::make_kept<rt::Regex>(rt::to_utf8(source), flags);
    } catch (const std::exception&) {
        // An error indicator still set would disturb the Python calls that follow, so it is
        // dropped along with the exception.
        PyErr_Clear();
        t.alias_reference = nullptr;
    }
    m.attr("TECHNICAL_DATASET_NAME_RE") = t.technical_dataset_name->py_pattern();

    py::object re_compile = py::module_::import("re").attr("compile");
    py::list hint_rows;
    for (const auto& raw : kHints) {
        HintRow row;
        row.source = py::str(raw.pattern);
        // Compiled without flags, so the exported pattern is case-sensitive while row.search is
        // not: asin转化 hits the native search but not this object.
        row.pattern = re_compile(row.source);
        row.targets = str_tuple(raw.targets);
        row.row = py::make_tuple(row.pattern, row.targets);
        row.search = compiled(raw.pattern, rt::RE_IGNORECASE);
        // The tuple has to be appended before the next statement, which moves row away and leaves
        // its members empty.
        hint_rows.append(row.row);
        t.hints.push_back(std::move(row));
    }
    m.attr("DATASET_BUSINESS_HINTS") = py::tuple(hint_rows);

    // These are the objects bind_host took. Replacing schema.normalize later changes neither this
    // attribute nor host().normalize.
    m.attr("_normalize") = h.normalize;
    m.attr("_term_matches") = h.term_matches;
    m.attr("_validate_rules") = h.validate_rules;
    m.attr("extract_query_semantics") = h.extract_query_semantics;
    m.attr("_profile_card") = h.profile_card;

    t.token = compiled(kToken, rt::RE_IGNORECASE);
    m.attr("TOKEN_RE") = t.token->py_pattern();
    m.attr("IDENTIFIER_BOUNDARY") = py::str(IDENTIFIER_BOUNDARY);
    t.query_prefixes = u32_table(kQueryPrefixes);
    m.attr("QUERY_PREFIXES") = str_tuple(kQueryPrefixes);
    t.query_suffixes = u32_table(kQuerySuffixes);
    m.attr("QUERY_SUFFIXES") = str_tuple(kQuerySuffixes);
    t.stop_tokens = u32_table(kStopTokens);
    // The temporary tuple lives to the end of the statement, and the frozenset holds its own
    // references to the strings. The native stop_tokens vector keeps the list order, which the set
    // does not.
    m.attr("STOP_TOKENS") = py::reinterpret_steal<py::object>(PyFrozenSet_New(str_tuple(kStopTokens).ptr()));
    for (const char* term : kPermissionEnumTerms) t.permission_enum_terms.emplace_back(term);
    m.attr("PERMISSION_ENUM_TERMS") = str_tuple(kPermissionEnumTerms);
    py::list enum_patterns;
    for (const auto& raw : kPermissionEnumPatterns) {
        t.permission_enum_patterns.push_back(compiled(raw.source, raw.flags));
        // Exporting the pattern just pushed keeps both sequences index for index the same.
        enum_patterns.append(t.permission_enum_patterns.back()->py_pattern());
    }
    m.attr("PERMISSION_ENUM_PATTERNS") = py::tuple(enum_patterns);
    t.component_business_analysis = compiled(kComponentBusinessAnalysis, rt::RE_IGNORECASE);
    m.attr("COMPONENT_BUSINESS_ANALYSIS_RE") = t.component_business_analysis->py_pattern();
    t.default_dataset_rejection_terms = u32_table(kDefaultDatasetRejectionTerms);
    m.attr("DEFAULT_DATASET_REJECTION_TERMS") = str_tuple(kDefaultDatasetRejectionTerms);

    t.enumeration_question = compiled(kEnumerationQuestion);
    t.component_description = compiled(kComponentDescription);
    // Published last, so tables() is not usable anywhere above in this function.
    g_tables = &rt::keep(std::move(t));
}

void export_function_patterns(py::module_& m) {
    m.attr("_ENUMERATION_QUESTION_RE") = tables().enumeration_question->py_pattern();
    m.attr("_COMPONENT_DESCRIPTION_RE") = tables().component_description->py_pattern();
}

}  // namespace harbex::ulmacre
