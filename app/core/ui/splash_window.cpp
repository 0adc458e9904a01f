// The splash window (splash_window.h).

#include "app/core/ui/splash_window.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimerEvent>

#include "app/core/program_folders.h"
#include "app/core/ui/dib_painting.h"

namespace quvel::app {
namespace {

// The process-wide splash state.
CSplashWnd* theSplash = nullptr;
// Read when a splash is about to be made; turning it off does not close one already on the screen.
bool splashEnabled = true;

}  // namespace

void CSplashWnd::EnableSplashScreen(bool enable) { splashEnabled = enable; }

bool CSplashWnd::SplashEnabled() { return splashEnabled; }

CSplashWnd* CSplashWnd::Current() { return theSplash; }

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setCursor(Qt::ArrowCursor);
}

CSplashWnd::~CSplashWnd() {
  // Cleared here so that each way of destruction, by closing, through the parent or after a failed
  // Create, makes room for the next splash.
  if (theSplash == this) theSplash = nullptr;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent) {
  if (!splashEnabled || theSplash != nullptr) return;
  auto* splash = new CSplashWnd(parent);
  theSplash = splash;
  if (!splash->Create(parent)) {
    delete splash;
    return;
  }
  // Paints at once instead of waiting for the event loop, which the caller may not reach for a
  // while.
  splash->repaint();
}

QImage CSplashWnd::ProgramPicture() {
  QImage picture(480, 300, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, picture.height());
  sky.setColorAt(0, QColor(0x12, 0x3A, 0x78));
  sky.setColorAt(1, QColor(0x3C, 0x8D, 0xD6));
  painter.fillRect(picture.rect(), sky);
  painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
  for (int y = 40; y < 230; y += 14) painter.drawLine(340, y, 450, y);  // lines of a page
  painter.setPen(Qt::white);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 30, QFont::Bold));
  painter.drawText(QRect(30, 80, 420, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvel PRO"));
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
  painter.drawText(QRect(32, 140, 420, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Version 15.0"));
  painter.setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 11));
  painter.drawText(QRect(32, 240, 420, 40), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8("日本語OCR"));
  return picture;
}

bool CSplashWnd::Create(QWidget* parent) {
  // Needed even when the file's picture is shown, since it sets the window's size.
  bitmap_ = ProgramPicture();
  if (bitmap_.isNull()) return false;
  std::string folder;
  if (GetProgramFolder(folder)) picture_ = ReadSplashPicture(folder);
  setFixedSize(bitmap_.size());
  // Centred on the main window, or on the screen without one.
  const QRect area = parent != nullptr && parent->isVisible() ? parent->frameGeometry()
                     : screen() != nullptr                  ? screen()->availableGeometry()
                                                            : QRect(0, 0, width(), height());
  // With an 800 by 600 area at (0, 0) the centre is (399, 299), so a 480 by 300 window goes to
  // (159, 149).
  move(area.center() - QPoint(width() / 2, height() / 2));
  show();
  timerId_ = startTimer(kShowMilliseconds);
  return true;
}

void CSplashWnd::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (picture_.dib) {
    GLockGuard lock(picture_.dib.get());
    const int w = GetDibWidth(lock.data());
    const int h = GetDibHeight(lock.data());
    const Rect all{0, 0, w, h};
    // Source and target are the same rectangle, so the picture is drawn unscaled from the top left
    // corner and the window clips what is larger.
    PaintDib(painter, all, picture_.dib.get(), all, picture_.hasPalette ? &picture_.palette : nullptr);
    return;
  }
  painter.drawImage(0, 0, bitmap_);
}

void CSplashWnd::timerEvent(QTimerEvent* event) {
  // Other timers of the widget belong to the base class.
  if (event->timerId() != timerId_) return QWidget::timerEvent(event);
  HideSplashScreen();
}

void CSplashWnd::HideSplashScreen() {
  CSplashWnd* splash = theSplash;
  // A second call during the fade does nothing, so the timer and a caller cannot start two fades.
  // The splash stays current until it is deleted, so no new one can be shown meanwhile either.
  if (splash == nullptr || splash->hiding_) return;
  splash->hiding_ = true;
  if (splash->timerId_ != 0) splash->killTimer(splash->timerId_);
  splash->timerId_ = 0;
  // The animation is the splash's child and the splash is the connection's context, so destroying
  // the window early also ends the fade and its handler.
  auto* fade = new QPropertyAnimation(splash, "windowOpacity", splash);
  fade->setDuration(kFadeMilliseconds);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  QObject::connect(fade, &QPropertyAnimation::finished, splash, [splash] {
    splash->picture_ = SplashPicture();
    // Fetched before the close, which hands the splash over for deletion.
    QWidget* owner = splash->parentWidget();
    splash->close();  // deleted on close
    if (owner != nullptr) owner->update();
  });
  fade->start();
}

}  // namespace quvel::app
