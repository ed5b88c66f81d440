// The workbook branch of loading: the reader's failures become the two
// messages the user sees.

#include <new>
#include <system_error>

#include "common/errors.h"
#include "files/file_signature.h"
#include "files/files_messages.h"
#include "files/loading_internal.h"
#include "files/os_failure.h"
#include "files/text_file_bytes.h"
#include "table/workbook/workbook_reader.h"

namespace sorvane {

Table load_workbook(const std::filesystem::path& path, JobProgress* progress) {
  try {
    require_regular_file(path);
    if (std::optional<std::string> other = non_workbook_kind(read_file_bytes(path, 16))) throw RuntimeFailure(*other);
    return read_workbook(path, progress);
  } catch (const WorkbookReaderMissing& e) {
    throw RuntimeFailure(files_messages::workbook_reader_missing(e.component()));
  } catch (const std::bad_alloc&) {
    throw RuntimeFailure(files_messages::workbook_out_of_memory());
  } catch (const std::system_error& e) {
    throw RuntimeFailure(files_messages::workbook_load_failed(
        dynamic_cast<const OsFailure*>(&e) ? e.what() : os_failure(e, path).what()));
  } catch (const std::exception& e) {
    throw RuntimeFailure(files_messages::workbook_load_failed(e.what()));
  }
}

}  // namespace sorvane
