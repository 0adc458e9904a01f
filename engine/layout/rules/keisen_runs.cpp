#include "engine/layout/rules/keisen_runs.h"

#include <algorithm>
#include <cstring>

#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_results.h"
#include "platform/alloc/alloc_array.h"
#include "platform/base/rect.h"
#include "records/box_corners.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;

// The fixed lengths of this step, in tenths of a millimetre.
constexpr std::int32_t kRowMergeReach = 2;     // 0.2 mm across the rows of one stroke ...
constexpr std::int32_t kMinRowMergeReach = 3;  // ... but at least 3 pixels
constexpr std::int32_t kVSampleDepth = 20;     // x of a vertical line sampled 2.0 mm inside its ends

constexpr KeisenByteTables makeTables() {
  KeisenByteTables t{};
  for (int b = 0; b < 256; ++b) {
    int fill = 0, lead = 8, trail = 8;
    for (int bit = 0; bit < 8; ++bit) {
      if ((b & (0x80 >> bit)) == 0) continue;
      ++fill;
      if (lead == 8) lead = bit;
      trail = 7 - bit;
    }
    t.fill[b] = static_cast<std::uint8_t>(fill);
    t.lead[b] = static_cast<std::uint8_t>(lead);
    t.trail[b] = static_cast<std::uint8_t>(trail);
  }
  return t;
}

constexpr KeisenByteTables kTables = makeTables();

// Black pixels at the left and at the right end of a byte.
std::int32_t blackFromLeft(std::uint8_t b) { return kTables.lead[static_cast<std::uint8_t>(~b)]; }
std::int32_t blackFromRight(std::uint8_t b) { return kTables.trail[static_cast<std::uint8_t>(~b)]; }

// Eight bytes of a row from `bytes` as one word; only whole bytes of it are
// looked at, so the host's byte order does not matter.
std::uint64_t eightBytes(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether every byte of `word` has fewer than `fill` black pixels. The
// bytes' pixel counts (0 to 8) are summed in place; adding 128 - fill to
// each count sets its top bit exactly when the count reaches `fill`, and no
// sum carries into the next byte.
bool allBytesBelowFill(std::uint64_t word, std::int32_t fill) {
  if (fill <= 0) return false;
  if (fill > 8) return true;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  std::uint64_t c = word - ((word >> 1) & (kOnes * 0x55));
  c = (c & (kOnes * 0x33)) + ((c >> 2) & (kOnes * 0x33));
  c = (c + (c >> 4)) & (kOnes * 0x0f);
  return ((c + kOnes * std::uint64_t(0x80 - fill)) & (kOnes * 0x80)) == 0;
}

bool appendLine(Keisen** list, const quvel::Rect& box) {
  Keisen* k = createKeisen(list);
  if (k == nullptr) return false;
  dorvane::copyCorners(*k, box);
  k->flag = 1;
  return true;
}

// The runs of one row.
class RowRuns {
 public:
  RowRuns(Keisen** list, std::int32_t y) : list_(list), y_(y) {}

  // Reads byte j of the row; false when a line cannot be made.
  bool byte(const std::uint8_t* row, std::int32_t j) {
    const std::uint8_t b = row[j];
    const std::int32_t x = 8 * j;
    bool ok = true;
    if (kTables.fill[b] >= scaledKeisenParams.minRunFill) {
      if (!open_) {
        start_ = x + kTables.lead[b];
        // A run may begin with the black end of the sparse byte before it.
        if (kTables.lead[b] <= 2 && j > 0 && row[j - 1] != 0) {
          const std::int32_t n = blackFromRight(row[j - 1]);
          if (n > 0) start_ = x - n;
        }
        open_ = true;
      } else if (trail_ + kTables.lead[b] >= 8 - scaledKeisenParams.minRunFill) {
        ok = close(x - trail_ - 1);  // a wide gap: end on the last black pixel
        start_ = x + kTables.lead[b];
        open_ = true;
      }
    } else if (open_) {
      std::int32_t end = x - trail_;
      if (trail_ <= 2 && (b & 0x80) != 0) end = x + blackFromLeft(b);  // the run reaches into b
      ok = close(end);
    }
    trail_ = kTables.trail[b];
    return ok;
  }

  bool finish(std::int32_t bytesPerRow) { return !open_ || close(8 * bytesPerRow - trail_); }

  // No run is open: bytes below the run fill only set the trail.
  bool idle() const { return !open_; }
  // Passes bytes below the run fill while idle, as byte() would; `last` is
  // the last of them.
  void passSparse(std::uint8_t last) { trail_ = kTables.trail[last]; }

 private:
  bool close(std::int32_t end) {
    open_ = false;
    if (end - start_ < scaledKeisenParams.minHRunLength) return true;
    return appendLine(list_, {start_, y_, end, y_});
  }

  Keisen** list_;
  std::int32_t y_;
  bool open_ = false;
  std::int32_t start_ = 0;
  std::int32_t trail_ = 0;  // white pixels after the last black pixel of the previous byte
};

// Left edge of the black pixels of byte column i at row y (clamped into the
// image): 8 i + its lead, 8 i + 8 for a white byte.
std::int32_t leftEdgeAt(const CPICT_INFO& image, std::int32_t i, std::int32_t y) {
  y = std::clamp<std::int32_t>(y, 0, image.height - 1);
  return 8 * i + kTables.lead[image.pixels[static_cast<std::size_t>(y) * image.bytesPerRow + i]];
}

}  // namespace

const KeisenByteTables& keisenByteTables() { return kTables; }

int extractHKeisenRuns(Keisen** list, const CPICT_INFO& image) {
  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels + static_cast<std::size_t>(y) * image.bytesPerRow;
    RowRuns runs(list, y);
    for (std::int32_t j = 0; j < image.bytesPerRow;) {
      // Between runs, eight bytes too sparse to start one are passed at once.
      if (runs.idle() && j + 8 <= image.bytesPerRow &&
          allBytesBelowFill(eightBytes(row + j), scaledKeisenParams.minRunFill)) {
        runs.passSparse(row[j + 7]);
        j += 8;
        continue;
      }
      if (!runs.byte(row, j)) return kNoMemory;
      ++j;
    }
    if (!runs.finish(image.bytesPerRow)) return kNoMemory;
  }
  return kOk;
}

void mergeHKeisenRuns(Keisen* list, std::int32_t alongReach, std::int32_t acrossReach) {
  if (list == nullptr) return;
  Keisen* scan = list->next;
  for (Keisen* n = list->next; n != list; n = n->next) {
    auto top = [&] { return n->y1 - acrossReach; };
    auto bottom = [&] { return n->y2 + acrossReach; };
    while (scan != list && scan->y1 < top()) scan = scan->next;
    for (Keisen* e = scan; e != list;) {
      if (e->y2 > bottom()) break;
      const bool meets = e != n && e->y1 <= bottom() && e->y2 >= top() && e->x1 <= n->x2 + alongReach &&
                         e->x2 >= n->x1 - alongReach;
      if (!meets) {
        e = e->next;
        continue;
      }
      n->x1 = std::min(n->x1, e->x1);
      n->x2 = std::max(n->x2, e->x2);
      n->y1 = std::min(n->y1, e->y1);
      n->y2 = std::min(n->y2, e->y2);
      Keisen* following = e->next;
      if (e == scan) scan = following;
      freeKeisenBp(e);
      e = following;
    }
  }
  sortHKeisen(list);
}

int extractVKeisenRuns(Keisen** list, const CPICT_INFO& image) {
  const std::size_t columns = static_cast<std::size_t>(image.bytesPerRow);
  quvel::alloc::AllocArray<std::int32_t> start;
  // Open runs among each eight byte columns from a multiple of eight: white
  // words over columns without one are passed at once.
  quvel::alloc::AllocArray<std::int32_t> openInWord;
  if (!start.allocate(columns) || !openInWord.allocate(columns / 8 + 1)) return kNoMemory;
  std::fill(start.begin(), start.end(), -1);
  std::fill(openInWord.begin(), openInWord.end(), 0);
  const std::int32_t d = keisenTenths(image.workResolution, kVSampleDepth);
  const std::int32_t minRows = scaledKeisenParams.minVRunLength - 1;
  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels + static_cast<std::size_t>(y) * image.bytesPerRow;
    for (std::int32_t i = 0; i < image.bytesPerRow; ++i) {
      if ((i & 7) == 0 && i + 8 <= image.bytesPerRow && openInWord[std::size_t(i) / 8] == 0 &&
          eightBytes(row + i) == 0) {
        i += 7;
        continue;
      }
      if (row[i] != 0) {
        if (start[i] < 0) {
          start[i] = y;
          ++openInWord[std::size_t(i) / 8];
        }
        continue;
      }
      if (start[i] < 0) continue;
      const std::int32_t s = start[i];
      start[i] = -1;
      --openInWord[std::size_t(i) / 8];
      if (y - s >= minRows &&
          !appendLine(list, {leftEdgeAt(image, i, s + d), s, leftEdgeAt(image, i, y - d), y})) {
        return kNoMemory;
      }
    }
  }
  for (std::int32_t i = 0; i < image.bytesPerRow; ++i) {
    const std::int32_t s = start[i];
    if (s < 0 || image.height - s < minRows) continue;
    if (!appendLine(list, {leftEdgeAt(image, i, s + d), s, leftEdgeAt(image, i, image.height - d), image.height - 1})) {
      return kNoMemory;
    }
  }
  return kOk;
}

// The across reach of the row merge at a resolution.
std::int32_t keisenRowMergeReach(std::int32_t dpi) {
  return std::max(keisenTenths(dpi, kRowMergeReach), kMinRowMergeReach);
}
