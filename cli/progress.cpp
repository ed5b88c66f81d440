#include "progress.h"

#include "cli_messages.h"

namespace sorvane::cli {

Progress::~Progress() {
  // A step that ended by a failure gets its line closed, not a time.
  if (open_ && err_) *err_ << '\n' << std::flush;
}

void Progress::begin(std::string_view step) {
  if (!err_) return;
  finish();
  *err_ << step << "…" << std::flush;
  open_ = true;
  start_ = std::chrono::steady_clock::now();
}

void Progress::finish() {
  if (!err_ || !open_) return;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start_;
  *err_ << seconds_taken(took.count()) << '\n' << std::flush;
  open_ = false;
}

}  // namespace sorvane::cli
