/*
 * Converts between meter time stamps and date-time values, turns recording-table indexes into a
 * count with a unit word, and decodes data-format records from little-endian bytes. Both time
 * conversions split the time into four-year cycles that begin with a leap year and use the
 * month-length and day tables from the header for month and day.
 */
#include "meter_protocol/uTypeDef.h"

#include <cstring>

#include "meter_protocol/byte_order.h"

// ---------------------------------------------------------------------------
// Meter time stamp

platform::TDateTime GetDateTimeFromInt64(int64_t src) {
  // A negative stamp has negative time parts; refuse it before any table is
  // indexed with a negative day.
  if (src < 0) throw platform::EConvertError("Invalid argument to time encode");
  // Integer division drops the units below a millisecond: stamp 150 gives 1 ms.
  const int64_t ms = src / cdTime_100k_ms;
  const int MS = static_cast<int>(ms % 1000);
  const int S = static_cast<int>(ms % cdTime_ms_minute / 1000);
  const int N = static_cast<int>(ms % cdTime_ms_Hour / cdTime_ms_minute);
  const int H = static_cast<int>(ms % cdTime_ms_Day / cdTime_ms_Hour);

  int64_t q = ms % cdTime_ms_4Year;
  const int64_t c = ms / cdTime_ms_4Year;
  int64_t Y;
  TMonthDay md;
  // Each cycle begins with its leap year, so a remainder below 366 days lies in year 4c.
  if (q < cdTime_ms_RunYear) {
    Y = 4 * c;
    md = cYearRun[static_cast<size_t>(q / cdTime_ms_Day)];
  } else {
    // Example: a remainder of 400 days leaves 34 after the leap year, so Y is 4c+1 and cYear[34]
    // gives February 4.
    Y = 4 * c + 1;
    q -= cdTime_ms_RunYear;
    // Runs at most twice, since a cycle holds only three common years after the leap one.
    while (q >= cdTime_ms_Year) {
      q -= cdTime_ms_Year;
      ++Y;
    }
    md = cYear[static_cast<size_t>(q / cdTime_ms_Day)];
  }
  // Year 0 comes from a stamp in the first 366 days.
  if (Y < 1 || Y > 9999) throw platform::EConvertError("Invalid argument to date encode");
  return platform::EncodeDate(static_cast<int>(Y), md.Month, md.Day) +
         platform::EncodeTime(H, N, S, MS);
}

int64_t GetInt64FromeDateTime(platform::TDateTime src) {
  const platform::DateTimeParts d = platform::DecodeDateTime(src);
  // r is the year's place in its cycle; r 0 is the leap year.
  const int64_t r = d.Year & 3;
  int64_t t = (d.Year / 4) * cdTime_ms_4Year * cdTime_100k_ms;
  if (r >= 1) t += cdTime_ms_RunYear * cdTime_100k_ms;
  // Years with r 2 or 3 add one or two common years after the leap year: year 2023 adds 366 + 2 ×
  // 365 days to its cycle start.
  if (r >= 2) t += (r - 1) * cdTime_ms_Year * cdTime_100k_ms;
  const auto& lengths = r == 0 ? ccTimeRunYear : ccTimeYear;
  for (int k = 1; k < d.Month; ++k) t += lengths[static_cast<size_t>(k - 1)] * cdTime_ms_Day * cdTime_100k_ms;
  t += ((d.Day - 1) * cdTime_ms_Day + d.Hour * cdTime_ms_Hour + d.Minute * cdTime_ms_minute +
        d.Second * cdTime_ms_secend + d.MilliSecond) *
       cdTime_100k_ms;
  return t;
}

// ---------------------------------------------------------------------------
// Recording tables

uint64_t GetDataInterval(uint32_t indx, QString& _Unit) {
  if (indx >= Data_Interval.size()) {
    _Unit.clear();
    return 0;
  }
  const uint64_t v = Data_Interval[indx];
  // The unit follows the size and the count is truncated: 120 s gives 2 Minute, 7200 s gives 2
  // Hour.
  if (v < 60) {
    _Unit = QStringLiteral("Second");
    return v;
  }
  if (v < 3600) {
    _Unit = QStringLiteral("Minute");
    return v / 60;
  }
  _Unit = QStringLiteral("Hour");
  return v / 3600;
}

uint64_t GetEnableTimes(uint32_t indx, QString& _Unit) {
  const uint64_t v = indx < Enable_Times.size() ? Enable_Times[indx] : 0;
  if (v == 0) {
    _Unit.clear();
    return 0;
  }
  if (v < 60) {
    _Unit = QStringLiteral("Minute");
    return v;
  }
  // 300 minutes gives 5 Hour; 1440 gives 1 Day.
  if (v < 1440) {
    _Unit = QStringLiteral("Hour");
    return v / 60;
  }
  _Unit = QStringLiteral("Day");
  return v / 1440;
}

// ---------------------------------------------------------------------------
// Data formats

TcdGUI_DispFloteSetup_TypDef TcdGUI_DispFloteSetup_TypDef::FromBytes(const uint8_t* p) {
  TcdGUI_DispFloteSetup_TypDef r;
  // Offsets follow the struct layout: bytes 6 and 7 are padding and skipped, and the singles are
  // read little-endian.
  r.Type_ = p[0];
  r.AutoScaleEn = p[1];
  r.LimitEn = p[2];
  r.scaleNum = static_cast<char>(p[3]);
  std::memcpy(r.scaleChar, p + 4, 2);
  r.UpperLimit = ReadSingleLE(p + 8);
  r.LowerLimit = ReadSingleLE(p + 12);
  std::memcpy(r.LimitCharP, p + 16, 4);
  std::memcpy(r.LimitCharM, p + 20, 4);
  r.deleteZero = p[24];
  r.ScaleShow = p[25];
  r.dataIsSclaed = p[26];
  r.backup = p[27];
  return r;
}

QString LimitCharText(const char (&chars)[4]) {
  // Without a zero byte all four characters are used.
  const char* end = static_cast<const char*>(std::memchr(chars, 0, 4));
  return QString::fromLatin1(chars, end ? end - chars : 4);
}
