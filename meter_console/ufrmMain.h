#pragma once
// The main window: menus and tool bars over a locked docking area whose
// panels hold the meter's live views and the SD card browser. One class, its
// implementation split by concern into ufrmMain_*.cpp.

#include <QMainWindow>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "meter_protocol/frame_assembler.h"
#include "meter_console/measure200ms.h"
#include "meter_protocol/setup_record.h"
#include "meter_protocol/harmonics.h"
#include "meter_protocol/usb_frame.h"
#include "meter_protocol/value_formatter.h"
#include "meter_link/uTransmitScheduler.h"
#include "platform/event.h"
#include "platform/main_thread.h"

class QAction;
class QComboBox;
class QDateTimeEdit;
class QDockWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QWidget;
class TCOMPort;
class TFlickerModel;
class TPillarChart;
class TSDCardBrowser;
class TfrmMain;

// The decode thread: sleeps until a checked answer waits, then has the main
// thread decode it and waits until it has. The main thread releases it
// before it joins it, so a hand-off that the main thread will never serve
// cannot hold up shut-down.
class TWindowThread {
 public:
  TWindowThread(TfrmMain* Owner, platform::Event* CloseEvent, platform::Event* UpdateEvent);
  ~TWindowThread();  // waits until the thread has ended
  TWindowThread(const TWindowThread&) = delete;
  TWindowThread& operator=(const TWindowThread&) = delete;

  // Main thread, at shut-down: lets a waiting hand-off return undone.
  void ReleaseHandOff() { FCaller.Release(); }
  // Waits up to `timeoutMs` for the thread to end; true when it has.
  bool WaitFor(int timeoutMs) { return FEnded.Wait(timeoutMs); }

 private:
  void Execute();

  TfrmMain* FOwner;
  platform::Event* FHandles[2];  // close, update
  platform::MainThreadCaller FCaller;
  platform::Event FEnded{platform::Event::Mode::ManualReset};
  std::thread FThread;
};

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

  // --- Talking to the meter (ufrmMain_dispatch.cpp) ---
  // Builds one command frame and writes it to the port; nothing goes out
  // while the port is closed. Main thread.
  void SendCommand(TUSBCmd cmd, TUSBRW RW, const uint8_t* pData, uint16_t Len);
  // Writes one field of the meter's setup record at its byte offset.
  void SetParam(uint32_t Offset, const uint8_t* pData, int32_t DataLen);
  // Decodes every answer handed over since the last call. Main thread.
  void DecodeData();

  // An answer's decoder: `Data` points at the parameters (the bytes after
  // the command and read/write bytes), `Len` counts them.
  using TAnswerDecoder = void (TfrmMain::*)(const uint8_t* Data, std::size_t Len);

  // --- Decoders ---
  void ProcessMeasure200msData(const uint8_t* Data, std::size_t Len);
  void ProcessDataFormat(const uint8_t* Data, std::size_t Len);
  void ProcessSetParam(const uint8_t* Data, std::size_t Len);
  // The setup record: replaces FSetupData, refreshes the ratios and shows
  // both settings pages. A shorter answer changes nothing.
  void ProcessSetupData(const uint8_t* Data, std::size_t Len);
  void ProcessMeasure200msHarmData(const uint8_t* Data, std::size_t Len);
  void ProcessMeasure200msiHarmData(const uint8_t* Data, std::size_t Len);
  void ProcessFlicker(const uint8_t* Data, std::size_t Len);
  void ProcessGetDateTime(const uint8_t* Data, std::size_t Len);
  void ProcessSystemStatusData(const uint8_t* Data, std::size_t Len);

  // --- Clock and status (ufrmMain_clock.cpp, ufrmMain_status.cpp) ---
  // Sends the time in dtedtLocal to the meter; nothing while disconnected.
  void btnSetDateTimeClick();
  // The analyzer's clock is only shown: focus passes on to the next control.
  void dtedtAnalyzerEnter();
  bool Recording() const { return FRecording; }
  bool Eventing() const { return FEventing; }
  bool IsDMMMode() const { return FIsDMMMode; }
  void SetRecording(bool Value);
  void SetEventing(bool Value);
  void SetIsDMMMode(bool Value);

  // --- Live-table export (ufrmMain_export.cpp) ---
  void mmExportClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Leaving an event threshold edit sends its value.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // --- Creation, show, close, destruction (ufrmMain_layout.cpp) ---
  void CreateControls();
  void CreateBars();
  void CreateDockPanels();
  QDockWidget* MakeDockPanel(QMainWindow* site, const char* name, const QString& caption,
                             Qt::DockWidgetArea area);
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
  void FillDiskListAtShow();
  void HideSDDetailTabs();
  void FreeSDEventList();

  // --- Measurement list (ufrmMain_measure.cpp) ---
  void CreateMeasure200msList();

  // --- Settings page (ufrmMain_setting.cpp) ---
  // Each setter stores the meter's value and shows it; showing sends nothing.
  void CreateSettingPage();
  void ShowSetting();
  void SetSetVTRatio(float Value);
  void SetSetCTRatio(float Value);
  void SetSetClamp(int32_t Value);
  void SetSetNormalFreq(uint32_t Value);
  void SetSetFreqSource(uint32_t Value);
  void SetSetVoltageClass(uint32_t Value);
  void SetSetDataInterval(uint32_t Value);
  void SetSetRepeateTimes(uint32_t Value);
  void SetSetEnableTime(uint32_t Value);
  void SetSetLanguage(uint32_t Value);
  void SetSetBacklight(uint32_t Value);
  void SetSetBacklightAutoOff(uint32_t Value);
  // The user's changes, each sent at once as one 4-byte field at the
  // control's Tag.
  void SendSetting(const QObject* Control, uint32_t Value);
  void cbbClampChange(QComboBox* Sender);  // the lists that send their position
  void cbbSetVTRatioChange(QComboBox* Sender);
  void cbbCTRatioChange(QComboBox* Sender);
  void cbbSetVolClassChange(QComboBox* Sender);
  void cbbSetBacklightChange(QComboBox* Sender);

  // --- Event setup page (ufrmMain_event_setup.cpp) ---
  void CreateEventSetupPage();
  void SetEventEn(uint8_t Value);
  void SetEventHarmonicEn(uint8_t Value);
  void SetEventFrequenceEn(uint8_t Value);
  void SetEventInrushEn(uint8_t Value);
  void SetEventTransientEn(uint8_t Value);
  void SetEventSwellAndDipEn(uint8_t Value);
  void SetEventVInterruptEn(uint8_t Value);
  void SetEventOrder(uint32_t Value);
  void SetEventHarmUpper(float Value);
  void SetEventFrequenceUpper(float Value);
  void SetEventFrequenceLower(float Value);
  void SetEventInrushCurrent(float Value);
  void SetEventInterruptVoltage(float Value);
  void SetEventVSwellUpper(float Value);
  void SetEventVSwellLower(float Value);
  void SetEventTransientVoltage(float Value);
  void ShowThreshold(QLineEdit* Edit, float Value);
  // The value a threshold edit last showed from the meter; null for any
  // other edit.
  const float* ThresholdShown(const QLineEdit* Edit) const;
  void cbbEventENChange(QComboBox* Sender);
  void edtEventOrderPropertiesChange(QSpinBox* Sender);
  void edtEventHarmUpperExit(QLineEdit* Sender);
  // --- Flicker list, clock group, status labels ---
  void CreateFlickerList();
  void ShowLastFlickerRow();
  void CreateTimeGroup();
  void CreateStatusLabels();

  // --- Harmonics and interharmonics (ufrmMain_harm*.cpp) ---
  void CreateHarmPanel();
  void CreateiHarmPanel();
  // Refill a bar chart with the ratios of its page control's active tab.
  void DrawChartHarm();
  void DrawChartiHarm();
  void pChartHarmActiveRect(QObject* Sender, int ActiveIdx, double ActiveValue, QString& Str);
  void pChartiHarmActiveRect(QObject* Sender, int ActiveIdx, double ActiveValue, QString& Str);
  void pChartiHarmChangeXLableString(QObject* Sender, QString& Str);
  void pChartHarmPaint(QObject* Sender);
  void pChartiHarmPaint(QObject* Sender);
  // The charts outlive the window's own part while its widgets are taken
  // down: from here on they call nothing of it.
  void DetachHarmCharts();

  // --- Dispatch (ufrmMain_dispatch.cpp) ---
  void InitLoopPackDatas();
  void OnTransmitSchedulerRunNext(const uint8_t* Data, uint32_t Len);
  void ReceiveData(const uint8_t* Data, uint32_t Len);
  void FrameReceived(TReceivedFrame&& Frame);
  void DecodeOne(const TReceivedFrame& Frame);
  void DropQueuedFrames();
  void InitDecoders();

  // --- Connection (ufrmMain_connection.cpp) ---
  void PortAfterOpen(TCOMPort* Sender);
  void PortBeforeClose(TCOMPort* Sender);
  void PortAfterClose(TCOMPort* Sender);
  void PortArrival(TCOMPort* Sender);
  void PortRemoval(TCOMPort* Sender);
  // Waits up to 200 x 10 ms for the meter's acknowledgement, keeping the
  // window responsive; true only when it came.
  bool WaitForAcknowledge();
  void RunDeferredAfterHandshake();
  void RegisterDeviceChange();
  void UnregisterDeviceChange();
  // Another device (not the meter) came or went, or a volume was mounted
  // or unmounted: the removable-drive list is refreshed.
  void OtherDeviceChanged();
  void RefreshDiskList();
  void SetConnectEnabled(bool Enabled);

  bool FFormShown = false;

 public:
  // --- Meter link and dispatch state ---
  std::unique_ptr<TCOMPort> FPort;
  TFrameAssembler FReceiveBuff;
  std::unique_ptr<TTransmitScheduler> FTransmitScheduler;
  bool FArrivalAutoConnect = false;
  std::unique_ptr<platform::Event> FCmdEvent;
  std::unique_ptr<platform::Event> FUpdateWindowEvent;
  std::unique_ptr<platform::Event> FCloseUpdateWindowEvent;
  std::unique_ptr<TWindowThread> FWindowThread;
  int NotifyDevHandle = 0;
  // The first parameter byte of the last command sent with parameters;
  // written on the main thread, read on the read thread.
  std::atomic<uint8_t> FLastCMDData{0};
  TValueFormatter FFormatter;
  // The decoder of each answer, by its command byte; none for answers that
  // are not decoded.
  std::array<TAnswerDecoder, 256> FDecoders{};

 private:
  // The eight polled reads, made once and kept for the window's life.
  static constexpr int kLoopPackCount = 8;
  static constexpr uint16_t kLoopFrameLength = 17;
  std::array<TDataPack, kLoopPackCount> FLoopPacks{};
  std::array<std::array<uint8_t, kLoopFrameLength>, kLoopPackCount> FLoopFrames{};

  // Frames handed from the read thread to decoding, oldest first.
  std::mutex FDecodeLock;
  std::deque<TReceivedFrame> FDecodeQueue;

  // One handshake at a time: what comes during an acknowledgement wait runs
  // when it ends.
  bool FInHandshake = false;
  bool FCloseDeferred = false;
  bool FArrivalDeferred = false;
  QObject* FConnectDeferred = nullptr;
  bool FConnectDeferredPending = false;
  bool FMeterPresent = false;
  int FDiskNotifyHandle = 0;
  // Decoders that raised, so each is reported once, not every poll.
  std::array<bool, 256> FDecodeErrorReported{};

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

  QMainWindow* FRightDockSite = nullptr;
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

  // Settings page.
  QComboBox* cbbSetVTRatio = nullptr;
  QComboBox* cbbCTRatio = nullptr;
  QComboBox* cbbClamp = nullptr;
  QComboBox* cbbSetNorFreq = nullptr;
  QComboBox* cbbSetFreqSource = nullptr;
  QComboBox* cbbSetVolClass = nullptr;
  QComboBox* cbbSetDataInterval = nullptr;
  QComboBox* cbbSetRepeateTimes = nullptr;
  QComboBox* cbbSetEnableTime = nullptr;
  QComboBox* cbbSetLanguage = nullptr;
  QComboBox* cbbSetBacklight = nullptr;
  QComboBox* cbbSetBacklightAutoOff = nullptr;
  // Event setup page.
  QComboBox* cbbEventEN = nullptr;
  QComboBox* cbbEventHarmonicEN = nullptr;
  QComboBox* cbbEventFreqEN = nullptr;
  QComboBox* cbbEventInrshEN = nullptr;
  QComboBox* cbbEventTransientEN = nullptr;
  QComboBox* cbbEventSwellAndDipEN = nullptr;
  QComboBox* cbbEventVInterruptEN = nullptr;
  QSpinBox* edtEventOrder = nullptr;
  QLineEdit* edtEventHarmUpper = nullptr;
  QLineEdit* edtEventFreqUpper = nullptr;
  QLineEdit* edtEventFreqLower = nullptr;
  QLineEdit* edtEventInrushCurrent = nullptr;
  QLineEdit* edtEventInterruptV = nullptr;
  QLineEdit* edtEventVSwellUpper = nullptr;
  QLineEdit* edtEventVDipLower = nullptr;
  QLineEdit* edtEventTransientV = nullptr;

  // The last setup record received, replaced whole by every setup answer;
  // all zero until the first one.
  TcdPublicClass_TypeDef FSetupData{};

  // Flicker list, clock group and status labels.
  QTreeView* lvFlick = nullptr;
  TFlickerModel* FFlickerModel = nullptr;
  QDateTimeEdit* dtedtAnalyzer = nullptr;
  QDateTimeEdit* dtedtLocal = nullptr;
  QPushButton* btnSetDateTime = nullptr;
  QLabel* lblRecording = nullptr;
  QLabel* lblEventing = nullptr;
  QLabel* lblMeter = nullptr;

  // The meter's clock and status as last answered.
  int64_t FMeterDateTime = 0;
  std::array<uint8_t, 8> FSystemStatus{};

  // The SD card panel, from creation to destruction.
  std::unique_ptr<TSDCardBrowser> FSDCardBrowser;

  // The five spectrum lists on their page controls, and the two bar charts
  // of their ratios to the fundamental.
  QTabWidget* pcHarmList = nullptr;
  QTabWidget* pciHarmList = nullptr;
  QTreeWidget* lvHarmU = nullptr;
  QTreeWidget* lvHarmI = nullptr;
  QTreeWidget* lvHarmP = nullptr;
  QTreeWidget* lviHarmU = nullptr;
  QTreeWidget* lviHarmI = nullptr;
  TPillarChart* pChartHarm = nullptr;
  TPillarChart* pChartiHarm = nullptr;

  // The latest harmonics and interharmonics answers, as sent and with
  // validity; all zero until the first ones.
  THarmData FMeasure200msHarmData{};
  THarmDataEx FMeasure200msHarmDataEx{};
  TiHarmData FMeasure200msiHarmData{};
  TiHarmDataEx FMeasure200msiHarmDataEx{};
  // Per order or element, the ratio to the fundamental in percent, as the
  // bar charts draw it: 52 entries each from creation.
  std::vector<double> FHarmUHRU;
  std::vector<double> FHarmIHRU;
  std::vector<double> FHarmPHRU;
  std::vector<double> FiHarmUHRU;
  std::vector<double> FiHarmIHRU;

 private:
  bool FRecording = false;
  bool FEventing = false;
  bool FIsDMMMode = false;
  // A request to select and show the last flicker row waits in the event
  // loop; answers before it runs share it.
  bool FFlickerEndPosted = false;
  QList<QDockWidget*> FDockPanels;  // in creation (component) order

  // What the settings pages last showed from the meter; only each field's
  // own setter writes it.
  float FSetVTRatio = 0;
  float FSetCTRatio = 0;
  int32_t FSetClamp = 0;
  uint32_t FSetNormalFreq = 0;
  uint32_t FSetFreqSource = 0;
  uint32_t FSetVoltageClass = 0;
  uint32_t FSetDataInterval = 0;
  uint32_t FSetRepeateTimes = 0;
  uint32_t FSetEnableTime = 0;
  uint32_t FSetLanguage = 0;
  uint32_t FSetBacklight = 0;
  uint32_t FSetBacklightAutoOff = 0;
  uint8_t FEventEn = 0;
  uint8_t FEventHarmonicEn = 0;
  uint8_t FEventFrequenceEn = 0;
  uint8_t FEventInrushEn = 0;
  uint8_t FEventTransientEn = 0;
  uint8_t FEventSwellAndDipEn = 0;
  uint8_t FEventVInterruptEn = 0;
  uint32_t FEventOrder = 0;
  float FEventHarmUpper = 0;
  float FEventFrequenceUpper = 0;
  float FEventFrequenceLower = 0;
  float FEventInrushCurrent = 0;
  float FEventInterruptVoltage = 0;
  float FEventVSwellUpper = 0;
  float FEventVSwellLower = 0;
  float FEventTransientVoltage = 0;

  // What the spectrum lists were last made from besides their answers, and
  // the tab whose bars each chart holds.
  std::optional<THarmTextInputs> FHarmInputs;
  std::optional<THarmTextInputs> FiHarmInputs;
  int FHarmBarsTab = -1;
  int FiHarmBarsTab = -1;
};

// The program's main window, set by the program entry.
extern TfrmMain* frmMain;
