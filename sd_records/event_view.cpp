/*
 * Builds the Event page and keeps its charts matched to the list's selection. The constructor puts
 * a QTreeView over TEventListModel and a tab widget with three TWaveform pages into a vertical
 * splitter. ShowEvent loads a file into the model and selects the first row. Every selection
 * change reaches lvEventsChange, which refills the charts and shows the transient page only for
 * class 1. The paint and cursor callbacks store no event of their own: DrawOverlays and
 * ShowReadout look up the selected row again through SelectedEvent each time they run, so they
 * always use the event the list currently shows.
 */
#include "sd_records/event_view.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "charts/uWaveform.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"
#include "sd_records/event_list_model.h"

namespace {

constexpr int kListHeight = 185;
constexpr int kDateWidth = 70;
constexpr int kTimeWidth = 80;
constexpr int kEventWidth = 100;

// The transient chart is the third page that CreateWaveformPages adds, so the order of those calls
// must stay as it is for this index to point at it.
constexpr int kTransientPage = 2;

// Settings the three charts share.
void SetUpWaveform(TWaveform& Chart, int LeftMargin) {
  // DrawOverlays places its texts from Margins().Left, so the overlays move with this left margin:
  // 55 for voltage and 50 for the other two charts.
  Chart.Margins() = platform::ControlMargins{LeftMargin, 25, 10, 25};
  Chart.SetColor(clBlack);
  Chart.SetAxisYAuto(true);
  Chart.SetAxisXLabels(true);
  Chart.SetAxisYLabels(true);
  Chart.SetAxisXLabelIntervalMin(30);
  Chart.SetAxisYLabelIntervalMin(15);
  Chart.SetAxisXIsDatetime(false);
  Chart.SetAxisXFormat(QStringLiteral("%.0f"));
  // EventOverlays reads this pattern back through AxisYFormat() and uses it for the threshold,
  // level and worst texts.
  Chart.SetAxisYFormat(QStringLiteral("%.2f"));
  Chart.SetIndicatorShow(true);
  Chart.SetIndicatorColor(clRed);
  Chart.SetAllowZoom(true);
  Chart.SetShowBaseLine(false);
}

// The stored index of the visible value `Visible` of the chart's main
// series (they differ once the chart is zoomed in), or -1.
int StoredIndex(const TWaveform& Chart, int Visible) {
  const TArrOfInteger& stored = Chart.MainSeries()->YValueIndexs();
  // A cursor outside the visible values gives -1, which EventReadoutText rejects, so the chart
  // keeps its own readout.
  if (Visible < 0 || Visible >= stored.size()) return -1;
  return stored[Visible];
}

}  // namespace

TEventView::TEventView(QWidget* tsEvent, const TValueFormatter& Formatter, QObject* parent)
    : QObject(parent), FFormatter(Formatter) {
  setObjectName(QStringLiteral("EventView"));
  splEvent = new QSplitter(Qt::Vertical, tsEvent);
  splEvent->setObjectName(QStringLiteral("splEvent"));
  // Neither the list nor the chart pages can be dragged down to zero height.
  splEvent->setChildrenCollapsible(false);
  // Both helpers set lvEvents and pcWave, which the addWidget calls below place: the list on top,
  // the charts under it.
  CreateList(splEvent);
  CreateWaveformPages(splEvent);
  splEvent->addWidget(lvEvents);
  splEvent->addWidget(pcWave);
  splEvent->setStretchFactor(1, 1);
  // At the start the charts get twice the list's height, 370 against 185; the stretch factor above
  // gives them any extra height later.
  splEvent->setSizes({kListHeight, kListHeight * 2});
  auto* layout = new QVBoxLayout(tsEvent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splEvent);
}

void TEventView::CreateList(QWidget* Parent) {
  FEventList = new TEventListModel(FEventStrs, this);
  lvEvents = new QTreeView(Parent);
  lvEvents->setObjectName(QStringLiteral("lvEvents"));
  lvEvents->setModel(FEventList);
  lvEvents->setRootIsDecorated(false);
  lvEvents->setItemsExpandable(false);
  lvEvents->setUniformRowHeights(true);
  lvEvents->setAllColumnsShowFocus(true);
  lvEvents->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvEvents->setSelectionMode(QAbstractItemView::SingleSelection);
  lvEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QHeaderView* header = lvEvents->header();
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  header->resizeSection(ecDate, kDateWidth);
  header->resizeSection(ecTime, kTimeWidth);
  header->resizeSection(ecEvent, kEventWidth);
  // The selection model exists only after setModel, so this connect must follow it. With
  // SelectRows, indexes() holds every column of one row, so the first index gives that row. A
  // change that only deselects leaves the charts as they are.
  connect(lvEvents->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& Selected) {
            if (!Selected.isEmpty()) lvEventsChange(Selected.indexes().front().row());
          });
}

// Page is an out parameter that receives the new tab page; tabs are added in call order, and the
// chart is returned.
TWaveform* TEventView::CreateWaveform(QWidget*& Page, const char* PageName, const QString& Caption,
                                      const char* ChartName, int LeftMargin) {
  Page = new QWidget(pcWave);
  Page->setObjectName(QString::fromLatin1(PageName));
  auto* chart = new TWaveform(Page);
  chart->setObjectName(QString::fromLatin1(ChartName));
  SetUpWaveform(*chart, LeftMargin);
  auto* layout = new QVBoxLayout(Page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(chart);
  pcWave->addTab(Page, Caption);
  return chart;
}

void TEventView::CreateWaveformPages(QWidget* Parent) {
  pcWave = new QTabWidget(Parent);
  pcWave->setObjectName(QStringLiteral("pcWave"));
  UWaveform =
      CreateWaveform(tsUWaveform, "tsUWaveform", QStringLiteral("U-Waveform"), "UWaveform", 55);
  IWaveform =
      CreateWaveform(tsIWaveform, "tsIWaveform", QStringLiteral("I-Waveform"), "IWaveform", 50);
  AuxWaveform = CreateWaveform(tsTransWaveform, "tsTransWaveform", QStringLiteral("Trans-Waveform"),
                               "AuxWaveform", 50);
  // The page keeps index 2 while hidden; lvEventsChange shows it again for a transient.
  pcWave->setTabVisible(kTransientPage, false);
  pcWave->setCurrentIndex(0);

  // The voltage chart shares the current chart's handler; both end in DrawOverlays.
  UWaveform->SetOnPaint([this](QObject* Sender) { IWaveformPaint(Sender); });
  IWaveform->SetOnPaint([this](QObject* Sender) { IWaveformPaint(Sender); });
  AuxWaveform->SetOnPaint([this](QObject* Sender) { AuxWaveformPaint(Sender); });
  UWaveform->SetOnIndicatorValueShow(
      [this](QObject* Sender, int Index, QString& ValueStr, bool& Handled) {
        UWaveformIndicatorValueShow(Sender, Index, ValueStr, Handled);
      });
  IWaveform->SetOnIndicatorValueShow(
      [this](QObject* Sender, int Index, QString& ValueStr, bool& Handled) {
        IWaveformIndicatorValueShow(Sender, Index, ValueStr, Handled);
      });
  AuxWaveform->SetOnIndicatorValueShow(
      [this](QObject* Sender, int Index, QString& ValueStr, bool& Handled) {
        AuxWaveformIndicatorValueShow(Sender, Index, ValueStr, Handled);
      });
}

void TEventView::InitEventStrs() { FEventStrs = EventTypeNames(); }

void TEventView::InitEventWaveformColors() {
  UWaveform->MainSeries()->SetColor(clBlue);
  IWaveform->MainSeries()->SetColor(clRed);
  AuxWaveform->MainSeries()->SetColor(clBlue);
}

const TEventList& TEventView::FSDEvnets() const { return FEventList->Events(); }

void TEventView::ShowEvent(const platform::FilePath& FileName) {
  TEventFile file;
  {
    const platform::BusyCursor busy;
    file = ReadEventFile(FileName);
  }
  // The read ran under the busy cursor, which is already gone when the error is posted.
  if (file.Status == TEventFileStatus::Failed) {
    // Shown once the tree's selection change is over, not inside it.
    platform::PostApplicationError(file.Error);
    return;
  }
  // Any status other than Read or Failed keeps the earlier events and the earlier selection.
  if (file.Status != TEventFileStatus::Read) return;
  {
    // The new rows raise no change; selecting the first raises one.
    const QSignalBlocker quiet(lvEvents->selectionModel());
    FEventList->SetEvents(std::move(file.Events));
  }
  // Selecting row 0 raises selectionChanged, which reaches lvEventsChange and fills the charts;
  // with no rows nothing is selected and the charts keep their content.
  if (FEventList->rowCount() > 0)
    lvEvents->selectionModel()->setCurrentIndex(
        FEventList->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

const TcdEventListItem_Typedef* TEventView::SelectedEvent() const {
  const QModelIndexList rows = lvEvents->selectionModel()->selectedRows();
  // The row's Event may still be nullptr, and callers check for it.
  return rows.isEmpty() ? nullptr : FEventList->Event(rows.front().row());
}

void TEventView::lvEventsChange(int Row) {
  const TcdEventListItem_Typedef* event = FEventList->Event(Row);
  if (event == nullptr) return;
  // Class 1 is the class EventTypeNames names TRANSIENT.
  const bool transient = event->Event.EventClass == 1;
  // Read before setTabVisible, because hiding the shown page makes Qt change the current index.
  const bool transientShown = pcWave->currentIndex() == kTransientPage;
  pcWave->setTabVisible(kTransientPage, transient);
  // Qt moves on to the next visible page; the voltage page is the one to
  // come back to.
  if ((!transient && transientShown) || pcWave->currentIndex() < 0) pcWave->setCurrentIndex(0);

  // The voltage chart gets X positions 0 to cEventWaveformPoints-1; the other charts are given Y
  // values only.
  TArrOfDouble positions(cEventWaveformPoints);
  for (int j = 0; j < cEventWaveformPoints; ++j) positions[j] = j;
  // Only the voltage chart starts afresh; the others keep their cursors.
  UWaveform->Clear();
  UWaveform->MainSeries()->AddXYValues(positions, EventWaveValues(*event, TEventWave::Voltage));
  IWaveform->MainSeries()->AddYValues(EventWaveValues(*event, TEventWave::Current));
  // For any other class the transient chart keeps its earlier samples, but its page stays hidden.
  if (transient)
    AuxWaveform->MainSeries()->AddYValues(EventWaveValues(*event, TEventWave::Transient));
}

void TEventView::IWaveformPaint(QObject* Sender) { DrawOverlays(Sender); }

void TEventView::AuxWaveformPaint(QObject* Sender) { DrawOverlays(Sender); }

void TEventView::DrawOverlays(QObject* Sender) {
  const TcdEventListItem_Typedef* event = SelectedEvent();
  auto* chart = qobject_cast<TWaveform*>(Sender);
  // Nothing is drawn while no row is selected or when the sender is not a TWaveform.
  if (event == nullptr || chart == nullptr) return;
  platform::Canvas& canvas = chart->Canvas();
  for (const TEventOverlay& overlay : EventOverlays(event->Event, chart->AxisYFormat())) {
    canvas.font.Color = overlay.Color;
    canvas.TextOut(chart->Margins().Left + overlay.X, 3, overlay.Text);
  }
}

void TEventView::ShowReadout(TEventWave Wave, QObject* Sender, int IndicatorIndex,
                             QString& ValueStr, bool& Handled) {
  const TcdEventListItem_Typedef* event = SelectedEvent();
  auto* chart = qobject_cast<TWaveform*>(Sender);
  if (event == nullptr || chart == nullptr) return;
  const std::optional<QString> text =
      EventReadoutText(*event, Wave, StoredIndex(*chart, IndicatorIndex), FFormatter);
  // Handled stays false when there is no text, so the chart writes its own readout.
  if (!text) return;
  ValueStr = *text;
  Handled = true;
}

void TEventView::UWaveformIndicatorValueShow(QObject* Sender, int IndicatorIndex, QString& ValueStr,
                                             bool& Handled) {
  ShowReadout(TEventWave::Voltage, Sender, IndicatorIndex, ValueStr, Handled);
}

void TEventView::IWaveformIndicatorValueShow(QObject* Sender, int IndicatorIndex, QString& ValueStr,
                                             bool& Handled) {
  ShowReadout(TEventWave::Current, Sender, IndicatorIndex, ValueStr, Handled);
}

void TEventView::AuxWaveformIndicatorValueShow(QObject* Sender, int IndicatorIndex,
                                               QString& ValueStr, bool& Handled) {
  ShowReadout(TEventWave::Transient, Sender, IndicatorIndex, ValueStr, Handled);
}
