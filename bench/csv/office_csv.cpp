#include "office_csv.h"

#include <iconv.h>

#include <array>
#include <cstdio>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>

namespace sorvane::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 12> kFamily{"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺",
                                                   "山本", "中村", "小林", "加藤", "吉田", "山田"};
constexpr std::array<std::string_view, 10> kGiven{"太郎", "花子", "健一",   "美咲", "翔太",
                                                  "陽菜", "大輔", "さくら", "拓也", "由美"};
constexpr std::array<std::string_view, 7> kDepartment{"営業部", "総務部",     "経理部",        "開発部",
                                                      "人事部", "品質保証部", "情報システム部"};
constexpr std::array<std::string_view, 5> kTitle{"部長", "課長", "係長", "主任", "一般"};
constexpr std::array<std::string_view, 8> kPrefecture{"北海道", "東京都", "大阪府", "愛知県",
                                                      "福岡県", "宮城県", "広島県", "神奈川県"};
constexpr std::array<std::string_view, 8> kNote{"",
                                                "資料送付済み",
                                                "\"見積書を再送, 先方確認待ち\"",
                                                "\"来月訪問予定, 担当者変更あり, 要連絡\"",
                                                "契約更新済み",
                                                "\"請求書の宛名を「株式会社サンプル」に修正, 再発行\"",
                                                "\"打合せ: \"\"次回\"\"は本社で実施\"",
                                                "特記事項なし"};

void append_row(std::string& out, std::mt19937_64& rng, std::size_t row) {
  auto pick = [&](const auto& list) { return list[rng() % list.size()]; };
  char buf[96];
  std::snprintf(buf, sizeof buf, "%07zu,", row % 10000000);
  out += buf;
  out += pick(kFamily);
  out += "\u3000";
  out += pick(kGiven);
  out += ',';
  out += pick(kDepartment);
  out += ',';
  out += pick(kTitle);
  out += ',';
  out += pick(kPrefecture);
  std::snprintf(buf, sizeof buf, ",%03u-%04u,%04u-%02u-%02u,%u,0%u-%04u-%04u,", unsigned(rng() % 1000),
                unsigned(rng() % 10000), 1990 + unsigned(rng() % 35), 1 + unsigned(rng() % 12),
                1 + unsigned(rng() % 28), unsigned(rng() % 2000000), 3 + unsigned(rng() % 7), unsigned(rng() % 10000),
                unsigned(rng() % 10000));
  out += buf;
  out += pick(kNote);
  out += '\n';
}

class Cp932Encoder {
 public:
  Cp932Encoder() : cd_(iconv_open("CP932", "UTF-8")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv: no CP932");
  }
  ~Cp932Encoder() { iconv_close(cd_); }
  std::string operator()(std::string& in) {
    std::string out(in.size(), '\0');
    char* src = in.data();
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1))
      throw std::runtime_error("iconv: cannot encode as CP932");
    out.resize(out.size() - dst_left);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

fs::path office_csv(const std::string& name, std::size_t bytes, const std::string& encoding) {
  const fs::path path = fs::path(SORVANE_BENCH_DATA) / name;
  if (fs::exists(path) && fs::file_size(path) >= bytes) return path;
  fs::create_directories(path.parent_path());
  const fs::path partial = path.string() + ".part";
  std::FILE* f = std::fopen(partial.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + partial.string());
  std::optional<Cp932Encoder> cp932;
  if (encoding == "cp932") cp932.emplace();
  std::mt19937_64 rng(20240601);
  std::string block = "社員番号,氏名,部署,役職,勤務地,郵便番号,入社日,金額,電話番号,備考\n";
  std::size_t written = 0;
  for (std::size_t row = 0; written < bytes; ++row) {
    append_row(block, rng, row);
    if (block.size() >= (1u << 20)) {
      const std::string out = cp932 ? (*cp932)(block) : block;
      std::fwrite(out.data(), 1, out.size(), f);
      written += out.size();
      block.clear();
    }
  }
  std::fclose(f);
  fs::rename(partial, path);
  return path;
}

}  // namespace sorvane::bench
