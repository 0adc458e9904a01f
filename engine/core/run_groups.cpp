// extractRunGroupList and eraseRunGroup: components kept as their row runs.

#include <cstdlib>

#include "records/box_corners.h"
#include "records/circular_list.h"
#include "engine/core/component_scan.h"
#include "engine/core/components.h"
#include "engine/core/bit_rows.h"

namespace {

using dorvane::scan::OpenComponent;
using dorvane::scan::RunEntry;

class RunGroupPolicy {
 public:
  explicit RunGroupPolicy(RunGroup** list) : list_(list) {}

  int start(OpenComponent* c, RunEntry& run, std::int32_t y) { return attach(c, run, y); }

  int attach(OpenComponent* c, RunEntry& run, std::int32_t y) {
    auto* r = static_cast<RowRun*>(std::calloc(1, sizeof(RowRun)));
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
    dorvane::copyCorners(*group, *c);
    group->runs = c->firstRun;
    c->firstRun = c->lastRun = nullptr;
    dorvane::listLinkBefore(*list_, group);
    return kComponentOk;
  }

  int afterRow() { return kComponentOk; }

  // Frees the runs still hanging on an unfinished component.
  void discard(OpenComponent* c) {
    for (RowRun* r = c->firstRun; r != nullptr;) {
      RowRun* next = r->next;
      std::free(r);
      r = next;
    }
    c->firstRun = c->lastRun = nullptr;
  }

 private:
  RunGroup** list_;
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
