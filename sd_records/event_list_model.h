#pragma once
// The event list as the list view shows it: a read-only table over the
// events of one file, so a file of thousands of events costs the view only
// the rows it draws.

#include <QAbstractTableModel>

#include "sd_records/event_file.h"
#include "sd_records/event_texts.h"

class TEventListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // `Strs` names the classes; it belongs to the owner and outlives the model.
  explicit TEventListModel(const TEventStrs& Strs, QObject* parent = nullptr);

  // Shows `Events` in place of what the model held.
  void SetEvents(TEventList&& Events);
  const TEventList& Events() const { return FEvents; }
  // The event of `Row`, or nullptr for a row the list does not have.
  const TcdEventListItem_Typedef* Event(int Row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  const TEventStrs& FStrs;
  TEventList FEvents;
};
