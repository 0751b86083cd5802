#include "sd_records/ufrmExportSet.h"

TfrmTrendExportSet* frmTrendExportSet = nullptr;

TfrmTrendExportSet::TfrmTrendExportSet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTrendExportSet"));
}
