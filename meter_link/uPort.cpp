/*
 * Implements the meter's USB serial port. The constructor subscribes to device notices and stores
 * the first enumerated interface whose path carries the configured VID_ and PID_ hex ids. Open
 * opens that interface's node, makes a close signal and starts a read thread, which polls the line
 * and passes each buffer read to the receive callback. Send, Open and Close share FSendLock. Close
 * sets the signal before destroying the thread, so that both the poll and a waiting write wake.
 */
#include "meter_link/uPort.h"

#include <QtGlobal>
#include <cerrno>
#include <system_error>

#include "platform/dialogs.h"
#include "platform/serial_device.h"
#include "platform/usb_devices.h"

namespace {

// Bound of one wait of the read thread and of one write attempt.
constexpr int kWaitMs = 1000;
// Write attempts that took nothing before Send gives up.
constexpr int kMaxIdleWrites = 4;

// The 4 characters after `tag`, read as hexadecimal; -1 when they are not.
long long IdAfter(const QString& path, const QString& tag, bool& found) {
  const qsizetype at = path.indexOf(tag);
  found = at >= 0;
  if (!found) return -1;
  // A path that ends early yields fewer digits: "VID_12" reads as 0x12.
  const QString digits = path.mid(at + tag.size(), 4);
  if (digits.isEmpty()) return -1;
  // Only uppercase hex digits pass, which is why CheckForID uppercases the path first; "VID_12G4"
  // gives -1.
  for (const QChar c : digits)
    if (!c.isDigit() && !(c >= QLatin1Char('A') && c <= QLatin1Char('F'))) return -1;
  bool ok = false;
  const long long value = digits.toLongLong(&ok, 16);
  return ok ? value : -1;
}

}  // namespace

QString OpenFailureHint(const QString& Node, int Error) {
  QString reason;
  switch (Error) {
    case EACCES:
    case EPERM:
      reason = QStringLiteral(
          "no permission; the udev rule 70-kqv71a.rules is not installed (see the README)");
      break;
    case EBUSY:
      reason = QStringLiteral("busy; another program holds the line");
      break;
    default:
      // Any other errno gets the standard text, such as ENOENT's "No such file or directory".
      reason = QString::fromStdString(std::generic_category().message(Error));
      break;
  }
  return QStringLiteral("Cannot open the meter's line %1: %2.").arg(Node, reason);
}

// ---- TReadThread ----

TReadThread::TReadThread(TCOMPort* Port) : FPort(Port), FThread([this] { Execute(); }) {}

TReadThread::~TReadThread() {
  Terminate();
  if (FThread.joinable()) FThread.join();
}

void TReadThread::Execute() {
  using platform::SerialDevice;
  // After a hang-up the line reports itself on every poll; from then on only
  // the close event is waited for, while the removal notice is on its way.
  bool watchDevice = true;
  while (!FTerminated) {
    // Signalled returns at once without looking at FTerminated; this is how Close stops the
    // thread.
    switch (FPort->FDevice->WaitReadable(*FPort->CloseEvent, kWaitMs, watchDevice)) {
      case SerialDevice::WaitResult::Signalled:
        return;
      case SerialDevice::WaitResult::Readable: {
        bool lineGone = false;
        ReceiveChar(lineGone);
        if (lineGone) watchDevice = false;
        break;
      }
      case SerialDevice::WaitResult::HungUp:
        watchDevice = false;
        break;
      case SerialDevice::WaitResult::TimedOut:
      case SerialDevice::WaitResult::Failed:
        break;
    }
  }
}

void TReadThread::ReceiveChar(bool& lineGone) {
  // Everything queued, one buffer at a time.
  for (;;) {
    // Drains the line in chunks of up to DATALEN bytes until Read returns 0.
    const long count = FPort->FDevice->Read(FRecBuff.data(), FRecBuff.size());
    if (count < 0) {
      lineGone = true;
      return;
    }
    if (count == 0) return;
    // While paused, the bytes are still read and then dropped, so they do not pile up.
    if (!FPort->FPause) FPort->CallReadEvent(FRecBuff.data(), static_cast<std::uint32_t>(count));
  }
}

// ---- TCOMPort ----

TCOMPort::TCOMPort(QObject* Owner, std::uint32_t VID, std::uint32_t PID)
    : FVID(VID),
      FPID(PID),
      FDevices(&platform::UsbDevices()),
      FOWner(Owner),
      FDevice(std::make_unique<platform::SerialDevice>()) {
  RegisterDeviceChange();
  // With no meter attached the path stays empty, and Open fails until an arrival notice fills it.
  GetDevicePath();
}

TCOMPort::~TCOMPort() {
  Close();
  UnregisterDeviceChange();
}

QString TCOMPort::GetDevicePath() {
  FDevicePath.clear();
  for (const QString& path : FDevices->Interfaces()) {
    if (CheckForID(path)) {
      FDevicePath = path;
      break;
    }
  }
  return FDevicePath;
}

bool TCOMPort::CheckForID(const QString& DevicePath) const {
  const QString path = DevicePath.toUpper();
  bool found = false;
  // Both tags must appear. An unreadable id is -1, which never equals a 32-bit id, so the
  // interface does not match.
  const long long vid = IdAfter(path, QStringLiteral("VID_"), found);
  if (!found) return false;
  const long long pid = IdAfter(path, QStringLiteral("PID_"), found);
  if (!found) return false;
  return vid == static_cast<long long>(FVID) && pid == static_cast<long long>(FPID);
}

bool TCOMPort::Open() {
  if (FActived || FDevicePath.isEmpty()) return false;
  {
    std::lock_guard lock(FSendLock);
    const QString node = platform::InterfaceNode(FDevicePath);
    if (!FDevice->Open(node)) {
      // The user sees the caller's "Failed to open USB."; the log says why.
      qWarning("%s", qPrintable(OpenFailureHint(node, FDevice->OpenError())));
      return false;
    }
    // The signal is made only after the line opened. If the signal is not valid, the open is
    // undone.
    CloseEvent = std::make_unique<platform::PollSignal>();
    if (!CloseEvent->Valid()) {
      CloseEvent.reset();
      FDevice->Close();
      return false;
    }
  }
  try {
    FReadThread = std::make_unique<TReadThread>(this);
  } catch (const std::system_error& error) {
    platform::MessageBox(QString::number(error.code().value()), platform::MsgType::Plain);
    std::lock_guard lock(FSendLock);
    FDevice->Close();
    CloseEvent.reset();
    return false;
  }
  // Set only once the thread is running, so the thread may deliver data before OnAfterOpen runs.
  FActived = true;
  if (FOnAfterOpen) FOnAfterOpen(this);
  return true;
}

bool TCOMPort::Send(const std::uint8_t* Buff, std::uint32_t Len) {
  std::lock_guard lock(FSendLock);
  if (!FDevice->IsOpen() || !CloseEvent || CloseEvent->IsSet()) return false;
  std::uint32_t written = 0;
  int idleAttempts = 0;
  while (written < Len) {
    const std::size_t count =
        FDevice->WriteAttempt(Buff + written, Len - written, kWaitMs, *CloseEvent);
    if (count == 0) {
      // Closing meanwhile ends the send at once.
      if (CloseEvent->IsSet() || ++idleAttempts >= kMaxIdleWrites) return false;
      continue;
    }
    written += static_cast<std::uint32_t>(count);
  }
  return true;
}

bool TCOMPort::Close() {
  if (!FActived) return true;
  if (FOnBeforeClose) FOnBeforeClose(this);
  // Wakes the read thread and any Send waiting for room.
  CloseEvent->Set();
  // Joins the thread, which needs the signal already set. The line is closed afterwards under the
  // lock, so a Send in progress finishes first.
  FReadThread.reset();
  {
    std::lock_guard lock(FSendLock);
    FDevice->Close();
    CloseEvent.reset();
  }
  FActived = false;
  if (FOnAfterClose) FOnAfterClose(this);
  return true;
}

void TCOMPort::SetOnReceiveData(TReadEvent Value) {
  // The getter's copy is stored unlocked; only the copy the read thread calls is guarded.
  FReceiveData = Value;
  std::lock_guard lock(FReadEventLock);
  ReadEvent = std::move(Value);
}

void TCOMPort::CallReadEvent(const std::uint8_t* Data, std::uint32_t Len) {
  std::lock_guard lock(FReadEventLock);
  if (ReadEvent) ReadEvent(Data, Len);
}

void TCOMPort::RegisterDeviceChange() {
  // Subscribes once; a handle of 0 means no subscription.
  if (NotifyDevHandle != 0) return;
  NotifyDevHandle = FDevices->Subscribe(
      [this](platform::UsbChange change, const QString& path) { DeviceChange(change, path); });
}

void TCOMPort::UnregisterDeviceChange() {
  if (NotifyDevHandle == 0) return;
  FDevices->Unsubscribe(NotifyDevHandle);
  NotifyDevHandle = 0;
}

void TCOMPort::DeviceChange(platform::UsbChange Change, const QString& InterfacePath) {
  // Notices for other devices are ignored.
  if (!CheckForID(InterfacePath)) return;
  if (Change == platform::UsbChange::Removal) {
    FDevicePath.clear();
    if (FOnRemoval) FOnRemoval(this);
  } else {
    // Arrival enumerates afresh instead of taking InterfacePath as given.
    GetDevicePath();
    if (FOnArrival) FOnArrival(this);
  }
}
