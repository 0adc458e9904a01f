#pragma once
// The image view's commands that correct the page image as a whole: paper
// direction, noise removal, heading extraction, the automatic colour and
// shake correction with its tone correction, and the refusals of the
// corrections that need a colour page; the replacement of the page image
// that follows a correction (document, view, engine, ruled lines, areas,
// page list). No widgets: the image window gives an ImageCommandHost.

#include <functional>
#include <string>

#include "app/imageview/image_command_host.h"
#include "platform/base/global_memory.h"

namespace quvel::app {

class CDrawEdit;
class COcrDwDoc;
class ImageCommands;
class PageEngine;

// Tool codes of SelectEditTool besides the touch-up tool's own.
inline constexpr int kToolInvertSelection = 272;
inline constexpr int kToolExtractHeading = 288;

// The correction commands.
inline constexpr int kCmdCorrectRectangle = 33059;
inline constexpr int kCmdCorrectBarrel = 33061;
inline constexpr int kCmdCorrectColourAndBlurAuto = 33142;
inline constexpr int kCmdCorrectColourManually = 33143;
inline constexpr int kCmdCorrectBlurManually = 33144;

// The message texts (CP932).
std::string oneBitCorrectionMessage();   // "２値画像の補整はできません"
std::string notFullColourMessage();      // " この画像は256色、フルカラー画像ではないので…"
std::string cannotAutoCorrectMessage();  // "この画像は自動補整できません。"
// The message of a command whose window this system does not have yet:
// "「caption」はまだ用意されていません。" (caption UTF-8 in, CP932 out).
std::string notAvailableMessage(const char* caption);

class PageCorrections {
 public:
  // All are borrowed and outlive the corrections.
  PageCorrections(COcrDwDoc& document, PageEngine& engine, ImageCommandHost& host, ImageCommands& commands);

  // The touch-up tool (borrowed; null detaches): its changed flag and its
  // tools.
  void SetTouchUpTool(CDrawEdit* tool) { touchUp_ = tool; }
  // What sets the Chinese engine's language from the frame's settings
  // before the engine reads the page.
  void SetChineseLanguageSetter(std::function<void()> setter) { chineseLanguage_ = std::move(setter); }

  // The page turned upright: the engine's angle (0, 90, 180, 270; other
  // angles without a turn), -1 when the engine found none or the turn
  // failed.
  int AutoRotatePaperNow();
  // Specks up to the two sizes removed from a 1-bit page, inside the
  // touch-up selection or everywhere, with an undo copy first. A page of
  // another depth is left alone (no undo copy). True when the engine
  // cleaned the page.
  bool RemoveImageNoise(int firstSize, int secondSize);
  // A tool of the view: 288 the heading extraction, 272 the selection
  // inverted, 1025 the reference line, any other code the touch-up tool's.
  void SelectEditTool(int tool);
  // The heading characters inside the touch-up selection of a 1-bit page
  // picked out (reverse video turned, the box dropped): true when the page
  // changed.
  bool ExtractHeading();
  // A correction that needs a colour or grey page: false after the
  // message when the page is 1-bit, true to go on.
  bool CheckNotOneBit();
  // The automatic colour and camera-shake correction: a page of 7 bits or
  // less gets the 256-colour message; a 24-bit page has its blur measured
  // and undone (strength 3) when there is any; then the tone correction;
  // the result replaces the page. True when the page was replaced.
  bool CorrectColourAndBlurAuto();
  // Replaces the page image by `dib` (owned from now on): the undo copy,
  // the document, the view, the engine, ruled lines, areas, the page list,
  // a repaint. A heading extraction hands the engine the page without the
  // reversal word and clears the touch-up selection.
  void ReplacePageImage(GHandle dib, bool heading = false);

 private:
  COcrDwDoc& doc_;
  PageEngine& engine_;
  ImageCommandHost& host_;
  ImageCommands& commands_;
  CDrawEdit* touchUp_ = nullptr;
  std::function<void()> chineseLanguage_;
};

}  // namespace quvel::app
