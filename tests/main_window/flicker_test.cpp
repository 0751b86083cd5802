// The flicker list: what an answer adds, and that the newest row is shown.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <bit>
#include <memory>

#include "meter_console/flicker_list.h"
#include "meter_console/ufrmMain.h"
#include "meter_protocol/value_formatter.h"
#include "platform/text_format.h"
#include "tests/support/fake_meter.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using testsupport::Bytes;
using testsupport::FlickerRecord;
using testsupport::MeterStamp;

// Reinterprets the 32-bit pattern as a float, so cases can name exact infinities and NaN patterns.
float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// The value is first written with two decimals, and only text strictly between 0 and 20 is shown.
// For example, 0.004 writes "0.00" and 19.996 writes "20.00", so both become a dash. Infinities,
// NaN and the meter's mark also give a dash.
TEST(FlickerSeverity, ShowsTwoDecimalsAbove0AndBelow20AsWrittenElseADash) {
  struct Case {
    float raw;
    const char* enUs;
    const char* deDe;
  };
  const Case cases[] = {
      {0.5f, "0.50", "0,50"},
      {19.994f, "19.99", "19,99"},
      {0.004f, "-", "-"},  // written 0.00
      {0.0f, "-", "-"},
      {-1.0f, "-", "-"},
      {19.996f, "-", "-"},  // written 20.00
      {25.0f, "-", "-"},
      {FromBits(0x7F800000), "-", "-"},  // overload
      {FromBits(0xFF800000), "-", "-"},  // negative overload
      {FromBits(0x4997E5E0), "-", "-"},  // the meter's no-value mark
      {FromBits(0x7FC00000), "-", "-"},  // NaN
  };
  TValueFormatter formatter;
  // The same cases run under both locales; the only difference expected is the decimal separator.
  for (const char* locale : {"en_US", "de_DE"}) {
    platform::ScopedUserFormats formats{QLocale(QString::fromLatin1(locale))};
    for (const Case& c : cases) {
      const char* expected = locale[0] == 'e' ? c.enUs : c.deDe;
      EXPECT_EQ(FlickerSeverityText(c.raw, formatter), QString::fromLatin1(expected))
          << locale << " " << c.raw;
    }
  }
}

// A whole record decodes into stamp, Pst and Plt; the same bytes one short or with one extra byte
// give no answer at all.
TEST(FlickerAnswer, OnlyExactlySixteenBytesAreRead) {
  const Bytes record = FlickerRecord(MeterStamp(2024, 5, 17, 12, 0, 0), 0.5f, 1.25f);
  const auto answer = ReadFlickerAnswer(record.data(), record.size());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Stamp, MeterStamp(2024, 5, 17, 12, 0, 0));
  EXPECT_EQ(answer->Pst, 0.5f);
  EXPECT_EQ(answer->Plt, 1.25f);
  Bytes longer = record;
  longer.push_back(0);
  EXPECT_FALSE(ReadFlickerAnswer(record.data(), 15));
  EXPECT_FALSE(ReadFlickerAnswer(longer.data(), longer.size()));
}

// The locale is pinned to en_US before the window is built, because `formats` is declared before
// `window`, so cells use a decimal point.
class FlickerList : public ::testing::Test {
 protected:
  void Answer(const Bytes& record) { window->ProcessFlicker(record.data(), record.size()); }
  QString Cell(int row, int column) const {
    return window->lvFlick->model()->index(row, column).data().toString();
  }
  int Rows() const { return window->lvFlick->model()->rowCount(); }

  testsupport::ScriptedDialogs dialogs;
  platform::ScopedUserFormats formats{QLocale(QStringLiteral("en_US"))};
  std::unique_ptr<TfrmMain> window = std::make_unique<TfrmMain>();
};

// The list must be the flicker dock's own widget, start empty, show four fixed-width columns,
// select whole rows and allow no editing.
TEST_F(FlickerList, StartsEmptyWithItsFourColumns) {
  QTreeView* list = window->findChild<QTreeView*>(QStringLiteral("lvFlick"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(window->dpFlicker->widget(), list);
  EXPECT_EQ(Rows(), 0);
  const QAbstractItemModel* model = list->model();
  ASSERT_EQ(model->columnCount(), 4);
  const int widths[] = {60, 130, 80, 80};
  const char* captions[] = {"No.", "DateTime", "Pst", "Plt"};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), captions[c]);
    EXPECT_EQ(list->columnWidth(c), widths[c]) << c;
  }
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The window is shown and the dock raised so that the viewport and visual-rect checks at the end
// measure a real on-screen list.
TEST_F(FlickerList, EachAnswerAddsANumberedRowAndTheLastIsSelectedAndShown) {
  window->show();
  window->dpFlicker->raise();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Plt 19.996 writes "20.00" and shows a dash; in the next answer, Pst 0 shows a dash.
  Answer(FlickerRecord(MeterStamp(2024, 5, 17, 9, 5, 3), 0.5f, 19.996f));
  Answer(FlickerRecord(MeterStamp(2024, 5, 17, 9, 5, 13), 0.0f, 19.994f));
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(Cell(0, 1), "2024/05/17 09:05:03");
  EXPECT_EQ(Cell(0, 2), "0.50");
  EXPECT_EQ(Cell(0, 3), "-");
  EXPECT_EQ(Cell(1, 0), "2");
  EXPECT_EQ(Cell(1, 1), "2024/05/17 09:05:13");
  EXPECT_EQ(Cell(1, 2), "-");
  EXPECT_EQ(Cell(1, 3), "19.99");

  // Far more rows than the list shows: the newest is selected and scrolled
  // into view once the event loop has run.
  for (int i = 0; i < 300; ++i) Answer(FlickerRecord(MeterStamp(2024, 5, 17, 10, 0, 0), 1, 1));
  // Selection and scrolling of the newest row happen only after the event loop runs, so the checks
  // below come after processEvents.
  QCoreApplication::processEvents();
  QTreeView* list = window->lvFlick;
  const QModelIndex last = list->model()->index(Rows() - 1, 0);
  EXPECT_EQ(list->currentIndex(), last);
  EXPECT_TRUE(list->selectionModel()->isRowSelected(Rows() - 1, QModelIndex()));
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
  EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(last)));
}

// Answers one byte short or one byte long are dropped silently. A stamp of -1, or one past the end
// of 9999, makes ProcessFlicker throw EConvertError, and in every case no row is added.
TEST_F(FlickerList, AnswersOfAnotherLengthOrWithAStampThatIsNoDateAddNoRow) {
  Bytes record = FlickerRecord(MeterStamp(2024, 5, 17, 12, 0, 0), 1, 1);
  window->ProcessFlicker(record.data(), 15);
  record.push_back(0);
  Answer(record);
  EXPECT_EQ(Rows(), 0);
  // The dispatch contains the error; the row is not added.
  EXPECT_THROW(Answer(FlickerRecord(-1, 1, 1)), platform::EConvertError);
  EXPECT_THROW(
      Answer(FlickerRecord(MeterStamp(9999, 12, 31, 0, 0, 0) + 8640000000000LL * 366, 1, 1)),
      platform::EConvertError);
  EXPECT_EQ(Rows(), 0);
}

}  // namespace
