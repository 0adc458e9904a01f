// Extension tables, system probes, rectangles and window placements.

#include <gtest/gtest.h>

#include "app/core/output_extensions.h"
#include "app/core/profile_access.h"
#include "app/core/system_probes.h"
#include "app/core/tests/test_home.h"
#include "app/core/window_placement.h"

namespace quvel::app {
namespace {

// Pins the results of free functions that need little setup: disk and library probes, extension
// lookups, a strict rectangle test and the text form of window placements. The extension and
// rectangle tests walk local case tables and print the failing case. Placements are checked first
// as plain text, then saved to and loaded from the program's profile, which takes a TestHome so
// that the saves land in a temporary one.
TEST(SystemProbes, DiskSpaceOfAFileSystem) {
  EXPECT_TRUE(IsDiskSpaceEnough("/tmp", 1));
  // The file need not exist as long as its folder does; the last check shows that a missing folder
  // gives false.
  EXPECT_TRUE(IsDiskSpaceEnough("/tmp/a-file-not-made-yet.txt", 1));
  // The largest 64-bit request must be refused, so arithmetic on it must not wrap round to a small
  // number.
  EXPECT_FALSE(IsDiskSpaceEnough("/tmp", UINT64_MAX));
  EXPECT_FALSE(IsDiskSpaceEnough("/no-such-folder/x/y.txt", 1));
}

TEST(OutputExtensions, TheTwoTablesDifferWhereTheyShould) {
  struct Case {
    int kind;
    const char* copy;
    const char* transfer;
  } const cases[] = {
      {2, ".rtf", ".rtf"},   {6, ".xls", ".xls"},     {13, ".xsn", ".txt"}, {91, ".txt", ".rtf"},
      {93, ".xdw", ".txt"},  {94, ".pdf", ".pdf"},    {98, ".xml", ".txt"}, {99, ".quv", ".txt"},
      {101, ".docx", ".docx"}, {105, ".txt", ".pdf"}, {106, ".epub", ".epub"}, {1, ".txt", ".txt"},
      {10, ".txt", ".txt"},  {-4, ".txt", ".txt"},
  };
  // The two functions part at kinds 13, 91, 93, 98, 99 and 105: kind 91 gives .txt for a copy but
  // .rtf for a transfer. Kind -4 shows that a negative kind gets .txt and no error.
  for (const auto& c : cases) {
    EXPECT_EQ(CopyOutputExtension(c.kind), c.copy) << c.kind;
    EXPECT_EQ(GetOutputExtension(c.kind), c.transfer) << c.kind;
  }
  // Image kinds are a numbering of their own: 10 is .pdf here but .txt in the table above.
  for (auto [kind, extension] : {std::pair{1, ".bmp"}, {2, ".tif"}, {10, ".pdf"}, {11, ".jpg"}, {12, ".png"},
                                 {30, ".xdw"}, {13, ".tif"}}) {
    EXPECT_EQ(CopyImageExtension(kind), extension) << kind;
  }
}

TEST(SystemProbes, KindVersionsAndLibraries) {
  EXPECT_EQ(GetOsKind(), 6);
  // Starts at -1 so that the 0 expected below proves the call wrote it.
  int minor = -1;
  EXPECT_EQ(GetOsVersion(&minor), 10);
  EXPECT_EQ(minor, 0);
  EXPECT_EQ(GetOsVersion(nullptr), 10);
  // The major version sits in the high 16 bits and the minor in the low ones: 5 * 65536 + 82 =
  // 327762. The value 0 stands for both a missing library and one without the version function.
  EXPECT_EQ(GetDllVersion(QUVEL_VERSIONED_LIBRARY), (5u << 16) | 82u);
  EXPECT_EQ(GetDllVersion("libm.so.6"), 0u) << "no DllGetVersion";
  EXPECT_EQ(GetDllVersion("libquvel-no-such-library.so"), 0u);
}

TEST(SystemProbes, RectInsideOnlyStrictly) {
  const Rect outer{10, 10, 100, 100};
  // Each false case changes one edge of {11, 11, 99, 99}: four touch an outer edge, four cross it.
  struct Case {
    Rect inner;
    bool inside;
  } const cases[] = {
      {{11, 11, 99, 99}, true},   {{10, 11, 99, 99}, false}, {{11, 10, 99, 99}, false},
      {{11, 11, 100, 99}, false}, {{11, 11, 99, 100}, false}, {{11, 11, 120, 99}, false},
      {{0, 11, 99, 99}, false},   {{11, 11, 99, 130}, false}, {{11, 0, 99, 99}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRectInside(outer, c.inner), c.inside) << c.inner.x1 << "," << c.inner.x2;
}

TEST(WindowPlacementText, RoundTripAndRefusals) {
  const WindowPlacement p{2, 3, -1, -1, -8, -30, 100, 120, 900, 700};
  EXPECT_EQ(formatWindowPlacement(p), "2,3,-1,-1,-8,-30,100,120,900,700");
  EXPECT_EQ(formatWindowPlacement(p, 4), "2,3,-1,-1,-8,-30,100,120,900,700,4");
  EXPECT_EQ(parseWindowPlacement("2,3,-1,-1,-8,-30,100,120,900,700"), p);
  // A blank after a comma and text after the tenth number are tolerated.
  EXPECT_EQ(parseWindowPlacement("2, 3,-1,-1,-8,-30,100,120,900,700 tail"), p);
  std::int32_t zoom = 0;
  EXPECT_EQ(parseWindowPlacement("2,3,-1,-1,-8,-30,100,120,900,700,4", &zoom), p);
  EXPECT_EQ(zoom, 4);
  // In turn: no text, nine numbers, a field that is no number, and a number too large for 32 bits.
  for (const char* bad : {"", "2,3,-1,-1,-8,-30,100,120,900", "2,3,x,-1,-8,-30,100,120,900,700",
                          "2,3,-1,-1,-8,-30,100,120,900,99999999999"}) {
    EXPECT_EQ(parseWindowPlacement(bad), std::nullopt) << bad;
  }
  // Passing a zoom pointer makes the eleventh number compulsory, so text that parses without the
  // pointer is refused with it.
  EXPECT_EQ(parseWindowPlacement("2,3,-1,-1,-8,-30,100,120,900,700", &zoom), std::nullopt) << "no zoom";
}

TEST(WindowPlacementProfile, SavedAndLoadedUnderSettings) {
  test::TestHome home;
  WindowPlacement p{0, 1, -1, -1, -1, -1, 10, 20, 810, 620};
  WindowPlacement read;
  std::int32_t zoom = -5;
  EXPECT_FALSE(LoadWindowPlacement(read)) << "nothing saved yet";
  EXPECT_FALSE(LoadImageWindowPlacement(read, zoom));
  EXPECT_EQ(zoom, -5);

  ASSERT_TRUE(SaveWindowPlacement(p));
  ASSERT_TRUE(SaveImageWindowPlacement(p, 3));
  // The exact text and key names are pinned, because a change to either would lose positions
  // already saved.
  EXPECT_EQ(readProfileString("Settings", "WindowPos"), "0,1,-1,-1,-1,-1,10,20,810,620");
  EXPECT_EQ(readProfileString("Settings", "ImageWindowPos"), "0,1,-1,-1,-1,-1,10,20,810,620,3");
  ASSERT_TRUE(LoadWindowPlacement(read));
  EXPECT_EQ(read, p);
  ASSERT_TRUE(LoadImageWindowPlacement(read, zoom));
  EXPECT_EQ(zoom, 3);
}

}  // namespace
}  // namespace quvel::app
