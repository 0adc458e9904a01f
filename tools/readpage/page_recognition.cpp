#include "tools/readpage/page_recognition.h"

namespace quvel::readpage {

namespace {

constexpr std::int16_t kSeparatorTab = 0;
constexpr std::int16_t kSeparatorLineFeed = 0;
// The driver's ruby character kind 9, which the engine reads as mode 3.
constexpr std::int16_t kDefaultQualityMode = 9;

}  // namespace

GetRecgParam pageRecgParam(RecognizedText& text) {
  text.cells.assign(std::size_t(kPageCellCapacity) * kTextCellBytes, 0);
  text.rects.assign(std::size_t(kPageCellCapacity), CellRect{});
  text.count = 0;
  GetRecgParam p{};
  p.cells = reinterpret_cast<TextCell*>(text.cells.data());
  p.cellCapacity = kPageCellCapacity;
  p.rects = text.rects.data();
  p.rectCapacity = kPageCellCapacity;
  p.cellSeparator = kSeparatorTab;
  p.fieldSeparator = kSeparatorLineFeed;
  p.noRepaint = 1;
  p.qualityMode = kDefaultQualityMode;
  return p;
}

// The engine's recognition entry is not part of this build yet: the page is
// laid out but gives no text. With it, the page is read as
//   GetRecgParam p = pageRecgParam(text);
//   engineResult = GetRecg(nullptr, nullptr, nullptr, nullptr, 0, &p, nullptr, nullptr, 0);
//   text.count = p.cellCount; text.truncated = GetRecgOutputTruncated() == 1;
// with Failed for a nonzero result.
RecognitionStatus recognizeLaidOutPage(RecognizedText& text, int& engineResult) {
  text = RecognizedText{};
  engineResult = 0;
  return RecognitionStatus::NotAvailable;
}

}  // namespace quvel::readpage
