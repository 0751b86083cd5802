/*
 * Exercises the dialog layer through its public calls. Once a ScriptedDialogs exists, message
 * boxes and file requests go to it: boxes and requests are recorded, and file dialogs get their
 * answers from fileAnswers in order. QtNameFilters and FileTypeSuffix read a '|'-separated filter
 * string of description and pattern pairs. AnswerNextFileDialog drives Qt's own save dialog.
 * Errors posted with PostApplicationError, or thrown from an event handler, reach the same box
 * display.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <stdexcept>

#include "platform/application.h"
#include "platform/dialogs.h"
#include "tests/support/file_dialog_user.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(Dialogs, ScriptedBackendRecordsBoxesAndAnswersFileDialogs) {
  testsupport::ScriptedDialogs dialogs;
  // Only one answer is queued: the first SaveFileName gets it, and the second finds none and
  // returns std::nullopt.
  dialogs.fileAnswers.push_back(QStringLiteral("/tmp/picture.bmp"));

  EXPECT_EQ(platform::MessageBox("Failed to open USB.", platform::MsgType::Warning),
            platform::MsgResult::Ok);
  platform::FileDialogOptions options;
  options.filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(platform::Dialogs().SaveFileName(nullptr, options), QStringLiteral("/tmp/picture.bmp"));
  EXPECT_EQ(platform::Dialogs().SaveFileName(nullptr, options), std::nullopt);

  // The box list holds only the message box, while fileRequests holds both file calls, including
  // the one that got no answer.
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Failed to open USB."));
  EXPECT_EQ(dialogs.boxes[0].type, platform::MsgType::Warning);
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  EXPECT_TRUE(dialogs.fileRequests[0].save);
}

TEST(Dialogs, FiltersBecomeQtNameFiltersWithTheirPatternsOnce) {
  // Every description here already ends with its own pattern in parentheses, so nothing is
  // appended.
  EXPECT_EQ(
      platform::QtNameFilters(QStringLiteral(
          "Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg")),
      (QStringList{QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("JPEG Image File (*.jpg)"),
                   QStringLiteral("JPEG Image File (*.jpeg)")}));
  // A description without its patterns gets them; several go space-separated.
  EXPECT_EQ(
      platform::QtNameFilters(QStringLiteral("CSV files|*.csv|Pictures (*.jpg)|*.jpg;*.jpeg")),
      (QStringList{QStringLiteral("CSV files (*.csv)"),
                   QStringLiteral("Pictures (*.jpg) (*.jpg *.jpeg)")}));
}

TEST(Dialogs, TheFileTypeChosenGivesTheExtensionOfANameWithoutOne) {
  platform::FileDialogOptions picture;
  picture.filter = QStringLiteral(
      "Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");
  picture.defaultExt = QStringLiteral("*.bmp");
  platform::FileDialogOptions layout;  // a type of any file, the second selected at first
  // FileTypeSuffix counts entries from 1, so filterIndex 2 selects "All" with its "*.*".
  layout.filter = QStringLiteral("Layouts|*.ini|All|*.*|Texts|*.txt;*.ini");
  layout.filterIndex = 2;
  layout.defaultExt = QStringLiteral(".cfg");
  platform::FileDialogOptions none = picture;
  none.defaultExt.clear();
  struct Case {
    // Holds a reference; picture, layout and none outlive the array.
    const platform::FileDialogOptions& options;
    int entry;
    const char* suffix;
  };
  // Entries 0 and 4 lie outside the picture list and fall back to defaultExt, with "*." stripped
  // to "bmp". For layout, "*.*" names no single extension, so ".cfg" gives "cfg". "*.txt;*.ini"
  // yields its first pattern, "txt". Without a defaultExt no suffix comes back, even for an entry
  // with one plain pattern.
  const Case cases[] = {
      {picture, 1, "bmp"}, {picture, 2, "jpg"}, {picture, 3, "jpeg"}, {picture, 0, "bmp"},
      {picture, 4, "bmp"}, {layout, 2, "cfg"},  {layout, 1, "ini"},   {layout, 3, "txt"},
      {none, 1, ""},       {none, 2, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::FileTypeSuffix(c.options, c.entry), QString::fromLatin1(c.suffix))
        << c.options.filter.toStdString() << " entry " << c.entry;
}

TEST(Dialogs, QtsSaveDialogNamesABareFileByTheTypeChosen) {
  // The user picks a type, types a name and presses Return in Qt's own
  // dialog; a name with an extension stays as typed.
  testsupport::ScratchFolder folder;
  platform::FileDialogOptions options;
  options.filter = QStringLiteral("Excel File|*.xls|CSV File|*.csv");
  // The extension appended to a bare name follows the type picked in the dialog; defaultExt serves
  // only where no type applies.
  options.defaultExt = QStringLiteral("*.xls");
  struct Case {
    int type;
    const char* typed;
    const char* returned;
  };
  // Here type is a zero-based index into the dialog's list: 0 is Excel and 1 is CSV. With -1 the
  // result matches picking the first type.
  const Case cases[] = {
      {-1, "live2", "live2.xls"},    {1, "live2", "live2.csv"}, {0, "live2", "live2.xls"},
      {1, "live2.xls", "live2.xls"}, {0, "a.b", "a.b"},         {1, "data.CSV", "data.CSV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // ScratchFolder is a real directory, so the expected result is the full path of the name
    // inside it.
    testsupport::AnswerNextFileDialog({folder.path(), c.type, QString::fromLatin1(c.typed)});
    const QString returned = platform::Dialogs().SaveFileName(nullptr, options).value_or("<none>");
    EXPECT_EQ(returned.toStdString(),
              folder.filePath(QString::fromLatin1(c.returned)).toStdString());
  }
}

TEST(Dialogs, PostedErrorIsShownFromTheEventLoopNotAtOnce) {
  testsupport::ScriptedDialogs dialogs;
  // The error is queued, so no box exists until the event loop runs.
  platform::PostApplicationError(QStringLiteral("late"));
  EXPECT_TRUE(dialogs.boxes.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].type, platform::MsgType::Error);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("late"));
}

class Thrower : public QObject {
 public:
  bool event(QEvent* e) override {
    // Only QEvent::User throws; every other event goes to QObject as usual.
    if (e->type() == QEvent::User) throw std::runtime_error("boom");
    return QObject::event(e);
  }
};

TEST(Application, ExceptionFromAnEventHandlerGoesToTheErrorDisplay) {
  testsupport::ScriptedDialogs dialogs;
  Thrower thrower;
  QEvent event(QEvent::User);
  // The exception does not leave sendEvent: it returns false, and the exception's text is shown as
  // an Error box.
  EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("boom"));
  EXPECT_EQ(dialogs.boxes[0].type, platform::MsgType::Error);
}

}  // namespace
