#pragma once
// The image view's commands that change the page image: quarter and half
// turns and skew corrections through the layout engine's RotateImage
// (automatic, per half of a spread split where the user chose, inside the
// touch-up selection, along a reference line drawn on the page, by a
// displacement given through automation), reduction to black and white,
// trimming to the touch-up selection; the replacement of the page image
// that follows each (document, view, ruled lines, areas, page list, bar);
// the reference-line tool with its dialog's state; the view's edit and
// frame commands. No widgets: the image window gives an ImageCommandHost.
//
// The engine turns its own page images together with the caller's picture,
// so a turn or skew correction hands the image to the engine only when the
// engine's images are another page's (after a page change); black and white
// and trimming always do (SetLayoutImage kind 2).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/imageview/image_command_host.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::app {

class COcrDwDoc;
class PageEngine;

// Rotation and skew types of RotateImage.
inline constexpr int kRotateLeft = 2;         // engine turns by 270 degrees
inline constexpr int kRotateRight = 3;        // by 90
inline constexpr int kRotateHalf = 4;         // by 180
inline constexpr int kSkewAuto = 5;           // whole page
inline constexpr int kSkewSpreadManual = 6;   // two parts split at a chosen column
inline constexpr int kSkewSelection = 7;      // measured inside the touch-up selection
inline constexpr int kSkewReferenceLine = 8;  // by the drawn reference line
inline constexpr int kSkewHalves = 9;         // left and right halves
inline constexpr int kSkewAutoLines = 10;     // whole page with line-distortion correction
inline constexpr int kSkewSpreadLines = 11;   // spread halves with line-distortion correction
inline constexpr int kSkewSpreadAuto = 12;    // spread halves

// The view's edit and frame commands.
inline constexpr int kCmdImageUndo = 32781;
inline constexpr int kCmdImageCut = 32782;
inline constexpr int kCmdImageCopy = 32783;
inline constexpr int kCmdImagePaste = 32784;
inline constexpr int kCmdImageDelete = 32785;
inline constexpr int kCmdEndImageTool = 2100;
inline constexpr int kCmdTemplateWindowDone = 2101;
inline constexpr int kCmdEndReferenceLine = 32884;
inline constexpr int kCmdReduceToBlackAndWhite = 33033;
inline constexpr int kCmdTrimToSelection = 33034;
// The view's tool code of the reference line.
inline constexpr int kToolReferenceLine = 1025;
// Run mode while the reference-line dialog is open.
inline constexpr int kRunModeManualRotation = 8;

// Skew angles beyond this many degrees either way are refused; the limits
// themselves are accepted.
inline constexpr double kMaxSkewDegrees = 20.0;
// The constant the angle conversions use (not the full-precision pi: the
// limit test at exactly 20 degrees depends on it).
inline constexpr double kSkewPi = 3.14159265;

// The line the user draws on the page for the manual skew correction:
// x1, y1, x2, y2 in display pixels, and its state (0 nothing drawn, 1 the
// start point set, 2 a line drawn).
struct ReferenceLine {
  std::array<int, 4> points{};
  int state = 0;
};

// Why a reference line gives no angle.
enum class SkewRefusal { None, NoSkew, TooLarge };

// The angle in degrees a reference line asks for: a horizontal reference
// measures (y2 - y1) / (x2 - x1), a vertical one (x2 - x1) / (y1 - y2),
// each difference in 16 bits. NoSkew when the numerator is 0 or no line is
// drawn; TooLarge for a zero denominator or an angle beyond 20 degrees.
SkewRefusal referenceLineAngle(const ReferenceLine& line, bool vertical, double& degrees);

// The message texts (CP932).
std::string noSkewMessage();        // "傾きがありません。"
std::string skewTooLargeMessage();  // "傾きが大きすぎます。"

class ImageCommands {
 public:
  // All three are borrowed and outlive the commands.
  ImageCommands(COcrDwDoc& document, PageEngine& engine, ImageCommandHost& host);

  // Turns or deskews `picture` in place through the engine. The low 16
  // bits are the degrees turned (270, 90, 180; 0 for skew types), a
  // negative value a refusal or failure (after its message): types outside
  // 2..12, Cancel of the spread dialog, an empty selection for type 7, a
  // reference line refused, the engine's failure.
  int RotateByType(int type, CPICT_INFO* picture);
  // The page image turned or deskewed by `type` and everything that shows
  // it updated: true when it changed.
  bool RotatePageImage(int type);
  // The same for automation: 1 done, 0 refused or failed, -1 no page
  // image, -2 the image could not be made a picture, -3 the result could
  // not be made a bitmap again.
  int RotatePageImageEx(int type);
  // Automation's deskew by a displacement: the angle atan(dy / dx). 1 done,
  // -1 no page image, -2 angle refused (message shown), -3 engine failed,
  // -4 the result could not be made a bitmap again.
  int SkewByDelta(int dx, int dy);
  // The page reduced to 1 bit per pixel; false when it could not be.
  bool ReduceToBlackAndWhite();
  // The page cut to the touch-up selection; false without a page or a
  // selection.
  bool TrimToSelection();

  // The edit and frame commands 2100, 2101 (`value` is the template
  // window's answer), 32781-32785: false for any other id.
  bool OnImageEditCommand(int id, std::intptr_t value);

  // ---- The reference-line tool
  // Opens the dialog (an open one is left as it is), its radio buttons
  // from RotationBaseline, a new empty line, run mode 8.
  void StartReferenceLineTool();
  // Command 32884: the line forgotten, the touch-up tool's own tool back.
  void EndReferenceLineTool();
  bool ReferenceLineDialogOpen() const { return dialogOpen_; }
  bool ReferenceVertical() const { return vertical_; }
  void SetReferenceVertical(bool vertical) { vertical_ = vertical; }
  // "実行": the page straightened along the line; the tool ends and true,
  // or false and the dialog stays open for another line.
  bool ExecuteReferenceLine();
  // "キャンセル": the tool ends, the page unchanged.
  void CancelReferenceLine();
  // The view's mouse while the dialog is open (display pixels): a press
  // starts a line, a move with the button held draws it.
  void ReferenceLinePress(int x, int y);
  void ReferenceLineDrag(int x, int y);
  // The line; null while the tool is not running.
  const ReferenceLine* referenceLine() const { return line_ ? &*line_ : nullptr; }

 private:
  // Steps 4 to 6 of a rotation: the picture made the page's bitmap, the
  // undo copy, the replacement. False when the bitmap cannot be made.
  bool replaceWithPicture(const CPICT_INFO& picture, int angle);
  // The document's new image shown and stored everywhere.
  void afterReplacement();
  // The angle of a type 8 rotation; false after its message.
  bool referenceAngle(double& angle);
  // The engine's RotateImage with its failure message: its result.
  int callEngine(int type, CPICT_INFO* picture, const AreaAttributes* attributes, const std::int32_t* rect,
                 int splitX, double* angle);
  // The page handed to the engine again (SetLayoutImage kind 2).
  void setLayoutImage();
  // setLayoutImage unless the engine's page images are this page's.
  void holdPageInEngine();
  void endTool(bool rotated);

  COcrDwDoc& doc_;
  PageEngine& engine_;
  ImageCommandHost& host_;
  std::optional<ReferenceLine> line_;
  bool dialogOpen_ = false;
  bool vertical_ = false;
};

}  // namespace quvel::app
