// The measurement list: its rows and how an answer is shown in them.

#include <QDockWidget>
#include <QHeaderView>
#include <QTreeWidget>

#include "meter_console/ufrmMain.h"

// Fills the Meter dock panel with a read-only three-column list, one row per Measure200msRows
// entry, and refreshes it from each decoded answer in ProcessMeasure200msData. The list is built
// once with each row's caption and starting value and unit. Later answers overwrite only the value
// and unit columns, and each row is found by its position. So the rows must stay in the same order
// as the texts Measure200msTexts returns, and there must be at least MEASURE200MS_ROW_COUNT of
// them.
void TfrmMain::CreateMeasure200msList() {
  lvMeasure200msData = new QTreeWidget(dpMeasure200msData);
  lvMeasure200msData->setObjectName(QStringLiteral("lvMeasure200msData"));
  lvMeasure200msData->setColumnCount(3);
  lvMeasure200msData->setHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Unit")});
  lvMeasure200msData->setHeaderHidden(true);
  lvMeasure200msData->setRootIsDecorated(false);
  lvMeasure200msData->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvMeasure200msData->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvMeasure200msData->setColumnWidth(0, 60);
  lvMeasure200msData->setColumnWidth(1, 80);
  lvMeasure200msData->setColumnWidth(2, 50);
  lvMeasure200msData->header()->setStretchLastSection(false);
  for (const TMeasureRow& row : Measure200msRows) {
    auto* item = new QTreeWidgetItem(lvMeasure200msData);
    item->setText(0, QString::fromLatin1(row.Caption));
    item->setText(1, QString::fromLatin1(row.Value));
    item->setText(2, QString::fromLatin1(row.Unit));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignHCenter | Qt::AlignVCenter);
  }
  dpMeasure200msData->setWidget(lvMeasure200msData);
}

void TfrmMain::ProcessMeasure200msData(const uint8_t* Data, std::size_t Len) {
  // When ReadMeasure200msData rejects an answer, the list keeps the values from the last accepted
  // one.
  if (!ReadMeasure200msData(Data, Len, FMeasure200msData)) return;
  // FFormatter is the same formatter whose voltage and current settings each setup answer updates,
  // so these texts follow the ratios the meter last reported.
  const auto texts = Measure200msTexts(FMeasure200msData, FFormatter);
  for (int row = 0; row < MEASURE200MS_ROW_COUNT; ++row) {
    QTreeWidgetItem* item = lvMeasure200msData->topLevelItem(row);
    item->setText(1, texts[row].Value);
    item->setText(2, texts[row].Unit);
  }
}
