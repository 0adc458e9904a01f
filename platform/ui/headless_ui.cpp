#include "platform/ui/headless_ui.h"

#include <utility>

namespace quvel::ui {

HeadlessEngineUi::HeadlessEngineUi(TickClock clock) : clock_(std::move(clock)) {}

MessageResult HeadlessEngineUi::messageBox(WindowRef owner, std::string_view text, std::string_view caption,
                                           MessageIcon icon, MessageButtons buttons) {
  const MessageResult answer = answer_.value_or(defaultAnswer(buttons));
  messages_.push_back(Message{owner, std::string(text), std::string(caption), icon, buttons, answer});
  return answer;
}

void HeadlessEngineUi::progressStart(WindowRef owner, const ProgressTexts& texts) {
  if (schedule_.running()) progressEnd();
  ++starts_;
  progressTexts_ = texts;
  progressOwner_ = owner;
  schedule_.start(clock_());
}

void HeadlessEngineUi::progressEnd() {
  if (!schedule_.running()) return;
  schedule_.stop();
  ++ends_;
}

void HeadlessEngineUi::pumpMessages() {
  ++pumps_;
  if (!schedule_.running()) return;
  if (auto tick = schedule_.poll(clock_())) {
    ticks_.push_back(ProgressTick{tick->elapsedSeconds, std::to_string(tick->elapsedSeconds), tick->shownPicture,
                                  tick->first});
  }
}

void HeadlessEngineUi::clear() {
  messages_.clear();
  ticks_.clear();
  progressTexts_ = {};
  progressOwner_ = nullptr;
  starts_ = ends_ = pumps_ = 0;
}

}  // namespace quvel::ui
