#include "office_data.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include "table/cell.h"

namespace sorvane::bench {

const char* const kOfficeHeader[kOfficeColumns] = {"注文番号",   "受注日", "顧客名", "都道府県", "カテゴリ",
                                                   "商品コード", "単価",   "金額",   "備考",     "社内メモ"};

namespace {

template <std::size_t N>
struct Weighted {
  std::array<std::string_view, N> names;
  std::array<std::uint32_t, N> weights;
};

// Population of 2020 in ten thousands: a handful of prefectures hold most rows.
constexpr Weighted<47> kPrefectures = {
    {"北海道", "青森県", "岩手県", "宮城県",   "秋田県", "山形県",   "福島県", "茨城県", "栃木県", "群馬県",
     "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県",   "石川県", "福井県", "山梨県", "長野県",
     "岐阜県", "静岡県", "愛知県", "三重県",   "滋賀県", "京都府",   "大阪府", "兵庫県", "奈良県", "和歌山県",
     "鳥取県", "島根県", "岡山県", "広島県",   "山口県", "徳島県",   "香川県", "愛媛県", "高知県", "福岡県",
     "佐賀県", "長崎県", "熊本県", "大分県",   "宮崎県", "鹿児島県", "沖縄県"},
    {522, 124, 121, 230, 96,  107, 183, 287, 193, 194, 734, 628, 1405, 924, 220, 103,
     113, 77,  81,  205, 198, 363, 754, 177, 141, 258, 884, 547, 133,  92,  55,  67,
     189, 280, 134, 72,  95,  133, 69,  514, 81,  131, 174, 112, 107,  159, 147}};

// Zipf-like: the first category is ordered twenty times as often as the last.
constexpr Weighted<20> kCategories = {
    {"文房具", "事務機器", "PC周辺機器",   "飲料",     "食品",     "清掃用品", "日用品",
     "家具",   "電化製品", "ソフトウェア", "書籍",     "梱包資材", "工具",     "衣料品",
     "医薬品", "化粧品",   "印刷サービス", "保守契約", "配送料",   "その他"},
    {200, 100, 67, 50, 40, 33, 29, 25, 22, 20, 18, 17, 15, 14, 13, 12, 12, 11, 11, 10}};

constexpr std::array<std::string_view, 20> kFamilyNames = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺",   "山本",
                                                           "中村", "小林", "加藤", "吉田", "山田", "佐々木", "山口",
                                                           "松本", "井上", "木村", "林",   "斎藤", "清水"};
constexpr std::array<std::string_view, 20> kGivenNames = {"大輔", "健一", "拓也",   "翔太", "直樹",   "誠",   "浩二",
                                                          "亮",   "優斗", "蓮",     "陽菜", "美咲",   "花子", "由美",
                                                          "結衣", "愛",   "真由美", "恵子", "さくら", "葵"};

// Free text as typed into an office system: commas and quotes included.
constexpr Weighted<10> kRemarks = {
    {"特記事項なし", "", "至急, 午前中に配送", "請求書は本社宛て, 担当: 経理部", "「見積」再送済み",
     "打合せ: \"次回\"は本社で実施", "納品書同梱", "分納, 残り2週間後", "先方確認待ち", "電話連絡済み"},
    {40, 25, 6, 5, 5, 3, 6, 3, 4, 3}};

constexpr std::array<std::string_view, 4> kMemos = {"要確認", "返品あり", "分納", "与信確認中"};

template <std::size_t N>
std::string_view pick(const Weighted<N>& table, std::uint64_t r) {
  std::uint64_t total = 0;
  for (std::uint32_t w : table.weights) total += w;
  std::uint64_t x = r % total;
  for (std::size_t i = 0; i < N; ++i) {
    if (x < table.weights[i]) return table.names[i];
    x -= table.weights[i];
  }
  return table.names[N - 1];
}

void append_number(std::int64_t v, std::string& out) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  out.append(buf, end);
}

void append_field(std::string_view text, std::string& out) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::uint64_t OfficeRows::random() {  // splitmix64
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

void OfficeRows::next(OfficeRow& row) {
  row.order_number = 100000001 + count_++;
  static const std::int32_t first_day = days_from_civil(2015, 1, 1);
  const CivilDate date = civil_from_days(first_day + static_cast<std::int32_t>(random() % 3653));
  row.year = date.year;
  row.month = static_cast<int>(date.month);
  row.day = static_cast<int>(date.day);
  const std::uint64_t name = random();
  row.customer.assign(kFamilyNames[name % 20]);
  row.customer += "\u3000";
  row.customer += kGivenNames[(name >> 8) % 20];
  row.prefecture = pick(kPrefectures, random());
  row.category = pick(kCategories, random());
  char code[8];
  std::snprintf(code, sizeof code, "%06u", static_cast<unsigned>(random() % 100000));
  row.product_code = code;
  const auto cents = static_cast<std::int64_t>(100 + random() % 999900);
  row.unit_price = static_cast<double>(cents) / 100.0;
  row.amount = (cents * static_cast<std::int64_t>(1 + random() % 50) + 50) / 100;
  row.remark = pick(kRemarks, random());
  const std::uint64_t memo = random();
  row.memo = memo % 100 < 3 ? kMemos[(memo >> 8) % kMemos.size()] : std::string_view{};
}

void append_csv_header(std::string& out) {
  for (int c = 0; c < kOfficeColumns; ++c) {
    if (c) out += ',';
    out += kOfficeHeader[c];
  }
  out += '\n';
}

void append_csv_record(const OfficeRow& row, std::string& out) {
  char text[32];
  append_number(row.order_number, out);
  std::snprintf(text, sizeof text, ",%04d-%02d-%02d,", row.year, row.month, row.day);
  out += text;
  out += row.customer;
  out += ',';
  out += row.prefecture;
  out += ',';
  out += row.category;
  out += ',';
  out += row.product_code;
  std::snprintf(text, sizeof text, ",%.2f,", row.unit_price);
  out += text;
  append_number(row.amount, out);
  out += ',';
  append_field(row.remark, out);
  out += ',';
  append_field(row.memo, out);
  out += '\n';
}

}  // namespace sorvane::bench
