// COcrDwDoc::RegisterNewImage: a new image prepared and registered as a
// page (ocr_dw_doc.h). The document holds the image with its size and
// resolution, rotation 0.
//
// Camera pictures are not straightened and no colours are enhanced here:
// the picture goes to the engine as it is, marked as an uncorrected camera
// picture.

#include <cstdlib>

#include "app/core/dialog_views.h"
#include "app/core/dib_pictures.h"
#include "app/core/path_names.h"
#include "app/core/picture_holder.h"
#include "app/core/prog_show.h"
#include "app/document/page_list.h"
#include "app/imageview/image_doc_host.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_engine.h"
#include "app/imageview/page_image_view.h"

namespace quvel::app {
namespace {

// Prepares the document's current image and enters it in the page list. RegisterNewImage drives
// the steps in a fixed order: the image goes to the engine, is turned and deskewed, loses its
// noise and has its ruled lines detected, and only then is described to the page list. The steps
// share image_, width_, height_, resolution_ and rotation_, and some replace the image handle, so
// a handle or size read before a step may be stale after it.
constexpr int kCameraImageMode = 99;
constexpr int kCameraUncorrected = 1;

// Rotation types of the engine's RotateImage.
constexpr int kTurnQuarterLeft = 2;   // 270 degrees
constexpr int kTurnQuarterRight = 3;  // 90 degrees
constexpr int kTurnHalf = 4;          // 180 degrees
constexpr int kDeskewPage = 5;
constexpr int kDewarpPage = 10;
constexpr int kDewarpSpread = 11;
constexpr int kDeskewSpread = 12;

// The rotation type that turns the paper upright after the engine found
// it turned by `angle` degrees; 0 for none.
int rotationTypeOfPaperAngle(int angle) {
  // The type completes a full turn: paper found at 90 gets the 270 degree type, as 90 + 270 = 360.
  switch (angle) {
    case 90:
      return kTurnQuarterLeft;
    case 180:
      return kTurnHalf;
    case 270:
      return kTurnQuarterRight;
    default:
      return 0;
  }
}

// Choice 1 treats the picture as a page and 2 as a spread; line distortion selects dewarping
// instead of deskewing. Other choices give 0, no correction.
int skewTypeOf(int skewChoice, bool lineDistortion) {
  if (skewChoice == 1) return lineDistortion ? kDewarpPage : kDeskewPage;
  if (skewChoice == 2) return lineDistortion ? kDewarpSpread : kDeskewSpread;
  return 0;
}

// The degrees a rotation type turns the picture.
int degreesOfType(int type) {
  switch (type) {
    case kTurnQuarterLeft:
      return 270;
    case kTurnQuarterRight:
      return 90;
    case kTurnHalf:
      return 180;
    default:
      return 0;
  }
}

// RemoveNoise's size for a noise level 1..4 (-1: automatic); 0 for none.
int noiseSizeOfLevel(int level) {
  switch (level) {
    case 1:
      return -1;
    case 2:
      return 12;
    case 3:
      return 25;
    case 4:
      return 50;
    default:
      return 0;
  }
}

}  // namespace

// Hands image_ to the engine by one of two calls. The Ex call, which can return another image, is
// used for camera and file images when `enlarge` is set, and otherwise for method 4 unless the
// source is a camera; the rest take the plain call and keep handle and size.
void COcrDwDoc::setUpEngineImage(std::int16_t sourceType, const SourceProcessing& source, int enlarge) {
  const int method = source.binarizeMethod;
  bool withOutputs = false;
  int type = 1, colourLines = 1, enlargeArg = 0, camera = 0;
  engineHoldsImage_ = true;
  if (sourceType == kPageSourceCamera) {
    camera = kCameraUncorrected;
    withOutputs = enlarge != 0;
    enlargeArg = 1;
  } else if (sourceType == kPageSourceImageFile && enlarge != 0) {
    withOutputs = true;
    enlargeArg = 1;
  } else if (method == 4) {
    withOutputs = true;
  }
  if (!withOutputs) {
    engine_.SetLayoutImage(image_, type, method, colourLines, camera, source.reversal, source.photo, 0);
    return;
  }
  // The locals go in with the current values and are copied back afterwards, so what the engine
  // leaves alone stays as it was.
  GHandle dib = image_;
  int dpi = resolution_, width = width_, height = height_;
  engine_.SetLayoutImageEx(&dib, &dpi, &width, &height, type, method, colourLines, enlargeArg, camera,
                           source.reversal, source.photo, 0);
  // A null handle keeps the present image. A new one must replace image_ here, since the old block
  // no longer exists.
  if (dib != image_ && dib != nullptr) {
    image_ = dib;  // the engine freed the old block
    RefreshPalette(image_);
  }
  resolution_ = static_cast<std::int16_t>(dpi);
  width_ = width;
  height_ = height;
}

// Turns, deskews or dewarps the image by way of a picture copy. Returns the degrees turned, 0 for
// a deskew or dewarp type, or -1 on failure.
int COcrDwDoc::rotateImageByType(int type) {
  PictureHolder picture;
  if (!ConvertDibHandleToPict(image_, &picture.p)) return -1;
  double angle = 0.0;
  const AreaAttributes* attributes = view_ != nullptr ? view_->GetAreaAttr() : nullptr;
  void* window = view_ != nullptr ? view_->Window() : nullptr;
  if (engine_.RotateImage(window, static_cast<std::int16_t>(type), &picture.p, attributes, nullptr, 0, &angle) < 0) return -1;
  GHandle turned = ConvertPictToDibHandle(&picture.p);
  if (turned == nullptr) return -1;
  // Reached only after the turn and the conversion back succeeded, so a failure above does not
  // replace the image or its recorded size.
  ReplaceImage(turned);
  width_ = picture.p.width;
  height_ = picture.p.height;
  return degreesOfType(type);
}

// Rotation comes first, then the skew correction on the turned image. A camera image takes its
// rotation choice from the file settings, because `source` holds the scanning ones for it, and is
// never deskewed.
void COcrDwDoc::rotateAndDeskew(std::int16_t sourceType, const SourceProcessing& source) {
  const bool camera = sourceType == kPageSourceCamera;
  const int rotationChoice = camera ? host_.IntakeSettings().file.rotationChoice : source.rotationChoice;
  const int skewChoice = camera ? 0 : source.skewChoice;
  if (rotationChoice == 0 && skewChoice == 0) return;
  // Choice 1 asks the engine for the paper's angle; 2 to 4 are themselves rotation types, so 3
  // turns by 90 degrees. Other values turn nothing.
  const int rotationType = rotationChoice == 1 ? rotationTypeOfPaperAngle(engine_.AutoRotatePaper())
                           : rotationChoice >= 2 && rotationChoice <= 4 ? rotationChoice
                                                                        : 0;
  if (rotationType != 0) {
    const int degrees = rotateImageByType(rotationType);
    // A failed turn gives -1 and must not enter the page's rotation.
    if (degrees > 0) AddRotation(degrees);
  }
  const int skewType = skewTypeOf(skewChoice, source.lineDistortion != 0);
  if (skewType != 0) (void)rotateImageByType(skewType);
}

// Works on 1-bit images only. Level 3, for example, passes 25 for both sizes, and level 1 passes
// -1.
void COcrDwDoc::removeNoise(int level) {
  const int size = noiseSizeOfLevel(level);
  if (bitsPerPixel_ != 1 || size == 0) return;
  engine_.RemoveNoise(image_, size, size);
}

// Describes the prepared image to the page list, then brings view, page state and title in line
// with it. It must follow rotateAndDeskew, whose turn is already in rotation_ and in the size.
bool COcrDwDoc::addNewPage(const std::string& path, std::int16_t sourceType, const SourceProcessing& source,
                           bool partialWindowWasOpen) {
  PageImageDescription page;
  page.image = image_;
  page.size = {static_cast<std::int16_t>(width_), static_cast<std::int16_t>(height_)};
  page.dpi = resolution_;
  page.sourcePath = path;
  page.multiLevel = bitsPerPixel_ > 1 ? 1 : 0;
  page.sourceType = sourceType;
  page.rotation = rotation_;
  const int id = host_.AddPageToList(page);
  // Without a valid id nothing after this runs, so view, title and modified flag stay untouched.
  if (id < 1) return false;
  host_.AddPageListItem(id);
  CDrawListDlg& pages = host_.PageList();
  // A camera page is marked with its own mode in place of the binarize method.
  pages.SetPageImageMode(id, sourceType == kPageSourceCamera ? kCameraImageMode : source.binarizeMethod);
  pages.SetPageImageParamA(id, source.reversal);
  if (view_ != nullptr) {
    view_->SetPageImage(image_, width_, height_);
    view_->ClearTouchUp();
    view_->ClearAllAreas(0);
  }
  PageImageInfo info;
  GetImageInfo(info);
  // The page's state is set from the new image before it is saved.
  pages.SetCurFldState(info);
  pages.SaveCurPageFld();
  host_.SetDocumentTitle(GetPathPart(path, kPathTitle));
  SetModifiedFlag(false);
  host_.UpdateAllViews();
  if (partialWindowWasOpen && view_ != nullptr) view_->ShowPartialImageWindow();
  return true;
}

bool COcrDwDoc::RegisterNewImage(const std::string& path, std::int16_t sourceType, CProgShow* progress) {
  if (image_ == nullptr) return false;
  // Kept as a local object because `source` refers into it until the end, beyond the message
  // pumping below.
  const ImageIntakeSettings settings = host_.IntakeSettings();
  // Files read their own settings; scanned and camera images those of
  // scanning, except that a camera image takes its rotation and noise level
  // from the files'.
  const SourceProcessing& source = sourceType == kPageSourceImageFile ? settings.file : settings.scan;
  // Noted before the image is processed, so that addNewPage can show the window again at the end.
  const bool partialWindow = view_ != nullptr && view_->PartialImageWindowOpen();
  host_.SetWaitCursor(true);
  // The cancel button is switched off for the engine's set-up and on again after it; `progress`
  // may be null.
  if (progress != nullptr) progress->ShowCancelButton(0);

  setUpEngineImage(sourceType, source, settings.enlargeSmallPrint);
  if (progress != nullptr) progress->ShowCancelButton(1);
  host_.Views().pumpMessages();
  rotateAndDeskew(sourceType, source);
  removeNoise(sourceType == kPageSourceScanner ? settings.scan.noiseLevel : settings.file.noiseLevel);
  DetectRuledLines();
  host_.ShowImageFrame();

  // With an empty path the image is still prepared and shown, but no page is added and the result
  // is false.
  const bool added = !path.empty() && addNewPage(path, sourceType, source, partialWindow);
  host_.SetWaitCursor(false);
  return added;
}

}  // namespace quvel::app
