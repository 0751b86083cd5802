/*
 * Turns a local path into a file URL and hands it to the opener a test installed, or to
 * QDesktopServices when none is set.
 */
#include "platform/desktop_open.h"

#include <QDesktopServices>

namespace platform {

namespace {

DesktopOpener& Opener() {
  static DesktopOpener opener;
  return opener;
}

}  // namespace

bool OpenWithDesktop(const QString& path) {
  const QUrl url = QUrl::fromLocalFile(path);
  if (Opener()) return Opener()(url);
  return QDesktopServices::openUrl(url);
}

void SetDesktopOpener(DesktopOpener opener) { Opener() = std::move(opener); }

}  // namespace platform
