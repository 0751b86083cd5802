// The main window's side of the conversation with the meter: the polled
// reads, the user's commands, the received frames and their decoding.

#include <QtGlobal>
#include <cstring>
#include <exception>
#include <vector>

#include "meter_protocol/byte_order.h"
#include "meter_console/ufrmMain.h"
#include "meter_link/uPort.h"

// --- Decode thread ----------------------------------------------------------

TWindowThread::TWindowThread(TfrmMain* Owner, platform::Event* CloseEvent,
                             platform::Event* UpdateEvent)
    : FOwner(Owner), FHandles{CloseEvent, UpdateEvent} {
  FThread = std::thread([this] { Execute(); });
}

TWindowThread::~TWindowThread() {
  FHandles[0]->Set();
  FCaller.Release();
  if (FThread.joinable()) FThread.join();
}

void TWindowThread::Execute() {
  for (;;) {
    const int signalled = platform::WaitForAny({FHandles[0], FHandles[1]}, platform::kInfinite);
    if (signalled == 0) break;
    if (signalled == 1) FCaller.Call([owner = FOwner] { owner->DecodeData(); });
  }
  FEnded.Set();
}

// --- Polled reads -----------------------------------------------------------

namespace {

struct TLoopRead {
  TUSBCmd Command;
  uint64_t Interval;  // scheduler ticks to rest after each send
};

// The setup, data-format, clock and status reads come back about every two
// seconds, the flicker read about every ten; the measurement, harmonics and
// interharmonics reads cycle back to back.
constexpr std::array<TLoopRead, 8> kLoopReads = {{
    {cmdGetSetupData, 200},
    {cmdGetDataFormat, 200},
    {cmdGetDateTime, 200},
    {cmdGet200msData, 0},
    {cmdGet200msHarmData, 0},
    {cmdGet200msiHarmData, 0},
    {cmdGetSystemStatus, 200},
    {cmdGetFlicker, 1000},
}};

}  // namespace

void TfrmMain::InitLoopPackDatas() {
  for (int i = 0; i < kLoopPackCount; ++i) {
    const uint8_t payload[2] = {static_cast<uint8_t>(kLoopReads[i].Command),
                                static_cast<uint8_t>(USBRead)};
    InitOnePackData(FLoopFrames[i].data(), kLoopFrameLength, 1, 0, sizeof payload, payload);
    TDataPack& pack = FLoopPacks[i];
    pack.Length = kLoopFrameLength;
    pack.Data = FLoopFrames[i].data();
    pack.IsOnce = false;
    pack.Interval = kLoopReads[i].Interval;
    FTransmitScheduler->Add(&pack);
  }
}

// --- Sending ----------------------------------------------------------------

void TfrmMain::OnTransmitSchedulerRunNext(const uint8_t* Data, uint32_t Len) {
  // A release that came after the poll was switched off (the answer to the
  // last poll, decoded during the disconnect wait) sends nothing: once the
  // disconnect command is out, only the handshake may follow. Switching off
  // waits for a send in progress, so nothing slips past this look.
  if (!FTransmitScheduler->Actived() || !FPort->Actived()) return;
  // Polls (this thread) and commands (main thread) reach the port whole:
  // Send writes one frame at a time.
  FPort->Send(Data, Len);
}

void TfrmMain::SendCommand(TUSBCmd cmd, TUSBRW RW, const uint8_t* pData, uint16_t Len) {
  const uint32_t frameLength = uint32_t{Len} + DATA_HEADER_LEN + 2 + DATA_CHECKSUM_LEN;
  if (frameLength > 0xFFFF) return;  // no frame can carry it
  std::vector<uint8_t> payload(size_t{Len} + 2);
  payload[0] = static_cast<uint8_t>(cmd);
  payload[1] = static_cast<uint8_t>(RW);
  if (pData != nullptr && Len > 0) std::memcpy(payload.data() + 2, pData, Len);
  std::vector<uint8_t> frame(frameLength);
  InitOnePackData(frame.data(), static_cast<uint16_t>(frameLength), 0, 0,
                  static_cast<uint16_t>(Len + 2), payload.data());
  // Set before the frame goes out: the acknowledgement may be read before
  // Send returns.
  if (pData != nullptr && Len > 0) FLastCMDData = pData[0];
  FPort->Send(frame.data(), frameLength);
}

void TfrmMain::SetParam(uint32_t Offset, const uint8_t* pData, int32_t DataLen) {
  if (DataLen < 0 || DataLen > 0xFFFF - 4) return;
  std::vector<uint8_t> buffer(size_t(DataLen) + 4);
  WriteU32LE(buffer.data(), Offset);
  if (pData != nullptr && DataLen > 0) std::memcpy(buffer.data() + 4, pData, size_t(DataLen));
  SendCommand(cmdSetParam, USBWrite, buffer.data(), static_cast<uint16_t>(DataLen + 4));
}

// --- Receiving (read thread) ------------------------------------------------

void TfrmMain::ReceiveData(const uint8_t* Data, uint32_t Len) { FReceiveBuff.KickData(Data, Len); }

void TfrmMain::FrameReceived(TReceivedFrame&& Frame) {
  if (Frame.Data.empty()) return;
  switch (Frame.Data[0]) {
    case cmdSetup:
      // Acknowledges the connect or disconnect command just sent.
      if (Frame.Data.size() >= 2 && Frame.Data[1] == USBWrite) {
        const uint8_t last = FLastCMDData;
        if (last == 0x00) {
          FCmdEvent->Set();
        } else if (last == 0xFF) {
          FCmdEvent->Set();
          FTransmitScheduler->RunNext();
        }
      }
      return;
    case cmdReset:
      FTransmitScheduler->RunNext();
      return;
    default: {
      // Queued, not replaced: the answer to a user command may complete
      // while a polled answer still waits to be decoded.
      std::lock_guard lock(FDecodeLock);
      FDecodeQueue.push_back(std::move(Frame));
    }
      FUpdateWindowEvent->Set();
      return;
  }
}

void TfrmMain::DropQueuedFrames() {
  std::lock_guard lock(FDecodeLock);
  FDecodeQueue.clear();
}

// --- Decoding (main thread) -------------------------------------------------

void TfrmMain::InitDecoders() {
  FDecoders[cmdGet200msData] = &TfrmMain::ProcessMeasure200msData;
  FDecoders[cmdGet200msHarmData] = &TfrmMain::ProcessMeasure200msHarmData;
  FDecoders[cmdGet200msiHarmData] = &TfrmMain::ProcessMeasure200msiHarmData;
  FDecoders[cmdGetDataFormat] = &TfrmMain::ProcessDataFormat;
  FDecoders[cmdGetSetupData] = &TfrmMain::ProcessSetupData;
  FDecoders[cmdSetParam] = &TfrmMain::ProcessSetParam;
  FDecoders[cmdGetFlicker] = &TfrmMain::ProcessFlicker;
  FDecoders[cmdGetDateTime] = &TfrmMain::ProcessGetDateTime;
  FDecoders[cmdGetSystemStatus] = &TfrmMain::ProcessSystemStatusData;
}

void TfrmMain::DecodeData() {
  for (;;) {
    TReceivedFrame frame;
    {
      std::lock_guard lock(FDecodeLock);
      if (FDecodeQueue.empty()) return;
      frame = std::move(FDecodeQueue.front());
      FDecodeQueue.pop_front();
    }
    DecodeOne(frame);
    if (FPort->Actived()) FTransmitScheduler->RunNext();
  }
}

void TfrmMain::DecodeOne(const TReceivedFrame& Frame) {
  // Too short to carry a command and its read/write byte: not decoded.
  if (Frame.Data.size() < 2 || Frame.Data[1] != USBWrite) return;
  const uint8_t command = Frame.Data[0];
  const TAnswerDecoder decoder = FDecoders[command];
  if (decoder == nullptr) return;
  // A decoder that raises ends that answer only; the poll goes on. The
  // error is noted once per kind of answer, never as a box per poll.
  try {
    (this->*decoder)(Frame.Data.data() + 2, Frame.Data.size() - 2);
  } catch (const std::exception& error) {
    if (!FDecodeErrorReported[command]) {
      FDecodeErrorReported[command] = true;
      qWarning("Answer %d not decoded: %s", int(command), error.what());
    }
  } catch (...) {
    if (!FDecodeErrorReported[command]) {
      FDecodeErrorReported[command] = true;
      qWarning("Answer %d not decoded", int(command));
    }
  }
}

void TfrmMain::ProcessDataFormat(const uint8_t* Data, std::size_t Len) {
  FFormatter.ProcessDataFormat(Data, Len);
}

void TfrmMain::ProcessSetParam(const uint8_t* /*Data*/, std::size_t /*Len*/) {}
