// extractRunGroupList and eraseRunGroup: components kept as their row runs.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "records/box_corners.h"
#include "records/circular_list.h"
#include "engine/core/component_scan.h"
#include "engine/core/components.h"
#include "engine/core/bit_rows.h"

namespace {

using dorvane::scan::OpenComponent;
using dorvane::scan::RunEntry;

// The runs of the components still open. They are handed out from blocks
// that live as long as the scan, and the chain of a component that closes
// or is given up comes back for reuse, so a page costs a few blocks instead
// of one heap allocation per run; a closed group keeps a copy of its chain.
class OpenRunPool {
 public:
  OpenRunPool() = default;
  OpenRunPool(const OpenRunPool&) = delete;
  OpenRunPool& operator=(const OpenRunPool&) = delete;
  ~OpenRunPool() {
    for (RowRun* block : blocks_) std::free(block);
  }

  // A run to fill; null when memory ran out.
  RowRun* take() {
    if (spare_ != nullptr) {
      RowRun* r = spare_;
      spare_ = r->next;
      return r;
    }
    if (blocks_.empty() || used_ == kBlockRuns) {
      auto* block = static_cast<RowRun*>(std::malloc(kBlockRuns * sizeof(RowRun)));
      if (block == nullptr) return nullptr;
      try {
        blocks_.push_back(block);
      } catch (const std::bad_alloc&) {
        std::free(block);
        return nullptr;
      }
      used_ = 0;
    }
    return &blocks_.back()[used_++];
  }

  // Takes back the chain first..last (last->next is overwritten).
  void giveBack(RowRun* first, RowRun* last) {
    if (first == nullptr) return;
    last->next = spare_;
    spare_ = first;
  }

 private:
  static constexpr std::size_t kBlockRuns = 4096;
  std::vector<RowRun*> blocks_;
  std::size_t used_ = 0;
  RowRun* spare_ = nullptr;
};

// The chain first.. as one heap block, in chain order; freed with the group
// (freeRunGroupBp). Null for an empty chain or when memory ran out (*ok false).
RowRun* copyRunChain(const RowRun* first, bool* ok) {
  *ok = true;
  std::size_t n = 0;
  for (const RowRun* r = first; r != nullptr; r = r->next) ++n;
  if (n == 0) return nullptr;
  auto* runs = static_cast<RowRun*>(std::malloc(n * sizeof(RowRun)));
  if (runs == nullptr) {
    *ok = false;
    return nullptr;
  }
  std::size_t i = 0;
  for (const RowRun* r = first; r != nullptr; r = r->next, ++i)
    runs[i] = RowRun{r->row, r->first, r->last, i + 1 < n ? &runs[i + 1] : nullptr};
  return runs;
}

class RunGroupPolicy {
 public:
  explicit RunGroupPolicy(RunGroup** list) : list_(list) {}

  int start(OpenComponent* c, RunEntry& run, std::int32_t y) { return attach(c, run, y); }

  int attach(OpenComponent* c, RunEntry& run, std::int32_t y) {
    RowRun* r = pool_.take();
    if (r == nullptr) return kComponentNoMemory;
    *r = RowRun{y, run.first, run.last, nullptr};
    if (c->lastRun == nullptr) {
      c->firstRun = r;
    } else {
      c->lastRun->next = r;
    }
    c->lastRun = r;
    return kComponentOk;
  }

  void absorb(OpenComponent* survivor, OpenComponent* absorbed) {
    if (absorbed->firstRun == nullptr) return;
    if (survivor->lastRun == nullptr) {
      survivor->firstRun = absorbed->firstRun;
    } else {
      survivor->lastRun->next = absorbed->firstRun;
    }
    survivor->lastRun = absorbed->lastRun;
    absorbed->firstRun = absorbed->lastRun = nullptr;
  }

  int close(OpenComponent* c, bool) {
    if (*list_ == nullptr) {
      auto* sentinel = static_cast<RunGroup*>(std::calloc(1, sizeof(RunGroup)));
      if (sentinel == nullptr) return kComponentNoMemory;
      dorvane::listMakeEmpty(sentinel);
      *list_ = sentinel;
    }
    auto* group = static_cast<RunGroup*>(std::calloc(1, sizeof(RunGroup)));
    if (group == nullptr) return kComponentNoMemory;
    bool copied = false;
    group->runs = copyRunChain(c->firstRun, &copied);
    if (!copied) {
      std::free(group);
      return kComponentNoMemory;
    }
    dorvane::copyCorners(*group, *c);
    dorvane::listLinkBefore(*list_, group);
    discard(c);
    return kComponentOk;
  }

  int afterRow() { return kComponentOk; }

  // Gives the runs still hanging on a component back to the pool.
  void discard(OpenComponent* c) {
    pool_.giveBack(c->firstRun, c->lastRun);
    c->firstRun = c->lastRun = nullptr;
  }

 private:
  RunGroup** list_;
  OpenRunPool pool_;
};

}  // namespace

int extractRunGroupList(RunGroup** list, const CPICT_INFO* image, const quvel::Rect& rect) {
  if (list == nullptr || image == nullptr) return kComponentBadArgument;
  if (image->pixels == nullptr) return kComponentOk;
  quvel::Rect r = rect;
  if (!clipRectToBitImage(*image, bitRowPixels(*image), r)) return kComponentOk;
  RunGroupPolicy policy(list);
  int result;
  {
    dorvane::scan::RunScanner<RunGroupPolicy> scanner(*image, r, policy);
    if (!scanner.prepare()) return kComponentNoMemory;
    result = scanner.run();
  }
  if (result != kComponentOk) freeRunGroupList(list);
  return result;
}

void eraseRunGroup(const RunGroup* group, CPICT_INFO* image) {
  if (group == nullptr || image == nullptr) return;
  for (const RowRun* r = group->runs; r != nullptr; r = r->next) {
    const quvel::Rect run{r->first, r->row, r->last, r->row};
    eraseImageRect(image, &run);
  }
}
