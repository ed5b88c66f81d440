#include "table/workbook/zip_output.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

#include "common/errors.h"
#include "common/file_position.h"
#include "common/job_progress.h"
#include "table/table_messages.h"
#include "table/workbook/library_errors.h"

namespace sorvane::workbook {

// The state of the source libzip writes the archive to. libzip is C: no
// exception may pass through it, so a failure is kept here and the call
// answers -1; fail() rethrows it once libzip has returned.
struct ZipOutput::Sink {
  CopyFiles& files;
  JobProgress* progress;
  zip_error_t error;
  std::exception_ptr failure;
  std::uint64_t position = 0, size = 0;

  static zip_int64_t call(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* sink = static_cast<Sink*>(state);
    try {
      return sink->answer(data, length, command);
    } catch (const std::system_error& e) {
      sink->keep_failure(e.code().category() == std::generic_category() ? e.code().value() : 0);
    } catch (...) {
      sink->keep_failure(0);
    }
    return -1;
  }

  void keep_failure(int system_error) {
    if (!failure) failure = std::current_exception();
    zip_error_set(&error, ZIP_ER_WRITE, system_error);
  }

  zip_int64_t answer(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_STAT:  // a new archive: nothing to read first
        zip_error_set(&error, ZIP_ER_READ, ENOENT);
        return -1;
      case ZIP_SOURCE_ERROR: return zip_error_to_data(&error, data, length);
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                              ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
                                              ZIP_SOURCE_REMOVE, ZIP_SOURCE_SUPPORTS, -1);
      case ZIP_SOURCE_BEGIN_WRITE:
        zip_error_fini(&error);
        zip_error_init(&error);
        return 0;
      case ZIP_SOURCE_WRITE: {
        files.write(files.output(), {static_cast<const char*>(data), static_cast<std::size_t>(length)});
        position += length;
        size = std::max(size, position);
        return static_cast<zip_int64_t>(length);
      }
      case ZIP_SOURCE_SEEK_WRITE: return seek(data, length);
      case ZIP_SOURCE_TELL_WRITE: return static_cast<zip_int64_t>(position);
      case ZIP_SOURCE_COMMIT_WRITE: files.close_output(); return 0;
      // The archive is new: it has nothing to read, and what a failed
      // write leaves is the caller's to remove.
      case ZIP_SOURCE_OPEN:
      case ZIP_SOURCE_READ:
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_SEEK:
      case ZIP_SOURCE_TELL:
      case ZIP_SOURCE_ROLLBACK_WRITE:
      case ZIP_SOURCE_REMOVE:
      case ZIP_SOURCE_FREE: return 0;
      default: zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
  }

  zip_int64_t seek(void* data, zip_uint64_t length) {
    const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error);
    if (!args) return -1;
    const std::int64_t base = args->whence == SEEK_SET   ? 0
                              : args->whence == SEEK_CUR ? static_cast<std::int64_t>(position)
                                                         : static_cast<std::int64_t>(size);
    const std::int64_t target = base + args->offset;
    if (target < 0 || (args->whence != SEEK_SET && args->whence != SEEK_CUR && args->whence != SEEK_END)) {
      zip_error_set(&error, ZIP_ER_INVAL, 0);
      return -1;
    }
    seek_to(files.output(), static_cast<std::uint64_t>(target));
    position = static_cast<std::uint64_t>(target);
    return 0;
  }
};

namespace {

int cancelled(zip_t*, void* progress) { return static_cast<JobProgress*>(progress)->cancel_requested() ? 1 : 0; }

}  // namespace

ZipOutput::ZipOutput(CopyFiles& files, JobProgress* progress) : sink_(new Sink{files, progress, {}, nullptr}) {
  zip_error_init(&sink_->error);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(&Sink::call, sink_, &error);
  if (source) {
    zip_ = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip_) zip_source_free(source);
  }
  if (!zip_) {
    const std::string reason = zip_reason(zip_error_code_zip(&error), zip_error_strerror(&error));
    zip_error_fini(&error);
    zip_error_fini(&sink_->error);
    delete sink_;
    throw RuntimeFailure(table_messages::zip_not_written(reason));
  }
  zip_error_fini(&error);
  if (progress) zip_register_cancel_callback_with_state(zip_, cancelled, nullptr, progress);
}

ZipOutput::~ZipOutput() {
  if (zip_) zip_discard(zip_);
  zip_error_fini(&sink_->error);
  delete sink_;
}

void throw_zip_error(zip_error_t* error) {
  const int system_error = zip_error_code_system(error);
  if (zip_error_system_type(error) == ZIP_ET_SYS && system_error != 0)
    throw std::system_error(system_error, std::generic_category());
  throw RuntimeFailure(
      table_messages::zip_not_written(zip_reason(zip_error_code_zip(error), zip_error_strerror(error))));
}

void ZipOutput::close() {
  if (zip_close(zip_) != 0) fail();
  zip_ = nullptr;
}

void ZipOutput::fail() {
  if (sink_->failure) std::rethrow_exception(sink_->failure);
  zip_error_t* error = zip_get_error(zip_);
  if (zip_error_code_zip(error) == ZIP_ER_CANCELLED && sink_->progress) sink_->progress->throw_if_cancelled();
  if (zip_error_code_zip(error) == ZIP_ER_MEMORY) throw std::bad_alloc();
  throw_zip_error(error);
}

}  // namespace sorvane::workbook
