#pragma once
// The command an engine dialog posts to its owner window
// (EngineUi::postCommand): the owner's event() receives it.

#include <QEvent>

#include "platform/ui/qt/template_dialog_widget.h"

namespace quvel::ui {

class TemplateCommandEvent : public QEvent {
 public:
  static QEvent::Type eventType() { return static_cast<QEvent::Type>(templateCommandEventType()); }
  TemplateCommandEvent(int command, int notification)
      : QEvent(eventType()), command_(command), notification_(notification) {}
  int command() const { return command_; }
  int notification() const { return notification_; }

 private:
  int command_;
  int notification_;
};

}  // namespace quvel::ui
