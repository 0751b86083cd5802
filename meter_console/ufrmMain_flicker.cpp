// The flicker list: a row per flicker answer, the newest selected and shown.

#include <QDockWidget>
#include <QHeaderView>
#include <QMetaObject>
#include <QTreeView>

#include "meter_console/flicker_list.h"
#include "meter_console/ufrmMain.h"

void TfrmMain::CreateFlickerList() {
  FFlickerModel = new TFlickerModel(this);
  lvFlick = new QTreeView(dpFlicker);
  lvFlick->setObjectName(QStringLiteral("lvFlick"));
  lvFlick->setModel(FFlickerModel);
  lvFlick->setRootIsDecorated(false);
  lvFlick->setItemsExpandable(false);
  // Every row is one line high, so a list of many days lays out quickly.
  lvFlick->setUniformRowHeights(true);
  lvFlick->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvFlick->setSelectionMode(QAbstractItemView::SingleSelection);
  lvFlick->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvFlick->header()->setStretchLastSection(false);
  lvFlick->header()->setSectionsMovable(false);
  constexpr int kWidths[] = {60, 130, 80, 80};
  for (int column = 0; column < 4; ++column) lvFlick->setColumnWidth(column, kWidths[column]);
  dpFlicker->setWidget(lvFlick);
}

void TfrmMain::ProcessFlicker(const uint8_t* Data, std::size_t Len) {
  const std::optional<TFlickerAnswer> answer = ReadFlickerAnswer(Data, Len);
  if (!answer) return;
  // A stamp that is no date raises here, before a row is added.
  const platform::TDateTime time = GetDateTimeFromInt64(answer->Stamp);
  FFlickerModel->Append(time, FlickerSeverityText(answer->Pst, FFormatter),
                        FlickerSeverityText(answer->Plt, FFormatter));
  ShowLastFlickerRow();
}

void TfrmMain::ShowLastFlickerRow() {
  // As an End key pressed in the list: from the event loop, once for all
  // rows added before it runs.
  if (FFlickerEndPosted) return;
  FFlickerEndPosted = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        FFlickerEndPosted = false;
        const int rows = FFlickerModel->rowCount();
        if (rows == 0) return;
        const QModelIndex last = FFlickerModel->index(rows - 1, 0);
        lvFlick->selectionModel()->setCurrentIndex(
            last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        lvFlick->scrollTo(last);
      },
      Qt::QueuedConnection);
}
