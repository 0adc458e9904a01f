#pragma once
// The form-template dialog as the engine UI port sees it: its controls by
// id (texts, check marks, list entries, enabling and visibility), what its
// image window draws, and the user's input as events, with no toolkit and
// no engine record in sight.
//
// The engine implements the model (engine/templates); a port shows it
// (EngineUi::runTemplateDialog modally, EngineUi::openTemplateDialog
// modelessly), turns the user's input into the events and redraws every
// control and the image window from the model after each one. The dialog
// ends when its model says finished(); a modeless one is then destroyed by
// the port. Texts are CP932.

#include <cstdint>
#include <string>
#include <vector>

namespace quvel::ui {

// Controls of the template dialog.
enum TemplateControlId : int {
  kTplOk = 1,
  kTplCancel = 2,
  kTplPrevious = 1002,     // "前へ"
  kTplNext = 1003,         // "次へ", "次候補" in match mode
  kTplLevelEdit = 1005,    // matching level 1..99
  kTplLevelScroll = 1009,
  kTplSlot = 1012,         // "管理番号"
  kTplRuleMode = 1016,     // "横罫線"
  kTplColumnRules = 1017,  // "縦罫線"
  kTplLineFeed = 1019,     // "改行"
  kTplBlankOutput = 1020,  // "空白出力"
  kTplHDotted = 1021,      // "横点線有"
  kTplVDotted = 1023,      // "縦点線有"
  kTplLanguage = 1024,     // "認識言語"
  kTplAreaNumber = 1025,   // "領域番号"
  kTplInUse = 1026,        // "登録数"
  kTplExcluded = 1027,     // "ﾏｯﾁﾝｸﾞ対象外"
  kTplFolder = 1028,       // "ﾃﾞｨﾚｸﾄﾘ"
  kTplImage = 1030,        // the image window
  kTplScale = 1032,        // "縮尺"
  kTplShow = 1034,         // "画像に表示", "照合" in match mode
  kTplName = 1041,         // "名称" edit
  kTplAreaKind = 1042,     // "領域"
  kTplCharKinds = 1043,    // the character kinds as text
  kTplCharKindButton = 1044,  // 字種 "変更..."
  kTplNames = 1066,        // the names of the stored templates
  kTplNamesLabel = 1067,
  kTplLevelLabel = 1068,
  kTplLevelLabel2 = 1069,
  kTplLevelLabel3 = 1070,
  kTplAutoRules = 1072,    // "罫線自動"
  kTplUseRules = 1073,     // "ﾃﾝﾌﾟﾚｰﾄの罫線を使用"
  kTplRuby = 1075,         // "ルビ"
  kTplCellMerge = 1083,    // "セル結合"
  kTplTouchingRules = 1084,  // "接触罫線除去"
  kTplVDottedCells = 1085,   // "縦点線ｾﾙ区切り"
  kTplHDottedCells = 1086,   // "横点線ｾﾙ区切り"
  kTplNoAdjust = 1087,     // "位置調整をしない"
  kTplShrink = 1088,       // "▼▼" / "▲▲"
  kTplUnderlines = 1089,   // "下線除去"
  kTplMixRatio = 1103,     // "日欧混在度"
  kTplTextColumns = 1106,  // "文章段数"
  kTplDirection = 1107,    // "文字方向"
  kTplTableColumns = 1108, // "表の列数"
  kTplOneField = 1109,     // "フィールド統合"
  kTplChangeFolder = 2000, // "変更..."
};

enum class TemplateControlKind { Label, Button, CheckBox, Edit, ComboBox, ScrollBar };

// One control as the dialog shows it.
struct TemplateControl {
  int id = 0;
  TemplateControlKind kind = TemplateControlKind::Label;
  std::string label;  // the caption beside an edit, combo box or scroll bar
  std::string text;   // a button's or a check box's text, an edit's or a label's content
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  std::vector<std::string> entries;  // a combo box's list
  int selection = -1;                // a combo box's entry; a scroll bar's position
  int minimum = 0, maximum = 0;      // a scroll bar's range
};

// What the image window draws, in window pixels, in order.
struct TemplateDrawing {
  enum class Kind {
    FilledRect,     // brush and 1-pixel pen of `color`, (x1, y1) to (x2, y2) exclusive
    Outline,        // solid pen of `width` pixels
    DottedOutline,  // dotted 1-pixel pen
    Line,           // solid 1-pixel pen, both ends drawn
    DottedLine,
    Text,           // `text` with its left top at (x1, y1); right-aligned on the base line at (x1, y1) when `width` is -1
  };
  Kind kind = Kind::Line;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::uint32_t color = 0;  // 0x00BBGGRR
  int width = 1;
  std::string text;
};

// A scroll bar of the image window: its position and range.
struct TemplateScrollBar {
  int position = 0;
  int maximum = 0;
};

// The codes of a scroll event.
enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom };

class TemplateDialogModel {
 public:
  virtual ~TemplateDialogModel() = default;

  // ---- State
  virtual std::string caption() const = 0;
  // Every control, in the order of the dialog's layout.
  virtual std::vector<TemplateControl> controls() const = 0;
  // The control with `id`; a hidden empty label for an unknown id.
  virtual TemplateControl control(int id) const = 0;
  // The control that has the focus after the last event.
  virtual int focusControl() const = 0;
  // Cut down to its upper part (the name, the buttons and the image window
  // stay; the conditions are hidden).
  virtual bool shrunk() const = 0;
  virtual std::vector<TemplateDrawing> imageDrawing() const = 0;
  virtual TemplateScrollBar imageScroll(bool vertical) const = 0;

  // ---- Events
  virtual void press(int id) = 0;                              // a button, OK or Cancel
  virtual void closeBox() = 0;                                 // the window's close box or Escape
  virtual void setChecked(int id, bool checked) = 0;           // a check box
  virtual void select(int id, int entry) = 0;                  // a combo box's entry chosen
  virtual void editText(int id, const std::string& text) = 0;  // an edit's text changed
  virtual void leaveEdit(int id) = 0;                          // an edit lost the focus
  virtual void scroll(int id, ScrollAction action, int thumb) = 0;  // the level's scroll bar
  // The image window: its client size, its scroll bars, a left-button
  // release at (x, y).
  virtual void setImageClientSize(int width, int height) = 0;
  virtual void scrollImage(bool vertical, ScrollAction action, int thumb) = 0;
  virtual void clickImage(int x, int y) = 0;

  virtual bool finished() const = 0;
};

}  // namespace quvel::ui
