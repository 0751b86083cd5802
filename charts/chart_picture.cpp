/*
 * Turns a chart's current surface into BMP or JPEG bytes and writes them to a file the user picks.
 * SaveChartPicture drives the whole path: the save dialog gives a name, PictureFormatOf maps its
 * final extension to a format, and the surface is copied. EncodeBmp or EncodeJpeg then encodes the
 * copy, and WritePictureFile stores the bytes. Encoding and writing failures both arrive as
 * std::runtime_error, which SaveChartPicture catches and shows through the application's error
 * display. JPEG compression runs in CompressRgb, which leaves through longjmp on a libjpeg error,
 * so only plain C state lives between its setjmp and the jump.
 */
#include "charts/chart_picture.h"

#include <QFileInfo>
#include <QtEndian>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

#include "platform/custom_control.h"
#include "platform/dialogs.h"
#include "platform/save_file.h"

namespace charts {
namespace {

// Appends v low byte first, as every bitmap header field needs whatever the host's byte order.
void PutLE16(QByteArray& out, quint16 v) {
  char b[2];
  qToLittleEndian(v, b);
  out.append(b, 2);
}

void PutLE32(QByteArray& out, quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

// libjpeg reports errors by calling error_exit, which must not return: jump
// back out of the compression with the message.
struct JpegError {
  // mgr must stay the first member: JpegErrorExit turns the jpeg_error_mgr pointer that libjpeg
  // holds back into the whole JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// The message is formatted into the JpegError before the jump so that EncodeJpeg can put it into
// its exception text; this handler must never return to libjpeg.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

// Swallows libjpeg's warnings and trace messages instead of printing them.
void JpegSilent(j_common_ptr) {}

// Plain C state only between setjmp and longjmp.
bool CompressRgb(const unsigned char* rgb, int width, int height, int stride,
                 unsigned char** out, unsigned long* outSize, JpegError* error) {
  jpeg_compress_struct cinfo;
  cinfo.err = jpeg_std_error(&error->mgr);
  error->mgr.error_exit = JpegErrorExit;
  error->mgr.output_message = JpegSilent;
  error->message[0] = '\0';
  // setjmp returns nonzero only when JpegErrorExit jumps back; the compress object is destroyed
  // there to release what libjpeg allocated before the failure.
  if (setjmp(error->jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // libjpeg allocates the output buffer and sets *out and *outSize; the caller releases it with
  // free, on success and on failure alike.
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are stepped by the image's stride, not width * 3, because QImage pads each scanline to
    // four bytes: a width of 5 gives 15 bytes of pixels but a stride of 16.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

// The directory part is dropped first so that a dot in a folder name is never read as an
// extension. Only exact lower-case extensions match: "c.BMP", "c.png" and "c" all give None.
PictureFormat PictureFormatOf(const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot < 0 ? QString() : name.mid(dot);
  if (ext == QLatin1String(".bmp")) return PictureFormat::Bmp;
  if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) return PictureFormat::Jpeg;
  return PictureFormat::None;
}

QByteArray EncodeBmp(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  // A null image, whether the picture was empty or the conversion failed, encodes as a 0 x 0
  // bitmap that holds only the headers.
  const int width = image.isNull() ? 0 : image.width();
  const int height = image.isNull() ? 0 : image.height();
  // Each row of 3-byte pixels is rounded up to a multiple of four bytes: a width of 5 gives 15
  // bytes, stored as 16.
  const quint32 rowBytes = (static_cast<quint32>(width) * 3 + 3) & ~3u;
  const quint32 imageBytes = rowBytes * static_cast<quint32>(height);
  // A 14-byte file header plus a 40-byte info header; the pixel data starts directly at this
  // offset.
  constexpr quint32 kHeaders = 14 + 40;

  QByteArray out;
  out.reserve(static_cast<qsizetype>(kHeaders + imageBytes));
  // File header.
  out.append("BM", 2);
  PutLE32(out, kHeaders + imageBytes);
  PutLE16(out, 0);
  PutLE16(out, 0);
  PutLE32(out, kHeaders);
  // Info header: positive height, so the rows run bottom-up.
  PutLE32(out, 40);
  PutLE32(out, static_cast<quint32>(width));
  PutLE32(out, static_cast<quint32>(height));
  PutLE16(out, 1);   // planes
  PutLE16(out, 24);  // bits per pixel
  PutLE32(out, 0);   // BI_RGB
  PutLE32(out, imageBytes);
  PutLE32(out, 3780);  // 96 dots per inch
  PutLE32(out, 3780);
  // Colours used and colours important are both zero, since a 24-bit bitmap has no palette.
  PutLE32(out, 0);
  PutLE32(out, 0);

  // The padding bytes at the end of the row buffer stay zero, because each pass rewrites only the
  // first width * 3 bytes.
  QByteArray row(static_cast<qsizetype>(rowBytes), '\0');
  // The bottom scanline is written first, to match the positive height in the info header.
  for (int y = height - 1; y >= 0; --y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    char* p = row.data();
    for (int x = 0; x < width; ++x) {
      *p++ = static_cast<char>(qBlue(line[x]));
      *p++ = static_cast<char>(qGreen(line[x]));
      *p++ = static_cast<char>(qRed(line[x]));
    }
    out.append(row);
  }
  return out;
}

QByteArray EncodeJpeg(const QImage& picture) {
  // The picture as 24-bit colour first.
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  JpegError error;
  const bool ok = CompressRgb(rgb.constBits(), rgb.isNull() ? 0 : rgb.width(),
                              rgb.isNull() ? 0 : rgb.height(), static_cast<int>(rgb.bytesPerLine()),
                              &buffer, &size, &error);
  QByteArray out;
  // The bytes are copied out of libjpeg's buffer before it is freed; free also runs on the failure
  // path, where the buffer may still be null.
  if (ok) out = QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  std::free(buffer);
  // The throw comes after free, so a failed compression does not keep the buffer.
  if (!ok) throw std::runtime_error(std::string("JPEG error: ") + error.message);
  return out;
}

void WritePictureFile(const QString& path, const QByteArray& bytes) {
  // Through a temporary name and unbuffered: a full disk must not leave a
  // cut picture in place of the one the user saved before.
  try {
    platform::SaveFile file(path);
    file.Write(bytes.constData(), bytes.size());
    file.Commit();
  } catch (const platform::FileError& e) {
    // FileError is rethrown as std::runtime_error so that SaveChartPicture's single catch covers
    // encoding and writing failures alike.
    throw std::runtime_error(e.what());
  }
}

void SaveChartPicture(platform::CustomControl& chart) {
  platform::FileDialogOptions options;
  options.filter = QStringLiteral(
      "Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");
  options.filterIndex = 1;
  options.defaultExt = QStringLiteral("*.bmp");
  const std::optional<QString> fileName = platform::Dialogs().SaveFileName(&chart, options);
  // A cancelled dialog ends the save without any message.
  if (!fileName) return;
  const PictureFormat format = PictureFormatOf(*fileName);
  // A name with an unknown extension returns silently: nothing is written and nothing is shown.
  if (format == PictureFormat::None) return;
  // The surface is copied so that the encoders see the picture as it stood when the dialog closed,
  // not any later paint.
  const QImage picture = chart.Surface().copy();
  try {
    WritePictureFile(*fileName, format == PictureFormat::Bmp ? EncodeBmp(picture) : EncodeJpeg(picture));
  } catch (const std::exception& e) {
    platform::ShowApplicationError(QString::fromUtf8(e.what()));
  }
}

}  // namespace charts
