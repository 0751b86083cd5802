#include "sd_records/trend_export_job.h"

#include <QApplication>
#include <QProgressBar>
#include <algorithm>
#include <exception>

#include "platform/text_format.h"
#include "sd_records/trend_record_state.h"

namespace {

// A short export ends before its dialog would flash up.
constexpr int kShowAfterMs = 500;
constexpr int kSteps = 1000;
constexpr int kMinWidth = 360;

TTrendExporter& Exporter() {
  static TTrendExporter exporter;
  return exporter;
}

}  // namespace

void SetTrendExporter(TTrendExporter Exporter_) { Exporter() = std::move(Exporter_); }

TTrendExportJob::TTrendExportJob(QWidget* Owner, const TTrendRecordState& Record,
                                 const platform::FilePath& DataFile,
                                 const TTrendExportChoice& Choice, const QString& Folder,
                                 TFinished Finished)
    : FFinished(std::move(Finished)) {
  FProgress = new QProgressDialog(Owner);
  FProgress->setObjectName(QStringLiteral("ExportTrendProgress"));
  FProgress->setWindowTitle(QApplication::applicationName());
  FProgress->setLabelText(QStringLiteral("Exporting %1 ...").arg(DataFile.Folder().NameText()));
  // The dialog's own setValue may run the event loop; the worker's reports
  // arrive as events, so the bar is set directly and nothing runs inside a
  // report.
  FBar = new QProgressBar(FProgress);
  FProgress->setBar(FBar);
  FProgress->setRange(0, kSteps);
  FProgress->setMinimumWidth(kMinWidth);
  // Modeless: the window stays usable meanwhile, and closing it ends the
  // export (a modal dialog would keep the window from closing).
  FProgress->setWindowModality(Qt::NonModal);
  FProgress->setAutoReset(false);
  FProgress->setAutoClose(false);
  FProgress->setMinimumDuration(kShowAfterMs);
  connect(FProgress, &QProgressDialog::canceled, this, &TTrendExportJob::Cancel);
  FProgress->setValue(0);  // shows the dialog after kShowAfterMs

  const TTrendExporter exporter = Exporter() ? Exporter() : TTrendExporter(ExportTrend);
  FWorker = std::thread(
      [this, exporter, Record, DataFile, Choice, Folder, formats = platform::UserCharFormats()] {
        TTrendExportOutcome outcome;
        try {
          outcome = exporter(Record, DataFile, Choice, Folder, formats,
                             [this](int64_t Done, int64_t Total) { return Report(Done, Total); });
        } catch (const std::exception& error) {
          // Shown as an error that escapes an event handler would be.
          outcome = {TTrendExportResult::WriteFailed, QString::fromLocal8Bit(error.what())};
        }
        QMetaObject::invokeMethod(
            this, [this, outcome] { Finish(outcome); }, Qt::QueuedConnection);
      });
}

TTrendExportJob::~TTrendExportJob() {
  // Queued calls still waiting go with the object; none can be posted once
  // the worker has ended.
  Cancel();
  EndWorker();
}

void TTrendExportJob::Cancel() { FCancel.store(true); }

void TTrendExportJob::EndWorker() {
  if (FWorker.joinable()) FWorker.join();
  delete FProgress;
}

bool TTrendExportJob::Report(int64_t Done, int64_t Total) {
  FDone.store(Done, std::memory_order_relaxed);
  FTotal.store(Total, std::memory_order_relaxed);
  // One report waits at a time, however often the worker reports.
  if (!FProgressPosted.exchange(true))
    QMetaObject::invokeMethod(
        this, [this] { ShowProgress(); }, Qt::QueuedConnection);
  return !FCancel.load();
}

void TTrendExportJob::ShowProgress() {
  FProgressPosted.store(false);
  if (FCancel.load() || !FProgress) return;
  const int64_t total = FTotal.load(std::memory_order_relaxed);
  const int64_t done = FDone.load(std::memory_order_relaxed);
  if (total <= 0) return;
  const double part = static_cast<double>(std::clamp<int64_t>(done, 0, total)) / total;
  FBar->setValue(static_cast<int>(part * kSteps));
}

void TTrendExportJob::Finish(const TTrendExportOutcome& Outcome) {
  EndWorker();
  if (FFinished) FFinished(Outcome);
}
