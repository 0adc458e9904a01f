#pragma once
// Inverted rectangles over a page view: an overlay child that covers its
// host (the view, or the viewport of a scrolling view), lets all input
// through and inverts the pixels under each of its rectangles. Marking a
// rectangle that is already marked takes it away again, so marking twice
// leaves the view as it was; where two rectangles overlap the pixels are
// inverted twice, as with an exclusive-or pen.

#include <QList>
#include <QRect>
#include <QWidget>

#include "platform/base/export.h"

namespace quvel::ui {

class QUVEL_EXPORT ViewMarkOverlay : public QWidget {
 public:
  // The host's overlay (its direct child named kObjectName), made on first use.
  static ViewMarkOverlay* of(QWidget* host);
  static const char* const kObjectName;

  // Marks `rect` (host pixels), or takes the mark away when it is there.
  void toggle(const QRect& rect);
  const QList<QRect>& marks() const { return marks_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit ViewMarkOverlay(QWidget* host);

  QList<QRect> marks_;
};

}  // namespace quvel::ui
