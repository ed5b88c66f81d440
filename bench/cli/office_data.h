#pragma once
// Deterministic Japanese office data for the end-to-end benchmark: one order
// a row, ten columns (order number, date, customer, prefecture, category,
// zero-padded product code, unit price with decimals, amount, free text with
// quoted commas and quotes, a mostly empty memo). Prefectures follow their
// population, so a few dominate; categories are skewed as well.

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::bench {

inline constexpr int kOfficeColumns = 10;
extern const char* const kOfficeHeader[kOfficeColumns];

// One generated order. Texts point into static tables or into `scratch`.
struct OfficeRow {
  std::int64_t order_number;
  int year, month, day;
  std::string customer;
  std::string_view prefecture;
  std::string_view category;
  std::string product_code;
  double unit_price;  // two decimals
  std::int64_t amount;
  std::string_view remark;  // may hold commas and quotes
  std::string_view memo;    // empty in most rows
};

// Rows in a fixed order: the same seed gives the same rows on every machine.
class OfficeRows {
 public:
  explicit OfficeRows(std::uint64_t seed = 20240401) : state_(seed) {}
  void next(OfficeRow& row);

 private:
  std::uint64_t random();
  std::uint64_t state_;
  std::int64_t count_ = 0;
};

// Appends the row as a CSV record (comma, LF, quotes where needed).
void append_csv_record(const OfficeRow& row, std::string& out);
void append_csv_header(std::string& out);

}  // namespace sorvane::bench
