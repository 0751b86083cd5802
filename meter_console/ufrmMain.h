#pragma once
// The main window: menus and tool bars over a locked docking area whose
// panels hold the meter's live views and the SD card browser. One class, its
// implementation split by concern into ufrmMain_*.cpp.

#include <QMainWindow>

#include "meter_console/measure200ms.h"

class QAction;
class QDockWidget;
class QLabel;
class QListWidget;
class QMenu;
class QToolBar;
class QTreeWidget;
class QWidget;

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Handlers of the menus and tool bars.
  void mmFileExitClick();
  void mmHelpManualClick();
  void mmWindowClick(QAction* button);
  void Clear1Click();
  void mmMeterConnectClick(QObject* Sender);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // --- Creation, show, close, destruction (ufrmMain_layout.cpp) ---
  void CreateControls();
  void CreateBars();
  void CreateDockPanels();
  QDockWidget* MakeDockPanel(const char* name, const QString& caption, Qt::DockWidgetArea area);
  void CreateStatusBar();

  void FormCreate();
  void FormShow();
  void FormClose();
  void FormDestroy();

  void SetDockControlEvent();

  // Steps of creation and show whose content comes with the SD card
  // browser, the harmonics lists and the settings pages.
  void CreateSDEventList();
  void InitEventStrs();
  void InitTrendWaveform();
  void InitiHarmWaveform();
  void InitHarmWaveform();
  void InitHarm();
  void InitiHarm();
  void InitSetting();
  void InitEventWaveformColors();
  void InitDataFormatLimits();
  void FillDiskListAtShow();
  void HideSDDetailTabs();
  void FreeSDEventList();

  // --- Measurement list (ufrmMain_measure.cpp) ---
  void CreateMeasure200msList();

  bool FFormShown = false;

 public:
  // Controls, named as the rest of the program and the tests know them.
  QMenu* mmFile = nullptr;
  QMenu* mmHelp = nullptr;
  QMenu* mmWindows = nullptr;
  QAction* mmMeterConnect = nullptr;
  QAction* mmExport = nullptr;
  QAction* mmFileExit = nullptr;
  QAction* mmHelpManual = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolBar* ToolBar2 = nullptr;

  QDockWidget* dpMeasure200msData = nullptr;
  QDockWidget* dpSetting = nullptr;
  QDockWidget* dpSetup = nullptr;
  QDockWidget* dpStartPage = nullptr;
  QDockWidget* dpMeasure200msHarmData = nullptr;
  QDockWidget* dpMeasure200msiHarmData = nullptr;
  QDockWidget* dpFlicker = nullptr;
  QDockWidget* dpStore = nullptr;
  QDockWidget* dpDataStream = nullptr;
  QDockWidget* dpDataStream2 = nullptr;
  QDockWidget* dpError = nullptr;

  QWidget* pnlSet = nullptr;
  QWidget* pnlSetup = nullptr;
  QListWidget* ListBox1 = nullptr;
  QListWidget* ListBox2 = nullptr;
  QTreeWidget* lvError = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;

  QTreeWidget* lvMeasure200msData = nullptr;

  // The latest measurement answer; all zero until the first one.
  TmMeasure200msData_Typedef FMeasure200msData{};

 private:
  QList<QDockWidget*> FDockPanels;  // in creation (component) order
};

// The program's main window, set by the program entry.
extern TfrmMain* frmMain;
