#pragma once
// CMainFrame, the program's main window: a QMainWindow of the window class
// "QUVELClass" around an MDI area, with the status bar, five toolbars in
// two rows, the page-list bar "画像リスト" docked on the left and the menu
// bar. It holds the frame's model (settings, page list, recognised pages,
// run mode), greys its commands by the run mode, opens image files through
// its image document (with the layout engine's page exports) into its image
// window and runs the close that ends the program.
//
// The construction's work runs in the constructor (check Constructed()),
// the window's creation in OnCreate. The program's application object
// derives its frame from this one (app/main/ui) to give it the document
// windows; the hooks below are where it does.
//
// Its files: main_frame.cpp (construction, services, pages),
// main_frame_create.cpp (OnCreate), main_frame_close.cpp (close, minimise
// and restore, bar states), main_frame_commands.cpp (menus and command
// states), main_frame_areas.cpp (the image view's recognition areas),
// main_frame_pages.cpp (page switching, deletion and the page-list
// commands), main_frame_services.cpp (the settings, templates and files
// other folders ask for).

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/frame_services.h"
#include "app/document/ocr_file_commands.h"
#include "app/document/page_registration.h"
#include "app/shell/attr_state.h"
#include "app/shell/command_enabling.h"
#include "app/shell/command_routing.h"
#include "app/shell/drop_down_menus.h"
#include "app/shell/frame_messages.h"
#include "app/shell/frame_close.h"
#include "app/shell/frame_file_helpers.h"
#include "app/shell/main_frame_model.h"
#include "app/shell/page_deletion.h"
#include "app/shell/run_mode.h"
#include "app/shell/template_selection.h"
#include "app/shell/ui/cust_status_bar.h"
#include "app/shell/ui/page_image_window.h"
#include "app/userpattern/upat_man.h"

class QAction;
class QDBusConnection;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace quvel::app {
class COcrDwDoc;
class COcrTxDoc;
class DorvanePageEngine;
}

namespace quvel::app::shell {

class CChevBar;
class CSizingListBar;
class FrameAttributes;
class FrameBusObject;
class FrameHost;
class FrameImageDocHost;
class PasteBackSignal;

// The object names of the five toolbars, in the order they are made.
inline constexpr std::array<const char*, 5> kMainFrameToolBarNames = {
    "MainToolBar", "TransferToolBar", "NumComboToolBar", "AttrToolBar", "HelpToolBar"};
// The window class of the main window (the single-instance check looks
// for it).
inline constexpr const char* kMainFrameClass = "QUVELClass";

class CMainFrame : public QMainWindow,
                   public FrameServices,
                   public TextWindowHook,
                   public OcrFileFrame,
                   public CommandTarget,
                   private FrameClosePort,
                   private PageStatePort,
                   private FrameMessagePort,
                   private FrameRequestPort,
                   private PasteBackCancelPort,
                   private RunModeHost,
                   private StatusBarHost {
 public:
  // The construction's work: the folder slots, the working folder, the
  // dictionary paths, every setting loaded. `host` is borrowed.
  explicit CMainFrame(FrameHost& host);
  ~CMainFrame() override;
  // False when the construction failed (after its message).
  bool Constructed() const { return constructed_; }

  // The window's creation, step by step with its trace lines: status bar,
  // toolbars in their rows, the page-list bar, the bars' stored state, the
  // engine's start. 0, or -1 when a step failed (the engine's after its
  // message).
  int OnCreate();

  MainFrameModel& Model() { return *model_; }
  const MainFrameModel& Model() const { return *model_; }
  FrameHost& Host() { return host_; }
  // The user-pattern manager over the driver's file, as the status bar's
  // dictionary pane opens it; the pane then names the file in use
  // (main_frame_patterns.cpp).
  void openPatternManager() override;
  QMdiArea* MdiArea() const { return mdi_; }
  CCustStatusBar* StatusBar() const { return statusBar_; }
  CSizingListBar* ListBar() const { return listBar_; }
  QToolBar* ToolBar(int index) const { return toolBars_[static_cast<std::size_t>(index)]; }
  // The rebar whose bands hold the five toolbars.
  CChevBar* ReBar() const { return rebar_; }
  // The image document: the image of the page shown; it opens image files
  // and registers their pages.
  COcrDwDoc& ImageDoc() { return *imageDoc_; }
  // The image window; null until a page is shown.
  PageImageWindow* ImageWindow() const { return image_.data(); }
  // The image window, made when there is none; null when it cannot be.
  PageImageWindow* EnsureImageWindow();
  // The scanner layer's flag: 1 while it may act (run mode 0).
  int ScannerFlag() const { return runMode_.scannerFlag(); }
  bool Minimized() const { return minimized_; }

  // ---- FrameServices
  int GetRunMode() const override { return runMode_.GetRunMode(); }
  void SetRunMode(int mode) override;
  int GetCurPageId() const override;
  int GetCurPageMark() const override;
  bool HasPage(int id) const override;
  void SetStatusPageNumber(int current, int total) override;
  void SetStatusResolution(int dpi) override;
  void UpdateStatusDictionary() override;
  std::string GetStatusPaneText(int index) const override;
  void SetStatusPaneText(int index, const std::string& text) override;
  int PumpWaitingMessages() override;
  void EnableSystemMenu(int flag) override;
  void SetTitleText(const std::string& text) override { titleText_ = text; }
  const std::string& TitleText() const { return titleText_; }
  int LoadImageToView(const std::string& path, int layoutImageMode, bool addToRecent) override;

  // ---- FrameServices: the current page's record, the tray, settings,
  // templates and files (main_frame_services.cpp)
  int GetRecognizedPageList(GHandle* block) const override;
  int GetCurPageImageMode() const override;
  void SetCurPageImageMode(int mode) override;
  int GetCurPageImageParamA() const override;
  void SetCurPageImageParamA(int value) override;
  int GetCurPageImageParamB() const override;
  // The tray icon of folder watching is not shown by this frame.
  void ShowTrayBalloon(const std::string& /*text*/, const std::string& /*title*/, int /*iconFlags*/) override {}
  void AnimateTrayIcon() override {}
  int GetLastFolder(int slot, std::string& out) const override;
  bool SetLastFolder(int slot, const std::string& path) override;
  int GetCaretShape() const override;
  HeldFont GetTextFont() const override;
  ImageTextFont GetImageTextFont() const override;
  void SetImageTextFont(const ImageTextFont& font) override;
  HeldFont GetWWEditFontJ() const override;
  HeldFont GetWWEditFontE() const override;
  HeldFont GetCandidateFont() const override;
  bool GetTypefaceFont(int typefaceClass, HeldFont& out) const override;
  void GetCharSpec(std::string& file, std::string& item) const override;
  void SetCharSpec(const std::string& file, const std::string& item) override;
  SystemPatterns GetSystemPatterns() const override;
  void SetSystemPatterns(const SystemPatterns& patterns) override;
  int GetImmediateLayoutMode() const override;
  void SetImmediateLayoutMode(int mode) override;
  int GetLayoutOrder() const override;
  AreaAttributes GetDefaultAreaAttributes() const override;
  // The recognition-attribute state (main_frame_attributes.cpp).
  void SetAttrStateFromArea(const AreaAttributes& record) override;
  void GetAreaAttrFromState() override;
  void RefreshAttrState() override;
  void RefreshAttrToolBarImages();
  const AttrState& AttributeState() const;
  void SetDefaultRecogSpec(int attribute, int specNumber) override;
  int GetBinMethod(int source) const override;
  void SetBinMethod(int source, bool byTextLines) override;
  int GetAutoReverse(int source) const override;
  void SetAutoReverse(int source, int value) override;
  int GetPhotoExtract(int source) const override;
  void SetPhotoExtract(int source, int value) override;
  int GetShakeCorrection(int source) const override;
  int GetLineDistortionOption(int source) const override;
  int GetCorrectionGrid(int kind) const override;
  void SetCorrectionGrid(int kind, int value) override;
  int GetCloudFileSpec(int destination) const override;
  int GetTextKindOption() const override;
  void SetTextKindOption(int value) override;
  int GetHankakuChars(std::string& out) const override;
  bool ClearPdfPasswords() override;
  void SetTemplateMode(int mode, std::string_view name) override;
  int GetTemplateMode(int& templateNumber) const override;
  int FindTemplateByName(std::string_view name, const std::string& folder) const override;
  int SelectInputPages(int pageCount, std::vector<int>& pages, const std::string& fileName) override;
  int AutoSaveToFile(const std::string& folder, const std::string& name, int code) override;
  int AutoSaveByImageName(const std::string& folder, int code) override;
  int AutoSaveNumbered(const std::string& folder, const std::string& baseName, int code) override;
  int CountFolderEntries(const std::string& folder) const override;
  int ParseNumberList(std::string_view text, std::vector<std::int16_t>& out, std::size_t maxValues) const override;
  std::string StripExtension(std::string_view name) const override;

  // ---- Page switching and deletion (main_frame_pages.cpp)
  void ChangePage(int id, bool switchWindows) override;
  // Commits the image edits, hides the text window and shows page `id` in
  // the image window; 1.
  int ShowPageImage(int id);
  // Shows recognised page `id` in the text window (brought forward with
  // `switchWindows` outside full screen): 1; 0 when the page has no
  // result, -1 without a text view.
  int ShowTextPage(int id, bool switchWindows);
  // Deletes page `id` (with `ask`, after the question its use calls for);
  // 0 when nothing was deleted.
  int DeletePage(int id, bool ask);
  int DeleteSelectedPages() override;
  int DeleteCurrentPage(bool ask) override;
  // Deletes the results of the selected pages: 1, or 0 when none is
  // selected.
  int DeleteSelectedResults();
  int DeleteAllResults() override;
  // Runs page-list command `command` (32911, 32904, 32970, 32902, 32971,
  // 32805, 1312, 33562, 33563); false for another command.
  bool OnPageListCommand(int command);
  // The page-list commands' states for the list and selection now.
  std::vector<CommandUi> PageListCommandStates() const;
  // The menu "画像リスト(&L)" (null before OnCreate).
  QMenu* PageListMenu() const { return pageListMenu_; }

  // ---- Pages
  // Makes page `id` current, has the image document show it (the engine
  // follows) and shows its image in the image window, its line selected in
  // the page-list bar and its resolution in the status bar; false when the
  // page cannot be loaded.
  bool ActivatePage(int id);
  // Lists the pages in the page-list bar again.
  void RefreshPageListBar() override;
  // TextWindowHook: a new page's registration hides the text window and
  // raises the image window.
  void HideTextWindow() override;

  // ---- OcrFileFrame
  bool HasImageView() override { return image_ != nullptr; }
  Settings& MainSettings() override { return model_->FrameSettings(); }

  // ---- Commands
  // The snapshot of the state the command rules read.
  CommandSnapshot Snapshot() const;
  // Applies the rules to the menus and the toolbars (the idle pass).
  void UpdateCommandStates();
  // Routes command `command`: the page-state commands, then the frame,
  // the active MDI child, its view, the application object (the router's
  // handlers and targets); false when none handled it.
  bool OnCommand(int command) override;
  CommandRouter& Router() { return *router_; }
  // The application's zoom command (32855..32863): the image view takes
  // its divisor. The program's frame routes it through the application.
  virtual void OnViewZoom(int command);

  // ---- Messages and requests (main_frame_routing.cpp)
  // Posts the frame's message `message` with its word `wParam`.
  void PostFrameMessage(FrameMessage message, std::intptr_t wParam);
  // A command of another program (the session bus, a later start): false
  // for 520 characters or more; run only while the window is enabled.
  bool OnDDEExecute(const std::string& command);
  // The frame's object on `connection`, whose program name the
  // application object holds; false when it cannot be registered.
  bool RegisterBusChannel(const QDBusConnection& connection);
  bool InputByMessage() const { return inputByMessage_; }
  void SetSoftKeyboardRegistered(bool on) { softKeyboardRegistered_ = on; }
  bool SoftKeyboardRegistered() const { return softKeyboardRegistered_; }

  // ---- Drop-downs, context menu, paste-back
  // The recognition state the drop-downs depend on.
  virtual DropDownState CurrentDropDownState() const;
  // The menu of drop-down `button` of a toolbar, filled for the state now
  // (null for a button without one); `transfer` for the transfer toolbar.
  QMenu* DropDownMenu(int button, bool transfer);
  // The File menu with the paste-back commands (1) or the acquisition
  // items (0); the main toolbar rebuilt.
  void BuildAcquireMenu(int flag);
  bool NormalAcquisitionMenu() const { return normalAcquisitionMenu_; }
  // The back command 32929 "戻る(&B)" at the end of the File menu while a
  // calling program waits for the user to go back (`shown`), or taken
  // away; the menu bar redrawn.
  void ShowBackCommand(bool shown);
  int PasteBackResult() const { return pasteBack_.Result(); }
  void SetPasteBackResult(int result) { pasteBack_.SetResult(result); }
  // Tells every change of the paste-back result (resultChanged(int)).
  PasteBackSignal* PasteBackNotifier() const { return pasteBackSignal_; }
  // Closes the window at the session's end: the close asks nothing.
  bool CloseForSessionEnd();
  // The bars' state saved under "MainBarPos", or loaded when its version
  // and bars check out (true then).
  void SaveBarStates();
  bool LoadBarStates();

  // ---- Recognition areas (main_frame_areas.cpp)
  // The area-number combo: "新規", then 1 to n for the image view's n
  // areas, with the selected area's number chosen ("新規" without one).
  void FillAreaNumberCombo() override;
  // The layout-processing mode, in which area edits are laid out at once.
  virtual bool LayoutProcessing() const { return false; }
  // Lays the current page out again (the layout loop over it).
  virtual void LayoutCurrentPage() {}

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  // ---- Hooks of the later windows (routing, messages, page state)
  // A text view is the active MDI child's.
  bool HasActiveTextView() override { return false; }
  void TextViewInputChar(int /*code*/) override {}
  // Recognised text shown over the image, with an image view.
  bool TextOverImageInput() override { return false; }
  void ImageViewInputChar(int /*code*/) override {}
  // WM_USER+7: page `page` made current, the windows switched.
  void ChangePage(int page) override { ChangePage(page, true); }
  void OnScanEnded(FrameMessage /*message*/) override {}
  void OnFolderQueue() override {}
  void OnUpdateCheckDone() override {}
  void ImportCamera(const std::string& /*root*/) override {}
  bool AreaOrderMode() override;
  void EndAreaOrderMode() override;
  bool HasImageDocument() override { return image_ != nullptr; }
  void OpenImageDocument() override { EnsureImageWindow(); }
  void StoreFieldState() override;
  // The touch-up tool's edits (frame_image_commands.cpp).
  bool ImageEdited() override;
  void CommitEditedImage() override;
  void StorePageImage() override {}
  // The question of 32933; true for OK.
  bool ConfirmDiscard() override;
  void DiscardPages() override;
  // Full-screen text mode.
  virtual bool FullScreenText() const { return false; }

  // ---- Hooks of the text window (the program's frame holds it)
  // Shows recognised page `order` (1-based) of `count` in the text view;
  // false without a text view.
  virtual bool ShowTextViewPage(int /*order*/, int /*count*/) { return false; }
  // Shows, raises and focuses the text window.
  virtual void ShowTextChild() {}
  // Arranges the MDI children after a page change or deletion.
  virtual void TileChildren() {}
  // The text view's document; null without a text view.
  virtual COcrTxDoc* TextViewDocument() { return nullptr; }
  // The page-selection dialog of many-page files; none: every page.
  virtual InputPageChooser* PageChooser() { return nullptr; }

  // ---- Hooks of the program's frame
  // Makes the image window (the program's holds the image document).
  virtual PageImageWindow* MakeImageWindow();
  // Hides the text window, when there is one.
  virtual void HideTextChild() {}
  // The splash window, the colour themes, the menu icons, the tray icon
  // and the MDI area's logo: their steps of OnCreate call these.
  virtual void ShowSplash() {}
  virtual void InstallColorThemes() {}
  virtual void SetMenuIcons() {}
  virtual void SetMdiLogo() {}
  // The tray icon of folder watching, when one is shown: a minimised
  // window then hides in it.
  virtual bool HasTrayIcon() const { return false; }
  // The menu bar made; the program's frame adds its menus to it.
  virtual void AddMenus() {}
  QMenu* FileMenu() const { return fileMenu_; }

 private:
  // OnCreate's steps (main_frame_create.cpp).
  bool CreateStatusBar();
  bool CreateToolBars();
  void PlaceToolBars();
  bool CreateListBar();
  void CreateMenus();
  void FillRecentFiles();
  void RestorePlacement();

  // FrameClosePort (main_frame_close.cpp).
  void LeaveFullScreenText() override {}
  void StoreCurrentPageState() override;
  int PageCount() const override;
  bool AnyPageRecognised() const override;
  void Repaint() override { repaint(); }
  void EndEngine() override { model_->CloseWork(); }
  void SaveWindowState() override;
  void ResetAttributeState() override;
  bool SaveSettings(std::string& reason) override;

  // RunModeHost: the bars greyed or enabled by the mode; the image and
  // text windows' own bars come with their full forms.
  void recalcLayout() override { ApplyRunMode(); }
  // The image window's bars greyed or enabled for the mode
  // (pict_frame_window.cpp).
  void relayoutImageFrame() override;
  void relayoutTextFrames() override {}
  // The scanner layer reads the flag from the run mode when it comes.
  void setScannerEnabled(int /*flag*/) override {}

  // StatusBarHost.
  int runMode() const override { return runMode_.GetRunMode(); }
  int multiLangMode() const override;

  void ApplyRunMode();
  void Trace(const char* line);
  // The menu "画像リスト(&L)" and the page keys (main_frame_pages.cpp).
  void CreatePageListMenu();
  // What the page deletion asks of the windows (main_frame_pages.cpp).
  friend class FramePageWindows;
  PageDeletionWindows& PageWindows();
  std::unique_ptr<PageDeletionWindows> pageWindows_;
  QMenu* pageListMenu_ = nullptr;
  TemplateSelection templateSelection_;
  // The system dictionaries the pattern manager's extension list offers;
  // none until the recognition dictionaries' list is read.
  std::vector<SystemPattern> systemPatterns_;
  // The frame's own commands (the router's frame level).
  bool OnFrameCommand(int command);
  void InstallDropDowns();
  void SetUpRouting();
  void OnActiveChildChanged();

  // FrameMessagePort, FrameRequestPort.
  void SetInputByMessage() override { inputByMessage_ = true; }
  void ClearSoftKeyboardRegistered() override { softKeyboardRegistered_ = false; }
  bool WindowEnabled() override { return isEnabled(); }
  int CurrentRunMode() override { return GetRunMode(); }
  void RunCommand(const std::string& command) override;
  void OpenImage(const std::string& path) override;

  FrameHost& host_;
  std::unique_ptr<MainFrameModel> model_;
  std::unique_ptr<FrameImageDocHost> imageDocHost_;
  std::unique_ptr<DorvanePageEngine> engine_;
  std::unique_ptr<COcrDwDoc> imageDoc_;
  RunMode runMode_{*this};
  std::unique_ptr<FrameCloser> closer_;
  std::unique_ptr<OcrFileDialogs> ocrDialogs_;
  std::unique_ptr<OcrFileCommands> ocrCommands_;
  QMdiArea* mdi_ = nullptr;
  CCustStatusBar* statusBar_ = nullptr;
  std::array<QToolBar*, kMainFrameToolBarNames.size()> toolBars_{};
  CChevBar* rebar_ = nullptr;
  CSizingListBar* listBar_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QPointer<PageImageWindow> image_;
  QTimer* idleTimer_ = nullptr;
  std::string titleText_;
  std::unique_ptr<CommandRouter> router_;
  std::unique_ptr<FrameAttributes> attributes_;
  friend class FrameAttributes;
  // The image window reaches the text window's hooks and full screen.
  friend class PageImageWindow;
  friend class PictWindowPort;
  std::unique_ptr<CommandTarget> frameLevel_;
  PasteBackSignal* pasteBackSignal_ = nullptr;
  PasteBack pasteBack_;
  FrameBusObject* bus_ = nullptr;
  bool normalAcquisitionMenu_ = true;
  bool backCommandShown_ = false;
  bool inputByMessage_ = false;
  bool softKeyboardRegistered_ = false;
  bool constructed_ = false;
  bool minimized_ = false;
  bool sessionEnding_ = false;
};

}  // namespace quvel::app::shell
