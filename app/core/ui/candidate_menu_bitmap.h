#pragma once
// The picture of a candidate in the candidate menu: its text framed by two
// L-shaped lines, with a small kind label beside a single character.

#include <QColor>
#include <QPixmap>
#include <string>

class QWidget;

namespace quvel::app {

// The Qt face for a face name of the program's settings (CP932): Mincho
// faces ("明朝") map to the installed Japanese serif faces, other Japanese
// names to the Gothic ones, any other name is taken as it is.
QFont candidateFont(const std::string& faceCp932, double pointSize);

// Draws `text` (CP932) as a menu picture of `window`'s screen:
// - font A is `pointSize` x 10 / n tenths of a point for n characters (a
//   double-byte character counts once); w is n times the width of the
//   sample "国国" in font A, h its height;
// - with a `label` (CP932, may be null), font B is 9 points and the picture
//   is w + the label's width wide and as high as the taller of the two;
//   with `minimumWidth` that width is at least 60;
// - the picture is 10 pixels wider and higher than that, filled with the
//   menu colour; a light grey L from (2, h + 4) over (w / 2 + 4, h + 4) to
//   (w / 2 + 4, 2) and a dark grey one from (2, h + 5) over (w / 2 + 5,
//   h + 5) to (w / 2 + 5, 2) frame the text drawn at (2, 2) in `colour`;
// - a label beside a single character is drawn in white at (w + 1, 1), then
//   in dark grey at (w + 2, 2); beside more characters its room stays blank.
// A null pixmap for an empty text.
QPixmap CreateCandidateMenuBitmap(QWidget* window, int pointSize, const std::string& faceCp932,
                                  const std::string& textCp932, const std::string* labelCp932, const QColor& colour,
                                  bool minimumWidth);

}  // namespace quvel::app
