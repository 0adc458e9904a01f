// A rendered three-page TIFF registered page by page as the image document
// does, one page laid out by the engine and its field file saved and loaded
// through the page list, and the same file checked again, with the
// generated data set.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/core/dib_blocks.h"
#include "app/core/folder_slots.h"
#include "app/core/page_image_files.h"
#include "app/core/dib_pictures.h"
#include "app/core/headless_dialog_views.h"
#include "app/core/message_dialogs.h"
#include "app/core/picture_holder.h"
#include "app/document/page_list.h"
#include "app/document/page_registration.h"
#include "app/document/tests/engine_work_folder.h"
#include "app/document/tests/page_list_fixture.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "engine/frame/tests/started_engine.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;

class RegisteredTiffPages : public test::EngineWorkFolderTest {
 protected:
  RegisteredTiffPages() : EngineWorkFolderTest("page-list") {}
};

using test::readTiffPage;

TEST_F(RegisteredTiffPages, ThreePagesAreRegisteredLaidOutAndRecognisedAsTakenOnTheNextOpen) {
  REQUIRE_FACE(face, "ipa-gothic");
  rp::Page page;
  rp::renderPage(*face, page);
  const std::string tiff = (user_ / "in" / "report.tif").string();
  fs::create_directories(user_ / "in");
  test::writeBilevelTiff(tiff, page.image.width, page.image.height, page.image.xResolution, page.image.pixels,
                         static_cast<std::size_t>(page.image.bytesPerRow), 3);

  // Registration: each page under its own work name.
  CDrawListDlg list;
  PageRegistration registration(list, nullptr);
  registration.ClearPageSelection();
  for (int n = 1; n <= 3; ++n) {
    const UniqueGHandle image = readTiffPage(tiff, n);
    ASSERT_NE(image, nullptr) << n;
    const std::string source = (work_ / ("reportpage" + std::to_string(n) + ".tif")).string();
    PageImageDescription description{image.get(), {static_cast<std::int16_t>(page.image.width),
                                                    static_cast<std::int16_t>(page.image.height)},
                                     page.image.xResolution, source, 0, kPageSourceImageFile, 0};
    ASSERT_GT(registration.AddPageFromImage(description), 0) << n;
  }
  EXPECT_EQ(registration.PageSelection(), (std::vector<std::int16_t>{1, 2, 3}));
  for (int id = 1; id <= 3; ++id) {
    PageImageInfo info;
    ASSERT_EQ(list.GetPageImageInfo(id, info, false, true), 1) << id;
    const UniqueGHandle image(info.image);
    GLockGuard lock(image.get());
    EXPECT_EQ(GetDibWidth(lock.data()), page.image.width);
    EXPECT_EQ(std::abs(GetDibHeight(lock.data())), page.image.height);
    EXPECT_TRUE(fs::exists(drwPathOf(info.path))) << "ruled lines beside the image";
  }

  // Page 2 laid out from its work image and its field file saved.
  PageImageInfo loaded;
  ASSERT_EQ(list.LoadPage(2, loaded), 1);
  const UniqueGHandle pageImage(loaded.image);
  EXPECT_EQ(loaded.path, (work_ / "reportpage2.tif").string());
  Fld* areas = test::layOutTextArea(pageImage.get(), page);
  ASSERT_NE(areas, nullptr);
  const int laidOut = numberOfFlds(areas);
  ASSERT_GT(laidOut, 0);
  std::array<char, 256> name{"page two"};
  ASSERT_EQ(test::saveAreaState(list, areas, name.data(), 2), 1);
  EXPECT_TRUE(fs::exists(work_ / "FLD" / "reportpage2.fld"));

  // Loading page 2 again gives its areas back into the list's area state.
  std::array<char, 256> readName{};
  PageImageInfo fresh;
  fresh.areaData = readName.data();
  list.SetCurFldState(fresh);
  PageImageInfo again;
  ASSERT_EQ(list.LoadPage(2, again), 1);
  const UniqueGHandle againImage(again.image);
  Fld* read = again.areaList;
  EXPECT_EQ(read, list.CurAreaList());
  EXPECT_EQ(numberOfFlds(read), laidOut);
  EXPECT_EQ(again.areaCount, 2);
  EXPECT_STREQ(readName.data(), "page two");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->x1, areas->x1);
  EXPECT_EQ(read->y2, areas->y2);
  freeFldList(&read);
  freeFldList(&areas);

  // Opening the same file again asks about each of its pages.
  HeadlessDialogViews views;
  list.setMessages({&views, nullptr, ""});
  for (int i = 0; i < 3; ++i) views.answer(kIdOk);
  bool ask = true;
  EXPECT_EQ(list.CheckInputFileRegistered(tiff, ask, true), kInputFileSkipped);
  ASSERT_EQ(views.modalDialogs().size(), 3u);
  for (const auto& dialog : views.modalDialogs()) EXPECT_NE(dialog.face.control(CJudge2Dlg::kIdIgnoreAll), nullptr);
}

}  // namespace
}  // namespace quvel::app
