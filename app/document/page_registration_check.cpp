// The checks that keep a file out of the page list when its work name is
// already taken by a page (page_list.h).

#include <algorithm>
#include <string>

#include "app/core/message_dialogs.h"
#include "app/core/message_format.h"
#include "app/core/path_names.h"
#include "app/core/picture_holder.h"
#include "app/core/string_table.h"
#include "app/core/work_paths.h"
#include "app/document/page_list.h"
#include "platform/base/cp932.h"
#include "platform/imageio/imageio.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {
namespace {

// Decides whether a file may enter the page list by deriving the work image name it would get and
// searching the records for that name. The checks rest on FindPageByPath, which gives a page id
// for a taken name, 0 for a free one and -1 when no name can be made. CheckFileRegistered tests
// one name, while CheckInputFileRegistered counts the image's pages first and tests a name for
// each page of a multi-page file. Its `ask` flag travels by reference, so one "ignore all" answer
// silences the messages that follow.
constexpr std::string_view kRegisteredHelpPage = "::/エラーメッセージ/msg_10.htm";  // UTF-8

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII letters compared without case, every other byte as it is, whatever
// the locale.
bool sameWorkName(const std::string& a, const std::string& b) {
  // The four-iterator form makes names of different lengths unequal without reading past the
  // shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

std::string forMessage(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

std::string message(StringId id, std::string_view utf8Insert) {
  const std::string insert = forMessage(utf8Insert);
  return formatMessage(loadString(id).value_or(""), {MessageArg(insert)});
}

// A warning box with the application's title.
void showWarning(ui::WindowRef owner, const std::string& text) {
  (void)ui::engineUi().messageBox(owner, text, loadString(kIdsAppTitle).value_or(""), ui::MessageIcon::Warning);
}

std::string titleOf(std::string_view path) { return GetPathPart(path, kPathTitle); }

// Pages of the image file `path`; 0 when it cannot be looked at.
int imagePageCount(std::string_view path) {
  // `filePath` takes a C string and a string_view need not end in a zero, so this copy must
  // outlive the LookImageInfo call.
  const std::string file(path);
  PictureHolder picture;
  picture.p.filePath = file.c_str();
  picture.p.pageToLoad = 1;
  if (LookImageInfo(&picture.p) != kImgOk) return 0;
  return picture.p.pageCount;
}

}  // namespace

int CDrawListDlg::FindPageByPath(std::string_view path) const {
  std::string workName(path);
  if (!MakeWorkTifPath(workName, kPagePathBytes)) return -1;
  for (const PageRecord& r : records_) {
    // Entries without a positive id are passed over, so a match can't be confused with the 0 that
    // means "free".
    if (r.id > 0 && sameWorkName(r.imagePath, workName)) return r.id;
  }
  return 0;
}

void CDrawListDlg::showNameTooLong(std::string_view path) {
  showWarning(messages_.owner, message(kIdsFileNameTooLong, path));
}

void CDrawListDlg::showAlreadyRegistered(std::string_view title) {
  if (messages_.views == nullptr) return;
  CAlertWithHelp alert(*messages_.views, messages_.owner);
  alert.message = message(kIdsImageAlreadyRegistered, title);
  alert.helpTopic = messages_.helpFile + forMessage(kRegisteredHelpPage);
  (void)alert.doModal();
}

// The question about a taken name: kInputFileCancelled for Cancel, else
// kInputFileSkipped ("ignore all" also clears `ask`).
int CDrawListDlg::askAlreadyRegistered(std::string_view title, bool& ask) {
  // With no views to show the question in, the name counts as skipped and `ask` stays as it was.
  if (messages_.views == nullptr) return kInputFileSkipped;
  CJudge2Dlg judge(*messages_.views, messages_.owner);
  judge.message = message(kIdsImageAlreadyRegistered, title);
  const int answer = judge.doModal();
  if (answer == kIdCancel) return kInputFileCancelled;
  if (answer == kIdIgnore) ask = false;
  return kInputFileSkipped;
}

// The result is a yes or no, not a page id: 1 covers both a taken name and one that can't be made,
// and `ask` only decides whether the user is told.
int CDrawListDlg::CheckFileRegistered(std::string_view path, bool ask) {
  const int id = FindPageByPath(path);
  if (id < 0) {
    if (ask) showNameTooLong(path);
    return 1;
  }
  if (id == 0) return 0;
  if (ask) {
    const std::string title = titleOf(path);
    // The id was just found in the records, so find needs no null check here. A page whose image
    // was deleted while its result lives on gets a different message.
    if (!find(id)->hasImage()) {
      showWarning(messages_.owner, message(kIdsResultAlreadyRegistered, title));
    } else {
      showAlreadyRegistered(title);
    }
  }
  return 1;
}

int CDrawListDlg::checkOnePageName(std::string_view path, std::string_view title, bool& ask, bool useQuestion) {
  const int id = FindPageByPath(path);
  if (id == 0) return kInputFileOpen;
  if (id < 0) {
    if (ask) showNameTooLong(path);
    return kInputFileSkipped;
  }
  if (!ask) return kInputFileSkipped;
  if (useQuestion) return askAlreadyRegistered(title, ask);
  showAlreadyRegistered(title);
  return kInputFileSkipped;
}

int CDrawListDlg::CheckInputFileRegistered(std::string_view path, bool& ask, bool useQuestion) {
  const int pages = imagePageCount(path);
  // An unreadable image counts 0 pages and is checked under its plain title, just like a
  // single-page one.
  if (pages < 2) return checkOnePageName(path, titleOf(path), ask, useQuestion);

  const std::string title = titleOf(path);
  const std::string extension = GetPathPart(path, kPathExtension);
  int taken = 0;
  for (int page = 1; page <= pages; ++page) {
    // Each page is tested under its own name: page 2 of a file titled "scan" is looked up as
    // "scanpage2" plus the extension.
    const std::string pageTitle = title + "page" + std::to_string(page);
    const int id = FindPageByPath(pageTitle + extension);
    if (id == 0) continue;
    // Counted before `ask` is tested, so the total stays right after the messages have been
    // silenced. A name that can't be made counts as taken too.
    ++taken;
    if (!ask) continue;
    if (id < 0) {
      showNameTooLong(path);
    } else if (useQuestion || page != pages) {
      if (askAlreadyRegistered(pageTitle, ask) == kInputFileCancelled) return kInputFileCancelled;
    } else {
      showAlreadyRegistered(pageTitle);
    }
  }
  // One free name is enough to open the file: with 2 of 3 names taken it is still opened, with 3
  // of 3 it is skipped.
  return taken == pages ? kInputFileSkipped : kInputFileOpen;
}

}  // namespace quvel::app
