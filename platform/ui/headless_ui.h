#pragma once
// The engine UI port without a screen: for tests, tools and the time before
// the program installs its own. It records every call so tests can assert
// what the engine "showed", answers message boxes with their default button
// (or a set answer), and runs the progress schedule on an injectable clock.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/engine_ui.h"
#include "platform/ui/progress_schedule.h"

namespace quvel::ui {

class QUVEL_EXPORT HeadlessEngineUi : public EngineUi {
 public:
  struct Message {
    WindowRef owner;
    std::string text;     // CP932
    std::string caption;  // CP932
    MessageIcon icon;
    MessageButtons buttons;
    MessageResult answer;
  };

  // One progress tick as the dialog would have shown it.
  struct ProgressTick {
    int elapsedSeconds;
    std::string elapsedText;  // "%d" of the seconds, CP932 (ASCII digits)
    int shownPicture;         // 0..3
    bool dialogCreated;       // the first tick: the dialog appeared
  };

  explicit HeadlessEngineUi(TickClock clock = steadyTickClock());

  MessageResult messageBox(WindowRef owner, std::string_view text, std::string_view caption, MessageIcon icon,
                           MessageButtons buttons = MessageButtons::Ok) override;
  void progressStart(WindowRef owner, const ProgressTexts& texts) override;
  void progressEnd() override;
  bool progressRunning() const override { return schedule_.running(); }
  // Delivers a due progress tick; there are no other events.
  void pumpMessages() override;

  // Answer every later box with `answer` instead of its default button;
  // nullopt returns to the default.
  void setAnswer(std::optional<MessageResult> answer) { answer_ = answer; }

  const std::vector<Message>& messages() const { return messages_; }
  const std::vector<ProgressTick>& progressTicks() const { return ticks_; }
  // Texts and owner of the last progress started.
  const ProgressTexts& progressTexts() const { return progressTexts_; }
  WindowRef progressOwner() const { return progressOwner_; }
  int progressStarts() const { return starts_; }
  int progressEnds() const { return ends_; }
  int pumps() const { return pumps_; }

  // Forgets everything recorded.
  void clear();

 private:
  TickClock clock_;
  ProgressSchedule schedule_;
  std::optional<MessageResult> answer_;
  std::vector<Message> messages_;
  std::vector<ProgressTick> ticks_;
  ProgressTexts progressTexts_;
  WindowRef progressOwner_ = nullptr;
  int starts_ = 0;
  int ends_ = 0;
  int pumps_ = 0;
};

}  // namespace quvel::ui
