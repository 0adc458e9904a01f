// The automation object's page, area and page-image methods called from
// outside, on a private session bus (ctest runs this binary under
// dbus-run-session with session-bus.conf; label "data"): the bus starts the
// program of this build tree offscreen; the pages are small drawn images,
// and what a method did to a page is read back through the page saves.

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/fixtures/program_run.h"
#include "app/main/ui/tests/automation_client.h"
#include "app/main/ui/tests/page_png.h"
#include "platform/base/cp932.h"
#include "platform/profile/profile_store.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using fixtures::fileText;
using test::n;
using test::s;

// The drawn page: its size and resolution.
constexpr int kPageWidth = 1200;
constexpr int kPageHeight = 800;
constexpr int kPageDpi = 300;
// Format codes of the page saves.
constexpr int kPng = 12;

// A 1-bit page with a few black blocks, saved as a PNG at `file`.
fs::path writeBlockPage(const fs::path& file) {
  QImage page = test::blankMonoPage(kPageWidth, kPageHeight);
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      // Blocks in rows, and one mark in the top left corner that tells a
      // turn from its mirror.
      const bool block = (y / 40) % 3 == 1 && (x / 60) % 4 != 3 && x > 100 && x < 1100;
      const bool corner = x < 50 && y < 30;
      if (block || corner) page.setPixel(x, y, 1);
    }
  }
  return test::savePng(page, kPageDpi, file);
}

QSize imageSize(const fs::path& file) { return QImage(QString::fromStdString(file.string())).size(); }

class AutomationPages : public test::AutomationBusTest {
 protected:

  // The drawn page opened as the program's page.
  void openPage() {
    const fs::path png = writeBlockPage(run_->home() / "page.png");
    ASSERT_FALSE(png.empty());
    ASSERT_EQ(number("OcrFileRead", {s(png)}), 0);
  }
  // Area edits not laid out at once: a new area is an area of its own
  // (the program's default lays the rectangle out into areas).
  void presetAreasWithoutImmediateLayout() {
    const fs::path folder = run_->home() / ".config/Varnholt/Quorvel PRO";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    profile::ProfileStore store(folder / "profile.ini");
    const std::string section = utf8ToCp932("認識条件", Unconvertible::Replace).value_or("");
    ASSERT_TRUE(store.writeInt(section, "ImmediateLayoutMode", 0)) << store.lastError();
  }
  fs::path file(const char* name) const { return run_->home() / name; }
  // The current page saved as PNG at `name`: the file, empty on failure.
  fs::path savedPage(const char* name) {
    return number("OcrSaveImage", {n(kPng), s(file(name))}) == 0 ? file(name) : fs::path();
  }
  // The current area saved at `name` with `divisor`: the file, empty on
  // failure.
  fs::path savedArea(const char* name, int divisor) {
    return number("SaveSelectImage", {n(divisor), s(file(name))}) == 0 ? file(name) : fs::path();
  }
};

struct Case {
  const char* method;
  QVariantList arguments;
  int result;
};

TEST_F(AutomationPages, WithoutAPageTheImageMethodsFailAndThePostedCommandsReturnAtOnce) {
  const fs::path out = file("out.png");
  const std::vector<Case> cases = {
      {"DeleteField", {}, -1},
      {"DeleteAllField", {}, -1},
      {"AddField", {n(10), n(10), n(50), n(50)}, -1},
      {"ModifyField", {n(10), n(10), n(50), n(50)}, -1},
      // Quarter and half turns answer 0 with or without a page.
      {"RotateImage", {n(90)}, 0},
      {"RotateImage", {n(0)}, -1},
      {"RotateImage", {n(45)}, -1},
      {"SkewImage", {}, -1},
      {"SkewImageEx", {n(100), n(3)}, -1},
      {"SkewImage2", {n(1)}, -1},
      {"RemoveNoise", {n(1)}, -1},
      {"SaveSelectImage", {n(1), s(out)}, -1},
      {"OcrSaveImage", {n(kPng), s(out)}, -1},
      {"OcrSaveLayoutImage", {n(kPng), s(out)}, -1},
      {"DeleteImage", {n(0)}, -1},
      {"DeleteTextWnd", {}, -1},
      {"DeleteAllImage", {}, 0},
      {"OcrLayout", {}, -1},
      {"OcrAnalize", {}, -1},
      // No folder watching here: a stop finds nothing watched.
      {"DoFolderWatch", {n(2), n(0)}, -12},
      {"DoFolderWatch", {n(1), n(0)}, -1},
      {"OcrSelectScanner", {}, 0},
      {"PropSet", {}, 0},
      // No scanner.
      {"OcrScan", {}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(number(c.method, c.arguments), c.result) << c.method;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(number("ShowProperty", {n(0)}), 0);
}

TEST_F(AutomationPages, OtherAnglesAndNoiseSizesLeaveThePageAndQuarterTurnsUndoEachOther) {
  openPage();
  const fs::path before = savedPage("before.png");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(imageSize(before), QSize(kPageWidth, kPageHeight));

  for (const Case& c : std::vector<Case>{{"RotateImage", {n(45)}, -1},
                                         {"RotateImage", {n(-90)}, -1},
                                         {"RemoveNoise", {n(5)}, -1},
                                         {"RemoveNoise", {n(0)}, -1}}) {
    EXPECT_EQ(number(c.method, c.arguments), c.result) << c.method;
  }
  const fs::path unchanged = savedPage("unchanged.png");
  ASSERT_FALSE(unchanged.empty());
  EXPECT_EQ(fileText(unchanged), fileText(before));

  // A quarter turn one way and one the other way give the page back.
  ASSERT_EQ(number("RotateImage", {n(90)}), 0);
  const fs::path turned = savedPage("turned.png");
  ASSERT_FALSE(turned.empty());
  EXPECT_EQ(imageSize(turned), QSize(kPageHeight, kPageWidth));
  ASSERT_EQ(number("RotateImage", {n(270)}), 0);
  // The save replaces an existing file without asking.
  ASSERT_EQ(savedPage("turned.png"), turned);
  EXPECT_EQ(fileText(turned), fileText(before));
}

TEST_F(AutomationPages, AreasAreAddedWithTheirCornersInOrderMovedSavedAndDeleted) {
  presetAreasWithoutImmediateLayout();
  openPage();
  ASSERT_EQ(number("DeleteAllField"), 0);
  EXPECT_EQ(number("SaveSelectImage", {n(1), s(file("none.bmp"))}), -9);

  // Corners given the other way round make the same area.
  EXPECT_GT(number("AddField", {n(300), n(400), n(100), n(200)}), 0);
  const fs::path reversed = savedArea("reversed.bmp", 1);
  ASSERT_FALSE(reversed.empty());
  const QSize areaSize = imageSize(reversed);
  EXPECT_GE(areaSize.width(), 200);
  EXPECT_LE(areaSize.width(), 201);
  EXPECT_EQ(areaSize.width(), areaSize.height());
  EXPECT_GT(number("AddField", {n(100), n(200), n(300), n(400)}), 0);
  const fs::path ordered = savedArea("ordered.bmp", 1);
  ASSERT_FALSE(ordered.empty());
  EXPECT_EQ(fileText(ordered), fileText(reversed));

  // Zero width or height, or a corner off the page: nothing added.
  for (const Case& c : std::vector<Case>{{"AddField", {n(100), n(200), n(100), n(400)}, -1},
                                         {"AddField", {n(100), n(200), n(300), n(200)}, -1},
                                         {"AddField", {n(-5), n(0), n(50), n(50)}, -2},
                                         {"AddField", {n(0), n(0), n(kPageWidth + 1), n(50)}, -2},
                                         {"ModifyField", {n(400), n(500), n(400), n(600)}, -1},
                                         {"ModifyField", {n(0), n(0), n(50), n(kPageHeight + 1)}, -2}}) {
    EXPECT_EQ(number(c.method, c.arguments), c.result) << c.method;
  }
  const fs::path still = savedArea("still.bmp", 1);
  ASSERT_FALSE(still.empty());
  EXPECT_EQ(fileText(still), fileText(reversed));

  EXPECT_EQ(number("ModifyField", {n(500), n(600), n(400), n(500)}), 0);
  const fs::path moved = savedArea("moved.bmp", 1);
  ASSERT_FALSE(moved.empty());
  EXPECT_LE(imageSize(moved).width(), 101);
  EXPECT_GE(imageSize(moved).width(), 100);

  // A divisor below 1 saves as 1 does, one beyond 1000 as 1000 does.
  for (const auto& [divisor, same] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {5000, 1000}}) {
    const fs::path given = savedArea("given.bmp", divisor);
    const fs::path clamped = savedArea("clamped.bmp", same);
    ASSERT_FALSE(given.empty()) << divisor;
    ASSERT_FALSE(clamped.empty()) << divisor;
    EXPECT_EQ(fileText(given), fileText(clamped)) << divisor;
  }

  EXPECT_EQ(number("DeleteField"), 0);
  EXPECT_EQ(number("DeleteAllField"), 0);
  EXPECT_EQ(number("DeleteField"), -1);
  EXPECT_EQ(number("SaveSelectImage", {n(1), s(file("none.bmp"))}), -9);
  EXPECT_FALSE(fs::exists(file("none.bmp")));
}

TEST_F(AutomationPages, APageIsLaidOutItsLayoutImageSavedAndItIsDeletedWithoutAQuestion) {
  openPage();
  EXPECT_EQ(number("OcrLayout"), 0);
  EXPECT_EQ(number("OcrSaveLayoutImage", {n(kPng), s(file("layout.png"))}), 0);
  EXPECT_FALSE(imageSize(file("layout.png")).isEmpty());
  // No result yet; the page stays.
  EXPECT_EQ(number("DeleteTextWnd"), 0);
  ASSERT_FALSE(savedPage("page-kept.png").empty());

  EXPECT_EQ(number("DeleteImage", {n(0)}), 0);
  EXPECT_EQ(number("DeleteImage", {n(0)}), -1);
  EXPECT_EQ(number("OcrSaveImage", {n(kPng), s(file("gone.png"))}), -1);
  EXPECT_FALSE(fs::exists(file("gone.png")));
}

}  // namespace
}  // namespace quvel::app
