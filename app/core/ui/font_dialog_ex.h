#pragma once
// CFontDialogEx: the program's font chooser on the font database: a face
// list (scalable faces only), a style list and a size list with their
// labels, a sample and OK and Cancel. Its size list and its style list
// can be locked: greyed, the initial size or style kept. Controls carry
// their ids as object names (1136 faces, 1137 styles, 1138 sizes, 1088,
// 1089, 1090 their labels, 1092 the sample, 1 OK, 2 Cancel).

#include <QDialog>
#include <QFont>

#include "app/core/font_choices.h"

class QLabel;
class QListWidget;

namespace quvel::app {

// The Qt font of a description: its face (CP932 name), weight, italic and
// the height's magnitude in pixels (the toolkit's default size for 0).
QFont fontOfLogFont(const LogFont& font);

class CFontDialogEx : public QDialog {
 public:
  enum : int { kIdFaceLabel = 1088, kIdFaceList = 1136, kIdSample = 1092 };

  // `initial` and `flags` as FontChooser takes them; `sizeAllowed` and
  // `styleAllowed` 0 lock the size list and the style list.
  CFontDialogEx(const LogFont& initial, std::uint32_t flags, QWidget* parent, int sizeAllowed, int styleAllowed);

  // After OK: the chosen description and its size in tenths of a point.
  const LogFont& chosenLogFont() const { return chooser_.chosen(); }
  int GetSize() const { return chooser_.pointSize(); }

  // The widget of control `id`, or null.
  QWidget* control(int id) const;

 private:
  void fillFaces();
  void fillStyles();
  void fillSizes();
  void showSample();

  FontChooser chooser_;
  QListWidget* faces_ = nullptr;
  QListWidget* styles_ = nullptr;
  QListWidget* sizes_ = nullptr;
  QLabel* sample_ = nullptr;
};

}  // namespace quvel::app
