#pragma once
// The card tree as the tree view shows it: a read-only model over the tree
// the walk built, so a card of many thousand files costs the view only the
// rows it draws.

#include <QAbstractItemModel>
#include <QIcon>
#include <QMap>

#include "sd_records/card_tree.h"

class TCardTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TCardTreeModel(QObject* parent = nullptr);

  // Shows `Tree` in place of what the model held.
  void SetTree(TCardTree&& Tree);
  void Clear() { SetTree(TCardTree{}); }

  // The node an index stands for; nullptr for an invalid index.
  const TCardNode* Node(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  const std::vector<TCardNode>& ChildrenOf(const QModelIndex& parent) const;
  QIcon Icon(int ImageIndex) const;

  TCardTree FTree;
  mutable QMap<int, QIcon> FIcons;
};
