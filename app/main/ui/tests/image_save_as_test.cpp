// The image window's save-as (1299) in the program's main window: a page
// drawn in IPA Gothic opened, saved through the page-image save dialog as
// PNG and as LZW TIFF, and both files read back through the image layer
// equal to the page (skipped without the face).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <cstring>
#include <filesystem>

#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "app/core/ui/image_file_dialogs.h"
#include "app/imageview/image_save_commands.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/main/ui/tests/rendered_page_window.h"
#include "engine/frame/fixtures/recognition_page.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;

// Chooses type `index` of the save dialog that is up, names `path` and
// presses Save.
void answerSaveDialog(int index, const std::string& path) {
  QTimer::singleShot(0, [index, path] {
    auto* dialog = dynamic_cast<ImageSaveDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    types->setCurrentIndex(index);
    emit types->activated(index);
    emit types->textActivated(types->currentText());
    dialog->setNameText(QString::fromStdString(path));
    dialog->accept();
  });
}

// The pixels of `a` and `b` are the same (padding bits past the width left
// out).
bool samePixels(const CPICT_INFO& a, const CPICT_INFO& b) {
  if (a.width != b.width || a.height != b.height || a.bitsPerPixel != b.bitsPerPixel) return false;
  const std::size_t bits = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.bitsPerPixel);
  for (std::int32_t y = 0; y < a.height; ++y) {
    const std::uint8_t* ra = a.pixels + static_cast<std::size_t>(y) * a.bytesPerRow;
    const std::uint8_t* rb = b.pixels + static_cast<std::size_t>(y) * b.bytesPerRow;
    if (std::memcmp(ra, rb, bits / 8) != 0) return false;
    if (bits % 8 != 0) {
      const auto mask = static_cast<std::uint8_t>(0xFF << (8 - bits % 8));
      if ((ra[bits / 8] & mask) != (rb[bits / 8] & mask)) return false;
    }
  }
  return true;
}

class ImageSaveAs : public test::RenderedPageWindowTest {};

TEST_F(ImageSaveAs, RenderedPageAsPngAndLzwTiffReadsBackEqual) {
  rp::Page page;
  rp::renderPage(*face_, page);
  const fs::path file = test::writePng(page.image, home_->root() / "page.png");
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0);
  PictureHolder shown;
  ASSERT_TRUE(ConvertDibHandleToPict(frame_->ImageDoc().image(), &shown.p));

  struct Case {
    int type;  // position in the dialog's type list
    const char* name;
    std::int16_t fileType;
  };
  for (const Case& c : {Case{12, "saved.png", kPictFilePng}, Case{5, "saved.tif", kPictFileTiff}}) {
    const std::string path = (home_->root() / c.name).string();
    answerSaveDialog(c.type, path);
    EXPECT_TRUE(frame_->OnCommand(kCmdSavePageImageAs)) << c.name;
    ASSERT_TRUE(fs::exists(path)) << c.name;
    PictureHolder read;
    read.p.filePath = path.c_str();
    ASSERT_EQ(LoadImageFileProc(&read.p, 0, 0), kImgOk) << c.name;
    EXPECT_EQ(read.p.saveFileType, c.fileType) << c.name;
    if (c.fileType == kPictFileTiff) {
      EXPECT_EQ(read.p.tiffCompression, kTiffCompressionLzw);
    }
    EXPECT_TRUE(samePixels(read.p, shown.p)) << c.name;
    read.p.filePath = nullptr;
  }
}

}  // namespace
}  // namespace quvel::app
