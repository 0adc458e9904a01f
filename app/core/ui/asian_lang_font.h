#pragma once
// CAsianLangFont: the dialog that picks the display fonts of Simplified
// Chinese, Traditional Chinese and Korean text. Each font has a button that
// opens the font chooser on it and a box that shows a sample in it, in the
// caller's colours. Controls carry their ids as object names (1236-1238
// the buttons, 1537-1539 the samples, 1 OK, 2 Cancel).

#include <QDialog>

#include "app/core/font_choices.h"

namespace quvel::app {

class CAsianLangFont : public QDialog {
 public:
  explicit CAsianLangFont(QWidget* parent = nullptr);

  // Filled by the caller before exec() (heights and colours), read after
  // it (the three choices and the changed flag).
  AsianLangFonts fonts;

  // The widget of control `id`, or null.
  QWidget* control(int id) const;

 private:
  // The button of the font `choice`: the chooser on its description; on OK
  // the choice takes the answer and the samples are repainted.
  void chooseFont(int choice);
};

}  // namespace quvel::app
