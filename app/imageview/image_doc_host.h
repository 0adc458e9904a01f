#pragma once
// What the image document needs of the main window, and the settings it
// reads from it, in one interface: the main frame implements it, tests
// fake it. Texts of messages are CP932, paths UTF-8.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/document/page_registration.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::app {

class CDrawListDlg;
class DialogViews;
class ImagePdfFile;
struct Settings;

// Run modes in which the document shows no messages.
inline constexpr int kRunModeContinuous = 1;
inline constexpr int kRunModeAutomatic = 32;

// The main window command that commits pending image edits and sets the
// current page's layout image again.
inline constexpr int kCmdCommitPageImageEdits = 17002;

// How images of one source are prepared after reading (the main window's
// settings of the automatic processing).
struct SourceProcessing {
  int binarizeMethod = 2;  // 2 or 4
  int reversal = 1;        // white-on-black blocks turned
  int photo = 1;           // photographs extracted
  int rotationChoice = 0;  // 0 none, 1 automatic, 2..4 rotation types
  int skewChoice = 0;      // 0 none, 1 whole page, 2 left and right halves
  int noiseLevel = 0;      // 0 none, 1..4
  int lineDistortion = 0;  // line distortion corrected with the skew
};

struct ImageIntakeSettings {
  SourceProcessing file;  // images read from files
  SourceProcessing scan;  // scanned images (camera images take method and switches from here)
  int enlargeSmallPrint = 0;  // small print enlarged by the engine
  int cameraClipProc = 0;     // ImageDCScanClipProc: 0x10 straighten, 0x01 colour enhancement
  int scannerColour = 0;      // ScannerSCColor
  int maxColorNum = 2;        // 0 one bit, 1 at most 256 colours, 2 as read
  int defaultResolution = 400;  // 200, 300, 400 or 600
};

class ImageDocHost {
 public:
  virtual ~ImageDocHost() = default;

  virtual int GetRunMode() = 0;
  virtual CDrawListDlg& PageList() = 0;
  // The program's dialogs (progress dialogs of the document).
  virtual DialogViews& Views() = 0;
  virtual ImageIntakeSettings IntakeSettings() = 0;
  virtual void SetWaitCursor(bool on) = 0;

  // The pages of a file of `pageCount` pages to read, ascending: 1 go on,
  // other values stop.
  virtual int SelectInputPages(int pageCount, std::vector<int>& pages, const std::string& fileName) = 0;
  // At least `megabytes` MiB free on the work folder's disk; shows its own
  // message when not.
  virtual bool CheckDiskSpace(int megabytes) = 0;
  virtual void ShowAlertWithHelp(const std::string& message, const std::string& helpTopic) = 0;
  virtual void SendFrameCommand(int command) = 0;

  // Registers the image as a new page (it becomes current): the new id,
  // below 1 on failure.
  virtual int AddPageToList(const PageImageDescription& page) = 0;
  // The page-list bar's item of a new page.
  virtual void AddPageListItem(int id) = 0;

  // The image window shown (restored when minimised).
  virtual void ShowImageFrame() = 0;
  // The document's name in the window title (never a recent file).
  virtual void SetDocumentTitle(const std::string& title) = 0;
  virtual void UpdateAllViews() = 0;
  // The engine's layout image handed to the multi-language engine while it
  // reads Asian languages; nothing otherwise.
  virtual void HandLayoutImageToMultiLanguage(const CPICT_INFO& layoutImage) = 0;

  // ---- Saving page images (page_image_saves.cpp); the defaults stand for
  // a main window without these parts.
  // The frame's held settings (the image PDF's resolution and quality, the
  // transfer page question's keys); null: their defaults, nothing stored.
  virtual Settings* FrameSettings() { return nullptr; }
  // A new, empty image PDF; null while the program has no PDF writer.
  virtual std::unique_ptr<ImagePdfFile> MakeImagePdf();
  // The page-list bar's selected pages that have an image and are not on
  // hold, in list order.
  virtual std::vector<int> SelectedImagePageIds() { return {}; }
  // Selects every item of the page-list bar / only the page `id`.
  virtual void SelectAllPageItems() {}
  virtual void SelectOnlyPageItem(int id) { (void)id; }
  // The name of the file handed off as `kind` (UTF-8, at most `size` - 1
  // bytes) in `name`: 1, or 0 when it cannot be made.
  virtual int MakeTransferFileName(int kind, std::string& name, std::size_t size) {
    (void)kind;
    (void)name;
    (void)size;
    return 0;
  }
};

}  // namespace quvel::app
