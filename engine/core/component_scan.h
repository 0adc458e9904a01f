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
// compression) instead of rewriting every run that points to them. A run
// refers at most to a record absorbed in its own row, and its row is matched
// once more (as the previous row) before it is left; so the records absorbed
// in a row are released after the next row's matching. The open components
// are counted, and so are those a row continued (marked as the row is
// matched): when the two numbers are equal the row closes nothing and the
// open list is not walked. Released records are reused for the components
// started later and freed at the end of the scan. Each run array holds an
// end mark after the row's runs, so the matching needs no count.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include <emmintrin.h>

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

// Whether the 16 bytes from `bytes` on are all white.
inline bool whiteBlock16(const std::uint8_t* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())) == 0xFFFF;
}

// Stores the runs of black pixels of `row` within columns x1..x2 into `runs`
// (room for x2 - x1 + 1 entries) from left to right and returns their
// number; `edges` is room for x2 - x1 + 2 columns. The row is read eight
// bytes at a time as one word with its leftmost pixel in the top bit; the
// word's colour changes (each pixel against its left neighbour) are the
// runs' edges, gathered first (a run starts at an even edge and ends before
// the next) and paired after, so no change asks whether it starts a run.
inline std::int32_t findRowRuns(const std::uint8_t* row, std::int32_t x1, std::int32_t x2, std::int32_t* edges,
                                RunEntry* runs) {
  constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
  std::int32_t n = 0;
  std::uint64_t left = 0;  // the pixel left of the word, in the top bit
  // The edges of a word of the row's columns from column `column` on,
  // leftmost pixel in the top bit, columns outside x1..x2 cleared.
  auto take = [&](std::uint64_t word, std::int32_t column) {
    std::uint64_t changes = word ^ ((word >> 1) | left);
    left = word << 63;
    while (changes != 0) {
      const int at = std::countl_zero(changes);
      changes ^= kTopBit >> at;
      edges[n++] = column + at;
    }
  };
  auto load = [row](std::int32_t b, std::int32_t bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, row + b, std::size_t(bytes));
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
  };
  const std::int32_t firstByte = x1 >> 3;
  const std::int32_t lastByte = x2 >> 3;
  // The first word, cut at x1 and, when it holds x2, at x2.
  std::int32_t b = firstByte;
  std::int32_t bytes = std::min<std::int32_t>(8, lastByte - b + 1);
  std::uint64_t word = load(b, bytes) & (~std::uint64_t{0} >> (x1 & 7));
  if (x2 - b * 8 < 63) word &= ~std::uint64_t{0} << (63 - (x2 - b * 8));
  take(word, b * 8);
  // Words wholly inside the columns; white ones after white are passed,
  // and the white words that follow a white one two at a time, tested as
  // one 16-byte block (the white stretches of a page's rows are long).
  for (b += 8; b * 8 + 63 <= x2; b += 8) {
    std::memcpy(&word, row + b, sizeof word);
    if (word == 0 && left == 0) {
      while ((b + 16) * 8 + 63 <= x2 && whiteBlock16(row + b + 8)) b += 16;
      continue;
    }
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    take(word, b * 8);
  }
  // The last word (up to eight bytes), cut at x2.
  if (b <= lastByte) {
    word = load(b, lastByte - b + 1) & (~std::uint64_t{0} << (63 - (x2 - b * 8)));
    take(word, b * 8);
  }
  if (n & 1) edges[n++] = x2 + 1;  // a run reaching x2
  const std::int32_t count = n >> 1;
  for (std::int32_t i = 0; i < count; ++i) {
    runs[i].first = edges[2 * i];
    runs[i].last = edges[2 * i + 1] - 1;
  }
  return count;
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
    release(lastGraveyard_, nullptr);
    while (spare_ != nullptr) {
      OpenComponent* next = spare_->next;
      freeWorkRun(spare_);
      spare_ = next;
    }
    if (current_ != nullptr) FREE(current_, arrayBytes());
    if (previous_ != nullptr) FREE(previous_, arrayBytes());
    if (edges_ != nullptr) FREE(edges_, edgeBytes());
  }

  RunScanner(const RunScanner&) = delete;
  RunScanner& operator=(const RunScanner&) = delete;

  // Allocates the two run arrays (room for a run per column and the end
  // mark) and the row's edges; false when out of memory. Nothing is read
  // from them before it is written: a row's runs and end mark are stored
  // before the row is matched, and the first row is matched against an end
  // mark alone.
  bool prepare() {
    current_ = static_cast<RunEntry*>(MALLOC(arrayBytes()));
    previous_ = static_cast<RunEntry*>(MALLOC(arrayBytes()));
    edges_ = static_cast<std::int32_t*>(MALLOC(edgeBytes()));
    return current_ != nullptr && previous_ != nullptr && edges_ != nullptr;
  }

  // Scans every row after prepare(). Returns kComponentOk, kComponentNoMemory
  // or the first other value a hook returned.
  int run() {
    previous_[0] = kEndMark;
    for (std::int32_t y = r_.y1; y <= r_.y2; ++y) {
      const std::int32_t count = findRowRuns(bitRow(image_, y), r_.x1, r_.x2, edges_, current_);
      current_[count] = kEndMark;
      int result = matchRow(y, count);
      if (result == kComponentOk) result = closeUnfinished(y);
      if (result == kComponentOk) result = policy_.afterRow();
      if (result != kComponentOk) return result;
      std::swap(current_, previous_);
    }
    while (open_.next != &open_) {
      const int result = closeFirst(true);
      if (result != kComponentOk) return result;
    }
    return kComponentOk;
  }

 private:
  std::size_t arrayBytes() const { return (std::size_t(width_) + 1) * sizeof(RunEntry); }
  std::size_t edgeBytes() const { return (std::size_t(width_) + 2) * sizeof(std::int32_t); }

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
    *c = OpenComponent{nullptr, run.first, y, run.last, y, run.last - run.first + 1, y, nullptr, nullptr, nullptr,
                       nullptr};
    listLinkBefore(&open_, c);
    ++openCount_;
    ++continuedCount_;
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
    if (absorbed->continuedRow == y) --continuedCount_;
    absorbed->survivor = survivor;
    absorbed->next = graveyard_;  // the graveyard is chained through next
    graveyard_ = absorbed;
  }

  // A component continued by row `y`, counted once.
  void markContinued(OpenComponent* c, std::int32_t y) {
    if (c->continuedRow == y) return;
    c->continuedRow = y;
    ++continuedCount_;
  }

  int matchRow(std::int32_t y, std::int32_t count) {
    continuedCount_ = 0;
    RunEntry* prev = previous_;
    RunEntry* const end = current_ + count;
    for (RunEntry* run = current_; run != end; ++run) {
      const std::int32_t reachFirst = run->first - 1;
      const std::int32_t reachLast = run->last + 1;
      // The end mark stops both walks.
      while (prev->last < reachFirst) ++prev;
      if (prev->first > reachLast) {
        const int result = startComponent(*run, y);
        if (result != kComponentOk) return result;
        continue;
      }
      // The first previous run touched gives the run its component; the
      // others touched bring theirs into it.
      OpenComponent* mine = find(prev->component);
      prev->component = mine;
      grow(mine, *run, y);
      run->component = mine;
      markContinued(mine, y);
      const int result = policy_.attach(mine, *run, y);
      if (result != kComponentOk) return result;
      for (RunEntry* other = prev + 1; other->first <= reachLast; ++other) {
        OpenComponent* theirs = find(other->component);
        other->component = theirs;
        if (theirs != mine) absorb(mine, theirs, y);
      }
    }
    // The previous row's runs are done with: the records absorbed while it
    // was matched can go; this row's stay until the next row is matched.
    release(lastGraveyard_, nullptr);
    lastGraveyard_ = graveyard_;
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
  OpenComponent* graveyard_ = nullptr;      // absorbed while this row is matched
  OpenComponent* lastGraveyard_ = nullptr;  // absorbed while the previous row was matched
  OpenComponent* spare_ = nullptr;  // records to reuse
  std::int32_t openCount_ = 0;       // components on the open list
  std::int32_t continuedCount_ = 0;  // of them, those the current row continued
  RunEntry* current_ = nullptr;
  RunEntry* previous_ = nullptr;
  std::int32_t* edges_ = nullptr;  // the row's colour changes (findRowRuns)

  // After the last run of a row: no run starts or ends as far right.
  static constexpr std::int32_t kFar = INT32_MAX / 2;
  static constexpr RunEntry kEndMark{kFar, kFar, nullptr};
};

}  // namespace dorvane::scan
