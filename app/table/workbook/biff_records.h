#pragma once
// The records of a BIFF5/BIFF8 workbook stream: a type, a length and a body,
// one after the other. The reader checks every length against the stream.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::workbook::biff {

enum RecordType : std::uint16_t {
  kFormula = 0x0006,
  // FORMULA as BIFF3 and BIFF4 numbered it; some writers of BIFF8 still do,
  // with the same leading fields.
  kFormulaBiff3 = 0x0206,
  kFormulaBiff4 = 0x0406,
  kEof = 0x000A,
  kDateMode = 0x0022,
  kFilePass = 0x002F,
  kContinue = 0x003C,
  kCodePage = 0x0042,
  kWsBool = 0x0081,
  kBoundSheet = 0x0085,
  kMulRk = 0x00BD,
  kMulBlank = 0x00BE,
  kRString = 0x00D6,
  kXf = 0x00E0,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kDimension = 0x0200,
  kBlank = 0x0201,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kRk = 0x027E,
  kFormat = 0x041E,
  kBof = 0x0809,
};

// The BOF record's substream types.
inline constexpr std::uint16_t kGlobalsSubstream = 0x0005;
inline constexpr std::uint16_t kWorksheetSubstream = 0x0010;

struct Record {
  std::uint16_t type = 0;
  std::string_view body;
  std::size_t offset = 0;  // of the record's header in the stream
};

class RecordStream {
 public:
  explicit RecordStream(std::string_view stream, std::size_t offset = 0) : stream_(stream), next_(offset) {}

  // The next record; false at the end of the stream. A record that runs past
  // the end fails with RuntimeFailure.
  bool next(Record& record);

  // The bodies of `record` and of the CONTINUE records right after it,
  // which are consumed.
  std::vector<std::string_view> with_continues(const Record& record);

 private:
  std::string_view stream_;
  std::size_t next_;
};

// "LABEL（位置 1234）" style name of a record for messages.
std::string describe(const Record& record);

// Fails unless the body holds at least `size` bytes.
void require_size(const Record& record, std::size_t size);

}  // namespace sorvane::workbook::biff
