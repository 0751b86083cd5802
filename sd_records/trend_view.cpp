// The Trend page: its controls, the recording's properties and the channel
// loads.

#include "sd_records/trend_view.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "charts/uWaveform.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"
#include "sd_records/trend_properties.h"

namespace {

// A legend swatch: its whole area in one colour, no text.
class TColorBox : public QWidget {
 public:
  // The colour is converted once, here, and each paint fills the whole widget with it.
  TColorBox(QWidget* parent, const char* name, TColor color, QSize size)
      : QWidget(parent), FColor(platform::ToQColor(color)) {
    setObjectName(QString::fromLatin1(name));
    setFixedSize(size);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), FColor); }

 private:
  QColor FColor;
};

// Centred, so the caption sits above its swatch in the narrow legend column.
QLabel* LegendLabel(QWidget* parent, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// "False" in the Normal Stop row is a warning: red and bold.
void ShowNormalStop(QTreeWidgetItem* row, const QString& value) {
  // Only the exact text "False" warns. Any other value resets both the colour and the weight, so a
  // row filled again for another record does not keep the warning.
  const bool warn = value == QLatin1String("False");
  row->setText(1, value);
  row->setForeground(1, platform::ToQColor(warn ? clRed : clBlack));
  QFont font = row->font(1);
  font.setBold(warn);
  row->setFont(1, font);
}

void SetupTrendChart(TWaveform* chart) {
  chart->setObjectName(QStringLiteral("wfTrend0"));
  chart->Margins() = platform::ControlMargins{70, 25, 10, 40};
  chart->SetColor(clBlack);
  chart->SetAxisYAuto(true);
  chart->SetAxisYMin(-300.0);
  chart->SetAxisYMax(800.0);
  chart->SetAxisXLabels(true);
  chart->SetAxisYLabels(true);
  chart->SetAxisXLabelIntervalMin(60.0);
  chart->SetAxisYLabelIntervalMin(15.0);
  chart->SetAxisXIsDatetime(true);
  chart->SetAxisXFormat(QStringLiteral("%.0f"));
  chart->SetAxisXDateFormat(QStringLiteral("yyyy/mm/dd"));
  chart->SetAxisXTimeFormat(QStringLiteral("hh:mm:ss"));
  chart->SetAxisYFormat(QStringLiteral("%.2f"));
  chart->SetIndicatorColor(clRed);
  chart->SetIndicatorShow(true);
  chart->SetAllowZoom(true);
  chart->SetShowBaseLine(true);
}

// Sizes in pixels: the list panel's height, the chooser bar's height, the chooser's width, the
// legend column's width and each list column's width.
constexpr int kListHeight = 153;
constexpr int kChooserBarHeight = 27;
constexpr int kChooserWidth = 121;
constexpr int kLegendWidth = 28;
constexpr int kColumnWidth = 150;

}  // namespace

// The view is a child of the page, so it is freed with it. SelectedFolder is asked for the current
// folder on each channel change.
TTrendView::TTrendView(QWidget* tsTrend, TSelectedFolder SelectedFolder)
    : QObject(tsTrend), FSelectedFolder(std::move(SelectedFolder)) {
  setObjectName(QStringLiteral("TrendView"));
  CreateControls(tsTrend);
}

void TTrendView::CreateControls(QWidget* tsTrend) {
  auto* Panel7 = new QWidget(tsTrend);
  Panel7->setObjectName(QStringLiteral("Panel7"));
  Panel7->setFixedHeight(kListHeight);
  lvTrend = new QTreeWidget(Panel7);
  lvTrend->setObjectName(QStringLiteral("lvTrend"));
  lvTrend->setColumnCount(2);
  lvTrend->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
  lvTrend->setRootIsDecorated(false);
  lvTrend->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvTrend->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvTrend->setColumnWidth(0, kColumnWidth);
  lvTrend->setColumnWidth(1, kColumnWidth);
  lvTrend->header()->setStretchLastSection(false);
  // One row per TrendPropertyRows entry, in order, so ShowTrend can reach row i by its index.
  for (const TTrendPropertyRow& row : TrendPropertyRows) {
    auto* item = new QTreeWidgetItem(lvTrend);
    item->setText(0, QString::fromLatin1(row.Caption));
    item->setText(1, QString::fromLatin1(row.Initial));
  }
  auto* listLayout = new QVBoxLayout(Panel7);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addWidget(lvTrend);

  auto* Panel8 = new QFrame(tsTrend);
  Panel8->setObjectName(QStringLiteral("Panel8"));
  Panel8->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel8->setFixedHeight(kChooserBarHeight);
  cbbSDTrendChs = new QComboBox(Panel8);
  cbbSDTrendChs->setObjectName(QStringLiteral("cbbSDTrendChs"));
  cbbSDTrendChs->setEditable(false);
  cbbSDTrendChs->setFixedWidth(kChooserWidth);
  // Every index change loads the chosen channel. ShowTrend blocks this signal while it refills the
  // list.
  connect(cbbSDTrendChs, &QComboBox::currentIndexChanged, this,
          [this] { cbbSDTrendChsPropertiesChange(); });
  auto* chooserLabel = new QLabel(QStringLiteral("Channels: "), Panel8);
  chooserLabel->setObjectName(QStringLiteral("cxLabel37"));
  chooserLabel->setBuddy(cbbSDTrendChs);
  auto* chooserLayout = new QHBoxLayout(Panel8);
  chooserLayout->setContentsMargins(4, 0, 4, 0);
  chooserLayout->addWidget(chooserLabel);
  chooserLayout->addWidget(cbbSDTrendChs);
  chooserLayout->addStretch(1);

  auto* Panel9 = new QWidget(tsTrend);
  Panel9->setObjectName(QStringLiteral("Panel9"));
  wfTrend0 = new TWaveform(Panel9);
  SetupTrendChart(wfTrend0);
  // On each paint of the chart, wfTrendPaint draws the unit of the channel it shows.
  wfTrend0->SetOnPaint([this](QObject* Sender) { wfTrendPaint(Sender); });
  auto* chartLayout = new QHBoxLayout(Panel9);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartLayout->setSpacing(0);
  chartLayout->addWidget(wfTrend0, 1);
  // The chart takes all spare width, and the legend keeps its fixed column on the right.
  chartLayout->addWidget(CreateLegend(Panel9));

  auto* layout = new QVBoxLayout(tsTrend);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel7);
  layout->addWidget(Panel8);
  // Only the chart panel stretches; the list and the chooser bar keep their fixed heights.
  layout->addWidget(Panel9, 1);
}

QWidget* TTrendView::CreateLegend(QWidget* parent) {
  auto* Panel14 = new QWidget(parent);
  Panel14->setObjectName(QStringLiteral("Panel14"));
  Panel14->setFixedWidth(kLegendWidth);
  auto* layout = new QVBoxLayout(Panel14);
  layout->setContentsMargins(0, 4, 0, 4);
  layout->setSpacing(2);
  // Legend entries from top to bottom: a caption, then a swatch in the colour of its series, with
  // the swatch height in pixels.
  const struct {
    const char* caption;
    const char* name;
    TColor color;
    int height;
  } swatches[] = {{"AVG", "pbAVG", clLime, 19},
                  {"MAX", "PaintBox1", clYellow, 22},
                  {"MIN", "PaintBox2", clBlue, 22}};
  for (const auto& swatch : swatches) {
    layout->addWidget(LegendLabel(Panel14, swatch.caption));
    layout->addWidget(new TColorBox(Panel14, swatch.name, swatch.color, QSize(20, swatch.height)),
                      0, Qt::AlignHCenter);
  }
  layout->addStretch(1);
  return Panel14;
}

void TTrendView::InitTrendWaveform() {
  // LoadChannel writes series 0 to 2 by index, so this must have run before any load. Yellow and
  // blue match the MAX and MIN swatches.
  auto* max = new TWaveformSeries(wfTrend0);
  max->SetColor(clYellow);
  wfTrend0->AddSeries(max);
  auto* min = new TWaveformSeries(wfTrend0);
  min->SetColor(clBlue);
  wfTrend0->AddSeries(min);
  wfTrend0->Series(0)->SetAxisXFormat(QStringLiteral("AVG =%.8f"));
  wfTrend0->Series(1)->SetAxisXFormat(QStringLiteral("MAX =%.8f"));
  wfTrend0->Series(2)->SetAxisXFormat(QStringLiteral("MIN =%.8f"));
}

void TTrendView::ShowTrend(const platform::FilePath& FileName) {
  // Read is all or nothing, so on failure the list and the chart go on showing the previous
  // record.
  if (!FRecord.Read(FileName)) {
    platform::MessageBox(QStringLiteral("Failed to open trend files."), platform::MsgType::Warning);
    return;
  }
  // FileName is the record folder, the same path Read took; its name gives the No. row.
  const auto texts = TrendPropertyTexts(FileName, FRecord);
  for (int row = 0; row < TREND_PROPERTY_ROW_COUNT; ++row) {
    QTreeWidgetItem* item = lvTrend->topLevelItem(row);
    if (row == TREND_ROW_NORMAL_STOP)
      ShowNormalStop(item, texts[row]);
    else
      item->setText(1, texts[row]);
  }
  {
    // Refilled quietly, so that channel 0 is loaded once below, also when
    // the chooser showed channel 0 of the recording before.
    const QSignalBlocker quiet(cbbSDTrendChs);
    cbbSDTrendChs->clear();
    // One entry per channel slot of the profile, so the chooser's index is the channel number that
    // LoadChannel reads.
    for (const TcdNTDDataType_TypeDef& channel : FRecord.Profile().CH)
      cbbSDTrendChs->addItem(channel.NameText());
    cbbSDTrendChs->setCurrentIndex(0);
  }
  // Called directly, because the blocker kept both clear() and setCurrentIndex from signalling;
  // channel 0 is therefore loaded exactly once.
  cbbSDTrendChsPropertiesChange();
}

void TTrendView::cbbSDTrendChsPropertiesChange() {
  const int channel = cbbSDTrendChs->currentIndex();
  // Qt reports -1 while the list is emptied: there is nothing to load.
  if (channel < 0) return;
  // The folder comes from the callback, not from FRecord. GetSDTrend refuses it when it is not the
  // folder FRecord was read from.
  const platform::FilePath folder = FSelectedFolder();
  if (folder.IsEmpty()) return;
  if (!LoadChannel(folder, channel))
    platform::MessageBox(QStringLiteral("Failed to open the data file."),
                         platform::MsgType::Warning);
}

bool TTrendView::LoadChannel(const platform::FilePath& Folder, int Channel) {
  // The busy cursor lasts until the method returns, so it covers both the read and the repaint.
  const platform::BusyCursor busy;
  // The chart lets go of the arrays it showed, so the read refills them in
  // place, and shows nothing until a read succeeds.
  wfTrend0->Clear();
  // The tag tells wfTrendPaint whose unit to draw, and it is set even when no values follow.
  wfTrend0->SetTag(Channel);
  wfTrend0->Invalidate();
  // A read that finds no points leaves the values alone: they would still
  // be the channel shown before.
  if (GetSDTrendPtCount(Folder) == 0) return true;
  // The whole record from start to stop, with overload and no-value patterns read as 0.0. On
  // failure the chart stays cleared.
  if (!GetSDTrend(FRecord, Folder.Join("DATA.DAT"), FRecord.SDTrnedTimeStart(),
                  FRecord.SDTrnedTimeStop(), Channel, FValues, true))
    return false;
  // Each series gets a time array and a value array, and the three time arrays are one shared
  // array.
  wfTrend0->Series(0)->AddXYValues(FValues.Avg[0], FValues.Avg[1]);
  wfTrend0->Series(1)->AddXYValues(FValues.Max[0], FValues.Max[1]);
  wfTrend0->Series(2)->AddXYValues(FValues.Min[0], FValues.Min[1]);
  // Painted now, while the busy cursor shows.
  wfTrend0->Update();
  return true;
}

void TTrendView::wfTrendPaint(QObject* Sender) {
  auto* chart = qobject_cast<TWaveform*>(Sender);
  // The tag indexes the profile's CH array, so any tag outside 0..cdNTDDataChSize-1 draws nothing.
  if (chart == nullptr || chart->Tag() < 0 || chart->Tag() >= cdNTDDataChSize) return;
  platform::Canvas& dc = chart->Canvas();
  dc.font = chart->Font();
  dc.font.Color = clWhite;
  dc.textAlign = platform::TA_RIGHT | platform::TA_TOP;
  // Right-aligned 10 pixels left of the plot area: with the left margin of 70 that is x = 60, and
  // 3 pixels from the top.
  dc.TextOut(chart->Margins().Left - 10, 3,
             QStringLiteral("Unit:") + FRecord.Profile().CH[chart->Tag()].UnitText());
}
