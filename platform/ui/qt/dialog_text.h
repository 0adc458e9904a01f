#pragma once
// Texts and faces of the engine's dialogs on Qt (dialog_text.cpp): engine
// text (CP932) to the screen and back, and the dialogs' Japanese face.

#include <QFont>
#include <QString>
#include <string>
#include <string_view>

#include "platform/base/export.h"

namespace quvel::ui {

// "ＭＳ Ｐゴシック": the proportional Japanese Gothic faces installed.
QUVEL_EXPORT QFont dialogGothicFont(int pointSize);
// A byte that is not CP932 shows as U+FFFD; a character without a CP932
// code becomes '?'.
QUVEL_EXPORT QString textFromCp932(std::string_view text);
QUVEL_EXPORT std::string textToCp932(const QString& text);

}  // namespace quvel::ui
