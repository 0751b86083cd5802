#include "sd_records/trend_export.h"

#include "sd_records/trend_record_state.h"

TTrendExportOutcome ExportTrend(const TTrendRecordState&, const QString&, const TTrendExportChoice&,
                                const QString&, const platform::CharFormats&,
                                const TTrendExportProgress&) {
  return {TTrendExportResult::ReadFailed, {}};
}
