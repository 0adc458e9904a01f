// The registration dialog's model: the pattern cut from the page, the OK
// rules, automatic mode and the change of dictionary, over the real
// user-pattern file with a recogniser that keeps its patterns in memory.

#include "app/main/pat_rgst.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "app/userpattern/tests/fake_pattern_host.h"
#include "app/userpattern/user_patterns.h"
#include "platform/alloc/alloc.h"
#include "platform/base/cp932.h"
#include "platform/compound/compound_file.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

// The plain cases build 1-bit pictures in memory and cut patterns out of them; the fixture cases
// run a CPatRgst model against a user-pattern file in a scratch folder. There, open() hands the
// model a bitmap, a rectangle and the address of `proposed`, sets the mode and runs Init(). The
// test then edits the text, calls Ok() or ChangeDictionary(), and reads the outcome from the file,
// the messages and `proposed`. Answers of the fakes must be set before the model call that asks
// for them. Expected text goes through sjis(), which needs literals that CP932 can express, since
// the conversion's result is used unchecked.
std::string sjis(const char* utf8) { return *utf8ToCp932(utf8); }

// A white 1-bit picture of `width` x `height`.
PictureHolder whitePicture(int width, int height) {
  PictureHolder p;
  p.p.width = width;
  p.p.height = height;
  p.p.bitsPerPixel = 1;
  // Rows are padded to whole 32-bit words: 200 pixels give 231 / 32 = 7 words, so 28 bytes.
  p.p.bytesPerRow = (width + 31) / 32 * 4;
  p.p.xResolution = p.p.yResolution = 200;
  // ink() marks a pixel by setting its bit, so the buffer has to start as zeros to be white.
  p.p.pixels = static_cast<std::uint8_t*>(ICALLOC(static_cast<std::size_t>(p.p.bytesPerRow) * static_cast<std::size_t>(height), 1));
  return p;
}

// The leftmost pixel is the highest bit of its byte: x = 50 is byte 6, mask 0x80 >> 2 = 0x20.
// Coordinates are not checked, so they must lie inside the picture.
void ink(CPICT_INFO& p, int x, int y) { p.pixels[y * p.bytesPerRow + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); }

int inkCount(const PatternImage& image) {
  int n = 0;
  for (int y = 0; y < kPatternSide; ++y)
    for (int x = 0; x < kPatternSide; ++x) n += patternPixel(image, x, y) ? 1 : 0;
  return n;
}

TEST(MakePattern, SmallRectanglesLandUnscaledLargeOnesAreStretchedWithTheirInk) {
  PictureHolder page = whitePicture(200, 100);
  // A 30 x 40 box at (50, 20) with its outline inked.
  for (int x = 50; x < 80; ++x) ink(page.p, x, 20), ink(page.p, x, 59);
  for (int y = 20; y < 60; ++y) ink(page.p, 50, y), ink(page.p, 79, y);
  // Both edges of the rectangle belong to it: 50..79 is 30 columns and 20..59 is 40 rows.
  const auto small = patternFromPicture(page.p, {50, 20, 79, 59});
  ASSERT_TRUE(small);
  for (int y = 0; y < kPatternSide; ++y)
    for (int x = 0; x < kPatternSide; ++x) {
      // The cut sits in the top left corner of the pattern, so everything right of column 29 and
      // below row 39 must be blank.
      const bool outline = (x < 30 && (y == 0 || y == 39)) || (y < 40 && (x == 0 || x == 29));
      ASSERT_EQ(patternPixel(*small, x, y), outline) << x << "," << y;
    }
  // 65 x 10 with one inked column at its right edge and one row of single
  // pixels: the column fills the last pattern column, every row keeps ink.
  PictureHolder wide = whitePicture(100, 20);
  // The rectangle below starts at x = 10 and is 65 wide, one more than a pattern holds, so x = 74
  // is its last column.
  for (int y = 5; y < 15; ++y) ink(wide.p, 64 + 10, y);
  ink(wide.p, 10 + 32, 9);
  const auto stretched = patternFromPicture(wide.p, {10, 5, 74, 14});
  ASSERT_TRUE(stretched);
  for (int y = 0; y < kPatternSide; ++y) EXPECT_TRUE(patternPixel(*stretched, 63, y)) << y;
  // The right-hand column alone accounts for 64 pixels; a higher count can only come from the
  // single pixel at x = 42.
  EXPECT_GT(inkCount(*stretched), 64) << "the single pixel survives the shrink";
  EXPECT_FALSE(patternPixel(*stretched, 0, 0));
  // Through a packed bitmap, with a rectangle running off the page.
  UniqueGHandle dib(ConvertPictToDibHandle(&page.p));
  const auto viaDib = patternFromDib(dib.get(), {50, 20, 79, 59});
  ASSERT_TRUE(viaDib);
  EXPECT_EQ(*viaDib, *small);
  // Only the 10 x 10 corner of the 200 x 100 page lies under this rectangle; a partial overlap is
  // enough for a pattern, while the next one misses the page altogether.
  EXPECT_TRUE(patternFromDib(dib.get(), {190, 90, 260, 130}));
  EXPECT_FALSE(patternFromDib(dib.get(), {300, 300, 310, 310}));
  EXPECT_FALSE(patternFromDib(dib.get(), {50, 20, 50, 59})) << "an empty rectangle";
  EXPECT_FALSE(patternFromDib(nullptr, {0, 0, 9, 9}));
}

// Plays the dialog's surroundings: `choice` is the answer to the dictionary question, with an
// empty optional meaning cancelled, and `asked` keeps the path that was offered as the current
// one.
class RecordingHost : public PatRgstHost {
 public:
  std::optional<std::string> chooseDictionary(const std::string& current) override {
    asked = current;
    return choice;
  }
  void updateStatusDictionary() override { ++updates; }
  std::optional<std::string> choice;
  std::string asked;
  int updates = 0;
};

class PatRgstTest : public ::testing::Test {
 protected:
  PatRgstTest() : scopedUi(ui), patternHost(scratch.path()), patterns(recogniser, patternHost) {
    path = scratch.file("user.upt");
    EXPECT_TRUE(patterns.SetUserPatternFile(path));
    EXPECT_EQ(patterns.LoadUserPatterns(nullptr, true, false), kLoadOk);
    PictureHolder page = whitePicture(120, 80);
    // The stroke at x = 20 from y = 10 falls on pattern column 10, row 0, once open() cuts from
    // (10, 10).
    for (int y = 10; y < 40; ++y) ink(page.p, 20, y);
    dib.reset(ConvertPictToDibHandle(&page.p));
  }

  // The model keeps the address of `proposed` and writes the text back through it on a successful
  // Ok(), so the string is a member that outlives the call. A test may call this repeatedly on the
  // same model.
  CPatRgst::State open(const std::string& text, int mode = CPatRgst::kModeInteractive) {
    proposed = text;
    model.SetRegisterInfo(dib.get(), 120, 80, {10, 10, 39, 39}, &proposed);
    model.SetMode(mode);
    return model.Init();
  }

  // Reads the file itself rather than the model's view of it. A missing stream and an unparsable
  // block both come back as an empty list.
  std::vector<PatternRecord> stored() const {
    const auto block = compound::CompoundReader::readStreamOf(path, kImageStream);
    return block ? parsePatternBlock(*block).value_or(std::vector<PatternRecord>{}) : std::vector<PatternRecord>{};
  }

  // The messages are not cleared between calls to open(), so a test comparing the whole list also
  // checks that its earlier steps stayed silent.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& m : ui.messages()) out.push_back(m.text);
    return out;
  }

  // Members are built in this order, and later ones hold references to earlier ones: the port
  // before its scope, the scratch folder before the host, the recogniser and host before
  // `patterns`, and that before `model`.
  ui::HeadlessEngineUi ui;
  ui::ScopedEngineUi scopedUi;
  test::ScratchFolder scratch;
  test::FakeRecogniser recogniser;
  test::FakeHost patternHost;
  UserPatterns patterns;
  RecordingHost host;
  CPatRgst model{&patterns, host, nullptr};
  UniqueGHandle dib;
  std::string path;
  std::string proposed;
};

TEST_F(PatRgstTest, OpeningShowsThePatternTheFileAndItsCount) {
  ASSERT_EQ(open(sjis("亜")), CPatRgst::State::Open);
  ASSERT_TRUE(model.pattern());
  EXPECT_TRUE(patternPixel(*model.pattern(), 10, 0));
  EXPECT_EQ(model.dictionaryPath(), path);
  EXPECT_EQ(model.countText(), "0");
  EXPECT_TRUE(model.okEnabled());
  model.SetText("");
  EXPECT_FALSE(model.okEnabled());
  EXPECT_EQ(model.Ok(), CPatRgst::State::Open) << "nothing to register";
  // Without a dictionary, or without a pattern, the dialog cancels.
  CPatRgst none(nullptr, host, nullptr);
  EXPECT_EQ(none.Init(), CPatRgst::State::Cancelled);
  model.SetRegisterInfo(nullptr, 0, 0, {0, 0, 9, 9}, &proposed);
  EXPECT_EQ(model.Init(), CPatRgst::State::Cancelled);
}

TEST_F(PatRgstTest, OkTakesTenCharactersAndRefusesEleven) {
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += sjis("亜");
  ASSERT_EQ(open(sjis("亜")), CPatRgst::State::Open);
  // Eleven two-byte characters are 22 bytes; the last one is dropped to fit 20.
  model.SetText(ten + sjis("亜"));
  EXPECT_EQ(model.text(), ten) << "the box holds 20 bytes";
  EXPECT_EQ(model.Ok(), CPatRgst::State::Registered);
  EXPECT_EQ(proposed, ten);
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].codeString(), ten);
  EXPECT_EQ(stored()[0].image, *model.pattern());
  EXPECT_EQ(host.updates, 1);

  ASSERT_EQ(open("x"), CPatRgst::State::Open);
  // Eleven single-byte characters fit the 20-byte box, so here it is the count of characters in
  // Ok() that refuses them.
  model.SetText("ABCDEFGHIJK");
  EXPECT_EQ(model.Ok(), CPatRgst::State::Open);
  EXPECT_EQ(messages(), std::vector<std::string>{sjis("登録文字が10を超えています。")});
  EXPECT_EQ(stored().size(), 1u);
  EXPECT_EQ(proposed, "x");
}

TEST_F(PatRgstTest, AutomaticModeRegistersOneCharacterWidenedOrStaysOpen) {
  EXPECT_EQ(open("A", CPatRgst::kModeAutomatic), CPatRgst::State::Registered);
  EXPECT_EQ(proposed, sjis("Ａ"));
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].codeString(), sjis("Ａ"));
  EXPECT_EQ(open(sjis("亜"), CPatRgst::kModeAutomatic), CPatRgst::State::Registered);

  // "AB" is two bytes, just like the accepted "亜": characters are counted, not bytes.
  EXPECT_EQ(open("AB", CPatRgst::kModeAutomatic), CPatRgst::State::Open);
  EXPECT_EQ(messages(), std::vector<std::string>{sjis("文字コードが正しくありません。")});
  EXPECT_EQ(stored().size(), 2u);
  // A recogniser that refuses: 51482, nothing reported as registered.
  recogniser.registerResult = 0;
  EXPECT_EQ(open(sjis("亜"), CPatRgst::kModeAutomatic), CPatRgst::State::Open);
  EXPECT_EQ(messages().back(), sjis("ファイルが書き込めません。"));
  EXPECT_EQ(proposed, sjis("亜"));
}

TEST_F(PatRgstTest, AFullDictionaryIsRefusedUntilAnotherIsChosen) {
  std::vector<PatternRecord> full(kUserPatternLimit);
  for (std::size_t i = 0; i < full.size(); ++i) full[i].id = static_cast<std::uint16_t>(i);
  // The records are written behind the model's back, so the count of 5000 shows that Init() takes
  // it from the file afresh.
  ASSERT_TRUE(compound::replaceStreams(path, {{kImageStream, serialisePatternBlock(full)}}));
  ASSERT_EQ(open(sjis("亜")), CPatRgst::State::Open);
  EXPECT_EQ(model.countText(), "5000");
  EXPECT_EQ(model.Ok(), CPatRgst::State::Open);
  EXPECT_EQ(messages(), std::vector<std::string>{sjis("学習文字登録数がいっぱいです。ファイルを変更してください。")});
  EXPECT_EQ(open(sjis("亜"), CPatRgst::kModeAutomatic), CPatRgst::State::Open);

  host.choice = scratch.file("second.upt");
  model.ChangeDictionary();
  EXPECT_EQ(host.asked, path);
  EXPECT_EQ(model.dictionaryPath(), *host.choice);
  EXPECT_EQ(model.countText(), "0");
  EXPECT_EQ(model.Ok(), CPatRgst::State::Registered);
  // One refresh comes from the change of dictionary and one from the registration; the refused
  // attempts add none.
  EXPECT_EQ(host.updates, 2);
}

TEST_F(PatRgstTest, ADictionaryFailingToLoadLeavesTheOldOneInForce) {
  ASSERT_EQ(open(sjis("亜")), CPatRgst::State::Open);
  // Makes the recogniser refuse the new dictionary, after which model and `patterns` must both
  // name the old path again.
  recogniser.changeResult = 0;
  host.choice = scratch.file("other.upt");
  model.ChangeDictionary();
  EXPECT_EQ(model.dictionaryPath(), path);
  EXPECT_EQ(patterns.GetUserPatternFile(), path);
  EXPECT_EQ(host.updates, 1) << "the pane is refreshed in every case";
  // Cancelled choice: nothing changes either.
  host.choice.reset();
  model.ChangeDictionary();
  EXPECT_EQ(model.dictionaryPath(), path);
  EXPECT_EQ(host.updates, 2);
}

}  // namespace
}  // namespace quvel::app
