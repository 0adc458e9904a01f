#pragma once
// The models of three small property dialogs, without a window (their Qt
// dialogs are in ui/property_dialogs.h):
//  - CCellProp "セルの属性": the line kinds of a table cell's four borders
//    with a preview; its kinds are 0 none, 1 solid, 2 dotted, 3 bold,
//    4 double (its own, not the table cell record's: the caller converts);
//  - CDataKugiriDlg "データ区切り設定": how table areas are cut into cells;
//  - CPrintSettingDlg "印刷設定": how a page image is placed on paper.
// The caller sets the members, runs the dialog and reads them back after
// OK only.

#include <cstdint>
#include <string_view>

namespace quvel::app {

// A rectangle in preview pixels; the border lines lie on its four edges.
struct CellRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class CCellProp {
 public:
  static constexpr int kTemplateId = 493;
  static constexpr std::string_view kTitle = "セルの属性";
  static constexpr std::string_view kSample = "1234.5";
  enum : int { kIdPreview = 1657, kIdFirstKind = 1646, kIdFirstHAlign = 1651, kIdFirstVAlign = 1654 };
  enum Side : int { kNone = 0, kBottom = 1, kTop = 2, kRight = 4, kLeft = 8 };
  enum Kind : int { kKindNone = 0, kKindSolid = 1, kKindDotted = 2, kKindBold = 3, kKindDouble = 4 };
  // A point must lie closer than this to a border (and to its ends).
  static constexpr int kHitDistance = 4;

  // ---- Set by the caller (alignments and line kind -1 until set)
  int horizontalAlign = -1;  // 0 left, 1 centre, 2 right
  int lineKind = -1;         // the chosen kind of the radio group
  int verticalAlign = -1;    // 0 top, 1 centre, 2 bottom
  std::uint32_t borderWord = 0;  // byte 0 top, 1 right, 2 bottom, 3 left

  // Start over a preview of `width` x `height` pixels: the cell rectangle,
  // the four kinds from the border word, the left side selected and its
  // kind chosen.
  void start(int width, int height);
  // The left button at (x, y) in preview pixels with `chosenKind` ticked:
  // the border hit (left, right, top, bottom tested in that order) takes
  // that kind and becomes the selected side. kNone: nothing hit or changed.
  Side click(int x, int y, int chosenKind);
  // Which border (x, y) hits, or kNone.
  Side hit(int x, int y) const;

  int kind(Side side) const;
  Side selectedSide() const { return selected_; }
  const CellRect& cellRect() const { return cell_; }
  // Where the sample text is drawn, moved by the alignments.
  CellRect sampleRect() const;
  // The four kinds packed as (left << 24) | (bottom << 16) | (right << 8) | top.
  std::uint32_t packed() const;

 private:
  int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
  Side selected_ = kLeft;
  CellRect cell_;
};

class CDataKugiriDlg {
 public:
  static constexpr int kTemplateId = 153;
  static constexpr std::string_view kTitle = "データ区切り設定";
  enum : int {
    kAreaAuto = 51730,
    kAreaText = 51731,
    kAreaTable = 51732,
    kAreaPicture = 51733,
    kAreaTextPicture = 51734,
  };
  enum : int {
    kIdAutoMode = 51655,
    kIdManualMode = 1325,
    kIdRowsByRules = 1001,
    kIdColumnsByRules = 1002,
    kIdRemoveHDots = 1003,
    kIdRemoveVDots = 1004,
    kIdRemoveTouching = 1514,
    kIdSplitHDots = 1515,
    kIdSplitVDots = 1516,
    kIdRemoveUnderlines = 1517,
    kIdMergeCells = 1599,
    kIdAuxLines = 1320,
    kIdOk = 1,
  };
  enum : int { kModeAuto = 0, kModeManual = 1 };

  int mode = kModeAuto;
  int rowsByRules = 0;
  int columnsByRules = 0;
  int removeHDots = 0;
  int removeVDots = 0;
  int splitHDots = 0;
  int splitVDots = 0;
  int removeTouching = 0;
  int mergeCells = 0;
  int removeUnderlines = 0;
  int areaKind = kAreaTable;

  // The kind the dialog is given for a current area of kind `kind`: text
  // plus picture counts as text, automatic stays, all else is a table.
  static int areaKindForDialog(int kind);

  // Start: the enabling rule; OK disabled. The auxiliary ruled-line button
  // stays disabled while `auxLinesAvailable` is false.
  void start(bool auxLinesAvailable = false);
  // A click on check box or mode button `id`: a check box flips its
  // member; a mode button sets the mode from `autoTicked` (whether
  // "罫線自動判定" is ticked afterwards). Either enables OK.
  void click(int id, bool autoTicked = false);
  // Whether control `id` (one of the ids above) is enabled.
  bool enabled(int id) const;
  // The value of check box `id`, or -1 for another id.
  int checked(int id) const;

 private:
  int* member(int id);
  bool ruleEnabled(int id) const;
  bool okEnabled_ = false;
  bool auxLinesAvailable_ = false;
};

class CPrintSettingDlg {
 public:
  static constexpr int kTemplateId = 501;
  static constexpr std::string_view kTitle = "印刷設定";
  static constexpr unsigned kMaxMargin = 500;  // millimetres
  enum : int {
    kIdActualSize = 1682,
    kIdCentre = 1683,
    kIdLeftMargin = 1684,
    kIdTopMargin = 1686,
    kIdPrinter = 1688,
  };

  int actualSize = 0;
  int centre = 0;
  unsigned leftMargin = 0;
  unsigned topMargin = 0;

  // Centre is usable only for actual-size printing; the margins only for
  // actual-size printing that is not centred.
  bool centreEnabled() const { return actualSize != 0; }
  bool marginsEnabled() const { return actualSize != 0 && centre == 0; }
};

}  // namespace quvel::app
