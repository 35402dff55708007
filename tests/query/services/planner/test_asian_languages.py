"""Sellers on the Korean, Indonesian and Malaysian, Vietnamese and Thai sites who mix the site's
language into the question or write it alone (지난주 브랜드별 매출, jualan bulan lepas mengikut jenama,
doanh thu hom qua theo nen tang, ยอดขายเดือนนี้แยกตามแบรนด์). Each word is planned as its Chinese twin:
Korean particles attached to the word before them, Vietnamese with or without its diacritics, Thai
read by the run. A word for a figure the catalogue lacks, or a word no table reads, stays asked; a
function word another language shares is read only among the language's own words."""

import journey_cases as jc
from heldout13_cases import ASC, DE, DESC, JP, NOW, TT, US, b, many, ne, s, t
from journey_cases import C

CASES = [
    # Korean, alone and among Chinese; particles and endings attached (매출은, 몇 건이에요, 순으로)
    C("지난주 브랜드별 매출", "ko", "IO", b("brand_name", "price"), "上周"),
    C("어제 일본 주문수는 몇 건이에요?", "ko", "IO", t("orders", JP), "昨天"),
    C("上个月 채널별 판매량", "ko", "IO", b("channel_name", "order_qty"), "上月"),
    C("이번 달 플랫폼별 매출 높은 순으로 보여 주세요", "ko", "IO", b("platform_name", "price", order=DESC), "本月"),
    C("올해 매출 상위 3개 국가", "ko", "IO", b("country_name", "price", order=DESC, limit=3), "今年"),
    C("독일만 지난달 매출총이익 알려줘요", "ko", "IO", t("gross_profit", DE), "上月"),
    C("최근 14일 미국 판매량", "ko", "IO", t("order_qty", US), "近14天"),
    C("창고별 가용 재고 부탁드립니다", "ko", "V", s("available_qty", "warehouse_name"), NOW),
    C("지난달 채널별 광고비와 매출 비교해줘", "ko", "IO", many(["advertising_fee", "price"], "channel_name"), "上月"),
    C("어제까지 이번 달 틱톡 매출", "ko", "IO", t("price", TT), "本月..昨天"),
    C("올해 누적 판매량", "ko", "IO", t("order_qty"), "今年"),
    C("TikTok의 지난달 매출", "ko", "IO", t("price", TT), "上月"),  # a particle after a Latin name
    C("지난주 매출 상위 5개 브랜드", "ko", "IO", b("brand_name", "price", order=DESC, limit=5), "上周"),
    C("지난주 주문 수 제일 적은 국가는 어디야?", "ko", "IO", b("country_name", "orders", order=ASC, limit=1), "上周"),
    # Indonesian and Malay
    C("total penjualan minggu ini di Jerman", "ms", "IO", t("price", DE), "本周"),
    C("jumlah pesanan kemarin per merek ya kak", "ms", "IO", b("brand_name", "orders"), "昨天"),
    C("jualan bulan lepas mengikut jenama", "ms", "IO", b("brand_name", "price"), "上月"),
    C("3 negara teratas berdasarkan pesanan tahun ini", "ms", "IO",
      b("country_name", "orders", order=DESC, limit=3), "今年"),
    C("laba kotor 30 hari terakhir di Jepang", "ms", "IO", t("gross_profit", JP), "近30天"),
    C("上周 omzet 按渠道", "ms", "IO", b("channel_name", "price"), "上周"),
    # Vietnamese, with and without its diacritics, in capitals
    C("doanh thu hôm qua theo nền tảng", "vi", "IO", b("platform_name", "price"), "昨天"),
    C("doanh thu hom qua theo nen tang", "vi", "IO", b("platform_name", "price"), "昨天"),
    C("LỢI NHUẬN GỘP QUÝ TRƯỚC THEO THƯƠNG HIỆU", "vi", "IO", b("brand_name", "gross_profit"), "上季度"),
    C("số lượng bán tháng này ở Đức", "vi", "IO", t("order_qty", DE), "本月"),
    C("top 3 kênh doanh thu cao nhất năm nay", "vi", "IO", b("channel_name", "price", order=DESC, limit=3), "今年"),
    C("kênh nào có số đơn hàng nhiều nhất tuần trước", "vi", "IO",
      b("channel_name", "orders", order=DESC, limit=1), "上周"),
    C("doanh thu tuần trước anh ơi", "vi", "IO", t("price"), "上周"),
    C("近7天 so don hang o Nhat Ban", "vi", "IO", t("orders", JP), "近7天"),
    C("doanh thu tháng này tính đến hôm qua, không tính TikTok", "vi", "IO", t("price", ne("platform_name", "TikTok")),
      "本月..昨天"),
    # Thai, read by the run
    C("ยอดขายเดือนนี้แยกตามแบรนด์ครับ", "th", "IO", b("brand_name", "price"), "本月"),
    C("คำสั่งซื้อเมื่อวานในญี่ปุ่น", "th", "IO", t("orders", JP), "昨天"),
    C("ยอดขาย 7 วันที่ผ่านมาของอเมริกา", "th", "IO", t("price", US), "近7天"),
    # still asked: a figure the catalogue lacks, a word no table reads, a function word alone
    C("지난주 전환율", "ko"),
    C("지난달 반품 매출", "ko"),
    C("tingkat konversi minggu lalu", "ms"),
    C("retur bulan lalu per merek", "ms"),
    C("tỷ lệ chuyển đổi hôm qua", "vi"),
    C("hoàn hàng tuần trước theo kênh", "vi"),
    C("อัตราการแปลงเดือนที่แล้ว", "th"),
    C("ยอดคืนสินค้าเดือนที่แล้ว", "th"),
    C("sales di last week", "ms"),
    C("매출 10만원 이상 지난주", "ko"),  # 만 of a number is no "only"
]

globals().update(jc.answer_checks(CASES))
