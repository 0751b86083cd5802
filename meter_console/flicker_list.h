#pragma once
// The meter's flicker answer and the flicker list, which grows by one row
// per answer (about 8,640 a day) for as long as the window lives. The model
// keeps each row as its time and two short texts, so appending stays cheap
// and a list of many days small; the view and the export read the rows
// through the model.

#include <QAbstractTableModel>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/date_time.h"

class TValueFormatter;

constexpr std::size_t FLICKER_DATA_LEN = 16;

struct TFlickerAnswer {
  int64_t Stamp;  // meter time stamp of the values
  float Pst;      // short-term severity, raw single
  float Plt;      // long-term severity, raw single
};

// Only an answer of exactly 16 parameter bytes is a flicker answer.
std::optional<TFlickerAnswer> ReadFlickerAnswer(const uint8_t* Data, std::size_t Len);

// A severity as the list shows it: its two-decimal text when that text reads
// as a number above 0 and below 20, else "-" (overload, no value, 20.00).
QString FlickerSeverityText(float Raw, const TValueFormatter& Formatter);

// The rows of the flicker list: "No.", "DateTime", "Pst", "Plt".
class TFlickerModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Adds a row behind the others; its number is the row count after it.
  void Append(platform::TDateTime Time, QString Pst, QString Plt);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  struct TRow {
    platform::TDateTime Time;
    QString Pst;
    QString Plt;
  };
  std::vector<TRow> FRows;
};
