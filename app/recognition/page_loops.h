#pragma once
// The recognise and lay-out loops of the application object: the pages
// chosen, each page switched to, its request filled, read by the driver and
// handed to the text document; the questions and messages around a run.
//
// The loops see the program through small interfaces (the driver, the image
// view, the page list, the text document, the prompts and the settings),
// so they run headless; the application object gives them the real ones.
// Main thread only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/recognition/recognize.h"
#include "app/recognition/recognition_request.h"
#include "app/document/text_page_file.h"
#include "platform/base/rect.h"
#include "records/records.h"
#include "records/text_cells.h"

namespace quvel::app {

class FrameServices;

// The result blocks of one run: 20012 cells and 20012 rectangles, the
// engine told of 20000.
inline constexpr std::size_t kRunCellBytes = 360216;
inline constexpr std::size_t kRunRectBytes = 320192;

// Run results of RecognizePages.
enum : short { kRunDone = 0, kRunCancelled = 99, kRunFailed = -1 };

// The re-recognition choice: none asked, overwrite, add, skip.
enum : int { kChoiceNone = 0, kChoiceOverwrite = 1, kChoiceAdd = 2, kChoiceSkip = 3 };

// Run modes the commands set around a run.
inline constexpr int kRunModeIdle = 0;
inline constexpr int kRunModeContinuous = 1;
inline constexpr int kRunModeBusy = 4;

// The driver as the loops use it (CRecognize with the image view's window).
class PageDriver {
 public:
  virtual ~PageDriver() = default;
  virtual short RecognizePage(RecognitionRequest& request, const PageRecognitionOptions& options) = 0;
  virtual short Layout(RecognitionRequest& request, char* folder, int number, int europeanMode) = 0;
  virtual short MatchTemplateAuto(RecognitionRequest& request, char* folder, std::int16_t* number) = 0;
  virtual short ReadTemplateInto(RecognitionRequest& request, char* folder, int number, std::int16_t* numberOut) = 0;
  // The template dialog in its match mode, placed at the view's position.
  virtual short MatchTemplate(RecognitionRequest& request, char* folder, const ViewPosition& position) = 0;
  // The read dialog's outcome taken over into the area list.
  virtual short ReadInTemplate(short value, Fld** areaList, char* folder) = 0;
  // Clears the driver's last template result (a page with its own areas).
  virtual void ClearLastTemplateResult() = 0;
  // The Chinese reading mode: 0, 100, 200 or 300.
  virtual void SetGBKLang(int mode) = 0;
};

// The image view of the current page.
class LoopView {
 public:
  virtual ~LoopView() = default;
  // The image fields and the area pointers; with `selectedAreaOnly` the
  // unselected areas are deleted first.
  virtual void GetRecogInput(RecognitionRequest& request, bool selectedAreaOnly) = 0;
  // Fits the page to the window; the zoom divisor then shown.
  virtual int FitToWindow() = 0;
  // The zoom divisor and scroll position shown.
  virtual ViewPosition Position() const = 0;
  // The picture and ruled areas of the page, at most `max`.
  virtual std::vector<PictureAreaRecord> SpecialAreas(int max) const = 0;
  // True when the page has an area list and every area is laid out (also
  // for an empty list).
  virtual bool AllAreasLaidOut() const = 0;
  // The 1-based index of the selected area, 0 when none.
  virtual int SelectedAreaIndex() const = 0;
  virtual void SelectArea(int index) = 0;
  virtual void DeselectAreas() = 0;
  virtual void ClearAllAreas() = 0;
  // Reloads the page's layout file into the area list.
  virtual void ReloadPageAreas() = 0;
  virtual void Repaint() = 0;
  // Brings the image window's frame to the top.
  virtual void BringToTop() = 0;
  // Writes the page image shown back to the page list.
  virtual void StoreImageToPageList() = 0;
  // While on, the view hands its mouse clicks to the engine's template
  // window.
  virtual void SetTemplateMouse(bool on) = 0;
};

// The page list and its bar.
class LoopPages {
 public:
  virtual ~LoopPages() = default;
  // Status 0 with an image, in list order.
  virtual std::vector<int> UnprocessedPages() const = 0;
  virtual std::vector<int> AllPages() const = 0;
  // Selected in the bar, with an image and not on hold.
  virtual std::vector<int> SelectedPages() const = 0;
  // Above 0 while a result refers to the page.
  virtual int PageMark(int id) const = 0;
  virtual bool IsColourPage(int id) const = 0;
  virtual void SetRunMark(int id) = 0;
  virtual void SetProcessed(int id) = 0;
  virtual void SelectPages(std::span<const int> ids) = 0;
  // Stores the current page's layout state and saves its layout file.
  virtual void StoreCurrentLayout() = 0;
  // True while at least `megabytes` are free on the working folder's
  // drive (shows its own message otherwise).
  virtual bool CheckDiskSpace(int megabytes) = 0;
  virtual void BackUpWorkState() = 0;
};

// The text document's intake of a page; 0 when no document can be had.
class LoopTextDocument {
 public:
  virtual ~LoopTextDocument() = default;
  virtual int AppendRecognizedText(std::span<const TextCell> cells, std::span<const Rect> rects, int pageId,
                                   std::span<const PictureAreaRecord> pictures, int language,
                                   const RecognitionRequest& request, int mode) = 0;
  // Shows the text window after a page: kArrangeNone shows, raises and
  // updates its frame; the others arrange it with the image window.
  virtual void ShowTextWindow(int arrangement) = 0;
};

// How the image and text windows stand after a page.
enum : int { kArrangeNone = 0, kArrangeSideBySide = 1, kArrangeStacked = 2 };

// What follows a read page or a run in windows that come later (the text
// over the image, the candidate tool bar, the text re-analysis, the replace
// list, the find dialog, the folder-watch log). Every call does nothing
// here; the program overrides those whose window exists.
class LoopSeams {
 public:
  virtual ~LoopSeams() = default;
  // Turns the text display over the image on or off.
  virtual void ShowTextOnImage() {}
  // Ends the text display over the image and the synchronised display.
  virtual void EndLinkedDisplays() {}
  // A minimised text window shown again (before a question about results).
  virtual void RestoreTextWindow() {}
  virtual void RefreshCandidateToolBar() {}
  // Runs the text analysis again over the text view; false without one.
  virtual bool ReanalyzeText() { return false; }
  // Entries of the text view's replace list.
  virtual int ReplaceListCount() const { return 0; }
  // Caret and selection back to the start, then the list applied.
  virtual void ApplyReplaceList() {}
  // The find-and-replace dialog's buttons, when it is open.
  virtual void RefreshFindDialog() {}
  virtual void RefreshTextView() {}
  // A line (CP932) for the folder-watch log.
  virtual void FolderWatchLog(const std::string& /*line*/) {}
};

// Questions and messages; texts CP932.
class LoopPrompts {
 public:
  virtual ~LoopPrompts() = default;
  virtual bool MessagesOn() const = 0;
  // The re-recognition question: `text` empty keeps the dialog's own text.
  // kChoiceOverwrite, kChoiceAdd, kChoiceSkip, or kChoiceNone for cancel.
  virtual int AskRerecognize(const std::string& text, bool skipOffered) = 0;
  virtual bool AskOkCancel(const std::string& text) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  // The program's sound event `event` (1 after a recognition).
  virtual void PlaySoundEvent(int /*event*/) {}
};

// The settings and program state the loops read.
struct LoopSettings {
  int templateMode = kTemplateNone;
  int templateNumber = 0;
  std::string templateFolder;  // CP932
  bool layoutLangAuto = false;
  int layoutRcgJMode = 2;
  int layoutRcgEMode = 0;
  bool indentSplit = false;
  std::int16_t lineEndHyphen = 0;
  int westernMulti = 1;
  int engOcr = 0;
  std::int32_t ignoreTextInImage = 0;
  std::int32_t minCharSize = 0;
  std::int32_t maxCharSize = 0;
  int doRcgFont = 0;
  bool remainLayout = true;
  std::int32_t slantRecog = 0;
  std::int32_t lowQualityRecog = 0;
  bool colourBaseRecog = false;
  std::int32_t rejectOut = 0;
  int jEngineLevel = 3;
  // Automation
  bool automated = false;
  int conv2SingleByteChar = 0;
  bool lineCRControl = false;
  // 0 Japanese engine, 1 Western, 2 Asian; the Asian language 1..3.
  int multiLanguageMode = 0;
  int asianLanguage = 0;
  bool folderWatching = false;
  // After recognition: arrange the windows (else only show the text
  // window), one above the other (else side by side); the text over the
  // image, the text re-analysis and the replace list.
  bool arrangeWindows = true;
  bool arrangeStacked = false;
  bool textOnImageAfter = false;
  bool reanalyzeAfter = false;
  bool replaceListAfter = false;
};

// What the loops are given.
struct LoopContext {
  PageDriver* driver = nullptr;
  LoopView* view = nullptr;  // null: no image document or view
  LoopPages* pages = nullptr;
  LoopTextDocument* text = nullptr;
  LoopPrompts* prompts = nullptr;
  FrameServices* frame = nullptr;  // null: no page switching
  LoopSeams* seams = nullptr;      // null: none of the later windows
  LoopSettings settings;
};

struct RecognizeRun {
  bool markRunPages = false;
  bool selectedAreaOnly = false;
  bool noRedraw = true;
  bool allPages = false;
  std::vector<int> givenIds;  // used when useGivenList
  bool useGivenList = false;
  bool unattended = false;
};

// 0 success, 99 cancelled or stopped, -1 failure.
short RecognizePages(LoopContext& context, const RecognizeRun& run);
// 1 when the last page handled was laid out, else 0.
int LayoutPages(LoopContext& context, bool allPages);
// The unprocessed pages among `selected` (ids of selected entries), in
// list order, as a given list. 1.
int RecognizePendingPages(LoopContext& context, std::span<const int> selected);
// The pages both selected in the bar and unprocessed. 1.
int RecognizeSelectedPendingPages(LoopContext& context);
// 1 when RecognizePages (markRunPages, 0, 1, allPages) gave 0.
int RecognizeForAutoProcess(LoopContext& context, bool markRunPages, bool allPages);

// The three recognise commands' body: kind 0 the selected images, 1 all
// images, 2 the selected area. Run mode 4 around the run unless 1. The
// run's result; sound event 1 after 0.
enum : int { kRecognizeSelectedImages = 0, kRecognizeAllImages = 1, kRecognizeSelectedArea = 2 };
short RunRecognizeCommand(LoopContext& context, int kind);
// The selected images laid out (LayoutPages (false)), then the image
// window brought to the top; LayoutPages's result.
int OnLayoutSelected(LoopContext& context);

// ---- Form templates on the current page (page_templates.cpp)
// The page matched against the stored templates in the template dialog;
// with a template accepted its areas replace the page's. The driver's
// result (below 0 cancelled or failed, 0 none accepted, else the template
// number plus one); 0 without a view.
short OnTemplateMatch(LoopContext& context);
// The outcome `value` (1 read, 0 not) of the modeless read dialog taken
// over; the page image written back to the page list when a template was
// read. Ends with run mode 0. The driver's result; 0 without a view.
short ReadInTemplate(LoopContext& context, short value);

// ---- Helpers of the loop
// One field-end cell and rectangle 1 = the page, both counts 1.
void MakeEmptyPageResult(TextCell* cells, CellRect* rects, int width, int height);
// The cells field by field up to each field end, without a field whose end
// cell has a positive fourth byte and without cells after the last end.
std::vector<TextCell> FilterFieldsForLineControl(std::span<const TextCell> cells);
// The half-width list (CP932 pairs) and switch of a page.
struct HalfWidthChoice {
  std::int16_t halfWidth = 0;
  std::string list;  // two bytes a symbol
};
HalfWidthChoice ChooseHalfWidth(const LoopSettings& settings, FrameServices* frame);
// The fixed automation list: 38 symbols.
const std::string& AutomationHalfWidthList();

}  // namespace quvel::app
