#pragma once
// The start-up splash window: a frameless window of the program's own
// picture's size, centred, showing the program folder's "Splash150" when
// that reads as a bitmap, else the program's picture; hidden 1500 ms after
// it appears with a 200 ms fade. One at a time, and only while the splash
// is enabled (the command line turns it off).

#include <QImage>
#include <QWidget>

#include "app/core/splash_picture.h"

namespace quvel::app {

class CSplashWnd : public QWidget {
 public:
  static constexpr int kShowMilliseconds = 1500;
  static constexpr int kFadeMilliseconds = 200;

  ~CSplashWnd() override;

  // The process-wide switch, on until the program turns it off.
  static void EnableSplashScreen(bool enable);
  static bool SplashEnabled();
  // When enabled and no splash is shown: makes one over `parent` (may be
  // null) and shows it at once.
  static void ShowSplashScreen(QWidget* parent);
  // Fades the shown splash out and destroys it; nothing when none is shown.
  static void HideSplashScreen();
  // The splash shown now; null when none.
  static CSplashWnd* Current();

  // The program's own picture (the window's size).
  static QImage ProgramPicture();
  // True when the window shows the file's picture.
  bool ShowsFilePicture() const { return picture_.dib != nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  explicit CSplashWnd(QWidget* parent);
  bool Create(QWidget* parent);

  QImage bitmap_;
  SplashPicture picture_;
  int timerId_ = 0;
  bool hiding_ = false;
};

}  // namespace quvel::app
