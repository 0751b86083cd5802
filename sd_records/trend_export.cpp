#include "sd_records/trend_export.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/number_chars.h"
#include "platform/read_only_file.h"
#include "sd_records/trend_export_files.h"
#include "sd_records/trend_files.h"
#include "sd_records/trend_record_state.h"

namespace {

using Layout = TTrendLayout;

// Points between two reports of progress: a few dozen a second at the
// export's speed, so a stop is felt at once and the caller is not flooded.
constexpr int64_t kReportPoints = 1024;

// Reads the range's points block by block and hands each to the files
// with its own time.
class PointReader {
 public:
  PointReader(const TTrendRecordState& record, const platform::CharFormats& formats,
              TTrendExportFiles& files)
      : record_(record),
        formats_(formats),
        files_(files),
        time_(formats.DateTime.MaxSize(), '\0') {}

  // Points p .. p + count - 1, whose records start at `at` and lie
  // `pointStride` bytes apart, channel after channel `channelStride` apart.
  void Rows(int64_t p, int64_t count, const uint8_t* at, int64_t pointStride,
            int64_t channelStride) {
    for (int64_t k = 0; k < count; ++k, ++p, at += pointStride) {
      char* end =
          formats_.DateTime.Write(time_.data(), time_.data() + time_.size(), record_.PointTime(p));
      files_.WriteRow(std::string_view(time_.data(), static_cast<size_t>(end - time_.data())), at,
                      channelStride);
    }
  }

 private:
  const TTrendRecordState& record_;
  const platform::CharFormats& formats_;
  TTrendExportFiles& files_;
  std::string time_;
};

}  // namespace

TTrendExportOutcome ExportTrend(const TTrendRecordState& Record, const platform::FilePath& DataFile,
                                const TTrendExportChoice& Choice, const QString& Folder,
                                const platform::CharFormats& Formats,
                                const TTrendExportProgress& Progress) {
  return ExportTrendWith(Record, DataFile, Choice, Folder, Formats, Progress,
                         platform::FloatToChars);
}

TTrendExportOutcome ExportTrendWith(const TTrendRecordState& Record,
                                    const platform::FilePath& DataFile,
                                    const TTrendExportChoice& Choice, const QString& Folder,
                                    const platform::CharFormats& Formats,
                                    const TTrendExportProgress& Progress,
                                    TTrendValueText ValueText) {
  const platform::FilePath recordFolder = DataFile.Folder();
  if (!Record.IsReadFrom(recordFolder) || Record.SDTrendTimeInterval() <= 0)
    return {TTrendExportResult::NoRecord, {}};
  if (!platform::Exists(DataFile)) return {TTrendExportResult::DataFileMissing, {}};
  TTrendRange range;
  if (!GetSDTrendRange(Record, recordFolder, Choice.Start, Choice.Stop, range))
    return {TTrendExportResult::ReadFailed, {}};
  // The range's last point is counted back from the length file's last
  // point as it is now, but the chosen stop is a time of the record as it
  // was read: should the length file have grown or shrunk since, the points
  // counted back are not the chosen ones. (A record read without points
  // carries the stop of the record read before it, and ends here empty.)
  range.Last = std::min(range.Last + (Record.PointCount() - range.Layout.T), range.Layout.T - 1);
  const int64_t total = range.Count();
  // Files of the header alone would replace good ones with nothing.
  if (total == 0) return {TTrendExportResult::NoPoints, {}};

  platform::ReadOnlyFile data;
  if (!data.Open(DataFile) || data.Size() < static_cast<uint64_t>(range.NeededFileSize()))
    return {TTrendExportResult::ReadFailed, {}};

  try {
    TTrendExportFiles files(Folder, Choice, Formats.DecimalSeparator, ValueText);
    files.WriteHeader(Record.Profile());
    PointReader reader(Record, Formats, files);
    int64_t done = 0, reported = 0;
    const auto goOn = [&] {
      reported = done;
      return !Progress || Progress(done, total);
    };
    if (!goOn()) return {TTrendExportResult::Cancelled, {}};

    // Full blocks, each read whole: every channel's run of 32 points.
    const int64_t tailFirst = Layout::cBlockPoints * range.Layout.FullBlocks();
    std::vector<uint8_t> buffer(static_cast<size_t>(Layout::cBlockSize));
    int64_t p = range.First;
    while (p <= range.Last && p < tailFirst) {
      const int64_t block = p / Layout::cBlockPoints;
      const int64_t j = p % Layout::cBlockPoints;
      const int64_t count = std::min(Layout::cBlockPoints - j, range.Last - p + 1);
      if (!data.ReadAt(static_cast<uint64_t>(Layout::cBlockSize * block), buffer.data(),
                       buffer.size()))
        return {TTrendExportResult::ReadFailed, {}};
      reader.Rows(p, count, buffer.data() + Layout::cPointSize * j, Layout::cPointSize,
                  Layout::cChannelRun);
      p += count;
      done += count;
      if (done - reported >= kReportPoints && !goOn()) return {TTrendExportResult::Cancelled, {}};
    }
    // Tail records: one read from the first wanted to the last.
    if (p <= range.Last) {
      const int64_t count = range.Last - p + 1;
      buffer.resize(static_cast<size_t>(Layout::cTailRecordSize * count));
      if (!data.ReadAt(static_cast<uint64_t>(range.Layout.PointOffset(p, 0)), buffer.data(),
                       buffer.size()))
        return {TTrendExportResult::ReadFailed, {}};
      reader.Rows(p, count, buffer.data(), Layout::cTailRecordSize, Layout::cPointSize);
      done += count;
    }
    if (done != reported && !goOn()) return {TTrendExportResult::Cancelled, {}};
    files.Commit();
  } catch (const platform::FileError& e) {
    return {TTrendExportResult::WriteFailed, e.Text()};
  }
  return {TTrendExportResult::Done, {}};
}
