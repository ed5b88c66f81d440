// The workbook globals substream: the first BOF…EOF of the stream.

#include <algorithm>
#include <unordered_map>

#include "common/errors.h"
#include "table/number_format/builtin_formats.h"
#include "table/table_messages.h"
#include "table/workbook/biff_records.h"
#include "table/workbook/little_endian.h"
#include "table/workbook/readers.h"
#include "table/workbook/xls_workbook.h"

namespace sorvane::workbook {
namespace {

using biff::Record;

constexpr std::uint16_t kBiff5 = 0x0500;
constexpr std::uint16_t kBiff8 = 0x0600;

void read_bof(biff::RecordStream& records, XlsGlobals& globals) {
  Record bof;
  if (!records.next(bof)) throw RuntimeFailure(table_messages::workbook_stream_empty());
  if (bof.type == 0x0009 || bof.type == 0x0209 || bof.type == 0x0409)
    throw RuntimeFailure(table_messages::biff4_or_older());
  if (bof.type != biff::kBof) throw RuntimeFailure(table_messages::no_workbook_bof());
  biff::require_size(bof, 4);
  const std::uint16_t version = le16(bof.body, 0);
  if (version != kBiff5 && version != kBiff8) throw RuntimeFailure(table_messages::unsupported_biff_version(version));
  if (le16(bof.body, 2) != biff::kGlobalsSubstream) throw RuntimeFailure(table_messages::globals_not_first());
  globals.biff8 = version == kBiff8;
}

// The shared string table: a count, then the strings, running on through
// CONTINUE records.
void read_shared_strings(biff::RecordStream& records, const Record& sst, XlsGlobals& globals) {
  std::vector<std::string_view> parts = records.with_continues(sst);
  std::uint64_t total = 0;
  for (std::string_view p : parts) total += p.size();
  ContinuedReader in(std::move(parts), table_messages::kSharedStringTable);
  in.skip(4);  // the number of references to the strings
  const std::uint32_t count = in.u32();
  // Each string takes at least 3 bytes, so a lying count reserves no more than the record holds.
  globals.shared_strings.reserve(std::min<std::uint64_t>(count, total / 3));
  for (std::uint32_t i = 0; i < count && !in.at_end(); ++i) {
    const std::uint64_t begin = globals.text.size();
    in.unicode_string(2, true, globals.text);
    globals.shared_strings.push_back({begin, globals.text.size() - begin});
  }
}

// FORMAT: a number format's id and its code. A format only decides how
// numbers read, so a damaged one never costs the sheet: a code cut short (a
// writer that declared more characters than it stored) is read as far as it
// goes, and one with nothing readable leaves the id its built-in meaning.
void read_format(const Record& r, XlsGlobals& globals, std::unordered_map<unsigned, FormatKind>& formats) {
  if (r.body.size() < 3) return;
  std::string code;
  try {
    if (globals.biff8) {
      ContinuedReader in({r.body.substr(2)}, table_messages::format_label(biff::describe(r)));
      in.unicode_string(2, false, code);
    } else {
      const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(r.body[2]), r.body.size() - 3);
      globals.code_page.append(r.body.substr(3, length), code);
    }
  } catch (const RuntimeFailure&) {
    // What was read of the code stays in `code`.
  }
  if (code.empty()) return;
  const std::uint16_t id = le16(r.body, 0);
  formats[id] = format_code_kind(code);
  globals.format_codes.emplace_back(id, std::move(code));
}

// A sheet's name is only shown, so one that cannot be read is left empty
// rather than failing the workbook.
std::string sheet_name(std::string_view stored, const XlsGlobals& globals) {
  std::string name;
  try {
    if (globals.biff8) {
      ContinuedReader in({stored}, table_messages::kSheetName);
      in.unicode_string(1, false, name);
    } else if (!stored.empty() && stored.size() > static_cast<std::uint8_t>(stored[0])) {
      globals.code_page.append(stored.substr(1, static_cast<std::uint8_t>(stored[0])), name);
    }
  } catch (const RuntimeFailure&) {
    name.clear();
  }
  return name;
}

}  // namespace

XlsGlobals read_globals(std::string_view stream) {
  XlsGlobals globals;
  biff::RecordStream records(stream);
  read_bof(records, globals);
  std::unordered_map<unsigned, FormatKind> formats;  // custom formats by id
  std::vector<std::string_view> sheet_names;         // as stored, decoded once the code page is known
  Record r;
  while (records.next(r) && r.type != biff::kEof) {
    switch (r.type) {
      case biff::kFilePass: fail_encrypted();
      case biff::kCodePage:
        biff::require_size(r, 2);
        globals.code_page = CodePageText(le16(r.body, 0));
        break;
      case biff::kDateMode:
        biff::require_size(r, 2);
        globals.date1904 = le16(r.body, 0) == 1;
        break;
      case biff::kFormat: read_format(r, globals, formats); break;
      case biff::kXf:
        biff::require_size(r, 4);
        globals.xf_formats.push_back(le16(r.body, 2));
        break;
      case biff::kBoundSheet:
        biff::require_size(r, 6);
        globals.sheets.push_back({le32(r.body, 0), static_cast<std::uint8_t>(r.body[5]), {}});
        sheet_names.push_back(r.body.substr(6));
        break;
      case biff::kSst:
        if (globals.biff8) read_shared_strings(records, r, globals);
        break;
      default: break;
    }
  }
  for (std::size_t i = 0; i < sheet_names.size(); ++i) globals.sheets[i].name = sheet_name(sheet_names[i], globals);
  // A definition overrides the built-in meaning of its id, wherever it stands.
  globals.xf_kinds.reserve(globals.xf_formats.size());
  for (std::uint16_t id : globals.xf_formats) {
    const auto it = formats.find(id);
    globals.xf_kinds.push_back(it != formats.end() ? it->second : builtin_format_kind(id));
  }
  return globals;
}

}  // namespace sorvane::workbook
