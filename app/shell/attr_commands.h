#pragma once
// The recognition-attribute commands of the main frame without widgets: a
// choice from the menu "文字認識(&R)" or an attribute drop-down sets the
// state and goes to the image view's selected areas; the default record
// mirrors the state either way; the language command with its
// Japanese-with-European flag and counter; the data-delimiting dialog
// (51465); the analysis dictionary (32807, 32808); the multi-language
// mode commands. What they need of the frame comes through AttrCommandHost.

#include <string>

#include "app/core/property_dialogs.h"
#include "app/shell/attr_state.h"

namespace quvel::app::shell {

class AttrCommandHost {
 public:
  virtual ~AttrCommandHost() = default;
  virtual bool HasImageView() const = 0;
  // The image view's attribute setter on the selected areas (items of the
  // area editor); `defer` leaves the layout for a later item.
  virtual void SetAreaAttr(int item, int value, bool defer) = 0;
  // The image view's property bar: told the command, or closed.
  virtual void OnPropBarCommand(int /*command*/) {}
  virtual void ClosePropBar() {}
  virtual void RepaintImageView() {}
  // The toolbar's images follow the state.
  virtual void RefreshToolBarImages() = 0;
  virtual int MultiLangMode() const = 0;
  virtual bool AnyPageRecognised() const = 0;
  virtual int PageCount() const = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  // An OK/Cancel question: true for OK.
  virtual bool AskOkCancel(const std::string& text) = 0;
  // The language dialog with the previous choice's index preset: the
  // chosen index (> 0), or 0 for Cancel.
  virtual int SelectLanguage(int presetIndex) = 0;
  // The data-delimiting dialog on `dialog`: true for OK.
  virtual bool RunDataKugiri(CDataKugiriDlg& dialog) = 0;
  // The active text view's language word (256 Japanese, 0 English).
  virtual void SetTextViewLanguage(int /*word*/) {}
  // Asian recognition started with language 1-3 (mode 2 afterwards when
  // it could be), the engine's Asian language switched inside mode 2,
  // mode 2 ended, the Western mode started, the Asian settings run.
  virtual void StartAsianRecognition(int /*asianLanguage*/) {}
  virtual void SwitchAsianLanguage(int /*asianLanguage*/) {}
  virtual void EndAsianRecognition() {}
  virtual void StartWesternMode() {}
  virtual void RunAsianSettings() {}
};

class AttrCommands {
 public:
  // The host is borrowed; `state` and `record` are the frame's.
  AttrCommands(AttrCommandHost& host, AttrState& state, AreaAttributes& record)
      : host_(host), state_(state), record_(record) {}

  // Runs attribute command `command`; false for a command that is not one.
  bool OnCommand(int command);
  static bool IsAttrCommand(int command);

  // Step 1 of a language change: false when the switch between the
  // Japanese/European and the Asian engine is refused or cancelled.
  bool CanSwitchFamily(int command);

 private:
  void Apply(int command, int item, int value);
  void OnLanguage(int command);
  void OnDataSeparators();
  void RebuildRecord() { GetAreaAttrFromState(state_, record_); }
  void SetStateFor(int command);

  AttrCommandHost& host_;
  AttrState& state_;
  AreaAttributes& record_;
};

inline constexpr const char* kNoSwitchWithResults = "認識結果が存在します。モード切替はできません。";
inline constexpr const char* kAskSwitchFamily =
    "日本語欧米語認識と中国語ハングル認識を切替える場合、\nすべての画像に設定されている認識範囲は削除されます。\n切替えますか？";

}  // namespace quvel::app::shell
