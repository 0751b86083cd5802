#pragma once
// Building blocks of the two settings pages: captioned groups of labelled
// rows, the lists, and showing a field value in a list.

#include <QString>
#include <QStringList>

class QComboBox;
class QDockWidget;
class QGroupBox;
class QWidget;

// The panel of a settings page, named `Name`, at the top of `Dock`: its
// groups stand in a column, one below the other, which scrolls where the
// dock is less tall than the page.
QWidget* MakeSettingPanel(QDockWidget* Dock, const char* Name);
// A group box below the others on `Panel`, its rows in a grid of label,
// control and unit. On a page with units every group keeps room for one,
// so the controls of all groups line up.
QGroupBox* AddSettingGroup(QWidget* Panel, const QString& Title, bool Units = false);
// One row: the label, the control, and the unit behind it (none if empty).
void AddSettingRow(QGroupBox* Group, const QString& Label, QWidget* Control,
                   const QString& Unit = {});

// A wheel turned over `Control` while the user is not in it goes to the
// page behind, which scrolls: the pages send each change to the meter at
// once, and a page scrolled by the wheel must not change what it passes.
void LeaveWheelToPage(QWidget* Control);

// A list of `Items`; an editable one also takes any text the user types.
QComboBox* MakeSettingList(QWidget* Parent, const char* Name, const QStringList& Items,
                           bool Editable = false);

// Chooses `Position` (-1: nothing) without the change reaching the list's
// handlers: a value shown from the meter is not the user's change.
void ShowListPosition(QComboBox* List, int Position);
