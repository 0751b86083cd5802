#pragma once
// The meter's USB serial port: finds the meter among the USB serial
// interfaces by vendor and product id, opens it, writes frames to it, hands
// every chunk it receives to one callback from a read thread of its own, and
// reports the meter's arrival and removal. It moves bytes and knows nothing
// of frames.
//
// Threads: make the port, Open, Close and the device notices on the main
// thread; OnReceiveData runs on the read thread; Send from any thread.

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;
class TCOMPort;

namespace platform {
class PollSignal;
class SerialDevice;
class UsbDeviceSource;
enum class UsbChange;
}  // namespace platform

// Received bytes: valid only during the call.
using TReadEvent = std::function<void(const std::uint8_t* Data, std::uint32_t Len)>;
using TPortNotifyEvent = std::function<void(TCOMPort* Sender)>;

inline constexpr std::uint32_t DATALEN = 4096;

// What the log says when the meter's node cannot be opened: the node and,
// for the two causes a user can mend, what to do about it. `Error` is an
// errno value.
QString OpenFailureHint(const QString& Node, int Error);

class TReadThread {
 public:
  // Starts the thread at once; throws std::system_error when it cannot.
  explicit TReadThread(TCOMPort* Port);
  // Waits for the thread to end; set the port's close event first.
  ~TReadThread();
  TReadThread(const TReadThread&) = delete;
  TReadThread& operator=(const TReadThread&) = delete;

  void Terminate() { FTerminated = true; }

 private:
  void Execute();
  void ReceiveChar(bool& lineGone);

  TCOMPort* FPort;
  std::array<std::uint8_t, DATALEN> FRecBuff{};
  std::atomic<bool> FTerminated{false};
  std::thread FThread;
};

class TCOMPort {
 public:
  // Uses the process-wide USB device source (platform::UsbDevices()), which
  // must outlive the port.
  TCOMPort(QObject* Owner, std::uint32_t VID, std::uint32_t PID);
  ~TCOMPort();
  TCOMPort(const TCOMPort&) = delete;
  TCOMPort& operator=(const TCOMPort&) = delete;

  // Enumerates afresh; stores and returns the first matching interface path,
  // or an empty one.
  QString GetDevicePath();
  bool CheckForID(const QString& DevicePath) const;

  // False when already open, with no path, or when the line cannot be
  // opened or its read thread started; a line that cannot be opened is
  // named on stderr with the reason.
  bool Open();
  // Writes all `Len` bytes; false when the port is not open (or closes
  // meanwhile) or the line took nothing in four attempts. Frames from
  // different threads go out whole, one after the other.
  bool Send(const std::uint8_t* Buff, std::uint32_t Len);
  bool Close();

  bool Actived() const { return FActived; }
  bool Pause() const { return FPause; }
  void SetPause(bool Value) { FPause = Value; }
  QString DevicePath() { return GetDevicePath(); }

  const TReadEvent& OnReceiveData() const { return FReceiveData; }
  // Waits for a call of the old callback in progress, so once it returns
  // the old one runs no more; do not call it holding a lock the callback takes.
  void SetOnReceiveData(TReadEvent Value);
  const TPortNotifyEvent& OnAfterOpen() const { return FOnAfterOpen; }
  void SetOnAfterOpen(TPortNotifyEvent Value) { FOnAfterOpen = std::move(Value); }
  const TPortNotifyEvent& OnArrival() const { return FOnArrival; }
  void SetOnArrival(TPortNotifyEvent Value) { FOnArrival = std::move(Value); }
  const TPortNotifyEvent& OnRemoval() const { return FOnRemoval; }
  void SetOnRemoval(TPortNotifyEvent Value) { FOnRemoval = std::move(Value); }
  const TPortNotifyEvent& OnBeforeClose() const { return FOnBeforeClose; }
  void SetOnBeforeClose(TPortNotifyEvent Value) { FOnBeforeClose = std::move(Value); }
  const TPortNotifyEvent& OnAfterClose() const { return FOnAfterClose; }
  void SetOnAfterClose(TPortNotifyEvent Value) { FOnAfterClose = std::move(Value); }

 private:
  friend class TReadThread;

  void RegisterDeviceChange();
  void UnregisterDeviceChange();
  void DeviceChange(platform::UsbChange Change, const QString& InterfacePath);
  // The read thread's copy of OnReceiveData.
  void CallReadEvent(const std::uint8_t* Data, std::uint32_t Len);

  std::uint32_t FVID;
  std::uint32_t FPID;
  std::atomic<bool> FActived{false};
  QString FDevicePath;
  TReadEvent FReceiveData;
  std::unique_ptr<TReadThread> FReadThread;
  platform::UsbDeviceSource* FDevices;  // stands in for the notification window
  int NotifyDevHandle = 0;
  [[maybe_unused]] QObject* FOWner;  // kept as given; nothing reads it
  TPortNotifyEvent FOnRemoval, FOnArrival, FOnBeforeClose, FOnAfterOpen, FOnAfterClose;
  std::atomic<bool> FPause{false};

  // The open line and the read side: one set per port.
  std::unique_ptr<platform::SerialDevice> FDevice;
  std::unique_ptr<platform::PollSignal> CloseEvent;
  std::mutex FReadEventLock;
  TReadEvent ReadEvent;
  // Held by Send while it writes and by Open/Close while they change the
  // line, so a closed descriptor number is never written.
  std::mutex FSendLock;
};
