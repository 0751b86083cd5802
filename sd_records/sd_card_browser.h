#pragma once
// The SD card panel: on the left the removable drives and the tree of what
// the chosen drive holds in the meter's card folder, with the size and date
// of the selected entry; on the right the page that shows it: a screenshot,
// an event file or a trend recording. The card is only read.
//
// The main window makes the browser at creation and frees it at
// destruction; the browser owns the panel's widgets. Main thread only: the
// walk and the file reads run in the event handlers, under the busy cursor.
//
// The Event and Trend pages are containers that the event and trend views
// fill; ShowEvent, ShowTrend and the export command are where they hook in.
// The trend export alone runs on a worker thread of its own, which the
// browser cancels and waits for when it is freed.

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/file_path.h"

class QAction;
class QComboBox;
class QDockWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPoint;
class QTabWidget;
class QTreeView;
class QWidget;
class TCardTreeModel;
class TEventView;
class TTrendExportJob;
class TTrendView;
class TValueFormatter;
struct TCardNode;
struct TTrendExportOutcome;

class TSDCardBrowser : public QObject {
  Q_OBJECT

 public:
  // Builds the panel into `dpStore`. `Formatter` is the main window's and
  // outlives the browser.
  TSDCardBrowser(QDockWidget* dpStore, const TValueFormatter& Formatter);
  ~TSDCardBrowser() override;
  TSDCardBrowser(const TSDCardBrowser&) = delete;
  TSDCardBrowser& operator=(const TSDCardBrowser&) = delete;

  const TValueFormatter& Formatter() const { return FFormatter; }

  // --- Steps of the main window ---
  // At show: lists the drives and chooses the first, which builds the tree.
  void FillDiskListAtShow();
  // At show: no tab headers, no page: the detail side starts empty.
  void HideSDDetailTabs();
  // On a notice that drives may have come or gone: lists them again,
  // keeping the chosen drive while it is there. The tree is built again
  // only when the chosen drive changed, and cleared when none is left.
  void RefreshDiskList();

  // --- Drives and tree (sd_card_browser_drives.cpp) ---
  // The drive list's change event: the user's pick or the program's choice.
  void cbbDiskesPropertiesChange();
  // Builds the tree for the chosen drive; clears it when none is chosen.
  void GetSDContent();

  // --- Selection (sd_card_browser_detail.cpp) ---
  // The tree's selection changed; `Node` is the new selection or invalid.
  void tvSDChange(const QModelIndex& Node);
  // Shows page `Show` of the detail side alone; SD_PAGE_NONE hides all.
  void SetPCSDDetailActive(int Show);
  // Fills the size and date boxes for a file or folder.
  void GetFileProperty(const platform::FilePath& FileName);
  // Before the popup opens: false cancels it. It opens for a node whose
  // parent is "TREND" (in any case), its item naming the node.
  bool PopupMenu2Popup();

  // The selected node, or nullptr.
  const TCardNode* SelectedNode() const;

  // --- The event view (Event page) ---
  // Steps of the main window's creation: the event type names and the
  // colours of the event waveforms.
  void InitEventStrs();
  void InitEventWaveformColors();
  // Shows the events of an event file.
  void ShowEvent(const platform::FilePath& FileName);

  // --- The trend view (Trend page) ---
  // A step of the main window's creation: the trend chart's series.
  void InitTrendWaveform();
  // Lists a trend recording and plots its channel 0.
  void ShowTrend(const platform::FilePath& FolderName);

  // --- The trend export ---
  // Exports the selected recording, shown in the Trend page, into a folder
  // the user chooses; one export at a time.
  void miExportTrendClick();

  // Controls, and the tree's model, named as the tests know them.
  QGroupBox* gbFiles = nullptr;
  QComboBox* cbbDiskes = nullptr;
  QTreeView* tvSD = nullptr;
  TCardTreeModel* FCardTree = nullptr;
  QLineEdit* edtSDSize = nullptr;
  QLineEdit* edtSDDate = nullptr;
  QTabWidget* pcSDDetail = nullptr;
  QWidget* tsBMP = nullptr;
  QWidget* tsEvent = nullptr;
  TEventView* FEventView = nullptr;
  QWidget* tsTrend = nullptr;
  TTrendView* FTrendView = nullptr;  // fills tsTrend; holds the record shown last
  QLabel* imgBMP = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* miExportTrend = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateFilesGroup();
  void CreateDetailPages();
  void ShowScreenshot(const platform::FilePath& FileName);
  void PopupAt(const QPoint& GlobalPos);
  void ExportTrendFinished(const TTrendExportOutcome& Outcome, const QString& Folder);

  const TValueFormatter& FFormatter;
  // The panel in the dock, deleted with the browser unless the dock went
  // first.
  QPointer<QWidget> pnlStore;
  QObject* FTreeViewport = nullptr;       // compared with, never used
  TTrendExportJob* FExportJob = nullptr;  // the export running, a child of the browser
};
