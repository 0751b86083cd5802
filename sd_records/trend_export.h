#pragma once
// The trend export: one trend record's points between two times, written
// into the four CSV files Base.csv (channels 0-16), UHarm.csv (17-68),
// IHarm.csv (69-120) and Phase.csv (121-172) of a folder. The data file is
// read once, front to back, and every block read yields its rows of all
// four files, so memory stays bounded however long the record is. The
// files are written under temporary names and take their own names only
// when all four are whole and on the disk: an error or a stop leaves none of
// them behind. (Only the renames themselves come one after another: should
// the system refuse one, the files renamed before it are the new ones.) The
// folder is synced after the last rename, so that the export is not done
// before the new names are on the disk too.
//
// Window-free, and safe on a worker thread: it reads only its arguments.

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/date_time.h"
#include "platform/file_path.h"
#include "platform/text_format.h"

class TTrendRecordState;

// What the user chose in the export dialog.
struct TTrendExportChoice {
  platform::TDateTime Start = 0;
  platform::TDateTime Stop = 0;
  bool Avg = true;
  bool Max = true;
  bool Min = true;
};

enum class TTrendExportResult {
  Done,             // the four files are in place
  Cancelled,        // stopped on request; no file written
  NoRecord,         // the record state is not the data file's folder's, or has no interval
  NoPoints,         // the range holds no point of the record; no file written
  DataFileMissing,  // the data file does not exist
  ReadFailed,       // the data file could not be read over the range
  WriteFailed,      // a file could not be created or written, or the folder synced (Error says why)
};

struct TTrendExportOutcome {
  TTrendExportResult Result = TTrendExportResult::Done;
  QString Error;  // the system's text for WriteFailed
};

// Called on the exporting thread with the points written and the points in
// all: once before the first row, then after about every thousand points
// and after the last; returning false stops the export. May be empty.
using TTrendExportProgress = std::function<bool(int64_t Done, int64_t Total)>;

// Writes the record's points from the one at or before Choice.Start to the
// one at or after Choice.Stop into the four files in Folder, replacing files
// of those names. DataFile is the record's DATA.DAT; Record a copy of the
// state read from its folder; Formats a copy of the user's (the decimal
// separator and the date-time text). The times are those of the record as
// Record read it: should its length file have changed since, only the points
// it still holds of that range are written.
TTrendExportOutcome ExportTrend(const TTrendRecordState& Record, const platform::FilePath& DataFile,
                                const TTrendExportChoice& Choice, const QString& Folder,
                                const platform::CharFormats& Formats,
                                const TTrendExportProgress& Progress);
