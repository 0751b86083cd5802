// The harmonics and interharmonics panels: each a page control of spectrum
// lists beside a bar chart, the lists' rows, and how an answer is shown in
// them.

#include <QDockWidget>
#include <QHeaderView>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstring>

#include "charts/uPillarChart.h"
#include "meter_console/ufrmMain.h"

namespace {

// Columns of every spectrum list; sub-item k of the platform's list view is
// column k + 1 here.
enum THarmColumn { colOrders, colFreq, colLevel, colHRU, colPhase, HARM_COLUMN_COUNT };

constexpr int kListPanelWidth = 305;

QTreeWidget* MakeHarmList(QTabWidget* Pages, const char* Name, const char* Tab,
                          const char* LevelCaption) {
  auto* list = new QTreeWidget(Pages);
  list->setObjectName(QString::fromLatin1(Name));
  list->setColumnCount(HARM_COLUMN_COUNT);
  list->setHeaderLabels({QStringLiteral("Orders"), QStringLiteral("Freq(Hz)"),
                         QString::fromLatin1(LevelCaption), QStringLiteral("HRU(%)"),
                         QStringLiteral("Phase(°)")});
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->header()->setStretchLastSection(false);
  list->setColumnWidth(colOrders, 43);
  for (int column = colFreq; column < HARM_COLUMN_COUNT; ++column) {
    list->setColumnWidth(column, 60);
    list->headerItem()->setTextAlignment(column, Qt::AlignCenter);
  }
  Pages->addTab(list, QStringLiteral("   %1   ").arg(QString::fromLatin1(Tab)));
  return list;
}

// The page control at the left, a splitter, and the chart filling the rest.
QSplitter* MakeSpectrumPanel(QDockWidget* Panel, QTabWidget*& Pages, const char* PagesName,
                             TPillarChart*& Chart, const char* ChartName, TColor BarColor) {
  auto* splitter = new QSplitter(Qt::Horizontal, Panel);
  splitter->setObjectName(Panel->objectName() + QStringLiteral("Container"));
  splitter->setChildrenCollapsible(false);
  Pages = new QTabWidget(splitter);
  Pages->setObjectName(QString::fromLatin1(PagesName));
  Chart = new TPillarChart(splitter);
  Chart->setObjectName(QString::fromLatin1(ChartName));
  Chart->Margins() = {45, 40, 20, 30};
  Chart->SetColor(clBlack);
  Chart->SetPillarColor(BarColor);
  splitter->addWidget(Pages);
  splitter->addWidget(Chart);
  // The lists keep their width when the window grows; the chart takes it.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({kListPanelWidth, 1});
  Panel->setWidget(splitter);
  return splitter;
}

void AddRow(QTreeWidget* List, const QString& Caption, const THarmRowTexts& Texts) {
  auto* item = new QTreeWidgetItem(List);
  item->setText(colOrders, Caption);
  item->setText(colFreq, Texts.Freq);
  item->setText(colLevel, Texts.Level);
  item->setText(colHRU, Texts.HRU);
  item->setText(colPhase, Texts.Phase);
  for (int column = colFreq; column < HARM_COLUMN_COUNT; ++column)
    item->setTextAlignment(column, Qt::AlignCenter);
}

// Only changed cells are written: every answer rewrites all of them, and
// most stay as they were between two answers.
void SetCell(QTreeWidgetItem* Item, int Column, const QString& Text) {
  if (Item->text(Column) != Text) Item->setText(Column, Text);
}

// One list step: the row texts of an answer into the list, the ratios into
// the list's HRU array.
void ShowListView(QTreeWidget* List, const THarmListView& View, bool WithPhase,
                  std::vector<double>& HRU) {
  for (int n = 0; n < HARM_ORDER_COUNT; ++n) {
    QTreeWidgetItem* item = List->topLevelItem(n);
    const THarmRowTexts& row = View.Rows[n];
    SetCell(item, colFreq, row.Freq);
    SetCell(item, colLevel, row.Level);
    if (WithPhase) SetCell(item, colPhase, row.Phase);
    SetCell(item, colHRU, row.HRU);
  }
  HRU.assign(View.HRU.begin(), View.HRU.end());
}

}  // namespace

void TfrmMain::CreateHarmPanel() {
  MakeSpectrumPanel(dpMeasure200msHarmData, pcHarmList, "pcHarmList", pChartHarm, "pChartHarm",
                    clRed);
  lvHarmU = MakeHarmList(pcHarmList, "lvHarmU", "CH U", "Level(V)");
  lvHarmI = MakeHarmList(pcHarmList, "lvHarmI", "CH I", "Level(A)");
  lvHarmP = MakeHarmList(pcHarmList, "lvHarmP", "CH P", "Level(W)");
  pcHarmList->setCurrentIndex(0);

  pChartHarm->SetOnPaint([this](QObject* Sender) { pChartHarmPaint(Sender); });
  pChartHarm->SetOnActiveRect([this](QObject* Sender, int Idx, double Value, QString& Str) {
    pChartHarmActiveRect(Sender, Idx, Value, Str);
  });
}

void TfrmMain::CreateiHarmPanel() {
  MakeSpectrumPanel(dpMeasure200msiHarmData, pciHarmList, "pciHarmList", pChartiHarm, "pChartiHarm",
                    clBlue);
  lviHarmU = MakeHarmList(pciHarmList, "lviHarmU", "CH U", "Level(V)");
  lviHarmI = MakeHarmList(pciHarmList, "lviHarmI", "CH I", "Level(A)");
  pciHarmList->setCurrentIndex(0);

  pChartiHarm->SetOnPaint([this](QObject* Sender) { pChartiHarmPaint(Sender); });
  pChartiHarm->SetOnActiveRect([this](QObject* Sender, int Idx, double Value, QString& Str) {
    pChartiHarmActiveRect(Sender, Idx, Value, Str);
  });
  pChartiHarm->SetOnChangeXLableString(
      [this](QObject* Sender, QString& Str) { pChartiHarmChangeXLableString(Sender, Str); });
}

void TfrmMain::InitHarm() {
  for (int n = 0; n < HARM_ORDER_COUNT; ++n)
    for (QTreeWidget* list : {lvHarmU, lvHarmI, lvHarmP})
      AddRow(list, HarmRowCaption(n), HarmInitialRow());
  for (std::vector<double>* hru : {&FHarmUHRU, &FHarmIHRU, &FHarmPHRU})
    hru->assign(HARM_ORDER_COUNT, 0.0);
}

void TfrmMain::InitiHarm() {
  for (int n = 0; n < HARM_ORDER_COUNT; ++n)
    for (QTreeWidget* list : {lviHarmU, lviHarmI})
      AddRow(list, iHarmRowCaption(n), iHarmInitialRow());
  for (std::vector<double>* hru : {&FiHarmUHRU, &FiHarmIHRU}) hru->assign(HARM_ORDER_COUNT, 0.0);
}

// The meter refreshes its spectra every 200 ms and is asked for them several
// times as often: an answer like the last one, made into texts from the same
// inputs, shows what is shown already. Only a tab changed since shows other
// bars.
void TfrmMain::ProcessMeasure200msHarmData(const uint8_t* Data, std::size_t Len) {
  if (Data == nullptr || Len != HARM_DATA_LEN) return;
  const float freq = FMeasure200msData.Freq;
  THarmTextInputs inputs = HarmTextInputs(freq, FFormatter);
  if (inputs == FHarmInputs && std::memcmp(Data, FMeasure200msHarmData.data(), Len) == 0) {
    if (pcHarmList->currentIndex() != FHarmBarsTab) DrawChartHarm();
    return;
  }
  ReadHarmData(Data, Len, FMeasure200msHarmData, FMeasure200msHarmDataEx);
  FHarmInputs = std::move(inputs);
  const auto show = [&](THarmList List, QTreeWidget* View, std::vector<double>& HRU) {
    ShowListView(
        View, HarmListView(List, FMeasure200msHarmData, FMeasure200msHarmDataEx, freq, FFormatter),
        true, HRU);
  };
  show(THarmList::HarmU, lvHarmU, FHarmUHRU);
  show(THarmList::HarmI, lvHarmI, FHarmIHRU);
  show(THarmList::HarmP, lvHarmP, FHarmPHRU);
  DrawChartHarm();
}

void TfrmMain::ProcessMeasure200msiHarmData(const uint8_t* Data, std::size_t Len) {
  if (Data == nullptr || Len != IHARM_DATA_LEN) return;
  const float freq = FMeasure200msData.Freq;
  THarmTextInputs inputs = iHarmTextInputs(freq, FFormatter, FMeasure200msHarmDataEx);
  if (inputs == FiHarmInputs && std::memcmp(Data, FMeasure200msiHarmData.data(), Len) == 0) {
    if (pciHarmList->currentIndex() != FiHarmBarsTab) DrawChartiHarm();
    return;
  }
  ReadiHarmData(Data, Len, FMeasure200msiHarmData, FMeasure200msiHarmDataEx);
  FiHarmInputs = std::move(inputs);
  const auto show = [&](THarmList List, QTreeWidget* View, std::vector<double>& HRU) {
    ShowListView(View,
                 iHarmListView(List, FMeasure200msiHarmData, FMeasure200msiHarmDataEx,
                               FMeasure200msHarmDataEx, freq, FFormatter),
                 false, HRU);
  };
  show(THarmList::iHarmU, lviHarmU, FiHarmUHRU);
  show(THarmList::iHarmI, lviHarmI, FiHarmIHRU);
  DrawChartiHarm();
}
