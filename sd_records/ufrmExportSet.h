#pragma once
// The trend export's settings dialog. The program makes one at start; each
// trend export makes and frees a dialog of its own.

#include <QDialog>

class TfrmTrendExportSet : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmTrendExportSet(QWidget* parent = nullptr);
};

// The dialog made at start, set by the program entry.
extern TfrmTrendExportSet* frmTrendExportSet;
