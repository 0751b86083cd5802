/*
 * Decodes the meter's 16-byte flicker answer, turns a raw severity into the text the list shows,
 * and holds the list's rows in a table model. The answer holds a little-endian 64-bit stamp at
 * offset 0 and two singles at offsets 8 and 12. Severities are written with two decimals and no
 * scale prefix. Rows enter only through Append, which brackets each push with the model's insert
 * notifications so attached views add exactly that row.
 */
#include "meter_console/flicker_list.h"

#include <array>

#include "meter_protocol/byte_order.h"
#include "meter_protocol/value_formatter.h"
#include "platform/text_format.h"

namespace {

constexpr int kColumnCount = 4;
const std::array<QString, kColumnCount> kCaptions = {QStringLiteral("No."),
                                                     QStringLiteral("DateTime"),
                                                     QStringLiteral("Pst"), QStringLiteral("Plt")};

// Severities at or beyond this are no reading the list shows.
constexpr double kSeverityLimit = 20;

// The number on the left, the others centred, captions as their cells.
QVariant Alignment(int column) {
  return int(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
}

}  // namespace

std::optional<TFlickerAnswer> ReadFlickerAnswer(const uint8_t* Data, std::size_t Len) {
  if (Data == nullptr || Len != FLICKER_DATA_LEN) return std::nullopt;
  return TFlickerAnswer{static_cast<int64_t>(ReadU64LE(Data)), ReadSingleLE(Data + 8),
                        ReadSingleLE(Data + 12)};
}

QString FlickerSeverityText(float Raw, const TValueFormatter& Formatter) {
  QString unit;
  // Two decimals, ratio 1, no scale prefix; whatever ends up in unit is not used here.
  QString text = Formatter.GetValueStr(Raw, 2, 1, tfNoScale, unit);
  // The text itself is tested, so a value that rounds up to 20.00 is out.
  double value = 0;
  // A text that does not parse, or reads 0 or less, or reads 20 or more gives "-"; for example
  // "0.00" shows as "-".
  if (!platform::TryStrToFloat(text, value) || value <= 0 || value >= kSeverityLimit)
    return QStringLiteral("-");
  return text;
}

void TFlickerModel::Append(platform::TDateTime Time, QString Pst, QString Plt) {
  // The new row's index is the old count, so with 5 rows the insert announces row 5 alone.
  const int row = static_cast<int>(FRows.size());
  beginInsertRows(QModelIndex(), row, row);
  FRows.push_back({Time, std::move(Pst), std::move(Plt)});
  endInsertRows();
}

int TFlickerModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows and columns, and any valid parent reports none.
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TFlickerModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TFlickerModel::data(const QModelIndex& index, int role) const {
  // Rows past the end give an empty variant; unknown columns fall to the default case below.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::TextAlignmentRole) return Alignment(index.column());
  if (role != Qt::DisplayRole) return {};
  const TRow& row = FRows[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case 0:
      // The number comes from the row's position, not from stored data, so row 0 shows "1".
      return QString::number(index.row() + 1);
    case 1:
      return platform::FormatDateTime(QStringLiteral("yyyy/mm/dd hh:mm:ss"), row.Time);
    case 2:
      return row.Pst;
    case 3:
      return row.Plt;
    default:
      return {};
  }
}

QVariant TFlickerModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal headers exist; vertical headers and sections outside the four columns return
  // an empty variant.
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  if (role == Qt::DisplayRole) return kCaptions[static_cast<std::size_t>(section)];
  if (role == Qt::TextAlignmentRole) return Alignment(section);
  return {};
}
