// The thumbnail preview pane and pictures of the image utilities for
// review: the placeholder and a candidate menu picture (with
// $QUVEL_SCREENSHOT_DIR set, there; else in the build's screenshots
// folder).

#include "app/core/ui/thumbnail_preview.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <filesystem>

#include "app/core/picture_holder.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/candidate_menu_bitmap.h"
#include "app/core/ui/tests/screenshot_file.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

using test::screenshotPath;

// A grey page with a dark band across its top, as PNG.
std::string writePage(const std::filesystem::path& path) {
  PictureHolder page;
  page.p.width = 300;
  page.p.height = 400;
  page.p.bitsPerPixel = 8;
  page.p.xResolution = page.p.yResolution = 200;
  EXPECT_EQ(CreateNewImageToCPictInfo(&page.p), kImgOk);
  for (int y = 0; y < page.p.height; ++y)
    for (int x = 0; x < page.p.width; ++x) page.p.pixels[y * page.p.bytesPerRow + x] = y < 100 ? 30 : 230;
  std::filesystem::create_directories(path.parent_path());
  const std::string file = path.string();
  page.p.filePath = file.c_str();
  page.p.saveFileType = kPictFilePng;
  EXPECT_EQ(SaveImageFileProc(&page.p), kImgOk);
  page.p.filePath = nullptr;
  return file;
}

TEST(ThumbnailPreview, ShowsTheThumbnailFittedAndCentred) {
  test::TestHome home;
  home.setVariable("XDG_CACHE_HOME", (home.root() / "cache").string());
  ThumbnailPreviewWidget pane;
  pane.resize(160, 160);
  ASSERT_TRUE(pane.showImage(writePage(home.root() / "page.png"), true));
  EXPECT_FALSE(pane.placeholderShown());
  const QImage shot = pane.grab().toImage();
  // 120 x 160 centred: 20 pixels of button face either side.
  const QColor face = pane.palette().color(QPalette::Button);
  EXPECT_EQ(shot.pixelColor(10, 80), face);
  EXPECT_EQ(shot.pixelColor(150, 80), face);
  EXPECT_LT(shot.pixelColor(80, 10).value(), 60);   // the dark band
  EXPECT_GT(shot.pixelColor(80, 120).value(), 200);
  EXPECT_FALSE(pane.showImage((home.root() / "scan").string(), true));
}

TEST(ImageScreenshots, ThumbnailPlaceholder) {
  ThumbnailPreviewWidget pane;
  pane.resize(180, 140);
  pane.drawPlaceholder(Rect{0, 0, 180, 140});
  EXPECT_TRUE(pane.placeholderShown());
  const QImage shot = pane.grab().toImage();
  // Black text in the middle, the face colour at the edges.
  bool dark = false;
  for (int x = 40; x < 140 && !dark; ++x) dark = shot.pixelColor(x, 70).value() < 100;
  EXPECT_TRUE(dark);
  EXPECT_EQ(shot.pixelColor(2, 2), pane.palette().color(QPalette::Button));
  EXPECT_TRUE(shot.save(screenshotPath("thumbnail-placeholder")));
}

TEST(ImageScreenshots, CandidateMenuBitmap) {
  const std::string label = "1";
  const QPixmap bitmap = CreateCandidateMenuBitmap(nullptr, 16, utf8ToCp932("ＭＳ Ｐゴシック").value(),
                                                   utf8ToCp932("漢").value(), &label, QColor(0, 0, 160), false);
  ASSERT_FALSE(bitmap.isNull());
  // Enlarged four times so the frame lines can be seen.
  const QImage large = bitmap.toImage().scaled(bitmap.size() * 4, Qt::KeepAspectRatio, Qt::FastTransformation);
  EXPECT_TRUE(large.save(screenshotPath("candidate-menu-bitmap")));
}

}  // namespace
}  // namespace quvel::app
