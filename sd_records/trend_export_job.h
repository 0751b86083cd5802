#pragma once
// One trend export run on a worker thread while the window carries on
// (polling and decoding go on). Its progress shows in a modeless dialog
// above that window, with Cancel.
//
// The worker reads only its own copies of the record state, the choice and
// the user's formats, and never touches a widget: it hands its progress and
// its outcome to the main thread as queued calls on the job. The job
// belongs to the card browser; freeing it while the export runs cancels
// the export and waits for the worker, so the window's widgets outlive it.

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "sd_records/trend_export.h"

class QProgressBar;
class QWidget;

class TTrendExportJob : public QObject {
  Q_OBJECT

 public:
  // Main thread, with the outcome, once the worker has ended; not called
  // when the job is freed first.
  using TFinished = std::function<void(const TTrendExportOutcome& Outcome)>;

  // Starts exporting at once. `Owner` is the window the progress dialog
  // stays above; the job copies what the worker reads.
  TTrendExportJob(QWidget* Owner, const TTrendRecordState& Record,
                  const platform::FilePath& DataFile, const TTrendExportChoice& Choice,
                  const QString& Folder, TFinished Finished);
  ~TTrendExportJob() override;
  TTrendExportJob(const TTrendExportJob&) = delete;
  TTrendExportJob& operator=(const TTrendExportJob&) = delete;

  // Asks the worker to stop at its next progress report.
  void Cancel();
  QProgressDialog* ProgressDialog() const { return FProgress; }

 private:
  bool Report(int64_t Done, int64_t Total);  // worker thread
  void ShowProgress();
  void Finish(const TTrendExportOutcome& Outcome);
  void EndWorker();

  QPointer<QProgressDialog> FProgress;
  QProgressBar* FBar = nullptr;  // the dialog's
  TFinished FFinished;
  std::atomic<bool> FCancel{false};
  std::atomic<bool> FProgressPosted{false};
  std::atomic<int64_t> FDone{0};
  std::atomic<int64_t> FTotal{0};
  std::thread FWorker;
};

// The export the jobs run: ExportTrend unless a test installed another.
// An empty one restores ExportTrend. Set while no job runs.
using TTrendExporter = std::function<decltype(ExportTrend)>;
void SetTrendExporter(TTrendExporter Exporter);
