#pragma once
// Opening a file with the desktop's default application (the shell's "open"
// verb). By default QDesktopServices asks the desktop; a test installs its
// own opener, so no test starts a program.

#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

// Returns whether the desktop took the request; callers may ignore it.
using DesktopOpener = std::function<bool(const QUrl& url)>;

bool OpenWithDesktop(const QString& path);
// Installs `opener`; an empty one restores QDesktopServices.
void SetDesktopOpener(DesktopOpener opener);

}  // namespace platform
