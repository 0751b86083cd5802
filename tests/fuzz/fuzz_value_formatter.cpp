// Raw values from the meter through the formatter and the time stamp
// conversion: no input may crash them, write "inf" or "nan", write other
// texts than the formatter did with its former snprintf digit step, or
// give a stamp that does not convert back.
//
// Input: raw single (4), base decimals (4), ratio (4), data-format index
// (1), time stamp (8), then, when 560 bytes follow, a data-format answer.

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "meter_protocol/byte_order.h"
#include "meter_protocol/uTypeDef.h"
#include "meter_protocol/value_formatter.h"
#include "tests/support/snprintf_formatters.h"

namespace {

void Check(bool ok, const char* what, const QString& text = {}) {
  if (ok) return;
  std::fprintf(stderr, "value formatter: %s [%s]\n", what, qPrintable(text));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 21;
  if (size < kHead) return 0;
  const float value = ReadSingleLE(data);
  const int baseDot = static_cast<int32_t>(ReadU32LE(data + 4));
  const float ratio = ReadSingleLE(data + 8);
  const auto format = static_cast<TDataFormatIdx>(static_cast<int8_t>(data[12]));
  const auto stamp = static_cast<int64_t>(ReadU64LE(data + 13));

  TValueFormatter fmt;
  // The meter may send an empty limit text; the creation records have none.
  const bool answered =
      size >= kHead + cDataFormatAnswerSize && fmt.ProcessDataFormat(data + kHead, size - kHead);

  QString unit = QStringLiteral("V");
  const QString text = fmt.GetValueStr(value, baseDot, ratio, format, unit);
  Check(answered || !text.isEmpty(), "empty text");
  Check(!text.contains(QLatin1String("inf"), Qt::CaseInsensitive) &&
            !text.contains(QLatin1String("nan"), Qt::CaseInsensitive),
        "infinity or NaN written", text);
  Check(text.size() < 100, "runaway text", text);
  Check(unit.endsWith(QLatin1Char('V')) && unit.size() <= 2, "unit lost", unit);
  QString previousUnit = QStringLiteral("V");
  const QString previous = testsupport::snprintf_text::ValueFormatter(fmt).GetValueStr(
      value, baseDot, ratio, format, previousUnit);
  Check(text == previous && unit == previousUnit, "text differs from the snprintf formatter", text);

  TSingleEx single;
  single.SetValue(value);
  uint8_t flag;
  GetFloatFromPByte(value, flag);
  Check(single.Invalid() == (flag != cFlagNumber), "validity differs from the raw class");
  const QString previousFloat =
      testsupport::snprintf_text::FloatToStr(value, platform::UserFormats().DecimalSeparator);
  Check(single.Invalid() || single.ToString() == previousFloat,
        "float text differs from the snprintf text", single.ToString());

  QString word;
  GetDataInterval(static_cast<uint32_t>(stamp), word);
  GetEnableTimes(static_cast<uint32_t>(stamp >> 32), word);

  try {
    const platform::TDateTime t = GetDateTimeFromInt64(stamp);
    Check(GetInt64FromeDateTime(t) == stamp / cdTime_100k_ms * cdTime_100k_ms,
          "time stamp does not convert back");
  } catch (const platform::EConvertError&) {
  }
  return 0;
}
