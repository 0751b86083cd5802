/*
 * Shows a TEventList as a flat table: one row per event, one column per TEventColumn. Cell texts
 * come from EventListText with FStrs, and header texts from cEventColumnCaptions. SetEvents swaps
 * the list inside a model reset so views drop their old rows.
 */
#include "sd_records/event_list_model.h"

TEventListModel::TEventListModel(const TEventStrs& Strs, QObject* parent)
    : QAbstractTableModel(parent), FStrs(Strs) {}

void TEventListModel::SetEvents(TEventList&& Events) {
  beginResetModel();
  FEvents = std::move(Events);
  endResetModel();
}

const TcdEventListItem_Typedef* TEventListModel::Event(int Row) const {
  // Rows outside the list give nullptr, which data() turns into an empty value.
  if (Row < 0 || static_cast<std::size_t>(Row) >= FEvents.size()) return nullptr;
  return &FEvents[static_cast<std::size_t>(Row)];
}

int TEventListModel::rowCount(const QModelIndex& parent) const {
  // The table is flat, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(FEvents.size());
}

int TEventListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ecColumnCount;
}

QVariant TEventListModel::data(const QModelIndex& index, int role) const {
  // The column is range-checked before the cast to TEventColumn.
  if (role != Qt::DisplayRole || index.column() < 0 || index.column() >= ecColumnCount) return {};
  const TcdEventListItem_Typedef* event = Event(index.row());
  if (event == nullptr) return {};
  return EventListText(*event, static_cast<TEventColumn>(index.column()), FStrs);
}

QVariant TEventListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= ecColumnCount)
    return {};
  return QString::fromLatin1(cEventColumnCaptions[static_cast<std::size_t>(section)]);
}
