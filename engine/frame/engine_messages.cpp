// Message boxes, the ShowMessage switch and the progress dialog.

#include "engine/frame/engine_messages.h"

#include <string>

#include "engine/frame/engine_strings.h"
#include "engine/frame/page_state.h"
#include "engine/frame/dorvane.h"
#include "platform/ui/engine_ui.h"

namespace {

// Shows the engine's warning boxes and drives its progress dialog through the UI port. Two flags
// in the page state steer it: messagesOn decides whether a box appears, and progressOn whether the
// pump and end calls reach the port. A start must therefore come first, or those two calls do
// nothing.
constexpr std::string_view kCaption = "ﾚｲｱｳﾄ処理";
constexpr std::string_view kFallbackText = "処理中にエラーが発生しました";
constexpr std::string_view kProgressCaption = "レイアウト処理中";
constexpr std::string_view kProgressElapsedSuffix = "秒経過";

int messageBox(void* owner, std::string_view text) {
  const quvel::ui::MessageResult answer =
      quvel::ui::engineUi().messageBox(owner, text, engineText(kCaption), quvel::ui::MessageIcon::Warning);
  return static_cast<int>(answer);
}

}  // namespace

int ShowMessage(int on) {
  pageState().messagesOn = on;
  return on;
}

int showMessageText(std::string_view text) {
  if (pageState().messagesOn == 0) return 1;
  return messageBox(pageState().callerWnd, text);
}

int showMessageId(void* window, int id) {
  if (pageState().messagesOn == 0) return 1;
  std::string text = engineString(id);
  // engineString gives an empty string for an id outside its table, 2117 for instance, and the box
  // then shows the general error text.
  if (text.empty()) text = engineText(kFallbackText);
  return messageBox(window, text);
}

void startLayoutProgress() {
  PageState& state = pageState();
  state.progressOn = 1;
  quvel::ui::engineUi().progressStart(
      state.callerWnd, quvel::ui::ProgressTexts{engineText(kProgressCaption), engineText(kProgressElapsedSuffix)});
}

void endLayoutProgress() {
  PageState& state = pageState();
  if (state.progressOn != 1) return;
  quvel::ui::engineUi().progressEnd();
  state.progressOn = 0;
}

void pumpEngineMessages() {
  if (pageState().progressOn == 1) quvel::ui::engineUi().pumpMessages();
}
