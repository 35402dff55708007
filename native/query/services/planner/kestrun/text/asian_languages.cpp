#include "text/asian_languages.hpp"

#include <algorithm>
#include <span>
#include <unordered_map>
#include <vector>

namespace harbex::kestrun {

namespace {

using rt::u32;
using rt::u32view;

enum class Lang : unsigned char { korean, malay, vietnamese, thai };

enum class Role : unsigned char {
    content,   // a word of the language's own: read anywhere it stands whole
    glue,      // a function word, or one another language shares: only in a question holding a content word
    particle,  // (Korean, Thai) a particle or ending attached to the word before it, never opening a run
    prefix,    // a particle whose twin goes before the word it follows (국가별 → 各国家, 미국만 → 只美国)
};

struct Row {
    u32 from, to;
    Lang lang;
    Role role;
};

struct Pair {
    const char32_t* from;
    const char32_t* to;
};

bool hangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3131 && c <= 0x318E);
}
bool thai(char32_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

// Vietnamese letters by the plain letter they are typed as when the diacritics are dropped.
const u32 kVietA = U"àáảãạăằắẳẵặâầấẩẫậ", kVietE = U"èéẻẽẹêềếểễệ", kVietI = U"ìíỉĩị",
          kVietO = U"òóỏõọôồốổỗộơờớởỡợ", kVietU = U"ùúủũụưừứửữự", kVietY = U"ỳýỷỹỵ";

char32_t lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x1EA0 && c <= 0x1EF9 && c % 2 == 0) return c + 1;
    if (c == 0x102 || c == 0x110 || c == 0x128 || c == 0x168 || c == 0x1A0) return c + 1;
    if (c == 0x1AF) return 0x1B0;
    return c;
}
// A lower-case letter without its diacritics (ế → e, đ → d).
char32_t plain(char32_t c) {
    if (c < 0xC0 || c > 0x1EF9) return c;
    if (c == U'đ') return U'd';
    for (const auto& [letters, base] : {std::pair{&kVietA, U'a'}, std::pair{&kVietE, U'e'}, std::pair{&kVietI, U'i'},
                                        std::pair{&kVietO, U'o'}, std::pair{&kVietU, U'u'}, std::pair{&kVietY, U'y'}})
        if (letters->find(c) != u32::npos) return base;
    return c;
}
bool letter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x1E00 && c <= 0x1EFF) || (c >= 0x300 && c <= 0x36F);
}
bool word_point(char32_t c) { return letter(c) || rt::is_ascii_digit(c); }
bool in_run(Lang lang, char32_t c) { return lang == Lang::korean ? hangul(c) : thai(c); }
bool run_lang(Lang lang) { return lang == Lang::korean || lang == Lang::thai; }

// ---- Korean. Sellers on Coupang and the Korean sites; the Sino-Korean words written in Chinese
// characters (前月, 卖出额) are read with the dialect rows.
const Pair kKoreanFields[] = {
    {U"국가", U"国家"}, {U"나라", U"国家"}, {U"사이트", U"站点"}, {U"브랜드", U"品牌"}, {U"채널", U"渠道"},
    {U"스토어", U"店铺"}, {U"상점", U"店铺"}, {U"매장", U"店铺"}, {U"샵", U"店铺"}, {U"쇼핑몰", U"店铺"},
    {U"플랫폼", U"平台"}, {U"부서", U"部门"}, {U"사업부", U"事业部"}, {U"팀", U"销售小组"},
    {U"영업 담당자", U"销售员"}, {U"영업담당자", U"销售员"}, {U"판매 담당자", U"销售员"}, {U"영업사원", U"销售员"},
    {U"개발자", U"开发员"}, {U"개발 담당자", U"开发员"}, {U"창고", U"仓库"},
    {U"캠페인", U"广告活动"}, {U"광고 그룹", U"广告组"}, {U"광고그룹", U"广告组"}, {U"상품", U"商品"},
};
const Pair kKoreanPeriods[] = {
    {U"어제", U"昨天"}, {U"오늘", U"今天"}, {U"그저께", U"前天"}, {U"그제", U"前天"},
    {U"지난주", U"上周"}, {U"지난 주", U"上周"}, {U"저번 주", U"上周"}, {U"저번주", U"上周"}, {U"전주", U"上周"},
    {U"이번 주", U"本周"}, {U"이번주", U"本周"}, {U"금주", U"本周"},
    {U"지난달", U"上个月"}, {U"지난 달", U"上个月"}, {U"저번 달", U"上个月"}, {U"저번달", U"上个月"}, {U"전월", U"上个月"},
    {U"이번 달", U"本月"}, {U"이번달", U"本月"}, {U"이달", U"本月"}, {U"당월", U"本月"},
    {U"지난 분기", U"上季度"}, {U"지난분기", U"上季度"}, {U"전 분기", U"上季度"}, {U"전분기", U"上季度"},
    {U"이번 분기", U"本季度"}, {U"이번분기", U"本季度"},
    {U"작년", U"去年"}, {U"지난해", U"去年"}, {U"전년", U"去年"}, {U"올해", U"今年"}, {U"금년", U"今年"},
    {U"상반기", U"上半年"}, {U"하반기", U"下半年"},
};
const Pair kKoreanWords[] = {
    // The catalogue's figures. 전환율 (conversion rate) is a figure the catalogue lacks: read, and asked.
    {U"매출", U"销售额"}, {U"매출액", U"销售额"}, {U"판매액", U"销售额"}, {U"판매 금액", U"销售额"},
    {U"판매금액", U"销售额"}, {U"거래액", U"销售额"}, {U"판매량", U"销量"}, {U"판매 수량", U"销量"},
    {U"판매수량", U"销量"}, {U"판매 개수", U"销量"}, {U"판매개수", U"销量"},
    {U"주문", U"订单"}, {U"주문수", U"订单量"}, {U"주문 수", U"订单量"}, {U"주문량", U"订单量"},
    {U"주문 건수", U"订单量"}, {U"주문건수", U"订单量"},
    {U"매출총이익", U"毛利"}, {U"매출 총이익", U"毛利"}, {U"총이익", U"毛利"}, {U"이익", U"毛利"},
    {U"이익률", U"毛利率"}, {U"마진율", U"毛利率"}, {U"마진", U"毛利率"},
    {U"광고비", U"广告费"}, {U"광고 비용", U"广告费"}, {U"광고비용", U"广告费"}, {U"광고 지출", U"广告花费"},
    {U"광고 매출", U"广告销售额"}, {U"광고매출", U"广告销售额"}, {U"노출수", U"曝光量"}, {U"노출 수", U"曝光量"},
    {U"노출", U"曝光量"}, {U"클릭수", U"点击量"}, {U"클릭 수", U"点击量"}, {U"클릭", U"点击量"},
    {U"재고", U"库存"}, {U"가용 재고", U"可售库存"}, {U"가용재고", U"可售库存"}, {U"판매 가능 재고", U"可售库存"},
    {U"판매가능재고", U"可售库存"}, {U"운송 중 재고", U"在途库存"}, {U"운송중 재고", U"在途库存"},
    {U"운송중재고", U"在途库存"}, {U"재고 연령", U"库龄"}, {U"재고연령", U"库龄"},
    {U"재고 회전일수", U"库存周转天数"}, {U"재고회전일수", U"库存周转天数"}, {U"전환율", U"转化率"},
    // Countries.
    {U"미국", U"美国"}, {U"일본", U"日本"}, {U"독일", U"德国"}, {U"영국", U"英国"}, {U"프랑스", U"法国"},
    {U"이탈리아", U"意大利"}, {U"스페인", U"西班牙"}, {U"캐나다", U"加拿大"}, {U"멕시코", U"墨西哥"},
    // Platforms written in Hangul.
    {U"아마존", U"亚马逊"}, {U"틱톡", U"TikTok"}, {U"테무", U"Temu"}, {U"월마트", U"Walmart"},
    // Days and spans.
    {U"최근 #일", U"近#天"}, {U"지난 #일", U"近#天"}, {U"최근 #주", U"近#周"}, {U"지난 #주", U"近#周"},
    {U"최근 #개월", U"近#个月"}, {U"지난 #개월", U"近#个月"}, {U"#일간", U"#天"}, {U"#주간", U"#周"},
    {U"#개월간", U"#个月"}, {U"#년", U"#年"}, {U"#월", U"#月"}, {U"#일", U"#日"},
    {U"지금까지", U"至今"}, {U"현재까지", U"至今"}, {U"#개", U"#个"}, {U"어제까지", U"截至昨天"}, {U"오늘까지", U"截至今天"}, {U"누적", U"累计"}, {U"현재", U"现在"}, {U"지금", U"现在"},
    {U"일별", U"每天"}, {U"주별", U"每周"}, {U"월별", U"每月"}, {U"날짜별", U"每天"},
    // Ranking and order.
    {U"상위 #개", U"前#个"}, {U"상위 #", U"前#"}, {U"상위", U"前"}, {U"톱 #", U"前#"}, {U"톱#", U"前#"},
    {U"하위 #개", U"倒数#个"}, {U"하위 #", U"倒数#"},
    {U"가장 높은", U"最高的"}, {U"제일 높은", U"最高的"}, {U"가장 낮은", U"最低的"}, {U"제일 낮은", U"最低的"},
    {U"가장 많은", U"最多的"}, {U"제일 많은", U"最多的"}, {U"가장 적은", U"最少的"}, {U"제일 적은", U"最少的"},
    {U"가장 많이 팔린", U"卖得最多的"}, {U"제일 많이 팔린", U"卖得最多的"}, {U"가장 잘 팔린", U"卖得最好的"},
    {U"제일 잘 팔린", U"卖得最好的"}, {U"최고", U"最高"}, {U"최저", U"最低"},
    {U"높은 순", U"从高到低"}, {U"많은 순", U"从高到低"}, {U"내림차순", U"从高到低"},
    {U"낮은 순", U"从低到高"}, {U"적은 순", U"从低到高"}, {U"오름차순", U"从低到高"},
    {U"순위", U"排名"}, {U"랭킹", U"排名"},
    // Totals, asking words, selling.
    {U"합계", U"合计"}, {U"총합", U"合计"}, {U"전체", U"合计"}, {U"얼마나", U"多少"}, {U"얼마", U"多少"},
    {U"몇 개", U"多少个"}, {U"몇 건", U"多少单"}, {U"팔렸", U"卖了"}, {U"팔았", U"卖了"}, {U"팔린", U"卖的"},
    // Politeness and requests.
    {U"감사합니다", U"谢谢"}, {U"고맙습니다", U"谢谢"}, {U"고마워요", U"谢谢"}, {U"고마워", U"谢谢"},
    {U"부탁드립니다", U""}, {U"부탁드려요", U""}, {U"부탁해요", U""}, {U"부탁합니다", U""},
    {U"알려", U"告诉我"}, {U"보여", U"看看"}, {U"뽑아", U"拉"}, {U"확인해", U"查"}, {U"조회해", U"查"},
    {U"정리해", U"整理"}, {U"비교해", U"对比"},
    // Laughing and crying in letters (ㅋㅋ, ㅠㅠ): a pause.
    {U"ㅋ", U""}, {U"ㅎ", U""}, {U"ㅠ", U""}, {U"ㅜ", U""},
};
// Function words and endings standing as words of their own.
const Pair kKoreanGlue[] = {
    {U"주세요", U""}, {U"줘", U""}, {U"줘요", U""}, {U"줄래", U""}, {U"줄래요", U""}, {U"주실래요", U""},
    {U"주시겠어요", U""}, {U"좀", U""}, {U"혹시", U""}, {U"그리고", U"和"}, {U"및", U"和"}, {U"또는", U"或"},
    {U"각", U"各"}, {U"모든", U"所有"}, {U"어느", U"哪个"}, {U"어떤", U"哪个"}, {U"무슨", U"什么"}, {U"몇", U"几"},
    {U"대비", U"对比"}, {U"제외", U"除外"}, {U"제외하고", U"除外"}, {U"빼고", U"除外"}, {U"없이", U"除外"},
    {U"기준", U"按"}, {U"기준으로", U"按"}, {U"가장", U"最"}, {U"제일", U"最"}, {U"어때요", U"怎么样"},
    {U"어때", U"怎么样"}, {U"어디", U"哪个"}, {U"있나요", U""}, {U"있어요", U""}, {U"해", U""}, {U"해요", U""}, {U"요", U""},
};
// Particles and endings attached to the word before them (매출은, 지난주의, 얼마예요, 알려주세요).
const Pair kKoreanParticles[] = {
    {U"은", U""}, {U"는", U""}, {U"이", U""}, {U"가", U""}, {U"을", U""}, {U"를", U""}, {U"의", U"的"},
    {U"에", U""}, {U"에서", U""}, {U"에서의", U"的"}, {U"로", U""}, {U"으로", U""}, {U"와", U"和"}, {U"과", U"和"},
    {U"하고", U"和"}, {U"랑", U"和"}, {U"이랑", U"和"}, {U"도", U""}, {U"까지", U"到"}, {U"부터", U"从"},
    {U"에는", U""}, {U"으로는", U""}, {U"로는", U""}, {U"만큼", U""},
    {U"요", U""}, {U"예요", U""}, {U"이에요", U""}, {U"이요", U""}, {U"야", U""}, {U"이야", U""}, {U"인가요", U""},
    {U"인지", U""}, {U"입니다", U""}, {U"입니까", U""}, {U"일까요", U""}, {U"지", U""}, {U"죠", U""}, {U"나요", U""},
    {U"어요", U""}, {U"어", U""}, {U"습니까", U""}, {U"었어요", U""}, {U"었나요", U""}, {U"었어", U""}, {U"나", U""},
    {U"주세요", U""}, {U"줘", U""}, {U"줘요", U""}, {U"줄래", U""}, {U"줄래요", U""}, {U"주실래요", U""},
    {U"주시겠어요", U""}, {U"해", U""}, {U"해요", U""}, {U"하게", U""}, {U"한", U"的"}, {U"인", U"的"},
    {U"ㅋ", U""}, {U"ㅎ", U""}, {U"ㅠ", U""}, {U"ㅜ", U""},
};
const Pair kKoreanPrefixes[] = {{U"별", U"各"}, {U"별로", U"各"}, {U"마다", U"各"}, {U"만", U"只"}};

// ---- Indonesian and Malay (Shopee and TikTok Shop's Indonesian and Malaysian sites), one table with the
// words both share; Malay's own spellings beside them (jenama, kedai, bulan lepas, tempahan).
const Pair kMalayFields[] = {
    {U"negara", U"国家"}, {U"situs", U"站点"}, {U"merek", U"品牌"}, {U"merk", U"品牌"}, {U"jenama", U"品牌"},
    {U"saluran", U"渠道"}, {U"toko", U"店铺"}, {U"kedai", U"店铺"}, {U"departemen", U"部门"},
    {U"jabatan", U"部门"}, {U"pasukan", U"销售小组"}, {U"tenaga penjual", U"销售员"},
    {U"penjual", U"销售员"}, {U"pengembang", U"开发员"}, {U"gudang", U"仓库"}, {U"kampanye", U"广告活动"},
    {U"kempen", U"广告活动"}, {U"grup iklan", U"广告组"}, {U"kumpulan iklan", U"广告组"},
};
const Pair kMalayPeriods[] = {
    {U"kemarin", U"昨天"}, {U"kemarin lusa", U"前天"}, {U"hari ini", U"今天"}, {U"minggu lalu", U"上周"},
    {U"minggu kemarin", U"上周"}, {U"pekan lalu", U"上周"}, {U"minggu lepas", U"上周"}, {U"minggu ini", U"本周"},
    {U"pekan ini", U"本周"}, {U"bulan lalu", U"上个月"}, {U"bulan kemarin", U"上个月"}, {U"bulan lepas", U"上个月"},
    {U"bulan ini", U"本月"}, {U"tahun lalu", U"去年"}, {U"tahun lepas", U"去年"}, {U"tahun ini", U"今年"},
    {U"kuartal lalu", U"上季度"}, {U"suku lepas", U"上季度"}, {U"kuartal ini", U"本季度"},
};
const Pair kMalayWords[] = {
    // The catalogue's figures; tingkat konversi (conversion rate) is one it lacks.
    {U"penjualan", U"销售额"}, {U"jualan", U"销售额"}, {U"omzet", U"销售额"}, {U"omset", U"销售额"},
    {U"pendapatan", U"销售额"}, {U"hasil penjualan", U"销售额"}, {U"nilai penjualan", U"销售额"},
    {U"jumlah terjual", U"销量"}, {U"unit terjual", U"销量"}, {U"barang terjual", U"销量"},
    {U"kuantitas terjual", U"销量"}, {U"kuantiti terjual", U"销量"}, {U"jumlah unit terjual", U"销量"},
    {U"pesanan", U"订单量"}, {U"jumlah pesanan", U"订单量"}, {U"tempahan", U"订单量"},
    {U"laba kotor", U"毛利"}, {U"keuntungan kasar", U"毛利"}, {U"untung kasar", U"毛利"}, {U"keuntungan", U"毛利"},
    {U"laba", U"毛利"}, {U"margin kotor", U"毛利率"}, {U"biaya iklan", U"广告费"}, {U"biaya promosi", U"广告费"},
    {U"belanja iklan", U"广告费"}, {U"kos iklan", U"广告费"}, {U"perbelanjaan iklan", U"广告费"},
    {U"penjualan iklan", U"广告销售额"}, {U"jualan iklan", U"广告销售额"}, {U"tayangan", U"曝光量"},
    {U"impresi", U"曝光量"}, {U"klik", U"点击量"}, {U"stok", U"库存"}, {U"stok tersedia", U"可售库存"},
    {U"stok dalam perjalanan", U"在途库存"}, {U"dalam perjalanan", U"在途库存"}, {U"umur stok", U"库龄"},
    {U"hari perputaran stok", U"库存周转天数"}, {U"tingkat konversi", U"转化率"}, {U"kadar penukaran", U"转化率"},
    // Countries.
    {U"amerika serikat", U"美国"}, {U"amerika syarikat", U"美国"}, {U"jepang", U"日本"}, {U"jepun", U"日本"},
    {U"jerman", U"德国"}, {U"inggris", U"英国"}, {U"britania raya", U"英国"}, {U"prancis", U"法国"},
    {U"perancis", U"法国"}, {U"spanyol", U"西班牙"}, {U"sepanyol", U"西班牙"}, {U"meksiko", U"墨西哥"},
    // Spans.
    {U"# hari terakhir", U"近#天"}, {U"# hari terakhir ini", U"近#天"}, {U"# hari belakangan", U"近#天"},
    {U"# minggu terakhir", U"近#周"}, {U"# bulan terakhir", U"近#个月"}, {U"sampai hari ini", U"至今"}, {U"sampai kemarin", U"截至昨天"}, {U"hingga kemarin", U"截至昨天"},
    {U"sejauh ini", U"至今"}, {U"sekarang", U"现在"}, {U"saat ini", U"现在"},
    {U"per hari", U"按天"}, {U"per minggu", U"按周"}, {U"per bulan", U"按月"}, {U"setiap hari", U"每天"},
    // Ranking and order.
    {U"# teratas", U"前#"}, {U"# terbawah", U"倒数#"}, {U"terbaik", U"最好"}, {U"tertinggi", U"最高"},
    {U"terendah", U"最低"}, {U"terbanyak", U"最多"}, {U"paling tinggi", U"最高"}, {U"paling rendah", U"最低"},
    {U"paling banyak", U"最多"}, {U"paling sedikit", U"最少"}, {U"paling laris", U"卖得最多"},
    {U"dari tertinggi ke terendah", U"从高到低"}, {U"dari terendah ke tertinggi", U"从低到高"},
    {U"dari besar ke kecil", U"从高到低"}, {U"dari kecil ke besar", U"从低到高"},
    {U"menurun", U"从高到低"}, {U"menaik", U"从低到高"}, {U"peringkat", U"排名"}, {U"urutkan", U"排序"},
    // Filters, each, total.
    {U"hanya", U"只"}, {U"tanpa", U"不含"}, {U"kecuali", U"除了"}, {U"selain", U"除了"},
    {U"berdasarkan", U"按"}, {U"mengikut", U"按"}, {U"menurut", U"按"}, {U"masing-masing", U"各"},
    {U"setiap", U"每个"}, {U"keseluruhan", U"合计"}, {U"berapa", U"多少"},
    // Politeness and requests.
    {U"tolong", U"请"}, {U"mohon", U"请"}, {U"terima kasih", U"谢谢"}, {U"makasih", U"谢谢"},
    {U"tampilkan", U"看看"}, {U"tunjukkan", U"看看"}, {U"berikan", U"给我"},
};
// Function words and words English or another read language shares (total, per, platform, Kanada,
// Italia): only among words of this table.
const Pair kMalayGlue[] = {
    {U"total", U"合计"}, {U"jumlah", U"合计"}, {U"tim", U"销售小组"}, {U"kanal", U"渠道"}, {U"per", U"按"}, {U"tiap", U"每"}, {U"platform", U"平台"},
    {U"kanada", U"加拿大"}, {U"italia", U"意大利"}, {U"top #", U"前#"}, {U"yang", U"的"}, {U"di", U""},
    {U"dari", U""}, {U"untuk", U""}, {U"pada", U""}, {U"ke", U""}, {U"dengan", U""}, {U"dan", U"和"},
    {U"atau", U"或"}, {U"ini", U""}, {U"itu", U""}, {U"saya", U"我"}, {U"aku", U"我"}, {U"lihat", U"看"},
    {U"cek", U"查"}, {U"ya", U""}, {U"dong", U""}, {U"deh", U""}, {U"nih", U""}, {U"sih", U""}, {U"kak", U""}, {U"gan", U""}, {U"sis", U""},
    {U"lah", U""}, {U"ke atas", U""}, {U"semua", U"所有"}, {U"apa", U"什么"}, {U"mana", U"哪个"},
    {U"bandingkan", U"对比"}, {U"adalah", U""}, {U"ada", U""}, {U"punya", U"的"},
};

// ---- Vietnamese (Shopee and TikTok Shop's Vietnamese sites), with or without its diacritics.
const Pair kVietFields[] = {
    {U"quốc gia", U"国家"}, {U"thương hiệu", U"品牌"}, {U"nhãn hàng", U"品牌"}, {U"kênh", U"渠道"},
    {U"kênh bán", U"渠道"}, {U"kênh bán hàng", U"渠道"}, {U"cửa hàng", U"店铺"}, {U"gian hàng", U"店铺"},
    {U"nền tảng", U"平台"}, {U"phòng ban", U"部门"}, {U"bộ phận", U"部门"},
    {U"nhóm", U"销售小组"}, {U"nhân viên bán hàng", U"销售员"}, {U"nhân viên kinh doanh", U"销售员"},
    {U"nhân viên phát triển", U"开发员"}, {U"kho hàng", U"仓库"}, {U"kho", U"仓库"}, {U"chiến dịch", U"广告活动"},
    {U"nhóm quảng cáo", U"广告组"},
};
const Pair kVietPeriods[] = {
    {U"hôm qua", U"昨天"}, {U"hôm nay", U"今天"}, {U"hôm kia", U"前天"}, {U"tuần trước", U"上周"},
    {U"tuần rồi", U"上周"}, {U"tuần qua", U"上周"}, {U"tuần này", U"本周"}, {U"tháng trước", U"上个月"},
    {U"tháng rồi", U"上个月"}, {U"tháng này", U"本月"}, {U"năm ngoái", U"去年"}, {U"năm trước", U"去年"},
    {U"năm rồi", U"去年"}, {U"năm nay", U"今年"}, {U"quý trước", U"上季度"}, {U"quý này", U"本季度"},
};
const Pair kVietWords[] = {
    // The catalogue's figures; tỷ lệ chuyển đổi (conversion rate) is one it lacks.
    {U"doanh thu", U"销售额"}, {U"doanh số", U"销售额"}, {U"doanh số bán hàng", U"销售额"},
    {U"số lượng bán", U"销量"}, {U"số lượng đã bán", U"销量"}, {U"số lượng bán ra", U"销量"},
    {U"sản lượng bán", U"销量"}, {U"đơn hàng", U"订单"}, {U"số đơn", U"订单量"}, {U"số đơn hàng", U"订单量"},
    {U"số lượng đơn hàng", U"订单量"}, {U"lợi nhuận gộp", U"毛利"}, {U"lãi gộp", U"毛利"}, {U"lợi nhuận", U"毛利"},
    {U"biên lợi nhuận gộp", U"毛利率"}, {U"tỷ suất lợi nhuận gộp", U"毛利率"}, {U"chi phí quảng cáo", U"广告费"},
    {U"phí quảng cáo", U"广告费"}, {U"tiền quảng cáo", U"广告费"}, {U"doanh thu quảng cáo", U"广告销售额"},
    {U"lượt hiển thị", U"曝光量"}, {U"lượt click", U"点击量"}, {U"lượt nhấp", U"点击量"}, {U"số click", U"点击量"},
    {U"tồn kho", U"库存"}, {U"hàng tồn kho", U"库存"}, {U"hàng tồn", U"库存"}, {U"tồn kho khả dụng", U"可售库存"},
    {U"tồn kho có thể bán", U"可售库存"}, {U"hàng đang vận chuyển", U"在途库存"}, {U"đang vận chuyển", U"在途库存"},
    {U"tuổi tồn kho", U"库龄"}, {U"số ngày quay vòng tồn kho", U"库存周转天数"}, {U"tỷ lệ chuyển đổi", U"转化率"},
    // Countries.
    {U"nước mỹ", U"美国"}, {U"hoa kỳ", U"美国"}, {U"nhật bản", U"日本"}, {U"nước đức", U"德国"},
    {U"nước anh", U"英国"}, {U"vương quốc anh", U"英国"}, {U"nước pháp", U"法国"}, {U"nước ý", U"意大利"},
    {U"tây ban nha", U"西班牙"},
    // Spans.
    {U"# ngày qua", U"近#天"}, {U"# ngày gần đây", U"近#天"}, {U"# ngày gần nhất", U"近#天"},
    {U"# ngày vừa qua", U"近#天"}, {U"# tuần qua", U"近#周"}, {U"# tuần gần đây", U"近#周"},
    {U"tính đến hôm qua", U"截至昨天"}, {U"đến hôm qua", U"截至昨天"}, {U"# tháng qua", U"近#个月"}, {U"# tháng gần đây", U"近#个月"}, {U"từ đầu tháng đến nay", U"本月至今"},
    {U"từ đầu năm đến nay", U"今年至今"}, {U"đến nay", U"至今"}, {U"hiện tại", U"现在"},
    {U"bây giờ", U"现在"}, {U"theo ngày", U"按天"}, {U"theo tuần", U"按周"}, {U"theo tháng", U"按月"},
    {U"mỗi ngày", U"每天"}, {U"hàng ngày", U"每天"},
    // Ranking and order.
    {U"cao nhất", U"最高"}, {U"thấp nhất", U"最低"}, {U"nhiều nhất", U"最多"}, {U"ít nhất", U"最少"},
    {U"tốt nhất", U"最好"}, {U"bán chạy nhất", U"卖得最多"}, {U"từ cao đến thấp", U"从高到低"},
    {U"từ thấp đến cao", U"从低到高"}, {U"giảm dần", U"从高到低"}, {U"tăng dần", U"从低到高"},
    {U"xếp hạng", U"排名"}, {U"sắp xếp", U"排序"},
    // Filters, each, total.
    {U"không tính", U"不含"}, {U"không bao gồm", U"不含"}, {U"ngoại trừ", U"除了"}, {U"tổng cộng", U"合计"},
    {U"bao nhiêu", U"多少"},
    // Politeness and requests.
    {U"cho tôi xem", U"给我看看"}, {U"cho mình xem", U"给我看看"}, {U"cho em xem", U"给我看看"},
    {U"vui lòng", U"请"}, {U"làm ơn", U"请"}, {U"cảm ơn", U"谢谢"}, {U"cám ơn", U"谢谢"},
};
// Function words, and words that without their diacritics are English or Malay ones (by, top, total, my):
// only among words of this table.
const Pair kVietGlue[] = {
    {U"theo", U"按"}, {U"từng", U"各"}, {U"mỗi", U"每"}, {U"các", U"各"}, {U"tổng", U"合计"}, {U"chỉ", U"只"},
    {U"trừ", U"除了"}, {U"top #", U"前#"}, {U"mỹ", U"美国"}, {U"nhật", U"日本"}, {U"đức", U"德国"}, {U"pháp", U"法国"},
    {U"canada", U"加拿大"}, {U"mexico", U"墨西哥"}, {U"của", U"的"}, {U"và", U"和"}, {U"hoặc", U"或"},
    {U"là", U""}, {U"ở", U""}, {U"tại", U""}, {U"trong", U""}, {U"được", U""}, {U"có", U""}, {U"cho tôi", U"给我"},
    {U"cho mình", U"给我"}, {U"xem", U"看"}, {U"kiểm tra", U"查"}, {U"ạ", U""}, {U"nhé", U""}, {U"nha", U""},
    {U"với", U""}, {U"ơi", U""}, {U"anh ơi", U""}, {U"chị ơi", U""}, {U"em ơi", U""}, {U"bạn ơi", U""}, {U"giúp", U"帮"}, {U"nào", U"哪个"}, {U"so sánh", U"对比"}, {U"shop", U"店铺"}, {U"sàn", U"平台"},
};

// ---- Thai (Shopee and TikTok Shop's Thai sites): words run on without blanks, read by the run.
const Pair kThaiFields[] = {
    {U"ประเทศ", U"国家"}, {U"แบรนด์", U"品牌"}, {U"ยี่ห้อ", U"品牌"}, {U"ช่องทาง", U"渠道"}, {U"ร้านค้า", U"店铺"},
    {U"ร้าน", U"店铺"}, {U"แพลตฟอร์ม", U"平台"}, {U"แผนก", U"部门"}, {U"ทีม", U"销售小组"}, {U"คลังสินค้า", U"仓库"},
    {U"คลัง", U"仓库"}, {U"แคมเปญ", U"广告活动"},
};
const Pair kThaiPeriods[] = {
    {U"เมื่อวาน", U"昨天"}, {U"เมื่อวานนี้", U"昨天"}, {U"วันนี้", U"今天"}, {U"สัปดาห์ที่แล้ว", U"上周"},
    {U"อาทิตย์ที่แล้ว", U"上周"}, {U"สัปดาห์นี้", U"本周"}, {U"เดือนที่แล้ว", U"上个月"}, {U"เดือนก่อน", U"上个月"},
    {U"เดือนนี้", U"本月"}, {U"ปีที่แล้ว", U"去年"}, {U"ปีนี้", U"今年"}, {U"ไตรมาสที่แล้ว", U"上季度"},
    {U"ไตรมาสนี้", U"本季度"}, {U"# วันที่ผ่านมา", U"近#天"}, {U"# วันล่าสุด", U"近#天"},
    {U"# สัปดาห์ที่ผ่านมา", U"近#周"}, {U"# เดือนที่ผ่านมา", U"近#个月"},
};
const Pair kThaiWords[] = {
    {U"ยอดขาย", U"销售额"}, {U"รายได้", U"销售额"}, {U"จำนวนที่ขายได้", U"销量"}, {U"จำนวนขาย", U"销量"},
    {U"คำสั่งซื้อ", U"订单量"}, {U"ออเดอร์", U"订单量"}, {U"กำไรขั้นต้น", U"毛利"}, {U"กำไร", U"毛利"},
    {U"ค่าโฆษณา", U"广告费"}, {U"สต็อก", U"库存"}, {U"สต๊อก", U"库存"}, {U"สินค้าคงคลัง", U"库存"},
    {U"อัตราการแปลง", U"转化率"}, {U"ญี่ปุ่น", U"日本"}, {U"อเมริกา", U"美国"}, {U"เยอรมนี", U"德国"},
    {U"อังกฤษ", U"英国"}, {U"อเมซอน", U"亚马逊"}, {U"ติ๊กต๊อก", U"TikTok"}, {U"สูงสุด", U"最高"}, {U"ต่ำสุด", U"最低"}, {U"มากที่สุด", U"最多"},
    {U"น้อยที่สุด", U"最少"}, {U"ขายดีที่สุด", U"卖得最多"}, {U"อันดับ", U"排名"}, {U"ทั้งหมด", U"合计"},
    {U"เท่าไหร่", U"多少"}, {U"เท่าไร", U"多少"}, {U"ไม่รวม", U"不含"}, {U"ยกเว้น", U"除了"}, {U"เฉพาะ", U"只"},
    {U"ขอบคุณ", U"谢谢"}, {U"ช่วย", U"帮"}, {U"ดู", U"看"},
};
const Pair kThaiGlue[] = {
    {U"ครับ", U""}, {U"ค่ะ", U""}, {U"คะ", U""}, {U"นะ", U""}, {U"หน่อย", U""}, {U"ขอ", U""}, {U"ของ", U"的"},
    {U"และ", U"和"}, {U"หรือ", U"或"}, {U"ตาม", U"按"}, {U"แยกตาม", U"按"}, {U"แต่ละ", U"各"}, {U"ที่", U""},
    {U"ใน", U""}, {U"มี", U""}, {U"คือ", U""}, {U"ไหน", U"哪个"}, {U"รวม", U"合计"},
};

void add(std::vector<Row>& rows, const Pair* from, size_t n, Lang lang, Role role) {
    for (size_t k = 0; k < n; ++k) rows.push_back({from[k].from, from[k].to, lang, role});
}
#define ADD(rows, table, lang, role) add(rows, table, std::size(table), lang, role)

std::vector<Row> table() {
    std::vector<Row> rows;
    ADD(rows, kKoreanFields, Lang::korean, Role::content);
    ADD(rows, kKoreanPeriods, Lang::korean, Role::content);
    ADD(rows, kKoreanWords, Lang::korean, Role::content);
    ADD(rows, kKoreanGlue, Lang::korean, Role::glue);
    ADD(rows, kKoreanParticles, Lang::korean, Role::particle);
    ADD(rows, kKoreanPrefixes, Lang::korean, Role::prefix);
    // A period measured against (지난달 대비, 전년 대비): the comparison with it.
    for (const Pair& p : kKoreanPeriods)
        for (const u32 against : {U" 대비", U"대비"})
            rows.push_back({p.from + against, U"和" + u32(p.to) + U"比", Lang::korean, Role::content});
    ADD(rows, kMalayFields, Lang::malay, Role::content);
    ADD(rows, kMalayPeriods, Lang::malay, Role::content);
    ADD(rows, kMalayWords, Lang::malay, Role::content);
    ADD(rows, kMalayGlue, Lang::malay, Role::glue);
    // Which field (merek mana, toko apa) is asked before the field in Chinese; a word with -nya is its own.
    for (const Pair& p : kMalayFields)
        for (const u32 which : {U" mana", U" apa", U" mana yang"})
            rows.push_back({p.from + which, U"哪个" + u32(p.to), Lang::malay, Role::content});
    for (const auto& [t, n] : {std::pair<const Pair*, size_t>{kMalayFields, std::size(kMalayFields)},
                               std::pair<const Pair*, size_t>{kMalayWords, std::size(kMalayWords)}})
        for (const Pair& p : std::span(t, n))
            if (u32view(p.from).find_first_of(U" #") == u32view::npos)
                rows.push_back({p.from + u32(U"nya"), p.to, Lang::malay, Role::content});
    // A count of the field with the top or the bottom after it (5 merek teratas): the first or last of them.
    for (const Pair& p : kMalayFields) {
        for (const u32 top : {U" teratas", U" terbaik", U" tertinggi", U" terlaris"})
            rows.push_back({U"# " + u32(p.from) + top, U"前#个" + u32(p.to), Lang::malay, Role::content});
        rows.push_back({U"# " + u32(p.from) + U" terbawah", U"倒数#个" + u32(p.to), Lang::malay, Role::content});
    }
    for (const Pair& p : kMalayPeriods)
        for (const u32 against : {U"dibandingkan ", U"dibanding ", U"berbanding ", U"vs "})
            rows.push_back({against + p.from, U"和" + u32(p.to) + U"比", Lang::malay, Role::content});
    ADD(rows, kVietFields, Lang::vietnamese, Role::content);
    ADD(rows, kVietPeriods, Lang::vietnamese, Role::content);
    ADD(rows, kVietWords, Lang::vietnamese, Role::content);
    ADD(rows, kVietGlue, Lang::vietnamese, Role::glue);
    for (const Pair& p : kVietFields) rows.push_back({p.from + u32(U" nào"), U"哪个" + u32(p.to), Lang::vietnamese, Role::content});
    for (const Pair& p : kVietPeriods)
        for (const u32 against : {U"so với ", U"so sánh với "})
            rows.push_back({against + p.from, U"和" + u32(p.to) + U"比", Lang::vietnamese, Role::content});
    ADD(rows, kThaiFields, Lang::thai, Role::content);
    ADD(rows, kThaiPeriods, Lang::thai, Role::content);
    ADD(rows, kThaiWords, Lang::thai, Role::content);
    ADD(rows, kThaiGlue, Lang::thai, Role::glue);
    for (const Pair& p : kThaiFields) rows.push_back({p.from + u32(U"ไหน"), U"哪个" + u32(p.to), Lang::thai, Role::content});
    return rows;
}
#undef ADD

const std::vector<Row>& rows() {
    static const std::vector<Row>& all = rt::make_kept<std::vector<Row>>(table());
    return all;
}

// The rows by their first point without its diacritics, longest first, with the points their second may be
// (a blank or a number: any); a row opening on a number by the first point after it, past the blanks.
const char32_t kAfterNumber = 0x200000;
struct Bucket {
    std::vector<const Row*> rows;
    u32 seconds;
    bool any_second = false;
};
const std::unordered_map<char32_t, Bucket>& rows_by_first() {
    static const auto& index = rt::make_kept<std::unordered_map<char32_t, Bucket>>([] {
        std::unordered_map<char32_t, Bucket> out;
        for (const Row& row : rows()) {
            auto note = [&](Bucket& bucket) {
                bucket.rows.push_back(&row);
                if (row.from[0] == U'#' || row.from.size() < 2 || row.from[1] == U' ' || row.from[1] == U'#')
                    bucket.any_second = true;
                else if (bucket.seconds.find(plain(row.from[1])) == u32::npos)
                    bucket.seconds += plain(row.from[1]);
            };
            if (row.from[0] == U'#')
                note(out[kAfterNumber | plain(row.from[row.from.find_first_not_of(U"# ")])]);
            else
                note(out[plain(row.from[0])]);
        }
        for (auto& [first, bucket] : out)
            std::stable_sort(bucket.rows.begin(), bucket.rows.end(),
                             [](const Row* a, const Row* b) { return a->from.size() > b->from.size(); });
        return out;
    }());
    return index;
}

const std::vector<const Row*>* rows_at(u32view q, size_t at) {
    const auto& index = rows_by_first();
    char32_t key = plain(lower(q[at]));
    if (rt::is_ascii_digit(q[at])) {
        size_t k = at;
        while (k < q.size() && (rt::is_ascii_digit(q[k]) || rt::is_typed_blank(q[k]))) ++k;
        if (k == q.size()) return nullptr;
        key = kAfterNumber | plain(lower(q[k]));
    }
    auto found = index.find(key);
    if (found == index.end()) return nullptr;
    const Bucket& bucket = found->second;
    if (!bucket.any_second && (at + 1 >= q.size() || bucket.seconds.find(plain(lower(q[at + 1]))) == u32::npos))
        return nullptr;
    return &bucket.rows;
}

// The end of a row's words at `at` and the number it holds, or 0. A letter typed with its diacritics must be
// the row's; one typed without them may stand for any of its forms (doanh so, doanh số).
size_t fit_points(const Row& row, u32view q, size_t at, u32view& number) {
    size_t j = at;
    for (char32_t p : row.from) {
        if (p == U' ') {
            // Korean and Thai space their words as they like (지난주, 지난 주).
            if (!run_lang(row.lang) && (j >= q.size() || !rt::is_typed_blank(q[j]))) return 0;
            while (j < q.size() && rt::is_typed_blank(q[j])) ++j;
        } else if (p == U'#') {
            size_t from = j;
            while (j < q.size() && rt::is_ascii_digit(q[j])) ++j;
            if (j == from) return 0;
            number = q.substr(from, j - from);
        } else if (j >= q.size()) {
            return 0;
        } else {
            char32_t c = lower(q[j]);
            if (c != p && !(row.lang == Lang::vietnamese && c < 0x80 && c == plain(p)))
                return 0;
            ++j;
        }
    }
    return j;
}

u32 twin_of(const Row& row, u32view number) {
    u32 twin;
    for (char32_t t : row.to) {
        if (t == U'#') twin += number;
        else twin += t;
    }
    return twin;
}

// A word of Malay or Vietnamese at `at`, standing whole; a short function word in capitals is a code (DI, AS).
std::optional<ForeignWord> fit_word(const Row& row, u32view q, size_t at) {
    if (at && word_point(q[at - 1])) return std::nullopt;
    u32view number;
    size_t end = fit_points(row, q, at, number);
    if (!end || (end < q.size() && (word_point(q[end]) || q[end] == U'\'' || q[end] == U'’'))) return std::nullopt;
    if (row.role == Role::glue && end - at > 1 && end - at <= 3 &&
        std::all_of(q.begin() + at, q.begin() + end, [](char32_t c) { return rt::is_typed_blank(c) || rt::is_ascii_digit(c) || lower(c) != c; }))
        return std::nullopt;
    return ForeignWord{end - at, twin_of(row, number)};
}

// A run of Korean or Thai from `at` read whole as rows of the language, each piece's twin in `pieces`;
// whether a content word is among them in `content`. A run any part of which no row reads is not read.
bool segment(u32view q, size_t at, Lang lang, bool first, std::vector<u32>& pieces, bool& content, size_t& end,
             int depth) {
    if (depth > 24) return false;
    const auto* list = rows_at(q, at);
    if (!list) return false;
    for (const Row* row : *list) {
        if (row->lang != lang || (first && row->role == Role::particle) || (row->role == Role::prefix && pieces.empty()))
            continue;
        if (row->from[0] == U'#' && at && rt::is_ascii_digit(q[at - 1])) continue;
        u32view number;
        size_t e = fit_points(*row, q, at, number);
        if (!e) continue;
        const size_t kept = pieces.size();
        const bool had = content;
        u32 twin = twin_of(*row, number);
        if (row->role == Role::prefix) pieces.back().insert(0, twin);
        else pieces.push_back(std::move(twin));
        content |= row->role == Role::content;
        if (e == q.size() || !in_run(lang, q[e])) {
            end = e;
            return true;
        }
        if (segment(q, e, lang, false, pieces, content, end, depth + 1)) return true;
        if (row->role == Role::prefix && kept == pieces.size()) pieces.back().erase(0, row->to.size());
        pieces.resize(kept);
        content = had;
    }
    return false;
}

// Whether a run of Korean or Thai at `at` stands on its own: after a Latin word, a number or an ideograph
// with no blank between (TikTok의, SKU는, 美国에서) it may open on a particle.
bool opens_run(u32view q, size_t at) { return !at || !(word_point(q[at - 1]) || rt::is_ideograph(q[at - 1])); }

unsigned bit(Lang lang) { return 1u << static_cast<unsigned>(lang); }

// What a word read ahead of the next goes with (theo → 按 + the field, a particle read as nothing): the
// blanks after it go with it.
const u32 kLeads = U"按各含和或个只除帮给每前的";

}  // namespace

unsigned asian_languages_held(u32view q) {
    unsigned held_ = 0;
    for (size_t i = 0; i < q.size(); ++i) {
        const char32_t c = q[i];
        const bool run = hangul(c) || thai(c);
        if (run ? (i && in_run(hangul(c) ? Lang::korean : Lang::thai, q[i - 1])) : (!word_point(c) || (i && word_point(q[i - 1]))))
            continue;
        const auto* list = rows_at(q, i);
        if (!list) continue;
        if (run) {
            std::vector<u32> pieces;
            bool content = false;
            size_t end = 0;
            Lang lang = hangul(c) ? Lang::korean : Lang::thai;
            if (segment(q, i, lang, opens_run(q, i), pieces, content, end, 0) && content) held_ |= bit(lang);
            continue;
        }
        for (const Row* row : *list)
            if (!run_lang(row->lang) && row->role == Role::content && !(held_ & bit(row->lang)) && fit_word(*row, q, i))
                held_ |= bit(row->lang);
    }
    return held_;
}

std::optional<ForeignWord> asian_word_at(u32view q, size_t at, unsigned held_) {
    if (!held_) return std::nullopt;
    const auto* list = rows_at(q, at);
    if (!list) return std::nullopt;
    std::optional<ForeignWord> hit;
    for (Lang lang : {Lang::korean, Lang::thai}) {
        if (!(held_ & bit(lang)) || (at && in_run(lang, q[at - 1]))) continue;
        if (!in_run(lang, q[at]) && !rt::is_ascii_digit(q[at])) continue;
        std::vector<u32> pieces;
        bool content = false;
        size_t end = 0;
        if (!segment(q, at, lang, opens_run(q, at), pieces, content, end, 0)) continue;
        u32 twin;
        for (const u32& piece : pieces) twin += piece;
        hit = ForeignWord{end - at, std::move(twin)};
        break;
    }
    if (!hit)
        for (const Row* row : *list) {
            if (run_lang(row->lang) || !(held_ & bit(row->lang))) continue;
            if ((hit = fit_word(*row, q, at))) break;
        }
    if (!hit) return std::nullopt;
    size_t end = at + hit->length, next = end;
    while (next < q.size() && rt::is_typed_blank(q[next])) ++next;
    if (next > end && next < q.size() && (hit->twin.empty() || kLeads.find(hit->twin.back()) != u32::npos))
        hit->length = next - at;
    return hit;
}

bool may_hold_asian_words(u32view question) { return asian_languages_held(question) != 0; }

}  // namespace harbex::kestrun
