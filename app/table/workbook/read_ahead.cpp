#include "table/workbook/read_ahead.h"

namespace sorvane::workbook {

ReadAhead::ReadAhead(Source source) : source_(std::move(source)) {
  for (auto& b : buffers_) b.resize(kSlotSize);
  worker_ = std::thread([this] { run(); });
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void ReadAhead::run() {
  while (true) {
    std::size_t slot;
    {
      std::unique_lock lock(mutex_);
      // A slot is free when fewer than kSlots chunks are filled and not given back.
      changed_.wait(lock, [this] { return stopping_ || produced_ - consumed_ < kSlots; });
      if (stopping_) return;
      slot = produced_ % kSlots;
    }
    std::size_t n = 0;
    std::exception_ptr failure;
    try {
      n = source_(buffers_[slot].data(), kSlotSize);
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      if (failure || n == 0) {
        failure_ = failure;
        finished_ = true;
      } else {
        sizes_[slot] = n;
        ++produced_;
      }
    }
    changed_.notify_all();
    if (failure || n == 0) return;
  }
}

std::string_view ReadAhead::next() {
  std::unique_lock lock(mutex_);
  if (handed_out_) {
    ++consumed_;
    handed_out_ = false;
    changed_.notify_all();
  }
  changed_.wait(lock, [this] { return produced_ > consumed_ || finished_; });
  if (produced_ > consumed_) {
    handed_out_ = true;
    const std::size_t slot = consumed_ % kSlots;
    return {buffers_[slot].data(), sizes_[slot]};
  }
  if (failure_) std::rethrow_exception(failure_);
  return {};
}

}  // namespace sorvane::workbook
