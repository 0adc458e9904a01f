/*
 * Draws glyphs of known bar and stem thickness on 1-bit pages, hangs their boxes in field, line
 * and character lists, and checks what the classifier writes back into those boxes. The
 * classification tests share one path: a field gets lines through drawLine or addBox, the page
 * hands out its picture record, FontClassificationALL runs on both, and boxesOf collects the
 * characters to check. Two tests go lower, to the dictionary calls and to measureStrokes, where
 * the drawn thicknesses give exact expected numbers.
 */
#include "platform/ostrel/ostrel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/ostrel/font_classes.h"
#include "platform/ostrel/tests/drawn_glyphs.h"

namespace {

using quvel::Rect;
using namespace quvel::ostrel;
using namespace quvel::ostrel::test;

constexpr int kSize = 48;
// Wider than kSize, so 12 pixels of paper part neighbouring glyphs and no box holds ink of the
// next one.
constexpr int kPitch = 60;

// A field list owned by the test.
struct Fields {
  Fld* list = nullptr;
  ~Fields() { freeFldList(&list); }

  Fld* field() {
    Fld* f = createFld(&list);
    f->attr.kind = kFldKindText;
    f->column = -1;
    return f;
  }
};

// The rectangle is inclusive and stored unchecked, so tests can pass boxes that are inverted or
// lie off the page.
Recg* addBox(TextLine* line, const Rect& r) {
  Recg* box = createRecg(&line->chosen);
  box->x1 = r.x1, box->y1 = r.y1, box->x2 = r.x2, box->y2 = r.y2;
  return box;
}

// A line of glyphs in row `row` of the page, one per entry of `strokes`.
TextLine* drawLine(DrawnPage& page, Fld* field, int row, const std::vector<Strokes>& strokes) {
  TextLine* line = createTextLine(&field->lines);
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    // The third glyph (i = 2) of row 1 has its corner at x = 10 + 2 * 60 = 130, y = 10 + 60 = 70.
    // The page must be wide enough: five glyphs reach x = 297.
    addBox(line, page.glyph(10 + static_cast<int>(i) * kPitch, 10 + row * kPitch, kSize, strokes[i]));
  }
  return line;
}

// The list is a ring whose head node is no character: the walk starts behind the head and ends on
// meeting it again. The tests index the result by drawing order.
std::vector<Recg*> boxesOf(TextLine* line) {
  std::vector<Recg*> out;
  for (Recg* r = line->chosen->next; r != line->chosen; r = r->next) out.push_back(r);
  return out;
}

bool isBold(const Recg* r) { return r->work[kWeightWorkIndex] == kWeightBold; }

TEST(Ostrel, OpensAnEmptyFolderAndRefusesAMissingOne) {
  std::string folder = (std::filesystem::temp_directory_path() / "ostrel_XXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs the writable buffer of the string, and
  // `folder` holds the real name afterwards.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string prefix = folder + "/";
  EXPECT_EQ(SetKwDicPath(prefix.c_str()), kOstrelOk);
  EXPECT_EQ(OpenKwDic(), kOstrelOk);
  // The path is not set again here: the folder opened a moment ago must now be refused, which
  // shows that each opening looks at the disk anew.
  rmdir(folder.c_str());
  EXPECT_EQ(OpenKwDic(), kOstrelCannotOpen);
  EXPECT_EQ(SetKwDicPath(nullptr), kOstrelOk);
  EXPECT_EQ(OpenKwDic(), kOstrelOk);  // the current folder
  EXPECT_EQ(OpenKwFDic(), kOstrelOk);
}

// With bars 2 and stems 5 thick in a square of 48, the stems are 40 long. That makes 96 vertical
// runs across the bars, 80 horizontal runs across the stems and 192 + 400 = 592 black pixels.
TEST(StrokeMeasure, BarsStemsAndWidthOfADrawnGlyph) {
  DrawnPage page(80, 80);
  const Rect box = page.glyph(10, 10, kSize, kMinchoRegular);
  CPICT_INFO picture = page.picture();
  const StrokeMeasure m = measureStrokes(picture, box);
  EXPECT_DOUBLE_EQ(m.barThickness, 2);
  EXPECT_DOUBLE_EQ(m.stemThickness, 5);
  EXPECT_EQ(m.barRuns, 2 * kSize);
  const int stemLength = kSize - 2 * 2 - 4;
  EXPECT_EQ(m.stemRuns, 2 * stemLength);
  EXPECT_EQ(m.ink, 2 * kSize * 2 + 2 * stemLength * 5);
  // The mean weighs each pixel by its local width: (192 * 2 + 400 * 5) / 592, about 4.03. It lies
  // nearer to the stems because they hold more ink.
  EXPECT_NEAR(m.width, (2.0 * kSize * 2 * 2 + 2.0 * stemLength * 5 * 5) / m.ink, 1e-9);

  // The part of a box outside the picture is ignored; a box wholly outside,
  // or turned inside out, measures empty.
  EXPECT_EQ(measureStrokes(picture, Rect{-100, -100, 200, 200}).ink, m.ink);
  EXPECT_EQ(measureStrokes(picture, Rect{100, 100, 120, 120}).ink, 0);
  // Swapped corners leave x1 > x2 after clipping, which ends the measuring before any pixel is
  // read.
  EXPECT_EQ(measureStrokes(picture, Rect{box.x2, box.y2, box.x1, box.y1}).ink, 0);
}

TEST(FontClassification, LinesOfEachKindOfPrint) {
  struct Case {
    const char* name;
    Strokes strokes;
    std::uint8_t typeface;
    bool bold;
  };
  // Both regular prints have stems of 5, so only the bars (2 against 5) tell their typefaces
  // apart. The bold prints keep the relation of bar to stem, 4 to 8 and 9 to 9, while both strokes
  // grow.
  for (const Case c : {Case{"Mincho regular", kMinchoRegular, kTypefaceMincho, false},
                       Case{"Mincho bold", kMinchoBold, kTypefaceMincho, true},
                       Case{"Gothic regular", kGothicRegular, kTypefaceGothic, false},
                       Case{"Gothic bold", kGothicBold, kTypefaceGothic, true}}) {
    SCOPED_TRACE(c.name);
    DrawnPage page(400, 100);
    Fields fields;
    TextLine* line = drawLine(page, fields.field(), 0, std::vector<Strokes>(5, c.strokes));
    CPICT_INFO picture = page.picture();
    ASSERT_EQ(FontClassificationALL(&picture, fields.list, 1), kOstrelOk);
    for (const Recg* r : boxesOf(line)) {
      EXPECT_EQ(r->fontClass, c.typeface);
      EXPECT_EQ(r->fontValueA, c.typeface);  // the line's class
      EXPECT_EQ(r->fontValueB, c.typeface);  // the field's class
      EXPECT_EQ(isBold(r), c.bold);
    }
  }
}

TEST(FontClassification, CharactersThatStandApartFromTheirLine) {
  DrawnPage page(400, 100);
  Fields fields;
  // A Gothic line with one much heavier character and one strongly
  // contrasted (Mincho) character in it.
  TextLine* line = drawLine(page, fields.field(), 0,
                            {kGothicRegular, kGothicBold, kGothicRegular, Strokes{2, 7}, kGothicRegular,
                             kGothicRegular});
  CPICT_INFO picture = page.picture();
  ASSERT_EQ(FontClassificationALL(&picture, fields.list, 1), kOstrelOk);
  const std::vector<Recg*> boxes = boxesOf(line);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(i);
    // Weight is judged against the line: character 1 has a mean stroke width of 9 where the
    // regular ones have 5. Character 3 has stems of 7 but bars of 2, which average to about 5.7,
    // so it must not pass for bold.
    EXPECT_EQ(isBold(boxes[i]), i == 1);
    EXPECT_EQ(boxes[i]->fontClass, i == 3 ? kTypefaceMincho : kTypefaceGothic);
    // One deviating character changes its own class but not that of the line.
    EXPECT_EQ(boxes[i]->fontValueA, kTypefaceGothic);
  }
}

TEST(FontClassification, FieldClassFromTheMostCharactersAndForBlankLines) {
  DrawnPage page(400, 300);
  Fields fields;
  Fld* field = fields.field();
  TextLine* gothic = drawLine(page, field, 0, std::vector<Strokes>(3, kGothicRegular));
  TextLine* mincho = drawLine(page, field, 1, std::vector<Strokes>(2, kMinchoRegular));
  // A line whose boxes hold no ink, among them a box of one pixel of paper.
  TextLine* blank = createTextLine(&field->lines);
  // Row 1 ends at y = 117, so the pixel at y = 250 is certain to be paper.
  Recg* paper = addBox(blank, Rect{10, 250, 10, 250});
  CPICT_INFO picture = page.picture();
  ASSERT_EQ(FontClassificationALL(&picture, fields.list, 1), kOstrelOk);
  for (const Recg* r : boxesOf(gothic)) EXPECT_EQ(r->fontValueA, kTypefaceGothic);
  for (const Recg* r : boxesOf(mincho)) {
    EXPECT_EQ(r->fontClass, kTypefaceMincho);
    EXPECT_EQ(r->fontValueA, kTypefaceMincho);
    EXPECT_EQ(r->fontValueB, kTypefaceGothic);  // three Gothic characters against two
  }
  // Without ink neither the box nor its line has a class of its own, so both take the field's,
  // Gothic by three characters to two.
  EXPECT_EQ(paper->fontClass, kTypefaceGothic);
  EXPECT_EQ(paper->fontValueA, kTypefaceGothic);
}

TEST(FontClassification, SmallAndOutlyingBoxesTakeTheirLinesClass) {
  DrawnPage page(600, 100);
  Fields fields;
  TextLine* line = drawLine(page, fields.field(), 0, std::vector<Strokes>(4, kGothicBold));
  // The glyphs end at x = 237, so this pixel stands alone and its box measures a stroke width of
  // 1.
  page.set(300, 30);
  Recg* dot = addBox(line, Rect{300, 30, 300, 30});       // one black pixel
  Recg* outside = addBox(line, Rect{900, 10, 950, 60});   // beyond the picture
  Recg* inverted = addBox(line, Rect{60, 60, 10, 10});
  CPICT_INFO picture = page.picture();
  ASSERT_EQ(FontClassificationALL(&picture, fields.list, 1), kOstrelOk);
  for (const Recg* r : {dot, outside, inverted}) {
    EXPECT_EQ(r->fontClass, kTypefaceGothic);
    EXPECT_EQ(r->fontValueA, kTypefaceGothic);
  }
  EXPECT_FALSE(isBold(dot));  // far lighter than its line
  // A box without ink has no weight to compare and follows its line, which is bold.
  EXPECT_TRUE(isBold(outside));
}

TEST(FontClassification, TablesCellByCellPicturesNot) {
  DrawnPage page(400, 200);
  Fields fields;
  Fld* picture = fields.field();
  picture->attr.kind = kFldKindPicture;
  TextLine* inPicture = drawLine(page, picture, 0, {kGothicRegular});
  Fld* table = fields.field();
  table->attr.code = kAreaCodeAuto;
  table->attr.kind = kFldKindTable;
  Fld* cell1 = createFld(&table->cells);
  Fld* cell2 = createFld(&table->cells);
  TextLine* gothic = drawLine(page, cell1, 1, {kGothicRegular, kGothicRegular});
  TextLine* mincho = createTextLine(&cell2->lines);
  // The second cell lies on the same row as the first, whose glyphs end at x = 117. Cells are told
  // apart by the lists they hang in, not by their height on the page.
  for (int i = 0; i < 2; ++i) addBox(mincho, page.glyph(200 + i * kPitch, 70, kSize, kMinchoRegular));
  // 9 is neither typeface class, so any write to this box would show.
  boxesOf(inPicture)[0]->fontClass = 9;
  CPICT_INFO image = page.picture();
  ASSERT_EQ(FontClassificationALL(&image, fields.list, 1), kOstrelOk);
  EXPECT_EQ(boxesOf(inPicture)[0]->fontClass, 9);
  // Each cell counts as a field of its own. Counted over the whole table, two Gothic characters
  // would stand against two Mincho ones and both cells would get the same class.
  for (const Recg* r : boxesOf(gothic)) EXPECT_EQ(r->fontValueB, kTypefaceGothic);
  for (const Recg* r : boxesOf(mincho)) EXPECT_EQ(r->fontValueB, kTypefaceMincho);
}

TEST(FontClassification, WithoutAPictureNothingIsTouched) {
  DrawnPage page(100, 100);
  Fields fields;
  TextLine* line = drawLine(page, fields.field(), 0, {kGothicBold});
  Recg* box = boxesOf(line)[0];
  box->fontClass = 9;
  // picture() returns a copy of the record, so changing its depth or pixel pointer leaves the page
  // itself intact for the later calls.
  CPICT_INFO grey = page.picture();
  grey.bitsPerPixel = 8;
  CPICT_INFO empty = page.picture();
  empty.pixels = nullptr;
  // The casts give all three elements one type; without them the type of the braced list could not
  // be deduced.
  for (const CPICT_INFO* image : {static_cast<const CPICT_INFO*>(nullptr), static_cast<const CPICT_INFO*>(&grey),
                                  static_cast<const CPICT_INFO*>(&empty)}) {
    EXPECT_EQ(FontClassificationALL(image, fields.list, 1), kOstrelNoImage);
    EXPECT_EQ(box->fontClass, 9);
  }
  // No fields, or an empty list, is nothing to do.
  CPICT_INFO picture = page.picture();
  Fld* none = nullptr;
  EXPECT_EQ(FontClassificationALL(&picture, none, 1), kOstrelOk);
  Fields emptyList;
  emptyList.field();
  // The node after the list head is the field just added. Freeing it leaves a head without fields,
  // a different case from the null list above.
  freeFldBp(emptyList.list->next);
  EXPECT_EQ(FontClassificationALL(&picture, emptyList.list, 1), kOstrelOk);
}

}  // namespace
