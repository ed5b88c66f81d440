// The workbook branch of loading: the reader's failures become the two
// messages the user sees.

#include <new>
#include <system_error>

#include "common/errors.h"
#include "files/loading_internal.h"
#include "table/workbook/workbook_reader.h"

namespace sorvane {

Table load_workbook(const std::filesystem::path& path, JobProgress* progress) {
  const std::string failed = "Excelファイルの読み込みに失敗しました: ";
  try {
    return read_workbook(path, progress);
  } catch (const WorkbookReaderMissing& e) {
    throw RuntimeFailure("Excelファイルを読み込むには '" + e.component() + "' が必要です。\nコマンド例: " +
                         e.install_command());
  } catch (const std::bad_alloc&) {
    throw RuntimeFailure(failed + "メモリが足りません");
  } catch (const std::exception& e) {
    // RuntimeFailure from the reader, std::system_error from the OS.
    throw RuntimeFailure(failed + e.what());
  }
}

}  // namespace sorvane
