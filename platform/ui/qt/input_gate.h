#pragma once
// While an InputGate lives, user input (mouse, keys, wheel, touch, tablet,
// shortcuts, drops, context menus, closing a window) reaches only the one
// window it lets through and that window's children; input meant for any
// other window is dropped. The engine polls its stop window through a gate
// so that nothing the user does can start engine work while the engine is
// in the middle of its own.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quvel::ui {

class InputGate : public QObject {
 public:
  // Installs itself on the application. A null or destroyed `allowed`
  // lets no input through.
  explicit InputGate(QWidget* allowed);
  ~InputGate() override;
  InputGate(const InputGate&) = delete;
  InputGate& operator=(const InputGate&) = delete;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  bool letsThrough(QObject* receiver) const;

  QPointer<QWidget> allowed_;
};

}  // namespace quvel::ui
