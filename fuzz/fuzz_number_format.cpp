// A number-format code as a workbook gives it: parsed, its kind decided,
// and a set of values rendered (far dates and times included, where day
// arithmetic overflows first). No failure is expected: a code the renderer
// cannot show leaves the value as it is.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "table/number_format/format_kind.h"
#include "table/number_format/parsed_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using sorvane::CellView;
  const std::string_view code(reinterpret_cast<const char*>(data), size);
  (void)sorvane::format_code_kind(code);
  const sorvane::ParsedNumberFormat format(code);
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const CellView values[] = {
      CellView::integer(0),
      CellView::integer(-1234567),
      CellView::integer(kMax),
      CellView::integer(kMin),
      CellView::floating(0.5),
      CellView::floating(-1e300),
      CellView::floating(1e-300),
      CellView::floating(std::numeric_limits<double>::infinity()),
      CellView::floating(std::numeric_limits<double>::quiet_NaN()),
      CellView::text("テキスト"),
      CellView::boolean(true),
      CellView::date({19723}),
      CellView::date({std::numeric_limits<std::int32_t>::max()}),
      CellView::date({std::numeric_limits<std::int32_t>::min()}),
      CellView::date_time({kMax}),
      CellView::date_time({kMin}),
      CellView::time_of_day({34200}),
      CellView::duration({kMax}),
      CellView::duration({kMin}),
  };
  std::string out;
  for (const CellView& value : values) {
    out.clear();
    (void)format.append_shown(value, out);
  }
  return 0;
}
