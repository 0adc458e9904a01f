/*
 * Drops user input for all but one window by filtering the events of the whole application. The
 * filter lives exactly as long as the object, so an application must exist when a gate is created.
 * Events outside the list, such as paints and timers, pass untouched.
 */
#include "platform/ui/qt/input_gate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace quvel::ui {

namespace {

bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputGate::InputGate(QWidget* allowed) : allowed_(allowed) { QCoreApplication::instance()->installEventFilter(this); }

InputGate::~InputGate() { QCoreApplication::instance()->removeEventFilter(this); }

bool InputGate::eventFilter(QObject* receiver, QEvent* event) {
  // Returning true stops the event before its receiver sees it.
  return isUserInput(event->type()) && !letsThrough(receiver);
}

bool InputGate::letsThrough(QObject* receiver) const {
  QWidget* allowed = allowed_.data();
  if (allowed == nullptr) return false;
  // isAncestorOf() stays within one window, so a dialog opened as a child of the allowed widget is
  // still shut out.
  if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget == allowed || allowed->isAncestorOf(widget);
  // Input reaches the native window before its widgets, so that window has to pass as well.
  if (auto* window = qobject_cast<QWindow*>(receiver)) return window == allowed->windowHandle();
  return false;  // shortcuts of actions, and anything else
}

}  // namespace quvel::ui
