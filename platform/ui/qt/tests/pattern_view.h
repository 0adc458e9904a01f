#pragma once
// A page view for the mark tests: colour stripes whose pixels all differ
// from their inverse, and a comparison of grabbed pictures.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace uitest {

class PatternView : public QWidget {
 public:
  explicit PatternView(QWidget* parent = nullptr) : QWidget(parent) { resize(200, 100); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int x = 0; x < width(); x += 8) p.fillRect(x, 0, 8, height(), QColor::fromHsv((x * 7) % 360, 200, 180));
  }
};

inline QImage grabbed(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

inline QRgb rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// True when every pixel of `after` inside `inside` is the inverse of
// `before`'s, and every other pixel equal to it.
inline bool invertedOnlyIn(const QImage& before, const QImage& after, const QRect& inside) {
  if (before.size() != after.size()) return false;
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) {
      const QRgb expected = inside.contains(x, y) ? (rgb(before, x, y) ^ 0xFFFFFF) : rgb(before, x, y);
      if (rgb(after, x, y) != expected) return false;
    }
  }
  return true;
}

}  // namespace uitest
