// Image files registered as pages: every page of a multi-page TIFF in
// order with its size and resolution, and an unreadable file named.

#include "app/shell/page_image_loading.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/folder_slots.h"
#include "app/core/tests/test_home.h"
#include "app/document/page_list.h"
#include "app/document/page_registration.h"
#include "platform/base/cp932.h"
#include "platform/imageio/imageio.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app::shell {
namespace {

namespace fs = std::filesystem;

class PageLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    // The slots must be set up before the work folder can be stored in one; TearDown frees them
    // again.
    InitFolderSlots();
    fs::create_directories(home_.root() / "work");
    ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, (home_.root() / "work").string()));
  }
  void TearDown() override { FreeFolderSlots(); }

  // A blank 1-bit page of `width` x `height` at `dpi`, appended to the
  // open multi-page TIFF.
  static void appendPage(int width, int height, int dpi) {
    CPICT_INFO picture;
    InitCPictInfo(&picture);
    picture.width = width;
    picture.height = height;
    picture.bitsPerPixel = 1;
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(CreateNewImageToCPictInfo(&picture), kImgOk);
    // The three resolutions are set after the image has been created and before it is appended, so
    // that the file carries them.
    picture.xResolution = picture.yResolution = picture.workResolution = static_cast<std::int16_t>(dpi);
    EXPECT_EQ(AppendToMultiPageTiffFileFromCPict(&picture), kImgOk);
    ClearCPictInfo(&picture);
  }

  test::TestHome home_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scoped_{ui_};
  CDrawListDlg pages_;
  // Takes pages_, which must therefore be declared before it.
  PageRegistration registration_{pages_, nullptr};
};

TEST_F(PageLoading, EveryPageOfAFileBecomesAPage) {
  const fs::path file = home_.root() / "two.tif";
  // The open TIFF is not passed to the append calls, so opening, appending and closing have to
  // follow one another in this order, one file at a time.
  ASSERT_EQ(MTIFFOpen(file.string().c_str()), kImgOk);
  appendPage(200, 300, 200);
  appendPage(120, 80, 400);
  ASSERT_EQ(MTIFFClose(), kImgOk);
  std::vector<int> ids;
  ASSERT_EQ(registerImageFilePages(file.string(), registration_, ids), kPagesRegistered);
  // Must stop the test on failure, because ids[0] and ids[1] are read below.
  ASSERT_EQ(ids.size(), 2u);
  PageRecord first, second;
  ASSERT_EQ(pages_.GetPageRecord(ids[0], first), 1);
  ASSERT_EQ(pages_.GetPageRecord(ids[1], second), 1);
  // The two pages differ in size and resolution, 200 x 300 at 200 dpi and 120 x 80 at 400, so
  // swapped pages or a first page read twice would show here.
  EXPECT_EQ(first.width, 200);
  EXPECT_EQ(first.dpi, 200);
  EXPECT_EQ(second.height, 80);
  EXPECT_EQ(second.dpi, 400);
  EXPECT_EQ(first.sourcePath, file.string());
  // The new pages also become the registration's selection, in file order.
  EXPECT_EQ(registration_.PageSelection(), (std::vector<std::int16_t>{static_cast<std::int16_t>(ids[0]),
                                                                      static_cast<std::int16_t>(ids[1])}));
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(PageLoading, AnUnreadableFileIsNamed) {
  // An empty file and one with text in place of image data; the same path is rewritten in the
  // second round.
  for (const char* bytes : {"", "not an image at all"}) {
    const fs::path file = home_.root() / "broken.png";
    test::writeFile(file, bytes);
    std::vector<int> ids;
    EXPECT_EQ(registerImageFilePages(file.string(), registration_, ids), kPagesUnreadable);
    EXPECT_TRUE(ids.empty());
  }
  std::vector<int> ids;
  EXPECT_EQ(registerImageFilePages((home_.root() / "missing.png").string(), registration_, ids), kPagesUnreadable);
  // Two messages come from the loop and the third, at index 2, from the missing file.
  ASSERT_EQ(ui_.messages().size(), 3u);
  EXPECT_EQ(cp932ToUtf8(ui_.messages()[2].text).value_or(""), (home_.root() / "missing.png").string() + " は読めません。");
  EXPECT_EQ(pages_.size(), 0u);
}

}  // namespace
}  // namespace quvel::app::shell
