// GetLayout, ImmediateLayout and ReorderLayout over a fake layout main and a
// double of the steps they call.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/frame/dorvane.h"
#include "engine/frame/engine_strings.h"
#include "engine/frame/layout_entry.h"
#include "engine/frame/layout_entry_steps.h"
#include "engine/frame/page_setup.h"
#include "engine/frame/tests/layout_test_util.h"
#include "platform/alloc/alloc.h"

using namespace dorvane;
using dorvane::test::addArea;
using dorvane::test::AreaList;
using dorvane::test::fakeLayout;
using dorvane::test::LayoutTest;
using dorvane::test::listX1;

namespace {

// The tests set the answers of the steps, call one of the layout functions through a thin wrapper,
// and then compare three things: the caller's area list, the global page state and the record of
// what the steps were given. Calls travel from the wrapper through StepsDouble to the fake
// functions, which share one ServiceCalls record. The fixture resets that record, so answers must
// be set inside the test body. Results that pile up in the page state are freed by hand where a
// test runs several layouts.
std::vector<std::int32_t> rectOf(const Fld* f) { return {f->x1, f->y1, f->x2, f->y2}; }

// Returns the list pointer by reference, so addArea can create the list through it and a test can
// see it become null once the layout is freed. The first field is reached through next.
Fld*& results() { return pageState().curLayout.list[kLayoutFields]; }

// What the double of the steps saw, and how it answers.
struct ServiceCalls {
  // While one of these three flags is false, the matching fake answers -1 before recording
  // anything, so an empty record also shows that the step did no work.
  bool oneAreaAvailable = true;
  bool directionAvailable = true;
  bool verticalAvailable = true;
  std::vector<quvel::Rect> oneAreaRects;
  std::vector<std::int16_t> options;
  std::vector<std::uint8_t> codes;
  int oneAreaResult = 1;
  std::vector<std::pair<const CPICT_INFO*, int>> binarized;  // source, colour switch
  int binarizeResult = 1;
  int redetections = 0;
  int reorderResult = 1;
  std::vector<int> reorders;  // 1 horizontal, 2 vertical
  // Uses the numbering of reorders, so the default 2 sends a reorder by chosen direction to the
  // vertical step.
  std::int16_t direction = 2;
  std::vector<std::pair<std::string, int>> cellKinds;
  std::vector<const CPICT_INFO*> borderImages;
  int borderResult = 1;
};

// One record lives for the whole test program, so it carries over from test to test unless the
// fixture replaces it.
ServiceCalls& calls() {
  static ServiceCalls c;
  return c;
}

// Records its input first, then dirties the page and adds a text field with the given rectangle if
// the set result is 1. Another result still leaves the record and the dirty pixel behind.
int fakeOneArea(LayoutFlds* page, quvel::Rect rect, AreaAttributes* attr, std::int16_t option, CPICT_INFO* image) {
  if (!calls().oneAreaAvailable) return -1;
  calls().oneAreaRects.push_back(rect);
  calls().options.push_back(option);
  calls().codes.push_back(attr->code);
  // Leaves a mark in the page image, so that a test can tell whether ImmediateLayout put the
  // pixels back.
  image[0].pixels[0] = 0xFF;
  // An excluded area gets no field of its own. The field count after such a call therefore shows
  // just what the cutting did to the fields already there.
  if (calls().oneAreaResult == 1 && attr->code != kAreaCodeExcluded) {
    addArea(&page->list[kLayoutFields], rect.x1, rect.y1, rect.x2, rect.y2)->attr.kind = kFldKindText;
  }
  return calls().oneAreaResult;
}

int fakeBinarize(CPICT_INFO* image, const quvel::Rect*, CPICT_INFO*, int colorSwitch) {
  calls().binarized.emplace_back(image, colorSwitch);
  return calls().binarizeResult;
}
int fakeRedetect(KeisenLists*, CPICT_INFO*, quvel::Rect*, std::int16_t, std::int8_t) {
  ++calls().redetections;
  return 1;
}
// On -1 the output is left unwritten, so a caller must look at the result before it uses the
// direction.
int fakeDirection(std::int16_t* direction) {
  if (!calls().directionAvailable) return -1;
  *direction = calls().direction;
  return 1;
}
// Just the vertical step can be missing. A call that fails this way is not recorded, while one
// answering with reorderResult is, even if that result is an error.
int fakeReorder(int direction) {
  if (direction == 2 && !calls().verticalAvailable) return -1;
  calls().reorders.push_back(direction);
  return calls().reorderResult;
}
// A null folder is recorded as an empty string, because building a std::string from a null pointer
// is undefined.
int fakeCellKinds(const char* folder, int number) {
  calls().cellKinds.emplace_back(folder != nullptr ? folder : "", number);
  return 1;
}
int fakeBorderNoise(CPICT_INFO* image) {
  calls().borderImages.push_back(image);
  return calls().borderResult;
}

// The overridden methods are const and cannot change members, so what they see goes into the
// record behind calls(). The object itself has no state, and one constant instance serves all
// tests.
class StepsDouble final : public LayoutEntrySteps {
 public:
  int layoutOneArea(LayoutFlds* page, quvel::Rect rect, AreaAttributes* attr, std::int16_t option, CPICT_INFO* image,
                    CPICT_INFO*, KeisenLists*, CPICT_INFO*) const override {
    return fakeOneArea(page, rect, attr, option, image);
  }
  int decideReadingDirection(std::int16_t* direction, Fld*) const override { return fakeDirection(direction); }
  int reorderHorizontal(LayoutFlds*) const override { return fakeReorder(1); }
  int reorderVertical(LayoutFlds*) const override { return fakeReorder(2); }
  int redetectKeisenInRect(KeisenLists* keisen, CPICT_INFO* image, quvel::Rect* rect, std::int16_t mode,
                           std::int8_t flag) const override {
    return fakeRedetect(keisen, image, rect, mode, flag);
  }
  int binarizeRect(CPICT_INFO* image, const quvel::Rect* rect, CPICT_INFO* target, int colorSwitch) const override {
    return fakeBinarize(image, rect, target, colorSwitch);
  }
  int removeBorderNoise(CPICT_INFO* image, std::int16_t, int*, int*, int*, int*) const override {
    return fakeBorderNoise(image);
  }
  int applyTableCellCharKinds(const char* folder, int number) const override { return fakeCellKinds(folder, number); }
};
const StepsDouble steps;

// GetLayout, ImmediateLayout and ReorderLayout over the double.
short getLayout(void* window, AreaAttributes* defaults, Fld** areaList, const char* templateFolder, int templateNumber,
                int languageNumber) {
  return dorvane::GetLayout(steps, window, defaults, areaList, templateFolder, templateNumber, languageNumber);
}
short immediateLayout(void* window, AreaAttributes* attr, Fld** areaList, const std::int32_t* rect, int option,
                      int historyFlag, int rebinarize, int reclose) {
  return dorvane::ImmediateLayout(steps, window, attr, areaList, rect, option, historyFlag, rebinarize, reclose);
}
short reorderLayout(int mode, Fld** areaList) { return dorvane::ReorderLayout(steps, mode, areaList); }

// The base fixture has already made the 160 x 80 page and reset the fake layout main; this one
// adds a fresh record of the steps and an area list that frees itself.
class LayoutEntryTest : public LayoutTest {
 protected:
  LayoutEntryTest() {
    calls() = ServiceCalls{};
  }
  // The border noise switch is set through a global call and would stay on for later tests.
  // Resetting it here also covers a test that an ASSERT ends early.
  ~LayoutEntryTest() override { SetBorderNoiseRemove(0); }
  const CPICT_INFO& page() { return pageState().layoutImage[0]; }
  // Searches all messages shown so far, not just the last, so a test that repeats failures must
  // clear the messages between runs.
  bool memoryMessageShown() {
    for (const auto& m : ui_.messages()) {
      if (m.text == engineString(kStringNoMemory)) return true;
    }
    return false;
  }
  AreaAttributes defaults_{};
  AreaList areas_;
};

// ---- GetLayout ----------------------------------------------------------------

TEST_F(LayoutEntryTest, WholePageHandsBackAreasAndKeepsThePageImages) {
  defaults_.splitAtIndent = 1;
  // With no area list the whole page becomes one area, and -1 as the template number means no
  // template.
  ASSERT_EQ(getLayout(nullptr, &defaults_, &areas_.list, nullptr, -1, 0), 1);
  EXPECT_EQ(fakeLayout().calls, 1);
  ASSERT_EQ(fakeLayout().seenAttributes.size(), 1u);
  // The defaults came in with a null table pointer, so the built-in table must have been filled in
  // before the layout main ran.
  EXPECT_EQ(fakeLayout().seenAttributes[0].charKindData, builtinCharKindData());
  ASSERT_EQ(numberOfFlds(areas_.list), 1);
  const Fld* area = areas_.list->next;
  // Corners are inclusive: a page of 160 x 80 pixels ends at 159 and 79.
  EXPECT_EQ(rectOf(area), (std::vector<std::int32_t>{0, 0, 159, 79}));
  EXPECT_EQ(area->attr.code, kAreaCodeTextOnly);
  EXPECT_EQ(area->laidOut, 1);
  EXPECT_EQ(numberOfFlds(results()), 1);
  EXPECT_EQ(numberOfFlds(pageState().curLayout.list[kLayoutHSeparators]), 1);
  EXPECT_EQ(pageState().curLayout.list[kLayoutAreas], nullptr);
  EXPECT_EQ(pageState().historyCount, 1);
  // The layout's mark on the page is gone, the reduced page released and a
  // work image made with the page's geometry.
  EXPECT_EQ(page().pixels[0], 0);
  EXPECT_EQ(pageState().layoutImage[kShrinkImageRecord].pixels, nullptr);
  const CPICT_INFO& rcg = pageState().rcgImage[0];
  ASSERT_NE(rcg.pixels, nullptr);
  EXPECT_EQ(rcg.bytesPerRow, page().bytesPerRow);
  EXPECT_EQ(rcg.height, page().height);
  EXPECT_EQ(rcg.workResolution, 300);
}

TEST_F(LayoutEntryTest, PageWithNothingFoundBecomesOnePicture) {
  // The fake still succeeds and adds its separator, so this is a layout that ran but found no
  // fields, not a failed one.
  fakeLayout().fieldsPerArea = 0;
  ASSERT_EQ(getLayout(nullptr, &defaults_, &areas_.list, nullptr, -1, 0), 1);
  ASSERT_EQ(numberOfFlds(results()), 1);
  EXPECT_EQ(results()->next->attr.kind, kFldKindPicture);
  EXPECT_EQ(rectOf(results()->next), (std::vector<std::int32_t>{0, 0, 159, 79}));
  EXPECT_EQ(areas_.list->next->attr.code, kAreaCodePicture);
}

TEST_F(LayoutEntryTest, PictureDefaultsMakeOnePictureWithoutLayout) {
  defaults_.code = kAreaCodePicture;
  ASSERT_EQ(getLayout(nullptr, &defaults_, &areas_.list, nullptr, -1, 0), 1);
  // The picture is made directly from the defaults, yet its field is marked as laid out just like
  // one that went through the layout main.
  EXPECT_EQ(fakeLayout().calls, 0);
  ASSERT_EQ(numberOfFlds(results()), 1);
  EXPECT_EQ(results()->next->attr.kind, kFldKindPicture);
  EXPECT_EQ(results()->next->laidOut, 1);
}

// Checks that new results are merged in the order of the areas instead of being appended. Fields 1
// and 4 exist already, area 2 gives a picture and area 3 gives two text fields, so the order is 1,
// 2, 3, 3, 4.
TEST_F(LayoutEntryTest, ResultsOfEachAreaGoToItsPlace) {
  // P laid out (its result field is in the layout already), Q a picture,
  // R text, T laid out (its result follows).
  addArea(&results(), 1, 0, 1, 0);
  addArea(&results(), 4, 0, 4, 0);
  addArea(&areas_.list, 1, 0, 1, 0)->laidOut = 1;
  addArea(&areas_.list, 2, 0, 2, 0, kAreaCodePicture);
  addArea(&areas_.list, 3, 0, 3, 0);
  addArea(&areas_.list, 4, 0, 4, 0)->laidOut = 1;
  fakeLayout().fieldsPerArea = 2;
  ASSERT_EQ(getLayout(nullptr, &defaults_, &areas_.list, nullptr, -1, 0), 1);
  EXPECT_EQ(listX1(results()), (std::vector<std::int32_t>{1, 2, 3, 3, 4}));
  EXPECT_EQ(results()->next->next->attr.kind, kFldKindPicture);
  // The caller's list is rebuilt from the fields, so the single area 3 comes back as two areas.
  EXPECT_EQ(listX1(areas_.list), (std::vector<std::int32_t>{1, 2, 3, 3, 4}));
  EXPECT_EQ(pageState().curLayout.list[kLayoutAreas], nullptr);
}

TEST_F(LayoutEntryTest, AreasAllLaidOutChangeNothing) {
  Fld* area = addArea(&areas_.list, 5, 5, 20, 20);
  area->laidOut = 1;
  Fld* const before = areas_.list;
  EXPECT_EQ(getLayout(nullptr, &defaults_, &areas_.list, nullptr, -1, 0), 1);
  // Comparing the pointer shows that the list was not even rebuilt, and the unchanged history
  // count that no snapshot was taken.
  EXPECT_EQ(areas_.list, before);
  EXPECT_EQ(fakeLayout().calls, 0);
  EXPECT_EQ(pageState().historyCount, 0);
}

TEST_F(LayoutEntryTest, LanguageNumberRewritesEnglishFields) {
  // The fake gives its fields language 1. Number 3 turns that into 1004, while number 0 leaves it
  // at 1.
  for (auto [number, language] : {std::pair{3, 1004}, {0, 1}}) {
    // Both lists are emptied so that the second pass lays out the whole page again and the first
    // field belongs to that pass.
    freeLayoutFlds(&pageState().curLayout);
    freeFldList(&areas_.list);
    fakeLayout().language = 1;
    defaults_.languageByRecog = 1;
    ASSERT_EQ(getLayout(nullptr, &defaults_, &areas_.list, nullptr, -1, number), 1);
    EXPECT_EQ(results()->next->attr.language, language) << number;
  }
}

TEST_F(LayoutEntryTest, EnglishDefaultsGetTheEuropeanSwitch) {
  // With language 1, outputSpaces is written into the caller's own defaults as the opposite of
  // languageByRecog: 0 gives 1, and 1 gives 0.
  for (auto [byRecog, expected] : {std::pair{0, 1}, {1, 0}}) {
    AreaAttributes defaults{};
    defaults.language = 1;
    defaults.languageByRecog = static_cast<std::uint8_t>(byRecog);
    AreaList areas;
    ASSERT_EQ(getLayout(nullptr, &defaults, &areas.list, nullptr, -1, 0), 1);
    EXPECT_EQ(defaults.outputSpaces, expected);
    freeLayoutFlds(&pageState().curLayout);
  }
}

TEST_F(LayoutEntryTest, WhenTheLayoutMainDoesNotRunNothingChanges) {
  // This layout main returns at once and frees nothing, so the areas handed to it must be cleaned
  // up by GetLayout. The check over all lists of the layout below relies on that.
  layout_.set([](LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t, CPICT_INFO*) { return -1; });
  EXPECT_EQ(getLayout(nullptr, &defaults_, &areas_.list, nullptr, -1, 0), 0);
  EXPECT_EQ(areas_.list, nullptr);
  // The second round passes a list of its own, which must come back as the same pointer and not as
  // a rebuilt copy.
  addArea(&areas_.list, 5, 5, 20, 20);
  Fld* const before = areas_.list;
  EXPECT_EQ(getLayout(nullptr, &defaults_, &areas_.list, nullptr, -1, 0), 0);
  EXPECT_EQ(areas_.list, before);
  for (Fld* list : pageState().curLayout.list) EXPECT_EQ(numberOfFlds(list), 0);
  EXPECT_EQ(pageState().historyCount, 0);
}

TEST_F(LayoutEntryTest, TemplateCellKindsOnlyForATemplate) {
  ASSERT_EQ(getLayout(nullptr, &defaults_, &areas_.list, "/forms", -1, 0), 1);
  EXPECT_TRUE(calls().cellKinds.empty());
  freeFldList(&areas_.list);
  ASSERT_EQ(getLayout(nullptr, &defaults_, &areas_.list, "/forms", 0x10005, 0), 1);  // 16 bits: 5
  ASSERT_EQ(calls().cellKinds.size(), 1u);
  // The step receives the number as passed in, not cut to its low 16 bits.
  EXPECT_EQ(calls().cellKinds[0], (std::pair<std::string, int>{"/forms", 0x10005}));
}

TEST_F(LayoutEntryTest, BorderNoiseOnTheClosedPageWhenThereIsOne) {
  SetBorderNoiseRemove(1);
  ASSERT_EQ(getLayout(nullptr, &defaults_, &areas_.list, nullptr, -1, 0), 1);
  // The closed image appears between the two runs, so the first run must clean the layout image
  // and the second the closed one.
  makePage(pageState().closedImage[0], 160, 80, 1);
  freeFldList(&areas_.list);
  ASSERT_EQ(getLayout(nullptr, &defaults_, &areas_.list, nullptr, -1, 0), 1);
  ASSERT_EQ(calls().borderImages.size(), 2u);
  EXPECT_EQ(calls().borderImages[0], pageState().layoutImage);
  EXPECT_EQ(calls().borderImages[1], pageState().closedImage);

  // Here -111 stands for running out of memory. GetLayout turns it into 0 with a message, and
  // stops before the layout main is called.
  calls().borderResult = -111;
  freeFldList(&areas_.list);
  const int before = fakeLayout().calls;
  EXPECT_EQ(getLayout(nullptr, &defaults_, &areas_.list, nullptr, -1, 0), 0);
  EXPECT_EQ(fakeLayout().calls, before);
  EXPECT_TRUE(memoryMessageShown());
  EXPECT_EQ(pageState().curLayout.list[kLayoutAreas], nullptr);
}

// Fails the first allocation, then the second, and so on up to the fortieth. Once nth is larger
// than the number of allocations a run makes, nothing fails and the result is 1.
TEST_F(LayoutEntryTest, EveryFailedAllocationIsReportedAndReleased) {
  int failures = 0;
  short result = 0;
  for (unsigned long nth = 1; nth <= 40; ++nth) {
    // Fields, history, work image and area list go back to the same start, so that a given nth
    // meets the same sequence of allocations and not leftovers of the previous round.
    freeLayoutFlds(&pageState().curLayout);
    ClearAllHistory();
    ClearCPictInfo(&pageState().rcgImage[0]);
    freeFldList(&areas_.list);
    // A text area and a picture area together take the failures through both ways of making
    // fields.
    addArea(&areas_.list, 5, 5, 50, 50);
    addArea(&areas_.list, 60, 5, 90, 50, kAreaCodePicture);
    ui_.clear();
    {
      // The inner block ends the forced failure before the checks, which may allocate themselves.
      quvel::alloc::FailNthAllocation fail(nth);
      result = getLayout(nullptr, &defaults_, &areas_.list, nullptr, -1, 0);
    }
    ASSERT_TRUE(result == 1 || result == 0) << nth;
    if (result == 0) {
      ++failures;
      EXPECT_TRUE(memoryMessageShown()) << nth;
    }
    EXPECT_EQ(pageState().curLayout.list[kLayoutAreas], nullptr);
    EXPECT_EQ(page().pixels[0], 0);
    EXPECT_EQ(pageState().layoutImage[kShrinkImageRecord].pixels, nullptr);
  }
  // Guards against a loop that passes because the forced failures never took effect.
  EXPECT_GT(failures, 5);
  EXPECT_EQ(result, 1);  // the last run had every allocation it asked for
}

// ---- ImmediateLayout -------------------------------------------------------------

TEST_F(LayoutEntryTest, ImmediateLayoutRectangleFromLow16Bits) {
  struct Case {
    std::uint8_t code;
    std::int32_t in[4];
    quvel::Rect out;
  };
  // A text rectangle has its corners sorted on both axes. A separator keeps its two end points
  // paired and is ordered along its longer side: (300,50)-(100,52) is wide, so the end with x 100
  // comes first, while (10,90)-(12,20) is tall, so the end with y 20 does. In the last case
  // 0x10005 is cut to 5.
  const Case cases[] = {
      {kAreaCodeText, {300, 50, 100, 52}, {100, 50, 300, 52}},
      {kAreaCodeSeparator, {300, 50, 100, 52}, {100, 52, 300, 50}},
      {kAreaCodeSeparator, {10, 90, 12, 20}, {12, 20, 10, 90}},
      {kAreaCodeText, {0x10000 + 5, 6, 20, 30}, {5, 6, 20, 30}},
  };
  for (const Case& c : cases) {
    AreaAttributes attr{};
    attr.code = c.code;
    ASSERT_EQ(immediateLayout(nullptr, &attr, &areas_.list, c.in, 1, 0, 0, 0), 0);
    EXPECT_EQ(calls().oneAreaRects.back(), c.out);
  }
  EXPECT_EQ(calls().options.back(), 1);
}

TEST_F(LayoutEntryTest, ImmediateLayoutHandsBackAreasWithProgressAndSnapshot) {
  AreaAttributes attr{};
  const std::int32_t rect[4] = {10, 10, 60, 30};
  // A made-up handle that is just compared with the owner of the progress display.
  void* const window = reinterpret_cast<void*>(0x1234);
  ASSERT_EQ(immediateLayout(window, &attr, &areas_.list, rect, 0, 1, 0, 0), 0);
  EXPECT_EQ(listX1(areas_.list), std::vector<std::int32_t>{10});
  EXPECT_EQ(ui_.progressStarts(), 1);
  EXPECT_EQ(ui_.progressOwner(), window);
  EXPECT_EQ(ui_.progressEnds(), 1);
  EXPECT_EQ(pageState().progressOn, 0);
  EXPECT_EQ(pageState().historyCount, 1);
  EXPECT_EQ(page().pixels[0], 0);  // the page image as it was
  EXPECT_EQ(attr.charKindData, builtinCharKindData());

  // After an undo the history is cut at the state shown first.
  ASSERT_EQ(UndoLayout(&areas_.list), 1);
  ASSERT_EQ(immediateLayout(window, &attr, &areas_.list, rect, 0, 1, 0, 0), 0);
  // The first layout left one snapshot. After the undo, the empty page being shown is saved in
  // front of it, then the new layout, which makes three.
  EXPECT_EQ(pageState().historyCount, 3);
  EXPECT_EQ(pageState().historyNo, 0);
}

// The excluded square 40 to 60 meets the field 0 to 50 in 40 to 50 on both axes, and that overlap
// becomes a child of the field. The second field starts at 100 and stays whole.
TEST_F(LayoutEntryTest, ExcludedAreaCutsTheFieldsItOverlaps) {
  addArea(&results(), 0, 0, 50, 50);
  addArea(&results(), 100, 0, 150, 50);
  AreaAttributes attr{};
  attr.code = kAreaCodeExcluded;
  const std::int32_t rect[4] = {40, 40, 60, 60};
  ASSERT_EQ(immediateLayout(nullptr, &attr, &areas_.list, rect, 0, 0, 0, 0), 0);
  ASSERT_EQ(numberOfFlds(results()), 2);
  ASSERT_EQ(numberOfFlds(results()->next->children), 1);
  EXPECT_EQ(rectOf(results()->next->children->next), (std::vector<std::int32_t>{40, 40, 50, 50}));
  EXPECT_EQ(numberOfFlds(results()->next->next->children), 0);
  EXPECT_EQ(numberOfFlds(areas_.list), 2);
}

TEST_F(LayoutEntryTest, ImmediateLayoutFailsWithoutItsService) {
  calls().oneAreaAvailable = false;
  addArea(&areas_.list, 1, 1, 5, 5);
  Fld* const before = areas_.list;
  AreaAttributes attr{};
  const std::int32_t rect[4] = {10, 10, 60, 30};
  EXPECT_EQ(immediateLayout(nullptr, &attr, &areas_.list, rect, 0, 1, 0, 0), -1);
  EXPECT_EQ(areas_.list, before);
  EXPECT_EQ(pageState().historyCount, 0);
  // The progress display is closed on the failing path too, although no snapshot is taken despite
  // the history flag.
  EXPECT_EQ(ui_.progressEnds(), 1);
}

TEST_F(LayoutEntryTest, RebinarisationSourceBySetUp) {
  makePage(pageState().gimg0[0], 160, 80, 8);
  makePage(pageState().colorImage[0], 160, 80, 24);
  struct Case {
    std::uint16_t colorLine;
    std::int16_t mode;
    const CPICT_INFO* source;  // null: not rebinarised
    int colorSwitch;
  };
  // The colour image is used if the colour line switch is on and the mode is kSetupByLines. With
  // the switch off, or with kSetupOtsu, the source is gimg0, and kSetupTiles rebinarises nothing.
  const Case cases[] = {
      {1, kSetupByLines, pageState().colorImage, 1},
      {0, kSetupByLines, pageState().gimg0, 0},
      {1, kSetupOtsu, pageState().gimg0, 0},
      {1, kSetupTiles, nullptr, 0},
  };
  const std::int32_t rect[4] = {10, 10, 60, 30};
  for (const Case& c : cases) {
    calls().binarized.clear();
    calls().redetections = 0;
    imageSetupState().colorLineBinarize = c.colorLine;
    imageSetupState().binarizeMode = c.mode;
    AreaAttributes attr{};
    ASSERT_EQ(immediateLayout(nullptr, &attr, &areas_.list, rect, 0, 0, 1, 1), 0);
    if (c.source == nullptr) {
      EXPECT_TRUE(calls().binarized.empty());
      continue;
    }
    ASSERT_EQ(calls().binarized.size(), 1u);
    EXPECT_EQ(calls().binarized[0].first, c.source);
    EXPECT_EQ(calls().binarized[0].second, c.colorSwitch);
    EXPECT_EQ(calls().redetections, 1);
  }
  // The image setup is global, so it goes back to its defaults for the tests that follow.
  imageSetupState() = ImageSetupState{};
}

TEST_F(LayoutEntryTest, RebinarisationOutOfMemoryStopsBeforeTheLayout) {
  makePage(pageState().gimg0[0], 160, 80, 8);
  imageSetupState().colorLineBinarize = 0;
  calls().binarizeResult = -111;
  AreaAttributes attr{};
  const std::int32_t rect[4] = {10, 10, 60, 30};
  // Unlike GetLayout, which answers 0 when memory runs out, ImmediateLayout hands the -111 on to
  // its caller.
  EXPECT_EQ(immediateLayout(nullptr, &attr, &areas_.list, rect, 0, 0, 1, 0), -111);
  EXPECT_TRUE(calls().oneAreaRects.empty());
  imageSetupState() = ImageSetupState{};
}

// ---- ReorderLayout -------------------------------------------------------------

TEST_F(LayoutEntryTest, ReorderByModeAndByTheChosenDirection) {
  addArea(&results(), 7, 0, 9, 9)->attr.kind = kFldKindText;
  // Modes 1 and 2 name a direction and 0 asks the steps to decide it. Mode 3 is refused before a
  // step runs, and the caller's list stays null.
  EXPECT_EQ(reorderLayout(3, &areas_.list), -1);
  EXPECT_TRUE(calls().reorders.empty());
  EXPECT_EQ(areas_.list, nullptr);
  ASSERT_EQ(reorderLayout(1, &areas_.list), 0);
  // The double decides on direction 2, hence the second entry in the record is the vertical step.
  ASSERT_EQ(reorderLayout(0, &areas_.list), 0);
  EXPECT_EQ(calls().reorders, (std::vector<int>{1, 2}));
  EXPECT_EQ(listX1(areas_.list), std::vector<std::int32_t>{7});
}

// A missing step answers -1 and keeps the fields, whereas -111 from the reordering itself frees
// the layout, so the field list ends up null.
TEST_F(LayoutEntryTest, ReorderFailures) {
  addArea(&results(), 7, 0, 9, 9);
  calls().verticalAvailable = false;
  EXPECT_EQ(reorderLayout(2, &areas_.list), -1);
  calls().directionAvailable = false;
  EXPECT_EQ(reorderLayout(0, &areas_.list), -1);
  EXPECT_EQ(numberOfFlds(results()), 1);
  calls().reorderResult = -111;
  EXPECT_EQ(reorderLayout(1, &areas_.list), -111);
  EXPECT_EQ(results(), nullptr);
}

TEST_F(LayoutEntryTest, ReLayoutDoesNothing) {
  // Null is accepted for all arguments, and the result is still 1.
  EXPECT_EQ(ReLayout(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

}  // namespace
