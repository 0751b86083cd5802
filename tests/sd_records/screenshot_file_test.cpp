// Screenshots read from a card: decoded by what they hold, and what cannot
// be shown told by name and reason.

#include "sd_records/screenshot_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "tests/support/card_builder.h"

namespace {

using testsupport::CardBuilder;

// Writes pictures onto a temporary card and reads them with ReadScreenshot, which returns a
// decoded Picture or an Error text. The first test shows decoding follows the content: a PNG saved
// under a .BMP name loads just like a real bitmap. The second test covers a folder, a missing
// path, a file over ScreenshotMaxBytes and a file that is no picture. Each gives a null picture
// and an error naming the path.
TEST(ScreenshotFile, IsDecodedByWhatItHoldsWhateverItsExtensionSays) {
  CardBuilder card;
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  QImage picture(16, 8, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(&buffer, "PNG"));

  struct Case {
    QString path;
    QSize size;
    QColor colour;
  } const cases[] = {
      {card.Screenshot("A/x.bmp", {32, 24}, Qt::red), {32, 24}, Qt::red},
      {card.File("A/png.BMP", png), {16, 8}, Qt::blue},
  };
  for (const Case& c : cases) {
    const TScreenshotFile file = ReadScreenshot(c.path);
    EXPECT_TRUE(file.Error.isEmpty()) << file.Error.toStdString();
    EXPECT_EQ(file.Picture.size(), c.size) << c.path.toStdString();
    // Checking one pixel's colour, next to the size, shows the image data was decoded and not only
    // its header.
    EXPECT_EQ(file.Picture.pixelColor(1, 1), c.colour) << c.path.toStdString();
  }
}

TEST(ScreenshotFile, WhatCannotBeShownIsToldByNameAndReason) {
  CardBuilder card;
  const QString folder = card.Folder("A/x.BMP");
  const QString missing = card.Path("A/gone.bmp");
  const QString text = card.File("A/text.bmp", "not a picture");
  // Refused by its size, before any of it is read.
  const QString huge = card.SparseFile("A/huge.bmp", ScreenshotMaxBytes() + 1);

  // Matching uses startsWith, so an entry ending in ": " leaves the system's or the decoder's own
  // wording unchecked.
  struct Case {
    QString path;
    QString error;  // the whole text, or how it starts
  } const cases[] = {
      {folder, "Cannot open the picture " + folder + ": it is not a file."},
      {missing, "Cannot open the picture " + missing + ": "},
      {huge, "Cannot read the picture " + huge + ": " + QString::number(ScreenshotMaxBytes() + 1) +
                 " bytes are more than a screenshot holds."},
      {text, "Cannot load the picture " + text + ": "},
  };
  for (const Case& c : cases) {
    const TScreenshotFile file = ReadScreenshot(c.path);
    EXPECT_TRUE(file.Picture.isNull()) << c.path.toStdString();
    EXPECT_TRUE(file.Error.startsWith(c.error)) << file.Error.toStdString();
  }
}

}  // namespace
