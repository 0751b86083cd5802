#pragma once
// The Event page of the SD card panel: the list of one event file's events
// at the top and, below a splitter, the waveforms of the selected event on
// three chart pages: voltage and current for every event, the transient
// samples only for a transient.
//
// The card browser makes the view into its Event page and owns it; the
// widgets belong to the page. Main thread only. The charts show what the
// list selects: every list change refills them, and their overlays and
// readouts are worked out afresh from the selected event at every paint and
// cursor move.

#include <QObject>
#include <QString>

#include "sd_records/event_file.h"
#include "sd_records/event_texts.h"

class QSplitter;
class QTabWidget;
class QTreeView;
class QWidget;
class TEventListModel;
class TValueFormatter;
class TWaveform;

class TEventView : public QObject {
  Q_OBJECT

 public:
  // Builds the list and the charts into `tsEvent`. `Formatter` writes the
  // readouts; it is the main window's and outlives the view.
  TEventView(QWidget* tsEvent, const TValueFormatter& Formatter, QObject* parent = nullptr);

  // Steps of the main window's creation.
  void InitEventStrs();
  void InitEventWaveformColors();

  // Reads the event file and shows its events, the first one selected.
  // A file that is empty or not a whole number of records changes nothing;
  // one that cannot be read is reported and the previous events stay.
  void ShowEvent(const platform::FilePath& FileName);

  // The events shown, row by row.
  const TEventList& FSDEvnets() const;

  // --- Handlers ---
  // A row of the list was selected: its event fills the charts.
  void lvEventsChange(int Row);
  // Overlays of the voltage and current charts, and of the transient chart.
  void IWaveformPaint(QObject* Sender);
  void AuxWaveformPaint(QObject* Sender);
  // Readouts at the chart's cursor; IndicatorIndex counts visible values.
  void UWaveformIndicatorValueShow(QObject* Sender, int IndicatorIndex, QString& ValueStr,
                                   bool& Handled);
  void IWaveformIndicatorValueShow(QObject* Sender, int IndicatorIndex, QString& ValueStr,
                                   bool& Handled);
  void AuxWaveformIndicatorValueShow(QObject* Sender, int IndicatorIndex, QString& ValueStr,
                                     bool& Handled);

  // Event type names by class.
  TEventStrs FEventStrs;

  // Controls, named as the tests know them.
  QTreeView* lvEvents = nullptr;
  TEventListModel* FEventList = nullptr;
  QSplitter* splEvent = nullptr;
  QTabWidget* pcWave = nullptr;
  QWidget* tsUWaveform = nullptr;
  QWidget* tsIWaveform = nullptr;
  QWidget* tsTransWaveform = nullptr;
  TWaveform* UWaveform = nullptr;
  TWaveform* IWaveform = nullptr;
  TWaveform* AuxWaveform = nullptr;

 private:
  void CreateList(QWidget* Parent);
  void CreateWaveformPages(QWidget* Parent);
  TWaveform* CreateWaveform(QWidget*& Page, const char* PageName, const QString& Caption,
                            const char* ChartName, int LeftMargin);
  // The selected row's event, or nullptr when none is selected.
  const TcdEventListItem_Typedef* SelectedEvent() const;
  void DrawOverlays(QObject* Sender);
  void ShowReadout(TEventWave Wave, QObject* Sender, int IndicatorIndex, QString& ValueStr,
                   bool& Handled);

  const TValueFormatter& FFormatter;
};
