// The template dialog and the overlay on Qt: widgets named by control id
// that follow the model and pass the user's input to it, exclusive-or
// drawing that a second pass undoes, and the pictures
// template-dialog-register.png, template-dialog-read.png and
// template-overlay.png in $QUVEL_SCREENSHOT_DIR.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <string>

#include "engine/templates/template_dialog.h"
#include "engine/templates/template_image_view.h"
#include "engine/templates/template_params.h"
#include "engine/templates/tests/template_test_util.h"
#include "platform/ui/headless_ui.h"
#include "platform/ui/qt/qt_engine_ui.h"
#include "platform/ui/qt/template_command_event.h"
#include "platform/ui/qt/template_dialog_widget.h"

namespace dorvane {
namespace {

namespace ui = quvel::ui;
using test::OwnedFlds;
using test::OwnedKeisen;

// Writes the widget's picture as `name` when screenshots are asked for.
void saveShot(QWidget& widget, const char* name) {
  // With the variable unset or empty no picture is taken, and the test goes on.
  const char* out = std::getenv("QUVEL_SCREENSHOT_DIR");
  if (out == nullptr || *out == '\0') return;
  ASSERT_TRUE(widget.grab().save(QString::fromUtf8(out) + "/" + name));
}

// A page with ruled lines and matching areas, plus the deep copy of those areas that the dialog is
// given. The models receive pointers to these members through page(), so they must not outlive the
// fixture.
class TemplateDialogQt : public test::TemplateFolderTest {
 protected:
  TemplateDialogQt() : image_(test::pageGeometry(2480, 3508, 300)) {
    // A form of four rows and two columns at 300 dpi: labels left, values right.
    for (int r = 0; r <= 4; ++r) lines_.h(300, 2100, 400 + r * 200);
    // Three verticals bound the two columns, from the first horizontal at 400 to the last at 1200.
    for (const std::int32_t x : {300, 900, 2100}) lines_.v(x, 400, 1200);
    for (int r = 0; r < 4; ++r) {
      // Each area keeps 10 pixels clear of its rules: row 2 lies between 800 and 1000, so its
      // areas run from 810 to 990. Label and value are added in turn, so row r gets the numbers 2r
      // + 1 and 2r + 2.
      Fld* label = areas_.add(310, 410 + r * 200, 890, 590 + r * 200);
      label->attr.code = r == 3 ? 254 : 2;
      Fld* value = areas_.add(910, 410 + r * 200, 2090, 590 + r * 200);
      value->attr.code = r == 2 ? 255 : 0;
      if (r == 2) {
        test::addChild(value, 910, 410 + r * 200, 1490, 590 + r * 200);
        test::addChild(value, 1500, 410 + r * 200, 2090, 590 + r * 200);
      }
    }
    // The dialog gets its own copy, so what it does to the current fields leaves areas_ as built.
    copyFldListDeep(areas_.list, &current_);
  }
  // Only the raw copied list needs freeing here; lines_ and areas_ release theirs themselves.
  ~TemplateDialogQt() override { freeFldList(&current_); }

  TemplatePage page() {
    TemplatePage p;
    p.current = &current_;
    p.pageLines = &lines_.lists;
    p.image = &image_;
    p.owner = nullptr;
    p.pageWidth = image_.width;
    p.pageHeight = image_.height;
    // Swallows the messages, so none of them can hold up a test.
    p.message = [](int) {};
    return p;
  }

  ui::HeadlessEngineUi headless_;
  CPICT_INFO image_;
  OwnedKeisen lines_;
  OwnedFlds areas_;
  Fld* current_ = nullptr;
};

TEST_F(TemplateDialogQt, WidgetsFollowTheModelAndPassInputOn) {
  ui::ScopedEngineUi scope(headless_);
  // Set through the class and not through a model, so the value carries over between dialogs; each
  // test therefore sets its own before building one.
  TemplateDialog::viewDivisor() = 8;
  TemplateDialog model(context_, page(), kTemplateDialogRegister);
  ASSERT_TRUE(model.open());
  ui::TemplateDialogWidget dialog(nullptr, model);
  dialog.resize(760, 900);
  dialog.show();
  auto* name = dialog.findChild<QLineEdit*>("1041");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QString::fromUtf8("テンプレート 1"));
  // Either form passes: the control may be absent in register mode or present but hidden.
  EXPECT_TRUE(dialog.findChild<QComboBox*>("1066") == nullptr || !dialog.findChild<QComboBox*>("1066")->isVisible());
  auto* ok = dialog.findChild<QPushButton*>("1");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), QString::fromUtf8("登録"));
  // A picture area greys the panel; choosing it goes to the model.
  auto* kind = dialog.findChild<QComboBox*>("1042");
  ASSERT_NE(kind, nullptr);
  // Emits the signal a user's choice would send, without moving the box's current index, so what
  // is tested is the path from the signal to the model and back to the panel.
  kind->activated(3);
  EXPECT_EQ(model.selectedField()->attr.code, 254);
  EXPECT_FALSE(dialog.findChild<QCheckBox*>("1084")->isEnabled());
  kind->activated(0);
  EXPECT_TRUE(dialog.findChild<QCheckBox*>("1084")->isEnabled());
  // A click on the third value cell selects it.
  QWidget* viewport = dialog.imageWindow()->viewport();
  // The page point (1200, 900) is divided by the view divisor 8, giving (150, 112) in the view.
  // That stands for about (1200, 896) on the page, inside the value area of row 2 (910 to 2090
  // across, 810 to 990 down), which was the sixth area added.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(1200 / 8, 900 / 8));
  EXPECT_EQ(model.control(ui::kTplAreaNumber).text, "6");
  // The area selected has code 255, so the box has to follow the selection to the table entry.
  EXPECT_EQ(dialog.findChild<QComboBox*>("1042")->currentIndex(), 1);  // 表
  saveShot(dialog, "template-dialog-register.png");
  // Escape is the close box: Cancel in register mode.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(model.finished());
  EXPECT_EQ(model.result(), 0);
}

TEST_F(TemplateDialogQt, TheReadDialogShrinksOnceTheTemplateIsShown) {
  ui::ScopedEngineUi scope(headless_);
  {
    // Registers a template first so that the read dialog has one to show. The block ends this
    // model before the second one is made on the same context.
    TemplateDialog registering(context_, page(), kTemplateDialogRegister);
    ASSERT_TRUE(registering.open());
    registering.editText(ui::kTplName, test::cp932("申込書"));
    registering.press(ui::kTplOk);
    ASSERT_EQ(registering.result(), 1);
  }
  TemplateDialog::viewDivisor() = 16;
  TemplateDialog model(context_, page(), kTemplateDialogRead);
  ASSERT_TRUE(model.open());
  ui::TemplateDialogWidget dialog(nullptr, model);
  dialog.show();
  // OK stays disabled until button 1034 has shown the template.
  EXPECT_FALSE(dialog.findChild<QPushButton*>("1")->isEnabled());
  dialog.findChild<QPushButton*>("1034")->click();
  EXPECT_TRUE(model.shrunk());
  EXPECT_FALSE(dialog.imageWindow()->isVisible());
  EXPECT_TRUE(dialog.findChild<QPushButton*>("1")->isEnabled());
  // Fits the window to the widgets still visible now that the image is hidden, before the picture
  // is taken.
  dialog.adjustSize();
  saveShot(dialog, "template-dialog-read.png");
  // The image comes back on request, and OK must still work after that.
  dialog.findChild<QPushButton*>("1088")->click();
  EXPECT_TRUE(dialog.imageWindow()->isVisible());
  dialog.findChild<QPushButton*>("1")->click();
  EXPECT_TRUE(model.finished());
  EXPECT_EQ(context_.accepted, 1);
}

// A window that keeps the template commands it receives.
class CommandWindow : public QWidget {
 public:
  std::vector<std::pair<int, int>> commands;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == ui::TemplateCommandEvent::eventType()) {
      const auto* c = static_cast<ui::TemplateCommandEvent*>(e);
      // Keeps the two numbers and not the event, since Qt deletes a posted event once it is
      // delivered.
      commands.emplace_back(c->command(), c->notification());
      return true;
    }
    return QWidget::event(e);
  }
};

TEST(TemplateCommandQt, APostedCommandArrivesThroughTheEventLoop) {
  ui::QtEngineUi qt;
  CommandWindow window;
  // Posting only queues the command: the list stays empty until processEvents runs. A null window
  // is refused, and exactly one command arrives in the end.
  EXPECT_TRUE(qt.postCommand(&window, kTemplateReadClosedCommand, 1));
  EXPECT_FALSE(qt.postCommand(nullptr, kTemplateReadClosedCommand, 1));
  EXPECT_TRUE(window.commands.empty());
  QApplication::processEvents();
  EXPECT_EQ(window.commands, (std::vector<std::pair<int, int>>{{2101, 1}}));
}

TEST(TemplateOverlayQt, DrawingTwiceLeavesThePageAsItWas) {
  ui::QtEngineUi qt;
  ui::ScopedEngineUi scope(qt);
  // A quarter of a 2480 by 3508 page, matching the divisor 4 passed to the drawing calls.
  QImage page(620, 877, QImage::Format_RGB32);
  const char* shot = std::getenv("QUVEL_SCREENSHOT_PAGE");
  if (shot != nullptr && *shot != '\0') {
    QImage loaded(QString::fromUtf8(shot));
    if (!loaded.isNull()) page = loaded.convertToFormat(QImage::Format_RGB32).scaled(620, 877);
  } else {
    page.fill(Qt::white);
  }
  // QImage shares its pixels until one side is written, so the first painting on page detaches it
  // and before keeps the old picture.
  const QImage before = page;
  OwnedFlds fields;
  // Normalised, it spans 400 to 1000 across and 200 to 600 down, or 100 to 250 and 50 to 150 in
  // the image, which takes in the pixel (200, 100) checked below.
  fields.add(1000, 200, 400, 600);  // stored with x1 > x2
  fields.add(1100, 200, 2300, 600);
  fields.add(1100, 700, 1100, 900);  // empty: not drawn
  OwnedKeisen lines;
  lines.h(300, 2400, 150);
  lines.v(1050, 150, 700);
  // The painter lives only inside the lambda, so painting has ended before the image is compared
  // or saved. The mode check makes sure that the drawing calls put the painter's composition mode
  // back.
  const auto overlay = [&] {
    QPainter painter(&page);
    ASSERT_TRUE(drawFldList(&painter, fields.list, kTemplateOverlayFieldColour, 4, 0, 0));
    ASSERT_TRUE(drawKeisenList(&painter, lines.lists, kTemplateOverlayRuleColour, 4, 0, 0));
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
  };
  overlay();
  EXPECT_NE(page, before);
  EXPECT_NE(page.pixel(200, 100), before.pixel(200, 100));  // inside the normalised field
  const char* out = std::getenv("QUVEL_SCREENSHOT_DIR");
  // Saved between the two passes, while the overlay is still on the page.
  if (out != nullptr && *out != '\0') ASSERT_TRUE(page.save(QString::fromUtf8(out) + "/template-overlay.png"));
  overlay();
  EXPECT_EQ(page, before);
}

}  // namespace
}  // namespace dorvane
