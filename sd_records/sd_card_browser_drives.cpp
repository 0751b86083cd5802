// The drive list and the tree of the chosen drive.

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>

#include "platform/busy_cursor.h"
#include "platform/removable_disks.h"
#include "sd_records/card_tree_model.h"
#include "sd_records/sd_card_browser.h"

void TSDCardBrowser::FillDiskListAtShow() {
  QStringList disks;
  platform::GetRemovableDisks(disks);
  if (disks.isEmpty()) return;
  {
    // Filling an empty list chooses its first item by itself; the change
    // event is raised once, below, for that choice.
    const QSignalBlocker quiet(cbbDiskes);
    cbbDiskes->addItems(disks);
    cbbDiskes->setCurrentIndex(0);
  }
  cbbDiskesPropertiesChange();
}

void TSDCardBrowser::RefreshDiskList() {
  QStringList disks;
  platform::GetRemovableDisks(disks);
  QStringList listed;
  for (int i = 0; i < cbbDiskes->count(); ++i) listed << cbbDiskes->itemText(i);
  // Notices come for any mount on the system; most change nothing here.
  if (disks == listed) return;
  const QString chosen = cbbDiskes->currentText();
  {
    const QSignalBlocker quiet(cbbDiskes);
    cbbDiskes->clear();
    cbbDiskes->addItems(disks);
    cbbDiskes->setCurrentIndex(disks.isEmpty() ? -1 : std::max(0, int(disks.indexOf(chosen))));
  }
  // Also when the last drive went: the tree of a card that is gone is cleared.
  if (cbbDiskes->currentText() != chosen) cbbDiskesPropertiesChange();
}

void TSDCardBrowser::cbbDiskesPropertiesChange() { GetSDContent(); }

void TSDCardBrowser::GetSDContent() {
  const QString drive = cbbDiskes->currentText();
  if (drive.isEmpty()) {
    FCardTree->Clear();
    return;
  }
  const platform::BusyCursor busy;
  FCardTree->SetTree(::GetSDContent(drive));
}
