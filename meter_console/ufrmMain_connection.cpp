// Connecting to the meter and letting it go; the port's and the system's
// device notices.

#include <QAction>
#include <QCoreApplication>
#include <QMetaObject>

#include "meter_console/ufrmMain.h"
#include "meter_link/uPort.h"
#include "platform/dialogs.h"
#include "platform/removable_disks.h"
#include "platform/usb_devices.h"
#include "sd_records/sd_card_browser.h"

namespace {

constexpr int kAckPasses = 200;
constexpr int kAckPassMs = 10;
constexpr uint8_t kConnect = 0xFF;
constexpr uint8_t kDisconnect = 0x00;

const QString kFailedToOpenUsb = QStringLiteral("Failed to open USB.");

}  // namespace

void TfrmMain::SetConnectEnabled(bool Enabled) { mmMeterConnect->setEnabled(Enabled); }

// --- The Connect command ----------------------------------------------------

void TfrmMain::mmMeterConnectClick(QObject* Sender) {
  if (FInHandshake) {
    if (Sender != nullptr) {
      FConnectDeferred = Sender;
      FConnectDeferredPending = true;
    }
    return;
  }
  mmMeterConnect->setChecked(false);
  if (FPort->Actived()) {
    FTransmitScheduler->SetActived(false);
    FCmdEvent->Reset();  // a late acknowledgement must not count for this one
    SendCommand(cmdSetup, USBWrite, &kDisconnect, 1);
    SetConnectEnabled(false);
    WaitForAcknowledge();
    FPort->Close();
    SetConnectEnabled(FMeterPresent);
    RunDeferredAfterHandshake();
  } else if (Sender != nullptr) {
    if (!FPort->Open())
      platform::MessageBox(kFailedToOpenUsb, platform::MsgType::Error, platform::MsgButtons::Ok,
                           this);
  }
}

bool TfrmMain::WaitForAcknowledge() {
  FInHandshake = true;
  bool acknowledged = false;
  for (int pass = 1; pass <= kAckPasses; ++pass) {
    if (FCmdEvent->Wait(kAckPassMs)) {
      acknowledged = true;
      break;
    }
    if (pass < kAckPasses) QCoreApplication::processEvents();
  }
  FInHandshake = false;
  return acknowledged;
}

void TfrmMain::RunDeferredAfterHandshake() {
  // Run from the event loop, once the command that waited has returned.
  if (FCloseDeferred) {
    FCloseDeferred = false;
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
  }
  if (FArrivalDeferred) {
    FArrivalDeferred = false;
    QMetaObject::invokeMethod(
        this, [this] { PortArrival(FPort.get()); }, Qt::QueuedConnection);
  }
  if (FConnectDeferredPending) {
    FConnectDeferredPending = false;
    QObject* sender = FConnectDeferred;
    FConnectDeferred = nullptr;
    QMetaObject::invokeMethod(
        this, [this, sender] { mmMeterConnectClick(sender); }, Qt::QueuedConnection);
  }
}

// --- The port's callbacks ---------------------------------------------------

void TfrmMain::PortAfterOpen(TCOMPort* /*Sender*/) {
  FCmdEvent->Reset();
  SendCommand(cmdSetup, USBWrite, &kConnect, 1);
  SetConnectEnabled(false);
  // The port may have gone during the wait (the meter unplugged).
  const bool acknowledged = WaitForAcknowledge() && FPort->Actived();
  if (acknowledged) {
    mmMeterConnect->setChecked(true);
    FTransmitScheduler->SetActived(true);
    pnlSet->setEnabled(true);
    pnlSetup->setEnabled(true);
  } else {
    FTransmitScheduler->SetActived(false);
    FPort->Close();
    platform::MessageBox(kFailedToOpenUsb, platform::MsgType::Warning, platform::MsgButtons::Ok,
                         this);
  }
  SetConnectEnabled(FMeterPresent);
  RunDeferredAfterHandshake();
}

void TfrmMain::PortBeforeClose(TCOMPort* /*Sender*/) {}

void TfrmMain::PortAfterClose(TCOMPort* /*Sender*/) {
  mmMeterConnect->setChecked(false);
  FTransmitScheduler->SetActived(false);
  pnlSet->setEnabled(false);
  pnlSetup->setEnabled(false);
  // The read thread has ended: nothing feeds the receive state any more.
  FReceiveBuff.Clear();
  DropQueuedFrames();
}

void TfrmMain::PortRemoval(TCOMPort* /*Sender*/) {
  FMeterPresent = false;
  FArrivalAutoConnect = FPort->Actived();
  FTransmitScheduler->SetActived(false);
  if (FPort->Actived()) FPort->Close();
  mmMeterConnect->setChecked(false);
  SetConnectEnabled(false);
}

void TfrmMain::PortArrival(TCOMPort* /*Sender*/) {
  if (FInHandshake) {
    FArrivalDeferred = true;
    return;
  }
  FMeterPresent = !FPort->DevicePath().isEmpty();
  SetConnectEnabled(FMeterPresent);
  // Reconnects a meter that was unplugged while connected; an arrival while
  // connected (a second interface) leaves the connection alone.
  if (FArrivalAutoConnect && !FPort->Actived()) mmMeterConnectClick(mmMeterConnect);
}

// --- The window's own device notices ----------------------------------------

void TfrmMain::RegisterDeviceChange() {
  NotifyDevHandle =
      platform::UsbDevices().Subscribe([this](platform::UsbChange, const QString& path) {
        // The port reports the meter itself.
        if (!FPort->CheckForID(path)) OtherDeviceChanged();
      });
  FDiskNotifyHandle = platform::RemovableDisks().Subscribe([this] { OtherDeviceChanged(); });
}

void TfrmMain::UnregisterDeviceChange() {
  if (NotifyDevHandle != 0) platform::UsbDevices().Unsubscribe(NotifyDevHandle);
  NotifyDevHandle = 0;
  if (FDiskNotifyHandle != 0) platform::RemovableDisks().Unsubscribe(FDiskNotifyHandle);
  FDiskNotifyHandle = 0;
}

void TfrmMain::OtherDeviceChanged() { RefreshDiskList(); }

void TfrmMain::RefreshDiskList() { FSDCardBrowser->RefreshDiskList(); }
