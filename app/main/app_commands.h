#pragma once
// The application object's commands that need both the page image and the
// program-wide state (app_commands*.cpp): scanning, the form-template
// commands, registering a character pattern cut from the page, the pattern
// manager, a PDF page in a viewer, a printer by name, the about box, and
// the services recognition uses (one character in a rectangle, a
// whole-page area, the filter of recognised fields, the page's text for the
// image window's data source).
//
// The windows are reached through CommandWindows (the Qt main window in
// the program, fakes in tests), the scanner through ScannerLayer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/document/ocr_file_host.h"
#include "app/main/menu_state.h"
#include "app/recognition/page_loops.h"
#include "app/recognition/recognition_request.h"
#include "app/recognition/recognize.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"
#include "platform/ui/engine_ui.h"
#include "records/text_cells.h"

namespace quvel::app {

class CPatRgst;
class FrameServices;
class UserPatterns;
struct SystemPattern;

// Commands (the others' ids are in menu_state.h and ocr_file_host.h).
inline constexpr int kCmdAboutBox = 32837;
inline constexpr int kCmdCorrectionExport = 33102;
inline constexpr int kCmdTemplateExport = 33111;
inline constexpr int kCmdPrint = 57607;

// Run modes the commands set (continuous processing, 1, is page_loops.h's).
inline constexpr int kRunModeScanning = 16;
inline constexpr int kRunModeTemplateRead = 18;

// Scanning needs this much free space (MB).
inline constexpr int kScanDiskMegabytes = 50;
// The data source's buffers: every cell a page may give (20,002) and the
// few the engine appends.
inline constexpr int kDataSourceCells = 20012;

// The scanner layer: its INI file and its two acquisitions.
class ScannerLayer {
 public:
  virtual ~ScannerLayer();
  // The layer's INI file (UTF-8 path); empty when it keeps none.
  virtual std::string IniFile() = 0;
  // `variant` 1: the first acquisition, 0: the second; `withView`: the
  // image view is handed over (else none, with the main window hidden);
  // `side` as the caller gives it. Non-zero when pages were acquired.
  virtual int Acquire(int variant, bool withView, int side) = 0;
};

// Until the scanner layer is here: no INI file, nothing acquired.
class NoScannerLayer final : public ScannerLayer {
 public:
  std::string IniFile() override { return {}; }
  int Acquire(int, bool, int) override { return 0; }
};

// What the commands need of the windows besides MainFramePort. Calls about
// the image view do nothing (or answer empty) without one.
class CommandWindows {
 public:
  virtual ~CommandWindows();

  // ---- The main window
  virtual FrameServices& Services() = 0;
  virtual void EnableMainWindow(bool enabled) = 0;
  virtual void ShowMainWindow(bool shown) = 0;
  // The pages waiting to be processed are forgotten.
  virtual void ClearPendingPages() = 0;
  // The pages a scan added.
  virtual int ScannedPageCount() const = 0;
  virtual void SetScannedPageCount(int count) = 0;
  // The File menu's item 33102 before Print, or none.
  virtual void SetCorrectionExportItem(bool shown) = 0;
  // The image window's (32910) or the text window's (32774) save-as.
  virtual void ForwardSaveAs(int command) = 0;
  virtual void ShowAboutBox() = 0;

  // ---- Dialogs
  // Runs the registration dialog over `model` (whose Init has run and left
  // it open): true when it ended registered.
  virtual bool RunPatternRegistration(CPatRgst& model) = 0;
  // The pattern manager over `driver` in `mode` with the system patterns:
  // true on OK.
  virtual bool RunPatternManager(UserPatterns& driver, std::vector<SystemPattern>& systemPatterns, int mode) = 0;
  // The open dialog of a pattern dictionary starting at `current` (UTF-8,
  // a new file allowed): the chosen path, nullopt when cancelled.
  virtual std::optional<std::string> ChooseDictionary(const std::string& current) = 0;

  // ---- The image view
  // The view's window for the engine's calls; null without a view.
  virtual ui::WindowRef ImageViewWindow() = 0;
  virtual void CloseImageWindow() = 0;
  // The view's recognition request: the page image and its areas.
  virtual void GetRecogInput(RecognitionRequest& request) = 0;
  virtual ViewPosition GetViewPosition() = 0;
  virtual void ClearAreaSelection() = 0;
  virtual void RepaintImageView() = 0;
  // The image-edit selection (inclusive page pixels); nullopt without one.
  virtual std::optional<Rect> EditSelection() = 0;
  // A new packed bitmap of the inclusive rectangle of the page image; null
  // when it cannot be cut.
  virtual GHandle CutImage(const Rect& rect) = 0;
  // Recognises the view's areas once more into the request's buffers at
  // zoom divisor 16, restoring zoom, scroll and areas afterwards: the
  // recognition's result.
  virtual short RecognizeViewAgain(RecognitionRequest& request) = 0;
};

// The template commands 32888, 32889, 32891, 32892 and 33111 over the view
// and the driver, with the folder of slot 4 (written back when the engine's
// result is not negative) and `busy` set during the call. The engine's
// result; -1 without a view where one is needed; 0 for another command.
short RunTemplateCommand(int command, CRecognize& driver, CommandWindows& windows, int& busy);

// The whole page as the request's one area: the attributes of a plain
// automatic area, rectangle 2 of its rectangle buffer the page, its counts
// 1, 1 and 0. `count` becomes 1.
void SetWholePageArea(RecognitionRequest& request, int& count);

// Copies the cells of every recognised field whose end cell (lead byte 0,
// code 2) has byte 3, read as signed, below 1; cells after the last end are
// dropped. The number copied (`out` holds at least `cells.size()`).
int FilterRecognisedFields(std::span<const TextCell> cells, std::span<TextCell> out);

// SetGBKLang's value for the Asian language of the multi-language
// settings (1, 2, 3: 100, 200, 300; else 0) and for an area's language
// code (2001, 2002, 2003: 100, 200, 300; else 0).
int GbkModeOfAsianLanguage(int asianLanguage);
int GbkModeOfAreaLanguage(int languageCode);

// The scanner INI's scanner choice written empty when its SCANNER TYPE is
// exactly "3". True when it was.
bool ResetScannerChoice(const std::string& iniPath);

// Starts a program with an argument vector (never through a shell); false
// when it cannot be started.
class ProgramLauncher {
 public:
  virtual ~ProgramLauncher();
  // The program's path found on PATH; empty when there is none.
  virtual std::string Find(const std::string& program) = 0;
  virtual bool Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
};
// The process's own launcher (QProcess).
ProgramLauncher& systemLauncher();

// Shows `path` (UTF-8) with the desktop's viewer: 0 shown, -1 no such
// file, -2 the viewer could not open it, -3 no viewer. The page is not
// passed on: the desktop's viewer takes no page number.
int OpenPdfWithViewer(const std::string& path, ProgramLauncher& launcher);

}  // namespace quvel::app
