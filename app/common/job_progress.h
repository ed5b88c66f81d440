#pragma once
// How far a long job (reading, grouping, writing) has come, and the user's
// request to stop it. The window's thread reads the counters and sets the
// cancel flag; the worker adds to the counters and looks at the flag once per
// block of work, so every member is atomic and a job never waits for it.

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace sorvane {

// Thrown by a job that saw the cancel flag. Deliberately not a
// std::exception: cancelling is not a failure, so none of the handlers that
// turn failures into messages (they catch std::exception) may catch it; it
// passes them all to the code that started the job.
struct JobCancelled {};

class JobProgress {
 public:
  // False once the job is past its point of no return: the request is then
  // ignored, as the job will end as if none had come.
  bool request_cancel() noexcept {
    State running = State::Running;
    return state_.compare_exchange_strong(running, State::Cancelled, std::memory_order_relaxed) ||
           running == State::Cancelled;
  }
  bool cancel_requested() const noexcept { return state_.load(std::memory_order_relaxed) == State::Cancelled; }
  void throw_if_cancelled() const {
    if (cancel_requested()) throw JobCancelled{};
  }
  // The point of no return (a saved file renamed into place): throws
  // JobCancelled when a cancel came before it; every later one is ignored.
  void pass_point_of_no_return() {
    State running = State::Running;
    if (!state_.compare_exchange_strong(running, State::Committed, std::memory_order_relaxed) &&
        running == State::Cancelled)
      throw JobCancelled{};
  }

  // The bar: `done` units of `total`; a total of 0 means unknown.
  void set_total(std::uint64_t units) noexcept { total_.store(units, std::memory_order_relaxed); }
  void set_done(std::uint64_t units) noexcept { done_.store(units, std::memory_order_relaxed); }
  void add_done(std::uint64_t units) noexcept { done_.fetch_add(units, std::memory_order_relaxed); }
  std::uint64_t total() const noexcept { return total_.load(std::memory_order_relaxed); }
  std::uint64_t done() const noexcept { return std::min(done_.load(std::memory_order_relaxed), total()); }

  // The figure the user is told (bytes read, rows written).
  void set_count(std::uint64_t count) noexcept { count_.store(count, std::memory_order_relaxed); }
  void add_count(std::uint64_t count) noexcept { count_.fetch_add(count, std::memory_order_relaxed); }
  std::uint64_t count() const noexcept { return count_.load(std::memory_order_relaxed); }

  // A job that goes row by row (the writers): every kRowsPerStep rows,
  // throws JobCancelled when a cancel came, and tells the rows done as the
  // count and on the bar.
  static constexpr std::uint64_t kRowsPerStep = 4096;
  void step(std::uint64_t row) {
    if (row % kRowsPerStep != 0) return;
    throw_if_cancelled();
    set_rows_done(row);
  }
  void set_rows_done(std::uint64_t rows) noexcept {
    set_count(rows);
    set_done(rows);
  }

 private:
  enum class State : std::uint8_t { Running, Cancelled, Committed };
  std::atomic<State> state_{State::Running};
  std::atomic<std::uint64_t> total_{0};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<std::uint64_t> count_{0};
};

// For code that takes an optional progress: checks the flag when there is one.
inline void throw_if_cancelled(const JobProgress* progress) {
  if (progress) progress->throw_if_cancelled();
}

}  // namespace sorvane
