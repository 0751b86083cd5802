#include "meter_console/setting_controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Wide enough for "100.0000:1" and the longest list item.
constexpr int kControlWidth = 112;
constexpr int kUnitWidth = 18;

}  // namespace

QGroupBox* AddSettingGroup(QVBoxLayout* Page, const QString& Title, bool Units) {
  auto* group = new QGroupBox(Title, Page->parentWidget());
  auto* grid = new QGridLayout(group);
  grid->setColumnStretch(0, 1);
  if (Units) grid->setColumnMinimumWidth(2, kUnitWidth);
  Page->addWidget(group);
  return group;
}

void AddSettingRow(QGroupBox* Group, const QString& Label, QWidget* Control, const QString& Unit) {
  auto* grid = static_cast<QGridLayout*>(Group->layout());
  // An empty grid still counts one row.
  const int row = grid->count() == 0 ? 0 : grid->rowCount();
  auto* label = new QLabel(Label, Group);
  label->setBuddy(Control);
  Control->setFixedWidth(kControlWidth);
  grid->addWidget(label, row, 0);
  grid->addWidget(Control, row, 1);
  // An empty unit still takes its column where the page has units, so the
  // control keeps the spacing before it.
  if (!Unit.isEmpty() || grid->columnMinimumWidth(2) > 0)
    grid->addWidget(new QLabel(Unit, Group), row, 2);
}

QComboBox* MakeSettingList(QWidget* Parent, const char* Name, const QStringList& Items,
                           bool Editable) {
  auto* list = new QComboBox(Parent);
  list->setObjectName(QString::fromLatin1(Name));
  list->addItems(Items);
  list->setMaxVisibleItems(20);
  if (Editable) {
    list->setEditable(true);
    // What the user types is a value to send, never a new item, and is not
    // completed to an item behind the user's back.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
  }
  return list;
}

void ShowListPosition(QComboBox* List, int Position) {
  const QSignalBlocker quiet(List);
  List->setCurrentIndex(Position);
}
