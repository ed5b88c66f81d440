// Decoding 100 MB of Japanese CSV text in each encoding, validating 1 GB of
// UTF-8, and what a rejected encoding costs.
//   scripts/bench.sh bench_decode
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <random>
#include <stdexcept>
#include <string>

#include "common/errors.h"
#include "text/decode.h"

namespace sorvane {
namespace {

constexpr std::size_t kDecodeBytes = std::size_t{100} << 20;
constexpr std::size_t kValidateBytes = std::size_t{1} << 30;

// Rows like a customer list: numbers, names, addresses, dates, half-width
// katakana (full-width for ISO-2022-JP, which has no half-width ones); about
// half the bytes ASCII in UTF-8. No backslash or tilde, which Shift_JIS and
// ISO-2022-JP write differently.
std::string japanese_csv(std::size_t bytes, bool half_width = true) {
  const char* names[] = {"山田 太郎", "佐藤 花子", "鈴木 一郎", "高橋 美咲", "田中 健太", "伊藤 直子", "渡辺 翔"};
  const char* places[] = {"東京都千代田区丸の内1-1", "大阪府大阪市北区梅田2-2-2", "北海道札幌市中央区北一条西3",
                          "愛知県名古屋市中村区名駅4-5", "福岡県福岡市博多区博多駅前6"};
  const char* notes[] = {
      "", "初回購入", "定期便（毎月）", half_width ? "ｶﾀｶﾅ ﾒﾓ" : "カタカナ メモ", "要確認・連絡済み", "Note: VIP"};
  std::mt19937 rng(7);
  std::string text = "顧客ID,氏名,住所,購入日,金額,備考\n";
  while (text.size() < bytes) {
    text += std::to_string(100000 + rng() % 900000) + ',' + names[rng() % 7] + ',' + places[rng() % 5] + ",2024-" +
            std::to_string(1 + rng() % 12) + '-' + std::to_string(1 + rng() % 28) + ',' +
            std::to_string(rng() % 100000) + ',' + notes[rng() % 6] + '\n';
  }
  return text;
}

// The UTF-8 text in another encoding, through iconv (the bench only).
std::string encode(const std::string& utf8, const char* iconv_name) {
  iconv_t cd = iconv_open(iconv_name, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(iconv_name);
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* o = out.data();
  std::size_t out_left = out.size();
  const std::size_t r = iconv(cd, &in, &in_left, &o, &out_left);
  iconv(cd, nullptr, nullptr, &o, &out_left);  // back to ASCII at the end
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) throw std::runtime_error(std::string("cannot encode as ") + iconv_name);
  out.resize(out.size() - out_left);
  return out;
}

std::string input_for(const std::string& encoding) {
  const std::string text = japanese_csv(kDecodeBytes, encoding != "iso-2022-jp");
  if (encoding == "utf-8") return text;
  if (encoding == "utf-8-sig") return "\xEF\xBB\xBF" + text;
  if (encoding == "utf-16") return "\xFF\xFE" + encode(text, "UTF-16LE");
  if (encoding == "utf-16le") return encode(text, "UTF-16LE");
  if (encoding == "utf-16be") return encode(text, "UTF-16BE");
  if (encoding == "utf-32") return std::string("\xFF\xFE\0\0", 4) + encode(text, "UTF-32LE");
  if (encoding == "cp932") return encode(text, "CP932");
  if (encoding == "shift_jis") return encode(text, "SHIFT_JIS");
  if (encoding == "euc-jp") return encode(text, "EUC-JP");
  return encode(text, "ISO-2022-JP");
}

const char* const kEncodings[] = {"utf-8-sig", "utf-8", "utf-16",    "utf-16le", "utf-16be",
                                  "utf-32",    "cp932", "shift_jis", "euc-jp",   "iso-2022-jp"};

// Input bytes a second, conversion to UTF-8 included.
void BM_Decode(benchmark::State& state) {
  const std::string encoding = kEncodings[state.range(0)];
  state.SetLabel(encoding);
  const std::string bytes = input_for(encoding);
  for (auto _ : state) benchmark::DoNotOptimize(decode(bytes, encoding));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Decode)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(5);

std::string repeated_to(const std::string& unit, std::size_t bytes) {
  std::string s;
  s.reserve(bytes + unit.size());
  while (s.size() < bytes) s += unit;
  return s;
}

// The check the CSV loader runs on a whole UTF-8 file.
void BM_ValidateUtf8(benchmark::State& state) {
  const bool japanese = state.range(0) == 1;
  state.SetLabel(japanese ? "Japanese CSV" : "ASCII CSV");
  const std::string unit = japanese ? japanese_csv(std::size_t{1} << 20)
                                    : repeated_to("100234,Yamada Taro,Tokyo Chiyoda 1-1,2024-05-17,12345,\n", 1 << 20);
  const std::string bytes = repeated_to(unit, kValidateBytes);
  for (auto _ : state) benchmark::DoNotOptimize(validate_in_place(bytes, "utf-8"));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ValidateUtf8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// A cp932 file tried as another encoding: the cost ends at the first
// invalid byte (here in the header row), not at the end of the 100 MB.
void BM_RejectEarly(benchmark::State& state) {
  const std::string encoding = state.range(0) == 0 ? "utf-8" : "euc-jp";
  state.SetLabel("cp932 bytes as " + encoding);
  const std::string bytes = encode(japanese_csv(kDecodeBytes), "CP932");
  std::size_t offset = 0;
  for (auto _ : state) {
    try {
      decode(bytes, encoding);
    } catch (const DecodeFailure& f) {
      offset = f.offset();
    }
  }
  state.counters["failed_at"] = static_cast<double>(offset);
}
BENCHMARK(BM_RejectEarly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sorvane
