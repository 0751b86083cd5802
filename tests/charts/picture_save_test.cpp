/*
 * Tests saving a pillar chart's picture through its own "miSave" menu item. Scripted dialogs
 * answer the file request and record every message box. The checks cover the file request's
 * options, the bitmap's header bytes and pixels, and the JPEG's markers and quality, which an
 * outside Pillow decoder confirms. They also cover exact-case extension matching, silent
 * overwrite, and errors shown for paths that cannot be written. Under a size limit, a failed write
 * must leave the earlier file whole. A final test drives Qt's real save dialog and records folder
 * syncs to check that each file got its name before its folder was synced.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include "charts/chart_picture.h"
#include "tests/charts/pillar_fixture.h"
#include "tests/support/file_dialog_user.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/sync_recorder.h"
#include "tests/support/temp_folder.h"

namespace {

using pillartest::kOx;
using pillartest::PillarChartTest;

// A chart with blue bars of many heights.
class BarsChartTest : public PillarChartTest {
 protected:
  void SetUp() override {
    PillarChartTest::SetUp();
    std::vector<double> values(52);
    // Spreads the heights over 0..129; bar 10, for example, is (10 * 37) % 130 = 110 high.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>((i * 37) % 130);
    chart.SetPillarColor(clBlue);
    SetValues(values);
  }
};

class PictureSaveTest : public BarsChartTest {
 protected:
  void SetUp() override {
    BarsChartTest::SetUp();
    // Every test writes into this folder, so a folder that could not be made stops the test here.
    ASSERT_TRUE(dir.isValid());
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // Saves through the chart's own menu item with the dialog answering `name`.
  void SaveAs(const std::optional<QString>& name) {
    // Answers are queued in order; nullopt stands for a cancelled dialog.
    dialogs.fileAnswers.push_back(name);
    QAction* item = chart.findChild<QAction*>(QStringLiteral("miSave"));
    ASSERT_NE(item, nullptr);
    item->trigger();
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty array, so comparisons fail instead of the test crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  testsupport::ScriptedDialogs dialogs;
};

TEST_F(PictureSaveTest, TheDialogAsksWithTheChartsFilterAndDefaultExtension) {
  SaveAs(std::nullopt);
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  const auto& r = dialogs.fileRequests[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.options.filter,
            QStringLiteral("Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"));
  EXPECT_EQ(r.options.filterIndex, 1);
  EXPECT_EQ(r.options.defaultExt, QStringLiteral("*.bmp"));
  // No overwrite question, which SavingOverAFileReplacesItWithoutAQuestion relies on.
  EXPECT_FALSE(r.options.overwritePrompt);
  EXPECT_TRUE(r.options.initialDir.isEmpty());
  EXPECT_TRUE(r.options.fileName.isEmpty());
  EXPECT_TRUE(QDir(dir.path()).isEmpty());  // cancelled: nothing written
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PictureSaveTest, BitmapEqualsTheSurfacePixelForPixel) {
  // Hover frame and owner overlays belong to the picture too.
  chart.Canvas().SetPixel(3, 3, clFuchsia);
  SaveAs(Path("chart.bmp"));
  const QByteArray bytes = Read(Path("chart.bmp"));
  ASSERT_GE(bytes.size(), 54);
  EXPECT_EQ(bytes.left(2), QByteArray("BM"));
  // The BMP header's total-size field must equal the real file length.
  EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 2), static_cast<quint32>(bytes.size()));
  // The 54-byte pixel offset is the 14-byte file header plus the 40-byte info header that the next
  // check reads.
  EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 10), 54u);
  EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 14), 40u);
  EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 18), pillartest::kCW);
  EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 22), pillartest::kCH);  // bottom-up
  EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24u);
  // The first stored row is the bottom one (the border).
  const QRgb bottomLeft = chart.Surface().pixel(0, pillartest::kCH - 1);
  // BMP stores pixels as blue, green, red, so byte 54 is blue and byte 56 is red of the first
  // stored pixel.
  EXPECT_EQ(static_cast<uchar>(bytes[54]), qBlue(bottomLeft));
  EXPECT_EQ(static_cast<uchar>(bytes[56]), qRed(bottomLeft));

  const QImage loaded(Path("chart.bmp"));
  ASSERT_FALSE(loaded.isNull());
  EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), chart.Surface());
  EXPECT_EQ(loaded.pixel(3, 3), platform::ToQRgb(clFuchsia));
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PictureSaveTest, OddWidthsPadEveryRow) {
  // 71 pixels at 3 bytes each is 213 bytes, which pads to 216 to reach a multiple of 4.
  chart.resize(71, 51);
  Settle();
  chart.Canvas().SetPixel(70, 0, clYellow);
  SaveAs(Path("odd.bmp"));
  const QImage loaded(Path("odd.bmp"));
  ASSERT_EQ(loaded.size(), QSize(71, 51));
  EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), chart.Surface());
  // 54 + 51 * 216 = 11070 bytes.
  EXPECT_EQ(Read(Path("odd.bmp")).size(), 54 + 51 * 216);
}

TEST_F(PictureSaveTest, JpegIsBaselineJfifAtQualityNinetyThatAnotherDecoderOpens) {
  for (const char* name : {"chart.jpg", "chart.jpeg"}) {
    SaveAs(Path(name));
    const QByteArray bytes = Read(Path(name));
    ASSERT_GT(bytes.size(), 100) << name;
    EXPECT_TRUE(bytes.startsWith(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11))) << name;
    EXPECT_TRUE(bytes.contains(QByteArray("\xFF\xC0", 2))) << "baseline frame";
    EXPECT_FALSE(bytes.contains(QByteArray("\xFF\xC2", 2))) << "progressive frame";
  }
  // Pillow decodes it: colour, full size, not progressive, and the luminance
  // table libjpeg makes for quality 90 (16 scaled to 20 % is 3).
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n"
                               "print(im.format, im.mode, im.size[0], im.size[1], "
                               "bool(im.info.get('progressive') or im.info.get('progression')), "
                               "'jfif' in im.info, im.quantization[0][0])"),
                Path("chart.jpeg")});
  // The assertion fails if the interpreter cannot start or does not finish within 60 seconds.
  ASSERT_TRUE(python.waitForFinished(60000));
  const QString out = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
  // Expects the line "JPEG RGB <width> <height> False True 3".
  EXPECT_EQ(out, QStringLiteral("JPEG RGB %1 %2 False True 3").arg(pillartest::kCW).arg(pillartest::kCH))
      << python.readAllStandardError().constData();

  // Close to the surface: lossy, and one-pixel lines lose colour to the
  // halved chroma resolution, but the same picture in the same colours.
  const QImage decoded = QImage(Path("chart.jpg")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(decoded.size(), chart.Surface().size());
  double diff = 0;
  for (int y = 0; y < decoded.height(); ++y)
    for (int x = 0; x < decoded.width(); ++x) {
      const QRgb a = decoded.pixel(x, y), b = chart.Surface().pixel(x, y);
      diff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    }
  // The mean absolute difference per channel, over every pixel and all three channels, must stay
  // under 12 of 255.
  EXPECT_LT(diff / (decoded.width() * decoded.height() * 3), 12.0);
  const QPoint inBar(kOx + 81, pillartest::kOy - 5);  // bar 10 spans x 78..83
  // Makes sure the probe really lies in a blue bar on the surface before the JPEG is judged there.
  ASSERT_EQ(chart.Surface().pixel(inBar), platform::ToQRgb(clBlue));
  const QRgb bar = decoded.pixel(inBar);
  EXPECT_GT(qBlue(bar), 200);
  EXPECT_LT(qRed(bar), 60);
}

TEST_F(PictureSaveTest, OnlyTheExactLowerCaseExtensionsWriteAnything) {
  struct Case {
    const char* name;
    charts::PictureFormat format;
  };
  const Case cases[] = {{"a.bmp", charts::PictureFormat::Bmp},   {"a.jpg", charts::PictureFormat::Jpeg},
                        {"a.jpeg", charts::PictureFormat::Jpeg}, {"a.JPG", charts::PictureFormat::None},
                        {"a.BMP", charts::PictureFormat::None},  {"a.Jpeg", charts::PictureFormat::None},
                        {"a", charts::PictureFormat::None},      {"a.png", charts::PictureFormat::None},
                        {"a.bmp.txt", charts::PictureFormat::None}, {"dir.jpg/a", charts::PictureFormat::None},
                        {"x.tar.jpeg", charts::PictureFormat::Jpeg}};
  // Matching is case-sensitive and uses only the last component's final extension, so "x.tar.jpeg"
  // is JPEG and "dir.jpg/a" is none.
  for (const Case& c : cases) EXPECT_EQ(charts::PictureFormatOf(c.name), c.format) << c.name;

  // Unknown extensions write nothing and show no message box.
  SaveAs(Path("upper.JPG"));
  SaveAs(Path("noext"));
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PictureSaveTest, SavingOverAFileReplacesItWithoutAQuestion) {
  {
    QFile f(Path("old.bmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Larger than the new bitmap, so a replacement that did not truncate would leave bytes behind.
    f.write(QByteArray(100000, 'x'));
  }
  SaveAs(Path("old.bmp"));
  EXPECT_EQ(QImage(Path("old.bmp")).convertToFormat(QImage::Format_RGB32), chart.Surface());
  EXPECT_TRUE(dialogs.boxes.empty());
  // Hidden files are listed too, so no leftover temporary file can go unseen.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.bmp"});
}

TEST_F(PictureSaveTest, AFileThatCannotBeWrittenGoesToTheErrorDisplay) {
  // A folder under the picture's name cannot be opened as a file.
  ASSERT_TRUE(QDir(dir.path()).mkdir("taken.bmp"));
  SaveAs(Path("taken.bmp"));
  SaveAs(Path("missing/folder.jpg"));
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0].type, platform::MsgType::Error);
  EXPECT_TRUE(dialogs.boxes[0].text.contains(Path("taken.bmp"))) << dialogs.boxes[0].text.toStdString();
  EXPECT_TRUE(dialogs.boxes[1].text.contains(Path("missing/folder.jpg")));
  // The failed save must not remove or replace the folder.
  EXPECT_TRUE(QFileInfo(Path("taken.bmp")).isDir());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// A disk that fills while the picture is written: the picture saved
// before stays whole, and no part of the new one is left beside it.
TEST_F(PictureSaveTest, AWriteThatFailsPartWayLeavesTheOldPictureWhole) {
  // Small enough to pass through a write buffer whole.
  chart.resize(40, 40);
  SaveAs(Path("kept.bmp"));
  const QByteArray before = Read(Path("kept.bmp"));
  // 40 pixels make rows of 120 bytes, giving 54 + 40 * 120 = 4854 bytes, more than the 1000 of the
  // limit below.
  ASSERT_GT(before.size(), 2000);
  {
    // Scoped to this block, so only the second save runs under the limit.
    testsupport::FileSizeLimit limit(1000);
    SaveAs(Path("kept.bmp"));
  }
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].type, platform::MsgType::Error);
  EXPECT_EQ(Read(Path("kept.bmp")), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.bmp"});
}

// The item as a user works it: Qt's own save dialog, the type picked from
// its list, a name typed without an extension, Return.
using PictureSavedByTheUser = BarsChartTest;

TEST_F(PictureSavedByTheUser, TheFileTypeChosenInTheDialogNamesAndEncodesThePicture) {
  struct Case {
    int type;  // picked from the list; -1: as it opens
    const char* file;
    const char* format;  // as an image reader finds it from the bytes
  };
  // The name "pic" is typed without an extension, so the type chosen in the dialog supplies it.
  const Case cases[] = {{1, "pic.jpg", "jpeg"}, {2, "pic.jpeg", "jpeg"}, {-1, "pic.bmp", "bmp"}};
  testsupport::ScratchFolder folder;
  // Compared below with the recorded synced folders.
  const QString canonical = QFileInfo(folder.path()).canonicalFilePath();
  std::vector<QStringList> atFolderSync;
  // At each folder sync, records which files the folder holds at that moment.
  const testsupport::SyncRecorder syncs([&](const testsupport::SyncRecorder::Sync& sync) {
    if (sync.folder) atFolderSync.push_back(QDir(folder.path()).entryList(QDir::Files));
    return 0;
  });
  QStringList written;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testsupport::AnswerNextFileDialog({folder.path(), c.type, QStringLiteral("pic")});
    QAction* item = chart.findChild<QAction*>(QStringLiteral("miSave"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    written << QString::fromLatin1(c.file);
    // Sorted to match entryList's order by name.
    written.sort();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), written);
    // The file took its name before its folder was synced.
    ASSERT_FALSE(atFolderSync.empty());
    EXPECT_EQ(atFolderSync.back(), written);
    EXPECT_EQ(syncs.Folders().back(), canonical);

    QImageReader reader(folder.filePath(QString::fromLatin1(c.file)));
    // The format is detected from the bytes, so a file that is misnamed or wrongly encoded fails
    // here.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray(c.format));
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), chart.Surface().size()) << reader.errorString().toStdString();
  }
  // One folder sync per save.
  EXPECT_EQ(syncs.Folders().size(), 3u);
}

TEST(PictureEncoding, AnEmptyPictureIsAnErrorForJpegAndAHeaderForBitmap) {
  EXPECT_THROW(charts::EncodeJpeg(QImage()), std::runtime_error);
  // An empty image still gets the 54-byte header with no pixel rows.
  EXPECT_EQ(charts::EncodeBmp(QImage()).size(), 54);
}

}  // namespace
