/*
 * Lets tests of the open routes check which opener was chosen, with which arguments and in what
 * order, without opening a file. Actions add a line to calls, while the state queries answer from
 * fields and leave no trace there. The image, PDF, OCR and DocuWorks openers share one helper,
 * which looks up the result set for the path.
 */
#pragma once
// An OpenHost that records what the routes ask of it, one line per call
// ("image /a/p.tif 1"), and answers the openers with set results.

#include <map>
#include <string>
#include <vector>

#include "app/main/open_routes.h"

namespace quvel::app::test {

class FakeOpenHost : public OpenHost {
 public:
  std::vector<std::string> calls;
  std::map<std::string, int> results;  // by path; 0 when not set
  int runMode = 0;
  bool startupFinished = true;
  bool xdwAvailable = false;
  // Describes the latest opener call only. LoadOcrFile takes no progress object and so sets it
  // back to false.
  bool progressGiven = false;

  void ClearPendingPages() override { calls.push_back("clear"); }
  int LoadImageToView(const std::string& path, int severalFiles, CProgShow* progress) override {
    return opened("image " + path + " " + std::to_string(severalFiles), path, progress);
  }
  int OpenPdfFile(const std::string& path, int severalFiles, CProgShow* progress) override {
    return opened("pdf " + path + " " + std::to_string(severalFiles), path, progress);
  }
  int LoadOcrFile(const std::string& path) override { return opened("ocr " + path, path, nullptr); }
  bool IsXdwApiAvailable() override { return xdwAvailable; }
  int OpenDocuWorksFile(const std::string& path, CProgShow* progress) override {
    return opened("xdw " + path, path, progress);
  }
  // Only the help topic is recorded, so expectations do not depend on the message's wording.
  void ShowAlertWithHelp(const std::string& /*text*/, const std::string& topic) override {
    calls.push_back("alert " + topic);
  }
  void LoadSettingsFile(const std::string& name) override { calls.push_back("sqv " + name); }
  void LoadSettingsFileFromPath(const std::string& path) override { calls.push_back("sqv-path " + path); }
  void ImportCameraCard(const std::string& root) override { calls.push_back("camera " + root); }
  void PostCloseMainWindow() override { calls.push_back("close"); }
  void SetFolderWatchAutoStart() override { calls.push_back("watch"); }
  int GetRunMode() override { return runMode; }
  bool StartupFinished() override { return startupFinished; }
  void ShowForRequest() override { calls.push_back("show"); }

 private:
  // Records the call before looking up the answer, so openers set to fail are listed too. The
  // lookup uses find, which, unlike the index operator, adds no entry to results for an unknown
  // path.
  int opened(std::string call, const std::string& path, CProgShow* progress) {
    calls.push_back(std::move(call));
    progressGiven = progress != nullptr;
    const auto found = results.find(path);
    return found == results.end() ? 0 : found->second;
  }
};

}  // namespace quvel::app::test
