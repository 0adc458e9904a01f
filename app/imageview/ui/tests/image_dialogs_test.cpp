// The two skew dialogs offscreen: the spread dialog's preview, geometry and
// clicks; the reference-line dialog over the image commands (radio
// buttons, a refused line, OK and Cancel). With $QUVEL_SCREENSHOT_DIR set
// both are pictured over a page (manual-rotation-dialog.png,
// spread-skew-dialog.png; scripts/screenshots.sh).

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "app/core/ui/dib_painting.h"
#include "app/imageview/fixtures/fake_image_command_host.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/tests/image_doc_fixture.h"
#include "app/imageview/ui/manual_rotation_dialog.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/imageview/ui/skew_dialog.h"
#include "app/imageview/ui/tests/fake_view_host.h"
#include "platform/base/dib.h"

namespace quvel::app {
namespace {

// A page to show: the one $QUVEL_SCREENSHOT_PAGE names, else lines of
// "text" drawn here, turned by `degrees`.
QImage pageImage(int width, int height, double degrees) {
  QImage page(width, height, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter p(&page);
  if (const char* path = std::getenv("QUVEL_SCREENSHOT_PAGE"); path != nullptr && *path != '\0') {
    const QImage text(QString::fromUtf8(path));
    if (!text.isNull()) {
      p.translate(width / 2.0, height / 2.0);
      p.rotate(degrees);
      p.drawImage(QRectF(-width / 2.0, -height / 2.0, width, height), text);
      return page;
    }
  }
  p.translate(width / 2.0, height / 2.0);
  p.rotate(degrees);
  for (int half = 0; half < 2; ++half) {
    for (int row = 0; row < 14; ++row) {
      const double x = -width / 2.0 + width * 0.06 + half * width / 2.0;
      p.fillRect(QRectF(x, -height * 0.4 + row * height * 0.055, width * 0.38, height * 0.02), Qt::black);
    }
  }
  return page;
}

UniqueGHandle dibOfImage(const QImage& image, int bits) {
  return UniqueGHandle(BitmapToDib(image, kDibCompressionNone, bits));
}

void saveScreenshot(const QImage& image, const char* name) {
  const char* out = std::getenv("QUVEL_SCREENSHOT_DIR");
  if (out == nullptr || *out == '\0') return;
  ASSERT_TRUE(image.save(QString::fromUtf8(out) + "/" + name));
}

// The page shown at 1/4 with `dialog` drawn over it at `at`.
QImage overPage(const QImage& page, QWidget& dialog, QPoint at) {
  QImage shot = page.scaled(page.width() / 4, page.height() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
  QPainter p(&shot);
  p.drawImage(at, dialog.grab().toImage());
  return shot;
}

// `view` as it shows now with `dialog` drawn over it where it stands.
QImage overView(QWidget& view, QWidget& dialog) {
  QImage shot = view.grab().toImage();
  QPainter p(&shot);
  p.drawImage(view.mapFromGlobal(dialog.mapToGlobal(QPoint(0, 0))), dialog.grab().toImage());
  return shot;
}

TEST(SpreadSkewDialog, PreviewSplitAndButtons) {
  const QImage page = pageImage(2480, 1760, 1.5);
  const UniqueGHandle dib = dibOfImage(page, 1);
  CSkewDlg dialog;
  dialog.SetSource(dib.get(), 2480, 1760);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QWidget* frame = dialog.PreviewFrame();
  EXPECT_EQ(frame->geometry(), QRect(1, 1, 158, 113));
  EXPECT_EQ(dialog.SplitColumn(), 77);
  auto* ok = dialog.findChild<QPushButton*>("1");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->pos(), QPoint(163, 5));
  EXPECT_EQ(dialog.width(), ok->width() + 158 + 8);

  // A release outside the preview leaves the split; inside it moves it.
  QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, QPoint(157, 20));
  EXPECT_EQ(dialog.SplitColumn(), 77);
  QTest::mouseMove(frame, QPoint(40, 30));
  EXPECT_EQ(dialog.Model().HoverColumn(), 40);
  QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, QPoint(80, 20));
  EXPECT_EQ(dialog.SplitColumn(), 80);
  const QImage shown = frame->grab().toImage();
  EXPECT_EQ(shown.pixelColor(80, 50), QColor(0, 255, 255));
  EXPECT_EQ(shown.pixelColor(40, 50), QColor(0, 255, 0));
  saveScreenshot(overPage(page, dialog, {120, 90}), "spread-skew-dialog.png");
  ok->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Model().SplitInPage(), 1280);
}

// The image window as the commands see it, with the real dialog.
class DialogCommandHost : public test::FakeImageCommandHost {
 public:
  using test::FakeImageCommandHost::FakeImageCommandHost;
  CManulRotDlg* dialog = nullptr;
  void OpenManualRotationDialog() override { dialog->Create(); }
  void CloseManualRotationDialog() override { dialog->hide(); }
};

class ManualRotationDialog : public test::ImageDocTest {
 protected:
  void SetUp() override {
    test::ImageDocTest::SetUp();
    doc_.TakeNewImage(dibOfImage(page_, 1).release(), 300);
    ASSERT_TRUE(doc_.RegisterNewImage(input("page.tif"), kPageSourceImageFile, nullptr));
    pageView_.resize(640, 460);
    pageView_.SetPageImage(doc_.image(), doc_.width(), doc_.height());
    pageView_.AttachImageCommands(&commands_);
    pageView_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pageView_));
    view_.dialog = &dialog_;
  }
  void TearDown() override {
    pageView_.AttachImageCommands(nullptr);
    test::ImageDocTest::TearDown();
  }
  // The left button drawn from `from` to `to` on the view.
  void drawLine(QPoint from, QPoint to) {
    QWidget* port = pageView_.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, from, port->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, port->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(port, &release);
  }
  QImage page_ = pageImage(2480, 1760, -2.0);
  test::FakeViewHost viewHost_;
  COcrDwView pageView_{viewHost_, 4};
  DialogCommandHost view_{host_.pages};
  ImageCommands commands_{doc_, engine_, view_};
  CManulRotDlg dialog_{commands_, &pageView_};
};

TEST_F(ManualRotationDialog, RadiosRefusalOkAndCancel) {
  view_.rotationBaseline = 1;
  commands_.StartReferenceLineTool();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
  EXPECT_TRUE(dialog_.IsVertical()) << "from RotationBaseline";
  dialog_.findChild<QRadioButton*>("1699")->click();
  EXPECT_FALSE(commands_.ReferenceVertical());
  auto* run = dialog_.findChild<QPushButton*>("1");
  ASSERT_NE(run, nullptr);

  // No line yet: refused, the dialog stays.
  run->click();
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_EQ(view_.messages, std::vector<std::string>{noSkewMessage()});
  EXPECT_EQ(view_.runMode, kRunModeManualRotation);

  // A line along the page's tilted text, drawn on the view at 1/4.
  dialog_.move(pageView_.mapToGlobal(QPoint(300, 250)));
  drawLine({30, 84}, {570, 65});
  ASSERT_NE(commands_.referenceLine(), nullptr);
  EXPECT_EQ(commands_.referenceLine()->state, 2);
  saveScreenshot(overView(pageView_, dialog_), "manual-rotation-dialog.png");
  run->click();
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(view_.runMode, 0);
  EXPECT_EQ(engine_.named("RotateImage"), std::vector<std::string>{"RotateImage(8)"});
  EXPECT_NEAR(engine_.lastAngle, std::atan(-19.0 / 540.0) * 180.0 / kSkewPi, 1e-9);
  EXPECT_EQ(commands_.referenceLine(), nullptr);

  // Cancel: the page stays, the run mode goes back to 0.
  const GHandle before = doc_.image();
  commands_.StartReferenceLineTool();
  ASSERT_TRUE(dialog_.isVisible());
  dialog_.findChild<QPushButton*>("2")->click();
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(doc_.image(), before);
  EXPECT_EQ(view_.runMode, 0);
}

}  // namespace
}  // namespace quvel::app
