#include "bench_workbook_file.h"

#include <xlsxwriter.h>

#include <stdexcept>
#include <string>

#include "table/cell.h"

namespace sorvane::bench {
namespace {

const char* const kPrefectures[] = {"東京都",   "大阪府", "北海道", "福岡県", "愛知県",
                                    "神奈川県", "京都府", "沖縄県", "宮城県", "広島県"};

lxw_datetime civil(std::int32_t days, int seconds) {
  const CivilDate c = civil_from_days(days);
  return {c.year,         static_cast<int>(c.month), static_cast<int>(c.day),
          seconds / 3600, seconds / 60 % 60,         static_cast<double>(seconds % 60)};
}

void write(const std::filesystem::path& path, StringStorage storage) {
  lxw_workbook_options options{};
  options.constant_memory = storage == StringStorage::Inline ? LXW_TRUE : LXW_FALSE;
  const std::filesystem::path partial = path.string() + ".partial";
  lxw_workbook* book = workbook_new_opt(partial.c_str(), &options);
  if (!book) throw std::runtime_error("cannot create " + partial.string());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "注文");
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy-mm-dd");
  lxw_format* date_time = workbook_add_format(book);
  format_set_num_format(date_time, "yyyy-mm-dd hh:mm:ss");
  const char* heads[kBenchColumns] = {"ID",   "顧客名", "都道府県", "商品", "数量",
                                      "単価", "注文日", "発送日時", "割引", "備考"};
  for (lxw_col_t c = 0; c < kBenchColumns; ++c) worksheet_write_string(sheet, 0, c, heads[c], nullptr);
  const std::int32_t first_day = days_from_civil(2020, 1, 1);
  std::string text;
  for (int i = 0; i < kBenchRows; ++i) {
    const auto r = static_cast<lxw_row_t>(i + 1);
    worksheet_write_number(sheet, r, 0, i + 1, nullptr);
    text = "顧客" + std::to_string(i * 7919 % 20000);
    worksheet_write_string(sheet, r, 1, text.c_str(), nullptr);
    worksheet_write_string(sheet, r, 2, kPrefectures[i % 10], nullptr);
    text = "商品-" + std::to_string(i * 31 % 200);
    worksheet_write_string(sheet, r, 3, text.c_str(), nullptr);
    worksheet_write_number(sheet, r, 4, 1 + i % 100, nullptr);
    worksheet_write_number(sheet, r, 5, (i % 1000) * 1.25 + 0.99, nullptr);
    lxw_datetime d = civil(first_day + i % 1500, 0);
    worksheet_write_datetime(sheet, r, 6, &d, date);
    lxw_datetime dt = civil(first_day + i % 1500 + 2, i * 37 % 86400);
    worksheet_write_datetime(sheet, r, 7, &dt, date_time);
    worksheet_write_boolean(sheet, r, 8, i % 3 == 0, nullptr);
    if (i % 10 == 0) worksheet_write_string(sheet, r, 9, "要確認", nullptr);
  }
  if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write " + partial.string());
  std::filesystem::rename(partial, path);
}

}  // namespace

std::filesystem::path bench_workbook(StringStorage storage) {
  const std::filesystem::path folder = SORVANE_BENCH_DATA;
  const std::filesystem::path path =
      folder / (storage == StringStorage::Shared ? "workbook_100k.xlsx" : "workbook_100k_inline.xlsx");
  if (!std::filesystem::exists(path)) {
    std::filesystem::create_directories(folder);
    write(path, storage);
  }
  return path;
}

}  // namespace sorvane::bench
