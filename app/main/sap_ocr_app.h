#pragma once
// CSapOcrApp, the program's one application object: the start-up in its
// fixed order of steps (InitInstance), the shut-down (ExitInstance), the
// idle re-tiling (OnIdle), the accessors through which the rest of the
// program reaches the documents and views, the linked display of image and
// text, the zoom and the menu state of the commands it owns.
//
// No widget code: the windows are reached through the ports of
// app_ports.h, made by the factory the program passes in; dialogs through
// DialogViews. The event loop is the QApplication's that the program's
// main() runs between InitInstance and ExitInstance.
//
// Start-up steps that belong to other parts of the application object are
// declared here and kept in files of their own:
// - single instance, option file, command-line actions, shell requests and
//   recent files: app_instance.cpp;
// - settings access and recognition-settings files: app_settings_access.cpp;
// - work-state file, crash backup and recovery: app_work_state.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/sound_events.h"
#include "app/main/app_commands.h"
#include "app/document/text_document_host.h"
#include "app/main/app_frame_host.h"
#include "app/main/app_ocr_file_host.h"
#include "app/main/app_ports.h"
#include "app/main/app_trace.h"
#include "app/main/command_line.h"
#include "app/main/menu_state.h"
#include "app/main/plugin_loader.h"
#include "app/main/user_pattern_store.h"
#include "app/recognition/recg_area.h"
#include "app/recognition/recognize.h"
#include "platform/base/global_memory.h"

class QTimer;

namespace quvel::profile {
class ProfileStore;
}

namespace quvel::app {

class CApplication;
class DialogViews;
struct PageImageInfo;
// What the single-instance check and the recent-file list keep
// (instance_state.h), and what the work-state part keeps
// (recovery_state.h).
struct InstanceState;
struct RecentFileMenuEntry;
struct RecoveryState;
struct Settings;

// Zoom commands of the image view, 1/1 to 1/16.
inline constexpr int kCmdZoomFirst = 32855;
inline constexpr int kCmdZoomLast = 32863;
// The text view's scale commands, 1/1 to 1/16 (33945 to 33953).
inline constexpr int kCmdTextScaleFirst = 33945;
// Display commands.
inline constexpr int kCmdShowTextOnImage = 32869;
inline constexpr int kCmdTileStacked = 32870;
inline constexpr int kCmdTileSideBySide = 32871;
inline constexpr int kCmdSyncDisplayOff = 32872;
// Synchronised display modes.
inline constexpr int kSyncOff = 0;
inline constexpr int kSyncSideBySide = 1;
inline constexpr int kSyncStacked = 2;
// Most entries of the recent-file list.
inline constexpr int kMaxRecentFiles = 16;
// The crash backup in the working folder.
inline constexpr const char* kBackupFileName = "$backup$.tmp";
// The recognition-settings file an automated start loads.
inline constexpr const char* kAutomationSettingsFile = "Quorvel.sqv";
// The option file beside the program.
inline constexpr const char* kOptionFileName = "QVOption.lic";

// Makes the main frame for the application object (the Qt CMainFrame in
// the program, a fake in tests). Null when it cannot be made: the factory
// has shown its message.
using MainFrameFactory = std::function<std::unique_ptr<MainFramePort>(class CSapOcrApp&)>;

class CSapOcrApp : public TextDocumentHost {
 public:
  // `arguments`: the words after the program's name. `store`: the user's
  // profile (borrowed). `views`: the dialogs (borrowed).
  CSapOcrApp(std::vector<std::string> arguments, profile::ProfileStore& store, DialogViews& views,
             MainFrameFactory makeFrame);
  ~CSapOcrApp() override;
  CSapOcrApp(const CSapOcrApp&) = delete;
  CSapOcrApp& operator=(const CSapOcrApp&) = delete;

  // ---- Start-up and shut-down
  // Steps 1-25; false ends the program at once (ExitInstance still runs).
  bool InitInstance();
  // The shut-down; the program's exit code: 0 after a normal end, 1 after a
  // failed start-up.
  int ExitInstance();
  // Re-tiles the windows when asked to; false (no more idle work).
  bool OnIdle(int count);
  // Asks for a re-tile at the next idle time: a zero timer runs OnIdle
  // once the event loop has nothing else to do.
  void RequestRetile();
  bool RetileRequested() const { return retileRequested_; }
  // "--help" was given: the usage was printed, the program ends with 0.
  bool HelpRequested() const { return commandLine_.help; }

  // ---- State
  const CommandLineInfo& CommandLine() const { return commandLine_; }
  bool IsAutomated() const { return automated_; }
  bool UserIsAdministrator() const { return userIsAdministrator_; }
  int OsKind() const { return osKind_; }
  bool TitleSet() const { return titleSet_; }
  bool DynamicMenuReady() const { return dynamicMenuReady_; }
  // While on, the image view hands its mouse clicks to the engine's
  // template window (set around template matching).
  bool TemplateMouse() const { return templateMouse_; }
  void SetTemplateMouse(bool on) { templateMouse_ = on; }
  bool StartupFinished() const { return startupFinished_; }
  int RecentFileListSize() const { return recentFileListSize_; }
  AppTrace& Trace() { return trace_; }
  profile::ProfileStore& Profile() { return store_; }
  DialogViews& Views() { return views_; }
  // The main frame; null before step 10 and after a failed one.
  MainFramePort* MainFrame() { return frame_.get(); }
  // The main frame's automation port; null without a frame or port.
  AutomationFramePort* FrameAutomation() { return frame_ != nullptr ? frame_->Automation() : nullptr; }
  // The main frame's settings.
  Settings& FrameSettings();

  // What the OCR document file asks of the program.
  OcrFileHost& OcrHost() { return ocrHost_; }
  // The help file (UTF-8 path); empty until the help paths are set.
  const std::string& HelpFile() const { return helpFile_; }
  // What the main frame asks of the program.
  shell::FrameHost& FrameHostOf() { return frameHost_; }
  // The event sounds, filled by the settings' load.
  CSoundEvent& Sounds() { return sounds_; }
  // The recognition driver: the engine's start and every page's reading.
  CRecognize& Recognizer() { return recognizer_; }
  // The user-pattern file the driver loads at the engine's start; the
  // program gives it its host before InitInstance.
  AppUserPatternStore& UserPatternStoreOf() { return userPatterns_; }

  // ---- Text document host
  int EngineKind() const override { return engineKind_; }
  void SetEngineKind(int kind) { engineKind_ = kind; }
  // 1 simplified Chinese, 2 traditional Chinese, 3 Korean.
  int AsianLanguage() const { return asianLanguage_; }
  // The recognition-area state every image view shares.
  RecgAreaShared& RecgAreas() { return recgAreas_; }
  void EndLinkedDisplays() override;

  // ---- Documents and views (null, or -1, when absent)
  ImageDocumentPort* GetImageDoc();
  ImageWindowPort* GetImageView();
  COcrTxDoc* GetTextDoc();
  TextWindowPort* GetTextView();
  TextWindowPort* GetActiveTextView();
  // There is one text document: its view for an empty position (0), then
  // null. `position` moves on.
  TextWindowPort* GetNextTextView(int& position);
  COcrTxDoc* GetOrCreateTextDoc(bool show);
  ImageDocumentPort* GetOrCreateImageDoc();
  // 1 area mode, 2 image-edit mode, 0 other, -1 no image view.
  int GetImageFrameMode();
  int GetZoomDivisor() const;
  int ZoomCommand() const { return zoomCommand_; }
  // 1 when `megabytes` MB are free on the working folder's file system (or
  // it cannot be asked), else 0, after message 1305 when `showMessage` is
  // set and the message switch is on.
  int CheckDiskSpace(int megabytes, bool showMessage);
  // The bytes free to an ordinary user on the file system of a folder;
  // nullopt when the system cannot say. statvfs unless a test sets another.
  using FreeSpaceProbe = std::function<std::optional<std::uint64_t>(const std::string& folder)>;
  void SetFreeSpaceProbe(FreeSpaceProbe probe) { freeSpace_ = std::move(probe); }
  void ShowAlertWithHelp(const std::string& message, const std::string& helpTopic);
  // The image document's page image and its size; false without one.
  bool GetCurrentImage(GHandle*& image, int& width, int& height);
  void SaveCurrentPageImage();
  int GetPageImageData(int page, PageImageInfo& info, bool withDrawing, bool load);
  void AddPageUse(int page);
  void ReleasePageUse(int page);
  // A copy of recognised page `page`'s cells (0: the current page) in a new
  // block; -1 without text document.
  int GetPageText(UniqueGHandle& cells, int page);
  int GetPageTextAndRects(UniqueGHandle& cells, UniqueGHandle& rects, int page);
  void ClearAllPages();
  void DeleteAllResults();

  // ---- Linked display of image and text
  void OnTileSideBySide() { StartSyncDisplay(kSyncSideBySide); }
  void OnTileStacked() { StartSyncDisplay(kSyncStacked); }
  void OnSyncDisplayOff();
  // 0 done, -1 a view is missing or the page cannot be shown.
  int SyncImageToTextCursor();
  void OnShowTextOnImage();
  void OnTextChanged(int firstCell, int lastCell);
  int RefreshTextCaret(int kind);
  void OnViewZoom(int command);
  int SyncMode() const { return syncMode_; }
  TextWindowPort* SyncPartner() const { return syncPartner_; }
  bool TextOnImage() const { return textOnImage_ != 0; }
  bool Busy() const { return busy_ != 0; }
  void SetBusy(bool busy) { busy_ = busy ? 1 : 0; }

  // ---- Menu state of the commands above
  MenuState CurrentMenuState();
  // The state of `command` now; nullopt for a command not owned here.
  std::optional<CommandState> UpdateCommand(int command);

  // ---- Seams: single instance, option file, command line, recent files
  // (app_instance.cpp)
  // 0 this is the only instance (the lock is kept), 1 another one runs.
  int CheckPrevInstance();
  // Releases what CheckPrevInstance holds (at ExitInstance).
  void ReleasePrevInstance();
  // 0 read, -1 absent.
  int ReadOptionFile(const std::string& path);
  // The command-line actions (step 21).
  void RunCommandLineActions();
  // A request passed by a second start; true when taken.
  bool OnDDECommand(const std::string& command);
  // Recent-file list: loaded with `size` entries at step 9, saved at the
  // frame's close; commands 57616-57631 open its entries.
  void LoadRecentFileList(int size);
  void SaveRecentFileList();
  void AddToRecentFileList(const std::string& path);
  // The File menu's entries of the list, newest first.
  std::vector<RecentFileMenuEntry> RecentFileMenu() const;
  void OnOpenRecentFile(int commandId);
  // Option-file values.
  const std::string& FolderWatchSettingsFile() const { return folderWatchSqv_; }
  bool FolderWatchAutoStart() const { return folderWatchAutoStart_; }
  unsigned XmlOptionFlags() const { return xmlOptionFlags_; }
  bool LineCrControl() const { return lineCrControl_; }

  // ---- Seams: settings access (app_settings_access.cpp). Names and values
  // CP932; `file` empty: the user's profile.
  std::string GetSettingString(const std::string& section, const std::string& key, const std::string& defaultValue,
                               const std::string& file = {});
  int GetSettingInt(const std::string& section, const std::string& key, int defaultValue,
                    const std::string& file = {});
  void WriteSettingString(const std::string& section, const std::string& key, const std::string& value,
                          const std::string& file = {});
  int WriteSettingInt(const std::string& section, const std::string& key, int value, const std::string& file = {});
  // A recognition-settings file of the program folder, or at a path.
  void LoadSettingsFile(const std::string& name);
  void LoadSettingsFileFromPath(const std::string& path);

  // ---- Cloud plug-ins and targets (app_plugins.cpp)
  // Empties the cloud slots, loads the plug-ins beside the executable and
  // fills the slots by name (step 24).
  void SetupCloudTargets();
  int LoadPlugins();
  int FindPlugin(const std::string& name) const { return plugins_.FindPlugin(name); }
  int FirstCloudSlot() const { return plugins_.FirstCloudSlot(); }
  // Target 0 Evernote, 1 SugarSync, 2 Dropbox, 4 SkyDrive: the plug-in's
  // send result; -1 without plug-in or for another target.
  int SendToCloud(const std::string& path, int target);
  // The main frame's cloud target (slot 0-3, -1 none): after step 24 a slot
  // with a plug-in, or -1.
  int SelectedCloudTarget() const { return selectedCloudTarget_; }
  // The folder whose "Plugins" is read: the executable's unless a test
  // sets another.
  void SetProgramModuleFolder(std::string folder) { moduleFolder_ = std::move(folder); }

  // ---- Seams: work state, crash backup, recovery (app_work_state.cpp)
  int WriteWorkState(const std::string& path);
  int RestoreWorkState(const std::string& path);
  int BackupWorkState();
  // 1 when a backup file existed, 0 when none.
  int OfferRecovery();
  void DeleteWorkFiles();
  // 1 when the backup file was deleted.
  int DeleteBackupFile();

  // ---- Application commands (app_commands*.cpp). Each returns quietly
  // without the windows it needs.
  // The windows the commands reach (the program's main window; null: none).
  void SetCommandWindows(CommandWindows* windows);
  // The scanner layer (null: none, nothing is acquired).
  void SetScannerLayer(ScannerLayer* scanner);
  // Handles the commands owned here; false for any other.
  bool OnAppCommand(int command);
  // Scans pages in with acquisition `variant` (1 the first, 0 the second);
  // `show` 0 scans with the main window hidden. The acquisition's result,
  // 0 when nothing was scanned.
  int ScanImages(int variant, int side, int show);
  // The duplex automatic scan: 1 after its dialog, 0 once it is done.
  void SetAutoScanState(int state) { autoScanState_ = state; }
  int AutoScanState() const { return autoScanState_; }
  // A template command; the engine's result.
  short OnTemplateCommand(int command);
  // The engine's template confirmation with the template folder.
  short ConfirmTemplate(RecognitionRequest& request, std::int16_t* mode);
  // Up to ten candidate codes (CP932) of the characters inside `rect` of
  // the page image and, when `image` is given, the rectangle's image. 0, or
  // -1 without a view or for a rectangle outside the page.
  int RecognizeCharInRect(const Rect& rect, UniqueGHandle* image, std::vector<std::string>& codes);
  // Registers the character in `rect` of the page with `text` (CP932;
  // receives the text registered): 1 registered or nothing to do, 0
  // cancelled. Mode 1 registers without the dialog when it can.
  int RegisterCharPattern(std::string& text, Rect rect, int mode);
  // Command 32804: the image-edit selection, its first candidate proposed.
  int RegisterPatternFromSelection();
  // The pattern manager; with `mode`, in that mode, its result (1 OK, 0
  // not) written back. 1 when it ended with OK.
  int ShowUserPatternManager(int* mode = nullptr);
  // The PDF file in the desktop's viewer: 0 shown, -1 no file, -2 not
  // opened, -3 no viewer, after their messages.
  int OpenPdfInViewer(const std::string& path, int page);
  // Makes the printer of that name (ASCII case ignored) the program's
  // printer; 0 (nothing changes when there is none).
  int SelectPrinterByName(const std::string& name);
  const std::string& PrinterName() const { return printerName_; }
  void SetPrinterList(std::function<std::vector<std::string>()> names) { printerNames_ = std::move(names); }
  void SetProgramLauncher(ProgramLauncher* launcher) { launcher_ = launcher; }
  // The Chinese reader's language from the Asian option language.
  void SetChineseEngineLanguage();
  void SetAsianLanguage(int language) { asianLanguage_ = language; }
  // The full-width to half-width conversion of recognition runs of a
  // program started for automation: 0 by the settings' table, 1 none, 2 the
  // fixed list of symbols.
  int Conv2SingleByteChar() const { return conversionMode_; }
  void SetConv2SingleByteChar(int mode) { conversionMode_ = mode; }
  // The view's areas recognised again: `out` the page's plain text
  // (CP932, zero-ended) in a new block; rich text gives no block yet. 1
  // with text, 0 without, -1 without a view.
  int RecognizeForDataSource(UniqueGHandle& out, bool rich);
  // The File menu's correction-data export item shown or removed.
  void SetCorrectionExportMenu(bool on);

 private:
  // Start-up steps, in order; each returns false to end the start-up.
  bool CheckWindowsVersion();           // 2
  void ParseCommandLineStep();          // 3
  void SetHelpPaths();                  // 4
  void InitScanner();                   // 6
  void LoadStdProfileSettings();        // 9
  bool CreateMainFrame();               // 10
  void SetDefaultScanner();             // 11
  void SetEngineFolders();              // 12
  void SetLocaleAndTimeZone();          // 14
  bool LoadMainFrame();                 // 15
  void OpenBusChannel();
  void SetTitle();                      // 16
  void SetupMenusAndEngine();           // 17
  void FinishAutomatedStart();          // 18
  bool ShowInteractiveFrame();          // 19
  void RecoveryCheck();                 // 20
  void PostUpdateCheck();               // 22
  void SetupCloudTrans();               // 24
  bool StartupFails();

  void StartSyncDisplay(int mode);
  // Makes recognised page `page` (its order) the current page of the page
  // list, storing the image document's state first; true when it is or
  // became current.
  bool MakeTextPageCurrent(int page);
  // The text view while it is still the partner of synchronised display.
  TextWindowPort* LivePartner();

  std::vector<std::string> arguments_;
  profile::ProfileStore& store_;
  DialogViews& views_;
  MainFrameFactory makeFrame_;
  FreeSpaceProbe freeSpace_;
  std::unique_ptr<MainFramePort> frame_;
  AppTrace trace_;
  CommandLineInfo commandLine_;

  int osKind_ = 0;
  bool automated_ = false;
  bool userIsAdministrator_ = false;
  bool titleSet_ = false;
  bool dynamicMenuReady_ = false;
  bool startupFinished_ = false;
  bool startupFailed_ = false;
  int recentFileListSize_ = 0;
  std::string helpFile_;
  std::string manualFile_;

  int engineKind_ = kEngineKindJapanese;
  bool multiLanguageInUse_ = false;
  int asianLanguage_ = 1;
  RecgAreaShared recgAreas_;
  std::int16_t lastTemplateError_ = 0;
  bool templateMouse_ = false;
  std::int16_t rubyType_ = 0;
  int conversionMode_ = 0;

  // Option file.
  std::string folderWatchSqv_ = "quvFolder.sqv";
  bool folderWatchAutoStart_ = false;
  unsigned xmlOptionFlags_ = 0;
  bool lineCrControl_ = false;

  // Display state.
  std::int16_t syncMode_ = kSyncOff;
  TextWindowPort* syncPartner_ = nullptr;
  std::int16_t textOnImage_ = 0;
  int zoomCommand_ = kCmdZoomFirst;
  bool retileRequested_ = false;
  int busy_ = 0;

  std::unique_ptr<QTimer> idleTimer_;
  AppOcrFileHost ocrHost_{*this};
  CSoundEvent sounds_{kSoundEventCapacity};
  AppUserPatternStore userPatterns_;
  CRecognize recognizer_{realEngineCalls(), &userPatterns_};
  AppFrameHost frameHost_{*this};
  // Cloud plug-ins.
  PluginLoader plugins_;
  std::string moduleFolder_;
  int selectedCloudTarget_ = 0;

  std::unique_ptr<InstanceState> instance_;
  std::unique_ptr<RecoveryState> recovery_;

  // Application commands.
  CommandWindows* commandWindows_ = nullptr;
  NoScannerLayer noScanner_;
  ScannerLayer* scanner_ = &noScanner_;
  int autoScanState_ = 0;
  std::string printerName_;
  std::function<std::vector<std::string>()> printerNames_;
  ProgramLauncher* launcher_ = nullptr;

  // The automation object on the session bus, once the program holds its
  // name there.
  std::unique_ptr<CApplication> automation_;
};

}  // namespace quvel::app
