#pragma once
// What the Trend page's property list says about a recording: its number,
// start and stop, duration, interval, whether it stopped normally and how
// many points it holds. Window-free.

#include <QString>
#include <array>

#include "platform/file_path.h"

class TTrendRecordState;

struct TTrendPropertyRow {
  const char* Caption;
  const char* Initial;  // shown before any recording is read
};

inline constexpr int TREND_PROPERTY_ROW_COUNT = 7;
// The row whose "False" is shown in red bold.
inline constexpr int TREND_ROW_NORMAL_STOP = 5;
extern const std::array<TTrendPropertyRow, TREND_PROPERTY_ROW_COUNT> TrendPropertyRows;

// The stop time of a recording without points.
inline constexpr const char* cNoTrendTime = "--/--/-- --:--:--";

// The values of the rows for the recording `Record` read from `FolderName`
// (its full path, without a trailing separator). The number is the folder's
// name without its first character; dates are in the user's locale, the
// time left out at exactly midnight.
std::array<QString, TREND_PROPERTY_ROW_COUNT> TrendPropertyTexts(
    const platform::FilePath& FolderName, const TTrendRecordState& Record);
