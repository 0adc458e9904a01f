// The image view's correction commands (page_corrections.h).

#include "app/imageview/page_corrections.h"

#include <array>
#include <cstdlib>

#include "app/core/dib_blocks.h"
#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "app/imageview/auto_levels.h"
#include "app/imageview/draw_edit.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_engine.h"
#include "platform/base/cp932.h"
#include "platform/icorrect/blur_correction.h"
#include "platform/lumwick/lumwick.h"

namespace quvel::app {
namespace {

// The layout-image mode of a camera page.
constexpr int kCameraImageMode = 99;
// The strength of the automatic shake correction.
constexpr double kAutoBlurStrength = 3.0;

// Characters without a CP932 form are replaced; if the conversion fails altogether the text is
// empty.
std::string cp932(const std::string& utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

}  // namespace

std::string oneBitCorrectionMessage() { return cp932("２値画像の補整はできません"); }
std::string notFullColourMessage() {
  return cp932(" この画像は256色、フルカラー画像ではないので色合い・手ぶれ自動補整を行うことができません。");
}
std::string cannotAutoCorrectMessage() { return cp932("この画像は自動補整できません。"); }
std::string notAvailableMessage(const char* caption) {
  // The caption is joined while everything is still UTF-8, so the whole text is converted once.
  return cp932(std::string("「") + caption + "」はまだ用意されていません。");
}

PageCorrections::PageCorrections(COcrDwDoc& document, PageEngine& engine, ImageCommandHost& host,
                                 ImageCommands& commands)
    : doc_(document), engine_(engine), host_(host), commands_(commands) {}

int PageCorrections::AutoRotatePaperNow() {
  if (chineseLanguage_) chineseLanguage_();
  const int angle = engine_.AutoRotatePaper();
  int type = 0;
  switch (angle) {
    case 90:
      type = kRotateRight;
      break;
    case 180:
      type = kRotateHalf;
      break;
    case 270:
      type = kRotateLeft;
      break;
    default:
      // Any other angle, 0 among them, goes back to the caller without a turn.
      return angle;
  }
  // The result is the angle found before the turn, so a page turned left successfully still
  // reports 270.
  return commands_.RotatePageImage(type) ? angle : -1;
}

bool PageCorrections::RemoveImageNoise(int firstSize, int secondSize) {
  if (doc_.image() == nullptr || GetDibBitCount(doc_.image()) != 1) return false;
  const Rect selection = host_.EditSelection();
  // Taken before the engine cleans the page, because RemoveNoiseInRect works on the document's own
  // block and no new handle replaces it.
  host_.SaveUndoCopy(doc_.image());
  // Touch-up edits change the page after the engine was given it, so an edited page is handed over
  // again before the cleaning.
  if (touchUp_ != nullptr && touchUp_->ImageEdited() != 0) {
    const PageLayoutOptions options = host_.CurrentPageLayoutOptions();
    (void)engine_.SetLayoutImage(doc_.image(), 2, options.mode, 1, 0, options.valueA, options.valueB, 0);
    doc_.SetEngineHoldsImage(true);
  }
  // The engine's rectangles are inclusive; the selection's right and
  // bottom edges lie outside it.
  const std::array<std::int32_t, 4> rect{selection.x1, selection.y1, selection.x2 - 1, selection.y2 - 1};
  // Tested on the selection, not on rect: an empty selection 0, 0, 0, 0 would become 0, 0, -1, -1.
  // A null rectangle stands for the whole page.
  const bool whole = rectIsEmpty(selection);
  if (engine_.RemoveNoiseInRect(doc_.image(), firstSize, secondSize, whole ? nullptr : rect.data()) != 1) {
    return false;
  }
  // Marks the page as edited, so the next noise removal hands it to the engine again.
  if (touchUp_ != nullptr) touchUp_->SetImageEdited(1);
  host_.SetPageImage(doc_.image(), doc_.width(), doc_.height());
  host_.RepaintView();
  return true;
}

// Heading extraction and inversion are single actions and the reference line belongs to the image
// commands, so none of these codes reaches SetTool. Without a touch-up tool, inversion and the
// remaining codes do nothing.
void PageCorrections::SelectEditTool(int tool) {
  switch (tool) {
    case kToolExtractHeading:
      (void)ExtractHeading();
      return;
    case kToolReferenceLine:
      commands_.StartReferenceLineTool();
      return;
    case kToolInvertSelection:
      if (touchUp_ != nullptr) touchUp_->InvertSelection();
      return;
    default:
      if (touchUp_ != nullptr) touchUp_->SetTool(tool);
      return;
  }
}

bool PageCorrections::ExtractHeading() {
  if (doc_.image() == nullptr || GetDibBitCount(doc_.image()) != 1) return false;
  const CommandWaitCursor wait(host_);
  PictureHolder picture;
  // The work is done on a converted picture. The document's handle is swapped only in
  // ReplacePageImage, so each failure before that keeps the handle and makes no undo copy.
  if (!ConvertDibHandleToPict(doc_.image(), &picture.p)) return false;
  const Rect selection = host_.EditSelection();
  const Rect inside{selection.x1, selection.y1, selection.x2 - 1, selection.y2 - 1};
  // Unlike in RemoveImageNoise, an empty selection is a failure here and does not mean the whole
  // page. The inclusive rectangle turns a selection from 10 to 20 into 10 to 19.
  if (rectIsEmpty(selection) || MIExtractHeadLineCharacterImage(&picture.p, &inside) != kLumwickCorrected) {
    return false;
  }
  GHandle dib = ConvertPictToDibHandle(&picture.p);
  if (dib == nullptr) return false;
  ReplacePageImage(dib, true);
  return true;
}

bool PageCorrections::CheckNotOneBit() {
  if (doc_.image() != nullptr && GetDibBitCount(doc_.image()) == 1) {
    host_.ShowMessage(oneBitCorrectionMessage());
    return false;
  }
  // Without an image the answer is false too, but no message appears.
  return doc_.image() != nullptr;
}

bool PageCorrections::CorrectColourAndBlurAuto() {
  if (doc_.image() == nullptr) return false;
  const CommandWaitCursor wait(host_);
  PictureHolder picture;
  if (!ConvertDibHandleToPict(doc_.image(), &picture.p)) return false;
  // Depths of 1 and 4 bits stop here. An 8-bit page goes on but skips the blur step, which takes
  // 24 bits only, and gets the tone correction alone.
  if (picture.p.bitsPerPixel <= 7) {
    host_.ShowMessage(notFullColourMessage());
    return false;
  }
  if (picture.p.bitsPerPixel == 24) {
    icorrect::BlurEstimate blur{};
    if (icorrect::AnalyseBlur(picture.p, blur) != kICorrectOk) {
      host_.ShowMessage(cannotAutoCorrectMessage());
      return false;
    }
    // Three zeros mean there is no blur to undo; the page still goes on to the tone correction.
    if (blur.shake != 0.0 || blur.direction != 0.0 || blur.blur != 0.0) {
      if (icorrect::CorrectBlur(picture.p, blur, kAutoBlurStrength) != kICorrectOk) {
        host_.ShowMessage(cannotAutoCorrectMessage());
        return false;
      }
    }
  }
  (void)AutoLevels(picture.p);
  GHandle dib = ConvertPictToDibHandle(&picture.p);
  if (dib == nullptr) return false;
  ReplacePageImage(dib);
  return true;
}

void PageCorrections::ReplacePageImage(GHandle dib, bool heading) {
  // Must come first, because ReplaceImage frees the old block.
  host_.SaveUndoCopy(doc_.image());
  doc_.ReplaceImage(dib);
  doc_.RefreshPalette(dib);
  {
    GLockGuard lock(dib);
    // ReplaceImage leaves the size alone, so it is read from the new header here, before the view
    // is given width and height. The height can be negative for top-down rows, hence abs.
    doc_.SetImageSize(GetDibWidth(lock.data()), std::abs(GetDibHeight(lock.data())));
  }
  host_.SetPageImage(doc_.image(), doc_.width(), doc_.height());
  const PageLayoutOptions options = host_.CurrentPageLayoutOptions();
  if (heading) {
    (void)engine_.SetLayoutImage(doc_.image(), 2, options.mode, 1, 0, 0, options.valueB, 0);
  } else {
    // The camera argument is 1 only for layout mode 99; the heading branch passes 0 whatever the
    // mode.
    const int camera = options.mode == kCameraImageMode ? 1 : 0;
    (void)engine_.SetLayoutImage(doc_.image(), 2, options.mode, 1, camera, options.valueA, options.valueB, 0);
  }
  // Set after the engine has been given the new image by either branch, and before the ruled lines
  // are looked for in it.
  doc_.SetEngineHoldsImage(true);
  (void)doc_.DetectRuledLines();
  // Comes before StoreToPageList, which asks the view for its layout state through GetImageInfo;
  // in the other order the record could keep areas drawn for the old image.
  host_.ClearAllAreas(0);
  (void)doc_.StoreToPageList();
  // Follows the store, so the list item is redrawn from the updated record.
  host_.RefreshPageListItem();
  if (heading) host_.ClearEditSelection();
  host_.RepaintView();
}

}  // namespace quvel::app
