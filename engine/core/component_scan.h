#pragma once
// The row-run scan shared by extractOutlineList and extractRunGroupList
// (not part of the library's interface).
//
// One pass over the rows of a rectangle with two reused arrays of row runs,
// the current row's and the previous row's. A run of the current row touches
// a run of the previous row when they overlap or meet at a corner
// (8-connectivity). Current runs are taken from left to right and, for each,
// the previous runs it touches from left to right: the first one gives it
// its component; every further one of another component is absorbed into
// that component. A run touching nothing starts a new component at the end
// of the open list. After each row, every open component that no run of the
// row continued is closed, in the order of the open list.
//
// Absorbed components are forwarded to their survivor (union-find with path
// compression) instead of rewriting every run that points to them; at the end
// of each row the current runs are resolved to live components and the
// absorbed records are released. The open components are counted, and so are
// those a row continued: when the two numbers are equal the row closes
// nothing and the open list is not walked. Released records are reused for the
// components started later and freed at the end of the scan.

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "records/circular_list.h"
#include "engine/core/components.h"
#include "engine/core/bit_rows.h"
#include "platform/alloc/alloc.h"

namespace dorvane::scan {

// A component that is still growing: the extraction's work record.
struct OpenComponent {
  OpenComponent* prev;
  std::int32_t x1, y1, x2, y2;  // box in image pixels
  std::int32_t pixelCount;
  std::int32_t continuedRow;    // the last row with a run of the component
  RowRun* firstRun;             // run chain (run groups only)
  RowRun* lastRun;
  OpenComponent* next;
  OpenComponent* survivor;      // set when absorbed into another component
};

// A maximal run of black pixels on one row.
struct RunEntry {
  std::int32_t first;
  std::int32_t last;
  OpenComponent* component;
};

// The work records come from the engine allocator without zeroing.
inline OpenComponent* allocWorkRun() { return static_cast<OpenComponent*>(MALLOC(sizeof(OpenComponent))); }
inline void freeWorkRun(OpenComponent* c) { FREE(c, sizeof(OpenComponent)); }

// Stores the runs of black pixels of `row` within columns x1..x2 into `runs`
// (room for x2 - x1 + 1 entries) from left to right and returns their
// number. The row is read eight bytes at a time as one word with its
// leftmost pixel in the top bit; the word's colour changes (each pixel
// against its left neighbour) start and end the runs.
inline std::int32_t findRowRuns(const std::uint8_t* row, std::int32_t x1, std::int32_t x2, RunEntry* runs) {
  constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
  std::int32_t n = 0;
  bool inRun = false;
  std::uint64_t left = 0;  // the pixel left of the word, in the top bit
  const std::int32_t firstByte = x1 >> 3;
  const std::int32_t lastByte = x2 >> 3;
  for (std::int32_t b = firstByte; b <= lastByte; b += 8) {
    std::uint64_t word = 0;
    if (lastByte - b >= 7) {
      std::memcpy(&word, row + b, sizeof word);
    } else {
      std::memcpy(&word, row + b, std::size_t(lastByte - b + 1));
    }
    if (word == 0 && left == 0) continue;
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    if (b == firstByte) word &= ~std::uint64_t{0} >> (x1 & 7);
    const std::int32_t last = x2 - b * 8;  // x2's place in the word when under 64
    if (last < 63) word &= ~std::uint64_t{0} << (63 - last);
    std::uint64_t changes = word ^ ((word >> 1) | left);
    left = word << 63;
    while (changes != 0) {
      const int at = std::countl_zero(changes);
      changes ^= kTopBit >> at;
      if (inRun) {
        runs[n - 1].last = b * 8 + at - 1;
      } else {
        runs[n++] = RunEntry{b * 8 + at, 0, nullptr};
      }
      inRun = !inRun;
    }
  }
  if (inRun) runs[n - 1].last = x2;
  return n;
}

// The scan. `Policy` receives the events of the components:
//   int start(OpenComponent*, RunEntry&, y)   a new component's first run
//   int attach(OpenComponent*, RunEntry&, y)  a run joined a component
//   void absorb(OpenComponent* survivor, OpenComponent* absorbed)
//   int close(OpenComponent*, bool last)     a finished component; `last` in the final closing
//   int afterRow()                           after the closings of a row
//   void discard(OpenComponent*)             frees what a policy hung on an unfinished component
// Every int hook returns kComponentOk to go on; any other value ends the scan
// with that value.
template <class Policy>
class RunScanner {
 public:
  RunScanner(const CPICT_INFO& image, const quvel::Rect& clipped, Policy& policy)
      : image_(image), r_(clipped), policy_(policy), width_(clipped.x2 - clipped.x1 + 1) {
    open_.prev = open_.next = &open_;
  }

  ~RunScanner() {
    release(open_.next, &open_);
    release(graveyard_, nullptr);
    while (spare_ != nullptr) {
      OpenComponent* next = spare_->next;
      freeWorkRun(spare_);
      spare_ = next;
    }
    if (current_ != nullptr) FREE(current_, arrayBytes());
    if (previous_ != nullptr) FREE(previous_, arrayBytes());
  }

  RunScanner(const RunScanner&) = delete;
  RunScanner& operator=(const RunScanner&) = delete;

  // Allocates the two run arrays (room for a run per column); false when
  // out of memory.
  bool prepare() {
    current_ = static_cast<RunEntry*>(CALLOC(std::size_t(width_), sizeof(RunEntry)));
    previous_ = static_cast<RunEntry*>(CALLOC(std::size_t(width_), sizeof(RunEntry)));
    return current_ != nullptr && previous_ != nullptr;
  }

  // Scans every row after prepare(). Returns kComponentOk, kComponentNoMemory
  // or the first other value a hook returned.
  int run() {
    std::int32_t previousCount = 0;
    for (std::int32_t y = r_.y1; y <= r_.y2; ++y) {
      const std::int32_t count = findRowRuns(bitRow(image_, y), r_.x1, r_.x2, current_);
      int result = matchRow(y, count, previousCount);
      if (result == kComponentOk) result = closeUnfinished(y);
      if (result == kComponentOk) result = policy_.afterRow();
      if (result != kComponentOk) return result;
      std::swap(current_, previous_);
      previousCount = count;
    }
    while (open_.next != &open_) {
      const int result = closeFirst(true);
      if (result != kComponentOk) return result;
    }
    return kComponentOk;
  }

 private:
  std::size_t arrayBytes() const { return std::size_t(width_) * sizeof(RunEntry); }

  static OpenComponent* find(OpenComponent* c) {
    OpenComponent* root = c;
    while (root->survivor != nullptr) root = root->survivor;
    while (c != root) {
      OpenComponent* next = c->survivor;
      c->survivor = root;
      c = next;
    }
    return root;
  }

  static void grow(OpenComponent* c, const RunEntry& run, std::int32_t y) {
    if (run.first < c->x1) c->x1 = run.first;
    if (run.last > c->x2) c->x2 = run.last;
    c->y2 = y;
    c->pixelCount += run.last - run.first + 1;
  }

  // Work records of finished components are kept for the next components
  // the scan starts (chained through next) and freed when it ends.
  OpenComponent* takeRecord() {
    if (spare_ == nullptr) return allocWorkRun();
    OpenComponent* c = spare_;
    spare_ = c->next;
    return c;
  }
  void keepRecord(OpenComponent* c) {
    c->next = spare_;
    spare_ = c;
  }

  int startComponent(RunEntry& run, std::int32_t y) {
    OpenComponent* c = takeRecord();
    if (c == nullptr) return kComponentNoMemory;
    *c = OpenComponent{nullptr, run.first, y, run.last, y, run.last - run.first + 1, y - 1, nullptr, nullptr, nullptr,
                       nullptr};
    listLinkBefore(&open_, c);
    ++openCount_;
    run.component = c;
    return policy_.start(c, run, y);
  }

  void absorb(OpenComponent* survivor, OpenComponent* absorbed, std::int32_t y) {
    if (absorbed->x1 < survivor->x1) survivor->x1 = absorbed->x1;
    if (absorbed->y1 < survivor->y1) survivor->y1 = absorbed->y1;
    if (absorbed->x2 > survivor->x2) survivor->x2 = absorbed->x2;
    survivor->y2 = y;
    survivor->pixelCount += absorbed->pixelCount;
    policy_.absorb(survivor, absorbed);
    listUnlink(absorbed);
    --openCount_;
    absorbed->survivor = survivor;
    absorbed->next = graveyard_;  // the graveyard is chained through next
    graveyard_ = absorbed;
  }

  int matchRow(std::int32_t y, std::int32_t count, std::int32_t previousCount) {
    std::int32_t j = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      RunEntry& run = current_[i];
      while (j < previousCount && previous_[j].last < run.first - 1) ++j;
      OpenComponent* mine = nullptr;
      for (std::int32_t k = j; k < previousCount && previous_[k].first <= run.last + 1; ++k) {
        OpenComponent* theirs = find(previous_[k].component);
        previous_[k].component = theirs;
        if (mine == nullptr) {
          mine = theirs;
          grow(mine, run, y);
          run.component = mine;
          const int result = policy_.attach(mine, run, y);
          if (result != kComponentOk) return result;
        } else if (theirs != mine) {
          absorb(mine, theirs, y);
        }
      }
      if (mine == nullptr) {
        const int result = startComponent(run, y);
        if (result != kComponentOk) return result;
      }
    }
    // Resolve the row's runs to live components and mark and count those
    // continued; nothing refers to the absorbed records any more.
    continuedCount_ = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      OpenComponent* c = find(current_[i].component);
      current_[i].component = c;
      if (c->continuedRow != y) {
        c->continuedRow = y;
        ++continuedCount_;
      }
    }
    release(graveyard_, nullptr);
    graveyard_ = nullptr;
    return kComponentOk;
  }

  // Closes, in the order of the open list, the components row `y` did not
  // continue.
  int closeUnfinished(std::int32_t y) {
    std::int32_t unfinished = openCount_ - continuedCount_;
    for (OpenComponent* c = open_.next; unfinished > 0;) {
      OpenComponent* next = c->next;
      if (c->continuedRow != y) {
        listUnlink(c);
        --openCount_;
        --unfinished;
        const int result = policy_.close(c, false);
        policy_.discard(c);
        keepRecord(c);
        if (result != kComponentOk) return result;
      }
      c = next;
    }
    return kComponentOk;
  }

  int closeFirst(bool last) {
    OpenComponent* c = open_.next;
    listUnlink(c);
    --openCount_;
    const int result = policy_.close(c, last);
    policy_.discard(c);
    keepRecord(c);
    return result;
  }

  // Frees the chain from `c` up to `end` (through next), with whatever the
  // policy hung on each record.
  void release(OpenComponent* c, OpenComponent* end) {
    while (c != end) {
      OpenComponent* next = c->next;
      policy_.discard(c);
      keepRecord(c);
      c = next;
    }
  }

  const CPICT_INFO& image_;
  quvel::Rect r_;
  Policy& policy_;
  std::int32_t width_;
  OpenComponent open_{};  // sentinel of the open components, in order of creation
  OpenComponent* graveyard_ = nullptr;
  OpenComponent* spare_ = nullptr;  // records to reuse
  std::int32_t openCount_ = 0;       // components on the open list
  std::int32_t continuedCount_ = 0;  // of them, those the current row continued
  RunEntry* current_ = nullptr;
  RunEntry* previous_ = nullptr;
};

}  // namespace dorvane::scan
