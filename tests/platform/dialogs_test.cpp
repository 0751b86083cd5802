#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <stdexcept>

#include "platform/application.h"
#include "platform/dialogs.h"
#include "tests/support/scripted_dialogs.h"

namespace {

TEST(Dialogs, ScriptedBackendRecordsBoxesAndAnswersFileDialogs) {
  testsupport::ScriptedDialogs dialogs;
  dialogs.fileAnswers.push_back(QStringLiteral("/tmp/picture.bmp"));

  EXPECT_EQ(platform::MessageBox("Failed to open USB.", platform::MsgType::Warning),
            platform::MsgResult::Ok);
  platform::FileDialogOptions options;
  options.filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(platform::Dialogs().SaveFileName(nullptr, options), QStringLiteral("/tmp/picture.bmp"));
  EXPECT_EQ(platform::Dialogs().SaveFileName(nullptr, options), std::nullopt);

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Failed to open USB."));
  EXPECT_EQ(dialogs.boxes[0].type, platform::MsgType::Warning);
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  EXPECT_TRUE(dialogs.fileRequests[0].save);
}

TEST(Dialogs, FiltersBecomeQtNameFiltersWithTheirPatternsOnce) {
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

TEST(Dialogs, PostedErrorIsShownFromTheEventLoopNotAtOnce) {
  testsupport::ScriptedDialogs dialogs;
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
    if (e->type() == QEvent::User) throw std::runtime_error("boom");
    return QObject::event(e);
  }
};

TEST(Application, ExceptionFromAnEventHandlerGoesToTheErrorDisplay) {
  testsupport::ScriptedDialogs dialogs;
  Thrower thrower;
  QEvent event(QEvent::User);
  EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("boom"));
  EXPECT_EQ(dialogs.boxes[0].type, platform::MsgType::Error);
}

}  // namespace
