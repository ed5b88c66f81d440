#include "common/parallel_parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/throws.h"

namespace sorvane {
namespace {

TEST(ParallelParts, RunsEveryPartOnceAndPartZeroOnTheCallingThread) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
    std::vector<std::atomic<int>> runs(count);
    std::vector<std::thread::id> threads(count);
    parallel_parts(count, [&](std::size_t part) {
      ++runs[part];
      threads[part] = std::this_thread::get_id();
    });
    for (std::size_t part = 0; part < count; ++part) {
      EXPECT_EQ(runs[part], 1) << "part " << part << " of " << count;
      if (part == 0) EXPECT_EQ(threads[part], std::this_thread::get_id()) << count << " parts";
      else EXPECT_NE(threads[part], std::this_thread::get_id()) << "part " << part << " of " << count;
    }
  }
}

// The failing part throws only once the other part has started, and the
// other part ends only after that: it must have ended when the failure
// arrives, so the failure was held until every part had ended.
TEST(ParallelParts, ThrowsAWorkersFailureOnceEveryPartHasEnded) {
  for (const std::size_t failing : {std::size_t{0}, std::size_t{1}}) {
    std::atomic<bool> started{false};
    std::atomic<bool> thrown{false};
    std::atomic<bool> other_ended{false};
    const auto run = [&] {
      parallel_parts(2, [&](std::size_t part) {
        if (part == failing) {
          while (!started) std::this_thread::yield();
          thrown = true;
          throw std::runtime_error("failed at " + std::to_string(part));
        }
        started = true;
        while (!thrown) std::this_thread::yield();
        other_ended = true;
      });
    };
    EXPECT_THROW_MESSAGE(run(), std::runtime_error, "failed at " + std::to_string(failing));
    EXPECT_TRUE(other_ended) << "failing part " << failing;
  }
}

TEST(ParallelParts, ThrowsTheLowestNumberedFailure) {
  std::vector<std::atomic<int>> runs(5);
  const auto run = [&] {
    parallel_parts(5, [&](std::size_t part) {
      ++runs[part];
      if (part == 2 || part == 4) throw std::runtime_error("failed at " + std::to_string(part));
    });
  };
  EXPECT_THROW_MESSAGE(run(), std::runtime_error, "failed at 2");
  for (const std::atomic<int>& r : runs) EXPECT_EQ(r, 1);
  EXPECT_THROW_MESSAGE(parallel_parts(1, [](std::size_t) { throw std::logic_error("inline"); }), std::logic_error,
                       "inline");
}

// Boundaries: the next multiple of 10 at or after a point.
std::size_t next_ten(std::size_t at) { return (at + 9) / 10 * 10; }

TEST(CutPoints, CutsNearEqualSharesAtBoundariesThatRise) {
  const struct {
    std::size_t begin, end, parts;
    std::vector<std::size_t> cuts;
  } cases[] = {
      {0, 100, 4, {0, 30, 50, 80, 100}},  // shares 25, 50, 75
      {0, 100, 1, {0, 100}},              // one part: no cut
      {5, 105, 2, {5, 60, 105}},          // shares from begin: 55
      {0, 100, 0, {0, 100}},              // no parts asked for: one
      {0, 20, 8, {0, 10, 20}},            // several shares meet at one boundary
      {0, 25, 2, {0, 20, 25}},            // 12 -> 20
      {0, 19, 2, {0, 10, 19}},            // 9 -> 10
      {0, 9, 4, {0, 9}},                  // every boundary at or past the end
      {0, 0, 4, {0, 0}},                  // nothing to cut
  };
  for (const auto& c : cases)
    EXPECT_EQ(cut_points(c.begin, c.end, c.parts, next_ten), c.cuts) << c.begin << ".." << c.end << " in " << c.parts;
}

TEST(CutPoints, SearchesOnFromThePreviousCut) {
  std::vector<std::size_t> asked;
  const auto far_boundary = [&](std::size_t at) {
    asked.push_back(at);
    return at < 60 ? std::size_t{60} : at;
  };
  // Shares 25, 50, 75: the second share lies before the first cut (60).
  EXPECT_EQ(cut_points(0, 100, 4, far_boundary), (std::vector<std::size_t>{0, 60, 75, 100}));
  EXPECT_EQ(asked, (std::vector<std::size_t>{25, 60, 75}));
}

}  // namespace
}  // namespace sorvane
