// What the selected entry shows: its page, its size and date, the
// screenshot, and the tree's popup menu with the trend export.

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <memory>

#include "platform/busy_cursor.h"
#include "platform/desktop_open.h"
#include "platform/dialogs.h"
#include "platform/text_format.h"
#include "sd_records/card_tree_model.h"
#include "sd_records/event_view.h"
#include "sd_records/screenshot_file.h"
#include "sd_records/sd_card_browser.h"
#include "sd_records/trend_export_job.h"
#include "sd_records/trend_view.h"
#include "sd_records/ufrmExportSet.h"

void TSDCardBrowser::HideSDDetailTabs() {
  pcSDDetail->tabBar()->hide();
  SetPCSDDetailActive(SD_PAGE_NONE);
}

void TSDCardBrowser::SetPCSDDetailActive(int Show) {
  for (int i = 0; i < pcSDDetail->count(); ++i) {
    pcSDDetail->setTabVisible(i, i == Show);
    if (i == Show) pcSDDetail->setCurrentIndex(i);
  }
}

const TCardNode* TSDCardBrowser::SelectedNode() const {
  const QModelIndexList selected = tvSD->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? nullptr : FCardTree->Node(selected.front());
}

void TSDCardBrowser::tvSDChange(const QModelIndex& Node) {
  const TCardNode* node = FCardTree->Node(Node);
  if (node == nullptr) return;
  if (!node->Children.empty()) {
    SetPCSDDetailActive(SD_PAGE_NONE);
    edtSDSize->clear();
    edtSDDate->clear();
    return;
  }
  const platform::FilePath& path = node->Path;
  // A root has no path; an entry may have gone with the card.
  if (path.IsEmpty() || !platform::Exists(path)) return;
  const int page = SDDetailPageOf(path);
  if (page < 0) return;
  SetPCSDDetailActive(page);
  GetFileProperty(path);
  switch (page) {
    case SD_PAGE_BMP:
      ShowScreenshot(path);
      break;
    case SD_PAGE_EVENT:
      ShowEvent(path);
      break;
    case SD_PAGE_TREND:
      ShowTrend(path);
      break;
    default:
      break;
  }
}

void TSDCardBrowser::GetFileProperty(const platform::FilePath& FileName) {
  const std::optional<TFileProperty> property = FileProperty(FileName);
  if (!property) {
    edtSDSize->clear();
    edtSDDate->clear();
    return;
  }
  edtSDSize->setText(QString::number(property->FileSize));
  edtSDDate->setText(platform::DateTimeToStr(property->FileDate));
}

void TSDCardBrowser::ShowScreenshot(const platform::FilePath& FileName) {
  TScreenshotFile file;
  {
    const platform::BusyCursor busy;
    file = ReadScreenshot(FileName);
  }
  if (file.Picture.isNull()) {
    imgBMP->clear();
    // Shown once the selection change is over, not inside it.
    platform::PostApplicationError(file.Error);
    return;
  }
  imgBMP->setPixmap(QPixmap::fromImage(file.Picture));
}

bool TSDCardBrowser::PopupMenu2Popup() {
  const TCardNode* node = SelectedNode();
  if (node == nullptr || node->Parent == nullptr) return false;
  if (node->Parent->Text().compare(QLatin1String("TREND"), Qt::CaseInsensitive) != 0) return false;
  // The item shows the name as it is: an "&" in it marks no accelerator.
  QString name = node->Text();
  name.replace(QLatin1Char('&'), QLatin1String("&&"));
  miExportTrend->setText(QStringLiteral("&Export ") + name);
  return true;
}

void TSDCardBrowser::PopupAt(const QPoint& GlobalPos) {
  if (PopupMenu2Popup()) PopupMenu2->popup(GlobalPos);
}

// --- The event view ---

void TSDCardBrowser::InitEventStrs() { FEventView->InitEventStrs(); }
void TSDCardBrowser::InitEventWaveformColors() { FEventView->InitEventWaveformColors(); }
void TSDCardBrowser::ShowEvent(const platform::FilePath& FileName) {
  FEventView->ShowEvent(FileName);
}

// --- The trend view ---

void TSDCardBrowser::InitTrendWaveform() { FTrendView->InitTrendWaveform(); }
void TSDCardBrowser::ShowTrend(const platform::FilePath& FolderName) {
  FTrendView->ShowTrend(FolderName);
}

// --- The trend export ---

namespace {

void Warn(QWidget* Owner, const QString& Text) {
  platform::MessageBox(Text, platform::MsgType::Warning, platform::MsgButtons::Ok, Owner);
}

const char* const kNoPoints = "The trend record holds no points.";

// The range and statistics the user chose for `Record`, or nothing when he
// cancelled. The dialog is the one frmTrendExportSet names while it is open.
std::optional<TTrendExportChoice> AskTrendExportChoice(QWidget* Owner,
                                                       const TTrendRecordState& Record) {
  frmTrendExportSet = new TfrmTrendExportSet(Owner);
  const std::unique_ptr<TfrmTrendExportSet> dialog(frmTrendExportSet);
  dialog->SetStartTime(Record.SDTrnedTimeStart());
  dialog->SetStopTime(Record.SDTrnedTimeStop());
  std::optional<TTrendExportChoice> choice;
  if (platform::Dialogs().Exec(*dialog) == QDialog::Accepted)
    choice = TTrendExportChoice{dialog->StartTime(), dialog->StopTime(), dialog->cbAvg->isChecked(),
                                dialog->cbMax->isChecked(), dialog->cbMin->isChecked()};
  frmTrendExportSet = nullptr;
  return choice;
}

}  // namespace

void TSDCardBrowser::miExportTrendClick() {
  const TCardNode* node = SelectedNode();
  if (node == nullptr || !node->Children.empty() || FExportJob != nullptr) return;
  // The tree may be built anew while the dialogs below are open: the node
  // is not looked at again, and the record is the one shown now.
  const platform::FilePath folder = node->Path;
  const TTrendRecordState record = FTrendView->Record();
  QWidget* owner = tvSD->window();
  // A folder whose record could not be read leaves the state of the one
  // shown before; its bounds and names are not this folder's.
  if (!record.IsReadFrom(folder) || record.SDTrendTimeInterval() == 0) {
    Warn(owner, QStringLiteral("Failed to open trend files."));
    return;
  }
  // A record without points keeps the stop of the one shown before: the
  // dialog's bounds would not be its own, and an export would write no
  // point.
  if (record.PointCount() == 0) {
    Warn(owner, QString::fromLatin1(kNoPoints));
    return;
  }
  const std::optional<TTrendExportChoice> choice = AskTrendExportChoice(owner, record);
  if (!choice) return;
  const std::optional<QString> target = platform::Dialogs().SelectDirectory(owner);
  if (!target) return;
  const platform::FilePath dataFile = folder.Join("DATA.DAT");
  if (!platform::Exists(dataFile)) {
    Warn(owner, QStringLiteral("The data file not found."));
    return;
  }
  miExportTrend->setEnabled(false);
  FExportJob = new TTrendExportJob(owner, record, dataFile, *choice, *target,
                                   [this, folder = *target](const TTrendExportOutcome& Outcome) {
                                     ExportTrendFinished(Outcome, folder);
                                   });
  FExportJob->setParent(this);
}

void TSDCardBrowser::ExportTrendFinished(const TTrendExportOutcome& Outcome,
                                         const QString& Folder) {
  FExportJob->deleteLater();
  FExportJob = nullptr;
  miExportTrend->setEnabled(true);
  QWidget* owner = tvSD->window();
  switch (Outcome.Result) {
    case TTrendExportResult::Done:
      platform::OpenWithDesktop(Folder);
      platform::MessageBox(QStringLiteral("Succeed to export files."),
                           platform::MsgType::Information, platform::MsgButtons::Ok, owner);
      break;
    case TTrendExportResult::Cancelled:
      break;
    case TTrendExportResult::NoRecord:
      Warn(owner, QStringLiteral("Failed to open trend files."));
      break;
    case TTrendExportResult::NoPoints:
      Warn(owner, QString::fromLatin1(kNoPoints));
      break;
    case TTrendExportResult::DataFileMissing:
      Warn(owner, QStringLiteral("The data file not found."));
      break;
    case TTrendExportResult::ReadFailed:
      Warn(owner, QStringLiteral("Failed to open the data file."));
      break;
    case TTrendExportResult::WriteFailed:
      // As the other exports show a file that cannot be written.
      platform::ShowApplicationError(Outcome.Error);
      break;
  }
}
