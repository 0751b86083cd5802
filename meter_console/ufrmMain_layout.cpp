// The main window's controls and the order in which it is created, shown,
// closed and destroyed.

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <initializer_list>

#include "meter_console/ufrmMain.h"
#include "meter_link/uPort.h"
#include "platform/desktop_open.h"
#include "sd_records/sd_card_browser.h"

TfrmMain* frmMain = nullptr;

namespace {

// The Windows fonts the window was drawn with are not on Linux; the
// system's sans font at the same pixel heights keeps its proportions.
QFont SansFont(int pixelSize) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  return font;
}

constexpr int kFormFontPixels = 11;
constexpr int kBarFontPixels = 12;
constexpr int kLeftDockWidth = 271;

constexpr uint32_t kMeterVendorId = 0x0483;
constexpr uint32_t kMeterProductId = 0x5740;
// Pause before each polled send; the meter answers at once, so this sets
// the poll's pace.
constexpr uint16_t kSchedulerPauseMs = 10;

// The desktop theme's picture for a command, the first of `names` the theme
// has, else the style's own, so that no bar button goes without one.
QIcon BarIcon(const QStyle* style, std::initializer_list<const char*> names,
              QStyle::StandardPixmap fallback) {
  for (const char* name : names) {
    const QString themeName = QString::fromLatin1(name);
    if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  }
  return style->standardIcon(fallback);
}

QWidget* EmptyPanel(QWidget* parent, const char* name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
  CreateControls();
  FormCreate();
}

TfrmMain::~TfrmMain() {
  FormDestroy();
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::CreateControls() {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("KQV71A v1.00"));
  setFont(SansFont(kFormFontPixels));
  resize(992, 662);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  CreateBars();
  CreateDockPanels();
  CreateStatusBar();
}

void TfrmMain::CreateBars() {
  const QFont barFont = SansFont(kBarFontPixels);
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));
  bar->setFont(barFont);

  const QStyle* barStyle = style();
  mmMeterConnect =
      new QAction(BarIcon(barStyle, {"network-connect", "network-wired"}, QStyle::SP_DriveNetIcon),
                  QStringLiteral("&Connect"), this);
  mmMeterConnect->setObjectName(QStringLiteral("mmMeterConnect"));
  mmMeterConnect->setCheckable(true);
  // The command itself sets the button up or down by the state it reached.
  connect(mmMeterConnect, &QAction::triggered, this,
          [this] { mmMeterConnectClick(mmMeterConnect); });

  mmExport = new QAction(
      BarIcon(barStyle, {"document-export", "document-save-as"}, QStyle::SP_DialogSaveButton),
      QStringLiteral("Ex&port"), this);
  mmExport->setObjectName(QStringLiteral("mmExport"));
  connect(mmExport, &QAction::triggered, this, &TfrmMain::mmExportClick);

  mmFileExit = new QAction(BarIcon(barStyle, {"application-exit"}, QStyle::SP_DialogCloseButton),
                           QStringLiteral("&Exit"), this);
  mmFileExit->setObjectName(QStringLiteral("mmFileExit"));
  connect(mmFileExit, &QAction::triggered, this, &TfrmMain::mmFileExitClick);

  mmHelpManual = new QAction(BarIcon(barStyle, {"help-contents"}, QStyle::SP_DialogHelpButton),
                             QStringLiteral("&Manual"), this);
  mmHelpManual->setObjectName(QStringLiteral("mmHelpManual"));
  connect(mmHelpManual, &QAction::triggered, this, &TfrmMain::mmHelpManualClick);

  mmFile = bar->addMenu(QStringLiteral("&File"));
  mmFile->setObjectName(QStringLiteral("mmFile"));
  mmFile->setFont(barFont);
  mmFile->addAction(mmMeterConnect);
  mmFile->addAction(mmExport);
  mmFile->addSeparator();
  mmFile->addAction(mmFileExit);

  // Never shown; it only carries one button per dock panel.
  mmWindows = bar->addMenu(QStringLiteral("&Windows"));
  mmWindows->setObjectName(QStringLiteral("mmWindows"));
  mmWindows->menuAction()->setVisible(false);

  mmHelp = bar->addMenu(QStringLiteral("&Help"));
  mmHelp->setObjectName(QStringLiteral("mmHelp"));
  mmHelp->setFont(barFont);
  mmHelp->addAction(mmHelpManual);

  ToolBar1 = new QToolBar(QStringLiteral("Connect"), this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar2 = new QToolBar(QStringLiteral("Tools"), this);
  ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  for (QToolBar* toolBar : {ToolBar1, ToolBar2}) {
    toolBar->setFont(barFont);
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, toolBar);
  }
  ToolBar1->addAction(mmMeterConnect);
  ToolBar2->addAction(mmExport);
  ToolBar2->addAction(mmHelpManual);
  // No user customisation of the bars.
  setContextMenuPolicy(Qt::NoContextMenu);
}

QDockWidget* TfrmMain::MakeDockPanel(QMainWindow* site, const char* name, const QString& caption,
                                     Qt::DockWidgetArea area) {
  auto* panel = new QDockWidget(caption, site);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setAllowedAreas(area);
  site->addDockWidget(area, panel);
  FDockPanels.append(panel);
  return panel;
}

void TfrmMain::CreateDockPanels() {
  setDockOptions(QMainWindow::AllowTabbedDocks);
  // The right-hand tab container takes whatever width the left-hand column
  // leaves, also when the window is resized: it is a dock site of its own in
  // the middle of the window.
  FRightDockSite = new QMainWindow(this);
  FRightDockSite->setObjectName(QStringLiteral("RightDockSite"));
  FRightDockSite->setWindowFlags(Qt::Widget);
  FRightDockSite->setDockOptions(QMainWindow::AllowTabbedDocks);
  setCentralWidget(FRightDockSite);

  dpMeasure200msData =
      MakeDockPanel(this, "dpMeasure200msData", QStringLiteral("Meter"), Qt::LeftDockWidgetArea);
  dpSetting = MakeDockPanel(this, "dpSetting", QStringLiteral("System"), Qt::LeftDockWidgetArea);
  dpSetup = MakeDockPanel(this, "dpSetup", QStringLiteral("Event Setup"), Qt::LeftDockWidgetArea);
  tabifyDockWidget(dpMeasure200msData, dpSetting);
  tabifyDockWidget(dpSetting, dpSetup);

  dpStartPage = MakeDockPanel(FRightDockSite, "dpStartPage", QStringLiteral("Start Page"),
                              Qt::RightDockWidgetArea);
  dpMeasure200msHarmData = MakeDockPanel(FRightDockSite, "dpMeasure200msHarmData",
                                         QStringLiteral("Harmonics"), Qt::RightDockWidgetArea);
  dpMeasure200msiHarmData =
      MakeDockPanel(FRightDockSite, "dpMeasure200msiHarmData", QStringLiteral("Interharmonics "),
                    Qt::RightDockWidgetArea);
  dpFlicker =
      MakeDockPanel(FRightDockSite, "dpFlicker", QStringLiteral("Flick"), Qt::RightDockWidgetArea);
  dpStore =
      MakeDockPanel(FRightDockSite, "dpStore", QStringLiteral("SD Card"), Qt::RightDockWidgetArea);
  FRightDockSite->tabifyDockWidget(dpStartPage, dpMeasure200msHarmData);
  FRightDockSite->tabifyDockWidget(dpMeasure200msHarmData, dpMeasure200msiHarmData);
  FRightDockSite->tabifyDockWidget(dpMeasure200msiHarmData, dpFlicker);
  FRightDockSite->tabifyDockWidget(dpFlicker, dpStore);

  // The bottom container is never shown; its panels exist but nothing
  // fills them.
  dpDataStream =
      MakeDockPanel(this, "dpDataStream", QStringLiteral("Data Stream"), Qt::BottomDockWidgetArea);
  dpDataStream2 =
      MakeDockPanel(this, "dpDataStream2", QStringLiteral("DataStream2"), Qt::BottomDockWidgetArea);
  dpError = MakeDockPanel(this, "dpError", QStringLiteral("Error"), Qt::BottomDockWidgetArea);
  tabifyDockWidget(dpDataStream, dpDataStream2);
  tabifyDockWidget(dpDataStream2, dpError);
  for (QDockWidget* panel : {dpDataStream, dpDataStream2, dpError}) panel->hide();

  CreateMeasure200msList();

  CreateSettingPage();
  CreateTimeGroup();
  CreateStatusLabels();
  CreateEventSetupPage();

  dpStartPage->setWidget(EmptyPanel(dpStartPage, "dpStartPageContainer"));
  CreateHarmPanel();
  CreateiHarmPanel();
  CreateFlickerList();

  ListBox1 = new QListWidget(dpDataStream);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* clear1 = new QAction(QStringLiteral("Clear"), ListBox1);
  clear1->setObjectName(QStringLiteral("Clear1"));
  connect(clear1, &QAction::triggered, this, &TfrmMain::Clear1Click);
  ListBox1->addAction(clear1);
  dpDataStream->setWidget(ListBox1);

  ListBox2 = new QListWidget(dpDataStream2);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  dpDataStream2->setWidget(ListBox2);

  lvError = new QTreeWidget(dpError);
  lvError->setObjectName(QStringLiteral("lvError"));
  lvError->setRootIsDecorated(false);
  lvError->setHeaderLabels(
      {QStringLiteral("Time"), QStringLiteral("Error"), QStringLiteral("Remark")});
  dpError->setWidget(lvError);

  dpMeasure200msData->raise();
  dpMeasure200msHarmData->raise();
  resizeDocks({dpMeasure200msData}, {kLeftDockWidth}, Qt::Horizontal);
}

void TfrmMain::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(false);
  StatusPanel0 = new QLabel(bar);
  StatusPanel0->setObjectName(QStringLiteral("StatusBar1Panel0"));
  StatusPanel0->setFixedWidth(200);
  StatusPanel1 = new QLabel(bar);
  StatusPanel1->setObjectName(QStringLiteral("StatusBar1Panel1"));
  StatusPanel1->setFixedWidth(50);
  bar->addWidget(StatusPanel0);
  bar->addWidget(StatusPanel1);
}

// --- Creation ---------------------------------------------------------------

void TfrmMain::FormCreate() {
  FPort = std::make_unique<TCOMPort>(this, kMeterVendorId, kMeterProductId);
  FPort->SetOnReceiveData([this](const uint8_t* Data, uint32_t Len) { ReceiveData(Data, Len); });
  FPort->SetOnAfterOpen([this](TCOMPort* Sender) { PortAfterOpen(Sender); });
  FPort->SetOnBeforeClose([this](TCOMPort* Sender) { PortBeforeClose(Sender); });
  FPort->SetOnAfterClose([this](TCOMPort* Sender) { PortAfterClose(Sender); });
  FPort->SetOnArrival([this](TCOMPort* Sender) { PortArrival(Sender); });
  FPort->SetOnRemoval([this](TCOMPort* Sender) { PortRemoval(Sender); });

  FMeterPresent = !FPort->DevicePath().isEmpty();
  SetConnectEnabled(FMeterPresent);

  FReceiveBuff.Clear();
  FReceiveBuff.SetOnFrameReceived(
      [this](TReceivedFrame&& Frame) { FrameReceived(std::move(Frame)); });

  FTransmitScheduler = std::make_unique<TTransmitScheduler>();
  FTransmitScheduler->SetInterval(kSchedulerPauseMs);
  FTransmitScheduler->SetOnRunNext(
      [this](const uint8_t* Data, uint32_t Len) { OnTransmitSchedulerRunNext(Data, Len); });

  InitLoopPackDatas();
  InitDecoders();

  FCmdEvent = std::make_unique<platform::Event>(platform::Event::Mode::AutoReset);
  FUpdateWindowEvent = std::make_unique<platform::Event>(platform::Event::Mode::AutoReset);
  FCloseUpdateWindowEvent = std::make_unique<platform::Event>(platform::Event::Mode::AutoReset);

  FWindowThread = std::make_unique<TWindowThread>(this, FCloseUpdateWindowEvent.get(),
                                                  FUpdateWindowEvent.get());

  RegisterDeviceChange();
  CreateSDEventList();
  SetDockControlEvent();
  InitEventStrs();
  InitTrendWaveform();
  InitiHarmWaveform();
  InitHarmWaveform();
  InitHarm();
  InitiHarm();
  InitSetting();
  InitEventWaveformColors();
  // The DC voltage and current data formats start with their display limits
  // as the formatter is made (FFormatter).
}

void TfrmMain::SetDockControlEvent() {
  // The layout stays as designed: the user can only switch tabs.
  for (QDockWidget* panel : FDockPanels) {
    panel->setFeatures(QDockWidget::NoDockWidgetFeatures);
    panel->setFloating(false);
  }
}

void TfrmMain::CreateSDEventList() {
  FSDCardBrowser = std::make_unique<TSDCardBrowser>(dpStore, FFormatter);
}

void TfrmMain::InitEventStrs() { FSDCardBrowser->InitEventStrs(); }
void TfrmMain::InitEventWaveformColors() { FSDCardBrowser->InitEventWaveformColors(); }
void TfrmMain::InitTrendWaveform() { FSDCardBrowser->InitTrendWaveform(); }
// The harmonics charts need nothing here.
void TfrmMain::InitiHarmWaveform() {}
void TfrmMain::InitHarmWaveform() {}
void TfrmMain::FillDiskListAtShow() { FSDCardBrowser->FillDiskListAtShow(); }
void TfrmMain::HideSDDetailTabs() { FSDCardBrowser->HideSDDetailTabs(); }
void TfrmMain::FreeSDEventList() { FSDCardBrowser.reset(); }

// --- Show -------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A restore from the task bar is a spontaneous show; only the program's
  // own show runs the show steps.
  if (!event->spontaneous() && !FFormShown) {
    FFormShown = true;
    FormShow();
  }
}

void TfrmMain::FormShow() {
  dpStartPage->hide();
  for (QDockWidget* panel : FDockPanels) {
    if (!panel->toggleViewAction()->isChecked()) continue;
    auto* button = new QAction(panel->windowTitle(), mmWindows);
    button->setObjectName(QStringLiteral("mmWindow") + panel->objectName());
    button->setCheckable(true);
    connect(button, &QAction::triggered, this, [this, button] { mmWindowClick(button); });
    mmWindows->addAction(button);
  }
  FillDiskListAtShow();
  HideSDDetailTabs();
  dpDataStream->hide();
  dpDataStream2->hide();
  dpError->hide();
  dpMeasure200msHarmData->raise();
}

void TfrmMain::mmWindowClick(QAction* button) {
  const QString name = button->objectName().mid(8);
  for (QDockWidget* panel : FDockPanels) {
    if (panel->objectName() == name) panel->setVisible(button->isChecked());
  }
}

// --- Close and destruction --------------------------------------------------

void TfrmMain::closeEvent(QCloseEvent* event) {
  // A close during an acknowledgement wait runs once the wait has ended.
  if (FInHandshake) {
    FCloseDeferred = true;
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TfrmMain::FormClose() { mmMeterConnectClick(nullptr); }

void TfrmMain::FormDestroy() {
  UnregisterDeviceChange();
  // The read thread ends first: its callbacks touch the scheduler, the
  // events and the decode queue freed below.
  FPort->Close();
  FPort->SetOnReceiveData(nullptr);
  FPort->SetOnAfterOpen(nullptr);
  FPort->SetOnBeforeClose(nullptr);
  FPort->SetOnAfterClose(nullptr);
  FPort->SetOnArrival(nullptr);
  FPort->SetOnRemoval(nullptr);

  FCloseUpdateWindowEvent->Set();
  // The main thread serves no hand-off from here on.
  FWindowThread->ReleaseHandOff();
  FWindowThread->WaitFor(1000);
  FWindowThread.reset();

  // The send callback looks at the scheduler; unbound first (which waits for
  // a send in progress), it cannot run while the scheduler is being freed.
  FTransmitScheduler->SetOnRunNext(nullptr);
  FTransmitScheduler.reset();
  FPort.reset();
  FreeSDEventList();
  FCloseUpdateWindowEvent.reset();
  FUpdateWindowEvent.reset();
  FCmdEvent.reset();
  DetachHarmCharts();
}

// --- Menu handlers ----------------------------------------------------------

void TfrmMain::mmFileExitClick() { close(); }

void TfrmMain::mmHelpManualClick() {
  const QString manual = QCoreApplication::applicationDirPath() + QStringLiteral("/UserManual.pdf");
  // A missing manual shows nothing; asking the desktop to open it anyway
  // would have it report the missing file.
  if (!QFile::exists(manual)) return;
  platform::OpenWithDesktop(manual);
}

void TfrmMain::Clear1Click() { ListBox1->clear(); }
