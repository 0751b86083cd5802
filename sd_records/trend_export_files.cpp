#include "sd_records/trend_export_files.h"

#include <QDir>
#include <QStringList>

#include "meter_protocol/byte_order.h"
#include "platform/number_chars.h"

namespace {

struct FileOfChannels {
  const char* Name;
  int FirstChannel, EndChannel;
};
constexpr FileOfChannels kFiles[] = {
    {"Base.csv", 0, 17},
    {"UHarm.csv", 17, 69},
    {"IHarm.csv", 69, 121},
    {"Phase.csv", 121, cdNTDDataChSize},
};

}  // namespace

TTrendExportFiles::TTrendExportFiles(const QString& Folder, const TTrendExportChoice& Choice,
                                     std::string_view DecimalSeparator, TTrendValueText ValueText)
    : decimalSeparator_(DecimalSeparator), valueText_(ValueText) {
  const QDir dir(Folder);
  for (size_t i = 0; i < files_.size(); ++i)
    files_[i] = {
        std::make_unique<platform::CsvWriter>(dir.filePath(QString::fromLatin1(kFiles[i].Name))),
        kFiles[i].FirstChannel, kFiles[i].EndChannel};
  if (Choice.Avg) columns_.push_back({"_AVG", offsetof(TcdNTDData_Typedef, avg)});
  if (Choice.Max) columns_.push_back({"_MAX", offsetof(TcdNTDData_Typedef, max)});
  if (Choice.Min) columns_.push_back({"_MIN", offsetof(TcdNTDData_Typedef, min)});
}

void TTrendExportFiles::WriteHeader(const TcdNTDProfile_Typedef& Profile) {
  for (const File& file : files_) {
    file.Csv->Field(QStringLiteral("Time"));
    for (int c = file.FirstChannel; c < file.EndChannel; ++c) {
      const QString name = Profile.CH[c].NameText();
      for (const Column& column : columns_) file.Csv->Field(name + QLatin1String(column.Suffix));
    }
    file.Csv->EndLine();
  }
}

void TTrendExportFiles::WriteRow(std::string_view Time, const uint8_t* Point,
                                 int64_t ChannelStride) {
  const std::size_t maxSize = platform::kMaxFloatChars + decimalSeparator_.size();
  const std::string_view separator = decimalSeparator_;
  for (const File& file : files_) {
    platform::CsvWriter& csv = *file.Csv;
    csv.Field(Time);
    const uint8_t* record = Point + ChannelStride * file.FirstChannel;
    for (int c = file.FirstChannel; c < file.EndChannel; ++c, record += ChannelStride)
      for (const Column& column : columns_)
        csv.FieldBy(maxSize, [&](char* first, char* last) {
          return valueText_(first, last, ReadSingleLE(record + column.Offset), separator);
        });
    csv.EndLine();
  }
}

void TTrendExportFiles::Commit() {
  // All four are on the disk before the first takes its name: a full disk
  // or a failed sync leaves the folder as it was, and a power cut or a
  // pulled stick during the renames leaves no new file beside an old one
  // whose successor was never written.
  for (const File& file : files_) file.Csv->Sync();
  for (const File& file : files_) file.Csv->Commit(platform::SaveFile::Folder::LeftToCaller);
  // Then the folder once, for all four new names (and the folder of any
  // file that is a link to one elsewhere).
  QStringList folders;
  for (const File& file : files_)
    if (!folders.contains(file.Csv->TargetFolder())) folders << file.Csv->TargetFolder();
  for (const QString& folder : folders) platform::SyncFolder(folder);
}
