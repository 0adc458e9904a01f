// The automation object's page, area and page-image methods (automation.h):
// laying out, scanning, the recognition areas, turning and deskewing, noise,
// deleting pages and results, and saving page images.

#include <string>
#include <utility>

#include "app/core/image_regions.h"
#include "app/document/page_list.h"
#include "app/document/page_record.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_corrections.h"
#include "app/main/automation.h"
#include "app/main/automation_frame.h"
#include "app/main/sap_ocr_app.h"
#include "app/shell/drop_down_menus.h"

namespace quvel::app {
namespace {

// The frame's commands the methods post.
constexpr int kCmdOperationSettings = 32831;
// The scanner intake as automation starts it: the first acquisition, one
// side.
constexpr int kScanVariant = 1;
constexpr int kScanSide = 0;
// Region saves: the target resolution is the page's divided by a divisor
// of 1 to 1000, written as BMP at quality 75.
constexpr int kMinDivisor = 1;
constexpr int kMaxDivisor = 1000;
constexpr int kRegionQuality = 75;
// SaveSelectImage's code for a missing or empty current area.
constexpr short kNoAreaRect = -9;
// DoFolderWatch's modes and its code for a stop while not watching.
constexpr short kFolderWatchStop = 2;
constexpr short kFolderWatchNotWatching = -12;

// The corners of (left, top, right, bottom) put in order; false for a
// rectangle of zero width or height.
bool orderedRect(short left, short top, short right, short bottom, Rect& out) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  out = Rect{left, top, right, bottom};
  return left != right && top != bottom;
}

// The rotation-routine type of a deskew variant: 1, 2, 3 with line
// correction or by spread halves, anything else the whole page.
int skewVariantType(short variant) {
  switch (variant) {
    case 1: return kSkewAutoLines;
    case 2: return kSkewSpreadLines;
    case 3: return kSkewSpreadAuto;
    default: return kSkewAuto;
  }
}

// The noise size of RemoveNoise's sizes 1 to 4 (-1 lets the engine
// choose); 0 for any other size.
int noiseSize(short size) {
  switch (size) {
    case 1: return -1;
    case 2: return 12;
    case 3: return 25;
    case 4: return 50;
    default: return 0;
  }
}

// A divisor raised to 1 below 1 and lowered to 1000 from 1000 up.
int clampedDivisor(short divisor) {
  if (divisor < kMinDivisor) return kMinDivisor;
  return divisor >= kMaxDivisor ? kMaxDivisor : divisor;
}

std::string utf8Path(const QString& path) { return path.toStdString(); }

}  // namespace

AutomationFramePort* CApplication::FramePort() { return app_.FrameAutomation(); }

// ---- Layout, scanning, text analysis, posted commands

short CApplication::OcrLayout() {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  if (frame == nullptr) return -1;
  const bool laidOut = frame->LayoutSelectedForAutomation();
  RestoreControls();
  return laidOut ? 0 : -1;
}

short CApplication::OcrScan() {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  if (frame == nullptr) return -1;
  frame->BringToForeground();
  if (app_.ScanImages(kScanVariant, kScanSide, windowVisible_) <= 0) return -1;
  RestoreControls();
  return 0;
}

short CApplication::OcrAnalize() {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  if (frame == nullptr) return -1;
  frame->BringToForeground();
  return frame->ReanalyzeTextForAutomation() ? 0 : -1;
}

short CApplication::OcrSelectScanner() {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  if (frame == nullptr) return -1;
  frame->BringToForeground();
  frame->PostCommandForAutomation(shell::kCmdFileSelectScanner);
  return 0;
}

short CApplication::PropSet() {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  if (frame == nullptr) return -1;
  frame->BringToForeground();
  frame->PostCommandForAutomation(kCmdOperationSettings);
  return 0;
}

// ---- Recognition areas

short CApplication::DeleteField() {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  return frame != nullptr ? static_cast<short>(frame->DeleteCurrentArea()) : -1;
}

short CApplication::DeleteAllField() {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  return frame != nullptr ? static_cast<short>(frame->ClearPageAreas()) : -1;
}

short CApplication::AddField(short left, short top, short right, short bottom) {
  if (!CallerAllowed()) return -1;
  Rect rect;
  if (!orderedRect(left, top, right, bottom, rect)) return -1;
  AutomationFramePort* frame = FramePort();
  return frame != nullptr ? static_cast<short>(frame->AddAreaForAutomation(rect)) : -1;
}

short CApplication::ModifyField(short left, short top, short right, short bottom) {
  if (!CallerAllowed()) return -1;
  Rect rect;
  if (!orderedRect(left, top, right, bottom, rect)) return -1;
  AutomationFramePort* frame = FramePort();
  if (frame == nullptr) return -1;
  const int result = frame->SetViewAreaRect(rect);
  if (windowVisible_ != 0) frame->RepaintImageView();
  return static_cast<short>(result);
}

// ---- Turning, deskewing, noise

short CApplication::RotateImage(short angle) {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  ImageCommands* commands = frame != nullptr ? frame->PageImageCommands() : nullptr;
  // Angles count counter-clockwise: 90 is the quarter turn left.
  int type = 0;
  switch (angle) {
    case 90: type = kRotateLeft; break;
    case 180: type = kRotateHalf; break;
    case 270: type = kRotateRight; break;
    case 0: {
      PageCorrections* corrections = frame != nullptr ? frame->PageImageCorrections() : nullptr;
      return corrections != nullptr ? static_cast<short>(corrections->AutoRotatePaperNow()) : -1;
    }
    default: return -1;
  }
  // A quarter or half turn answers 0 whether or not there was a page.
  if (commands != nullptr) (void)commands->RotatePageImage(type);
  return 0;
}

short CApplication::SkewImage() {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  ImageCommands* commands = frame != nullptr ? frame->PageImageCommands() : nullptr;
  if (commands == nullptr) return -1;
  (void)commands->RotatePageImage(kSkewAuto);
  return 0;
}

short CApplication::SkewImageEx(short dx, short dy) {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  ImageCommands* commands = frame != nullptr ? frame->PageImageCommands() : nullptr;
  return commands != nullptr ? static_cast<short>(commands->SkewByDelta(dx, dy)) : -1;
}

short CApplication::SkewImage2(short type) {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  ImageCommands* commands = frame != nullptr ? frame->PageImageCommands() : nullptr;
  return commands != nullptr ? static_cast<short>(commands->RotatePageImageEx(skewVariantType(type))) : -1;
}

short CApplication::RemoveNoise(short size) {
  if (!CallerAllowed()) return -1;
  const int noise = noiseSize(size);
  AutomationFramePort* frame = FramePort();
  PageCorrections* corrections = frame != nullptr ? frame->PageImageCorrections() : nullptr;
  if (noise == 0 || corrections == nullptr) return -1;
  (void)corrections->RemoveImageNoise(noise, noise);
  return 0;
}

// ---- Deleting results and pages

short CApplication::DeleteTextWnd() {
  if (!CallerAllowed()) return -1;
  MainFramePort* frame = app_.MainFrame();
  if (frame == nullptr || frame->PageList().size() == 0) return -1;
  app_.DeleteAllResults();
  return 0;
}

short CApplication::DeleteImage(short ask) {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  return frame != nullptr && frame->DeleteCurrentPageForAutomation(ask != 0) ? 0 : -1;
}

short CApplication::DeleteAllImage() {
  if (!CallerAllowed()) return -1;
  app_.ClearAllPages();
  return 0;
}

// ---- Saving page images

short CApplication::SaveSelectImage(short divisor, const QString& file) {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  COcrDwDoc* doc = frame != nullptr ? frame->PageImageDocument() : nullptr;
  if (doc == nullptr) return -1;
  Rect rect{};
  if (!frame->ViewAreaRect(rect) || rectIsEmpty(rect)) return kNoAreaRect;
  PageImageInfo info;
  (void)doc->GetImageInfo(info);
  ImageFileFacts source;
  if (app_.MainFrame()->PageList().GetCurPageImagePath(source.path) != 0) return -1;
  source.width = info.width;
  source.height = info.height;
  source.resolution = info.dpi;
  RegionTarget target;
  target.rect = rect;
  target.path = utf8Path(file);
  target.resolution = info.dpi / clampedDivisor(divisor);
  target.format = kPictFileBmp;
  target.quality = kRegionQuality;
  return SaveImageRegion(source, target) == 1 ? 0 : -1;
}

short CApplication::OcrSaveImage(short format, const QString& file) {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  COcrDwDoc* doc = frame != nullptr ? frame->PageImageDocument() : nullptr;
  if (doc == nullptr || app_.MainFrame()->PageList().GetCurPageId() <= 0) return -1;
  return doc->SaveImageFileUnasked(utf8Path(file), format) == 1 ? 0 : -1;
}

short CApplication::OcrSaveLayoutImage(short format, const QString& file) {
  if (!CallerAllowed()) return -1;
  AutomationFramePort* frame = FramePort();
  COcrDwDoc* doc = frame != nullptr ? frame->PageImageDocument() : nullptr;
  if (doc == nullptr || app_.MainFrame()->PageList().GetCurPageId() <= 0) return -1;
  return doc->SaveLayoutImage(utf8Path(file), format) == 1 ? 0 : -1;
}

// ---- Folder watching

short CApplication::DoFolderWatch(short mode, short /*option*/) {
  if (!CallerAllowed()) return -1;
  // This system has no folder watching: nothing is ever being watched, so
  // a stop finds no watch and a start fails.
  return mode == kFolderWatchStop ? kFolderWatchNotWatching : -1;
}

}  // namespace quvel::app
