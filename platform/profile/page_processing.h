#pragma once
// What the program does to a page read from an image file before the
// layout, and which full-width symbols its text gets half-width: the
// settings behind both (their keys and defaults, shared by the main
// window's settings and the page reader) and what they turn into.
//
// Names are UTF-8 here; files and the profile hold them as CP932 bytes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quvel::profile {

// Section "AutoProc": the automatic-processing list and the layout's
// border-noise switch.
inline constexpr char kAutoProcSection[] = "AutoProc";
inline constexpr char kAutoStepsKey[] = "処理選択";
inline constexpr char kAutoStepsDefault[] = "0,0,0,1,0,1,1,0,1,1,0,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,";
inline constexpr char kBorderNoiseKey[] = "LayoutBoderNoiseRemove";
inline constexpr int kBorderNoiseDefault = 1;
// Section "Settings": line-distortion correction of images read from files.
inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kFileLineDistortionKey[] = "FileRDLineDistortion";
// Section "解析設定": the half-width switches, the master switch followed by
// one per symbol of kHalfWidthSymbols (Latin letters and digits follow the
// master switch).
inline constexpr char kAnalysisSection[] = "解析設定";
inline constexpr char kHalfWidthKindsKey[] = "半角字種";
inline constexpr char kHalfWidthKindsDefault[] =
    "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0,0,0,0,0,0,";

inline constexpr std::size_t kAutoStepCount = 31;
inline constexpr std::size_t kHalfWidthFlagCount = 39;

// The automatic-processing items as stored: read character by character,
// every comma closing an item whose value is its last character minus '0'
// ("10," gives 0), except item 20, the decimal number of all its characters
// (at most 50 collected). Items beyond 30 are ignored, missing ones are 0.
std::array<int, kAutoStepCount> autoStepItems(std::string_view stored);

// The 39 half-width switches of a stored list (missing ones 0).
std::array<int, kHalfWidthFlagCount> halfWidthFlags(std::string_view stored);

// The full-width symbols the flags select, in the fixed order of the list
// "！“”＃＄％＆’（）＊＋，－．／：；＜＝＞？＠［］￥＾＿‘｛｜｝。「」、・" and
// the ideographic space, as CP932 codes lying in memory (lead byte in the
// low byte, trail byte in the high byte); empty when the master switch is
// off.
std::vector<std::uint16_t> halfWidthSymbols(const std::array<int, kHalfWidthFlagCount>& flags);

// The clean-up of a page read from an image file.
struct FileCleanup {
  int binarizeMode = 2;         // the engine's set-up mode: 2 automatic, 4 by text lines
  int rotation = 0;             // 0 none, 1 automatic orientation, 2 left 90°, 3 right 90°, 4 180°
  int skew = 0;                 // 0 none, 1 whole page, 2 two-page spread
  bool lineDistortion = false;  // skew correction straightens distorted lines too
  int noiseLevel = 0;           // 0 none, 1 automatic, 2 weak, 3 medium, 4 strong
  bool enlargeSmallPrint = false;
  bool borderNoise = true;      // the layout removes noise along the page border
  bool operator==(const FileCleanup&) const = default;
};

// The clean-up the stored values select: items 6 (rotation), 8 (skew), 23
// (noise level) and 28 (enlargement) of the automatic-processing list, the
// line-distortion and border-noise switches; the binarisation by text lines
// when item 0 of the list is 1. Values outside a choice's range give 0.
FileCleanup fileCleanupOf(const std::array<int, kAutoStepCount>& items, int lineDistortion, int borderNoise);


// The first two `level` and `extra` arguments of the engine's noise removal
// for a noise level 1..4 (-1 automatic, then 12, 25, 50); 0 for none.
int noiseRemovalArgument(int noiseLevel);

// The engine's rotate-and-deskew type of a skew choice: 5 whole page, 12
// the halves of a spread, 10 and 11 when lines are straightened too; 0 for
// none.
int skewRotateType(int skew, bool lineDistortion);

// The engine's rotation type for the paper direction its orientation test
// found (counter-clockwise degrees): 90 gives 2, 180 gives 4, 270 gives 3,
// anything else 0. A rotation choice 2..4 is its type directly.
int paperRotateType(int degrees);

// What a page read from a file is given: its clean-up, and the half-width
// output of recognition (the master switch turns Latin letters and digits
// half-width, the symbols are those listed besides).
struct PageSettings {
  FileCleanup cleanup;
  bool halfWidth = false;
  std::vector<std::uint16_t> halfWidthSymbols;
};

// The page settings of the program's defaults.
PageSettings defaultPageSettings();

// Reads the page settings from `file`; keys it lacks keep the program's
// defaults. False with `error` set ("<path>: <reason>") when the file
// cannot be read as a settings file.
bool readPageSettings(const std::filesystem::path& file, PageSettings& settings, std::string& error);

}  // namespace quvel::profile
