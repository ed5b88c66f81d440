#pragma once
// Reads a source on a second thread, a few chunks ahead of its consumer, so
// that inflating a sheet and parsing it overlap on two cores. The consumer
// sees the chunks in order, then the end or the source's failure.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace sorvane::workbook {

class ReadAhead {
 public:
  // Fills up to `capacity` bytes of `buffer` and returns how many; 0 at the
  // end. Runs on the worker thread; may throw.
  using Source = std::function<std::size_t(char* buffer, std::size_t capacity)>;

  explicit ReadAhead(Source source);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  // Stops the worker and waits for it; the source is not used afterwards.
  ~ReadAhead();

  // The next chunk, valid until the following call; empty at the end.
  // Rethrows the source's failure once the chunks before it are consumed.
  std::string_view next();

 private:
  static constexpr std::size_t kSlots = 4;
  static constexpr std::size_t kSlotSize = std::size_t{1} << 16;

  void run();

  Source source_;
  std::array<std::vector<char>, kSlots> buffers_;
  std::array<std::size_t, kSlots> sizes_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t produced_ = 0;  // chunks filled by the worker
  std::size_t consumed_ = 0;  // chunks given back by the consumer
  bool handed_out_ = false;   // the consumer holds chunk `consumed_`
  bool finished_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread worker_;
};

}  // namespace sorvane::workbook
