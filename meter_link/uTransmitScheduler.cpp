#include "meter_link/uTransmitScheduler.h"

#include <algorithm>

#include "platform/message_timer.h"

namespace {

// How often a switched-off scheduler looks whether it has been switched on,
// and how long a scheduler with nothing to send sleeps between looks.
constexpr int kIdleWaitMs = 1000;

}  // namespace

// ---- TSchedulerThread ----

TSchedulerThread::TSchedulerThread(TTransmitScheduler* Owner)
    : FOwner(Owner), FThread([this] { Execute(); }) {}

TSchedulerThread::~TSchedulerThread() {
  Terminate();
  if (FThread.joinable()) FThread.join();
}

void TSchedulerThread::Execute() {
  TTransmitScheduler& owner = *FOwner;
  int tWait = TTransmitScheduler::DELAY;
  while (!FTerminated) {
    if (!owner.FActived) {
      if (owner.FThreadCloseEvent.Wait(kIdleWaitMs)) break;
      continue;
    }
    // A release, or the time-out, lets the next pack go.
    if (platform::WaitForAny({&owner.FThreadCloseEvent, &owner.FRunEvent}, tWait) == 0) break;

    bool empty;
    {
      platform::CriticalSectionLock lock(owner.FCritical);
      empty = owner.FTransList.empty();
    }
    if (empty) {
      // Every pack rests in the waiting list (or none was added): the first
      // one back goes out after the pause without a release. Sleep until a
      // pack arrives rather than test again and again.
      tWait = 0;
      if (platform::WaitForAny({&owner.FThreadCloseEvent, &owner.FPackEvent}, kIdleWaitMs) == 0)
        break;
      continue;
    }

    if (owner.FThreadCloseEvent.Wait(owner.FInterval)) break;
    if (!SendOne()) {
      tWait = 0;  // emptied during the pause
      continue;
    }
    tWait = TTransmitScheduler::DELAY;
  }
  FEnded.Set();
}

bool TSchedulerThread::SendOne() {
  TTransmitScheduler& owner = *FOwner;
  platform::CriticalSectionLock lock(owner.FCritical);
  std::vector<TDataPack*>& list = owner.FTransList;
  if (list.empty()) return false;
  if (FListIndex >= list.size()) FListIndex = 0;
  TDataPack* pack = list[FListIndex];
  if (owner.FOnRunNext) owner.FOnRunNext(pack->Data, pack->Length);

  // The callback runs under the lock, which it may enter again; should it
  // have changed the list, the pack is looked for where it now is.
  if (FListIndex >= list.size() || list[FListIndex] != pack) {
    const auto at = std::find(list.begin(), list.end(), pack);
    if (at == list.end()) return true;
    FListIndex = static_cast<std::uint16_t>(at - list.begin());
  }
  const auto advance = [&] {
    if (static_cast<long long>(FListIndex) >= static_cast<long long>(list.size()) - 1)
      FListIndex = 0;
    else
      ++FListIndex;
  };
  if (pack->IsOnce) {
    // The index stays: it now names the pack that followed.
    list.erase(list.begin() + FListIndex);
  } else if (pack->Interval > 0) {
    pack->IntervalRemain = pack->Interval;
    owner.FWaitList.push_back(pack);
    list.erase(list.begin() + FListIndex);
    // Advances all the same: the pack that slid into the freed place waits
    // for the next pass.
    advance();
  } else {
    advance();
  }
  return true;
}

// ---- TTransmitScheduler ----

TTransmitScheduler::TTransmitScheduler() {
  FSchedulerThread = std::make_unique<TSchedulerThread>(this);
  FTimer = std::make_unique<platform::MessageTimer>();
  FTimer->SetInterval(1);
  FTimer->SetOnTimer([this] { OnTimer(); });
  FTimer->SetEnabled(FActived);
}

TTransmitScheduler::~TTransmitScheduler() {
  FTimer.reset();
  FSchedulerThread->Terminate();
  FThreadCloseEvent.Set();
  FSchedulerThread->WaitFor(1000);
  FSchedulerThread.reset();
}

void TTransmitScheduler::Add(TDataPack* AData) {
  {
    platform::CriticalSectionLock lock(FCritical);
    FTransList.push_back(AData);
  }
  FPackEvent.Set();
}

void TTransmitScheduler::Remove(TDataPack* AData) {
  platform::CriticalSectionLock lock(FCritical);
  std::vector<TDataPack*>& list = AData->IntervalRemain > 0 ? FWaitList : FTransList;
  const auto at = std::find(list.begin(), list.end(), AData);
  if (at != list.end()) list.erase(at);
}

void TTransmitScheduler::SetActived(bool Value) {
  if (Value == FActived) return;
  {
    // Waits for a send in progress: once switched off, a send callback that
    // looks at Actived() sees false.
    platform::CriticalSectionLock lock(FCritical);
    FActived = Value;
  }
  FTimer->SetEnabled(Value);
}

void TTransmitScheduler::SetOnRunNext(TRunNextEvent Value) {
  platform::CriticalSectionLock lock(FCritical);
  FOnRunNext = std::move(Value);
}

void TTransmitScheduler::OnTimer() {
  bool returned = false;
  {
    platform::CriticalSectionLock lock(FCritical);
    for (std::size_t i = 0; i < FWaitList.size();) {
      TDataPack* pack = FWaitList[i];
      if (pack->IntervalRemain > 0) {
        --pack->IntervalRemain;
        ++i;
        continue;
      }
      // Due: back to the head, and the next one sent.
      FTransList.insert(FTransList.begin(), pack);
      FWaitList.erase(FWaitList.begin() + static_cast<std::ptrdiff_t>(i));
      FSchedulerThread->FListIndex = 0;
      returned = true;
    }
  }
  if (returned) FPackEvent.Set();
}

std::vector<TDataPack*> TTransmitScheduler::TransList() {
  platform::CriticalSectionLock lock(FCritical);
  return FTransList;
}

std::vector<TDataPack*> TTransmitScheduler::WaitList() {
  platform::CriticalSectionLock lock(FCritical);
  return FWaitList;
}

std::uint16_t TTransmitScheduler::ListIndex() {
  platform::CriticalSectionLock lock(FCritical);
  return FSchedulerThread->FListIndex;
}
