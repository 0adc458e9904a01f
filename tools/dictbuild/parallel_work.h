#pragma once
// The builder's thread pool: runs the items of a batch on a fixed set of
// workers. Each worker owns what it is handed by index (its font faces, its
// feature buffers), and each item's result lands at the item's index,
// whichever worker made it, so the output does not depend on the number of
// threads or on their timing.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace quvel::dictbuild {

// The worker count for a request of `threads` (0 = one per processor).
inline int workerCount(int threads) {
  return std::max(1, threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency()));
}

// Calls work(worker, item) for every item in 0..items-1 on `workers`
// threads (worker 0 is the calling thread); returns when all are done.
template <typename Work>
void runOnWorkers(std::size_t workers, std::size_t items, Work&& work) {
  std::atomic<std::size_t> next{0};
  auto loop = [&](std::size_t w) {
    for (std::size_t i = next++; i < items; i = next++) work(w, i);
  };
  std::vector<std::thread> pool;
  for (std::size_t w = 1; w < std::min(workers, items); ++w) pool.emplace_back(loop, w);
  loop(0);
  for (auto& t : pool) t.join();
}

}  // namespace quvel::dictbuild
