#pragma once
// The main window as the folders below it reach it: the run mode, the
// current page, the status bar's panes, the message pump, the system menu,
// the title and the opening of image files into the image window. The main
// window registers itself here once it is made and unregisters when it
// goes; tests register a fake. Without a registered frame the callers do
// without (see frameServices()).
//
// Main thread only, like every caller.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/global_memory.h"
#include "records/records.h"

namespace quvel::app {

// A font as the settings hold it: face name (CP932), weight (400 normal,
// 700 bold) and italic switch.
struct HeldFont {
  std::string name;
  int size = 0;  // 0 where the setting keeps no size
  int type = 0;  // the character set (or style); 0 where none is kept
  int weight = 400;
  int italic = 0;
  bool operator==(const HeldFont&) const = default;
};

// The font of text drawn over the page image.
struct ImageTextFont {
  HeldFont font;  // size is the logical height (negative: character height)
  std::uint32_t colour = 0;  // 0x00BBGGRR
  int scale = 0;
  bool operator==(const ImageTextFont&) const = default;
};

// The Japanese and European system-pattern selections.
struct SystemPatterns {
  std::vector<std::int32_t> japanese;
  std::vector<std::int32_t> european;
  bool operator==(const SystemPatterns&) const = default;
};

class FrameServices {
 public:
  virtual ~FrameServices();

  // ---- Run mode: 0 idle, else the running operation (1 continuous
  // processing, 4 busy, 16 scanning, 32 automatic processing, ...).
  virtual int GetRunMode() const = 0;
  // Stores the mode and greys or enables the menus and bars by it.
  virtual void SetRunMode(int mode) = 0;

  // ---- Pages
  // The page list's current page id; 0 when none.
  virtual int GetCurPageId() const = 0;
  // The current page's recognised mark (above 0 while a result refers to
  // it); 0 when there is no current page.
  virtual int GetCurPageMark() const = 0;
  virtual bool HasPage(int id) const = 0;

  // ---- Status bar. Pane 0 is the message pane, 1 the page pane, 2 the
  // learning-dictionary pane; texts are CP932.
  virtual void SetStatusPageNumber(int current, int total) = 0;
  virtual void SetStatusResolution(int dpi) = 0;
  virtual void UpdateStatusDictionary() = 0;
  // The pane's text; empty for an index without a pane.
  virtual std::string GetStatusPaneText(int index) const = 0;
  virtual void SetStatusPaneText(int index, const std::string& text) = 0;

  // ---- Window
  // Dispatches every waiting event of the thread; 0.
  virtual int PumpWaitingMessages() = 0;
  // Sets (flag non-zero) or clears the close item of the window's system
  // menu; while cleared the window refuses its close box.
  virtual void EnableSystemMenu(int flag) = 0;
  // Stores `text` (CP932) as the window's title string.
  virtual void SetTitleText(const std::string& text) = 0;

  // Opens the image file `path` (UTF-8) into the image window: every page
  // of it registered, the first shown. `layoutImageMode` 2 or 4; with
  // `addToRecent` the file goes into the recent-file list. 0 on success, 2
  // when no image window could be had, a negative value when the file could
  // not be read (after its message) or the page list is full.
  virtual int LoadImageToView(const std::string& path, int layoutImageMode, bool addToRecent) = 0;

  // ---- The current page's record
  // The page list's block of SelectedPageEntry records of the recognised
  // pages into *block (the caller frees it); the count.
  virtual int GetRecognizedPageList(GHandle* block) const = 0;
  // The layout-image mode (2 or 4; 99 for a camera image) and the two
  // further values handed to the engine with the page image; 0 (the
  // values -1) without a current page.
  virtual int GetCurPageImageMode() const = 0;
  virtual void SetCurPageImageMode(int mode) = 0;
  virtual int GetCurPageImageParamA() const = 0;
  virtual void SetCurPageImageParamA(int value) = 0;
  virtual int GetCurPageImageParamB() const = 0;

  // ---- Page switching and deletion
  // Makes page `id` current and shows it: a page without a result as an
  // image, one with a result in the text window (brought forward when
  // `switchWindows`).
  virtual void ChangePage(int id, bool switchWindows) = 0;
  // Deletes the pages selected in the page-list bar and their results; 0
  // when none is selected, else 1.
  virtual int DeleteSelectedPages() = 0;
  // Deletes the current page (with `ask`, after the user's OK); 0 when
  // there is none or the user cancels.
  virtual int DeleteCurrentPage(bool ask) = 0;
  // Deletes the results of every page: 0, or -1 when there is no page.
  virtual int DeleteAllResults() = 0;
  // Lists the pages in the page-list bar again.
  virtual void RefreshPageListBar() = 0;

  // ---- Tray icon: nothing while no tray icon is shown.
  // A balloon for 5 seconds; `text` and `title` CP932.
  virtual void ShowTrayBalloon(const std::string& text, const std::string& title, int iconFlags) = 0;
  virtual void AnimateTrayIcon() = 0;

  // ---- Settings held by the main window (CP932 texts)
  // Folder slots 1..10: 1 and the slot copied to `out`; 0, `out`
  // untouched, for another slot.
  virtual int GetLastFolder(int slot, std::string& out) const = 0;
  virtual bool SetLastFolder(int slot, const std::string& path) = 0;
  virtual int GetCaretShape() const = 0;
  virtual HeldFont GetTextFont() const = 0;
  virtual ImageTextFont GetImageTextFont() const = 0;
  virtual void SetImageTextFont(const ImageTextFont& font) = 0;
  // The layout editor's Japanese and European fonts (name, style in
  // type, weight, italic).
  virtual HeldFont GetWWEditFontJ() const = 0;
  virtual HeldFont GetWWEditFontE() const = 0;
  virtual HeldFont GetCandidateFont() const = 0;
  // Typeface class 1 Mincho, 2 Gothic, 3 rounded Gothic, 4 textbook;
  // false for another.
  virtual bool GetTypefaceFont(int typefaceClass, HeldFont& out) const = 0;
  virtual void GetCharSpec(std::string& file, std::string& item) const = 0;
  virtual void SetCharSpec(const std::string& file, const std::string& item) = 0;
  virtual SystemPatterns GetSystemPatterns() const = 0;
  virtual void SetSystemPatterns(const SystemPatterns& patterns) = 0;
  // Layout-processing mode; 0 while the multi-language engine lays out
  // the pages itself.
  virtual int GetImmediateLayoutMode() const = 0;
  virtual void SetImmediateLayoutMode(int mode) = 0;
  virtual int GetLayoutOrder() const = 0;
  // The attribute state of the recognition-attribute commands and the
  // default attributes of new areas: the state loaded from a record, the
  // default record rebuilt from the state, the state reloaded from the
  // default record; the toolbar's area-number list refilled.
  virtual AreaAttributes GetDefaultAreaAttributes() const = 0;
  virtual void SetAttrStateFromArea(const AreaAttributes& attributes) = 0;
  virtual void GetAreaAttrFromState() = 0;
  virtual void RefreshAttrState() = 0;
  virtual void FillAreaNumberCombo() = 0;
  virtual void SetDefaultRecogSpec(int attribute, int specNumber) = 0;
  // Source 2 a file, any other the scanner: the binarisation (4 by text
  // lines, 2 automatic), reversal, photograph extraction, camera-shake
  // correction (sources 1 and 2 only) and line-distortion switches.
  virtual int GetBinMethod(int source) const = 0;
  virtual void SetBinMethod(int source, bool byTextLines) = 0;
  virtual int GetAutoReverse(int source) const = 0;
  virtual void SetAutoReverse(int source, int value) = 0;
  virtual int GetPhotoExtract(int source) const = 0;
  virtual void SetPhotoExtract(int source, int value) = 0;
  virtual int GetShakeCorrection(int source) const = 0;
  virtual int GetLineDistortionOption(int source) const = 0;
  // Kind 1 the rectangle correction's grid, any other the barrel one's.
  virtual int GetCorrectionGrid(int kind) const = 0;
  virtual void SetCorrectionGrid(int kind, int value) = 0;
  virtual int GetCloudFileSpec(int destination) const = 0;
  virtual int GetTextKindOption() const = 0;
  virtual void SetTextKindOption(int value) = 0;
  // The full-width symbols chosen for half-width conversion, two CP932
  // bytes each; their number (0 while conversion is off).
  virtual int GetHankakuChars(std::string& out) const = 0;
  // Forgets the stored PDF passwords when the user asked for it; false
  // when the profile could not be written.
  virtual bool ClearPdfPasswords() = 0;

  // ---- Templates of the recognition loop
  // Mode 1 automatic matching, 2 the registered template named `name`
  // (CP932) of the template folder; any other mode (or an unknown name)
  // matching off.
  virtual void SetTemplateMode(int mode, std::string_view name) = 0;
  // The mode set; the chosen template's number into `templateNumber`
  // (-1 unless mode 2).
  virtual int GetTemplateMode(int& templateNumber) const = 0;
  // The number of the template named `name` in `folder` (UTF-8); -1.
  virtual int FindTemplateByName(std::string_view name, const std::string& folder) const = 0;

  // ---- Files
  // The pages of a file of `pageCount` pages to read (1-based) into
  // `pages`: 1, or 2 when the user cancels the page choice.
  virtual int SelectInputPages(int pageCount, std::vector<int>& pages, const std::string& fileName) = 0;
  // The text document's automatic saves (folder and names UTF-8, `code`
  // the save format); 0 without a text view.
  virtual int AutoSaveToFile(const std::string& folder, const std::string& name, int code) = 0;
  virtual int AutoSaveByImageName(const std::string& folder, int code) = 0;
  virtual int AutoSaveNumbered(const std::string& folder, const std::string& baseName, int code) = 0;
  // Entries directly in `folder` (UTF-8); -99 when it cannot be searched.
  virtual int CountFolderEntries(const std::string& folder) const = 0;
  // A stored list "1,1,0" as 16-bit values (at most `maxValues`, bad
  // items skipped); the count appended.
  virtual int ParseNumberList(std::string_view text, std::vector<std::int16_t>& out, std::size_t maxValues) const = 0;
  virtual std::string StripExtension(std::string_view name) const = 0;
};

// The registered main window; null when none is.
FrameServices* frameServices();
// Registers `frame` (borrowed: it must outlive its registration; null
// unregisters) and returns the one registered before.
FrameServices* setFrameServices(FrameServices* frame);

}  // namespace quvel::app
