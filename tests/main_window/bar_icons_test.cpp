// The bar commands' pictures: the desktop theme's where it has one, the
// style's own where it does not, with the text beside them.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "meter_console/ufrmMain.h"
#include "tests/support/scripted_dialogs.h"

namespace {

// An icon theme that holds only the pictures a test names.
class SmallIconTheme {
 public:
  explicit SmallIconTheme(const QStringList& names)
      : oldPaths_(QIcon::themeSearchPaths()), oldName_(QIcon::themeName()) {
    const QString theme = dir_.path() + QStringLiteral("/small");
    QDir().mkpath(theme + QStringLiteral("/16x16/actions"));
    QFile index(theme + QStringLiteral("/index.theme"));
    EXPECT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=small\nDirectories=16x16/actions\n\n"
        "[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    for (const QString& name : names)
      EXPECT_TRUE(picture.save(theme + QStringLiteral("/16x16/actions/") + name + ".png"));
    QIcon::setThemeSearchPaths({dir_.path()});
    QIcon::setThemeName(QStringLiteral("small"));
  }
  ~SmallIconTheme() {
    QIcon::setThemeSearchPaths(oldPaths_);
    QIcon::setThemeName(oldName_);
  }

 private:
  QTemporaryDir dir_;
  QStringList oldPaths_;
  QString oldName_;
};

TEST(BarIcons, ThemePicturesWhereTheThemeHasThemAndTheStylesOtherwise) {
  testsupport::ScriptedDialogs dialogs;
  // The second choice for Export, the only one for Manual; nothing for
  // Connect and Exit.
  SmallIconTheme theme({"document-save-as", "help-contents"});
  auto window = std::make_unique<TfrmMain>();

  struct Case {
    QAction* action;
    const char* themeName;  // empty: the style's picture
  } cases[] = {
      {window->mmMeterConnect, ""},
      {window->mmExport, "document-save-as"},
      {window->mmFileExit, ""},
      {window->mmHelpManual, "help-contents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action->objectName().toStdString());
    EXPECT_FALSE(c.action->icon().pixmap(16).isNull());
    EXPECT_EQ(c.action->icon().name(), QString::fromLatin1(c.themeName));
  }

  for (QToolBar* bar : {window->ToolBar1, window->ToolBar2}) {
    for (QAction* action : bar->actions()) {
      auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon)
          << action->objectName().toStdString();
      EXPECT_FALSE(button->icon().isNull());
    }
  }
}

}  // namespace
