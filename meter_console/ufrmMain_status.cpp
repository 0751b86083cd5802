// The meter's status: recording, capturing events, multimeter mode. While
// any holds, the settings pages are off.

#include <QBoxLayout>
#include <QLabel>
#include <algorithm>

#include "meter_console/ufrmMain.h"

namespace {

QLabel* MakeStatusLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::red);
  // A disabled settings panel must not grey the very labels that say why.
  palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::red);
  label->setPalette(palette);
  label->hide();
  return label;
}

}  // namespace

void TfrmMain::CreateStatusLabels() {
  lblRecording = MakeStatusLabel(pnlSet, "lblRecording", QStringLiteral("Record"));
  lblEventing = MakeStatusLabel(pnlSet, "lblEventing", QStringLiteral("Event"));
  lblMeter = MakeStatusLabel(pnlSet, "lblMeter", QStringLiteral("DMM"));
  auto* row = new QHBoxLayout;
  row->addWidget(lblRecording);
  row->addWidget(lblEventing);
  row->addWidget(lblMeter);
  row->addStretch(1);
  // Below the groups of the settings page.
  static_cast<QBoxLayout*>(pnlSet->layout())->addLayout(row);
}

void TfrmMain::ProcessSystemStatusData(const uint8_t* Data, std::size_t Len) {
  // Shorter than the status bytes: not a status answer.
  if (Len < FSystemStatus.size()) return;
  std::copy_n(Data, FSystemStatus.size(), FSystemStatus.begin());
  SetRecording(FSystemStatus[0] == 1);
  SetEventing(FSystemStatus[1] == 1);
  SetIsDMMMode(FSystemStatus[3] == 0);
  const bool idle = !IsDMMMode() && !Eventing() && !Recording();
  pnlSet->setEnabled(idle);
  pnlSetup->setEnabled(idle);
}

void TfrmMain::SetRecording(bool Value) {
  if (Value == FRecording) return;
  FRecording = Value;
  lblRecording->setVisible(Value);
}

void TfrmMain::SetEventing(bool Value) {
  if (Value == FEventing) return;
  FEventing = Value;
  lblEventing->setVisible(Value);
}

void TfrmMain::SetIsDMMMode(bool Value) {
  if (Value == FIsDMMMode) return;
  FIsDMMMode = Value;
  lblMeter->setVisible(Value);
}
