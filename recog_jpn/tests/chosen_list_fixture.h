#pragma once
// A fixture for the corrections of a line's chosen list: a field of text
// lines whose chosen lists the tests fill with 40 x 40 boxes reading a
// text, a 1-bit page for the ink the passes measure, and rcg__, the allowed
// codes and the flag table set by hand (all put back afterwards).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/base/cp932.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/common_state.h"
#include "platform/imageio/cpict_info.h"
#include "recog_jpn/tests/line_boxes.h"

namespace quvel::kestrun::test {

inline constexpr int kPageWidth = 1024, kPageHeight = 64, kRowBytes = kPageWidth / 8;
inline constexpr int kPitch = 44;  // boxes 40 wide, 4 apart

using Codes = std::vector<std::uint16_t>;

inline Codes sjis(std::u32string_view text) {
  Codes out;
  for (char32_t ch : text) out.push_back(unicodeToSjisCode(ch));
  return out;
}

class ChosenListTest : public ::testing::Test {
 public:
  ChosenListTest() : pixels_(kRowBytes * kPageHeight) {
    field_.lines = nullptr;
    line_ = addTextLine();
    image_.pixels = pixels_.data();
    image_.bytesPerRow = kRowBytes;
    image_.height = kPageHeight;
    image_.width = kPageWidth;
    image_.bitsPerPixel = 1;
  }
  ~ChosenListTest() override {
    for (TextLine* l = field_.lines->next; l != field_.lines; l = l->next) (void)rrpDpclr(l);
    freeTextLineList(&field_.lines);
  }

  TextLine* addTextLine() {
    TextLine* l = createTextLine(&field_.lines);
    l->x1 = 0, l->y1 = 0, l->x2 = kPageWidth - 1, l->y2 = 39;
    l->stdWidth = l->stdHeight = 40;
    l->stdGap = 4;
    l->goodDistance = 300;
    Recg* unused = createRecg(&l->chosen);  // the sentinel, then the test's boxes
    freeRecgBp(unused);
    return l;
  }
  // An empty chosen list on the line.
  void clearChosen() {
    freeRecgList(&line_->chosen);
    Recg* unused = createRecg(&line_->chosen);
    freeRecgBp(unused);
  }
  // A field of no lines.
  void dropLines() {
    for (TextLine* l = field_.lines->next; l != field_.lines; l = l->next) (void)rrpDpclr(l);
    freeTextLineList(&field_.lines);
  }
  // Chosen boxes reading `text`, 40 x 40 at kPitch, after the line's last box.
  std::vector<Recg*> chosen(std::u32string_view text, TextLine* l = nullptr) {
    l = l != nullptr ? l : line_;
    std::vector<Recg*> out;
    for (std::uint16_t code : sjis(text)) {
      const int x = numberOfRecgs(l->chosen) * kPitch;
      Recg* b = createRecg(&l->chosen);
      b->x1 = x, b->y1 = 0, b->x2 = x + 39, b->y2 = 39;
      read(b, {code}, {500});
      out.push_back(b);
    }
    return out;
  }
  static void read(Recg* b, const Codes& codes, const std::vector<int>& distances) {
    std::fill(std::begin(b->codes), std::end(b->codes), kRecgNoCode);
    std::fill(std::begin(b->distances), std::end(b->distances), kRecgNoDistance);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      b->codes[i] = codes[i];
      b->distances[i] = static_cast<std::uint16_t>(i < distances.size() ? distances[i] : distances.back() + 100 * i);
    }
    b->candidateCount = static_cast<std::int16_t>(codes.size());
  }
  static void place(Recg* b, int x1, int y1, int x2, int y2) { b->x1 = x1, b->y1 = y1, b->x2 = x2, b->y2 = y2; }
  void ink(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) pixels_[y * kRowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  Codes reading(const TextLine* l = nullptr) const { return firstCodes((l ? l : line_)->chosen); }
  Recg* head() const { return line_->chosen; }

  RecogTablesForRules tables_;
  std::vector<std::uint8_t> pixels_;
  CPICT_INFO image_{};
  Fld field_{};
  TextLine* line_ = nullptr;
};

}  // namespace quvel::kestrun::test
