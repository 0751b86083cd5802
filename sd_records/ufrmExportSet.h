#pragma once
// The trend export's settings dialog: the range to export, within the
// record's first and last point, and which of the average, maximum and
// minimum to write. The program makes one at start; each trend export makes
// and frees a dialog of its own.
//
// The pickers keep milliseconds though they show whole seconds, and the
// range is checked in whole milliseconds, so the record's own bounds always
// pass.

#include <QDialog>
#include <cstdint>

#include "platform/date_time.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimeEdit;

class TfrmTrendExportSet : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmTrendExportSet(QWidget* parent = nullptr);

  // On entry the earliest start and latest end allowed; after OK the
  // chosen ones. Setting one also puts it into its two pickers.
  platform::TDateTime StartTime() const { return FStartTime; }
  void SetStartTime(platform::TDateTime Value);
  platform::TDateTime StopTime() const { return FStopTime; }
  void SetStopTime(platform::TDateTime Value);
  int64_t PointCount() const { return FPointCount; }
  void SetPointCount(int64_t Value);

  // The pickers back at the bounds the dialog was given.
  void btnDefaultClick();
  // OK: closes the dialog when the chosen range lies within the bounds and
  // does not end before it starts; otherwise warns and keeps it open.
  void BitBtn1Click();

  // Controls, named as the tests know them.
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QDateEdit* dtpStartDate = nullptr;
  QTimeEdit* dtpStartTime = nullptr;
  QDateEdit* dtpStopDate = nullptr;
  QTimeEdit* dtpStopTime = nullptr;
  QPushButton* btnDefault = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QCheckBox* cbAvg = nullptr;
  QCheckBox* cbMin = nullptr;
  QCheckBox* cbMax = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 private:
  void CreateControls();

  platform::TDateTime FStartTime = 0;
  platform::TDateTime FStopTime = 0;
  int64_t FPointCount = 0;
};

// The dialog made at start, and while an export asks, that export's own.
extern TfrmTrendExportSet* frmTrendExportSet;
