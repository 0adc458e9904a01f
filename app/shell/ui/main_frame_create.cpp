// The main frame's creation (OnCreate), step by step with the lines of the
// start-up trace.

#include <QApplication>
#include <QLayout>
#include <QToolBar>
#include <QTimer>

#include "app/core/window_placement.h"
#include "app/shell/frame_host.h"
#include "app/shell/tool_bar_buttons.h"
#include "app/shell/ui/chev_bar.h"
#include "app/shell/ui/cust_status_bar.h"
#include "app/shell/ui/frame_tool_bars.h"
#include "app/shell/ui/frame_attributes.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_list_bar.h"
#include "engine/frame/dorvane.h"
#include "platform/profile/profile_store.h"

namespace quvel::app::shell {
namespace {

// The idle pass that applies the command rules, in milliseconds.
constexpr int kIdleUpdateMs = 250;
// The window's size before a placement is stored.
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
// The resolution the status bar shows until the scanner's own setting
// comes with the scanner layer.
constexpr int kDefaultScanDpi = 300;
// The rebar's profile section.
constexpr const char* kMainToolBarSection = "MainToolBar";
// Placement show commands.
constexpr std::uint32_t kShowMaximized = 3;

}  // namespace

int CMainFrame::OnCreate() {
  Trace("-MainFrame OnCreate start.");
  Trace("-MainFrame StasusBarCreate start.");
  if (!CreateStatusBar()) return -1;
  if (!CreateToolBars()) return -1;
  Trace("-MainFrame Rebar Create start.");
  PlaceToolBars();
  InstallDropDowns();
  attributes_->ConnectBars();
  Trace("-MainFrame ToolbarSizeSetting start.");
  Trace("-MainFrame ToolbarColor start.");
  InstallColorThemes();
  Trace("-MainFrame EnableDocking start.");
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  if (!CreateListBar()) return -1;
  toolBars_[2]->hide();  // the recognition-settings toolbar
  Trace("-MainFrame Toolbarpositionning start.");
  LoadBarStates();
  if (host_.IsAutomated() || toolBars_[1]->actions().isEmpty()) toolBars_[1]->hide();
  Trace("-MainFrame ToolbarMenu start.");
  CreateMenus();
  if (host_.Profile().getInt("ShowMenuBar", "UseNormalMenu", 0) == 0) SetMenuIcons();
  Trace("-MainFrame Splash start.");
  if (host_.SplashEnabled()) ShowSplash();
  if (!model_->InitEngine()) return -1;
  SetCaptionMergeFlag(model_->FrameSettings().intOf("AutoProc", "LayoutCaptionMerge"));
  setAcceptDrops(true);
  if (host_.IsAutomated()) EnableSystemMenu(0);
  Trace("-MainFrame StatusbarDisp start.");
  SetStatusResolution(kDefaultScanDpi);
  UpdateStatusDictionary();
  RestorePlacement();
  SetMdiLogo();
  Trace("-MainFrame Create LastStep start.");
  if (host_.IsAutomated() && !host_.UserIsAdministrator()) QApplication::processEvents();
  idleTimer_ = new QTimer(this);
  idleTimer_->setInterval(kIdleUpdateMs);
  connect(idleTimer_, &QTimer::timeout, this, [this] { UpdateCommandStates(); });
  idleTimer_->start();
  ApplyRunMode();
  Trace("-MainFrame Create End.");
  return 0;
}

bool CMainFrame::CreateStatusBar() {
  statusBar_ = new CCustStatusBar(this);
  statusBar_->setHost(this);
  setStatusBar(statusBar_);
  return true;
}

// The five toolbars in the order of kMainFrameToolBarNames, each with its
// buttons; their commands come to OnCommand.
bool CMainFrame::CreateToolBars() {
  Settings& settings = model_->FrameSettings();
  Trace("-MainFrame ToolbarMain Create start.");
  auto* main = new CMainToolBar(this);
  main->setButtons(mainToolBarButtons(0, settings.intOf("Settings", "ｽｷｬﾅ取込有効"), true));
  Trace("-MainFrame ToolbarApp Create start.");
  auto* transfer = new CAppToolBar(this);
  // The hand-off targets come with the transfers: no buttons yet.
  transfer->setTargets({});
  Trace("-MainFrame ToolbarNumCom Create start.");
  auto* numCombo = new CNumComboToolBar(this);
  if (!numCombo->CreateComboWithNew()) return false;
  Trace("-MainFrame ToolbarMain2 Create start.");
  auto* attributes = new CAttrToolBar(this);
  attributes->selectButtonSet(host_.MultiLanguageMode() == 2 ? CAttrToolBar::ButtonSet::kAsian
                                                             : CAttrToolBar::ButtonSet::kJapaneseEuropean);
  Trace("-MainFrame ToolbarFaq Create start.");
  auto* help = new CFaqToolBar(this);
  SetupHelpToolBar(*help);
  const std::array<CSizeToolBar*, 5> made{main, transfer, numCombo, attributes, help};
  for (std::size_t i = 0; i < made.size(); ++i) {
    made[i]->setObjectName(kMainFrameToolBarNames[i]);
    made[i]->setCommandHandler([this](int command) { OnCommand(command); });
    toolBars_[i] = made[i];
  }
  return true;
}

// The rebar across the top with two rows: the main toolbar with the
// transfer toolbar, then the attribute toolbar with the help and
// recognition-settings toolbars.
void CMainFrame::PlaceToolBars() {
  struct Band {
    const char* trace;
    int toolBar;
    const char* title;
    bool newRow;
  };
  static constexpr Band kBands[] = {
      {"-MainFrame RebarAdd Main1 start.", 0, "", true},
      {"-MainFrame RebarAdd AppTrn start.", 1, "ワンタッチ転送", false},
      {"-MainFrame RebarAdd Main2 start.", 3, "認識属性", true},
      {"-MainFrame RebarAdd Faq start.", 4, "ヘルプ", false},
      {"-MainFrame RebarAdd NumCombo start.", 2, "認識設定", false},
  };
  rebar_ = new CChevBar(kMainToolBarSection, this);
  for (const Band& band : kBands) {
    Trace(band.trace);
    auto* bar = static_cast<CSizeToolBar*>(toolBars_[static_cast<std::size_t>(band.toolBar)]);
    rebar_->AddBar(bar, QString::fromUtf8(band.title), band.newRow);
    rebar_->SetBandSizeToBar(bar, 0);
  }
  const BandColours colours = defaultBandColours();
  rebar_->SetBandBackground(colours.start, colours.end);
  // The rebar spans the window above the docked bars; its host only places
  // it there.
  auto* host = new QToolBar(this);
  host->setObjectName(QStringLiteral("ReBarHost"));
  host->setMovable(false);
  host->setFloatable(false);
  host->setContextMenuPolicy(Qt::PreventContextMenu);
  host->toggleViewAction()->setVisible(false);
  host->layout()->setContentsMargins(0, 0, 0, 0);
  host->layout()->setSpacing(0);
  host->addWidget(rebar_);
  addToolBar(Qt::TopToolBarArea, host);
}

bool CMainFrame::CreateListBar() {
  Trace("-MainFrame wndListBar Create start.");
  listBar_ = new CSizingListBar(this);
  Trace("-MainFrame wndListbar SetBarStyle start.");
  listBar_->SetPreview(host_.Profile().getInt("Settings", "PreviewStatus", 1) != 0);
  addDockWidget(Qt::LeftDockWidgetArea, listBar_);
  return true;
}

// The stored placement, hidden: the application object shows the window.
void CMainFrame::RestorePlacement() {
  resize(kDefaultWidth, kDefaultHeight);
  WindowPlacement placement;
  if (!LoadWindowPlacement(placement)) return;
  const QRect normal(placement.normalLeft, placement.normalTop, placement.normalRight - placement.normalLeft,
                     placement.normalBottom - placement.normalTop);
  if (normal.width() > 0 && normal.height() > 0) setGeometry(normal);
  if (placement.showCommand == kShowMaximized) setWindowState(windowState() | Qt::WindowMaximized);
}

}  // namespace quvel::app::shell
