#pragma once
// The four CSV files of a trend export, written side by side: Base.csv
// (channels 0-16), UHarm.csv (17-68), IHarm.csv (69-120) and Phase.csv
// (121-172). Each point of the record gives one row in every file, so the
// data file is read once. Each file is written under a temporary name until
// Commit; destroyed before, they leave no file behind. Errors throw
// platform::FileError.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "meter_protocol/trend_record.h"
#include "platform/csv_writer.h"
#include "sd_records/trend_export.h"

// The text of one stored single widened to a double, written into
// [first, last) as platform::FloatToChars writes it, which the export uses;
// the benchmark puts a reference in its place.
using TTrendValueText = char* (*)(char* first, char* last, double Value,
                                  std::string_view DecimalSeparator);

class TTrendExportFiles {
 public:
  // Creates the four files in Folder (FileError when one cannot be), with
  // the statistics Choice ticks, in the order AVG, MAX, MIN.
  TTrendExportFiles(const QString& Folder, const TTrendExportChoice& Choice,
                    std::string_view DecimalSeparator, TTrendValueText ValueText);

  // Line 1 of each file: "Time", then per channel and statistic the
  // channel's name and "_AVG", "_MAX" or "_MIN".
  void WriteHeader(const TcdNTDProfile_Typedef& Profile);
  // One point's row in each file: its time text, then the values. Point is
  // the point's record of channel 0; channel c's lies ChannelStride bytes
  // further per channel (a block's channel runs, or one tail record).
  void WriteRow(std::string_view Time, const uint8_t* Point, int64_t ChannelStride);

  // Writes out every file and syncs it, then puts them in place one after
  // another, then syncs the folder.
  void Commit();

 private:
  struct File {
    std::unique_ptr<platform::CsvWriter> Csv;
    int FirstChannel, EndChannel;
  };

  struct Column {
    const char* Suffix;  // of the header
    int Offset;          // in a point record
  };

  std::array<File, 4> files_;
  std::vector<Column> columns_;
  std::string decimalSeparator_;
  TTrendValueText valueText_;
};

// ExportTrend writing its values with ValueText.
TTrendExportOutcome ExportTrendWith(const TTrendRecordState& Record,
                                    const platform::FilePath& DataFile,
                                    const TTrendExportChoice& Choice, const QString& Folder,
                                    const platform::CharFormats& Formats,
                                    const TTrendExportProgress& Progress,
                                    TTrendValueText ValueText);
