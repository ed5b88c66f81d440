// The read-ahead worker hands over every chunk in order, then the end or the
// source's failure, and stops cleanly when the consumer gives up early.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "support/throws.h"
#include "table/workbook/read_ahead.h"

namespace sorvane::workbook {
namespace {

// A source of `chunks` chunks of `size` bytes, the k-th filled with 'a' + k % 26,
// that throws instead of ending when `fail` is set.
ReadAhead::Source counting_source(int chunks, std::size_t size, bool fail, int* calls) {
  return [=, k = 0](char* buffer, std::size_t capacity) mutable -> std::size_t {
    ++*calls;
    if (k == chunks) {
      if (fail) throw std::runtime_error("source failed");
      return 0;
    }
    const std::size_t n = std::min(size, capacity);
    std::fill(buffer, buffer + n, static_cast<char>('a' + k++ % 26));
    return n;
  };
}

TEST(ReadAhead, ChunksInOrderThenTheEnd) {
  int calls = 0;
  ReadAhead ahead(counting_source(100, 1000, false, &calls));
  std::string all;
  for (std::string_view chunk = ahead.next(); !chunk.empty(); chunk = ahead.next()) all += chunk;
  ASSERT_EQ(all.size(), 100000u);
  for (int k = 0; k < 100; ++k) EXPECT_EQ(all[static_cast<std::size_t>(k) * 1000 + 999], 'a' + k % 26) << k;
  EXPECT_TRUE(ahead.next().empty());
}

TEST(ReadAhead, FailureAfterTheChunksBeforeIt) {
  int calls = 0;
  ReadAhead ahead(counting_source(10, 10, true, &calls));
  std::size_t bytes = 0;
  const auto read_all = [&] {
    for (std::string_view chunk = ahead.next(); !chunk.empty(); chunk = ahead.next()) bytes += chunk.size();
  };
  ASSERT_THROW_MESSAGE(read_all(), std::runtime_error, "source failed");
  EXPECT_EQ(bytes, 100u);
}

TEST(ReadAhead, ConsumerGivingUpStopsTheWorker) {
  int calls = 0;
  {
    ReadAhead ahead(counting_source(1000000, 100, false, &calls));
    EXPECT_FALSE(ahead.next().empty());
  }  // the worker waits for free slots and must stop here
  EXPECT_LT(calls, 10);
}

}  // namespace
}  // namespace sorvane::workbook
