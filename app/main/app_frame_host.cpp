// The application object as the main frame's host, and its settings'
// peers (app_frame_host.h).

#include "app/main/app_frame_host.h"

#include "app/core/sound_events.h"
#include "app/document/text_document.h"
#include "app/main/recent_files.h"
#include "app/main/sap_ocr_app.h"
#include "platform/base/cp932.h"

namespace quvel::app {

// Passes requests from the settings code and the main frame on to the application object,
// converting a few values on the way. Both classes hold only a reference to that object, which
// must outlive them, and keep no program state of their own. While settings load, sound and ruby
// values flow into the sound table and the recognizer; the query methods read the current values
// back from there. The frame reaches the settings' peers through the host, which owns them.
void AppSettingsPeers::soundsLoaded(bool on) { app_.Sounds().SetEnabled(on ? 1 : 0); }

void AppSettingsPeers::soundEventLoaded(int event, const std::string& name, const std::string& file) {
  SoundEntry entry;
  entry.eventId = event;
  entry.displayName = name;
  // A path that cannot be converted from CP932 becomes empty, and the event is still entered in
  // the table. The display name is handed over unconverted.
  entry.waveFile = cp932ToUtf8(file).value_or("");
  (void)app_.Sounds().PutEntry(entry);
}

bool AppSettingsPeers::soundDeviceExists() { return app_.Sounds().HasWaveDevice() != 0; }

bool AppSettingsPeers::startedForAutomation() { return app_.IsAutomated(); }

void AppSettingsPeers::rubyStringsLoaded(const std::array<std::string, 3>& strings) {
  app_.Recognizer().SetRubyStrings(strings[0], strings[1], strings[2]);
}

bool AppSettingsPeers::currentRubyStrings(std::array<std::string, 3>& strings) {
  app_.Recognizer().GetRubyStrings(strings[0], strings[1], strings[2]);
  // The recognizer can be asked at any time here, so the strings are always reported as available.
  return true;
}

std::string AppSettingsPeers::currentUserPatternPath() { return app_.Recognizer().GetUserPatternFile(); }

void AppSettingsPeers::reopenUserPatterns() { app_.UserPatternStoreOf().Reload(); }

// The peers are built on the same application object, so both answer from one state.
AppFrameHost::AppFrameHost(CSapOcrApp& app) : app_(app), peers_(app) {}

void AppFrameHost::TraceLine(std::string_view text) { app_.Trace().writeLine(text); }
profile::ProfileStore& AppFrameHost::Profile() { return app_.Profile(); }
bool AppFrameHost::IsAutomated() const { return app_.IsAutomated(); }
bool AppFrameHost::UserIsAdministrator() const { return app_.UserIsAdministrator(); }
bool AppFrameHost::SplashEnabled() const { return app_.CommandLine().showSplash; }

// Translates the engine kind into the frame's numbers: 1 for multi-language, 2 for Chinese, 0 for
// any other engine.
int AppFrameHost::MultiLanguageMode() const {
  switch (app_.EngineKind()) {
    case kEngineKindMultiLanguage:
      return 1;
    case kEngineKindChinese:
      return 2;
    default:
      return 0;
  }
}

int AppFrameHost::AsianLanguage() const { return app_.AsianLanguage(); }
RecgAreaShared& AppFrameHost::RecgAreas() { return app_.RecgAreas(); }
CRecognize& AppFrameHost::Recognizer() { return app_.Recognizer(); }

UserPatterns* AppFrameHost::UserPatternDriver() { return app_.UserPatternStoreOf().Patterns(); }

int AppFrameHost::WriteWorkState(const std::string& path) { return app_.WriteWorkState(path); }
int AppFrameHost::BackupWorkState() { return app_.BackupWorkState(); }
void AppFrameHost::DeleteWorkFiles() { app_.DeleteWorkFiles(); }
void AppFrameHost::AddToRecentFileList(const std::string& path) { app_.AddToRecentFileList(path); }
void AppFrameHost::SaveRecentFileList() { app_.SaveRecentFileList(); }

std::vector<std::pair<int, std::string>> AppFrameHost::RecentFileMenu() {
  std::vector<std::pair<int, std::string>> entries;
  // Each entry is reduced to its command and text, in menu order, and the command is what
  // OpenRecentFile later takes back.
  for (const RecentFileMenuEntry& entry : app_.RecentFileMenu()) entries.emplace_back(entry.command, entry.text);
  return entries;
}

void AppFrameHost::OpenRecentFile(int command) { app_.OnOpenRecentFile(command); }
OcrFileHost& AppFrameHost::OcrHost() { return app_.OcrHost(); }

std::string AppFrameHost::HelpFile() const { return app_.HelpFile(); }
bool AppFrameHost::HasTextDocument() { return app_.GetTextDoc() != nullptr; }

void AppFrameHost::SaveTextViewPage() { app_.OcrHost().SaveTextViewPage(); }

bool AppFrameHost::SaveTextDocumentIfModified() {
  COcrTxDoc* doc = app_.GetTextDoc();
  // True means the caller may go on: there is no text document, or SaveModified returned non-zero.
  // False means the document's own check stopped it.
  return doc == nullptr || doc->SaveModified() != 0;
}

void AppFrameHost::ClearTextDocumentModified() {
  if (COcrTxDoc* doc = app_.GetTextDoc()) doc->SetModifiedFlag(false);
}

void AppFrameHost::PlayExitSound() { app_.Sounds().Play(kSoundProgramExit, true); }

// The frame's interface has no return value, so whether the command was accepted is dropped here.
void AppFrameHost::OnDDECommand(const std::string& command) { (void)app_.OnDDECommand(command); }

}  // namespace quvel::app
