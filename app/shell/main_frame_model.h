#pragma once
// What the main frame does without a window: its construction's work (the
// folder slots, the working folder as slot 8, the dictionary paths, every
// setting loaded from the profile), the start of the engine at its
// creation, and its closing work (the engine ended, the settings saved).
// It holds the frame's settings, page list with the registration of new
// pages and recognised pages.

#include <memory>
#include <string>

#include "app/document/page_list.h"
#include "app/document/page_registration.h"
#include "app/document/text_page.h"
#include "app/settings/settings_io.h"
#include "app/settings/settings_values.h"
#include "records/records.h"

namespace quvel::app::shell {

class FrameHost;

class MainFrameModel {
 public:
  // `host`: the application object (borrowed); `textWindow`: what a new
  // page's registration asks of the window (may be null).
  MainFrameModel(FrameHost& host, TextWindowHook* textWindow);
  ~MainFrameModel();
  MainFrameModel(const MainFrameModel&) = delete;
  MainFrameModel& operator=(const MainFrameModel&) = delete;

  // The construction's work. False after a message naming the data folder
  // when it holds no data set, or naming the working folder when none can
  // be made; nothing is written then.
  bool Construct(bool automated);
  // The engine started through the recognition driver with the user's
  // files and the engine level (the data set's engine mode when the
  // profile holds none); false after the message naming the data folder
  // when its dictionaries cannot be opened.
  bool InitEngine();
  // The closing work: the engine ended. Once only.
  void CloseWork();
  // Every setting saved to the profile; false when the save failed (the
  // store's lastError() says why).
  bool SaveAllSettings();
  bool EngineStarted() const { return engineStarted_; }

  Settings& FrameSettings() { return settings_; }
  CDrawListDlg& PageList() { return pageList_; }
  const CDrawListDlg& PageList() const { return pageList_; }
  PageRegistration& Registration() { return registration_; }
  CTextPage& TextPages() { return textPages_; }
  int RecognizedCount() const { return textPages_.GetRecognizedCount(); }
  // The default attributes of new recognition areas.
  const AreaAttributes& DefaultAreaAttributes() const { return defaultAttributes_; }
  AreaAttributes& DefaultAreaAttributes() { return defaultAttributes_; }
  int TextDisplayMode() const { return textDisplayMode_; }
  void SetTextDisplayMode(int mode) { textDisplayMode_ = mode; }
  int TextScaleCommand() const { return textScaleCommand_; }
  void SetTextScaleCommand(int command) { textScaleCommand_ = command; }
  const std::string& WorkFolder() const { return workFolder_; }

 private:
  FrameHost& host_;
  Settings settings_;
  CDrawListDlg pageList_;
  PageRegistration registration_;
  PageListRecognizedPages pages_{pageList_};
  CTextPage textPages_{pages_};
  std::string workFolder_;
  AreaAttributes defaultAttributes_;
  int textDisplayMode_ = 0;
  int textScaleCommand_ = 33945;
  bool engineStarted_ = false;
  // The profile held an engine level before the settings were loaded.
  bool engineLevelStored_ = false;
  bool closed_ = false;
};

// The default attributes of a recognition area until the attribute
// commands set them: automatic text in Japanese with European words,
// direction found by the layout, paragraphs split at indents and at line
// roles, learned readings kept.
AreaAttributes defaultAreaAttributes();

// The message shown when the engine's dictionaries cannot be opened from
// `dataFolder` (UTF-8).
std::string noEngineMessage(const std::string& dataFolder);
// The message shown when no working folder can be made (`folder`: the last
// one tried, UTF-8).
std::string noWorkFolderMessage(const std::string& folder);

}  // namespace quvel::app::shell
