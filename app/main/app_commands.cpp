// The form-template commands, the whole-page area, the field filter, the
// language modes of the Chinese reader and the scanner INI's reset; the
// application object's scanning, one-character recognition and menu
// services over them.

#include "app/main/app_commands.h"

#include <array>
#include <cstring>

#include "app/core/folder_slots.h"
#include "app/core/frame_services.h"
#include "app/document/page_list.h"
#include "app/main/sap_ocr_app.h"
#include "engine/frame/dorvane.h"
#include "platform/base/byte_order.h"
#include "platform/profile/ini_file.h"
#include "records/record_layouts.h"

namespace quvel::app {
namespace {

// The engine's template calls may write a folder of this many bytes back.
constexpr std::size_t kTemplateFolderBytes = 272;

constexpr const char* kScannerSection = "SCANNER SET";
constexpr const char* kScannerTypeKey = "SCANNER TYPE";
// The type key is itself in this list, so after one reset the type reads empty and a second
// ResetScannerChoice finds nothing to do.
constexpr const char* kScannerChoiceKeys[] = {"COMTWAIN CHECK",  "SCANNER PARA PORT", "SELECTITEM",
                                              "SCANNER TYPE",    "SCANNER DLLNAME",   "SCANNER SECNAME",
                                              "SCANNER MODEL"};
constexpr const char* kSourceSection = "Current Source Sec";
constexpr const char* kSourceKey = "SourceName";

// The folder buffer handed to the engine's template calls: filled from the slot on construction
// and written back by storeBack. The array starts zeroed, so the bytes behind the copied path end
// the string, and a missing slot gives an empty path.
struct TemplateFolder {
  std::array<char, kTemplateFolderBytes> bytes{};
  TemplateFolder() {
    std::string folder;
    if (GetFolderSlot(kSlotTemplateFolder, folder)) std::memcpy(bytes.data(), folder.data(), std::min(folder.size(), kMaxPathBytes - 1));
  }
  // The engine's dialog may have changed the folder.
  void storeBack(short result) const {
    // A negative result leaves the slot as it was, whatever the engine put in the buffer.
    if (result < 0) return;
    // The length is bounded by the array, so a buffer filled to its last byte without a terminator
    // is still read within its limits.
    const std::size_t length = strnlen(bytes.data(), bytes.size());
    (void)SetFolderSlot(kSlotTemplateFolder, std::string_view(bytes.data(), length));
  }
};

// Busy for the length of one call.
class BusyScope {
 public:
  // The destructor writes 0, not the value found here, so scopes over the same flag must not be
  // nested: the inner one would end the outer one's busy state.
  explicit BusyScope(int& busy) : busy_(busy) { busy_ = 1; }
  ~BusyScope() { busy_ = 0; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int& busy_;
};

// Needs a view, else -1. The counts taken over from the view are zeroed before the engine gets the
// request. The area selection is dropped only on a positive result, while the repaint follows
// every engine call.
short registerTemplate(CRecognize& driver, CommandWindows& windows, TemplateFolder& folder) {
  ui::WindowRef view = windows.ImageViewWindow();
  if (view == nullptr) return -1;
  RecognitionRequest request;
  windows.GetRecogInput(request);
  request.cellCount = request.rectCount = request.thirdCount = 0;
  const short result = driver.RegisterTemplate(view, request, folder.bytes.data(), 0, windows.GetViewPosition());
  if (result > 0) windows.ClearAreaSelection();
  windows.RepaintImageView();
  return result;
}

// Starts the read and, unless the result is negative, returns with the run mode and `busy` still
// set. Both are set before LoadTemplate so that they already hold while the engine works.
short readTemplate(CRecognize& driver, CommandWindows& windows, TemplateFolder& folder, int& busy) {
  ui::WindowRef view = windows.ImageViewWindow();
  if (view == nullptr) return -1;
  FrameServices& frame = windows.Services();
  const int before = frame.GetRunMode();
  frame.SetRunMode(kRunModeTemplateRead);
  busy = 1;
  RecognitionRequest request;
  windows.GetRecogInput(request);
  request.cellCount = request.rectCount = request.thirdCount = 0;
  const short result = driver.LoadTemplate(view, request, folder.bytes.data(), 0, windows.GetViewPosition());
  // The read's completion clears both; a read that never started leaves
  // nothing to complete it.
  if (result < 0) {
    // Goes back to the mode found on entry, not to 0, so a failed read does not end a mode that
    // was running before.
    frame.SetRunMode(before);
    busy = 0;
  }
  return result;
}

}  // namespace

ScannerLayer::~ScannerLayer() = default;
CommandWindows::~CommandWindows() = default;

// The read is kept apart from the other commands because a BusyScope would clear `busy` on return,
// while a started read must stay busy until its completion. Delete and modify work without a view
// and pass an empty request. An unknown command returns before storeBack, so it leaves the folder
// slot alone.
short RunTemplateCommand(int command, CRecognize& driver, CommandWindows& windows, int& busy) {
  TemplateFolder folder;
  short result = 0;
  if (command == kCmdTemplateRead) {
    result = readTemplate(driver, windows, folder, busy);
  } else {
    BusyScope scope(busy);
    RecognitionRequest request;
    switch (command) {
      case kCmdTemplateRegistration:
        result = registerTemplate(driver, windows, folder);
        break;
      case kCmdTemplateDelete:
        result = driver.DeleteTemplate(nullptr, request, folder.bytes.data(), 0, {});
        break;
      case kCmdTemplateModify:
        result = driver.ModifyTemplate(nullptr, request, folder.bytes.data(), 0, {});
        break;
      case kCmdTemplateExport:
        result = driver.ExportTemplate(folder.bytes.data(), windows.ImageViewWindow());
        break;
      default:
        return 0;
    }
  }
  folder.storeBack(result);
  return result;
}

// The attributes are changed through their stored form: written to bytes, patched in the first 14
// and read back, so whatever is stored from byte 14 on keeps its value. The counts are set even
// when the attributes or the rectangle buffer are missing.
void SetWholePageArea(RecognitionRequest& request, int& count) {
  if (request.attributes != nullptr) {
    // The attribute block's first bytes as stored: a plain automatic area.
    std::vector<std::uint8_t> bytes;
    ByteWriter out(bytes);
    dorvane::writeAreaAttributes(out, *request.attributes);
    bytes[0] = 0;
    bytes[1] = 2;
    writeLe16(bytes.data() + 2, 1);
    bytes[4] = bytes[5] = 0;
    writeLe16(bytes.data() + 6, 1);
    writeLe16(bytes.data() + 8, 0);
    writeLe32(bytes.data() + 10, 0);
    ByteReader in(bytes);
    (void)dorvane::readAreaAttributes(in, *request.attributes);
  }
  // Rectangle 2 starts one CellRect into the buffer, hence the room for two. A smaller buffer is
  // left untouched.
  if (request.rects != nullptr && ghSize(request.rects) >= 2 * sizeof(CellRect)) {
    GLockGuard lock(request.rects);
    auto* rect = static_cast<std::uint8_t*>(lock.data()) + sizeof(CellRect);
    writeLe32(rect, 0);
    writeLe32(rect + 4, 0);
    // The corners are inclusive: a page 2480 pixels wide gets 2479 as its right edge.
    writeLe32(rect + 8, static_cast<std::uint32_t>(request.width - 1));
    writeLe32(rect + 12, static_cast<std::uint32_t>(request.height - 1));
  }
  request.cellCount = 1;
  request.rectCount = 1;
  request.thirdCount = 0;
  count = 1;
}

// A field runs from the cell after the previous end cell up to and including its own end cell.
// With ends at cells 3 and 6 whose byte 3 is 0 and 5, cells 0 to 3 are copied, 4 to 6 are skipped
// and the result is 4.
int FilterRecognisedFields(std::span<const TextCell> cells, std::span<TextCell> out) {
  std::size_t copied = 0;
  std::size_t fieldStart = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::uint8_t* c = cells[i].bytes;
    if (c[kCellLeadOffset] != 0 || c[kCellCodeOffset] != kCellFieldEnd) continue;
    // The sign matters: 0 and 0x80 to 0xFF (negative) keep the field, 1 to 0x7F drop it.
    if (static_cast<std::int8_t>(c[3]) < 1) {
      for (std::size_t k = fieldStart; k <= i && copied < out.size(); ++k) out[copied++] = cells[k];
    }
    // Moves on for dropped fields too, otherwise their cells would be copied along with the next
    // kept field.
    fieldStart = i + 1;
  }
  return static_cast<int>(copied);
}

int GbkModeOfAsianLanguage(int asianLanguage) {
  return asianLanguage >= 1 && asianLanguage <= 3 ? asianLanguage * 100 : 0;
}

int GbkModeOfAreaLanguage(int languageCode) {
  return languageCode >= 2001 && languageCode <= 2003 ? (languageCode - 2000) * 100 : 0;
}

// A missing key reads as "" and so counts as not "3". True says that the type was "3", not that
// the writes succeeded.
bool ResetScannerChoice(const std::string& iniPath) {
  if (iniPath.empty() || profile::iniReadString(iniPath, kScannerSection, kScannerTypeKey, "") != "3") return false;
  for (const char* key : kScannerChoiceKeys) (void)profile::iniWriteString(iniPath, kScannerSection, key, "");
  (void)profile::iniWriteString(iniPath, kSourceSection, kSourceKey, "");
  return true;
}

// ---- The application object

void CSapOcrApp::SetCommandWindows(CommandWindows* windows) { commandWindows_ = windows; }

// Null selects the built-in empty layer, so ScanImages can use the pointer without a check. The
// layer is not owned and must outlive its use here.
void CSapOcrApp::SetScannerLayer(ScannerLayer* scanner) { scanner_ = scanner != nullptr ? scanner : &noScanner_; }

// Prepares the windows, runs one acquisition and undoes the preparation. The checks for windows
// and disk space come first, so a refusal changes no window or run mode. The result is 0 when
// nothing was added, even if the scanner layer reported success.
int CSapOcrApp::ScanImages(int variant, int side, int show) {
  if (frame_ == nullptr || commandWindows_ == nullptr) return 0;
  CommandWindows& windows = *commandWindows_;
  FrameServices& services = windows.Services();
  if (CheckDiskSpace(kScanDiskMegabytes, true) == 0) return 0;
  BackupWorkState();
  ResetScannerChoice(scanner_->IniFile());
  windows.ClearPendingPages();
  bool madeImageWindow = false;
  // Taken before the image document is created: an unchanged page id after the scan is what allows
  // the window made for it to be closed again.
  int pageBefore = services.GetCurPageId();
  if (ImageWindowPort* view = frame_->ImageView(); view != nullptr && !view->IsVisible()) view->RaiseFrame();
  if (frame_->ImageDocument() == nullptr && frame_->CreateImageDocument()) {
    madeImageWindow = true;
    TextWindowPort* text = frame_->TextView();
    if (text == nullptr || !text->IsVisible()) frame_->RetileChildren();
  }
  frame_->SendCommand(kCmdCommitImageEdits);
  // Continuous processing keeps its own run mode through the scan. Otherwise the mode becomes
  // scanning, and 0 at the end.
  const bool continuous = services.GetRunMode() == kRunModeContinuous;
  if (!continuous) {
    services.SetRunMode(kRunModeScanning);
    windows.EnableMainWindow(false);
  }
  // Zeroed before the acquisition, because the count is read afterwards to tell whether this scan
  // added pages.
  windows.SetScannedPageCount(0);
  // Asked only now, since the image window may have been created a few steps above.
  const bool withView = show != 0 && windows.ImageViewWindow() != nullptr;
  if (show == 0) windows.ShowMainWindow(false);
  int result = scanner_->Acquire(variant, withView, side);
  if (show == 0) windows.ShowMainWindow(true);
  windows.EnableMainWindow(true);
  windows.RepaintImageView();
  if (result == 0 || windows.ScannedPageCount() == 0) {
    result = 0;
    // Only a window this call made is closed, and only while the current page is still the earlier
    // one.
    if (madeImageWindow && services.GetCurPageId() == pageBefore) windows.CloseImageWindow();
  }
  if (!continuous) services.SetRunMode(0);
  PageRecord current;
  if (frame_->PageList().GetPageRecord(services.GetCurPageId(), current) == 1) services.SetStatusResolution(current.dpi);
  BackupWorkState();
  return result;
}

short CSapOcrApp::OnTemplateCommand(int command) {
  if (commandWindows_ == nullptr) return 0;
  return RunTemplateCommand(command, recognizer_, *commandWindows_, busy_);
}

// A missing view is passed on as null here instead of ending the call, unlike registering or
// reading a template.
short CSapOcrApp::ConfirmTemplate(RecognitionRequest& request, std::int16_t* mode) {
  TemplateFolder folder;
  BusyScope scope(busy_);
  ui::WindowRef view = commandWindows_ != nullptr ? commandWindows_->ImageViewWindow() : nullptr;
  const short result = recognizer_.ConfirmTemplate(view, request, folder.bytes.data(), mode);
  folder.storeBack(result);
  return result;
}

void CSapOcrApp::SetChineseEngineLanguage() {
  if (engineKind_ == kEngineKindChinese) ::SetGBKLang(GbkModeOfAsianLanguage(asianLanguage_));
}

// Returns 0 when the reader ran, even with no candidate, so callers must also check `codes`. It is
// emptied first, so each failure leaves it empty. The rectangle is inclusive and must lie within
// the page: at width 100, x2 may be 99 at most.
int CSapOcrApp::RecognizeCharInRect(const Rect& rect, UniqueGHandle* image, std::vector<std::string>& codes) {
  codes.clear();
  if (commandWindows_ == nullptr || commandWindows_->ImageViewWindow() == nullptr) return -1;
  GHandle* page = nullptr;
  int width = 0;
  int height = 0;
  if (!GetCurrentImage(page, width, height) || rect.x1 < 0 || rect.y1 < 0 || rect.x2 >= width || rect.y2 >= height ||
      rect.x2 < rect.x1 || rect.y2 < rect.y1)
    return -1;
  // The multi-language engine has no one-box reading here: only the
  // Japanese and the Chinese readers answer.
  if (engineKind_ != kEngineKindJapanese && engineKind_ != kEngineKindChinese) return -1;
  ::SetGBKLang(GbkModeOfAsianLanguage(asianLanguage_));
  OneCharRequest request;
  request.box[0] = rect.x1;
  request.box[1] = rect.y1;
  request.box[2] = rect.x2;
  request.box[3] = rect.y2;
  const int found = recognizer_.RecognizeOneChar(request, 0);
  // Stops at the entries the request can hold, even if the reader reports more.
  for (int i = 0; i < found && i < kOneCharCandidates; ++i) {
    const CandidateEntry& entry = request.entries[static_cast<std::size_t>(i)];
    // An entry may fill its array without a terminator, so the length is bounded by its size.
    codes.emplace_back(entry.data(), strnlen(entry.data(), entry.size()));
  }
  // The caller's handle takes ownership of the cut bitmap, and is null when the cut fails. This
  // happens even when the reading itself failed.
  if (image != nullptr) image->reset(commandWindows_->CutImage(rect));
  return found < 0 ? -1 : 0;
}

void CSapOcrApp::SetCorrectionExportMenu(bool on) {
  if (commandWindows_ != nullptr) commandWindows_->SetCorrectionExportItem(on);
}

// True means that the command belongs here, not that it succeeded: the results of the template and
// pattern commands are dropped.
bool CSapOcrApp::OnAppCommand(int command) {
  switch (command) {
    case kCmdTemplateRegistration:
    case kCmdTemplateRead:
    case kCmdTemplateDelete:
    case kCmdTemplateModify:
    case kCmdTemplateExport:
      OnTemplateCommand(command);
      return true;
    case kCmdPatternRegistration:
      RegisterPatternFromSelection();
      return true;
    case kCmdAboutBox:
      if (commandWindows_ != nullptr) commandWindows_->ShowAboutBox();
      return true;
    case kCmdImageSaveAs:
    case kCmdTextSaveAs:
      if (commandWindows_ != nullptr) commandWindows_->ForwardSaveAs(command);
      return true;
    default:
      return false;
  }
}

}  // namespace quvel::app
