/*
 * Simulates the meter on top of the line. The line's reader thread passes each parsed PC frame to
 * OnFrame, which, under the mutex, picks queued parameters first and otherwise the stored record
 * cut to any set length; it also logs setup-field and clock writes. Answer wraps the parameters in
 * a meter frame and applies the one-shot corruption and prepend settings. It then writes the frame
 * at once or appends timed chunks to pending_, which the Writer thread drains in order. All
 * settings and records are guarded by mutex_, so tests may change them while frames arrive.
 */
#include "tests/support/fake_meter.h"

#include <algorithm>

#include "meter_protocol/byte_order.h"
#include "meter_protocol/uTypeDef.h"

namespace testsupport {

// Any command outside these eight gives 0, and a record made from that size is empty.
std::size_t FakeMeter::RecordSize(std::uint8_t command) {
  switch (command) {
    case kSetupData:
      return 588;
    case kDataFormat:
      return 560;
    case kDateTime:
      return 8;
    case kMeasure:
      return 160;
    case kHarmonics:
      return 1248;
    case kInterharmonics:
      return 416;
    case kStatus:
      return 8;
    case kFlicker:
      return 16;
    default:
      return 0;
  }
}

FakeMeter::FakeMeter() {
  // Each readable command starts with a zeroed record of its size, so a read is answered before a
  // test sets anything. The next lines overwrite status, clock and flicker.
  for (std::uint8_t command : {kSetupData, kDataFormat, kDateTime, kMeasure, kHarmonics,
                               kInterharmonics, kStatus, kFlicker})
    records_[command] = Bytes(RecordSize(command), 0);
  // A meter that is neither recording nor in multimeter mode, with its
  // clock set.
  const std::int64_t noon = MeterStamp(2024, 5, 17, 12, 0, 0);
  records_[kStatus] = StatusRecord(0, 0, 1);
  records_[kDateTime] = ClockRecord(noon);
  records_[kFlicker] = FlickerRecord(noon, 0, 0);
  // The writer starts before the hook is installed, so chunks queued by the first answer already
  // have a consumer.
  writer_ = std::thread([this] { Writer(); });
  line_.SetFrameHook([this](const PcFrame& frame) { OnFrame(frame); });
}

FakeMeter::~FakeMeter() {
  // Cleared first so that frames arriving from now on no longer reach OnFrame while the writer is
  // being stopped.
  line_.SetFrameHook(nullptr);
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the writer cannot miss it between checking stopping_ and starting to
    // wait.
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
}

void FakeMeter::SetRecord(std::uint8_t command, Bytes record) {
  std::lock_guard lock(mutex_);
  records_[command] = std::move(record);
}

Bytes FakeMeter::Record(std::uint8_t command) const {
  std::lock_guard lock(mutex_);
  const auto record = records_.find(command);
  // An unknown command gives an empty record, and the lookup does not insert one.
  return record == records_.end() ? Bytes{} : record->second;
}

void FakeMeter::QueueAnswers(std::uint8_t command, std::vector<Bytes> records) {
  std::lock_guard lock(mutex_);
  auto& queue = queued_[command];
  // Appends, so answers queued by earlier calls are still used first.
  for (Bytes& record : records) queue.push_back(std::move(record));
}

void FakeMeter::SetSilent(bool silent) {
  std::lock_guard lock(mutex_);
  silent_ = silent;
}

void FakeMeter::SetAcknowledge(bool acknowledge) {
  std::lock_guard lock(mutex_);
  acknowledge_ = acknowledge;
}

void FakeMeter::SetAckDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  ackDelay_ = delay;
}

void FakeMeter::SetAnswerDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  answerDelay_ = delay;
}

void FakeMeter::SetChunks(std::size_t bytes, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  chunkBytes_ = bytes;
  chunkDelay_ = delay;
}

void FakeMeter::PrependToNextAnswer(std::uint8_t command, Bytes extraPayload) {
  std::lock_guard lock(mutex_);
  prepend_[command] = std::move(extraPayload);
}

void FakeMeter::CorruptChecksums(std::uint8_t command, int count) {
  std::lock_guard lock(mutex_);
  // Replaces any remaining count rather than adding to it. Each corrupted answer lowers it by one.
  corrupt_[command] = count;
}

void FakeMeter::SetAnswerLength(std::uint8_t command, std::optional<std::size_t> parameterBytes) {
  std::lock_guard lock(mutex_);
  // nullopt erases the entry, so answers carry the full record again.
  if (parameterBytes)
    answerLength_[command] = *parameterBytes;
  else
    answerLength_.erase(command);
}

std::vector<std::uint8_t> FakeMeter::Commands() const {
  std::vector<std::uint8_t> commands;
  for (const PcFrame& frame : line_.Frames())
    commands.push_back(frame.payload.empty() ? 0xFF : frame.payload[0]);
  return commands;
}

std::size_t FakeMeter::CountOf(std::uint8_t command) const {
  const auto commands = Commands();
  return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
}

bool FakeMeter::WaitForCommand(std::uint8_t command, std::size_t count,
                               std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Waits in slices of at most 50 ms. FrameCount is read after CountOf, so a frame arriving
    // between the two would otherwise go unseen until the deadline.
    if (CountOf(command) >= count) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // The line signals each frame; wait for the next one.
    line_.WaitForFrames(
        line_.FrameCount() + 1,
        std::min(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now),
                 std::chrono::milliseconds(50)));
  }
}

std::vector<FakeMeter::ParamWrite> FakeMeter::ParamWrites() const {
  std::lock_guard lock(mutex_);
  return paramWrites_;
}

std::vector<std::int64_t> FakeMeter::ClockWrites() const {
  std::lock_guard lock(mutex_);
  return clockWrites_;
}

void FakeMeter::OnFrame(const PcFrame& frame) {
  // A frame without a command byte gets no answer.
  if (frame.payload.empty()) return;
  const std::uint8_t command = frame.payload[0];
  std::chrono::milliseconds delay{0};
  Bytes parameters;
  {
    std::lock_guard lock(mutex_);
    if (silent_) return;
    switch (command) {
      case kSetup:
        // A kSetup frame is answered with empty parameters after the ack delay, or not at all when
        // acknowledgements are off.
        if (!acknowledge_) return;
        delay = ackDelay_;
        break;
      case kSetParam:
        // Payload layout: the command byte, one byte left unread, a 4-byte little-endian offset in
        // bytes 2 to 5, then the value. Offset bytes 10 02 00 00 give 528.
        if (frame.payload.size() >= 6) {
          ParamWrite write{};
          for (int i = 0; i < 4; ++i)
            write.offset |= std::uint32_t{frame.payload[2 + i]} << (8 * i);
          write.value.assign(frame.payload.begin() + 6, frame.payload.end());
          // As the meter does, it keeps the field; a write beyond the
          // record changes nothing.
          Bytes& setup = records_[kSetupData];
          // Widening to 64 bits keeps offset plus size from wrapping. Offset 586 with 3 bytes ends
          // at 589, which is more than 588, so the record is left untouched, but the write is
          // still logged.
          if (std::uint64_t{write.offset} + write.value.size() <= setup.size())
            std::copy(write.value.begin(), write.value.end(),
                      setup.begin() + static_cast<std::ptrdiff_t>(write.offset));
          paramWrites_.push_back(std::move(write));
        }
        break;
      case kSetTime:
        // The stamp is read from payload bytes 2 to 9. Shorter frames are not logged, yet like
        // setup-field writes they are answered with empty parameters.
        if (frame.payload.size() >= 10)
          clockWrites_.push_back(static_cast<std::int64_t>(ReadU64LE(frame.payload.data() + 2)));
        break;
      default: {
        auto queued = queued_.find(command);
        // A queued answer wins over the record, and SetAnswerLength does not apply to it.
        if (queued != queued_.end() && !queued->second.empty()) {
          parameters = std::move(queued->second.front());
          queued->second.pop_front();
          delay = answerDelay_;
          break;
        }
        const auto record = records_.find(command);
        // A command with no record, such as kReset unless a test set one, gets no answer.
        if (record == records_.end()) return;
        parameters = record->second;
        const auto length = answerLength_.find(command);
        // resize pads with zeros when the set length is longer than the record.
        if (length != answerLength_.end()) parameters.resize(length->second, 0);
        delay = answerDelay_;
        break;
      }
    }
  }
  // Called outside the lock: Answer may write to the line directly and takes mutex_ itself.
  Answer(command, std::move(parameters), delay);
}

void FakeMeter::Answer(std::uint8_t command, Bytes parameters, std::chrono::milliseconds delay) {
  // Sized up front: GCC 12 at -O3 misreads a range insert behind a
  // two-byte vector as a write past it.
  Bytes payload(2 + parameters.size());
  payload[0] = command;
  payload[1] = 1;
  std::copy(parameters.begin(), parameters.end(), payload.begin() + 2);
  // The frame is built before the lock is taken, and corruption and prepending then work on its
  // full bytes.
  Bytes bytes = FakeMeterLine::MeterFrame(payload);

  std::unique_lock lock(mutex_);
  auto corrupt = corrupt_.find(command);
  if (corrupt != corrupt_.end() && corrupt->second > 0) {
    --corrupt->second;
    // Flips bits in the last byte, the checksum's high byte, so the checksum is wrong while both
    // lengths stay valid.
    bytes.back() ^= 0x5A;
  }
  auto extra = prepend_.find(command);
  if (extra != prepend_.end()) {
    // The extra payload gets a frame of its own placed first, so both frames go out in one write.
    // Erasing the entry limits it to this answer.
    Bytes joined = FakeMeterLine::MeterFrame(extra->second);
    joined.insert(joined.end(), bytes.begin(), bytes.end());
    bytes = std::move(joined);
    prepend_.erase(extra);
  }

  // An answer due now, with nothing queued before it, goes out at once.
  if (delay.count() == 0 && chunkBytes_ == 0 && pending_.empty() && !writerBusy_) {
    lock.unlock();
    line_.SendRaw(bytes, std::chrono::seconds(2));
    return;
  }
  // Chunks go out in the order they were made: a later answer never
  // overtakes the rest of an earlier one.
  auto due = std::chrono::steady_clock::now() + delay;
  // The due time is moved back to the last pending chunk, so a shorter delay still queues behind.
  // A 25-byte frame with 10-byte chunks 5 ms apart becomes chunks of 10, 10 and 5 bytes, due at
  // due, due+5 ms and due+10 ms.
  if (!pending_.empty()) due = std::max(due, pending_.back().due);
  const std::size_t chunk = chunkBytes_ == 0 ? bytes.size() : chunkBytes_;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    const auto end = std::min(bytes.size(), at + chunk);
    pending_.push_back({due, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(end))});
    due += chunkDelay_;
  }
  wake_.notify_all();
}

void FakeMeter::Writer() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Checked first after every wake, so the destructor's notify ends the thread even with chunks
    // still pending.
    if (stopping_) return;
    if (pending_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const auto due = pending_.front().due;
    // wait_until can return early on a notify or spuriously, so the loop checks the front again.
    if (std::chrono::steady_clock::now() < due) {
      wake_.wait_until(lock, due);
      continue;
    }
    Pending chunk = std::move(pending_.front());
    pending_.pop_front();
    writerBusy_ = true;
    lock.unlock();
    // Sent without the lock, so OnFrame and the setters do not block on a slow write. The 2-second
    // timeout bounds the write.
    line_.SendRaw(chunk.bytes, std::chrono::seconds(2));
    lock.lock();
    writerBusy_ = false;
  }
}

Bytes ClockRecord(std::int64_t stamp) {
  Bytes record(8, 0);
  WriteU64LE(record.data(), static_cast<std::uint64_t>(stamp));
  return record;
}

Bytes StatusRecord(std::uint8_t recording, std::uint8_t eventing, std::uint8_t notMultimeter) {
  Bytes record(8, 0);
  record[0] = recording;
  record[1] = eventing;
  // Byte 2 and bytes 4 to 7 stay 0.
  record[3] = notMultimeter;
  return record;
}

Bytes FlickerRecord(std::int64_t stamp, float pst, float plt) {
  Bytes record(16, 0);
  WriteU64LE(record.data(), static_cast<std::uint64_t>(stamp));
  WriteSingleLE(record.data() + 8, pst);
  WriteSingleLE(record.data() + 12, plt);
  return record;
}

std::int64_t MeterStamp(int year, int month, int day, int hour, int minute, int second) {
  return GetInt64FromeDateTime(platform::EncodeDate(year, month, day) +
                               platform::EncodeTime(hour, minute, second, 0));
}

}  // namespace testsupport
