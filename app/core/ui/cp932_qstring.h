#pragma once
// The program's CP932 text to and from the strings of Qt's widgets;
// characters without a form on the other side are replaced.

#include <QString>
#include <string>

#include "platform/base/cp932.h"

namespace quvel::app {

inline QString qstringFromCp932(const std::string& sjis) {
  return QString::fromStdString(cp932ToUtf8(sjis, Unconvertible::Replace).value_or(std::string()));
}

inline std::string cp932FromQString(const QString& text) {
  return utf8ToCp932(text.toStdString(), Unconvertible::Replace).value_or(std::string());
}

}  // namespace quvel::app
