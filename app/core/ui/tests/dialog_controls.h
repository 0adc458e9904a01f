#pragma once
// A dialog's controls as the tests find them: by their resource number
// (the widget's object name), a push button by its name.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace quvel::app::test {

template <typename T>
T* child(QWidget& dialog, int id) {
  auto* w = dialog.findChild<T*>(QString::number(id));
  EXPECT_NE(w, nullptr) << id;
  return w;
}

inline QPushButton* button(QWidget& dialog, const char* name) {
  return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

}  // namespace quvel::app::test
