// The application object's start-up (InitInstance), shut-down
// (ExitInstance) and idle re-tiling.

#include "app/main/sap_ocr_app.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/core/folder_slots.h"
#include "app/core/message_switch.h"
#include "app/core/program_folders.h"
#include "app/core/string_table.h"
#include "app/core/system_probes.h"
#include "app/core/work_paths.h"
#include "app/core/sjis_text.h"
#include "app/main/automation.h"
#include "app/main/instance_state.h"
#include "app/main/recovery_state.h"
#include "app/settings/dictionary_paths.h"
#include "app/settings/settings_values.h"
#include "engine/frame/dorvane.h"
#include "platform/base/cp932.h"
#include "platform/profile/profile_store.h"

namespace quvel::app {
namespace {

constexpr const char* kSettingsSection = "Settings";
// The scheduling priority of a start for automation.
constexpr int kAutomatedNiceness = -5;

}  // namespace

CSapOcrApp::CSapOcrApp(std::vector<std::string> arguments, profile::ProfileStore& store, DialogViews& views,
                       MainFrameFactory makeFrame)
    : arguments_(std::move(arguments)),
      store_(store),
      views_(views),
      makeFrame_(std::move(makeFrame)),
      instance_(std::make_unique<InstanceState>()),
      recovery_(std::make_unique<RecoveryState>()) {
  trace_.setUpProgramLog();
  trace_.openFromEnvironment();
  trace_.writeLine("Trace start.");
  osKind_ = GetOsKind();
  userIsAdministrator_ = geteuid() == 0;
  recognizer_.SetMultiLanguageMode([this] { return frameHost_.MultiLanguageMode(); });
  setMessagesEnabled(true);
  ShowMessage(1);
}

CSapOcrApp::~CSapOcrApp() {
  // The main window reaches back into this object (its host, sounds, OCR
  // file host) while it is torn down, so it goes before any member does.
  frame_.reset();
  trace_.writeLine("Trace stop.");
  trace_.close();
}

Settings& CSapOcrApp::FrameSettings() { return frame_->FrameSettings(); }

bool CSapOcrApp::StartupFails() {
  startupFailed_ = true;
  return false;
}

bool CSapOcrApp::InitInstance() {
  trace_.writeLine("InitCommonControls start.");
  trace_.writeLine("InitInstance start.");
  if (!CheckWindowsVersion()) return StartupFails();
  ParseCommandLineStep();
  if (commandLine_.help) {
    std::fputs(commandLineUsage().c_str(), stdout);
    return false;
  }
  SetHelpPaths();
  if (CheckPrevInstance() != 0) return StartupFails();
  InitScanner();
  trace_.writeLine("Make Windows Class start.");
  LoadStdProfileSettings();
  if (!CreateMainFrame()) return StartupFails();
  SetDefaultScanner();
  SetEngineFolders();
  SetLocaleAndTimeZone();
  if (!LoadMainFrame()) return StartupFails();
  OpenBusChannel();
  SetTitle();
  SetupMenusAndEngine();
  if (automated_) {
    FinishAutomatedStart();
    return true;
  }
  if (!ShowInteractiveFrame()) return StartupFails();
  RecoveryCheck();
  trace_.writeLine("Dynamic Menu.");
  dynamicMenuReady_ = true;
  trace_.writeLine("CommandLine Analize.");
  RunCommandLineActions();
  PostUpdateCheck();
  sounds_.Play(kSoundProgramStart);
  trace_.writeLine("Init Instance End.");
  SetupCloudTrans();
  startupFinished_ = true;
  trace_.writeLine("Startup finished.");
  return true;
}

// Step 2: every system this program runs on is of the newest kind.
bool CSapOcrApp::CheckWindowsVersion() { return osKind_ == kOsKindModern; }

// Step 3.
void CSapOcrApp::ParseCommandLineStep() {
  trace_.writeLine("CommandLine Parse.");
  commandLine_ = parseCommandLine(arguments_);
  automated_ = commandLine_.runEmbedded || commandLine_.runAutomated;
  if (automated_ || commandLine_.help) return;
  std::string folder;
  if (GetProgramFolder(folder)) ReadOptionFile(folder + kOptionFileName);
}

// Step 4.
void CSapOcrApp::SetHelpPaths() {
  std::string folder;
  if (!GetProgramFolder(folder)) return;
  helpFile_ = folder + "quvel.chm";
  manualFile_ = folder + "quv15_Manual.pdf";
}

// Step 6: scanners wait for the scanner layer.
void CSapOcrApp::InitScanner() { trace_.writeLine("Scanner Init start."); }

// Step 9: the recent-file list of the profile.
void CSapOcrApp::LoadStdProfileSettings() {
  trace_.writeLine("StdProfileSetting start.");
  recentFileListSize_ = store_.getInt(kSettingsSection, "nMaxMRU", 5);
  if (recentFileListSize_ >= kMaxRecentFiles) recentFileListSize_ = kMaxRecentFiles;
  if (recentFileListSize_ < 0) recentFileListSize_ = 0;
  LoadRecentFileList(recentFileListSize_);
}

// Step 10.
bool CSapOcrApp::CreateMainFrame() {
  trace_.writeLine("MainFrame Init start.");
  trace_.writeLine("MainFrame Menu Init start.");
  trace_.writeLine("MainFrame Window Creation start.");
  frame_ = makeFrame_(*this);
  return frame_ != nullptr;
}

// Step 11: the scanner layer's default folder waits for it.
void CSapOcrApp::SetDefaultScanner() { trace_.writeLine("DefaultScanner Setting start."); }

// Step 12.
void CSapOcrApp::SetEngineFolders() {
  std::string userData;
  std::string appData;
  if (GetUserDataFolder(userData)) {
    SetFolderPath(kFolderUserData, userData.c_str());
    SetFolderPath(kFolderTemplate, (userData + "/Template").c_str());
  }
  if (GetAppDataFolder(appData)) SetFolderPath(kFolderUserData3, appData.c_str());
}

// Step 14: text is converted by code page, never through the locale; the
// program's times are those of Japan.
void CSapOcrApp::SetLocaleAndTimeZone() {
  setenv("TZ", "JST-9", 1);
  tzset();
}

// Step 15.
bool CSapOcrApp::LoadMainFrame() {
  if (!automated_) trace_.writeLine("MainFrame Load start.");
  if (!frame_->LoadFrame(automated_)) return false;
  if (automated_) {
    // A higher priority for the automation client's calls; a refused raise
    // (no right to raise it) is of no harm.
    (void)setpriority(PRIO_PROCESS, 0, kAutomatedNiceness);
    DeleteWorkFiles();
  }
  return true;
}

// Other programs of the user's session reach the frame on the session
// bus; without the bus, or when another program holds the name, the
// program runs on without the channel.
void CSapOcrApp::OpenBusChannel() {
  if (!frame_->OpenBusChannel()) return;
  automation_ = std::make_unique<CApplication>(*this);
  if (!automation_->Register(QDBusConnection::sessionBus())) automation_.reset();
}

// Step 16.
void CSapOcrApp::SetTitle() {
  const std::string_view title = stringUtf8(kIdsAppShortTitle);
  trace_.writeLine("MainFrame Title setting.");
  frame_->SetTitle(std::string(title));
  titleSet_ = true;
}

// Step 17: the menus of the later parts (hand-off targets, XML export, the
// multi-language engine) come with them.
void CSapOcrApp::SetupMenusAndEngine() {}

// Step 18.
void CSapOcrApp::FinishAutomatedStart() {
  LoadSettingsFile(kAutomationSettingsFile);
  // The program's default character-kind file, when it has one.
  if (std::string path; GetDefaultCharSpecFile(&path) == 0) FrameSettings().textOf("Settings", "CharspecFile") = path;
}

// Step 19.
bool CSapOcrApp::ShowInteractiveFrame() {
  trace_.writeLine("Not Automation 認識設定ファイル読込みなし");
  trace_.writeLine("ObjectFactory Updating.");
  trace_.writeLine("MainFrame Showing.");
  frame_->ShowFrame();
  return CheckDiskSpace(10, true) != 0;
}

// Step 20.
void CSapOcrApp::RecoveryCheck() {
  trace_.writeLine("Recovery Check.");
  if (OfferRecovery() != 0) return;
  Settings& settings = FrameSettings();
  if (settings.intOf("Settings", "作業ﾌｧｲﾙの保存") == 0) {
    DeleteWorkFiles();
    return;
  }
  std::string path = settings.textOf("FilePath", "WorkBufFile");
  if (!MakeWorkFilePath(path, kMaxPathBytes)) return;
  RestoreWorkState(path);
  if (settings.intOf("Settings", "EnableRecoveryMode") != 0) BackupWorkState();
}

// Step 22: there is no update service on this system.
void CSapOcrApp::PostUpdateCheck() {}

// Step 24: the cloud plug-ins and targets (app_plugins.cpp).
void CSapOcrApp::SetupCloudTrans() {
  trace_.writeLine("SetupCloudTrans.");
  SetupCloudTargets();
}

int CSapOcrApp::ExitInstance() {
  DeleteBackupFile();
  FreeFolderSlots();
  ReleasePrevInstance();
  return startupFailed_ ? 1 : 0;
}

void CSapOcrApp::RequestRetile() {
  retileRequested_ = true;
  if (QCoreApplication::instance() == nullptr) return;
  if (!idleTimer_) {
    idleTimer_ = std::make_unique<QTimer>();
    idleTimer_->setSingleShot(true);
    idleTimer_->setInterval(0);
    QObject::connect(idleTimer_.get(), &QTimer::timeout, [this] { OnIdle(0); });
  }
  idleTimer_->start();
}

bool CSapOcrApp::OnIdle(int /*count*/) {
  if (retileRequested_ && frame_ != nullptr) {
    frame_->RetileChildren();
    retileRequested_ = false;
  }
  return false;
}

}  // namespace quvel::app
