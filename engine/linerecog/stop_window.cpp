// The stop window of recognition.

#include "engine/linerecog/stop_window.h"

#include <string>
#include <string_view>

#include "engine/linerecog/multi_lang_engine.h"
#include "engine/linerecog/result_stream.h"
#include "platform/base/cp932.h"

namespace {

struct StopWindowState {
  bool shown = false;
  std::int32_t stopFlag = 0;  // 1 after the stop button or the cancel key
};

StopWindowState state;

struct ModeLook {
  int iconId;
  std::string_view text;  // UTF-8
};

// Mode 1 has no case of its own, so it takes the default with any unlisted value; only there does
// multiLangLoaded change the result.
ModeLook modeLook(int mode, bool multiLangLoaded) {
  switch (mode) {
    case kStopModeJapanese:
      return {quvel::ui::kStopIconJapanese, "日本語認識中..."};
    case kStopModeEnglish:
      return {quvel::ui::kStopIconEnglish, "英語認識中..."};
    case kStopModeChineseSimplified:
      return {quvel::ui::kStopIconChineseSimplified, "中国語（簡体字）認識中..."};
    case kStopModeChineseTraditional:
      return {quvel::ui::kStopIconChineseTraditional, "中国語（繁体字）認識中..."};
    case kStopModeHangul:
      return {quvel::ui::kStopIconHangul, "ハングル認識中..."};
    default:
      break;
  }
  if (multiLangLoaded) {
    return {quvel::ui::kStopIconMixedMultiLang, "欧文混在の日本語認識中..."};
  }
  return {quvel::ui::kStopIconMixedEnglish, "英語混在の日本語認識中..."};
}

}  // namespace

int openStopWindow(quvel::ui::WindowRef owner) {
  state.stopFlag = 0;
  // With the flag at 0 a window that is already up stays as it is, although its stop flag has just
  // been cleared.
  if (recgOutputState().showStopWindow != 0) {
    // A second opening closes the earlier window first, so that the port holds one at a time.
    if (state.shown) quvel::ui::engineUi().stopWindowClose();
    state.shown = quvel::ui::engineUi().stopWindowOpen(owner);
  }
  return 1;
}

int closeStopWindow() {
  if (!state.shown) return 0;
  // Cleared before the port call, so polling and mode changes end even when the port reports a
  // failure and 0 is returned.
  state.shown = false;
  return quvel::ui::engineUi().stopWindowClose() ? 1 : 0;
}

void setStopWindowMode(int mode) { setStopWindowMode(mode, multiLangEngineLoaded() != 0); }

void setStopWindowMode(int mode, bool multiLangLoaded) {
  if (!state.shown) return;
  const ModeLook look = modeLook(mode, multiLangLoaded);
  // The literals are UTF-8 and the port gets CP932; a failed conversion gives an empty text, and
  // the icon is still set.
  const std::string text = quvel::utf8ToCp932(look.text, quvel::Unconvertible::Replace).value_or(std::string());
  quvel::ui::engineUi().stopWindowSetMode(look.iconId, text);
}

bool stopWindowShown() { return state.shown; }

short CheckStopPress() {
  // The flag is only ever raised here, so a later poll without a press still returns 1.
  if (state.shown && quvel::ui::engineUi().stopWindowPoll()) state.stopFlag = 1;
  return static_cast<short>(state.stopFlag);
}
