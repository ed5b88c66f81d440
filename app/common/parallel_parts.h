#pragma once
// Work split into parts that run side by side: where to cut it, and running
// the parts on threads so that a failure on any of them reaches the caller.
// One helper, so that every parallel step splits, joins and fails alike.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace sorvane {

// The threads worth splitting work over: the cores, at least one.
inline std::size_t available_cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// Cut points that split [begin, end) into up to `parts` parts: begin, a cut
// near each equal share, then end. boundary(at) gives the cut for a share,
// `at` being the share's start or the cut before it, whichever is later
// (a forward search then never covers ground twice). A cut that does not
// lie past the one before it and before end is dropped, so the points rise
// strictly and boundaries far apart give fewer parts.
template <typename Boundary>
std::vector<std::size_t> cut_points(std::size_t begin, std::size_t end, std::size_t parts, Boundary boundary) {
  std::vector<std::size_t> cuts{begin};
  const std::size_t share = parts > 1 ? (end - begin) / parts : 0;
  for (std::size_t k = 1; k < parts; ++k) {
    const std::size_t cut = boundary(std::max(cuts.back(), begin + share * k));
    if (cut > cuts.back() && cut < end) cuts.push_back(cut);
  }
  cuts.push_back(end);
  return cuts;
}

// Runs work(part) for every part in [0, count): the first on the calling
// thread, each other part on a thread of its own, and returns once all have
// ended. A failing part does not stop the others (a caller that wants them
// to stop tells them, as through its JobProgress); once all have ended, the
// failure of the lowest-numbered part that failed is thrown here. No
// failure stays on a thread, where it would end the program.
template <typename Work>
void parallel_parts(std::size_t count, Work&& work) {
  if (count <= 1) {
    if (count == 1) work(std::size_t{0});
    return;
  }
  std::vector<std::exception_ptr> failures(count);
  const auto guarded = [&](std::size_t part) {
    try {
      work(part);
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  {
    // Declared after `failures`: should starting a thread fail, the threads
    // already started are joined before anything they use goes away.
    std::vector<std::jthread> threads;
    threads.reserve(count - 1);
    for (std::size_t part = 1; part < count; ++part) threads.emplace_back(guarded, part);
    guarded(0);
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace sorvane
