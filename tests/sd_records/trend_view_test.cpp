// The Trend page: what a recording's property list says, and, on real
// widgets with recordings on a built card, how selecting a recording and
// choosing a channel fill the list, the chooser and the chart.

#include "sd_records/trend_view.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QTreeWidget>
#include <cmath>
#include <limits>
#include <memory>

#include "charts/uWaveform.h"
#include "meter_protocol/value_formatter.h"
#include "platform/text_format.h"
#include "sd_records/card_tree_model.h"
#include "sd_records/sd_card_browser.h"
#include "sd_records/trend_properties.h"
#include "tests/sd_records/trend_fixture.h"
#include "tests/support/card_builder.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_removable_disks.h"

namespace {

using testsupport::TrendRecordSpec;
using testsupport::TrendSample;
using testsupport::TrendStat;
using trendtest::TrendFilesTest;
using Texts = std::array<QString, TREND_PROPERTY_ROW_COUNT>;

// The German formats make dates read day.month.year with dots, as the expected texts below
// require.
const QLocale kDeDe("de_DE");

TEST_F(TrendFilesTest, PropertyTextsOfARecording) {
  // This keeps the user formats pinned until the end of the test, so date texts do not depend on
  // the machine.
  const platform::ScopedUserFormats pin(kDeDe);
  struct Case {
    const char* folder;
    std::function<void(TrendRecordSpec&)> change;
    Texts texts;
  };
  // The rows are number, start, stop, enable time, interval, normal stop and point count. The
  // number is the folder name without its first letter, so "X" gives an empty number.
  const Case cases[] = {
      {"T0012",
       [](TrendRecordSpec& s) { s.points = 86400; },
       {"0012", "01.06.2014", "01.06.2014 23:59:59", "Forever", "1 Second", "True", "86400"}},
      {"X",
       [](TrendRecordSpec& s) {
         s.points = 3;
         s.intervalIndex = 6;
         s.enableTimeIndex = 17;
         s.stopPoint = 0;
       },
       {"", "01.06.2014", "01.06.2014 00:02:00", "60 Day", "1 Minute", "False", "3"}},
      {"R0003",
       [](TrendRecordSpec& s) {
         s.points = 0;
         s.intervalIndex = 14;
         s.enableTimeIndex = 18;  // beyond the table
       },
       {"0003", "01.06.2014", cNoTrendTime, "-", "2 Hour", "True", "0"}},
      {"R0004",
       [](TrendRecordSpec& s) {
         s.points = 1;
         s.enableTimeIndex = 0xFFFFFFFF;
         s.startStamp = GetInt64FromeDateTime(platform::EncodeDate(2020, 2, 29) +
                                              platform::EncodeTime(13, 4, 5, 0));
       },
       {"0004", "29.02.2020 13:04:05", "29.02.2020 13:04:05", "-", "1 Second", "True", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    TrendRecordSpec spec;
    spec.withDataFile = false;
    c.change(spec);
    const QString folder = Build(spec, c.folder);
    TTrendRecordState state;
    ASSERT_TRUE(state.Read(folder));
    EXPECT_EQ(TrendPropertyTexts(folder, state), c.texts);
  }
}

// The browser on a card of built recordings, as the main window has it
// after its creation.
class TrendPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dock is shown at a set size, so the chart has a surface to draw on that ShowsUnitLabel
    // can read.
    dock.resize(1000, 700);
    dock.show();
    // Both pointers are valid only after InitTrendWaveform, which creates the trend view and its
    // chart.
    browser->InitTrendWaveform();
    view = browser->FTrendView;
    chart = view->wfTrend0;
  }

  QString Build(const QString& name, const TrendRecordSpec& spec) {
    // Records go under KQV71/TREND on the card, where the tree lists them under its first root
    // node.
    const QString folder = card.Folder("KQV71/TREND/" + name);
    testsupport::WriteTrendRecord(folder, spec);
    return folder;
  }

  // Presents the card and builds its tree, as the window's show does.
  void ShowCard() {
    // Records must be built before this call, because the tree is filled from the card as it is
    // now.
    disks.Insert(card.Root());
    browser->FillDiskListAtShow();
    browser->HideSDDetailTabs();
  }

  void Select(const QString& name) {
    const TCardTreeModel& model = *browser->FCardTree;
    const QModelIndex trend = model.index(0, 0);
    for (int row = 0; row < model.rowCount(trend); ++row) {
      const QModelIndex node = model.index(row, 0, trend);
      if (node.data() != name) continue;
      // Setting the tree's current index is what makes the browser load the record. The test does
      // not call the view directly.
      browser->tvSD->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
      return;
    }
    ADD_FAILURE() << "no recording " << name.toStdString();
  }

  Texts Values() const {
    Texts texts;
    for (int row = 0; row < TREND_PROPERTY_ROW_COUNT; ++row)
      texts[row] = view->lvTrend->topLevelItem(row)->text(1);
    return texts;
  }

  QStringList Channels() const {
    QStringList names;
    for (int i = 0; i < view->cbbSDTrendChs->count(); ++i)
      names << view->cbbSDTrendChs->itemText(i);
    return names;
  }

  // The chart shows points 0..n-1 of channel c as the builder stored them,
  // each at its own time.
  ::testing::AssertionResult ShowsChannel(int c, int64_t n) const {
    const TrendStat stats[] = {TrendStat::Avg, TrendStat::Max, TrendStat::Min};
    // Series 0, 1 and 2 are the Avg, Max and Min series, in the order of `stats`.
    for (int s = 0; s < 3; ++s) {
      const TWaveformSeries& series = *chart->Series(s);
      if (series.YValues().size() != n || series.XValues().size() != n)
        return ::testing::AssertionFailure()
               << "series " << s << " holds " << series.YValues().size() << " points";
      for (qsizetype p = 0; p < n; ++p) {
        if (series.YValues()[p] != TrendSample(c, p, stats[s]))
          return ::testing::AssertionFailure() << "series " << s << " point " << p;
        // X values are compared with the loaded record's own PointTime, so a record whose step is
        // not one second is checked too.
        if (series.XValues()[p] != view->Record().PointTime(p))
          return ::testing::AssertionFailure() << "series " << s << " time " << p;
      }
    }
    return ::testing::AssertionSuccess();
  }

  bool ChartEmpty() const {
    for (int s = 0; s < 3; ++s)
      if (!chart->Series(s)->YValues().isEmpty()) return false;
    return true;
  }

  // Whether the band above the Y axis reads `text` as the overlay draws it.
  bool ShowsUnitLabel(const QString& text) const {
    // The area compared starts one pixel inside the margin and is one pixel narrower, which skips
    // the chart border.
    const int w = chart->Margins().Left - 1;
    const int h = 16;  // the label's cell, clear of the border and the Y labels
    QImage expected(chart->Margins().Left, h + 1, QImage::Format_RGB32);
    expected.fill(Qt::black);
    platform::Canvas dc(&expected);
    dc.font = chart->Font();
    dc.font.Color = clWhite;
    dc.brush = platform::Brush{clBlack, platform::BrushStyle::Solid};
    dc.textAlign = platform::TA_RIGHT | platform::TA_TOP;
    // The label is drawn the way the overlay draws it: white on black, right-aligned 10 px before
    // the margin edge and 3 px down.
    dc.TextOut(chart->Margins().Left - 10, 3, text);
    // The chart's label area must match pixel for pixel, so a different unit text fails the check.
    return chart->Surface().copy(1, 1, w, h) == expected.copy(1, 1, w, h);
  }

  std::vector<QString> Boxes() const {
    std::vector<QString> texts;
    for (const auto& box : dialogs.boxes) {
      // Every box this page raises is expected to be a warning. The test's own comparison checks
      // the texts.
      EXPECT_EQ(box.type, platform::MsgType::Warning);
      texts.push_back(box.text);
    }
    return texts;
  }

  testsupport::ScriptedDialogs dialogs;
  testsupport::TestRemovableDisks disks;
  testsupport::CardBuilder card;
  TValueFormatter formatter;
  QDockWidget dock;
  // Members start in declaration order, so the dialogs, disks, card, formatter and dock all exist
  // before the browser. The browser is also destroyed first.
  std::unique_ptr<TSDCardBrowser> browser = std::make_unique<TSDCardBrowser>(&dock, formatter);
  TTrendView* view = nullptr;
  TWaveform* chart = nullptr;
};

TEST_F(TrendPage, ControlsBeforeAnyRecording) {
  // With nothing read, the page shows the view's starting texts and an empty channel chooser.
  EXPECT_EQ(Values(), (Texts{"0000", cNoTrendTime, cNoTrendTime, "forever", "0 sec", "True", "0"}));
  EXPECT_EQ(view->cbbSDTrendChs->count(), 0);
  const TColor colours[] = {clLime, clYellow, clBlue};
  const char* formats[] = {"AVG =%.8f", "MAX =%.8f", "MIN =%.8f"};
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(chart->Series(s)->Color(), colours[s]);
    EXPECT_EQ(chart->Series(s)->AxisXFormat(), formats[s]);
  }
  // Series 0, the Avg series, is the one the chart treats as its main series.
  EXPECT_EQ(chart->MainSeries(), chart->Series(0));
}

TEST_F(TrendPage, ASelectedRecordingShowsItsPropertiesAndChannelAfterChannel) {
  TrendRecordSpec spec;
  spec.points = 100;
  spec.stopPoint = 0;
  spec.names = {{0, "Urms"}, {1, "Irms"}};
  spec.units = {{0, "V"}, {1, "A"}};
  // A no-value mark and a NaN: the chart shows 0.0 for them.
  spec.sample = [](int c, int64_t p, TrendStat s) {
    // These two values are the special cases named above, set on channel 1 only, so channel 0 is
    // unaffected.
    if (c == 1 && p == 7 && s == TrendStat::Avg) return 1244348.0f;
    if (c == 1 && p == 8 && s == TrendStat::Min) return std::numeric_limits<float>::quiet_NaN();
    return TrendSample(c, p, s);
  };
  Build("R0001", spec);
  ShowCard();
  Select("R0001");

  const Texts values = Values();
  EXPECT_EQ(values[0], "0001");
  EXPECT_EQ(values[1], platform::DateTimeToStr(platform::EncodeDate(2014, 6, 1)));
  // Stop point 0 reads "False", and that row's value turns red and bold.
  EXPECT_EQ(values[5], "False");
  QTreeWidgetItem* normalStop = view->lvTrend->topLevelItem(TREND_ROW_NORMAL_STOP);
  EXPECT_EQ(normalStop->foreground(1).color(), QColor(Qt::red));
  EXPECT_TRUE(normalStop->font(1).bold());
  EXPECT_EQ(values[6], "100");

  const QStringList names = Channels();
  // There is one entry per channel, 0 to 172. Unnamed channels take their "Ch" default name.
  ASSERT_EQ(names.size(), 173);
  EXPECT_EQ(names.mid(0, 3), (QStringList{"Urms", "Irms", "Ch2"}));
  EXPECT_EQ(names[172], "Ch172");
  EXPECT_EQ(view->cbbSDTrendChs->currentIndex(), 0);
  EXPECT_TRUE(ShowsChannel(0, 100));
  EXPECT_TRUE(ShowsUnitLabel("Unit:V"));

  // Changing the channel reloads all three series from the same record.
  view->cbbSDTrendChs->setCurrentIndex(1);
  const TWaveformSeries& avg = *chart->Series(0);
  EXPECT_EQ(avg.YValues()[7], 0.0);
  EXPECT_EQ(chart->Series(2)->YValues()[8], 0.0);
  EXPECT_EQ(avg.YValues()[9], TrendSample(1, 9, TrendStat::Avg));
  EXPECT_EQ(chart->Series(1)->YValues()[7], TrendSample(1, 7, TrendStat::Max));
  // The unit label follows the channel, so after switching it shows channel 1's "A".
  EXPECT_TRUE(ShowsUnitLabel("Unit:A")) << "the unit of the channel shown";

  view->cbbSDTrendChs->setCurrentIndex(5);
  EXPECT_TRUE(ShowsChannel(5, 100));

  // Emptying the chooser raises its change with no channel: nothing loads.
  view->cbbSDTrendChs->clear();
  EXPECT_TRUE(ShowsChannel(5, 100));
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(TrendPage, AnotherRecordingLoadsItsChannel0WhateverTheChooserShowed) {
  TrendRecordSpec first;
  first.points = 40;
  first.stopPoint = 0;
  Build("R0001", first);
  TrendRecordSpec second;
  second.points = 70;
  second.intervalIndex = 6;
  second.names = {{0, "Freq"}};
  Build("R0002", second);
  Build("R0003", first);
  ShowCard();

  Select("R0001");
  ASSERT_TRUE(ShowsChannel(0, 40));
  // The index does not change here, so this step checks that the new record's channel 0 loads
  // anyway.
  Select("R0002");  // the chooser showed channel 0 already
  EXPECT_TRUE(view->Record().IsReadFrom(card.Path("KQV71/TREND/R0002")));
  EXPECT_TRUE(ShowsChannel(0, 70));
  EXPECT_EQ(Channels()[0], "Freq");
  EXPECT_EQ(Values()[4], "1 Minute");
  EXPECT_EQ(Values()[5], "True");
  QTreeWidgetItem* normalStop = view->lvTrend->topLevelItem(TREND_ROW_NORMAL_STOP);
  // A normal stop goes back to black and not bold after the red "False" of R0001.
  EXPECT_EQ(normalStop->foreground(1).color(), QColor(Qt::black));
  EXPECT_FALSE(normalStop->font(1).bold());

  view->cbbSDTrendChs->setCurrentIndex(3);
  // The chooser is reset to 0 and channel 0 is loaded, even though channel 3 was chosen.
  Select("R0003");
  EXPECT_EQ(view->cbbSDTrendChs->currentIndex(), 0);
  EXPECT_TRUE(ShowsChannel(0, 40));
  EXPECT_TRUE(ShowsUnitLabel("Unit:V"));
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(TrendPage, ARecordingThatCannotBeReadChangesNothing) {
  TrendRecordSpec good;
  good.points = 40;
  good.names = {{0, "Good"}};
  Build("R0001", good);
  TrendRecordSpec bad = good;
  bad.names = {{0, "Bad"}};
  bad.withProfile = false;
  Build("NoProfile", bad);
  bad.withProfile = true;
  Build("Short", bad);
  // The profile is cut to 100 bytes after building, so Read rejects it.
  ASSERT_TRUE(QFile::resize(card.Path("KQV71/TREND/Short/NTDPRO.SET"), 100));
  bad.intervalIndex = 15;
  Build("Interval15", bad);
  ShowCard();

  for (const char* name : {"NoProfile", "Short", "Interval15"}) {
    SCOPED_TRACE(name);
    // Each round starts from the good record with channel 2 chosen, so any change made by the bad
    // select would show.
    Select("R0001");
    view->cbbSDTrendChs->setCurrentIndex(2);
    const Texts before = Values();
    dialogs.boxes.clear();

    Select(name);
    // There is exactly one warning, and the list, the chooser, the chart and the loaded record all
    // stay on R0001.
    EXPECT_EQ(Boxes(), std::vector<QString>{"Failed to open trend files."});
    EXPECT_EQ(Values(), before);
    EXPECT_EQ(Channels()[0], "Good");
    EXPECT_EQ(view->cbbSDTrendChs->currentIndex(), 2);
    EXPECT_TRUE(ShowsChannel(2, 40));
    EXPECT_TRUE(view->Record().IsReadFrom(card.Path("KQV71/TREND/R0001")));
  }
}

TEST_F(TrendPage, AMissingDataFileIsReportedAndARecordingWithoutPointsIsNot) {
  TrendRecordSpec good;
  good.points = 40;
  Build("R0001", good);
  TrendRecordSpec noData = good;
  noData.withDataFile = false;
  Build("NoData", noData);
  TrendRecordSpec noPoints = good;
  noPoints.withLengthFile = false;
  noPoints.withDataFile = false;
  Build("NoPoints", noPoints);
  ShowCard();

  Select("R0001");
  // The profile reads, so the properties and the record switch to NoData. Only the data read
  // fails: the chart clears and a warning is raised.
  Select("NoData");
  EXPECT_EQ(Boxes(), std::vector<QString>{"Failed to open the data file."});
  EXPECT_EQ(Values()[6], "40");
  EXPECT_TRUE(ChartEmpty());
  EXPECT_TRUE(view->Record().IsReadFrom(card.Path("KQV71/TREND/NoData")));

  dialogs.boxes.clear();
  Select("R0001");
  ASSERT_TRUE(ShowsChannel(0, 40));
  // With no length file there are no points. That gives no warning and no stop time, and the chart
  // clears instead of keeping R0001's channel.
  Select("NoPoints");
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(Values()[2], cNoTrendTime);
  EXPECT_EQ(Values()[6], "0");
  EXPECT_TRUE(ChartEmpty()) << "not the channel of the recording before";
  // Choosing another channel of a record with no points still loads nothing and raises no box.
  view->cbbSDTrendChs->setCurrentIndex(1);
  EXPECT_TRUE(ChartEmpty());
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
