#pragma once
// Saving what a chart shows as a picture file: the "&Save" item of both
// chart controls. The user picks the file; its exact extension (".bmp",
// ".jpg" or ".jpeg", case counts) chooses the format, any other writes
// nothing. The picture is the chart's screen surface as it stands when the
// dialog closes. A file that cannot be written is reported through the
// application's error display and leaves an existing file untouched.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {
class CustomControl;
}

namespace charts {

enum class PictureFormat { None, Bmp, Jpeg };

// The format the name's final extension asks for.
PictureFormat PictureFormatOf(const QString& fileName);

// A Windows bitmap file, 24 bits per pixel, rows bottom-up.
QByteArray EncodeBmp(const QImage& picture);
// A baseline JFIF file made by libjpeg (defaults, quality 90, RGB input).
// Throws std::runtime_error with libjpeg's message when it fails.
QByteArray EncodeJpeg(const QImage& picture);

// Writes through a temporary file that replaces `path` only when complete.
// Throws std::runtime_error with the text for the error display.
void WritePictureFile(const QString& path, const QByteArray& bytes);

// The whole saving: dialog, format, file, errors.
void SaveChartPicture(platform::CustomControl& chart);

}  // namespace charts
