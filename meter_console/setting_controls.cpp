#include "meter_console/setting_controls.h"

#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Wide enough for "100.0000:1" and the longest list item; with the longest
// label and a unit the page fits the left-hand column.
constexpr int kControlWidth = 104;
constexpr int kUnitWidth = 18;
constexpr int kPanelMargin = 4;

// A page scrolls up and down where the window leaves it less height than it
// needs, so that the window fits a small laptop's screen; the column it
// stands in keeps the page's width.
class PageScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

  QSize minimumSizeHint() const override {
    QSize hint = QScrollArea::minimumSizeHint();
    if (widget() != nullptr) hint.setWidth(widget()->minimumSizeHint().width());
    return hint;
  }
};

// Hands a wheel event on when the watched control has no focus.
class WheelOnlyWithFocus : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel && !static_cast<QWidget*>(watched)->hasFocus()) {
      // Not taken: the application passes it on to the parents.
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QWidget* MakeSettingPanel(QDockWidget* Dock, const char* Name) {
  auto* scroller = new PageScrollArea(Dock);
  scroller->setObjectName(Dock->objectName() + QStringLiteral("Scroll"));
  // Where the page fits, nothing but the page shows.
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);
  scroller->setWidgetResizable(true);
  // The page takes the viewport's width also where the vertical bar takes a
  // few pixels of the column's spare room: a sideways bar for those would
  // only hide a row.
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* container = new QWidget(scroller);
  container->setObjectName(Dock->objectName() + QStringLiteral("Container"));
  container->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  scroller->setWidget(container);
  Dock->setWidget(scroller);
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
  LeaveWheelToPage(Control);
  grid->addWidget(label, row, 0);
  grid->addWidget(Control, row, 1);
  // An empty unit still takes its column where the page has units, so the
  // control keeps the spacing before it.
  if (!Unit.isEmpty() || grid->columnMinimumWidth(2) > 0)
    grid->addWidget(new QLabel(Unit, Group), row, 2);
}

void LeaveWheelToPage(QWidget* Control) {
  // A turn of the wheel gives it no focus either.
  if (Control->focusPolicy() == Qt::WheelFocus) Control->setFocusPolicy(Qt::StrongFocus);
  Control->installEventFilter(new WheelOnlyWithFocus(Control));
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
