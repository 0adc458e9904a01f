// The image view's page-image commands (image_commands.h).

#include "app/imageview/image_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/core/dib_blocks.h"
#include "app/core/dib_pictures.h"
#include "app/core/message_switch.h"
#include "app/core/picture_holder.h"
#include "app/core/string_table.h"
#include "app/imageview/draw_edit.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_engine.h"
#include "app/imageview/pict_reductions.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// The engine's result when memory ran out or a page image could not be
// turned; its other failures (a skew it cannot measure) say nothing.
constexpr int kEngineOutOfMemory = -111;
// The spread dialog's preview is the page reduced to 1/16.
constexpr int kSpreadPreviewScale = 16;

// Characters that CP932 lacks are replaced, and a conversion that yields nothing gives an empty
// text, so callers always have a string to show.
std::string cp932(const char* utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

bool angleAccepted(double degrees) { return degrees <= kMaxSkewDegrees && degrees >= -kMaxSkewDegrees; }

// The signs of the two differences cancel in the quotient, so a line drawn from right to left
// gives the same angle as one drawn from left to right: 10 / 200 and -10 / -200 are both about
// 2.86 degrees. Callers rule out a zero denominator first.
double degreesOf(double numerator, double denominator) {
  return std::atan(numerator / denominator) * 180.0 / kSkewPi;
}

}  // namespace

std::string noSkewMessage() { return cp932("傾きがありません。"); }
std::string skewTooLargeMessage() { return cp932("傾きが大きすぎます。"); }

// `degrees` is written only after both differences have passed their zero checks. A horizontal
// reference from (100, 200) to (500, 221) gives 21 / 400, about 3.0 degrees; a vertical one from
// (100, 500) to (110, 100) gives 10 / 400, about 1.43 degrees.
SkewRefusal referenceLineAngle(const ReferenceLine& line, bool vertical, double& degrees) {
  const auto& p = line.points;
  // The differences are 16-bit values.
  const auto numerator = static_cast<std::int16_t>(vertical ? p[2] - p[0] : p[3] - p[1]);
  const auto denominator = static_cast<std::int16_t>(vertical ? p[1] - p[3] : p[2] - p[0]);
  // Tested before the denominator, so a click without movement, where both differences are 0,
  // reports no skew rather than too large a skew.
  if (numerator == 0 || line.state != 2) return SkewRefusal::NoSkew;
  if (denominator == 0) return SkewRefusal::TooLarge;
  degrees = degreesOf(numerator, denominator);
  return angleAccepted(degrees) ? SkewRefusal::None : SkewRefusal::TooLarge;
}

ImageCommands::ImageCommands(COcrDwDoc& document, PageEngine& engine, ImageCommandHost& host)
    : doc_(document), engine_(engine), host_(host) {}

// ---- Rotation

int ImageCommands::callEngine(int type, CPICT_INFO* picture, const AreaAttributes* attributes,
                              const std::int32_t* rect, int splitX, double* angle) {
  // Results of 0 or more pass through unchanged, while every negative one becomes -1. Callers
  // therefore test only the sign, and the particular engine code is used up here to decide on the
  // message.
  const int result =
      engine_.RotateImage(host_.Window(), static_cast<std::int16_t>(type), picture, attributes, rect, splitX, angle);
  if (result >= 0) return result;
  if (result == kEngineOutOfMemory && messagesEnabled()) host_.ShowMessage(loadString(kIdsOutOfMemory).value_or(""));
  return -1;
}

// The baseline setting is stored before the line is judged, so the choice is kept even when the
// line is refused. With no line, the default one has equal end points and ends as NoSkew.
bool ImageCommands::referenceAngle(double& angle) {
  const bool vertical = dialogOpen_ && vertical_;
  host_.SetRotationBaseline(vertical ? 1 : 0);
  const ReferenceLine line = line_.value_or(ReferenceLine{});
  switch (referenceLineAngle(line, vertical, angle)) {
    case SkewRefusal::None:
      return true;
    case SkewRefusal::NoSkew:
      host_.ShowMessage(noSkewMessage());
      return false;
    case SkewRefusal::TooLarge:
      host_.ShowMessage(skewTooLargeMessage());
      return false;
  }
  return false;
}

int ImageCommands::RotateByType(int type, CPICT_INFO* picture) {
  const CommandWaitCursor wait(host_);
  if (type < kRotateLeft || type > kSkewSpreadAuto) return -1;
  // Stays 0 for the skew types; for a quarter or half turn it holds the degrees, which are
  // returned only once the engine has succeeded.
  int turned = 0;
  double angle = 0.0;
  const AreaAttributes* attributes = nullptr;
  std::int32_t rect[4] = {0, 0, 0, 0};
  int splitX = 0;
  switch (type) {
    case kRotateLeft:
      turned = 270;
      break;
    case kRotateRight:
      turned = 90;
      break;
    case kRotateHalf:
      turned = 180;
      break;
    case kSkewSelection: {
      // An empty selection has nothing to measure: refused before the
      // engine is asked.
      const Rect selection = host_.EditSelection();
      if (rectIsEmpty(selection)) return -1;
      // The engine's rectangles are inclusive.
      rect[0] = selection.x1;
      rect[1] = selection.y1;
      rect[2] = selection.x2 - 1;
      rect[3] = selection.y2 - 1;
      attributes = host_.AreaAttr();
      break;
    }
    case kSkewSpreadManual: {
      const std::optional<int> column = host_.ChooseSpreadColumn(doc_.image(), doc_.width(), doc_.height());
      if (!column) return -1;
      host_.RepaintMainWindow();
      // The column was picked in the reduced preview, so it is scaled back to page pixels: column
      // 75 becomes 1200.
      splitX = *column * kSpreadPreviewScale;
      attributes = host_.AreaAttr();
      break;
    }
    case kSkewReferenceLine:
      if (!referenceAngle(angle)) return -1;
      break;
    default:  // 5, 9, 10, 11, 12
      attributes = host_.AreaAttr();
      break;
  }
  if (callEngine(type, picture, attributes, rect, splitX, &angle) < 0) return -1;
  return turned;
}

// The failure codes -1, -2 and -3 would convert to true, so the result is compared with 1.
bool ImageCommands::RotatePageImage(int type) { return RotatePageImageEx(type) == 1; }

// The engine works on a picture made from the page image, and the document's image is replaced
// only in the last step. A refusal or failure before that leaves the document's image in place.
int ImageCommands::RotatePageImageEx(int type) {
  if (doc_.image() == nullptr) return -1;
  PictureHolder picture;
  if (!ConvertDibHandleToPict(doc_.image(), &picture.p)) return -2;
  holdPageInEngine();
  const int result = RotateByType(type, &picture.p);
  if (result < 0) return 0;
  return replaceWithPicture(picture.p, result & 0xFFFF) ? 1 : -3;
}

// Unlike the drawn line, a dy of 0 is accepted and goes to the engine as 0 degrees. With dx = 1000
// and dy = 50 the angle is about 2.86; dx = 100 and dy = 40 gives about 21.8 and is refused. A dx
// of 0 is refused and reported as 0 degrees, avoiding the division.
int ImageCommands::SkewByDelta(int dx, int dy) {
  const auto x = static_cast<std::int16_t>(dx);
  const auto y = static_cast<std::int16_t>(dy);
  if (doc_.image() == nullptr) return -1;
  PictureHolder picture;
  if (!ConvertDibHandleToPict(doc_.image(), &picture.p)) return -1;
  double angle = x != 0 ? degreesOf(y, x) : 0.0;
  if (x == 0 || !angleAccepted(angle)) {
    char text[96];
    std::snprintf(text, sizeof text, "deltaX = %d, deltaY = %d, degree = %f", x, y, angle);
    host_.ShowMessage(text);
    return -2;
  }
  {
    const CommandWaitCursor wait(host_);
    holdPageInEngine();
    if (callEngine(kSkewReferenceLine, &picture.p, nullptr, nullptr, 0, &angle) < 0) return -3;
  }
  return replaceWithPicture(picture.p, 0) ? 1 : -4;
}

// The new bitmap is made first, so a failed conversion leaves both the undo copy and the document
// as they were. The undo copy must be taken before ReplaceImage, while the document still holds
// the old image.
bool ImageCommands::replaceWithPicture(const CPICT_INFO& picture, int angle) {
  GHandle dib = ConvertPictToDibHandle(&picture);
  if (dib == nullptr) return false;
  // A turn makes the undo copy meaningless; a skew correction keeps the
  // image before it.
  if (angle != 0) {
    host_.DiscardUndoCopy();
  } else {
    host_.SaveUndoCopy(doc_.image());
  }
  doc_.ReplaceImage(dib);
  doc_.SetImageSize(picture.width, picture.height);
  doc_.AddRotation(angle);
  afterReplacement();
  return true;
}

// Needs the document to hold the new image, size and rotation already, since the view, ruled-line
// detection and page list all work from it.
void ImageCommands::afterReplacement() {
  host_.SetPageImage(doc_.image(), doc_.width(), doc_.height());
  (void)doc_.DetectRuledLines();
  host_.ClearAllAreas(0);
  if (host_.EditMode()) host_.ClearEditSelection();
  (void)doc_.StoreToPageList();
  host_.RefreshPageListItem();
  host_.UpdateAllViews();
}

// ---- Black and white, trimming

void ImageCommands::setLayoutImage() {
  const PageLayoutOptions options = host_.CurrentPageLayoutOptions();
  (void)engine_.SetLayoutImage(doc_.image(), 2, options.mode, 1, 0, options.valueA, options.valueB, 0);
  doc_.SetEngineHoldsImage(true);
}

void ImageCommands::holdPageInEngine() {
  // The engine measures on its own page images and turns them with the
  // picture: they must be this page's, not those of the page shown before.
  if (!doc_.EngineHoldsImage()) setLayoutImage();
}

// Each step that can fail comes before the undo copy and the replacement. The engine has not seen
// this change, so the page is handed to it unconditionally, not through holdPageInEngine.
bool ImageCommands::ReduceToBlackAndWhite() {
  if (doc_.image() == nullptr) return false;
  const CommandWaitCursor wait(host_);
  PictureHolder picture;
  if (!ConvertDibHandleToPict(doc_.image(), &picture.p)) return false;
  if (ReduceToOneBitPict(&picture.p) != 1) return false;
  GHandle dib = ConvertPictToDibHandle(&picture.p);
  if (dib == nullptr) return false;
  host_.SaveUndoCopy(doc_.image());
  doc_.ReplaceImage(dib);
  doc_.RefreshPalette(dib);
  host_.SetPageImage(doc_.image(), doc_.width(), doc_.height());
  setLayoutImage();
  (void)doc_.DetectRuledLines();
  host_.ClearAllAreas(0);
  (void)doc_.StoreToPageList();
  host_.RefreshPageListItem();
  host_.RepaintView();
  return true;
}

bool ImageCommands::TrimToSelection() {
  const Rect selection = host_.EditSelection();
  if (doc_.image() == nullptr || rectIsEmpty(selection)) return false;
  const CommandWaitCursor wait(host_);
  // The selection's right and bottom edges are outside it.
  GHandle dib = CropAndShrinkDib(doc_.image(), Rect{selection.x1, selection.y1, selection.x2 - 1, selection.y2 - 1}, 1.0);
  if (dib == nullptr) return false;
  host_.SaveUndoCopy(doc_.image());
  doc_.ReplaceImage(dib);
  {
    GLockGuard lock(dib);
    // A DIB stored top-down has a negative height, so -300 must count as 300 rows. The inner block
    // ends the lock before the view gets the image.
    doc_.SetImageSize(GetDibWidth(lock.data()), std::abs(GetDibHeight(lock.data())));
  }
  host_.SetPageImage(doc_.image(), doc_.width(), doc_.height());
  setLayoutImage();
  (void)doc_.DetectRuledLines();
  host_.ClearAllAreas(0);
  if (host_.EditMode()) host_.ClearEditSelection();
  (void)doc_.StoreToPageList();
  // The page's source is now its trimmed work image.
  CDrawListDlg& pages = host_.PageList();
  // Runs after StoreToPageList, and the source name is changed only when the path lookup returns
  // 0.
  if (std::string work; pages.GetCurPageImagePath(work) == 0) (void)pages.SetPageSourceName(0, work);
  host_.RefreshPageListItem();
  host_.UpdateAllViews();
  return true;
}

// ---- Edit and frame commands

namespace {

void runTouchUpCommand(CDrawEdit& tool, int id) {
  switch (id) {
    case kCmdImageUndo:
      tool.Undo();
      break;
    case kCmdImageCut:
      tool.Cut();
      break;
    case kCmdImageCopy:
      tool.Copy();
      break;
    default:
      tool.Paste();
      break;
  }
}

}  // namespace

// True means the id belongs to this group, not that something happened: undo, cut, copy and paste
// return true even without a touch-up tool or outside image-edit mode.
bool ImageCommands::OnImageEditCommand(int id, std::intptr_t value) {
  const CommandWaitCursor wait(host_);
  switch (id) {
    case kCmdEndImageTool:
      host_.SetRunMode(0);
      host_.EnableImageToolBar();
      return true;
    case kCmdTemplateWindowDone:
      host_.EnableImageToolBar();
      host_.ReadInTemplate(static_cast<int>(value));
      return true;
    case kCmdImageDelete:
      // The current mode's delete: areas, or the touch-up selection.
      host_.SendDeleteKey();
      return true;
    case kCmdImageUndo:
    case kCmdImageCut:
    case kCmdImageCopy:
    case kCmdImagePaste:
      if (touchUp_ != nullptr && host_.EditMode()) runTouchUpCommand(*touchUp_, id);
      return true;
    default:
      return false;
  }
}

// ---- The reference-line tool

void ImageCommands::StartReferenceLineTool() {
  if (dialogOpen_) return;
  // Read before the dialog opens, so the stored baseline is already in place when the dialog asks
  // for the direction.
  vertical_ = host_.RotationBaseline() != 0;
  host_.OpenManualRotationDialog();
  dialogOpen_ = true;
  line_ = ReferenceLine{};
  host_.SetRunMode(kRunModeManualRotation);
  if (host_.EditMode()) host_.SetTouchUpPassive(true);
}

// Without a line, presses and drags are ignored. The dialog still counts as open until endTool
// clears its flag.
void ImageCommands::EndReferenceLineTool() {
  line_.reset();
  host_.SetTouchUpPassive(false);
}

// After a rotation the end command runs while the dialog still exists; after a cancel it runs once
// the dialog is closed and its flag cleared.
void ImageCommands::endTool(bool rotated) {
  EndReferenceLineTool();
  if (rotated) (void)OnImageEditCommand(kCmdEndImageTool, 0);
  host_.CloseManualRotationDialog();
  dialogOpen_ = false;
  if (!rotated) (void)OnImageEditCommand(kCmdEndImageTool, 0);
  host_.RepaintView();
  host_.SetRunMode(0);
}

bool ImageCommands::ExecuteReferenceLine() {
  // The rotation must come before endTool, which drops the line and the dialog flag that the angle
  // is worked out from.
  if (!RotatePageImage(kSkewReferenceLine)) return false;
  endTool(true);
  return true;
}

void ImageCommands::CancelReferenceLine() { endTool(false); }

// Both ends start at the pressed point, and state 1 is not yet a usable line: executing now is
// refused as no skew.
void ImageCommands::ReferenceLinePress(int x, int y) {
  if (!line_) return;
  line_->points = {x, y, x, y};
  line_->state = 1;
}

// A move counts only after a press, and only the end point follows it.
void ImageCommands::ReferenceLineDrag(int x, int y) {
  if (!line_ || line_->state == 0) return;
  line_->points[2] = x;
  line_->points[3] = y;
  line_->state = 2;
}

}  // namespace quvel::app
