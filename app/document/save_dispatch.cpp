// The save dispatcher of the recognised-text document: the interactive
// save with the result save dialog, saves by format code (automation,
// automatic processing), the automatic saves into folders with their
// overwrite question, the per-page save, the pages of a transfer, the PDF
// security step and the area text that names a file.
//
// Every save ends in runSaveDriver, which maps the format code to its
// driver through the one table of save_formats.h.

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/core/cell_text.h"
#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/message_dialogs.h"
#include "app/core/message_switch.h"
#include "app/core/output_extensions.h"
#include "app/core/page_selection.h"
#include "app/core/path_names.h"
#include "app/core/small_dialogs.h"
#include "app/core/version_strings.h"
#include "app/document/ocr_file.h"
#include "app/document/page_layout_file.h"
#include "app/document/page_list.h"
#include "app/document/pdf_security.h"
#include "app/document/save_formats.h"
#include "app/document/save_names.h"
#include "app/document/save_progress.h"
#include "app/document/text_document.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

constexpr const char* kSettings = "Settings";
constexpr std::string_view kUntitled = "untitled";
constexpr std::string_view kSaveFailed = "正常に保存できませんでした。";
constexpr std::string_view kExistsQuestion = "%s は既に存在します。\n上書きしますか？";
constexpr std::string_view kNotYetMessage = "「%s」形式の保存はまだ用意されていません。";
constexpr std::string_view kNotAvailableMessage = "「%s」形式はこのシステムでは保存できません。";
constexpr std::string_view kSecurityFailed = "PDFファイルにセキュリティを設定できませんでした。\n";
constexpr std::string_view kEachPageCaption = "ファイル保存中...";
// The longest name proposal taken from an area's text, in bytes.
constexpr std::size_t kMaxNameProposal = 200;
// The size of an area's file name buffer.
constexpr int kFormatRtf = 2;

// Characters that CP932 lacks are replaced, and a conversion that fails altogether gives an empty
// string.
std::string cp932Of(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(std::string()); }

// `format` (UTF-8, one "%s") filled with `value` (UTF-8), as CP932.
std::string fillMessage(std::string_view format, std::string_view value) {
  // The value is put in as plain text and not through printf, so a percent sign in a path has no
  // effect. Only the first "%s" is filled, and the conversion to CP932 comes last, over the whole
  // message.
  std::string text(format);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return cp932Of(text);
}

void showError(std::string_view utf8) {
  if (messagesEnabled()) showMessageBox(mainWindow(), cp932Of(utf8), kMbOk | kMbIconError);
}

// A folder of that name counts as existing too, and a stat that fails for whatever reason counts
// as no file.
bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) {
  std::string folder = path.substr(0, FindFileNamePart(path));
  RemoveTrailingBackslash(folder);
  return folder;
}

// The file title of a path without its extension.
std::string titleWithoutExtension(const std::string& path) {
  std::string title = path.substr(FindFileNamePart(path));
  GetFileTitleNoExt(title);
  return title;
}

// Puts the selected flags of `entries` back into the block.
void restoreSelection(GHandle list, const std::vector<SelectedPageEntry>& entries) {
  GLockGuard lock(list);
  if (lock.data() == nullptr) return;
  // Bounded by the block's own size, so a block smaller than the remembered entries is not written
  // past its end. Entries go back whole and by position, so the block must still hold the pages in
  // the order they were read.
  const std::size_t fit = std::min(entries.size(), ghSize(list) / kSelectedPageEntrySize);
  for (std::size_t i = 0; i < fit; ++i) {
    writeSelectedPageEntry(entries[i], PageEntryBytes(lock.as<std::uint8_t>() + i * kSelectedPageEntrySize,
                                                      kSelectedPageEntrySize));
  }
}

// The book-attribute filter the interactive save passes for a format code.
int interactiveFilter(const Settings& settings, int code) {
  // Codes 101 and 106 have settings of their own, while the text driver's formats and RTF share
  // one. The rest get -1, the value that the saves made without the dialog pass.
  if (code == 101) return settings.intOf(kSettings, "WordSaveFldAttr");
  if (code == 106) return settings.intOf(kSettings, "EpubSaveFldAttr");
  const SaveFormat& format = saveFormatFor(code);
  if (format.driver == SaveDriver::kText || code == kFormatRtf) return settings.intOf(kSettings, "TextSaveFldAttr");
  return -1;
}

}  // namespace

// ---- The overwrite question of the automatic and per-page saves

// Asks once per existing target; overwrite-all stops the asking for the run.
class COcrTxDoc::OverwriteQuestion {
 public:
  // kSkip leaves the existing file and goes on with the next page; kStop ends the whole run.
  enum Answer { kSave, kSkip, kStop };
  OverwriteQuestion(DocumentSaveHost& host, int runPages) : host_(host), runPages_(runPages) {}

  Answer ask(const std::string& path) {
    if (all_ || !fileExists(path)) return kSave;
    const std::string question = fillMessage(kExistsQuestion, path);
    // A run of one page has no use for overwrite-all, so a plain Yes/No box is enough. No is the
    // default button, and any answer but Yes keeps the file.
    if (runPages_ == 1) {
      const int button = showMessageBox(mainWindow(), question, kMbYesNo | kMbIconQuestion | kMbDefButton2);
      return button == kIdYes ? kSave : kSkip;
    }
    DialogViews* views = host_.Views();
    // Without views the question cannot be put, so the run stops instead of overwriting unasked.
    if (views == nullptr) return kStop;
    CJudgeDlg dialog(*views, mainWindow());
    dialog.message = question;
    switch (dialog.doModal()) {
      case kIdYes:
        return kSave;
      case CJudgeDlg::kResultOverwriteAll:
        all_ = true;
        return kSave;
      case kIdNo:
        return kSkip;
      default:
        return kStop;
    }
  }

 private:
  DocumentSaveHost& host_;
  int runPages_;
  // Lasts as long as this object. Each run makes its own, so an overwrite-all answer does not
  // carry over to the next run.
  bool all_ = false;
};

// ---- Pages from the page list

std::int16_t COcrTxDoc::recognizedPageList(UniqueGHandle& list) const {
  // Whatever the caller's handle held is released first, and the new block then belongs to it. The
  // count is -1 without a page list, so callers test both the count and the handle before they use
  // them.
  list.reset();
  if (pageList_ == nullptr) return -1;
  GHandle block = nullptr;
  const int count = pageList_->GetRecognizedPageList(&block);
  list.reset(block);
  return static_cast<std::int16_t>(count);
}

std::uint16_t COcrTxDoc::currentPageMark() const {
  // A negative mark is raised to 0 before the narrowing; -1 would otherwise become page 65535. 0
  // therefore means that there is no current page.
  return pageList_ != nullptr ? static_cast<std::uint16_t>(std::max(pageList_->GetCurPageMark(), 0)) : 0;
}

// ---- Dispatch

bool COcrTxDoc::runSaveDriver(const SaveFormat& format, const SaveRequest& request, bool& explained) {
  // Tells the caller whether the user has already been given the reason for a failure, so that
  // SaveRecognitionResult does not add its general message. It stays false when messages are
  // switched off, since nothing was shown.
  explained = false;
  bool saved = false;
  switch (format.driver) {
    case SaveDriver::kText:
      saved = SaveAsText(request.path, request.append, request.count, request.list, request.progress, request.code,
                         request.filter) != 0;
      break;
    case SaveDriver::kOcrDocument: {
      OcrFileHost* files = saveHost_->OcrFiles();
      if (files == nullptr) return false;
      COcrFile file(*files);
      saved = file.Write(request.path, request.count, request.list, request.progress) != 0;
      break;
    }
    case SaveDriver::kNotYet:
    case SaveDriver::kNotAvailable:
      if (messagesEnabled()) {
        showMessageBox(mainWindow(),
                       fillMessage(format.driver == SaveDriver::kNotYet ? kNotYetMessage : kNotAvailableMessage,
                                   format.name),
                       kMbOk | kMbIconError);
        explained = true;
      }
      return false;
  }
  // Security is applied to the finished file, so it has to follow the driver. If it fails, the
  // whole save counts as failed although the driver succeeded.
  if (saved && format.pdfSecurity) {
    const PdfSecurityRecord record = pdfSecurityFromSettings(settings_);
    if (pdfSecurityWanted(record)) saved = ApplyPdfSecurity(request.path, record) != 0;
  }
  return saved;
}

int COcrTxDoc::SaveAsFormat(const std::string& path, int code, std::int16_t count, GHandle list, int progress,
                            int pictureFlag, int filter) {
  (void)pictureFlag;  // taken by the picture writers
  // The options are loaded anew on every call, so creator and producer have to be set after this
  // line. SaveRecognitionResult stores the dialog's choices before its per-page save comes through
  // here.
  LoadSaveOptions();
  options_.creator = options_.producer = std::string(kProductName);
  // RTF in a layout form it does not know saves as text.
  const bool rtfAsText = code == kFormatRtf && (options_.layoutForm < 0 || options_.layoutForm > 2);
  // Only the table entry is exchanged: layout form 3 takes the entry of code 1, while the request
  // keeps code 2 and the caller's path. Forms 0 to 2 use RTF's own entry.
  const SaveFormat& format = rtfAsText ? saveFormatFor(1) : saveFormatFor(code);
  bool explained = false;
  // The last field is the append flag. It is 0 here, so only the direct driver call in
  // SaveRecognitionResult can append.
  return runSaveDriver(format, SaveRequest{path, code, count, list, progress, filter, 0}, explained) ? 1 : 0;
}

int COcrTxDoc::SaveForAutomation(int code, const std::string& path, int allPages, int progress) {
  // Returns 0 without starting a save when there is no view, no recognised page or, for a
  // single-page save, no current page.
  if (view_ == nullptr) return 0;
  view_->SavePageText();
  UniqueGHandle list;
  const std::int16_t count = recognizedPageList(list);
  if (count <= 0 || !list) return 0;
  if (allPages != 0) {
    SelectAllPageEntries(count, list.get());
  } else {
    const std::uint16_t current = currentPageMark();
    if (current < 1) return 0;
    SelectPageEntry(count, list.get(), current);
  }
  LoadSaveOptions();
  options_.spreadSplit = 0;
  return SaveAsFormat(path, code, count, list.get(), progress, options_.pictureOutput, -1);
}

// Runs the dialog on a list of the recognised pages and then saves through one of two paths: one
// file per page, or one driver call for the whole selection. A cancelled dialog returns 0 like a
// failed save, but without a message.
int COcrTxDoc::SaveRecognitionResult(const std::string* folder, const std::string* title) {
  if (view_ == nullptr) return 0;
  view_->SavePageText();
  const std::uint16_t current = currentPageMark();
  UniqueGHandle list;
  const std::int16_t count = recognizedPageList(list);
  if (count <= 0 || !list) return 0;
  LoadSaveOptions();

  ResultSaveDialogRequest request;
  if (folder != nullptr) {
    request.folder = *folder;
  } else if (!GetFolderSlot(kSlotTextFolder, request.folder)) {
    request.folder.clear();
  }
  if (title != nullptr) request.dialogTitle = *title;
  request.shortTypeList = host_->EngineKind() == kEngineKindChinese;
  // This is a reference into the settings, so the two places that set it to 0 switch naming by
  // field off at once, before the user has pressed OK.
  int& useRcgName = settings_.intOf(kSettings, "UseRcgName");
  const int rcgIndex = settings_.intOf(kSettings, "RcgNameIndex");
  request.proposal = std::string(kUntitled);
  if (useRcgName == 1 && rcgIndex >= 0) {
    std::string name;
    // The setting counts from 0 and areas count from 1, so index 0 asks for area 1. A name of
    // exactly 200 bytes is still proposed; an empty or longer one falls back to the untitled
    // proposal.
    GetAreaTextForName(name, rcgIndex + 1);
    if (name.empty() || name.size() > kMaxNameProposal) {
      useRcgName = 0;
    } else {
      request.proposal = name;
    }
  }
  options_.creator = options_.producer = std::string(kProductName);
  options_.author = settings_.textOf(kSettings, "PDFAuthor");
  request.pageCount = count;
  // The request only borrows the block. The list must stay alive through the loop and the save,
  // which reads the page selection from this same block.
  request.pages = list.get();
  request.currentPage = current;
  request.areas = currentPageAreas();
  request.nameFromField = [this](int field) { return MakeSaveNameFromText(field); };

  int answer = kResultSaveDialogReopen;
  // The first value only gets the loop started. Each round refills the request from options_ and
  // the settings, so option changes made in a dialog that asks to be reopened are dropped, and the
  // next one opens with the untitled proposal.
  while (answer == kResultSaveDialogReopen) {
    request.options = options_;
    request.useImageName = settings_.intOf(kSettings, "UseImageName");
    request.useRcgName = useRcgName;
    request.rcgNameIndex = settings_.intOf(kSettings, "RcgNameIndex");
    answer = saveHost_->RunResultSaveDialog(request);
    if (answer == kResultSaveDialogReopen) {
      request.proposal = std::string(kUntitled);
      useRcgName = 0;
    }
  }
  if (answer != kIdOk) return 0;

  options_ = request.options;
  // Stored before saving because the per-page path calls LoadSaveOptions again in
  // SaveEachPageToFolder and in SaveAsFormat.
  StoreSaveOptions();
  settings_.textOf(kSettings, "PDFAuthor") = options_.author;
  settings_.textOf(kSettings, "EPUBTitle") = options_.epubTitle;
  settings_.textOf(kSettings, "EPUBAuthor") = options_.epubAuthor;
  settings_.intOf(kSettings, "EPUBTitlePage") = options_.coverPage;
  settings_.intOf(kSettings, "UseImageName") = request.useImageName;
  useRcgName = request.useRcgName;
  settings_.intOf(kSettings, "RcgNameIndex") = request.rcgNameIndex;
  saveHost_->RefreshMainWindow();
  saveHost_->BackupWorkState();

  const int code = options_.outputKind;
  const int filter = interactiveFilter(settings_, code);
  bool saved = false;
  bool explained = false;
  if (request.useImageName != 0) {
    // Only the folder of the chosen path counts here, since each file takes its page's title. The
    // result is 0 only when the run could not start, so the failure message below does not report
    // single pages.
    saved = SaveEachPageToFolder(folderOf(request.path), code, count, list.get(), 1, filter) != 0;
  } else {
    saved = runSaveDriver(saveFormatFor(code),
                          SaveRequest{request.path, code, count, list.get(), 1, filter, options_.append}, explained);
  }
  // The folder saved into becomes the last folder.
  if (folder == nullptr) (void)SetFolderSlot(kSlotTextFolder, folderOf(request.path));
  if (!saved && !explained) showError(kSaveFailed);
  return saved ? 1 : 0;
}

// ---- Automatic saves

int COcrTxDoc::AutoSaveAllToFile(const std::string& folder, const std::string& name, int code) {
  const std::string path = joinPath(folder, name + std::string(CopyOutputExtension(code)));
  // With messages switched off an existing file is overwritten without a question. Otherwise
  // Cancel is the default button and ends the save before the page list is built.
  if (fileExists(path) && messagesEnabled() &&
      showMessageBox(mainWindow(), fillMessage(kExistsQuestion, path), kMbOkCancel | kMbIconQuestion | kMbDefButton2) ==
          kIdCancel)
    return 0;
  UniqueGHandle list;
  const std::int16_t count = recognizedPageList(list);
  if (count <= 0 || !list) return 0;
  SelectAllPageEntries(count, list.get());
  LoadSaveOptions();
  const int result = SaveAsFormat(path, code, count, list.get(), 1, options_.pictureOutput, -1);
  // Every page of the list was selected for this file, so a successful save leaves nothing
  // unsaved. After a failure the document stays marked as modified.
  if (result != 0) modified_ = false;
  return result;
}

// Saves each page of the run to its own file, named from numberedBase and a running number or,
// when that is null, from the page's source name. The result is that of the last save tried; a
// skipped page leaves it unchanged and a stop makes it 0.
int COcrTxDoc::autoSaveRunPages(const std::string& folder, int code, const std::string* numberedBase) {
  saveHost_->SetWaitCursor(true);
  UniqueGHandle list;
  const std::int16_t count = recognizedPageList(list);
  OverwriteQuestion question(*saveHost_, pageList_ != nullptr ? pageList_->CountRunPages() : 0);
  LoadSaveOptions();
  int result = 0;
  int number = 0;
  int position = 0;
  for (int id; pageList_ != nullptr && (id = pageList_->GetNextRunPage(position, nullptr)) > 0;) {
    // Counted before the overwrite question, so a skipped page uses up its number: when page 2 is
    // skipped, the next file still ends in _00003.
    ++number;
    std::string source;
    (void)pageList_->GetPageSourceName(id, source);
    const std::string extension(CopyOutputExtension(code));
    std::string name;
    if (numberedBase != nullptr) {
      // Room for the longest result: the underscore, the ten digits of the largest int and the
      // final zero take 12 bytes.
      char digits[16];
      std::snprintf(digits, sizeof digits, "_%05d", number);
      name = *numberedBase + digits + extension;
    } else {
      name = titleWithoutExtension(source) + extension;
    }
    const std::string path = joinPath(folder, name);
    const OverwriteQuestion::Answer answer = question.ask(path);
    if (answer == OverwriteQuestion::kSkip) continue;
    if (answer == OverwriteQuestion::kStop) {
      result = 0;
      // Leaves the loop and not the method, so that the wait cursor set at the start is switched
      // off below.
      break;
    }
    if (count <= 0 || !list) {
      result = 0;
      continue;
    }
    // The one block serves the whole run; before each save the selection is set to the page at
    // hand.
    SelectPageEntry(count, list.get(), static_cast<std::uint16_t>(id));
    result = SaveAsFormat(path, code, count, list.get(), 1, options_.pictureOutput, -1);
  }
  saveHost_->SetWaitCursor(false);
  return result;
}

int COcrTxDoc::AutoSaveByImageName(const std::string& folder, int code) {
  return autoSaveRunPages(folder, code, nullptr);
}

int COcrTxDoc::AutoSaveNumbered(const std::string& folder, const std::string& baseName, int code) {
  return autoSaveRunPages(folder, code, &baseName);
}

int COcrTxDoc::SaveEachPageToFolder(const std::string& folder, int code, std::int16_t count, GHandle list,
                                    int progress, int filter) {
  // The lock is tried last and only to see whether the handle is usable. The earlier tests leave
  // before it is taken, so the unlock below always matches a lock.
  if (list == nullptr || view_ == nullptr || ghLock(list) == nullptr) return 0;
  ghUnlock(list);
  // Two steps are counted for each entry of the list, selected or not, so 5 pages make 10 steps. A
  // negative count is taken as 0.
  SaveProgress dialog(saveHost_->Views(), progress != 0, kEachPageCaption, folder, 2 * std::max<int>(count, 0));
  // SelectPageEntry changes the flags in the block for every file, so the loop walks this copy to
  // know which pages the user chose, and the copy restores the block at the end.
  const std::vector<SelectedPageEntry> remembered = readPageSelectionBlock(count, list);
  OverwriteQuestion question(*saveHost_, pageList_ != nullptr ? pageList_->CountRunPages() : 0);
  LoadSaveOptions();
  const int pictureOutput = options_.pictureOutput;
  int saved = 0;
  for (const SelectedPageEntry& entry : remembered) {
    if (entry.selected != 1) {
      dialog.advance(2);
      continue;
    }
    if (textPage_.GetRecognizedPageOrder(entry.pageNumber) < 1) continue;
    std::string title = entry.title;
    // Cuts at the last dot only, so "scan.001.tif" becomes "scan.001" before the output extension
    // is added. A title without a dot is kept whole.
    if (const std::size_t dot = title.rfind('.'); dot != std::string::npos) title.resize(dot);
    const std::string path = joinPath(folder, title + std::string(CopyOutputExtension(code)));
    dialog.showPath(path);
    const OverwriteQuestion::Answer answer = question.ask(path);
    if (answer == OverwriteQuestion::kStop) break;
    if (answer == OverwriteQuestion::kSave) {
      SelectPageEntry(count, list, entry.pageNumber);
      if (SaveAsFormat(path, code, count, list, 1, pictureOutput, filter) != 0) ++saved;
    }
    dialog.advance(2);
    // Looked at only after the page's save has returned. Stopping here or at the question still
    // passes through the restore below.
    if (dialog.cancelled()) break;
  }
  restoreSelection(list, remembered);
  // The count covers the whole list and not just the selection: with 2 of 5 pages saved the
  // document stays modified, and it takes all 5 to clear the mark.
  if (saved == count) modified_ = false;
  return 1;
}

// ---- Pages of a transfer

int DocumentSaveHost::AskTransferPages(int& allPages, int& doNotAskAgain) {
  DialogViews* views = Views();
  // Cancel stands in for the missing dialog, which SelectTransferPages passes on as 99.
  if (views == nullptr) return kIdCancel;
  return AskTransferPagesDialog(*views, mainWindow(), allPages, doNotAskAgain);
}

// Returns 1 with a new block, 0 when there is nothing to transfer, and 99 when the question was
// not answered with OK. Count and list are emptied first, so the caller finds no old pages in them
// after a failure.
int COcrTxDoc::SelectTransferPages(std::int16_t& count, UniqueGHandle& list) {
  count = 0;
  list.reset();
  const std::vector<std::uint16_t> ids = saveHost_->GetSelectedPageIds();
  if (ids.empty()) return 0;
  if (pageList_ == nullptr) return 0;
  // Several ids: those pages; one: every page of the list.
  GHandle block = nullptr;
  const std::vector<std::int16_t> wanted(ids.begin(), ids.end());
  const int listed = ids.size() > 1 ? pageList_->GetPageNameListFor(&block, wanted) : pageList_->GetPageNameList(&block);
  // Owns the listed block until the method returns. The entries are copied out of it, and the
  // caller gets a fresh block built from the copies.
  const UniqueGHandle all(block);
  std::vector<SelectedPageEntry> entries =
      readPageSelectionBlock(static_cast<std::int16_t>(std::max(listed, 0)), all.get());
  bool allPages = true;
  // Asked only when a single page was selected and the list has others, as several selected ids
  // already say which pages are meant.
  if (entries.size() > 1 && ids.size() == 1) {
    TransferPageQuestion& state = saveHost_->TransferQuestion();
    if (state.ask != 0) {
      int chosen = state.allPages;
      int doNotAsk = 0;
      if (saveHost_->AskTransferPages(chosen, doNotAsk) != kIdOk) return 99;
      // The answer and the wish not to be asked again are kept in the host's state only after OK.
      // Later calls that skip the question use the kept answer.
      state.allPages = chosen;
      if (doNotAsk != 0) state.ask = 0;
    }
    allPages = state.allPages != 0;
  }
  // The condition covers both tests: with pages 5, 6 and 7 listed, id 7 selected and allPages
  // false, the flags become 0, 0, 1. For several ids allPages is still true, so every listed page
  // is selected.
  for (SelectedPageEntry& entry : entries) entry.selected = allPages || entry.pageNumber == ids.front() ? 1 : 0;
  list.reset(makePageSelectionBlock(entries));
  if (!list) return 0;
  count = static_cast<std::int16_t>(entries.size());
  return 1;
}

// ---- The PDF security step and the area text of a file name

int COcrTxDoc::ApplyPdfSecurity(const std::string& path, const PdfSecurityRecord& record) {
  if (encryptPdfFile(path, record)) return 1;
  showError(std::string(kSecurityFailed) + path);
  return 0;
}

std::vector<LayoutAreaRecord> COcrTxDoc::currentPageAreas() {
  std::string layoutPath;
  std::vector<LayoutAreaRecord> areas;
  // Without a layout file name the read is not tried. Clearing drops anything a failed read may
  // have left, so callers see either a full result or no areas.
  if (textPage_.GetFltFileName(layoutPath, 0) == 0 || ReadLayoutAreaRecords(areas, layoutPath) < 0) areas.clear();
  return areas;
}

void COcrTxDoc::GetAreaTextForName(std::string& out, int area) {
  out.clear();
  const std::vector<LayoutAreaRecord> areas = currentPageAreas();
  // The range is tested before the area is looked up at area - 1. An area out of range or not fit
  // for naming leaves the name empty, which makes SaveRecognitionResult fall back to its untitled
  // proposal.
  if (area < 1 || static_cast<std::size_t>(area) > areas.size() ||
      !areaNamesFiles(areas[static_cast<std::size_t>(area - 1)]))
    return;
  out = MakeSaveNameFromText(area);
}

std::string COcrTxDoc::MakeSaveNameFromText(int field) {
  if (currentPageMark() == 0 || cells_ == nullptr) return {};
  // The span borrows the document's cells for this call. A negative count is raised to 0, as the
  // cast would turn it into a huge size.
  const std::span<const TextCell> cells(cells_, static_cast<std::size_t>(std::max<int>(cellCount_, 0)));
  // The app:: prefix is needed: inside the class the plain name finds this member, which hides the
  // free function of the same name.
  return app::MakeSaveNameFromText(currentPageAreas(), cells, field);
}

}  // namespace quvel::app
