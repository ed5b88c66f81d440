// Writes the input files of the end-to-end benchmark into a folder, skipping
// those already there (the data never changes):
//   office_utf8_100mb.csv, office_utf8_1gb.csv   UTF-8, no byte-order mark
//   office_100k.xlsx                             the first 100,000 rows, typed
// The 1 GB file begins with the rows of the 100 MB one. The cp932 copy is
// made by bench-e2e.sh with iconv.
//   make_e2e_data FOLDER

#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "office_data.h"

namespace fs = std::filesystem;
using sorvane::bench::OfficeRow;
using sorvane::bench::OfficeRows;

namespace {

void write_csv(const fs::path& path, std::size_t bytes) {
  if (fs::exists(path)) return;
  const fs::path partial = path.string() + ".partial";
  std::ofstream out(partial, std::ios::binary);
  std::string chunk;
  sorvane::bench::append_csv_header(chunk);
  OfficeRows rows;
  OfficeRow row;
  std::size_t written = 0;
  while (written + chunk.size() < bytes) {
    rows.next(row);
    sorvane::bench::append_csv_record(row, chunk);
    if (chunk.size() >= (1u << 20)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      written += chunk.size();
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + partial.string());
  fs::rename(partial, path);
}

void write_xlsx(const fs::path& path, int row_count) {
  if (fs::exists(path)) return;
  const fs::path partial = path.string() + ".partial";
  lxw_workbook* book = workbook_new(partial.c_str());
  if (!book) throw std::runtime_error("cannot create " + partial.string());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "受注");
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy-mm-dd");
  for (lxw_col_t c = 0; c < sorvane::bench::kOfficeColumns; ++c)
    worksheet_write_string(sheet, 0, c, sorvane::bench::kOfficeHeader[c], nullptr);
  OfficeRows rows;
  OfficeRow row;
  std::string text;
  for (int i = 0; i < row_count; ++i) {
    rows.next(row);
    const auto r = static_cast<lxw_row_t>(i + 1);
    worksheet_write_number(sheet, r, 0, static_cast<double>(row.order_number), nullptr);
    lxw_datetime d{row.year, row.month, row.day, 0, 0, 0};
    worksheet_write_datetime(sheet, r, 1, &d, date);
    worksheet_write_string(sheet, r, 2, row.customer.c_str(), nullptr);
    text = row.prefecture;
    worksheet_write_string(sheet, r, 3, text.c_str(), nullptr);
    text = row.category;
    worksheet_write_string(sheet, r, 4, text.c_str(), nullptr);
    worksheet_write_string(sheet, r, 5, row.product_code.c_str(), nullptr);
    worksheet_write_number(sheet, r, 6, row.unit_price, nullptr);
    worksheet_write_number(sheet, r, 7, static_cast<double>(row.amount), nullptr);
    if (!row.remark.empty()) {
      text = row.remark;
      worksheet_write_string(sheet, r, 8, text.c_str(), nullptr);
    }
    if (!row.memo.empty()) {
      text = row.memo;
      worksheet_write_string(sheet, r, 9, text.c_str(), nullptr);
    }
  }
  if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write " + partial.string());
  fs::rename(partial, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_e2e_data FOLDER\n";
    return 2;
  }
  try {
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    write_csv(folder / "office_utf8_100mb.csv", 100'000'000);
    write_csv(folder / "office_utf8_1gb.csv", 1'000'000'000);
    write_xlsx(folder / "office_100k.xlsx", 100'000);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
