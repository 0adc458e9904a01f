/*
 * Converts CP932 text to and from QString by way of UTF-8, and builds the dialogs' font from a
 * list of families.
 */
#include "platform/ui/qt/dialog_text.h"

#include <QStringList>

#include "platform/base/cp932.h"

namespace quvel::ui {

QFont dialogGothicFont(int pointSize) {
  QFont font;
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPointSize(pointSize);
  return font;
}

QString textFromCp932(std::string_view text) {
  const auto utf8 = cp932ToUtf8(text, Unconvertible::Replace);
  // A conversion that yields no value becomes an empty string, here and in textToCp932(), so
  // callers need no error check.
  return utf8 ? QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size())) : QString();
}

std::string textToCp932(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return utf8ToCp932(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                     Unconvertible::Replace)
      .value_or(std::string());
}

}  // namespace quvel::ui
