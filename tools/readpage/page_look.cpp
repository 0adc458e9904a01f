#include "tools/readpage/page_look.h"

#include "tools/readpage/light_print.h"
#include "tools/readpage/row_bytes.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace quvel::readpage {

namespace {

// The rows are read a byte (eight pixels) at a time: a page is mostly
// white, and a pixel at a time cost a sixth of a clean page's reading.


// Any black pixel in the row: the bytes before the last are tested eight
// at a time (a white page row is nearly always all zeros).
bool inked(const std::uint8_t* row, const RowBytes& b) {
  const int whole = b.count - 1;
  int i = 0;
  for (; i + 8 <= whole; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, row + i, sizeof word);
    if (word != 0) return true;
  }
  for (; i < whole; ++i) {
    if (row[i] != 0) return true;
  }
  return byteAt(row, whole, b) != 0;
}

bool sameRow(const std::uint8_t* a, const std::uint8_t* c, const RowBytes& b) {
  const std::size_t whole = static_cast<std::size_t>(b.count - 1);
  return std::memcmp(a, c, whole) == 0 && byteAt(a, b.count - 1, b) == byteAt(c, b.count - 1, b);
}

struct RowCounts {
  long inked = 0;
  long paired = 0;
};

RowCounts countPairedRows(const CPICT_INFO& p, const RowBytes& b) {
  RowCounts c;
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* row = rowOf(p, y);
    if (!inked(row, b)) continue;
    ++c.inked;
    const bool above = y > 0 && sameRow(row, rowOf(p, y - 1), b);
    const bool below = y + 1 < p.height && sameRow(row, rowOf(p, y + 1), b);
    if (above || below) ++c.paired;
  }
  return c;
}

// Ink in horizontal runs of kLongRun or more pixels.
long longHorizontalInk(const CPICT_INFO& p, const RowBytes& b) {
  long ink = 0;
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* row = rowOf(p, y);
    int run = 0;
    for (int i = 0; i < b.count; ++i) {
      const std::uint8_t v = byteAt(row, i, b);
      if (v == 0xFF) {
        run += 8;
        continue;
      }
      if (v == 0 && run == 0) continue;
      for (int bit = 7; bit >= 0; --bit) {
        if ((v >> bit) & 1) {
          ++run;
        } else {
          if (run >= kLongRun) ink += run;
          run = 0;
        }
      }
    }
    if (run >= kLongRun) ink += run;
  }
  return ink;
}

// Ends the runs of the columns whose bits are set in `ending`.
long closeRuns(std::uint8_t ending, int* runs) {
  long ink = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (!((ending >> (7 - bit)) & 1)) continue;
    if (runs[bit] >= kLongRun) ink += runs[bit];
    runs[bit] = 0;
  }
  return ink;
}

// Ink in vertical runs of kLongRun or more pixels. Each byte of columns
// keeps a mask of its columns with a run open, so white is passed over a
// byte at a time.
long longVerticalInk(const CPICT_INFO& p, const RowBytes& b) {
  std::vector<int> runs(static_cast<std::size_t>(b.count) * 8, 0);
  std::vector<std::uint8_t> open(static_cast<std::size_t>(b.count), 0);
  long ink = 0;
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* row = rowOf(p, y);
    for (int i = 0; i < b.count; ++i) {
      const std::uint8_t v = byteAt(row, i, b);
      std::uint8_t& o = open[static_cast<std::size_t>(i)];
      if (v == 0 && o == 0) continue;
      int* r = &runs[static_cast<std::size_t>(i) * 8];
      ink += closeRuns(static_cast<std::uint8_t>(o & ~v), r);
      for (int bit = 0; bit < 8; ++bit) {
        if ((v >> (7 - bit)) & 1) ++r[bit];
      }
      o = v;
    }
  }
  for (int i = 0; i < b.count; ++i) ink += closeRuns(open[static_cast<std::size_t>(i)], &runs[static_cast<std::size_t>(i) * 8]);
  return ink;
}


// The look's first half: the share of inked rows that pair; none when the
// picture has too few inked rows to tell.
std::optional<double> pairedRowShare(const CPICT_INFO& picture, const RowBytes& bytes) {
  const RowCounts rows = countPairedRows(picture, bytes);
  if (rows.inked < kLookMinInkedRows) return std::nullopt;
  return static_cast<double>(rows.paired) / static_cast<double>(rows.inked);
}

double horizontalRunShareOf(const CPICT_INFO& picture, const RowBytes& bytes) {
  const long vertical = longVerticalInk(picture, bytes);
  return vertical > 0 ? static_cast<double>(longHorizontalInk(picture, bytes)) / vertical : 0;
}

// White runs between ink on the rows: all of them and those one pixel long.
struct GapCounts {
  long gaps = 0;
  long narrow = 0;
};

// The row's run state: whether ink was seen, and the white run since.
struct RowGap {
  bool inked = false;
  int white = 0;
  void ink(GapCounts& c) {
    if (inked && white > 0) {
      ++c.gaps;
      if (white == 1) ++c.narrow;
    }
    inked = true;
    white = 0;
  }
  void paper(int pixels) {
    if (inked) white += pixels;
  }
};

void countRowGaps(const std::uint8_t* row, const RowBytes& b, GapCounts& c) {
  RowGap g;
  for (int i = 0; i < b.count; ++i) {
    const std::uint8_t v = byteAt(row, i, b);
    if (v == 0) {
      g.paper(8);
      continue;
    }
    if (v == 0xFF && g.white == 0) {
      g.ink(c);
      continue;
    }
    for (int bit = 7; bit >= 0; --bit) {
      if ((v >> bit) & 1) {
        g.ink(c);
      } else {
        g.paper(1);
      }
    }
  }
}

// Per byte of columns: the columns that differ from the column right of
// them on some row, and the columns with any ink.
struct ColumnMasks {
  std::vector<std::uint8_t> differs;
  std::vector<std::uint8_t> inked;
};

ColumnMasks columnMasksOf(const CPICT_INFO& p, const RowBytes& b) {
  ColumnMasks m{std::vector<std::uint8_t>(static_cast<std::size_t>(b.count), 0),
                std::vector<std::uint8_t>(static_cast<std::size_t>(b.count), 0)};
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* row = rowOf(p, y);
    std::uint8_t next = 0;  // the byte right of the current one
    for (int i = b.count - 1; i >= 0; --i) {
      const std::uint8_t v = byteAt(row, i, b);
      if ((v | next) != 0) {
        const auto shifted = static_cast<std::uint8_t>((v << 1) | (next >> 7));
        m.differs[static_cast<std::size_t>(i)] |= static_cast<std::uint8_t>(v ^ shifted);
        m.inked[static_cast<std::size_t>(i)] |= v;
      }
      next = v;
    }
  }
  return m;
}

// Share of the inked columns that equal the column left or right of them
// on every row.
double pairedColumnShare(const CPICT_INFO& p, const RowBytes& b) {
  const ColumnMasks m = columnMasksOf(p, b);
  long inkedColumns = 0;
  long paired = 0;
  bool leftDiffers = true;  // the column left of the current one differs from it
  for (std::size_t i = 0; i < m.inked.size(); ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool rightDiffers = (m.differs[i] >> bit) & 1;
      if ((m.inked[i] >> bit) & 1) {
        ++inkedColumns;
        if (!leftDiffers || !rightDiffers) ++paired;
      }
      leftDiffers = rightDiffers;
    }
  }
  return inkedColumns == 0 ? 0 : static_cast<double>(paired) / static_cast<double>(inkedColumns);
}

bool faxResolution(const CPICT_INFO& picture) {
  return picture.xResolution > 0 && picture.xResolution <= kHeavyFaxMaxDpi;
}

// Measures the strokes of a fax at fax resolution that lost its horizontal
// strokes: the only page whose template set their width decides.
void measureFaxStrokes(const CPICT_INFO& picture, PageLook& look) {
  if (!faxResolution(picture) || !horizontalStrokesGone(look)) return;
  look.strokeWidth = measureStrokes(picture).width * kStrokeWidthDpi / picture.xResolution;
}

}  // namespace

double narrowGapShare(const CPICT_INFO& picture) {
  if (!isWholeOneBit(picture)) return 1;
  const RowBytes bytes = rowBytesOf(picture);
  GapCounts counts;
  for (int y = 0; y < picture.height; ++y) countRowGaps(rowOf(picture, y), bytes, counts);
  if (counts.gaps == 0) return 1;
  return static_cast<double>(counts.narrow) / static_cast<double>(counts.gaps);
}

bool blurredLowResolution(const CPICT_INFO& picture, const PageLook& look) {
  if (picture.xResolution <= 0 || picture.xResolution > kBlurLookMaxDpi) return false;
  if (look.pairedRows >= kPairedRowPage || look.horizontalRunShare <= 0) return false;
  return narrowGapShare(picture) < kBlurredGapShare;
}

PageLook measurePageLook(const CPICT_INFO& picture) {
  PageLook look;
  if (!isWholeOneBit(picture)) return look;
  const RowBytes bytes = rowBytesOf(picture);
  const std::optional<double> paired = pairedRowShare(picture, bytes);
  if (!paired) return look;
  look.pairedRows = *paired;
  if (look.pairedRows >= kPairedRowPage) look.pairedColumns = pairedColumnShare(picture, bytes);
  look.horizontalRunShare = horizontalRunShareOf(picture, bytes);
  measureFaxStrokes(picture, look);
  return look;
}

double pagePairedRows(const CPICT_INFO& picture) {
  if (!isWholeOneBit(picture)) return 0;
  return pairedRowShare(picture, rowBytesOf(picture)).value_or(0);
}

FaxLook pageFaxLook(const CPICT_INFO& picture) {
  if (!isWholeOneBit(picture)) return FaxLook::None;
  const RowBytes bytes = rowBytesOf(picture);
  const std::optional<double> paired = pairedRowShare(picture, bytes);
  // The runs are measured only on a page stretched from half its rows:
  // they cost most of the look, and no other page can be picked.
  if (!paired || *paired < kPairedRowPage) return FaxLook::None;
  PageLook look;
  look.pairedRows = *paired;
  look.pairedColumns = pairedColumnShare(picture, bytes);
  if (look.pairedColumns >= kPairedColumnPage) return FaxLook::None;
  look.horizontalRunShare = horizontalRunShareOf(picture, bytes);
  measureFaxStrokes(picture, look);
  const FaxLook fax = faxLookOf(look);
  return fax == FaxLook::HeavyPrint && !faxResolution(picture) ? FaxLook::None : fax;
}

bool pageLostHorizontalStrokes(const CPICT_INFO& picture) {
  const FaxLook fax = pageFaxLook(picture);
  return fax == FaxLook::StrokesGone || fax == FaxLook::HeavyStrokesGone;
}

FaxLook faxLookOf(const PageLook& look) {
  if (look.pairedRows < kPairedRowPage || look.pairedColumns >= kPairedColumnPage) return FaxLook::None;
  if (look.horizontalRunShare < kStrokesGoneShare) {
    return look.strokeWidth >= kHeavyStrokesGoneWidth ? FaxLook::HeavyStrokesGone : FaxLook::StrokesGone;
  }
  return look.horizontalRunShare < kHeavyFaxShare ? FaxLook::HeavyPrint : FaxLook::None;
}

bool horizontalStrokesGone(const PageLook& look) {
  return look.pairedRows >= kPairedRowPage && look.pairedColumns < kPairedColumnPage &&
         look.horizontalRunShare < kStrokesGoneShare;
}

}  // namespace quvel::readpage
