// The small-text check after a region's layout and the first-sentence
// query, with the layout and the recogniser's line driver faked: fields are
// hand-built and each line is "read" as the text scripted for its top row.

#include "engine/linerecog/layout_recognition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/fixtures/layout_main_function.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/linerecog/field_recognition.h"
#include "engine/linerecog/fixtures/scripted_recognizer.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"

namespace {

// What a line reads as: its codes, each at the distance of the same place
// (the last distance for the rest).
struct Reading {
  std::vector<std::uint16_t> codes;
  std::vector<std::uint16_t> distances;
  std::uint16_t distanceAt(std::size_t i) const { return distances.at(std::min(i, distances.size() - 1)); }
};

// The fake line driver: each line gets the reading scripted for its top row.
struct FakeDriver {
  static inline std::map<std::int32_t, Reading> byRow;
  static inline int calls = 0;
  static std::int16_t drive(const CPICT_INFO*, Fld* field, std::uint32_t, std::int32_t) {
    ++calls;
    for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
      freeRecgList(&line->chosen);
      const auto it = byRow.find(line->y1);
      if (it == byRow.end()) continue;
      std::int32_t x = line->x1;
      for (std::size_t i = 0; i < it->second.codes.size(); ++i) {
        Recg* r = createRecg(&line->chosen);
        if (r == nullptr) return -111;
        r->x1 = x;
        r->x2 = x + 20;
        r->y1 = line->y1;
        r->y2 = line->y2;
        r->codes[0] = it->second.codes[i];
        r->distances[0] = it->second.distanceAt(i);
        r->candidateCount = 1;
        x += 24;
      }
    }
    return 1;
  }
};

// A line of one work box from (x1, y1) to (x2, y1 + 30).
TextLine* addLine(Fld* f, std::int32_t x1, std::int32_t y1, std::int32_t x2) {
  TextLine* line = createTextLine(&f->lines);
  if (line == nullptr) return nullptr;
  line->x1 = x1;
  line->y1 = y1;
  line->x2 = x2;
  line->y2 = y1 + 30;
  Recg* box = createRecg(&line->recg);
  if (box == nullptr) return nullptr;
  box->x1 = x1;
  box->y1 = y1;
  box->x2 = x1 + 20;
  box->y2 = y1 + 30;
  return line;
}

Fld* addField(Fld** list, std::uint8_t kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  Fld* f = createFld(list);
  if (f == nullptr) return nullptr;
  f->attr.kind = kind;
  f->x1 = x1;
  f->y1 = y1;
  f->x2 = x2;
  f->y2 = y2;
  f->column = -1;
  return f;
}

// The faked page layout: a text field of a heading and two paragraph
// lines, and a table whose one cell holds a line.
struct FakeLayout {
  static inline int result = 1;
  static inline int calls = 0;
  static inline AreaAttributes area{};
  static int layout(LayoutFlds* flds, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t, CPICT_INFO*) {
    ++calls;
    area = flds->list[kLayoutAreas]->next->attr;
    freeFldList(&flds->list[kLayoutAreas]);
    if (result != 1) return result;
    Fld* text = addField(&flds->list[kLayoutFields], kFldKindText, 10, 10, 600, 200);
    if (text == nullptr || !addLine(text, 10, 10, 200) || !addLine(text, 10, 60, 600) || !addLine(text, 10, 100, 600))
      return -111;
    Fld* table = addField(&flds->list[kLayoutFields], kFldKindTable, 10, 300, 600, 400);
    if (table == nullptr) return -111;
    Fld* cell = addField(&table->cells, kFldKindCellText, 10, 300, 600, 400);
    if (cell == nullptr || !addLine(cell, 10, 320, 600)) return -111;
    return 1;
  }
};

// n kanji read at one distance.
Reading kanji(int n, std::uint16_t distance) {
  return {std::vector<std::uint16_t>(static_cast<std::size_t>(n), 0x8ABF), {distance}};
}

class LayoutRecognition : public ::testing::Test {
 protected:
  LayoutRecognition() {
    FakeDriver::byRow.clear();
    FakeDriver::calls = 0;
    FakeLayout::result = 1;
    FakeLayout::calls = 0;
    recognizer_.setLineDriver(FakeDriver::drive);
    EXPECT_TRUE(pagetest::makeBlankPicture(image_, 640, 480));
  }
  ~LayoutRecognition() override {
    ClearCPictInfo(&image_);
    freeLayoutFlds(&out_);
    freeText();
  }

  void freeText() {
    if (text_ != nullptr && text_ != kUnset) FREE(text_, static_cast<std::size_t>(length_));
    text_ = nullptr;
  }

  int firstSentence(int minCount, const AreaAttributes* attr = nullptr) {
    return firstSentenceLayout(page(), &text_, &length_, minCount, attr, &image_, &image_, nullptr, nullptr);
  }
  std::string text() const { return text_ == nullptr ? std::string() : std::string(text_, static_cast<std::size_t>(length_)); }

  // The recogniser's page, laid out by the fake layout.
  PageContext page() const { return recognizer_.context(layout_); }

  dorvane::testing::ScriptedRecognizer recognizer_;
  dorvane::testing::LayoutMainFunction layout_{FakeLayout::layout};
  CPICT_INFO image_{};
  LayoutFlds out_{};
  // A pointer the query must overwrite.
  static inline char* const kUnset = reinterpret_cast<char*>(1);
  char* text_ = nullptr;
  std::int32_t length_ = 0;
};

// At 300 dpi the small-text sizes are 120 x 120 (big) and 12 x 12 (small)
// square pixels: areas up to big are read, those under small dropped
// unread, and those read worse than 1150 on average dropped.
TEST_F(LayoutRecognition, SmallTextAreasAreReadOrDropped) {
  struct Case {
    const char* name;
    std::int32_t width, height;
    std::uint16_t distance;
    bool read, kept;
  };
  const Case cases[] = {
      {"exactly big", 120, 120, 400, true, true},
      {"one pixel over big", 14401, 1, 400, false, true},
      {"exactly small", 12, 12, 400, true, true},
      {"one pixel under small", 11, 13, 400, false, false},
      {"read at 1150", 40, 40, 1150, true, true},
      {"read at 1151", 40, 40, 1151, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fld* f = addField(&out_.list[kLayoutFields], kFldKindText, 0, 0, c.width - 1, c.height - 1);
    addLine(f, 0, 0, 10);
    FakeDriver::byRow[0] = kanji(3, c.distance);
    Fld* picture = addField(&out_.list[kLayoutFields], kFldKindPicture, 0, 0, 5, 5);
    FakeDriver::calls = 0;
    ASSERT_EQ(verifySmallTextAreas(page(), &out_, &image_), 1);
    EXPECT_EQ(FakeDriver::calls, c.read ? 1 : 0);
    const bool kept = out_.list[kLayoutFields]->next == f;
    EXPECT_EQ(kept, c.kept);
    if (kept && c.read) {
      EXPECT_EQ(f->noiseScore, c.distance);
    }
    EXPECT_EQ(out_.list[kLayoutFields]->prev, picture);  // other kinds untouched
    freeLayoutFlds(&out_);
  }
}

TEST_F(LayoutRecognition, SmallTextRecognitionFailureIsReturned) {
  Fld* f = addField(&out_.list[kLayoutFields], kFldKindText, 0, 0, 39, 39);
  addLine(f, 0, 0, 10);
  recognizer_.setLineDriver([](const CPICT_INFO*, Fld*, std::uint32_t, std::int32_t) -> std::int16_t { return -111; });
  EXPECT_EQ(verifySmallTextAreas(page(), &out_, &image_), -111);
}

TEST_F(LayoutRecognition, FirstLongReliableLineIsTheSentence) {
  FakeDriver::byRow[10] = kanji(5, 300);   // the heading: too short
  FakeDriver::byRow[60] = kanji(12, 400);  // the paragraph's first line
  FakeDriver::byRow[100] = kanji(14, 400);
  ASSERT_EQ(firstSentence(10), 1);
  ASSERT_EQ(length_, 25);
  std::string expected;
  for (int i = 0; i < 12; ++i) expected += "\x8A\xBF";
  expected += '\0';
  EXPECT_EQ(text(), expected);
  // The page was laid out once as one area with the default attributes.
  EXPECT_EQ(FakeLayout::calls, 1);
  EXPECT_EQ(FakeLayout::area.code, kAreaCodeTextOnly);
  EXPECT_EQ(FakeLayout::area.mixedEuropean, 1);
  EXPECT_EQ(FakeLayout::area.qualityMode, 9);
  EXPECT_EQ(FakeLayout::area.direction, kDirectionUndecided);
}

TEST_F(LayoutRecognition, SentenceSearchPassesOverDoubtfulLines) {
  struct Case {
    const char* name;
    Reading paragraph;
    Reading next;
    std::int32_t length;
  };
  Reading doubtful = kanji(12, 100);  // six very good, six at 1300: the field's mean is 700
  doubtful.distances = {100, 100, 100, 100, 100, 100, 1300};
  const Case cases[] = {
      // Distances of 300 or more average 1300: the line is passed over.
      {"doubtful line", doubtful, kanji(14, 400), 29},
      // Below 300 nothing counts towards the line's doubt.
      {"very good line", kanji(12, 299), kanji(14, 400), 25},
      // Fields (one per line) read worse than 1100 on average are passed
      // over: the table cell's line is the sentence.
      {"poor fields", kanji(12, 1101), kanji(14, 1200), 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDriver::byRow = {{10, kanji(5, 300)}, {60, c.paragraph}, {100, c.next}, {320, kanji(11, 500)}};
    freeText();
    ASSERT_EQ(firstSentence(10), 1);
    EXPECT_EQ(length_, c.length);
  }
}

TEST_F(LayoutRecognition, HalfWidthCharactersGiveAZeroHighByte) {
  FakeDriver::byRow[60] = {{'A', 'b', '1'}, {400}};
  ASSERT_EQ(firstSentence(3), 1);
  EXPECT_EQ(text(), std::string("\0A\0b\0001\0", 7));
}

TEST_F(LayoutRecognition, NoTextWhenNothingQualifies) {
  struct Case {
    const char* name;
    int layoutResult;
    bool pixels;
    int result;
  };
  const Case cases[] = {
      {"all lines short", 1, true, 0},
      {"layout failed", -1, true, 0},
      {"layout out of memory", -111, true, -111},
      {"no page", 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDriver::byRow = {{10, kanji(5, 300)}, {60, kanji(9, 300)}, {100, kanji(9, 300)}, {320, kanji(2, 300)}};
    FakeLayout::result = c.layoutResult;
    CPICT_INFO page = image_;
    if (!c.pixels) page.pixels = nullptr;
    text_ = kUnset;
    length_ = -1;
    EXPECT_EQ(firstSentenceLayout(this->page(), &text_, &length_, 10, nullptr, &page, &page, nullptr, nullptr),
              c.result);
    EXPECT_EQ(text_, nullptr);
    EXPECT_EQ(length_, 0);
  }
}

TEST_F(LayoutRecognition, RecognitionFailureOfTheSentenceSearchIsReturned) {
  recognizer_.setLineDriver([](const CPICT_INFO*, Fld*, std::uint32_t, std::int32_t) -> std::int16_t { return -3; });
  EXPECT_EQ(firstSentence(1), -3);
  EXPECT_EQ(text_, nullptr);
}

// Whichever allocation fails, the query gives back -111 or a whole text
// and leaves nothing behind (the sanitizer build checks).
TEST_F(LayoutRecognition, EveryAllocationFailureOfTheQueryIsClean) {
  FakeDriver::byRow = {{60, kanji(12, 400)}};
  for (unsigned long nth = 1;; ++nth) {
    const unsigned long before = quvel::alloc::allocCount();
    int result = 0;
    {
      quvel::alloc::FailNthAllocation fail(nth);
      result = firstSentence(10);
    }
    const bool reached = quvel::alloc::allocCount() - before >= nth;
    if (result == 1) {
      EXPECT_EQ(length_, 25);
      freeText();
    } else {
      EXPECT_TRUE(result == -111 || result == 0) << "allocation " << nth << ": " << result;
      EXPECT_EQ(text_, nullptr);
    }
    if (!reached) break;
  }
}

}  // namespace
