#include "platform/ui/engine_ui.h"

#include <atomic>

#include "platform/ui/headless_ui.h"

namespace quvel::ui {

EngineUi::~EngineUi() = default;

MessageResult defaultAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
      return MessageResult::Yes;
    case MessageButtons::OkCancelDefaultCancel:
      return MessageResult::Cancel;
    case MessageButtons::YesNoDefaultNo:
      return MessageResult::No;
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
      break;
  }
  return MessageResult::Ok;
}

namespace {

std::atomic<EngineUi*> current{nullptr};

EngineUi& headlessDefault() {
  // Never destroyed: engine code may still report from static destructors.
  static auto* ui = new HeadlessEngineUi();
  return *ui;
}

}  // namespace

EngineUi& engineUi() {
  EngineUi* ui = current.load(std::memory_order_acquire);
  return ui ? *ui : headlessDefault();
}

EngineUi* setEngineUi(EngineUi* ui) {
  EngineUi* previous = current.exchange(ui, std::memory_order_acq_rel);
  // Hand back the port that was answering, so restoring it is exact.
  return previous ? previous : &headlessDefault();
}

}  // namespace quvel::ui
