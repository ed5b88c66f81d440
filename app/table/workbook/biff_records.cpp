#include "table/workbook/biff_records.h"

#include <cstdio>

#include "common/errors.h"
#include "table/table_messages.h"
#include "table/workbook/little_endian.h"

namespace sorvane::workbook::biff {
namespace {

const char* record_name(std::uint16_t type) {
  switch (type) {
    case kFormula: return "FORMULA";
    case kEof: return "EOF";
    case kDateMode: return "DATEMODE";
    case kFilePass: return "FILEPASS";
    case kContinue: return "CONTINUE";
    case kCodePage: return "CODEPAGE";
    case kWsBool: return "WSBOOL";
    case kBoundSheet: return "BOUNDSHEET";
    case kMulRk: return "MULRK";
    case kMulBlank: return "MULBLANK";
    case kRString: return "RSTRING";
    case kXf: return "XF";
    case kSst: return "SST";
    case kLabelSst: return "LABELSST";
    case kDimension: return "DIMENSION";
    case kBlank: return "BLANK";
    case kNumber: return "NUMBER";
    case kLabel: return "LABEL";
    case kBoolErr: return "BOOLERR";
    case kString: return "STRING";
    case kRk: return "RK";
    case kFormat: return "FORMAT";
    case kBof: return "BOF";
    default: return nullptr;
  }
}

}  // namespace

bool RecordStream::next(Record& record) {
  if (next_ >= stream_.size()) return false;
  if (stream_.size() - next_ < 4) throw RuntimeFailure(table_messages::records_truncated_at(next_));
  const std::uint16_t type = le16(stream_, next_);
  const std::uint16_t size = le16(stream_, next_ + 2);
  record.type = type;
  record.offset = next_;
  if (stream_.size() - next_ - 4 < size) throw RuntimeFailure(table_messages::record_past_end(describe(record), size));
  record.body = stream_.substr(next_ + 4, size);
  next_ += 4 + std::size_t{size};
  return true;
}

std::vector<std::string_view> RecordStream::with_continues(const Record& record) {
  std::vector<std::string_view> parts{record.body};
  while (next_ + 4 <= stream_.size() && le16(stream_, next_) == kContinue) {
    Record continuation;
    next(continuation);
    parts.push_back(continuation.body);
  }
  return parts;
}

std::string describe(const Record& record) {
  std::string name;
  if (const char* known = record_name(record.type)) {
    name = known;
  } else {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(record.type));
    name = hex;
  }
  return table_messages::record_label(name, record.offset);
}

void require_size(const Record& record, std::size_t size) {
  if (record.body.size() < size)
    throw RuntimeFailure(table_messages::record_too_short(describe(record), record.body.size(), size));
}

}  // namespace sorvane::workbook::biff
