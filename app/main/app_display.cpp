// The application object's documents and views, the linked display of
// image and text, the zoom, the disk-space check and the menu state.

#include <sys/statvfs.h>

#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/message_dialogs.h"
#include "app/core/message_switch.h"
#include "app/document/page_list.h"
#include "app/document/text_document.h"
#include "app/main/sap_ocr_app.h"
#include "app/settings/settings_values.h"

namespace quvel::app {
namespace {

// Divisors of the zoom commands 32855-32863.
constexpr int kZoomDivisors[] = {1, 2, 3, 4, 5, 6, 8, 12, 16};
// With the commands 32855 to 32863 this gives 9, the length of kZoomDivisors. The commands must
// stay consecutive and in the table's order, since an offset from the first one is used as the
// index.
constexpr int kZoomCount = kCmdZoomLast - kCmdZoomFirst + 1;

// A command outside the range gives index 0, so the result can index the table without a further
// check. Command 32858 gives 3, which is divisor 4.
int zoomIndex(int command) {
  return command >= kCmdZoomFirst && command <= kCmdZoomLast ? command - kCmdZoomFirst : 0;
}

// The zoom command of a divisor; 1/1 for a divisor without one.
int zoomCommandOf(int divisor) {
  for (int i = 0; i < kZoomCount; ++i)
    if (kZoomDivisors[i] == divisor) return kCmdZoomFirst + i;
  return kCmdZoomFirst;
}

std::optional<std::uint64_t> statvfsFreeBytes(const std::string& folder) {
  struct statvfs info {};
  if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize. It is widened before
  // the multiplication so that the product is formed in 64 bits.
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

// Items of ｼﾝｸﾛ設定 as the frame holds them.
constexpr int kSyncItemZoom = 0;
constexpr int kSyncItemTextFirst = 2;

}  // namespace

// ---- Accessors

ImageDocumentPort* CSapOcrApp::GetImageDoc() { return frame_ ? frame_->ImageDocument() : nullptr; }
ImageWindowPort* CSapOcrApp::GetImageView() { return frame_ ? frame_->ImageView() : nullptr; }
COcrTxDoc* CSapOcrApp::GetTextDoc() { return frame_ ? frame_->TextDocument() : nullptr; }
TextWindowPort* CSapOcrApp::GetTextView() { return frame_ ? frame_->TextView() : nullptr; }
TextWindowPort* CSapOcrApp::GetActiveTextView() { return frame_ ? frame_->ActiveTextView() : nullptr; }

// `position` is the caller's cursor and starts at 0. The first call moves it to 1 even when there
// is no view, so a loop ends at the second call at the latest.
TextWindowPort* CSapOcrApp::GetNextTextView(int& position) {
  // The text template holds one document at most.
  if (position != 0) return nullptr;
  position = 1;
  return GetTextView();
}

// `show` only matters for a document that already exists, whose window is then raised. The result
// is null without a frame or when the creation fails.
COcrTxDoc* CSapOcrApp::GetOrCreateTextDoc(bool show) {
  if (frame_ == nullptr) return nullptr;
  if (COcrTxDoc* doc = frame_->TextDocument()) {
    if (TextWindowPort* view = frame_->TextView(); show && view != nullptr) view->RaiseFrame();
    return doc;
  }
  if (!frame_->CreateTextDocument("TEXT")) return nullptr;
  return frame_->TextDocument();
}

ImageDocumentPort* CSapOcrApp::GetOrCreateImageDoc() {
  if (frame_ == nullptr) return nullptr;
  if (ImageDocumentPort* doc = frame_->ImageDocument()) {
    if (ImageWindowPort* view = frame_->ImageView()) view->RaiseFrame();
    return doc;
  }
  if (!frame_->CreateImageDocument()) return nullptr;
  return frame_->ImageDocument();
}

// Gives 1 for area mode, 2 for edit mode, 0 for any other mode and -1 when there is no image view.
int CSapOcrApp::GetImageFrameMode() {
  ImageWindowPort* view = GetImageView();
  if (view == nullptr) return -1;
  switch (view->FrameMode()) {
    case kImageModeArea: return 1;
    case kImageModeEdit: return 2;
    default: return 0;
  }
}

int CSapOcrApp::GetZoomDivisor() const { return kZoomDivisors[zoomIndex(zoomCommand_)]; }

// Returns 1 for enough room and 0 for too little. The limit itself is enough: for 10 megabytes,
// exactly 10485760 free bytes pass.
int CSapOcrApp::CheckDiskSpace(int megabytes, bool showMessage) {
  std::string folder;
  // Without a configured work folder the root file system is measured.
  if (!GetFolderSlot(kSlotWorkFolder, folder) || folder.empty()) folder = "/";
  // A freeSpace_ function, when set, answers in place of statvfs.
  const std::optional<std::uint64_t> free = freeSpace_ ? freeSpace_(folder) : statvfsFreeBytes(folder);
  // A system that cannot say counts as having room.
  if (!free || *free >= static_cast<std::uint64_t>(megabytes) * 1048576u) return 1;
  if (showMessage && messagesEnabled()) ShowFormattedMessage(mainWindow(), kMbOk | kMbIconError, kIdsDiskSpaceLow);
  return 0;
}

void CSapOcrApp::ShowAlertWithHelp(const std::string& message, const std::string& helpTopic) {
  CAlertWithHelp alert(views_, mainWindow());
  alert.message = message;
  alert.helpTopic = helpTopic;
  alert.doModal();
}

bool CSapOcrApp::GetCurrentImage(GHandle*& image, int& width, int& height) {
  ImageDocumentPort* doc = GetImageDoc();
  return doc != nullptr && doc->CurrentImage(image, width, height);
}

void CSapOcrApp::SaveCurrentPageImage() {
  if (ImageDocumentPort* doc = GetImageDoc()) doc->StoreCurrentPageImage();
}

int CSapOcrApp::GetPageImageData(int page, PageImageInfo& info, bool withDrawing, bool load) {
  if (frame_ == nullptr) return -1;
  return frame_->PageList().GetPageImageInfo(page, info, withDrawing, load);
}

void CSapOcrApp::AddPageUse(int page) {
  if (frame_ == nullptr) return;
  // A negative result means the use was not counted, and the page's mark is left as it is.
  if (frame_->PageList().AddPageUse(page) >= 0) frame_->ShowPageUseMark(page, true);
}

void CSapOcrApp::ReleasePageUse(int page) {
  if (frame_ == nullptr) return;
  // The result decides what the list shows: 1 takes the page's item out, 0 keeps the item and
  // clears its mark, and other values change nothing on display.
  const int removed = frame_->PageList().ReleasePageUse(page);
  if (removed == 1) {
    frame_->RemovePageListItem(page);
  } else if (removed == 0) {
    frame_->ShowPageUseMark(page, false);
  }
}

int CSapOcrApp::GetPageText(UniqueGHandle& cells, int page) {
  COcrTxDoc* doc = GetTextDoc();
  return doc != nullptr ? doc->ReadPageCells(cells, page) : -1;
}

int CSapOcrApp::GetPageTextAndRects(UniqueGHandle& cells, UniqueGHandle& rects, int page) {
  COcrTxDoc* doc = GetTextDoc();
  return doc != nullptr ? doc->ReadPageCellsAndRects(cells, rects, nullptr, page) : -1;
}

void CSapOcrApp::ClearAllPages() {
  // The overlay and the link are ended while the pages they show still exist.
  EndLinkedDisplays();
  if (frame_ != nullptr) frame_->DeleteAllPages();
}

void CSapOcrApp::DeleteAllResults() {
  if (frame_ == nullptr) return;
  // The frame deletes results by selection, so every page has to be selected first.
  frame_->SelectAllPages();
  frame_->DeleteSelectedResults();
}

// ---- Linked display

bool CSapOcrApp::MakeTextPageCurrent(int page) {
  // frame_ is not checked here. The callers have already obtained both views, which come from the
  // frame.
  CDrawListDlg& pages = frame_->PageList();
  const int id = pages.GetRecognizedPageIdByOrder(page);
  if (id <= 0) return false;
  // The page already shown needs neither storing nor activating.
  if (id == pages.GetCurPageId()) return true;
  // This must come before ActivatePage, because it stores the image of whichever page is current
  // at that moment.
  SaveCurrentPageImage();
  return frame_->ActivatePage(id);
}

TextWindowPort* CSapOcrApp::LivePartner() {
  // The partner is only trusted while it is still the frame's text view: a
  // closed window leaves nothing to ask.
  if (syncPartner_ == nullptr || syncPartner_ != GetTextView()) return nullptr;
  return syncPartner_->HasWindow() ? syncPartner_ : nullptr;
}

// Links the image window to the text window, with the text's page leading: the image side is
// switched to that page. The early returns come before syncMode_ and syncPartner_ are set, so a
// start that stops there leaves both as they were.
void CSapOcrApp::StartSyncDisplay(int mode) {
  ImageWindowPort* image = GetImageView();
  TextWindowPort* text = GetTextView();
  if (image == nullptr || text == nullptr) return;
  CDrawListDlg& pages = frame_->PageList();
  if (pages.GetPageUseState(pages.GetCurPageId()) == 3) return;
  const int page = text->GetPageNo();
  if (page <= 0 || !MakeTextPageCurrent(page)) return;
  if (image->FrameMode() == kImageModeEdit) image->SetAreaMode();

  Settings& settings = frame_->FrameSettings();
  const bool textFirst = settings.sync[kSyncItemTextFirst] != 0;
  // The two windows always get opposite places: a non-zero item puts the text at 1 and the image
  // at 2, zero the other way round.
  text->SetPlace(textFirst ? 1 : 2);
  image->SetPlace(textFirst ? 2 : 1);
  text->Update();
  image->SetSyncHighlightColour(static_cast<std::uint32_t>(settings.intOf("Settings", "ｼﾝｸﾛ反転色")));

  text->RaiseFrame();
  // Divisor 2 is the default, which serves setting 1 and unknown values. The offsets are table
  // indexes, not divisors: setting 2 adds 3 and gives divisor 4, setting 3 adds 6 and gives
  // divisor 8.
  int zoom = kCmdZoomFirst + 1;
  switch (settings.sync[kSyncItemZoom]) {
    case 0: zoom = kCmdZoomFirst; break;
    case 2: zoom = kCmdZoomFirst + 3; break;
    case 3: zoom = kCmdZoomFirst + 6; break;
    // A fitting divisor that is not in the table, such as 7, ends up as 1/1.
    case 4: zoom = zoomCommandOf(image->FittingZoomDivisor()); break;
    default: break;
  }
  // Going through the command handler also records the zoom for the menu and lets the text scale
  // follow.
  OnViewZoom(zoom);

  syncMode_ = static_cast<std::int16_t>(mode);
  syncPartner_ = text;
  // When the caret has no rectangle on the image, the highlight is left untouched.
  if (Rect caret; text->CaretImageRect(caret)) image->SetHighlightRect(caret);
  text->FocusFrame();
  pages.SetPageArrange(mode, 0);
}

void CSapOcrApp::OnSyncDisplayOff() {
  if (syncMode_ == kSyncOff) return;
  ImageWindowPort* image = GetImageView();
  TextWindowPort* partner = LivePartner();
  // A partner that does not agree keeps the link: highlight, mode and partner stay unchanged.
  if (image == nullptr || partner == nullptr || !partner->AgreeToEndSync()) return;
  image->EndHighlight();
  syncMode_ = kSyncOff;
  syncPartner_ = nullptr;
  frame_->PageList().SetPageArrange(0, 0);
}

// Returns -1 when a view is missing or the text's page cannot be made current. Having no live link
// or no valid page number is not an error and gives 0.
int CSapOcrApp::SyncImageToTextCursor() {
  ImageWindowPort* image = GetImageView();
  TextWindowPort* text = GetTextView();
  if (image == nullptr || text == nullptr) return -1;
  if (LivePartner() == nullptr) return 0;
  const int page = text->GetPageNo();
  if (page <= 0) return 0;
  if (!MakeTextPageCurrent(page)) return -1;
  if (Rect caret; text->CaretImageRect(caret)) image->SetHighlightRect(caret);
  return 0;
}

// Works as a switch: one call shows the overlay, the next hides it. Switching off clears the flag
// even when the image view is gone, while switching on needs both views, area mode and a text page
// that can be made current.
void CSapOcrApp::OnShowTextOnImage() {
  ImageWindowPort* image = GetImageView();
  if (textOnImage_ != 0) {
    if (image != nullptr) image->HideTextOverlay();
    textOnImage_ = 0;
    return;
  }
  TextWindowPort* text = GetTextView();
  if (image == nullptr || text == nullptr || image->FrameMode() != kImageModeArea) return;
  const int page = text->GetPageNo();
  if (page <= 0 || !MakeTextPageCurrent(page)) return;
  image->ShowTextOverlay(*text);
  textOnImage_ = 1;
}

void CSapOcrApp::EndLinkedDisplays() {
  // The flag test is essential, since calling the switch while the overlay is off would turn it
  // on.
  if (textOnImage_ != 0) OnShowTextOnImage();
  OnSyncDisplayOff();
}

void CSapOcrApp::OnTextChanged(int firstCell, int lastCell) {
  if (textOnImage_ != 0) {
    if (ImageWindowPort* image = GetImageView()) image->RedrawTextCells(firstCell, lastCell);
  }
  // An edit can move the caret, so the linked image follows it after the overlay cells are
  // redrawn.
  if (syncMode_ != kSyncOff) SyncImageToTextCursor();
}

// Only kind 1 refreshes anything, namely the caret on the image. Other kinds just report whether
// an active text view exists.
int CSapOcrApp::RefreshTextCaret(int kind) {
  if (kind == 1) {
    ImageWindowPort* image = GetImageView();
    if (image == nullptr) return -1;
    image->RefreshTextCaret();
    return 0;
  }
  return GetActiveTextView() != nullptr ? 0 : -1;
}

void CSapOcrApp::OnViewZoom(int command) {
  // Kept even when no image view exists, so that GetZoomDivisor and the menu state still know the
  // last choice.
  zoomCommand_ = command;
  const int index = zoomIndex(command);
  const int divisor = kZoomDivisors[index];
  if (ImageWindowPort* image = GetImageView()) image->ChangeZoom(divisor);
  TextWindowPort* text = GetTextView();
  // The text follows only while it is visible, in display mode 1 and with SyncScale switched on. A
  // text view can only come from the frame, so frame_ is valid from here on.
  if (text == nullptr || !text->IsVisible() || frame_->TextDisplayMode() != 1) return;
  if (frame_->FrameSettings().intOf("Settings", "SyncScale") == 0) return;
  // The text scale commands are addressed with the same index as the zoom table, so the two
  // command ranges must keep the same order.
  frame_->SetTextScaleCommand(kCmdTextScaleFirst + index);
  text->SetZoom(divisor);
}

// ---- Menu state

MenuState CSapOcrApp::CurrentMenuState() {
  MenuState s;
  s.textOnImage = textOnImage_ != 0;
  s.syncMode = syncMode_;
  s.zoomCommand = zoomCommand_;
  s.engineKind = engineKind_;
  // Without a frame the remaining fields keep their MenuState defaults.
  if (frame_ == nullptr) return s;
  if (ImageWindowPort* image = GetImageView()) {
    s.imageViewExists = true;
    s.imageViewVisible = image->IsVisible();
    s.imageFrameMode = image->FrameMode();
    s.imageHasAreas = image->HasAreas();
    s.areaSelected = image->HasSelectedArea();
    s.currentAreaKind = image->CurrentAreaKind();
    s.editSelection = image->HasEditSelection();
  }
  if (TextWindowPort* text = GetTextView()) {
    s.textViewExists = true;
    s.textViewVisible = text->IsVisible();
  }
  s.runMode = frame_->GetRunMode();
  s.layoutProcessing = frame_->LayoutProcessing();
  const PageSelectionState selected = frame_->SelectedPages();
  s.selectedPages = selected.count;
  s.singlePageProcessed = selected.singleProcessed;
  s.allSelectedProcessed = selected.allProcessed;
  s.pagesWithImages = frame_->PageList().CountImagePages() > 0;
  s.recognizedPages = frame_->RecognizedPageCount();
  s.activeTextView = GetActiveTextView() != nullptr;
  return s;
}

std::optional<CommandState> CSapOcrApp::UpdateCommand(int command) {
  // The state is gathered anew for each command, so nothing has to be invalidated when views or
  // pages change.
  return menuCommandState(command, CurrentMenuState());
}

}  // namespace quvel::app
