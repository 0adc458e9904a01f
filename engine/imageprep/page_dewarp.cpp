// Page and spread distortion analysis and correction.

#include "engine/imageprep/page_dewarp.h"

#include "engine/core/scoped_picture.h"
#include "engine/imageprep/line_warp.h"
#include "engine/imageprep/page_statistics.h"
#include "engine/imageprep/run_smoothing.h"
#include "engine/imageprep/text_area.h"
#include "engine/imageprep/text_line_model.h"
#include "platform/imageio/imageio.h"

namespace {

bool hasPixels(const CPICT_INFO* p) { return p != nullptr && p->pixels != nullptr && p->width > 0 && p->height > 0; }

// Of the meter's codes only 1 (below tolerance) and 2 (rotate) let the analysis go on; 0, 4 and -1
// are handed back to the caller unchanged.
bool measureFailed(int r) { return r == 0 || r == 4 || r == -1; }

// Character statistics of a copy of the working picture.
struct PageStats {
  // The copy is turned by the skew later on, which is why the caller's working picture is never
  // passed to the rotation.
  ScopedPicture copy;
  // Filled by measureCharStatistics with the character-sized components alone; the direction
  // decision reads this one and not the copy.
  ScopedPicture filtered;
  int charSize = 0;
  std::int16_t charWidth = 0, charHeight = 0, profileDirection = kWritingUndecided;
};

// Returns 1 or a negative code. A charSize of 0 (no component of plausible height) counts as
// success, so later steps have to cope with it.
int measureStats(const CPICT_INFO* work, int dirMode, PageStats& s) {
  if (MICopyCPictToCPict(work, &s.copy.p) != kImgOk) return kDistortionNoMemory;
  s.charSize =
      measureCharStatistics(&s.copy.p, dirMode, &s.charWidth, &s.charHeight, &s.profileDirection, &s.filtered.p);
  return s.charSize < 0 ? s.charSize : 1;
}

// Writing direction of a (half) page; kDistortionNoModel when the decision fails.
int decideDirection(const CPICT_INFO& filtered, const PageStats& s, int& dir) {
  std::int16_t d = kWritingUndecided;
  if (decideDirectionBySmearing(&filtered, s.charWidth, s.charHeight, static_cast<std::int16_t>(s.charSize), &d) !=
      1) {
    return kDistortionNoModel;
  }
  // Smearing has the last word; the profile direction stands in only when smearing ends undecided.
  // Both may be undecided, so a return of 1 does not promise a direction.
  dir = d == kWritingUndecided ? s.profileDirection : d;
  return 1;
}

// Line model of one (half) page; maps the builder's results to the analysis'.
int buildModel(CPICT_INFO* half, const quvel::Rect& text, const PageStats& s, int dir, double angle,
               DewarpModel* model) {
  const int r = dir == kWritingHorizontal
                    ? buildHorizontalLineModel(half, text, s.charSize, s.charWidth, angle, model)
                    : buildVerticalLineModel(half, text, s.charSize, s.charHeight, angle, model);
  // A failed build ends the analysis with an error, while an unusable model still leaves a valid
  // skew angle and so degrades to rotation only.
  if (r == kLineModelFailed) return kDistortionNoModel;
  return r == kLineModelUnusable ? kDistortionRotateOnly : 1;
}

// Any code other than 0 or 1 means that the direction has to be measured from the page.
int writingMode(int direction) { return direction == 0 || direction == 1 ? direction : kWritingUndecided; }

// The working picture of the correction: 8-bit grey or 24-bit.
int correctionPicture(const CPICT_INFO* picture, CPICT_INFO* working) {
  int r = kImgOk;
  // An 8-bit picture counts as grey only without a colour table; with one its values are palette
  // indexes, which cannot be averaged, so it goes through 24 bits.
  if (picture->bitsPerPixel == 24 || (picture->bitsPerPixel == 8 && picture->colorTable == nullptr)) {
    r = MICopyCPictToCPict(picture, working);
  } else if (picture->bitsPerPixel == 8) {
    r = Convert8BitImageTo24BitImage(picture, working);
  } else if (picture->bitsPerPixel == 1) {
    r = MakeGrayScaleDataFromBinData(picture, working);
  } else {
    return kDistortionBadDepth;
  }
  return r == kImgOk ? 1 : kDistortionNoMemory;
}

// Back to the depth of the caller's picture.
void restoreDepth(const CPICT_INFO* original, CPICT_INFO* corrected) {
  // The original's depth decides, since the corrected picture is already 24-bit or grey here. Grey
  // and 24-bit originals need no step back.
  if (original->bitsPerPixel == 8 && original->colorTable != nullptr) reduceToPaletteColour(corrected);
  if (original->bitsPerPixel == 1) thresholdToBinary(corrected);
}

// Cuts the picture at the areas stored by the analysis, straightens each half on its own and joins
// them again. The caller's picture is only read, so a failure at any step costs nothing but the
// temporary pictures.
int dewarpSpreadHalves(const CPICT_INFO* picture, DewarpModel* leftModel, DewarpModel* rightModel,
                       CPICT_INFO* joined) {
  ScopedPicture working, left, right;
  const int r = correctionPicture(picture, &working.p);
  if (r != 1) return r == kDistortionBadDepth ? r : kDistortionBadKind;
  if (MakeSubPictImageFromPict(&working.p, &leftModel->area, &left.p) != kImgOk ||
      MakeSubPictImageFromPict(&working.p, &rightModel->area, &right.p) != kImgOk) {
    return kDistortionBadKind;
  }
  // A half whose skew was below tolerance has measureResult 1 and no line model, so it is joined
  // as it was cut.
  if (leftModel->measureResult == 2 && dewarpInPlace(&left.p, *leftModel) != kWarpOk) return kDistortionBadKind;
  if (rightModel->measureResult == 2 && dewarpInPlace(&right.p, *rightModel) != kWarpOk) return kDistortionBadKind;
  restoreDepth(picture, &left.p);
  restoreDepth(picture, &right.p);
  return MakeConnectPictFromLRImage(&left.p, &right.p, joined) == kImgOk ? 1 : kDistortionBadKind;
}

}  // namespace

// Measures characters and text area on a copy, takes the skew from the original picture, turns the
// copy by it and builds the line model on the turned copy. The angle and measureResult are stored
// before the early returns, so the correction can use them even when no model follows.
int buildPageDewarpModel(const CPICT_INFO* picture, const CPICT_INFO* work, int /*kind*/, int areaCode, int direction,
                         DewarpModel* model, int thoroughness, const SkewMeter& meter) {
  const int dirMode = writingMode(direction);
  PageStats s;
  const int r0 = measureStats(work, dirMode, s);
  if (r0 < 0) return r0;
  quvel::Rect text{};
  // A failed search becomes an empty rectangle, which the check after the skew reading treats as a
  // page without text.
  if (findTextArea(&s.copy.p, s.charSize, s.charWidth, s.charHeight, &text) != kAreaOk) text = {};
  // Rectangles include their last pixel: a copy 1000 wide gives x from 0 to 999.
  model->area = {0, 0, s.copy.p.width - 1, s.copy.p.height - 1};
  const SkewReading reading = meter(picture, nullptr, areaCode, direction, thoroughness);
  model->skewAngle = reading.angle;
  model->measureResult = static_cast<std::int16_t>(reading.result);
  const int r = reading.result;
  // Without text there are no lines to model, so the meter's own code is the answer; its 2 equals
  // kDistortionRotateOnly.
  if (measureFailed(r) || text.x2 <= text.x1 || text.y2 <= text.y1) return r;
  if (r == 1) return 1;
  if (MISimpleRotationByRegion(&s.copy.p, &model->area, model->skewAngle) != kImgOk) return kDistortionNoModel;
  int dir = dirMode;
  // A direction given by the caller skips the decision. A failed decision is an error, but an
  // undecided one is handled next as rotation only.
  if (dir == kWritingUndecided && decideDirection(s.filtered.p, s, dir) != 1) return kDistortionNoModel;
  if (dir == kWritingUndecided) {
    model->direction = kWritingUndecided;
    return kDistortionRotateOnly;
  }
  if (model->measureResult == 2) {
    const int b = buildModel(&s.copy.p, text, s, dir, model->skewAngle, model);
    if (b != 1) return b;
  }
  return kDistortionModelled;
}

// Divides the spread first and then treats each half like a page, with its own skew, direction and
// line model. Character sizes are measured once over the whole spread and shared by both halves.
int buildSpreadDewarpModel(const CPICT_INFO* picture, const CPICT_INFO* work, int kind, int areaCode, int direction,
                           DewarpModel* leftModel, DewarpModel* rightModel, int thoroughness, const SkewMeter& meter) {
  const int dirMode = writingMode(direction);
  PageStats s;
  const int r0 = measureStats(work, dirMode, s);
  if (r0 < 0) return r0;
  quvel::Rect leftPage{}, rightPage{};
  if (findSpreadPages(&s.copy.p, s.charSize, s.charWidth, s.charHeight, &leftPage, &rightPage) < 0) {
    return kDistortionPortrait;
  }
  const int w = s.copy.p.width, h = s.copy.p.height;
  // The cut lies midway between the facing page edges: with leftPage.x2 = 900 and rightPage.x1 =
  // 1000 it is 950, so the left area ends at column 950 and the right one starts at 951. No column
  // is lost or doubled.
  const int cut = (leftPage.x2 + rightPage.x1) / 2;
  leftModel->area = {0, 0, cut, h - 1};
  rightModel->area = {cut + 1, 0, w - 1, h - 1};
  // The other kinds need just the two areas; measureSpreadDistortion takes its own readings for
  // kind 1.
  if (kind != 2) return 1;
  DewarpModel* models[2] = {leftModel, rightModel};
  for (DewarpModel* m : models) {
    const SkewReading reading = meter(picture, &m->area, areaCode, direction, thoroughness);
    m->skewAngle = reading.angle;
    m->measureResult = static_cast<std::int16_t>(reading.result);
  }
  // Both readings are stored before either is judged, and a failure of the left half takes
  // precedence.
  if (measureFailed(leftModel->measureResult)) return leftModel->measureResult;
  if (measureFailed(rightModel->measureResult)) return rightModel->measureResult;
  // One half beyond tolerance is enough to go on; the level half then passes through with its
  // small angle.
  if (leftModel->measureResult == 1 && rightModel->measureResult == 1) return 1;
  if (MIExtendSkewHalf(&s.copy.p, leftModel->skewAngle, rightModel->skewAngle, &leftModel->area,
                       &rightModel->area) != kImgOk) {
    return kDistortionNoModel;
  }
  int dirs[2] = {dirMode, dirMode};
  // Each half gets its own decision, because the facing pages may be written in different
  // directions.
  if (dirMode == kWritingUndecided) {
    ScopedPicture fl, fr;
    if (splitSpreadImage(&s.filtered.p, leftPage, rightPage, &fl.p, &fr.p) != kImgOk) return kDistortionNoModel;
    if (decideDirection(fl.p, s, dirs[0]) != 1 || decideDirection(fr.p, s, dirs[1]) != 1) return kDistortionNoModel;
  }
  // One undecided half drops the line model for both, so the spread is never straightened on one
  // side only.
  if (dirs[0] == kWritingUndecided || dirs[1] == kWritingUndecided) {
    leftModel->direction = rightModel->direction = kWritingUndecided;
    return kDistortionRotateOnly;
  }
  ScopedPicture halves[2];
  if (splitSpreadImage(&s.copy.p, leftPage, rightPage, &halves[0].p, &halves[1].p) != kImgOk) {
    return kDistortionNoModel;
  }
  // The right text rectangle moves from spread to half coordinates, with column cut + 1 as the new
  // zero: for a cut at 950, x1 = 1000 becomes 49. The left half starts at 0 and needs no shift.
  const quvel::Rect texts[2] = {leftPage, {rightPage.x1 - cut - 1, rightPage.y1, rightPage.x2 - cut - 1,
                                           rightPage.y2}};
  for (int i = 0; i < 2; ++i) {
    // A half below tolerance keeps measureResult 1, which later tells dewarpSpreadHalves not to
    // warp it.
    if (models[i]->measureResult != 2) continue;
    const int b = buildModel(&halves[i].p, texts[i], s, dirs[i], models[i]->skewAngle, models[i]);
    if (b != 1) return b;
  }
  return kDistortionModelled;
}

int measurePageDistortion(const CPICT_INFO* picture, int kind, int areaCode, int direction, DewarpModel* model,
                          int thoroughness, const SkewMeter& meter) {
  // Checked before the model is reset, so a wrong kind leaves the caller's model as it was.
  if (kind != 1 && kind != 2) return kDistortionBadKind;
  *model = DewarpModel{};
  if (!hasPixels(picture)) return kDistortionNoPixels;
  ScopedPicture work;
  if (makeBinaryWorkImage(picture, &work.p) != kStatsOk) return kDistortionBadDepth;
  const int r = buildPageDewarpModel(picture, &work.p, kind, areaCode, direction, model, thoroughness, meter);
  if (kind == 2) return r;
  // For kind 1 the outcome of the build is not consulted: this reading replaces angle and result,
  // and the answer is at most rotation.
  const SkewReading reading = meter(picture, nullptr, areaCode, direction, thoroughness);
  model->skewAngle = reading.angle;
  model->measureResult = static_cast<std::int16_t>(reading.result);
  return measureFailed(reading.result) || reading.result == 1 ? reading.result : kDistortionRotateOnly;
}

int measureSpreadDistortion(const CPICT_INFO* picture, int kind, int areaCode, int direction, DewarpModel* leftModel,
                            DewarpModel* rightModel, int thoroughness, const SkewMeter& meter) {
  if (kind < 0 || kind > 2) return kDistortionBadKind;
  *leftModel = DewarpModel{};
  *rightModel = DewarpModel{};
  if (!hasPixels(picture)) return kDistortionNoPixels;
  // A square picture still passes as a spread.
  if (picture->width < picture->height) return kDistortionPortrait;
  ScopedPicture work;
  if (makeBinaryWorkImage(picture, &work.p) != kStatsOk) return kDistortionBadDepth;
  const int r = buildSpreadDewarpModel(picture, &work.p, kind, areaCode, direction, leftModel, rightModel,
                                       thoroughness, meter);
  if (r < 0 || kind == 2) return r;
  // For kind 0 the models carry only their areas; no skew has been measured and the angles keep
  // their initial values.
  if (kind == 0) return 9;
  int results[2] = {0, 0};
  DewarpModel* models[2] = {leftModel, rightModel};
  // The areas set by the build select the region for each reading, so this loop has to come after
  // it.
  for (int i = 0; i < 2; ++i) {
    const SkewReading reading = meter(picture, &models[i]->area, areaCode, direction, thoroughness);
    models[i]->skewAngle = reading.angle;
    models[i]->measureResult = static_cast<std::int16_t>(reading.result);
    results[i] = reading.result;
  }
  if (measureFailed(results[0])) return results[0];
  if (measureFailed(results[1])) return results[1];
  return results[0] == 1 && results[1] == 1 ? kDistortionNone : kDistortionRotateOnly;
}

// Type 1 turns the picture at its own depth straight into `out`. Type 2 works on grey or 24-bit
// pixels, warps or just turns depending on measureResult, and then goes back to the original
// depth.
int correctPageImage(const CPICT_INFO* picture, int type, DewarpModel* model, CPICT_INFO* out) {
  if (type == 1) {
    return MIExtendRotation(picture, out, model->skewAngle, 1) == kImgOk ? 1 : kDistortionNoMemory;
  }
  if (type != 2) return kDistortionBadKind;
  // Grey and colour pictures are read as they are; other depths through a
  // converted copy.
  ScopedPicture working, corrected;
  const bool direct = picture->bitsPerPixel == 24 || (picture->bitsPerPixel == 8 && picture->colorTable == nullptr);
  if (!direct) {
    const int r = correctionPicture(picture, &working.p);
    if (r != 1) return r == kDistortionBadDepth ? r : kDistortionBadKind;
  }
  const CPICT_INFO* source = direct ? picture : &working.p;
  if (model->measureResult == 2) {
    if (dewarpOnCanvas(source, *model, &corrected.p) != kWarpOk) return kDistortionBadKind;
  } else if (MIExtendRotation(source, &corrected.p, model->skewAngle, 1) != kImgOk) {
    return kDistortionBadKind;
  }
  // From here `source` may point at a freed picture and must not be read. Freeing the copy first
  // keeps it from adding to the memory that the depth conversion needs.
  ClearCPictInfo(&working.p);
  restoreDepth(picture, &corrected.p);
  // `out` is cleared only after all steps that can fail, so a failed type 2 leaves it alone. It
  // must come in initialised or holding a picture that may be freed.
  ClearCPictInfo(out);
  *out = corrected.p;
  // The pixels now belong to `out`; resetting this structure stops the scoped picture from freeing
  // them on return.
  InitCPictInfo(&corrected.p);
  return 1;
}

int correctSpreadImage(CPICT_INFO* picture, int type, DewarpModel* leftModel, DewarpModel* rightModel) {
  if (type == 1) {
    const short r = MIExtendSkewHalf(picture, leftModel->skewAngle, rightModel->skewAngle, &leftModel->area,
                                     &rightModel->area);
    return r == kImgOk ? 1 : kDistortionNoMemory;
  }
  if (type != 2) return kDistortionBadKind;
  // The result is assembled apart and copied over the caller's picture last, so a half that cannot
  // be warped does not leave a partly corrected spread.
  ScopedPicture joined;
  const int r = dewarpSpreadHalves(picture, leftModel, rightModel, &joined.p);
  if (r != 1) return r;
  return MICopyCPictToCPict(&joined.p, picture) == kImgOk ? 1 : kDistortionBadKind;
}

int thresholdToBinary(CPICT_INFO* picture) {
  ScopedPicture bits;
  // When the conversion fails the picture keeps its depth and the return value is still 1; a
  // caller that depends on one bit has to check bitsPerPixel.
  if (MIMakeBinDataByThreshold(picture, &bits.p, 128, 0) == kImgOk) MICopyCPictToCPict(&bits.p, picture);
  return 1;
}

int reduceToPaletteColour(CPICT_INFO* picture) {
  ScopedPicture palette;
  // As with the threshold, a failed conversion leaves the 24-bit picture in place and is not
  // reported.
  if (Convert24BitColorImageTo8BitColorImage(picture, &palette.p) == kImgOk) MICopyCPictToCPict(&palette.p, picture);
  return 1;
}
