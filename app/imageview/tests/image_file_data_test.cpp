// A rendered three-page TIFF opened through the image document with the
// engine started on the generated data set: every page registered and
// handed to the engine, the last one held by the engine and the document,
// and a page shown again from the page list (label "data").

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/dib_blocks.h"
#include "app/document/tests/engine_work_folder.h"
#include "app/imageview/page_engine.h"
#include "app/imageview/tests/image_doc_fixture.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace rp = recognitionpage;

class OpenedImageFile : public test::EngineWorkFolderTest {
 protected:
  OpenedImageFile() : EngineWorkFolderTest("image-doc") {}
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
};

TEST_F(OpenedImageFile, RegistersEveryPageThroughTheEngineAndShowsOneAgain) {
  REQUIRE_FACE(face, "ipa-gothic");
  rp::Page page;
  rp::renderPage(*face, page);
  // Three pages of different heights cut from the rendered one.
  std::vector<PictureHolder> pictures(3);
  for (int i = 0; i < 3; ++i) {
    const Rect part{0, 0, page.image.width - 1, page.image.height - 1 - i * 200};
    ASSERT_EQ(MakeSubPictImageFromPict(&page.image, &part, &pictures[static_cast<std::size_t>(i)].p), kImgOk);
  }
  const std::filesystem::path in = user_ / "in";
  std::filesystem::create_directories(in);
  const std::string path = (in / "form.tif").string();
  test::writeImageFile(path, pictures);

  test::FakeHost host;
  host.settings.file.noiseLevel = 2;
  DorvanePageEngine engine;
  COcrDwDoc doc(host, engine);
  bool ask = true;
  ASSERT_EQ(doc.OpenImageFile(path, ask, false, true, true, kPageSourceImageFile, nullptr), kOpenImageLoaded);
  ASSERT_EQ(host.pages.size(), 3u);
  EXPECT_TRUE(ui_.messages().empty());
  for (int i = 0; i < 3; ++i) {
    const PageRecord& record = host.pages.records()[static_cast<std::size_t>(i)];
    EXPECT_EQ(record.sourcePath, (work_ / ("formpage" + std::to_string(i + 1) + ".tif")).string());
    EXPECT_EQ(record.height, pictures[static_cast<std::size_t>(i)].p.height);
    EXPECT_EQ(record.dpi, page.image.xResolution);
    EXPECT_EQ(record.imageMode, 2);
  }
  // The engine and the document hold the last page.
  const CPICT_INFO* layout = GetLayoutImage();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->height, pictures[2].p.height);
  EXPECT_EQ(doc.height(), pictures[2].p.height);
  EXPECT_EQ(host.pages.GetCurPageId(), host.pages.records()[2].id);

  // Page 2 shown again from the page list.
  PageImageInfo info;
  ASSERT_EQ(host.pages.LoadPage(host.pages.records()[1].id, info), 1);
  EXPECT_EQ(doc.ShowPageImage(info), 1);
  EXPECT_EQ(doc.width(), pictures[1].p.width);
  EXPECT_EQ(doc.height(), pictures[1].p.height);
  EXPECT_EQ(doc.resolution(), page.image.xResolution);
  EXPECT_EQ(host.titles.back(), "formpage2");
}

}  // namespace
}  // namespace quvel::app
