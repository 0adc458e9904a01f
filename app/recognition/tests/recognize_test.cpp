// The recognition driver over the engine's entry points with single entries
// swapped: result folding, the layout and template rules of a page, the
// parameter block, the system menu around GetRecg, the template wrappers,
// one character and the start.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/core/frame_services.h"
#include "app/core/tests/null_frame_services.h"
#include "app/recognition/recognize.h"
#include "app/recognition/recognize_one_char.h"
#include "app/recognition/tests/area_list_fixture.h"
#include "engine/frame/dorvane.h"
#include "platform/base/half_width.h"
#include "records/text_cells.h"

namespace quvel::app {
namespace {

// What the swapped entries saw and what they answer. One test at a time.
struct Seen {
  std::vector<std::string> calls;
  short recgResult = 0;
  int cellsWritten = 0;     // cells GetRecg adds
  short matchResult = 0;
  std::int16_t matchedNumber = -1;  // -1: matching leaves the number
  short templateResult = 0;
  int layoutNumber = -100;
  void* layoutWindow = nullptr;
  void* recgWindow = nullptr;
  void* templateWindow = nullptr;
  // A shallow copy of the block, taken during the call. Its buffer pointers may be compared with
  // null later but not read through, since the buffers are unlocked after the call.
  GetRecgParam param{};
  std::uint16_t listedParen = 0;  // what the engine makes of a full-width bracket
  std::uint32_t engineMode = 0;
  int menuDuringRecg = -1;
  int templateZoom = 0, templateScrollX = 0, templateScrollY = 0;
  // One character.
  CPICT_INFO* layoutImage = nullptr;
  std::vector<std::uint16_t> oneCharCodes;
  std::int32_t oneCharRect[4] = {};
  int oneCharWidth = 0, oneCharHeight = 0;
  // Start.
  std::string charspec;
  std::string titleFile;
  std::vector<int> startArguments;
  short startResult = 1;
};
// The engine entries are plain functions with no context argument, so they reach the running test
// through this pointer. It is null outside a RecognizeTest, and a fake called then would
// dereference null.
Seen* seen = nullptr;

// The main window: records its system menu.
class MenuFrame : public NullFrameServices {
 public:
  void EnableSystemMenu(int flag) override { menuOn = flag; }
  // A close from the caption is taken only while the menu has its item.
  bool CloseAsked() const { return menuOn != 0; }
  int menuOn = 1;
};
MenuFrame* frame = nullptr;

std::int16_t fakeEngine(std::uint32_t mode) {
  seen->calls.push_back("SetRcgEngin");
  seen->engineMode = mode;
  return 0;
}
int fakeReject(unsigned int) {
  seen->calls.push_back("SetRejectoutRecog");
  return 0;
}
int fakeOblique(int) {
  seen->calls.push_back("SetObliqueRecog");
  return 0;
}
int fakeLowQuality(int) {
  seen->calls.push_back("SetLowQualityRecog");
  return 0;
}
short fakeLayout(void* window, AreaAttributes*, Fld**, const char*, int number, int) {
  seen->calls.push_back("GetLayout");
  seen->layoutWindow = window;
  seen->layoutNumber = number;
  return 1;
}
// Adds to the counts it is given instead of setting them, and does so even when it returns a
// failure. That lets a test see that the driver does not take over the counts of a failed call.
short fakeRecg(void* window, void*, GHandle, void*, int, GetRecgParam* p, void*, void*, int) {
  seen->calls.push_back("GetRecg");
  seen->recgWindow = window;
  seen->param = *p;
  // Looked up while the call runs, through the block's own pointer and count, so it shows what the
  // engine itself would read.
  seen->listedParen = quvel::listedHalfWidth(0x8169, {p->halfWidthCodes, std::size_t(p->halfWidthCount)});
  seen->menuDuringRecg = frame != nullptr ? (frame->CloseAsked() ? 1 : 0) : -1;
  p->cellCount = static_cast<std::int16_t>(p->cellCount + seen->cellsWritten);
  p->rectCount = static_cast<std::int16_t>(p->rectCount + seen->cellsWritten);
  return seen->recgResult;
}
// The incoming number is logged before it is overwritten, so the call text shows the template the
// driver proposed and *number carries the one that matching chose.
short fakeAutoMatch(void* window, void*, Fld**, int mode, void*, void*, char*, std::int16_t* number) {
  seen->calls.push_back("Auto_template_matching " + std::to_string(mode) + " " + std::to_string(*number));
  seen->templateWindow = window;
  if (seen->matchedNumber >= 0) *number = seen->matchedNumber;
  return seen->matchResult;
}
short fakeReadTemplate(void*, void*, Fld**, int mode, void*, void*, char*, int number, std::int16_t*) {
  seen->calls.push_back("ReadTemplate " + std::to_string(mode) + " " + std::to_string(number));
  return seen->templateResult;
}
short fakeConf(void*, void*, void*, int, void*, void*, char*, void*) {
  seen->calls.push_back("ConfTemplate");
  return seen->templateResult;
}
// One body serves the five template dialogs, whose entries differ in the type of the list
// argument. Name is a template argument so that each instance is a separate plain function that
// logs its own name.
template <const char* Name, typename List>
short fakeDialog(void* window, void*, List, int zoom, int x, int y, char*) {
  seen->calls.push_back(Name);
  seen->templateWindow = window;
  seen->templateZoom = zoom;
  seen->templateScrollX = x;
  seen->templateScrollY = y;
  return seen->templateResult;
}
short fakeReadin(short, Fld**, char*) {
  seen->calls.push_back("GetReadinTemplate");
  return seen->templateResult;
}
CPICT_INFO* fakeLayoutImage() { return seen->layoutImage; }
// Answers with at most capacity codes, so a long answer cannot run past the caller's array.
std::int16_t fakeOnechar(const std::uint8_t*, std::int16_t width, std::int16_t height, const std::int32_t* rect,
                         std::uint16_t* codes, std::int16_t capacity) {
  seen->calls.push_back("Rcg_Onechar");
  seen->oneCharWidth = width;
  seen->oneCharHeight = height;
  std::memcpy(seen->oneCharRect, rect, sizeof seen->oneCharRect);
  const auto n = static_cast<std::int16_t>(std::min<std::size_t>(seen->oneCharCodes.size(), std::size_t(capacity)));
  std::copy_n(seen->oneCharCodes.begin(), n, codes);
  return n;
}
// Delegates to fakeOnechar and then renames the entry it logged, so one call leaves one record.
// The confidences stay as the caller set them.
std::int16_t fakeOnecharConf(const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                             const std::int32_t* rect, std::uint16_t* codes, std::uint8_t*, std::int16_t capacity) {
  const std::int16_t n = fakeOnechar(pixels, width, height, rect, codes, capacity);
  seen->calls.back() = "Rcg_Onechar_Conf";
  return n;
}
short fakeChineseBox(const CPICT_INFO*, Recg* box, const TextLine*) {
  seen->calls.push_back("zanthel");
  box->candidateCount = static_cast<std::int16_t>(seen->oneCharCodes.size());
  std::copy(seen->oneCharCodes.begin(), seen->oneCharCodes.end(), box->codes);
  return 1;
}
std::int16_t fakeCharspec(const char* name) {
  seen->calls.push_back("SetCharspecFilename");
  seen->charspec = name;
  return 1;
}
// Flattens the arguments into one list: the first array, -1 as a separator, the second array, then
// omni and level. A null title is stored as an empty string.
short fakeStart(const char* title, const int* sys, int sysCount, const int* eng, int engCount, int omni, int level) {
  seen->calls.push_back("initLayoutParam");
  seen->titleFile = title != nullptr ? title : "";
  seen->startArguments.assign(sys, sys + sysCount);
  seen->startArguments.push_back(-1);
  seen->startArguments.insert(seen->startArguments.end(), eng, eng + engCount);
  seen->startArguments.push_back(omni);
  seen->startArguments.push_back(level);
  return seen->startResult;
}
std::int16_t fakePseudo(std::uint16_t code, char* out) {
  const char* text = code == 0x0001 ? "ab" : "0123456789";
  std::strcpy(out, text);
  return static_cast<std::int16_t>(std::strlen(text));
}

// Named arrays, because a string literal cannot be a template argument. A test also compares these
// names by address, so use these constants and not literals with the same text.
constexpr char kReg[] = "RegTemplate";
constexpr char kRed[] = "RedTemplate";
constexpr char kMat[] = "MatTemplate";
constexpr char kDel[] = "DelTemplate";
constexpr char kMod[] = "ModTemplate";

// Starts from the real entries and swaps those listed; an entry not listed keeps what
// realEngineCalls() put there, so a test that reaches it runs the engine.
EngineCalls fakeCalls() {
  EngineCalls c = realEngineCalls();
  c.setRcgEngin = fakeEngine;
  c.setRejectoutRecog = fakeReject;
  c.setObliqueRecog = fakeOblique;
  c.setLowQualityRecog = fakeLowQuality;
  c.getLayout = fakeLayout;
  c.getRecg = fakeRecg;
  c.autoTemplateMatching = fakeAutoMatch;
  c.readTemplate = fakeReadTemplate;
  c.confTemplate = fakeConf;
  c.regTemplate = fakeDialog<kReg, Fld**>;
  c.redTemplate = fakeDialog<kRed, void*>;
  c.matTemplate = fakeDialog<kMat, Fld**>;
  c.delTemplate = fakeDialog<kDel, void*>;
  c.modTemplate = fakeDialog<kMod, void*>;
  c.getReadinTemplate = fakeReadin;
  c.getLayoutImage = fakeLayoutImage;
  c.rcgOnechar = fakeOnechar;
  c.rcgOnecharConf = fakeOnecharConf;
  c.chineseRecognizeBox = fakeChineseBox;
  c.setCharspecFilename = fakeCharspec;
  c.initLayoutParam = fakeStart;
  c.getCodeStringFromPseudoCode = fakePseudo;
  return c;
}

// A request with its buffers; the area list as the area editor holds it.
struct Page {
  // The request points at this object's own attributes and area slot, so a Page must not be copied
  // or moved. Its destructor frees whatever list the slot holds by then.
  Page() {
    request.cells = cells.get();
    request.rects = rects.get();
    request.attributes = &attributes;
    request.areaList = &areas;
  }
  ~Page() { free_userfld_all(&areas); }
  // 20012 elements leave room beyond the 20000 the driver promises the engine, so the fixed limit
  // and not the block size decides the capacity.
  UniqueGHandle cells{ghAlloc(20012 * kTextCellSize)};
  UniqueGHandle rects{ghAlloc(20012 * sizeof(CellRect))};
  AreaAttributes attributes{};
  Fld* areas = nullptr;
  RecognitionRequest request;
};

// seen is set after the members are built and cleared before they are destroyed, so the driver
// member must not reach a fake from its constructor or destructor. The start test, which hands
// over a pattern store, builds its own driver in the test body.
class RecognizeTest : public ::testing::Test {
 protected:
  RecognizeTest() { seen = &s; }
  ~RecognizeTest() override { seen = nullptr; }
  // Keeps the calls that start with one of the names, in the order they were made. A prefix is
  // enough, so "Set" picks out the engine settings, and arguments logged after a name do not
  // matter.
  std::vector<std::string> engineCalls(std::initializer_list<const char*> names) const {
    std::vector<std::string> out;
    for (const std::string& c : s.calls) {
      for (const char* n : names) {
        if (c.rfind(n, 0) == 0) out.push_back(c);
      }
    }
    return out;
  }
  Seen s;
  CRecognize driver{fakeCalls()};
  char folder[272] = "/templates";
  // Only a recognisable non-null value: the fakes record it, and it must not be dereferenced.
  ui::WindowRef view = reinterpret_cast<ui::WindowRef>(0x1234);
};

TEST_F(RecognizeTest, EngineResultsFoldIntoCellsAddedOrThreeFailures) {
  struct Case {
    short engine;
    short expected;
  };
  // Success returns the cells added, 12 - 5 = 7, not the total. 99 becomes -99, -2 and -2001 both
  // become -2, and the other failures become -1, even the positive 1.
  for (const Case c : {Case{0, 7}, Case{99, -99}, Case{-2, -2}, Case{-2001, -2}, Case{1, -1}, Case{-111, -1}}) {
    Page page;
    page.request.cellCount = 5;
    s.recgResult = c.engine;
    s.cellsWritten = 7;
    EXPECT_EQ(driver.RecognizePage(view, page.request, {}), c.expected) << c.engine;
    // Counts come back only when the engine succeeded.
    EXPECT_EQ(page.request.cellCount, c.engine == 0 ? 12 : 5) << c.engine;
  }
}

TEST_F(RecognizeTest, LayoutRunsOnlyForAPageWithAreasStillToLayOut) {
  enum class List { None, Empty, LaidOut, Fresh };
  struct Case {
    List list;
    bool layout;
  };
  // A null list head asks for layout, but a head with no areas left does not. One fresh area is
  // enough to run it, even beside an area that is already laid out.
  for (const Case c : {Case{List::None, true}, Case{List::Empty, false}, Case{List::LaidOut, false},
                       Case{List::Fresh, true}}) {
    s.calls.clear();
    Page page;
    if (c.list != List::None) {
      Fld* area = testing::addArea(&page.areas, {10, 10, 100, 100}, 2);
      area->laidOut = 1;
      // The area is unlinked from both neighbours before it is freed, or freeing the list in
      // Page's destructor would meet a freed node.
      if (c.list == List::Empty) {
        // The list head stays, its only area goes.
        area->prev->next = area->next;
        area->next->prev = area->prev;
        free_userfld(area);
      }
      if (c.list == List::Fresh) testing::addArea(&page.areas, {200, 10, 300, 100}, 2);
    }
    driver.RecognizePage(nullptr, page.request, {});
    const std::vector<std::string> expected =
        c.layout ? std::vector<std::string>{"GetLayout", "GetRecg"} : std::vector<std::string>{"GetRecg"};
    EXPECT_EQ(engineCalls({"GetLayout", "GetRecg"}), expected) << int(c.list);
  }
}

TEST_F(RecognizeTest, TemplateModesSetTheLayoutNumberAndTheLastResult) {
  struct Case {
    const char* name;
    bool areas;
    bool pending;      // a template was loaded before
    int mode;
    short match;       // what matching or reading answers
    std::int16_t matched;
    int layoutNumber;
    short lastResult;
    const char* templateCall;
  };
  // The options propose number 4 in each case. Without areas, a failed match keeps 4, a match
  // replaces it with 6, and the mode without a template gives -1 and a last result of 0. With
  // areas no template call is made: a pending template supplies its number 2, otherwise layout
  // gets -1, and the last result stays at the earlier page's 33.
  const Case cases[] = {
      {"auto, no match", false, false, kTemplateAuto, -160, -1, 4, -160, "Auto_template_matching 8 4"},
      {"auto, a match", false, false, kTemplateAuto, 0, 6, 6, 0, "Auto_template_matching 8 4"},
      {"named template", false, false, kTemplateRead, -121, -1, 4, -121, "ReadTemplate 8 4"},
      {"no template", false, false, kTemplateNone, 0, -1, -1, 0, nullptr},
      {"areas, pending", true, true, kTemplateAuto, 0, -1, 2, 33, nullptr},
      {"areas, none pending", true, false, kTemplateRead, 0, -1, -1, 33, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seen fresh;
    s = fresh;
    // A fresh driver for each case, because the pending flag and the last template result outlive
    // a page.
    CRecognize d(fakeCalls());
    if (c.pending) {
      s.templateResult = 3;  // the template dialog accepted template 2
      RecognitionRequest loading;
      ASSERT_EQ(d.LoadTemplate(view, loading, folder, -1, {}), 3);
    }
    // The last result of an earlier page, to see whether this one sets it.
    s.matchResult = 33;
    { Page earlier; d.RecognizePage(view, earlier.request, {folder, 4, kTemplateAuto}); }
    s.calls.clear();
    s.matchResult = c.match;
    s.templateResult = c.match;
    s.matchedNumber = c.matched;
    Page page;
    if (c.areas) testing::addArea(&page.areas, {10, 10, 100, 100}, 2);
    PageRecognitionOptions options{folder, 4, c.mode};
    d.RecognizePage(view, page.request, options);
    EXPECT_EQ(s.layoutNumber, c.layoutNumber);
    EXPECT_EQ(d.LastTemplateResult(), c.lastResult);
    const std::vector<std::string> templateCalls = engineCalls({"Auto_template", "ReadTemplate"});
    if (c.templateCall == nullptr) {
      EXPECT_TRUE(templateCalls.empty());
    } else {
      EXPECT_EQ(templateCalls, std::vector<std::string>{c.templateCall});
      EXPECT_EQ(s.templateWindow, view);
    }
    // The page does not change the pending flag.
    EXPECT_EQ(d.TemplatePending(), c.pending);
  }
}

// With reject output on, SetRejectoutRecog takes the place of SetRcgEngin as the first call, so
// the request's mode is not sent. In both runs the reject setting also comes last, after the
// oblique and low-quality settings.
TEST_F(RecognizeTest, EngineModeIsLeftAloneWhileRejectOutputIsOn) {
  Page page;
  page.request.engineMode = 3;
  driver.RecognizePage(view, page.request, {});
  EXPECT_EQ(engineCalls({"Set"}), (std::vector<std::string>{"SetRcgEngin", "SetObliqueRecog",
                                                              "SetLowQualityRecog", "SetRejectoutRecog"}));
  EXPECT_EQ(s.engineMode, 3u);
  s.calls.clear();
  page.request.rejectOut = 2;
  driver.RecognizePage(view, page.request, {});
  EXPECT_EQ(engineCalls({"Set"}), (std::vector<std::string>{"SetRejectoutRecog", "SetObliqueRecog",
                                                              "SetLowQualityRecog", "SetRejectoutRecog"}));
}

TEST_F(RecognizeTest, TheBlockNamesTheBuffersTheOptionsAndTheRubyStrings) {
  Page page;
  UniqueGHandle third(ghAlloc(20012));
  // Page supplies only the cell and rectangle buffers. This third one lets the test see that the
  // confidences pointer is filled and that the block is unlocked afterwards.
  page.request.third = third.get();
  page.request.engineWord = 1003;
  page.request.cellCount = 4;
  page.request.rectCount = 3;
  const char symbols[] = "\x81\x40\x81\x69";  // the ideographic space and a full-width bracket
  page.request.halfWidth = 1;
  page.request.halfWidthList = symbols;
  page.request.halfWidthCount = 2;
  page.request.cellSeparator = 1;
  page.request.fieldSeparator = 2;
  page.request.lineEndHyphen = 1;
  page.request.ignoreTextInImages = 1;
  page.request.minCharSize = 8;
  page.request.maxCharSize = 120;
  page.request.lowQuality = 1;
  driver.SetRubyStrings("*", "<", ">");
  driver.SetRubyKind(12);
  PageRecognitionOptions options{folder, 0, kTemplateNone};
  options.engOcr = 1;
  options.noRedraw = 1;
  options.westernMulti = 5;
  driver.CallGetRecg(view, page.request, options);

  const GetRecgParam& p = s.param;
  EXPECT_EQ(s.recgWindow, view);
  EXPECT_EQ(p.multiLangOption, 1003);
  EXPECT_EQ(p.cellCount, 4);
  EXPECT_EQ(p.rectCount, 3);
  EXPECT_EQ(p.cellCapacity, 20000);
  EXPECT_EQ(p.rectCapacity, 20000);
  EXPECT_NE(p.cells, nullptr);
  EXPECT_NE(p.confidences, nullptr);
  EXPECT_EQ(p.englishEngine, 1);
  EXPECT_EQ(p.halfWidth, 1);
  EXPECT_EQ(p.halfWidthCount, 2);
  EXPECT_EQ(s.listedParen, '(');
  EXPECT_EQ(p.cellSeparator, 1);
  EXPECT_EQ(p.fieldSeparator, 2);
  EXPECT_EQ(p.hyphenJoin, 1);
  EXPECT_EQ(p.noRepaint, 1);
  EXPECT_STREQ(static_cast<const char*>(p.charKinds.entries[0]), "*");
  EXPECT_STREQ(static_cast<const char*>(p.charKinds.entries[1]), "<");
  EXPECT_STREQ(static_cast<const char*>(p.charKinds.entries[2]), ">");
  EXPECT_EQ(p.qualityMode, 12);  // the engine maps it to 35
  EXPECT_EQ(p.pictureFilter, 1);
  EXPECT_EQ(p.minCharSize, 8);
  EXPECT_EQ(p.maxCharSize, 120);
  EXPECT_EQ(p.recogOption, 5);
  EXPECT_EQ(p.lowQualityRecog, 1);
  EXPECT_EQ(p.passThrough0, 0);
  // The buffers are unlocked again.
  EXPECT_EQ(ghLockCount(page.cells.get()), 0u);
  EXPECT_EQ(ghLockCount(third.get()), 0u);
}

// The capacity is the smaller of 20000 and what the block holds: 100 cells give 100, while the
// full-size rectangle block keeps 20000. A null window is passed on as it is.
TEST_F(RecognizeTest, SmallBuffersAreNeverPromisedMoreThanTheyHold) {
  Page page;
  UniqueGHandle cells(ghAlloc(100 * kTextCellSize));
  page.request.cells = cells.get();
  driver.CallGetRecg(nullptr, page.request, {});
  EXPECT_EQ(s.param.cellCapacity, 100);
  EXPECT_EQ(s.param.rectCapacity, 20000);
  EXPECT_EQ(s.recgWindow, nullptr);
}

TEST_F(RecognizeTest, RubyKindAndStringsStayWithinTheirBounds) {
  // The kind is held between 9 and 12: 0 is raised to 9 and 40 is lowered to 12.
  for (const auto& [given, kept] : {std::pair{0, 9}, {9, 9}, {11, 11}, {12, 12}, {40, 12}}) {
    driver.SetRubyKind(given);
    EXPECT_EQ(driver.RubyKind(), kept) << given;
  }
  driver.SetRubyStrings(std::string(300, 'x'), "(", ")");
  std::string target, start, end;
  driver.GetRubyStrings(target, start, end);
  EXPECT_EQ(target.size(), 255u);
  EXPECT_EQ(start, "(");
  EXPECT_EQ(end, ")");
}

TEST_F(RecognizeTest, CloseIsRefusedWhileGetRecgRunsAndAllowedAfter) {
  MenuFrame menu;
  frame = &menu;
  // The menu is local, so the earlier services must be put back before it goes out of scope. The
  // checks in between are EXPECT, which do not leave the test early and skip that step.
  FrameServices* previous = setFrameServices(&menu);
  for (const short result : {short(0), short(-111)}) {
    Page page;
    s.recgResult = result;
    driver.CallGetRecg(view, page.request, {});
    EXPECT_EQ(s.menuDuringRecg, 0) << "refused during the call";
    EXPECT_TRUE(menu.CloseAsked()) << "allowed after it";
  }
  setFrameServices(previous);
  frame = nullptr;
}

// The dialogs answer from 1, so an answer of 5 is kept as template number 4. Loading and matching
// set the pending flag, which the other three wrappers leave off.
TEST_F(RecognizeTest, TemplateWrappersKeepTheNumberAndThePendingFlag) {
  struct Case {
    const char* call;
    short (CRecognize::*wrapper)(ui::WindowRef, RecognitionRequest&, char*, int, const ViewPosition&);
    bool pending;
  };
  const Case cases[] = {{kReg, &CRecognize::RegisterTemplate, false},
                        {kRed, &CRecognize::LoadTemplate, true},
                        {kMat, &CRecognize::MatchTemplate, true},
                        {kDel, &CRecognize::DeleteTemplate, false},
                        {kMod, &CRecognize::ModifyTemplate, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    CRecognize d(fakeCalls());
    RecognitionRequest request;
    s.calls.clear();
    s.templateResult = 5;
    EXPECT_EQ((d.*c.wrapper)(view, request, folder, -1, {2, 30, 40}), 5);
    EXPECT_EQ(s.calls, std::vector<std::string>{c.call});
    EXPECT_EQ(s.templateZoom, 2);
    EXPECT_EQ(s.templateScrollX, 30);
    EXPECT_EQ(s.templateScrollY, 40);
    EXPECT_EQ(d.TemplateNumber(), 4);
    EXPECT_EQ(d.TemplatePending(), c.pending);
    // A cancelled dialog keeps both.
    s.templateResult = -1;
    (d.*c.wrapper)(view, request, folder, -1, {});
    EXPECT_EQ(d.TemplateNumber(), 4);
    // Without a view, register, load and match do nothing.
    s.calls.clear();
    // Comparing pointers works because the table holds the same named arrays. Delete and modify go
    // on without a view and return the dialog's 2; the other three return 0 without calling the
    // engine.
    const bool needsView = c.call == kReg || c.call == kRed || c.call == kMat;
    s.templateResult = 2;
    const short none = (d.*c.wrapper)(nullptr, request, folder, -1, {});
    EXPECT_EQ(none, needsView ? 0 : 2);
    EXPECT_EQ(s.calls.empty(), needsView);
  }
}

// ReadInTemplate answers 3, so number 2 is pending. Layout uses it and clears the flag, and the
// second Layout therefore passes -1. RecognizePage differs: it leaves the flag as it was.
TEST_F(RecognizeTest, ReadInTemplateAndLayoutUseThePendingTemplateOnce) {
  s.templateResult = 3;
  Fld* list = nullptr;
  EXPECT_EQ(driver.ReadInTemplate(1, &list, folder), 3);
  EXPECT_TRUE(driver.TemplatePending());
  Page page;
  driver.Layout(view, page.request, folder, -1, 0);
  EXPECT_EQ(s.layoutNumber, 2);
  EXPECT_FALSE(driver.TemplatePending());
  driver.Layout(view, page.request, folder, -1, 0);
  EXPECT_EQ(s.layoutNumber, -1);
  EXPECT_EQ(s.layoutWindow, view);
}

TEST_F(RecognizeTest, StartTracesItsStepsAndPassesTheEngineArguments) {
  class Patterns : public UserPatternStore {
   public:
    void DeleteWorkFiles() override { seen->calls.push_back("DeleteWorkFiles"); }
    void LoadUserPatterns(const std::string& path, ui::WindowRef, bool convert) override {
      seen->calls.push_back("LoadUserPatterns " + path + (convert ? " convert" : ""));
    }
  } patterns;
  std::vector<std::string> trace;
  {
    // The inner scope destroys the driver before the lists are compared, so calls made on
    // destruction count too. The pattern store is declared outside it and so outlives the driver
    // that was given its address.
    CRecognize d(fakeCalls(), &patterns);
    InitRecogArguments a;
    a.userPatternFile = "/home/u/USRPAT150.UPT";
    a.charKindFile = "/home/u/Dic/Charkind";
    a.charKindTitleFile = "/home/u/Dic/DefCharSpec.csp";
    a.japanesePatterns = {1, 2};
    a.europeanPatterns = {7};
    a.engineLevel = 3;
    s.startResult = 0;
    // The lines arrive as string_view and are copied into strings, so they stay readable after the
    // callback returns. With startResult 0, InitRecog returns 0 as well and still loads the user
    // patterns.
    EXPECT_EQ(d.InitRecog(a, [&](std::string_view line) { trace.emplace_back(line); }), 0);
    EXPECT_EQ(d.GetUserPatternFile(), "/home/u/USRPAT150.UPT");
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"--InitRecog SetCharspec start.", "--InitRecog initLayoutParam start.",
                                             "--InitRecog SetUserPattern start."}));
  EXPECT_EQ(s.calls, (std::vector<std::string>{"DeleteWorkFiles", "SetCharspecFilename", "initLayoutParam",
                                               "LoadUserPatterns /home/u/USRPAT150.UPT convert",
                                               "DeleteWorkFiles"}));
  EXPECT_EQ(s.charspec, "/home/u/Dic/Charkind");
  EXPECT_EQ(s.titleFile, "/home/u/Dic/DefCharSpec.csp");
  EXPECT_EQ(s.startArguments, (std::vector<int>{1, 2, -1, 7, 0, 3}));
}

// ---- One character

std::string entryText(const CandidateEntry& e) { return std::string(e.data()); }

TEST(CandidateEntries, CodesBecomeEntriesWithTheirSingleByteForms) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> codes;
    bool multi;
    std::vector<std::string> entries;
  };
  // A full-width letter gives two entries, its double-byte form and then the single-byte one; kana
  // and kanji give one. A pseudo code's long text is cut to four characters and a full stop, so
  // ten digits become "0123.". In multi-language mode 0x8260 gets no "A".
  const Case cases[] = {
      {"full-width letter", {0x8260}, false, {"\x82\x60", "A"}},
      {"hiragana keeps one entry", {0x82A0}, false, {"\x82\xA0"}},
      {"katakana in the kana rows", {0x8341}, false, {"\x83\x41"}},
      {"kanji", {0x88A0}, false, {"\x88\xA0"}},
      {"short pseudo code", {0x0001}, false, {"ab"}},
      {"long pseudo code", {0x0002}, false, {"0123."}},
      {"multi-language: codes as they are", {0x8260, 0xB0A1}, true, {"\x82\x60", "\xB0\xA1"}},
  };
  for (const Case& c : cases) {
    std::array<CandidateEntry, 20> out{};
    const int n = writeCandidateEntries(c.codes, c.multi, fakePseudo, out);
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) texts.push_back(entryText(out[static_cast<std::size_t>(i)]));
    EXPECT_EQ(texts, c.entries) << c.name;
  }
}

// A 1-bit picture of 64 x 32 with one ink block.
struct InkPage {
  // pixels points into this object's own bytes, so do not copy an InkPage: the copy's picture
  // would still refer to the first one's memory.
  InkPage() {
    image.pixels = bytes.data();
    image.width = 64;
    image.height = 32;
    image.bytesPerRow = 8;
    image.bitsPerPixel = 1;
    for (int y = 10; y <= 20; ++y) {
      // The leftmost pixel of a byte is its high bit: x = 17 sets 0x80 >> 1 = 0x40 in byte 17 / 8
      // = 2 of the row.
      for (int x = 17; x <= 30; ++x) bytes[static_cast<std::size_t>(y * 8 + x / 8)] |= std::uint8_t(0x80 >> (x % 8));
    }
  }
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(8 * 32, 0);
  CPICT_INFO image{};
};

TEST_F(RecognizeTest, OneCharacterIsTightenedTurnedAndReadByTheModesRecogniser) {
  InkPage ink;
  s.layoutImage = &ink.image;
  s.oneCharCodes = {0x8260, 0x88A0};
  OneCharRequest request;
  request.box[0] = 0, request.box[1] = 0, request.box[2] = 63, request.box[3] = 31;
  request.tightenToInk = true;
  // The letter yields two entries and the kanji one, hence 3. The box shrinks to the ink, x from
  // 17 to 30 and y from 10 to 20, both ends included.
  EXPECT_EQ(driver.RecognizeOneChar(request, 0), 3);
  EXPECT_EQ(entryText(request.entries[1]), "A");
  EXPECT_EQ(std::vector<int>(s.oneCharRect, s.oneCharRect + 4), (std::vector<int>{17, 10, 30, 20}));
  EXPECT_EQ(s.calls.back(), "Rcg_Onechar");

  // A quarter turn reads the whole turned cut-out (11 x 14 after the turn).
  std::uint8_t confidences[10] = {};
  // Giving a confidence array switches to the reader that fills one. The ink box is 30 - 17 + 1 =
  // 14 wide and 20 - 10 + 1 = 11 high, so the turn makes it 11 × 14, and the rectangle's inclusive
  // far corner is (10, 13).
  request.confidences = confidences;
  EXPECT_EQ(driver.RecognizeOneChar(request, -90), 3);
  EXPECT_EQ(s.calls.back(), "Rcg_Onechar_Conf");
  EXPECT_EQ(s.oneCharWidth, 11);
  EXPECT_EQ(s.oneCharHeight, 14);
  EXPECT_EQ(std::vector<int>(s.oneCharRect, s.oneCharRect + 4), (std::vector<int>{0, 0, 10, 13}));

  // The Asian mode reads with the Chinese reader, codes as they are.
  driver.SetMultiLanguageMode([] { return 2; });
  // Two codes give two entries, since the letter's single-byte form is not added in this mode. The
  // Chinese reader is used even though the confidence array is still set.
  EXPECT_EQ(driver.RecognizeOneChar(request, 0), 2);
  EXPECT_EQ(s.calls.back(), "zanthel");

  // A box without ink reads nothing.
  s.calls.clear();
  // The ink ends at x = 30, so a box that starts at 40 has nothing to shrink to, and the call
  // returns -1 before a reader is called.
  request.box[0] = 40, request.box[1] = 0, request.box[2] = 63, request.box[3] = 31;
  EXPECT_EQ(driver.RecognizeOneChar(request, 0), -1);
  EXPECT_TRUE(s.calls.empty());
}

}  // namespace
}  // namespace quvel::app
