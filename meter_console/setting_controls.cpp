#include "meter_console/setting_controls.h"

#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Wide enough for "100.0000:1" and the longest list item; with the longest
// label and a unit the page fits the left-hand column.
constexpr int kControlWidth = 104;
constexpr int kUnitWidth = 18;
constexpr int kPanelMargin = 4;

}  // namespace

QWidget* MakeSettingPanel(QDockWidget* Dock, const char* Name) {
  auto* container = new QWidget(Dock);
  container->setObjectName(Dock->objectName() + QStringLiteral("Container"));
  Dock->setWidget(container);
  auto* column = new QVBoxLayout(container);
  column->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
  auto* panel = new QWidget(container);
  panel->setObjectName(QString::fromLatin1(Name));
  column->addWidget(panel);
  column->addStretch();
  (new QVBoxLayout(panel))->setContentsMargins(0, 0, 0, 0);
  return panel;
}

QGroupBox* AddSettingGroup(QWidget* Panel, const QString& Title, bool Units) {
  auto* group = new QGroupBox(Title, Panel);
  auto* grid = new QGridLayout(group);
  grid->setColumnStretch(0, 1);
  if (Units) grid->setColumnMinimumWidth(2, kUnitWidth);
  Panel->layout()->addWidget(group);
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
