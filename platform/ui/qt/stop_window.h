#pragma once
// The stop window of recognition on Qt: a small modeless dialog without a
// title, laid out like the engine's "stopMojiBox" (90 x 36 dialog units in
// "ＭＳ Ｐゴシック" 9 pt, here the Japanese Gothic face fontconfig gives):
// an icon of the recogniser at work, its text and the button "中止". The
// button and the cancel key (Escape, or closing from the frame) ask for a
// stop; the window stays until the engine closes it.

#include <QDialog>
#include <QPixmap>

#include "platform/base/export.h"

class QLabel;
class QPushButton;

namespace quvel::ui {

class StopWindow : public QDialog {
 public:
  // Centred on the owner's window; at (100, 50) dialog units without one.
  explicit StopWindow(QWidget* owner);

  void setMode(int iconId, const QString& text);
  // True when a stop was asked for since the last call; clears the request.
  bool takeStopRequest();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Dialog units of the window's font to pixels.
  QRect dialogRect(int x, int y, int width, int height) const;
  void centreOnOwner(QWidget* owner);

  QLabel* text_;
  QLabel* icon_;
  QPushButton* stop_;
  bool stopRequested_ = false;
};

// The picture shown for a stop-window icon id (kStopIcon*): our own
// drawings, one per kind of recognition.
QUVEL_EXPORT QPixmap stopIconPixmap(int iconId, const QSize& size);

}  // namespace quvel::ui
