/*
 * Lets shell code run against an application object that does no real work. Queries are answered
 * from public fields a test sets beforehand, and actions append a line of text to calls, with the
 * path or command behind the name where there is one. Trace lines go to a list of their own, so
 * they do not disturb a comparison of calls. The profile store is borrowed from the test, while
 * the recognizer, settings peers and OCR host belong to the object unless a driver is set.
 */
#pragma once
// A FrameHost for tests: the profile of a test home, the trace lines and
// every call kept, the text document's answer set by the test.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/headless_ocr_file_host.h"
#include "app/recognition/recg_area.h"
#include "app/recognition/recognize.h"
#include "app/settings/settings_io.h"
#include "app/shell/frame_host.h"
#include "platform/profile/profile_store.h"

namespace quvel::app::shell {

class FakeFrameHost : public FrameHost {
 public:
  // Keeps a reference to the store, which therefore has to outlive this object.
  explicit FakeFrameHost(profile::ProfileStore& store) : store_(store) {}

  void TraceLine(std::string_view text) override { trace.emplace_back(text); }
  profile::ProfileStore& Profile() override { return store_; }
  bool IsAutomated() const override { return automated; }
  bool UserIsAdministrator() const override { return false; }
  bool SplashEnabled() const override { return false; }
  SettingsPeers& Peers() override { return peers_; }
  int MultiLanguageMode() const override { return multiLanguageMode; }
  int AsianLanguage() const override { return asianLanguage; }
  RecgAreaShared& RecgAreas() override { return recgAreas; }
  int MultiLanguageOutput() const override { return multiLanguageOutput; }
  // A driver set by the test takes precedence; with a null driver the built-in recognizer answers.
  CRecognize& Recognizer() override { return driver != nullptr ? *driver : recognizer; }
  // Null unless a test sets it, and handed on as it is.
  UserPatterns* UserPatternDriver() override { return patternDriver; }
  // Reports 1 without writing a file. Tests look for the path in the logged line instead.
  int WriteWorkState(const std::string& path) override {
    calls.push_back("WriteWorkState " + path);
    return 1;
  }
  int BackupWorkState() override {
    calls.emplace_back("BackupWorkState");
    return 1;
  }
  void DeleteWorkFiles() override { calls.emplace_back("DeleteWorkFiles"); }
  void AddToRecentFileList(const std::string& path) override { calls.push_back("AddToRecentFileList " + path); }
  void SaveRecentFileList() override { calls.emplace_back("SaveRecentFileList"); }
  std::vector<std::pair<int, std::string>> RecentFileMenu() override { return recentFiles; }
  void OpenRecentFile(int command) override { calls.push_back("OpenRecentFile " + std::to_string(command)); }
  OcrFileHost& OcrHost() override { return ocrHost_; }
  std::string HelpFile() const override { return "quvel.chm"; }
  bool HasTextDocument() override { return textDocument; }
  void SaveTextViewPage() override { calls.emplace_back("SaveTextViewPage"); }
  // The question is logged before the answer is given, so a refusal leaves a trace too.
  bool SaveTextDocumentIfModified() override {
    calls.emplace_back("SaveTextDocumentIfModified");
    return textDocumentAgrees;
  }
  void ClearTextDocumentModified() override { calls.emplace_back("ClearTextDocumentModified"); }
  void EndMultiLangMode() override { calls.emplace_back("EndMultiLangMode"); }
  void PlayExitSound() override { calls.emplace_back("PlayExitSound"); }
  // Logged before the callback runs, so the callback already finds the entry in calls. The check
  // is needed because calling an empty std::function throws.
  void OnDDECommand(const std::string& command) override {
    calls.push_back("OnDDECommand " + command);
    if (onDdeCommand) onDdeCommand(command);
  }

  // The driver on the real engine, unless a test sets another.
  CRecognize recognizer;
  // Not owned: the test keeps the driver alive for as long as this object may be asked for it.
  CRecognize* driver = nullptr;
  UserPatterns* patternDriver = nullptr;
  bool automated = false;
  int multiLanguageMode = 0;
  int asianLanguage = 1;
  RecgAreaShared recgAreas;
  int multiLanguageOutput = 0;
  bool textDocument = false;
  // True by default, so the text document holds up a close just in tests that set it to false.
  bool textDocumentAgrees = true;
  std::vector<std::string> trace;
  std::vector<std::string> calls;
  std::vector<std::pair<int, std::string>> recentFiles;
  // What the application's command handler does, when set.
  std::function<void(const std::string&)> onDdeCommand;

 private:
  profile::ProfileStore& store_;
  SettingsPeers peers_;
  HeadlessOcrFileHost ocrHost_;
};

}  // namespace quvel::app::shell
