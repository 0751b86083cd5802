// The SD card panel's controls and their lifetime.

#include "sd_records/sd_card_browser.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "sd_records/card_tree_model.h"
#include "sd_records/event_view.h"
#include "sd_records/trend_export_job.h"
#include "sd_records/trend_view.h"

namespace {

constexpr int kFilesWidth = 240;

// Read-only, right-aligned boxes for the size and date of the selected entry.
QLineEdit* ReadOnlyBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setReadOnly(true);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return box;
}

// Tabs take indexes in call order: BMP 0, Event 1, Trend 2.
QWidget* Page(QTabWidget* pages, const char* name, const QString& caption) {
  auto* page = new QWidget(pages);
  page->setObjectName(QString::fromLatin1(name));
  pages->addTab(page, caption);
  return page;
}

}  // namespace

TSDCardBrowser::TSDCardBrowser(QDockWidget* dpStore, const TValueFormatter& Formatter)
    : FFormatter(Formatter) {
  setObjectName(QStringLiteral("SDCardBrowser"));
  auto* splitter = new QSplitter(Qt::Horizontal, dpStore);
  splitter->setObjectName(QStringLiteral("pnlStore"));
  splitter->setChildrenCollapsible(false);
  // Stored before the two Create calls, because they use pnlStore as the parent of gbFiles and
  // pcSDDetail.
  pnlStore = splitter;
  CreateFilesGroup();
  CreateDetailPages();
  splitter->addWidget(gbFiles);
  splitter->addWidget(pcSDDetail);
  splitter->setStretchFactor(1, 1);
  // The files group starts 240 wide and the detail pages 720; only the detail side grows with the
  // panel.
  splitter->setSizes({kFilesWidth, kFilesWidth * 3});
  dpStore->setWidget(splitter);
}

TSDCardBrowser::~TSDCardBrowser() {
  // An export still running stops before the widgets it reports to go.
  delete FExportJob;
  // If the dock has already deleted the panel, the QPointer is null and this delete does nothing.
  delete pnlStore;
}

void TSDCardBrowser::CreateFilesGroup() {
  gbFiles = new QGroupBox(QStringLiteral(" Files "), pnlStore);
  gbFiles->setObjectName(QStringLiteral("gbFiles"));

  cbbDiskes = new QComboBox(gbFiles);
  cbbDiskes->setObjectName(QStringLiteral("cbbDiskes"));
  cbbDiskes->setEditable(false);
  cbbDiskes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The signal fires when the user picks a drive and also when the program changes the index, and
  // both go through cbbDiskesPropertiesChange.
  connect(cbbDiskes, &QComboBox::currentIndexChanged, this,
          [this] { cbbDiskesPropertiesChange(); });
  auto* drivesLabel = new QLabel(QStringLiteral("Drivers:"), gbFiles);
  drivesLabel->setBuddy(cbbDiskes);

  FCardTree = new TCardTreeModel(this);
  tvSD = new QTreeView(gbFiles);
  tvSD->setObjectName(QStringLiteral("tvSD"));
  tvSD->setModel(FCardTree);
  tvSD->setHeaderHidden(true);
  tvSD->setUniformRowHeights(true);
  tvSD->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvSD->setSelectionMode(QAbstractItemView::SingleSelection);
  tvSD->setContextMenuPolicy(Qt::CustomContextMenu);
  // The popup works on the selected node: a right click must not move the
  // selection to the node under the mouse.
  FTreeViewport = tvSD->viewport();
  FTreeViewport->installEventFilter(this);
  connect(tvSD, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupAt(tvSD->viewport()->mapToGlobal(pos)); });
  connect(tvSD->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndexList selected = tvSD->selectionModel()->selectedIndexes();
    // A cleared selection passes an invalid index, which tvSDChange receives as no selection.
    const QModelIndex node = selected.isEmpty() ? QModelIndex() : selected.front();
    // A selected folder is opened so that its contents show.
    if (node.isValid()) tvSD->expand(node);
    tvSDChange(node);
  });

  // The menu is a child of the tree and is deleted with it.
  PopupMenu2 = new QMenu(tvSD);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  miExportTrend = PopupMenu2->addAction(QStringLiteral("&Export Trend"));
  miExportTrend->setObjectName(QStringLiteral("miExportTrend"));
  connect(miExportTrend, &QAction::triggered, this, [this] { miExportTrendClick(); });

  edtSDSize = ReadOnlyBox(gbFiles, "edtSDSize");
  edtSDDate = ReadOnlyBox(gbFiles, "edtSDDate");

  auto* drives = new QHBoxLayout;
  drives->addWidget(drivesLabel);
  drives->addWidget(cbbDiskes, 1);
  auto* boxes = new QGridLayout;
  boxes->addWidget(new QLabel(QStringLiteral("Size: "), gbFiles), 0, 0);
  boxes->addWidget(edtSDSize, 0, 1);
  boxes->addWidget(new QLabel(QStringLiteral("Date:"), gbFiles), 1, 0);
  boxes->addWidget(edtSDDate, 1, 1);
  auto* layout = new QVBoxLayout(gbFiles);
  layout->addLayout(drives);
  layout->addWidget(tvSD, 1);
  layout->addLayout(boxes);
}

void TSDCardBrowser::CreateDetailPages() {
  pcSDDetail = new QTabWidget(pnlStore);
  pcSDDetail->setObjectName(QStringLiteral("pcSDDetail"));
  pcSDDetail->setDocumentMode(true);
  tsBMP = Page(pcSDDetail, "tsBMP", QStringLiteral("BMP"));
  tsEvent = Page(pcSDDetail, "tsEvent", QStringLiteral("Event"));
  tsTrend = Page(pcSDDetail, "tsTrend", QStringLiteral("Trend"));
  // The view is a child of the browser, and the widgets it builds go into tsEvent.
  FEventView = new TEventView(tsEvent, FFormatter, this);
  // Channels are read from the recording selected in the tree.
  FTrendView = new TTrendView(tsTrend, [this] {
    const TCardNode* node = SelectedNode();
    // A node with children gives an empty path, so the trend view reads channels only from a node
    // without children.
    return node != nullptr && node->Children.empty() ? node->Path : platform::FilePath();
  });

  // The screenshot at its own size, centred; a larger one is cut at the
  // edges rather than widening the panel.
  imgBMP = new QLabel(tsBMP);
  imgBMP->setObjectName(QStringLiteral("imgBMP"));
  imgBMP->setAlignment(Qt::AlignCenter);
  // The Ignored policy keeps the picture's size from resizing the label or the panel.
  imgBMP->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto* layout = new QVBoxLayout(tsBMP);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(imgBMP);
}

bool TSDCardBrowser::eventFilter(QObject* watched, QEvent* event) {
  const bool press =
      event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  // Right-button presses and double-clicks on the tree are swallowed so the selection stays put.
  // The context menu comes through customContextMenuRequested instead, so the popup still opens.
  if (press && watched == FTreeViewport &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    return true;
  return QObject::eventFilter(watched, event);
}
