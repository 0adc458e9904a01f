// The main window's recognise and lay-out commands: the page loops of
// app/recognition run over the image window, the page list and its bar, the
// text window and the program's dialogs.

#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "app/core/cell_text.h"
#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/message_dialogs.h"
#include "app/core/message_switch.h"
#include "app/document/text_document.h"
#include "app/main/menu_state.h"
#include "app/main/sap_ocr_app.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/main/ui/document_windows.h"
#include "app/main/ui/main_frame.h"
#include "app/recognition/area_list.h"
#include "app/recognition/page_loops.h"
#include "app/recognition/recg_area.h"
#include "app/shell/command_routing.h"
#include "app/shell/frame_host.h"
#include "app/document/page_record.h"
#include "app/core/modal_dialog.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"
#include "engine/frame/dorvane.h"
#include "engine/templates/template_dialog.h"
#include "platform/ui/qt/template_command_event.h"
#include "records/fld_list.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Runs the recognise, lay-out and template commands by lending the page loops a set of adapters
// over this frame: pages, text, prompts, seams and, when there is an image window, a driver and a
// view. withLoopContext builds the set and a snapshot of the settings for one command, and all of
// it ends when the command returns. Areas move between the view's list and the page list's own
// state, which may be one shared list or two separate ones, so each step that frees or replaces a
// list checks which case holds. The closing of the template read dialog comes back as an event on
// the image view and starts a further run.
constexpr int kPageRecordBytes = 18;

// Adds the image view's window to the recogniser's page, lay-out and template matching calls, so
// the loops need not know of it. Template read results, the clearing of the last result and the
// language mode need no window and go straight through.
class FrameDriver : public PageDriver {
 public:
  FrameDriver(CRecognize& driver, ui::WindowRef view) : driver_(driver), view_(view) {}
  short RecognizePage(RecognitionRequest& request, const PageRecognitionOptions& options) override {
    return driver_.RecognizePage(view_, request, options);
  }
  short Layout(RecognitionRequest& request, char* folder, int number, int europeanMode) override {
    return driver_.Layout(view_, request, folder, number, europeanMode);
  }
  short MatchTemplateAuto(RecognitionRequest& request, char* folder, std::int16_t* number) override {
    return driver_.MatchTemplateAuto(view_, request, folder, number);
  }
  short ReadTemplateInto(RecognitionRequest& request, char* folder, int number, std::int16_t* numberOut) override {
    return driver_.ReadTemplateInto(view_, request, folder, number, numberOut);
  }
  short MatchTemplate(RecognitionRequest& request, char* folder, const ViewPosition& position) override {
    return driver_.MatchTemplate(view_, request, folder, -1, position);
  }
  short ReadInTemplate(short value, Fld** areaList, char* folder) override {
    return driver_.ReadInTemplate(value, areaList, folder);
  }
  void ClearLastTemplateResult() override { driver_.ClearLastTemplateResult(); }
  // The leading colons reach the global function; without them the method would call itself
  // without end.
  void SetGBKLang(int mode) override { ::SetGBKLang(mode); }

 private:
  CRecognize& driver_;
  ui::WindowRef view_;
};

// Gives the loops the image window's view and areas. The page list can move to another page while
// the view still holds the old page's areas, so areasPage_ records whose areas the view has,
// starting with the page that is current when the run begins.
class FrameView : public LoopView {
 public:
  FrameView(AppMainFrame& frame, CSapOcrApp& app, shell::PageImageWindow& window)
      : frame_(frame), app_(app), window_(window), areasPage_(frame.PageList().GetCurPageId()) {}
  void GetRecogInput(RecognitionRequest& request, bool selectedAreaOnly) override {
    // Switching pages leaves the view's areas alone: a page the run moved
    // to gets its own stored areas before it is read.
    if (frame_.PageList().GetCurPageId() != areasPage_) ReloadPageAreas();
    // If the run began on page 3 and has moved to page 5, page 5's areas are loaded by now and
    // areasPage_ is 5, so a second read of page 5 uses the areas in the view without loading them
    // again.
    window_.View().GetRecogInput(request, selectedAreaOnly);
  }
  int FitToWindow() override {
    COcrDwView& view = window_.View();
    view.SetZoomAndScroll(0, 0, 0);
    // The divisor is read back from the area editor after the call, since the one passed to the
    // view is just 0.
    return window_.AreaEditor().Divisor();
  }
  ViewPosition Position() const override {
    const ImageViewPos p = window_.View().GetZoomAndScroll();
    return {p.divisor, p.x, p.y};
  }
  std::vector<PictureAreaRecord> SpecialAreas(int max) const override {
    // One record takes 18 bytes: a 16-bit value at 0 and four 32-bit values at 2, 6, 10 and 14.
    // Room for 10 records is therefore 180 bytes.
    UniqueGHandle block(ghAlloc(static_cast<std::size_t>(max) * kPageRecordBytes));
    const int count = window_.View().GetSpecialAreaList(block.get(), max);
    std::vector<PictureAreaRecord> out;
    GLockGuard lock(block.get());
    const auto* bytes = static_cast<const std::uint8_t*>(lock.data());
    // A block that gives no address when locked, or a count of zero or less, ends in an empty
    // list.
    for (int i = 0; i < count && bytes != nullptr; ++i) {
      const std::uint8_t* r = bytes + static_cast<std::size_t>(i) * kPageRecordBytes;
      // The 32-bit fields are not aligned on 4 bytes, so they are put together byte by byte,
      // lowest first. The top byte is shifted as unsigned to keep a set high bit from overflowing
      // an int: FE FF FF FF gives -2.
      auto le32 = [&](int at) {
        return static_cast<std::int32_t>(r[at] | r[at + 1] << 8 | r[at + 2] << 16 | static_cast<std::uint32_t>(r[at + 3]) << 24);
      };
      out.push_back({static_cast<std::int16_t>(r[0] | r[1] << 8), le32(2), le32(6), le32(10), le32(14)});
    }
    return out;
  }
  // True needs at least one area. The flag holds the answer for the last area visited, so the walk
  // has to stop at the first one not laid out, which the callback asks for by returning false.
  bool AllAreasLaidOut() const override {
    Fld* head = window_.AreaEditor().GetAreaList();
    bool all = true;
    forEachArea(head, [&](Fld* area, int) {
      all = area->laidOut != 0;
      return all;
    });
    return head != nullptr && all;
  }
  // A negative index, as for no selection, reaches the loops as 0.
  int SelectedAreaIndex() const override { return std::max(window_.View().GetSelectedAreaIndex(), 0); }
  void SelectArea(int index) override { window_.AreaEditor().SetSelectedArea(window_.AreaEditor().GetArea(index)); }
  void DeselectAreas() override { window_.AreaEditor().ClearSelection(); }
  void ClearAllAreas() override {
    Fld** slot = window_.AreaEditor().AreaListSlot();
    // The selection goes before the areas are freed, so the editor does not keep a selection of an
    // area that no longer exists.
    window_.AreaEditor().ClearSelection();
    freeFldList(slot);
    window_.View().SetAreaList(nullptr);
  }
  // The areas stored before the run come back from the page's field file.
  void ReloadPageAreas() override {
    CDrawListDlg& pages = frame_.PageList();
    Fld** slot = window_.AreaEditor().AreaListSlot();
    // Worked out before the load: afterwards the slot holds another list and the comparison would
    // no longer tell whether the two were shared.
    const bool shared = pages.CurAreaList() == *slot && *slot != nullptr;
    window_.AreaEditor().ClearSelection();
    // Recorded here so that GetRecogInput does not load the same page's areas again.
    areasPage_ = pages.GetCurPageId();
    (void)pages.LoadPageFld(areasPage_, slot);
    if (shared) {
      // The page list held the view's list, which the load replaced.
      PageImageInfo state;
      // SetCurFldState takes a whole state, so the area data and count are carried over and only
      // the list changes.
      state.areaList = *slot;
      state.areaData = pages.CurAreaData();
      state.areaCount = pages.CurAreaCount();
      pages.SetCurFldState(state);
    }
    window_.View().SetAreaList(*slot);
  }
  void Repaint() override { window_.View().viewport()->update(); }
  void BringToTop() override {
    window_.show();
    // A window outside any MDI area has nothing to activate it in and is just shown and raised.
    if (window_.mdiArea() != nullptr) window_.mdiArea()->setActiveSubWindow(&window_);
    window_.raise();
    window_.update();
  }
  void StoreImageToPageList() override { (void)frame_.ImageDoc().StoreToPageList(); }
  void SetTemplateMouse(bool on) override { app_.SetTemplateMouse(on); }

 private:
  AppMainFrame& frame_;
  CSapOcrApp& app_;
  shell::PageImageWindow& window_;
  int areasPage_;  // the page whose areas the view holds
};

// The current page's areas as the view holds them stored in the page list
// and saved into the page's field file.
void StorePageAreas(AppMainFrame& frame) {
  // Used by the loops before they leave a page. Afterwards the page list holds either the very
  // list the view shows, when they shared it before, or a separate copy.
  shell::PageImageWindow* window = frame.ImageWindow();
  CDrawListDlg& pages = frame.PageList();
  // Without a window or a current page there is nothing to store, and the page's field file is
  // left alone.
  if (window == nullptr || pages.GetCurPageId() <= 0) return;
  Fld* shown = *window->AreaEditor().AreaListSlot();
  PageImageInfo state;
  state.areaData = pages.CurAreaData();
  state.areaCount = pages.CurAreaCount();
  if (pages.CurAreaList() != shown) {
    // The page list keeps a copy of its own: the view's list stays the
    // view's, and the copy goes when the list loads another page.
    Fld* previous = pages.CurAreaList();
    (void)freeAreaList(&previous);
    // The page list's previous list is freed by now. That cannot touch the view's areas, since
    // this branch runs only when the two are different lists.
    Fld* copy = nullptr;
    if (copyFldList(shown, &copy) != 1) (void)freeFldList(&copy);
    state.areaList = copy;
  } else {
    // The list is shared already, so it is set again as it is; freeing or copying it here would
    // take the areas from under the view.
    state.areaList = shown;
  }
  // The save takes no areas as arguments, so the page list must hold the new state before it runs.
  pages.SetCurFldState(state);
  (void)pages.SaveCurPageFld();
}

// Answers the loops' questions about pages from the page list, and about the selection from the
// page-list bar. Page ids come out of the list's global memory blocks as plain ints.
class FramePages : public LoopPages {
 public:
  FramePages(AppMainFrame& frame, CSapOcrApp& app) : frame_(frame), app_(app) {}
  std::vector<int> UnprocessedPages() const override { return ids(&CDrawListDlg::GetUnprocessedPageIds); }
  std::vector<int> AllPages() const override { return ids(&CDrawListDlg::GetAllPageIds); }
  std::vector<int> SelectedPages() const override {
    std::vector<int> out;
    // Before the bar exists there is no selection to read, and the command finds no selected
    // pages.
    if (frame_.ListBar() == nullptr) return out;
    for (const int id : frame_.ListBar()->UsableSelectedIds(pages())) {
      // Pages without an image and pages on hold are left out even when they are selected in the
      // bar.
      if (pages().HasPageImage(id) == 1 && pages().GetPageStatus(id) != kPageOnHold) out.push_back(id);
    }
    return out;
  }
  int PageMark(int id) const override { return pages().GetPageMark(id); }
  bool IsColourPage(int id) const override { return pages().GetPageColourFlag(id) != 0; }
  void SetRunMark(int id) override { pages().SetRunMark(id, 1); }
  void SetProcessed(int id) override {
    pages().SetPageStatus(id, 1);
    // The bar is refreshed after each page, so the user sees the progress during the run and not
    // just at its end.
    frame_.RefreshPageListBar();
  }
  void SelectPages(std::span<const int> ids) override {
    if (frame_.ListBar() != nullptr) frame_.ListBar()->SelectPages({ids.begin(), ids.end()});
  }
  void StoreCurrentLayout() override { StorePageAreas(frame_); }
  bool CheckDiskSpace(int megabytes) override { return app_.CheckDiskSpace(megabytes, true) == 1; }
  void BackUpWorkState() override { app_.FrameHostOf().BackupWorkState(); }

 private:
  CDrawListDlg& pages() const { return frame_.PageList(); }
  // The page-id queries share one form: they hand back a block and return a count. The member
  // pointer picks the query, so unpacking and freeing are written once.
  std::vector<int> ids(int (CDrawListDlg::*list)(GHandle*) const) const {
    GHandle block = nullptr;
    const int count = (pages().*list)(&block);
    // Ownership is taken before the count is tested, so the early return frees the block as well.
    UniqueGHandle owned(block);
    std::vector<int> out;
    if (count <= 0 || block == nullptr) return out;
    GLockGuard lock(block);
    const auto* raw = static_cast<const std::uint8_t*>(lock.data());
    // Ids are 16-bit and little-endian: the bytes 2C 01 give 300. The cast keeps the sign, so FF
    // FF gives -1.
    for (int i = 0; i < count; ++i) out.push_back(static_cast<std::int16_t>(raw[2 * i] | raw[2 * i + 1] << 8));
    return out;
  }
  AppMainFrame& frame_;
  CSapOcrApp& app_;
};

// Puts each recognised page into the application's text document and shows its text in the text
// child, then places the windows as the loop asks.
class FrameText : public LoopTextDocument {
 public:
  FrameText(AppMainFrame& frame, CSapOcrApp& app) : frame_(frame), app_(app) {}
  int AppendRecognizedText(std::span<const TextCell> cells, std::span<const Rect> rects, int pageId,
                           std::span<const PictureAreaRecord> pictures, int language,
                           const RecognitionRequest& request, int mode) override {
    COcrTxDoc* doc = app_.GetOrCreateTextDoc(false);
    // With no document nothing is written, and 0 tells the loop so.
    if (doc == nullptr) return 0;
    RecognizedPageText page;
    page.cells = cells;
    page.rects = rects;
    // The document keeps page ids in 16 bits, and TextChild::GetPageNo looks them up again in that
    // width.
    page.pageId = static_cast<std::uint16_t>(pageId);
    page.pictureAreas = pictures;
    page.languageCode = language;
    // Width, height and resolution are stored in 16 bits each, so 65535 is the largest value they
    // can hold.
    page.image = {static_cast<std::uint16_t>(request.width), static_cast<std::uint16_t>(request.height),
                  static_cast<std::uint16_t>(request.resolution)};
    // The user's choice to add is translated into the document's own append mode; other modes pass
    // through unchanged.
    page.mode = mode == kChoiceAdd ? kAppendToPage : mode;
    const int written = doc->AppendRecognizedText(page);
    // The pane gets the cells of this page alone and replaces what it showed before. The cast is
    // needed because the application knows the window just as a port.
    if (auto* child = dynamic_cast<TextChild*>(app_.GetTextView())) child->ShowPageCells(cells);
    return written;
  }
  void ShowTextWindow(int arrangement) override {
    // With no arrangement the text window is only brought forward, and the arrangement the frame
    // already keeps stays in force.
    if (arrangement == kArrangeNone) {
      if (TextWindowPort* view = app_.GetTextView()) {
        view->RaiseFrame();
        view->Update();
      }
      return;
    }
    frame_.ArrangeImageAndText(arrangement);
  }

 private:
  AppMainFrame& frame_;
  CSapOcrApp& app_;
};

// The later windows that exist: the text over the image, the linked
// displays and the text view; the rest do nothing yet.
class FrameSeams : public LoopSeams {
 public:
  explicit FrameSeams(CSapOcrApp& app) : app_(app) {}
  void ShowTextOnImage() override { app_.OnShowTextOnImage(); }
  void EndLinkedDisplays() override { app_.EndLinkedDisplays(); }
  void RestoreTextWindow() override {
    auto* text = dynamic_cast<TextChild*>(app_.GetTextView());
    // A window that is not minimised is left alone, so a maximised one does not shrink when a run
    // ends.
    if (text != nullptr && text->isMinimized()) text->showNormal();
  }
  void RefreshTextView() override {
    if (TextWindowPort* view = app_.GetTextView()) view->Update();
  }

 private:
  CSapOcrApp& app_;
};

// Shows the loops' questions and messages over the main frame, which is the owner of the dialogs.
class FramePrompts : public LoopPrompts {
 public:
  FramePrompts(CSapOcrApp& app, QWidget* owner) : app_(app), owner_(owner) {}
  bool MessagesOn() const override { return messagesEnabled(); }
  int AskRerecognize(const std::string& text, bool skipOffered) override {
    CAlertDlg dialog(app_.Views(), owner_);
    dialog.message = text;
    dialog.skipAllowed = skipOffered ? 1 : 0;
    dialog.doModal();
    // A result of zero or less becomes kChoiceNone, so the loop need not tell the ways of leaving
    // without a choice apart.
    return dialog.result > 0 ? dialog.result : static_cast<int>(kChoiceNone);
  }
  bool AskOkCancel(const std::string& text) override {
    return showMessageBox(owner_, text, kMbOkCancel) == kIdOk;
  }
  void ShowMessage(const std::string& text) override { showMessageBox(owner_, text, kMbOk); }
  void PlaySoundEvent(int event) override { app_.Sounds().Play(event); }

 private:
  CSapOcrApp& app_;
  QWidget* owner_;
};

// Items of 処理選択 the loops read, and the arrangement item of ｼﾝｸﾛ設定.
constexpr std::size_t kStepTemplateMode = 10;
// The kStep constants are positions in Settings::autoSteps.items, while the kSyncItem ones are
// positions in Settings::sync; the two must not be mixed.
constexpr std::size_t kStepSyncDisplay = 13;
constexpr std::size_t kStepTextOnImage = 14;
constexpr std::size_t kStepReanalyze = 15;
constexpr std::size_t kStepTemplateNumber = 20;
constexpr std::size_t kStepReplaceList = 21;
constexpr std::size_t kStepLayoutLangAuto = 24;
constexpr std::size_t kSyncItemStacked = 1;
constexpr std::size_t kSyncItemTextFirst = 2;

// Called anew for each command, so a changed setting takes effect at the next command, while a run
// in progress keeps the values it started with.
LoopSettings loopSettings(AppMainFrame& frame, const CSapOcrApp& app) {
  const Settings& s = frame.FrameSettings();
  const shell::FrameHost& host = frame.Host();
  constexpr const char* kRc = "認識条件";
  constexpr const char* kSet = "Settings";
  constexpr const char* kAuto = "AutoProc";
  LoopSettings l;
  l.layoutRcgJMode = s.intOf(kAuto, "LayoutRcgJMode");
  l.layoutRcgEMode = s.intOf(kAuto, "LayoutRcgEMode");
  l.indentSplit = s.intOf(kRc, "ｲﾝﾃﾞﾝﾄ分割") != 0;
  l.lineEndHyphen = static_cast<std::int16_t>(s.intOf(kRc, "行末ﾊｲﾌﾝ処理"));
  l.westernMulti = s.intOf(kRc, "欧文マルチ言語");
  l.engOcr = s.intOf(kRc, "EngOCR");
  l.ignoreTextInImage = s.intOf(kRc, "IgnoreTextInImage");
  l.minCharSize = s.intOf(kRc, "RcgCharMinSize");
  l.maxCharSize = s.intOf(kRc, "RcgCharMaxSize");
  l.doRcgFont = s.intOf(kRc, "DoRcgFont");
  l.remainLayout = s.intOf(kSet, "RemainLayout") != 0;
  l.slantRecog = s.intOf(kSet, "SlantRecog");
  l.lowQualityRecog = s.intOf(kSet, "LowQualityImageRecog");
  l.colourBaseRecog = s.intOf(kSet, "ColorbaseRecog") != 0;
  l.rejectOut = s.intOf(kSet, "RejectOut");
  l.jEngineLevel = s.intOf("SpecialFeature", "JEngineLevel");
  l.automated = app.IsAutomated();
  l.lineCRControl = app.LineCrControl();
  l.multiLanguageMode = host.MultiLanguageMode();
  l.asianLanguage = host.AsianLanguage();
  const auto& steps = s.autoSteps.items;
  l.layoutLangAuto = steps[kStepLayoutLangAuto] != 0;
  l.textOnImageAfter = steps[kStepTextOnImage] != 0;
  l.reanalyzeAfter = steps[kStepReanalyze] != 0;
  l.replaceListAfter = steps[kStepReplaceList] != 0;
  l.arrangeWindows = steps[kStepSyncDisplay] != 0;
  // Only 1 stacks the windows; any other value puts them side by side.
  l.arrangeStacked = s.sync[kSyncItemStacked] == 1;
  // The template the automation chose, else the one of the settings.
  int number = -1;
  // GetTemplateMode returns the mode and fills in the number by reference.
  l.templateMode = frame.GetTemplateMode(number);
  l.templateNumber = number;
  if (l.templateMode == kTemplateNone) {
    // Mode and number are replaced together, so a mode from the settings does not run with the
    // number the automation left.
    l.templateMode = steps[kStepTemplateMode];
    l.templateNumber = steps[kStepTemplateNumber];
  }
  (void)GetFolderSlot(kSlotTemplateFolder, l.templateFolder);
  return l;
}

// Hands the closing of the template read dialog (the command it posts to
// the image view) to ReadInTemplate with the dialog's outcome.
class TemplateCommandFilter : public QObject {
 public:
  TemplateCommandFilter(AppMainFrame& frame, QObject* parent) : QObject(parent), frame_(frame) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Other events keep the usual handling; the cast below is valid only for this event type.
    if (event->type() != ui::TemplateCommandEvent::eventType()) return QObject::eventFilter(watched, event);
    const auto* posted = static_cast<const ui::TemplateCommandEvent*>(event);
    // Template commands other than the closing one are not swallowed and go on to the view.
    if (posted->command() != dorvane::kTemplateReadClosedCommand) return false;
    frame_.RunReadInTemplate(static_cast<short>(posted->notification()));
    // The event ends here, and the view does not see the closing command a second time.
    return true;
  }

 private:
  AppMainFrame& frame_;
};

// The image and text windows side by side or one above the other, the
// text window first when the settings put it left or on top.
void placePair(QMdiArea& area, QMdiSubWindow& image, QMdiSubWindow& text, bool stacked, bool textFirst) {
  // Halves the visible part of the MDI area. With a height of 601 the first window gets rows 0 to
  // 299 and the second 300 to 600, so an odd pixel goes to the second.
  const QRect all = area.viewport()->rect();
  QRect first = all;
  QRect second = all;
  if (stacked) {
    first.setHeight(all.height() / 2);
    // QRect's bottom is its last row inside, not the one after it, so the next window starts one
    // further down; right works the same way.
    second.setTop(first.bottom() + 1);
  } else {
    first.setWidth(all.width() / 2);
    second.setLeft(first.right() + 1);
  }
  for (QMdiSubWindow* window : {&image, &text}) {
    // Minimised and maximised windows are restored first, so that the geometry set below is the
    // one they are shown with.
    if (window->isMinimized() || window->isMaximized()) window->showNormal();
  }
  image.setGeometry(textFirst ? second : first);
  text.setGeometry(textFirst ? first : second);
}

}  // namespace

void TextChild::ShowPageCells(std::span<const TextCell> cells) {
  // Four bytes for each cell and 16 to spare: 100 cells get 416 bytes, and an empty page still has
  // a buffer to pass.
  std::vector<char> bytes(cells.size() * 4 + 16);
  const int n = CellsToBytes(cells, bytes);
  // A negative length counts as no text. Characters that have no counterpart are replaced, and a
  // conversion that gives nothing leaves the pane empty.
  const std::string utf8 =
      cp932ToUtf8(std::string_view(bytes.data(), static_cast<std::size_t>(std::max(n, 0))), Unconvertible::Replace)
          .value_or(std::string());
  text_->setPlainText(QString::fromStdString(utf8));
}

QString TextChild::ShownText() const { return text_->toPlainText(); }

void AppMainFrame::AddMenus() {
  QMenu* menu = menuBar()->addMenu(QStringLiteral("認識(&R)"));
  menu->setObjectName("RecognizeMenu");
  const std::pair<int, const char*> items[] = {
      {kCmdRecognize, "選択画像の認識(&M)\tF6"},       {kCmdRecognize2, "全画像の認識(&A)\tShift+F6"},
      {kCmdRecognizeArea, "選択領域の認識(&S)\tCtrl+Shift+F6"}, {kCmdLayoutAnalysis, "選択画像の解析(&L)"},
      {kCmdLayoutAnalysis2, "全画像の解析(&A)"}, {kCmdTemplateMatch, "照合(&M)..."}};
  // Qt shows the text after the tab in the shortcut column but binds no key to it. The command id
  // set on the action is what ties the item to its command.
  for (const auto& [command, text] : items) shell::setCommandId(menu->addAction(QString::fromUtf8(text)), command);
}

void AppMainFrame::RegisterRecognitionCommands() {
  // Makes one handler for each kind. The kind is captured by value because the handlers outlive
  // this method; their number argument is not used.
  auto recognize = [this](int kind) { return [this, kind](int) { RunRecognition(kind); }; };
  Router().Register(shell::CommandLevel::kApplication, kCmdRecognize, recognize(kRecognizeSelectedImages));
  // This command has no item in the menu above but runs the same recognition as the first one.
  Router().Register(shell::CommandLevel::kApplication, kCmdRecognize3, recognize(kRecognizeSelectedImages));
  Router().Register(shell::CommandLevel::kApplication, kCmdRecognize2, recognize(kRecognizeAllImages));
  Router().Register(shell::CommandLevel::kApplication, kCmdRecognizeArea, recognize(kRecognizeSelectedArea));
  auto layout = [this](bool all) { return [this, all](int) { RunLayout(all); }; };
  Router().Register(shell::CommandLevel::kApplication, kCmdLayoutAnalysis, layout(false));
  Router().Register(shell::CommandLevel::kApplication, kCmdLayoutAnalysis3, layout(false));
  Router().Register(shell::CommandLevel::kApplication, kCmdLayoutAnalysis2, layout(true));
  Router().Register(shell::CommandLevel::kApplication, kCmdTemplateMatch, [this](int) { RunTemplateMatch(); });
}

void AppMainFrame::WatchTemplateCommands(shell::PageImageWindow& window) {
  // The filter is a child of the view, so it is deleted together with the view it watches.
  window.View().installEventFilter(new TemplateCommandFilter(*this, &window.View()));
}

// The context points at adapters that live on this stack frame, so the callback has to finish with
// them before it returns and must not keep the context or anything in it.
template <typename Run>
static auto withLoopContext(AppMainFrame& frame, CSapOcrApp& app, Run run) {
  shell::PageImageWindow* window = frame.ImageWindow();
  LoopContext context;
  context.settings = loopSettings(frame, app);
  FramePages pages(frame, app);
  FrameText text(frame, app);
  FramePrompts prompts(app, &frame);
  FrameSeams seams(app);
  context.pages = &pages;
  context.text = &text;
  context.prompts = &prompts;
  context.frame = &frame;
  context.seams = &seams;
  // The command still runs without an image window, but driver and view are not set; the loops
  // have to check for that before using them.
  if (window == nullptr) return run(context);
  FrameDriver driver(app.Recognizer(), &window->View());
  FrameView view(frame, app, *window);
  context.driver = &driver;
  context.view = &view;
  return run(context);
}

// Also the target of the menu commands, which drop the result; kind selects between the chosen
// images, all images and the selected area.
short AppMainFrame::RunRecognition(int kind) {
  return withLoopContext(*this, app_, [kind](LoopContext& context) { return RunRecognizeCommand(context, kind); });
}

short AppMainFrame::RecognizeForAutomation(bool allPages, bool /*showProgress*/) {
  // The selected pages run busy; all pages leave the run mode alone.
  if (!allPages) SetRunMode(kRunModeBusy);
  RecognizeRun run;
  run.allPages = allPages;
  // RecognizePages is called directly, not through RunRecognizeCommand. Capturing the run by
  // reference is sound because the callback finishes before this line does.
  const short result = withLoopContext(*this, app_, [&run](LoopContext& context) { return RecognizePages(context, run); });
  // Only the case that set the busy mode resets it, so a run over all pages does not disturb a
  // mode set by someone else.
  if (!allPages) SetRunMode(kRunModeIdle);
  return result;
}

int AppMainFrame::RunLayout(bool allPages) {
  return withLoopContext(*this, app_, [allPages](LoopContext& context) {
    return allPages ? LayoutPages(context, true) : OnLayoutSelected(context);
  });
}

short AppMainFrame::RunTemplateMatch() {
  return withLoopContext(*this, app_, [](LoopContext& context) { return OnTemplateMatch(context); });
}

// Reached from the event filter once the dialog has closed, with the outcome the dialog sent. The
// context is built afresh, as the command that opened the dialog may have ended its own.
short AppMainFrame::RunReadInTemplate(short value) {
  return withLoopContext(*this, app_, [value](LoopContext& context) { return ReadInTemplate(context, value); });
}

void AppMainFrame::ReleaseStoredAreas() {
  CDrawListDlg& pages = PageList();
  // Runs from the frame's destructor body, while the model and the image window can still be
  // reached.
  shell::PageImageWindow* window = ImageWindow();
  Fld* held = pages.CurAreaList();
  // The view's own list goes with the view.
  if (held == nullptr || (window != nullptr && held == *window->AreaEditor().AreaListSlot())) return;
  // The page list lets go of the list before it is freed, so its state does not point at freed
  // areas in between.
  pages.SetCurFldState(PageImageInfo{});
  (void)freeAreaList(&held);
}

void AppMainFrame::ArrangeImageAndText(int arrangement) {
  // Kept so that later retilings place the pair the same way; kArrangeNone brings back the plain
  // tiling.
  arrangement_ = arrangement;
  RetileChildren();
}

void AppMainFrame::RetileChildren() {
  shell::PageImageWindow* image = ImageWindow();
  // The pair needs both windows, with the text window not hidden. When one is missing the kept
  // arrangement rests and all children are tiled, and it applies again once both are there.
  const bool pair = arrangement_ != kArrangeNone && image != nullptr && text_ && !text_->isHidden();
  if (!pair) {
    MdiArea()->tileSubWindows();
    return;
  }
  // Here any value but 0 puts the text window on the left or on top.
  const bool textFirst = FrameSettings().sync[kSyncItemTextFirst] != 0;
  placePair(*MdiArea(), *image, *text_, arrangement_ == kArrangeStacked, textFirst);
  text_->raise();
}

}  // namespace quvel::app
