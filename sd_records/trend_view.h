#pragma once
// The Trend page of the SD card panel: the property list of the recording
// chosen in the card tree, the chooser of its 173 channels, and the chart of
// the chosen channel's averages, maxima and minima over the whole recording,
// with the legend of their colours.
//
// The view owns the record state of the recording shown last, which the
// channel loads and the trend export read against. It keeps one channel's
// values between loads and lets the reader refill them, so switching
// channels of a long recording touches no fresh memory; a much shorter
// recording opened next gets arrays of its own size, and the long one's
// are given back.
//
// The browser makes the view with its pages; the view and its widgets
// belong to the Trend page. Main thread only: files are read in the event
// handlers, a channel under the busy cursor.

#include <QObject>
#include <functional>

#include "sd_records/trend_files.h"
#include "sd_records/trend_record_state.h"

class QComboBox;
class QTreeWidget;
class QWidget;
class TWaveform;

class TTrendView : public QObject {
  Q_OBJECT

 public:
  // The folder of the recording selected in the card tree, or an empty
  // path when no recording is selected.
  using TSelectedFolder = std::function<platform::FilePath()>;

  // Builds the page's controls into `tsTrend`.
  TTrendView(QWidget* tsTrend, TSelectedFolder SelectedFolder);

  // Once, at the main window's creation: the chart's maximum and minimum
  // series and the readout patterns of all three.
  void InitTrendWaveform();

  // Reads the recording in `FileName` (its folder, without a trailing
  // separator), lists it and loads its channel 0. A recording that cannot
  // be read is reported and changes nothing.
  void ShowTrend(const platform::FilePath& FileName);

  // Loads the chosen channel of the selected recording into the chart.
  void cbbSDTrendChsPropertiesChange();

  const TTrendRecordState& Record() const { return FRecord; }

  // Controls, named as the tests know them.
  QTreeWidget* lvTrend = nullptr;
  QComboBox* cbbSDTrendChs = nullptr;
  TWaveform* wfTrend0 = nullptr;

 private:
  void CreateControls(QWidget* tsTrend);
  QWidget* CreateLegend(QWidget* parent);
  // Clears the chart and reads the channel into it; false when the data
  // file could not be read.
  bool LoadChannel(const platform::FilePath& Folder, int Channel);
  // The chart's overlay: the unit of the channel it shows.
  void wfTrendPaint(QObject* Sender);

  TSelectedFolder FSelectedFolder;
  TTrendRecordState FRecord;
  TTrendValue FValues;
};
