// The about box, the splash window and the log's viewer: what they show,
// the links and the desktop, the splash file and its fallbacks, one splash
// at a time and its end. With $QUVEL_SCREENSHOT_DIR set, pictures of both
// windows are saved there (scripts/screenshots.sh) as about-box.png and
// splash-window.png.

#include <gtest/gtest.h>

#include <cstring>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include "app/core/log_file_stream.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/about_dialog.h"
#include "app/core/ui/splash_window.h"
#include "app/core/ui/tests/screenshot_file.h"
#include "platform/ui/qt/dialog_text.h"

namespace quvel::app {

// Takes the URLs QDesktopServices would hand the desktop.
class DesktopCatcher : public QObject {
  Q_OBJECT
 public:
  explicit DesktopCatcher(std::initializer_list<const char*> schemes) {
    for (const char* scheme : schemes) {
      schemes_.push_back(QString::fromLatin1(scheme));
      // Qt finds the handler by its name through the meta-object, so open must stay a slot and the
      // class needs its moc output. Handlers are process-wide and replace the desktop's own for
      // the scheme.
      QDesktopServices::setUrlHandler(schemes_.back(), this, "open");
    }
  }
  ~DesktopCatcher() override {
    // A handler left behind would still refer to this object after its end.
    for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
  }
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.push_back(url); }

 private:
  QStringList schemes_;
};

namespace {

namespace fs = std::filesystem;

using test::saveScreenshot;
using test::screenshotPath;

// Waits until no splash is left (the timer, the fade and the deletion).
bool splashGone(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (CSplashWnd::Current() != nullptr && clock.elapsed() < milliseconds) {
    // Runs the event loop, without which neither the timer nor the fade would advance.
    QTest::qWait(20);
  }
  // A window that deletes itself on close does so through a deferred event. Any still queued is
  // delivered here before the last look.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return CSplashWnd::Current() == nullptr;
}

// Gives each test a visible main window to centre on and an enabled splash, and waits at the end
// until the splash is gone, as both the splash and its switch are process-wide state that would
// reach the next test.
class Splash : public ::testing::Test {
 protected:
  Splash() {
    CSplashWnd::EnableSplashScreen(true);
    main_.resize(800, 600);
    main_.show();
  }
  ~Splash() override {
    // Done in the destructor's body, while the main window still exists; destroying that parent
    // first would take the splash with it and skip the normal ending.
    CSplashWnd::HideSplashScreen();
    EXPECT_TRUE(splashGone(2000));
    CSplashWnd::EnableSplashScreen(true);
  }
  // "Splash150" of the program folder holding `picture` as a BMP file.
  void writeSplashFile(const QImage& picture) {
    const fs::path path = home_.dataFolder() / "Splash150";
    // The format is named because the file name has no extension to derive it from.
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "BMP"));
  }

  test::TestHome home_;
  QMainWindow main_;
};

QImage filled(QSize size, QImage::Format format, QColor colour) {
  QImage image(size, format);
  if (format == QImage::Format_Indexed8) {
    image.setColorTable({qRgb(0, 0, 0), colour.rgb()});
    // An indexed image is filled with a table index, not a colour: entry 1 holds the wanted colour
    // and entry 0 is black.
    image.fill(1);
  } else {
    image.fill(colour);
  }
  return image;
}

TEST_F(Splash, ADisabledSplashMakesNothing) {
  // The fixture has just turned the switch on, so this call alone accounts for the missing splash.
  CSplashWnd::EnableSplashScreen(false);
  CSplashWnd::ShowSplashScreen(&main_);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(Splash, OneAtATimeAndGoneAfterItsTime) {
  CSplashWnd::ShowSplashScreen(&main_);
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_FALSE(splash->ShowsFilePicture());
  EXPECT_EQ(splash->size(), CSplashWnd::ProgramPicture().size());
  // The second call must keep the existing window rather than replace it, hence the comparison of
  // pointers.
  CSplashWnd::ShowSplashScreen(&main_);
  EXPECT_EQ(CSplashWnd::Current(), splash);
  // Still there well before its time, gone after it and the fade.
  QTest::qWait(600);
  // 600 ms is well inside the 1500 ms showing time, so even a slow wait leaves room before the
  // fade starts.
  EXPECT_EQ(CSplashWnd::Current(), splash);
  // The limit is 1500 + 200 + 1500 = 3200 ms: the showing time, the fade and a margin for a busy
  // machine.
  EXPECT_TRUE(splashGone(CSplashWnd::kShowMilliseconds + CSplashWnd::kFadeMilliseconds + 1500));
  // A new one may come after.
  CSplashWnd::ShowSplashScreen(&main_);
  EXPECT_NE(CSplashWnd::Current(), nullptr);
}

TEST_F(Splash, TheFilePictureIsDrawnInTheProgramPicturesSize) {
  struct Case {
    const char* name;
    QImage::Format format;
    bool palette;
  };
  // The two formats cover both ways of painting, without a palette and with the file's own palette
  // passed along.
  for (const Case c : {Case{"24-bit", QImage::Format_RGB888, false}, Case{"8-bit", QImage::Format_Indexed8, true}}) {
    SCOPED_TRACE(c.name);
    writeSplashFile(filled(QSize(200, 100), c.format, QColor(0x20, 0xA0, 0x40)));
    // Read directly first, so that a decoding failure shows here and not just as a wrong colour in
    // the window.
    const SplashPicture picture = ReadSplashPicture(home_.dataFolder().string() + "/");
    ASSERT_NE(picture.dib, nullptr);
    EXPECT_EQ(picture.hasPalette, c.palette);
    CSplashWnd::ShowSplashScreen(&main_);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->ShowsFilePicture());
    EXPECT_EQ(splash->size(), CSplashWnd::ProgramPicture().size());
    const QImage shown = splash->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(10, 10)), QColor(0x20, 0xA0, 0x40));
    // (199, 99) is the last pixel of the 200 by 100 picture, so the drawing must reach its far
    // corner.
    EXPECT_EQ(QColor(shown.pixel(199, 99)), QColor(0x20, 0xA0, 0x40));
    CSplashWnd::HideSplashScreen();
    // The next case needs the place free, or ShowSplashScreen would keep this window with the
    // previous picture.
    ASSERT_TRUE(splashGone(2000));
  }
}

TEST_F(Splash, AnUnusableFileLeavesTheProgramPicture) {
  const fs::path path = home_.dataFolder() / "Splash150";
  writeSplashFile(filled(QSize(64, 32), QImage::Format_RGB888, Qt::red));
  std::string bytes = test::readFile(path);
  // Rows stored top-down: a negative height.
  const std::int32_t height = -32;
  // The height is at offset 8 of the info header, which follows the 14-byte file header, so bytes
  // 22 to 25 are replaced.
  std::memcpy(bytes.data() + 14 + 8, &height, 4);
  struct Case {
    const char* name;
    std::string bytes;
  };
  for (const Case& c : {Case{"top-down rows", bytes}, Case{"not a bitmap", "GIF89a...."},
                        Case{"cut short", bytes.substr(0, 80)}}) {
    SCOPED_TRACE(c.name);
    test::writeFile(path, c.bytes);
    EXPECT_EQ(ReadSplashPicture(home_.dataFolder().string() + "/").dib, nullptr);
  }
  // With the file gone, the reader must return no picture as well, and the splash below falls back
  // to the program's own.
  fs::remove(path);
  EXPECT_EQ(ReadSplashPicture(home_.dataFolder().string() + "/").dib, nullptr);
  CSplashWnd::ShowSplashScreen(&main_);
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  EXPECT_FALSE(CSplashWnd::Current()->ShowsFilePicture());
}

TEST(AboutBox, ShowsTheVersionNoticesAndOpensItsLinks) {
  CAboutDlg about;
  EXPECT_EQ(about.windowTitle(), QString::fromUtf8("Quorvel PRO のバージョン情報"));
  EXPECT_EQ(about.versionText()->text(), QStringLiteral("Quorvel PRO v.15.0 (R4)"));
  // The notices box is found by its object name, the control number as text.
  const auto* notices = about.findChild<QPlainTextEdit*>(QStringLiteral("1545"));
  ASSERT_NE(notices, nullptr);
  for (const char* component : {"Qt 6", "LibTIFF", "Tesseract", "Apache License"}) {
    EXPECT_TRUE(notices->toPlainText().contains(QLatin1String(component))) << component;
  }
  about.show();
  // In place before the clicks, so the links arrive here and no browser opens.
  DesktopCatcher catcher({"http", "https"});
  QTest::mouseClick(about.iconLink(), Qt::LeftButton);
  QTest::mouseClick(about.webLink(), Qt::LeftButton);
  // Asserted, not just expected, since the lines below index both entries.
  ASSERT_EQ(catcher.urls.size(), 2);
  EXPECT_EQ(catcher.urls[0].toString(), QStringLiteral("https://www.varnholt.example/quorvel/"));
  EXPECT_EQ(catcher.urls[1], catcher.urls[0]) << "the web link's target is its own text";
  EXPECT_TRUE(about.webLink()->text().contains(catcher.urls[0].toString()));
}

TEST(LogViewer, TheLogFileGoesToTheDesktop) {
  test::TestHome home;
  CLogFileStream log;
  log.SetFileName((home.root() / "ログ.txt").string());
  DesktopCatcher catcher({"file"});
  EXPECT_EQ(log.OpenInViewer(), 1);
  ASSERT_EQ(catcher.urls.size(), 1);
  // The name holds Japanese characters, so the path must survive the conversion to a URL and back
  // unchanged.
  EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), log.FileName());
}

// The pictures.
TEST(AboutSplashScreenshots, AboutBoxAndSplash) {
  CAboutDlg about;
  about.show();
  QTest::qWait(50);
  saveScreenshot(about, "about-box");

  test::TestHome home;
  CSplashWnd::EnableSplashScreen(true);
  // Without a parent the splash is centred on the screen.
  CSplashWnd::ShowSplashScreen(nullptr);
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  // grab() renders the widget itself, so windows lying over it do not show in the picture.
  EXPECT_TRUE(CSplashWnd::Current()->grab().save(screenshotPath("splash-window")));
  CSplashWnd::HideSplashScreen();
  EXPECT_TRUE(splashGone(2000));
}

}  // namespace
}  // namespace quvel::app

#include "about_splash_test.moc"
