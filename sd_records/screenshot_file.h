#pragma once
// Reading a screenshot from the card. Only a regular file is read, opened
// without waiting, so a FIFO of that name cannot hold the window; it is
// read whole, after a look at its size, and decoded from memory by what it
// holds, not by how its extension is written.

#include <QImage>
#include <QString>
#include <cstdint>

#include "platform/file_path.h"

// A file beyond this size is refused unread. Qt decodes no picture that
// needs more memory than its image reader's allocation limit (128 MiB
// unless the program or QT_IMAGEIO_MAXALLOC sets another), and a bitmap's
// pixels take no more room in its file than decoded; the MiB more is room
// for headers and a palette.
int64_t ScreenshotMaxBytes();

struct TScreenshotFile {
  QImage Picture;  // null when the file could not be shown
  QString Error;   // then names the file and says why
};

TScreenshotFile ReadScreenshot(const platform::FilePath& FileName);
