#pragma once
// Progress of the long steps (reading, grouping, writing) on standard error.
// Silent unless enabled, so scripts and pipes see only the results.

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

namespace sorvane::cli {

class Progress {
 public:
  // `err` null: nothing is shown.
  explicit Progress(std::ostream* err) : err_(err) {}
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress();

  // Announces a step; the previous one, if any, is finished with its time.
  void begin(std::string_view step);
  // Finishes the current step with its time.
  void finish();

 private:
  std::ostream* err_;
  bool open_ = false;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace sorvane::cli
