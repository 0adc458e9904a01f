#pragma once
// The main window as the image document sees it, without a window: a page
// list of its own, headless dialogs, settings the caller sets, and every
// request written down. For the tests and the benchmarks.

#include <string>
#include <vector>

#include "app/core/headless_dialog_views.h"
#include "app/document/page_list.h"
#include "app/document/page_registration.h"
#include "app/imageview/image_doc_host.h"

namespace quvel::app::test {

class FakeHost : public ImageDocHost {
 public:
  CDrawListDlg pages;
  HeadlessDialogViews views;
  PageRegistration registration{pages, nullptr};
  ImageIntakeSettings settings;
  int runMode = 0;
  std::vector<int> chosenPages;  // empty: every page
  int selectAnswer = 1;
  bool diskSpace = true;
  std::vector<std::string> alerts;  // "message|topic", CP932
  std::vector<int> commands;
  std::vector<int> items;
  std::vector<std::string> titles;

  int GetRunMode() override { return runMode; }
  CDrawListDlg& PageList() override { return pages; }
  DialogViews& Views() override { return views; }
  ImageIntakeSettings IntakeSettings() override { return settings; }
  void SetWaitCursor(bool) override {}
  int SelectInputPages(int pageCount, std::vector<int>& out, const std::string&) override {
    out = chosenPages;
    if (out.empty()) {
      for (int page = 1; page <= pageCount; ++page) out.push_back(page);
    }
    return selectAnswer;
  }
  bool CheckDiskSpace(int) override { return diskSpace; }
  void ShowAlertWithHelp(const std::string& message, const std::string& topic) override {
    alerts.push_back(message + "|" + topic);
  }
  void SendFrameCommand(int command) override { commands.push_back(command); }
  int AddPageToList(const PageImageDescription& page) override { return registration.AddPageFromImage(page); }
  void AddPageListItem(int id) override { items.push_back(id); }
  void ShowImageFrame() override {}
  void SetDocumentTitle(const std::string& title) override { titles.push_back(title); }
  void UpdateAllViews() override {}
  void HandLayoutImageToMultiLanguage(const CPICT_INFO&) override {}
};

}  // namespace quvel::app::test
