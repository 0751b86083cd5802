// The main window as the user first sees it: bars, dock panels, lists.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <memory>

#include "meter_console/ufrmMain.h"
#include "tests/support/scripted_dialogs.h"

namespace {

// Reports a missing child by name but lets the test go on. The pointer is then null, so callers
// that must have it check it with ASSERT_NE.
template <typename T>
T* Find(QObject* root, const char* name) {
  T* found = root->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Hidden actions and separators are left out, so the lists hold only what a user sees. The texts
// keep their & mnemonic markers.
QStringList VisibleTexts(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* action : actions)
    if (action->isVisible() && !action->isSeparator()) texts << action->text();
  return texts;
}

// The caption of the current tab of the tab bar that holds `caption`.
QString CurrentTabBeside(QMainWindow& window, const QString& caption) {
  // Tabbed dock panels get a QTabBar as a child of the window. The first bar that holds `caption`
  // is used, and an empty string is returned when none does.
  for (QTabBar* bar : window.findChildren<QTabBar*>()) {
    for (int i = 0; i < bar->count(); ++i)
      if (bar->tabText(i) == caption) return bar->tabText(bar->currentIndex());
  }
  return {};
}

// The scripted dialogs are declared before the window, so they exist for the window's whole life.
class MainWindowLayout : public ::testing::Test {
 protected:
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<TfrmMain> window = std::make_unique<TfrmMain>();
};

TEST_F(MainWindowLayout, CaptionBarsAndMenusShowExactlyTheirItems) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("KQV71A v1.00"));
  EXPECT_EQ(window->size(), QSize(992, 662));

  QMenuBar* bar = window->menuBar();
  EXPECT_EQ(VisibleTexts(bar->actions()), (QStringList{"&File", "&Help"}));
  auto* file = Find<QMenu>(window.get(), "mmFile");
  auto* help = Find<QMenu>(window.get(), "mmHelp");
  EXPECT_EQ(VisibleTexts(file->actions()), (QStringList{"&Connect", "Ex&port", "&Exit"}));
  EXPECT_EQ(VisibleTexts(help->actions()), (QStringList{"&Manual"}));

  auto* connect = Find<QAction>(window.get(), "mmMeterConnect");
  EXPECT_TRUE(connect->isCheckable());
  EXPECT_FALSE(connect->isChecked());
  auto* bar1 = Find<QToolBar>(window.get(), "ToolBar1");
  auto* bar2 = Find<QToolBar>(window.get(), "ToolBar2");
  // Tool bar 1 holds only the connect action, the same QAction as in the file menu, so both share
  // one checked state.
  EXPECT_EQ(bar1->actions(), (QList<QAction*>{connect}));
  EXPECT_EQ(VisibleTexts(bar2->actions()), (QStringList{"Ex&port", "&Manual"}));
  EXPECT_EQ(file->actions().front(), connect) << "one action shared by menu and tool bar";
  EXPECT_FALSE(bar1->isMovable());
}

TEST_F(MainWindowLayout, DockPanelsAreTabbedLockedAndHarmonicsIsActive) {
  struct Panel {
    const char* name;
    const char* caption;
    Qt::DockWidgetArea area;
  };
  // Captions are compared exactly, including the trailing space of the interharmonics caption.
  const Panel panels[] = {
      {"dpMeasure200msData", "Meter", Qt::LeftDockWidgetArea},
      {"dpSetting", "System", Qt::LeftDockWidgetArea},
      {"dpSetup", "Event Setup", Qt::LeftDockWidgetArea},
      {"dpStartPage", "Start Page", Qt::RightDockWidgetArea},
      {"dpMeasure200msHarmData", "Harmonics", Qt::RightDockWidgetArea},
      {"dpMeasure200msiHarmData", "Interharmonics ", Qt::RightDockWidgetArea},
      {"dpFlicker", "Flick", Qt::RightDockWidgetArea},
      {"dpStore", "SD Card", Qt::RightDockWidgetArea},
      {"dpDataStream", "Data Stream", Qt::BottomDockWidgetArea},
      {"dpDataStream2", "DataStream2", Qt::BottomDockWidgetArea},
      {"dpError", "Error", Qt::BottomDockWidgetArea},
  };
  for (const Panel& p : panels) {
    auto* dock = Find<QDockWidget>(window.get(), p.name);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QString::fromLatin1(p.caption)) << p.name;
    // The right-hand panels live in a nested main window, so each panel's area is asked of its own
    // parent main window rather than of the top window.
    auto* site = qobject_cast<QMainWindow*>(dock->parentWidget());
    ASSERT_NE(site, nullptr) << p.name;
    EXPECT_EQ(site->dockWidgetArea(dock), p.area) << p.name;
    // With no features, the panels cannot be closed, moved or floated by the user.
    EXPECT_EQ(dock->features(), QDockWidget::NoDockWidgetFeatures) << p.name;
    EXPECT_FALSE(dock->isFloating()) << p.name;
  }
  // Meter is tabbed with the other two left panels, and SD Card with the other four right panels
  // of the nested site.
  EXPECT_EQ(
      window->tabifiedDockWidgets(Find<QDockWidget>(window.get(), "dpMeasure200msData")).size(), 2);
  EXPECT_EQ(window->FRightDockSite->tabifiedDockWidgets(Find<QDockWidget>(window.get(), "dpStore"))
                .size(),
            4);

  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Once the window is shown, Harmonics is the front tab on the right and Meter on the left.
  EXPECT_EQ(CurrentTabBeside(*window, "Harmonics"), QStringLiteral("Harmonics"));
  EXPECT_EQ(CurrentTabBeside(*window, "Meter"), QStringLiteral("Meter"));
  for (const char* hidden : {"dpStartPage", "dpDataStream", "dpDataStream2", "dpError"})
    EXPECT_FALSE(Find<QDockWidget>(window.get(), hidden)->isVisible()) << hidden;
  EXPECT_TRUE(Find<QDockWidget>(window.get(), "dpMeasure200msData")->isVisible());

  // The show adds a button per panel then visible to the never-shown
  // Windows menu; it shows and hides its panel.
  auto* button = Find<QAction>(window.get(), "mmWindowdpFlicker");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Find<QAction>(window.get(), "mmWindowdpFlicker")->text(), QStringLiteral("Flick"));
  EXPECT_EQ(window->findChild<QAction*>("mmWindowdpStartPage"), nullptr);
  button->setChecked(false);
  window->mmWindowClick(button);
  EXPECT_TRUE(Find<QDockWidget>(window.get(), "dpFlicker")->isHidden());
}

TEST_F(MainWindowLayout, LeftColumnKeepsItsWidthAndTheRightTakesTheRest) {
  auto* left = Find<QDockWidget>(window.get(), "dpMeasure200msData");
  auto* right = Find<QDockWidget>(window.get(), "dpMeasure200msHarmData");
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // The window is first grown, then shrunk. The left column must stay 271 pixels wide either way,
  // and the right column takes the rest, less at most 40 pixels for separators and frames.
  for (const QSize size : {QSize(1600, 1000), QSize(800, 600)}) {
    window->resize(size);
    // The window system applies a resize asynchronously, so the test waits for the new width and
    // then 20 ms more for the dock layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->width() == size.width(); }, 5000));
    QTest::qWait(20);
    EXPECT_EQ(left->width(), 271) << size.width();
    EXPECT_GT(right->width(), size.width() - 271 - 40) << size.width();
  }
}

// A rectangle of `child` in the coordinates of `window`.
QRect InWindow(const QWidget* child, const QRect& rect, const QWidget* window) {
  // Only the top-left corner is mapped. The size carries over unchanged, since child widgets are
  // not scaled relative to one another.
  return QRect(child->mapTo(window, rect.topLeft()), rect.size());
}

// The scroll area that holds a settings page, raised to the front.
QScrollArea* ShowPage(QDockWidget* page) {
  // A panel behind another tab is hidden, and so are its scroll bars. Raising the panel and
  // processing events shows the page before its scroll bars are checked. The result is null if the
  // panel's widget is not a scroll area.
  page->raise();
  QCoreApplication::processEvents();
  return qobject_cast<QScrollArea*>(page->widget());
}

TEST_F(MainWindowLayout, FitsASmallLaptopScreenWithEveryTabAndTheStatusBarInside) {
  // 1280 x 720 less a desktop's panels and the window's frame.
  const QSize small(1024, 600);
  // The minimum size must fit, or the window could not take the small size and the size check
  // below would fail.
  EXPECT_LE(window->minimumSizeHint().width(), small.width());
  EXPECT_LE(window->minimumSizeHint().height(), small.height());
  window->resize(small);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QTest::qWait(20);
  ASSERT_EQ(window->size(), small) << window->width() << " x " << window->height();

  const QRect inside = window->rect();
  QStringList tabs;
  for (QTabBar* bar : window->findChildren<QTabBar*>()) {
    // The tabs of the dock panels, not those within a panel.
    if (!bar->isVisible() || !bar->parentWidget()->inherits("QMainWindow")) continue;
    for (int i = 0; i < bar->count(); ++i) {
      // Each tab's rectangle, mapped into the window, must lie wholly inside it, so no tab is
      // pushed past an edge.
      EXPECT_TRUE(inside.contains(InWindow(bar, bar->tabRect(i), window.get())))
          << bar->tabText(i).toStdString();
      tabs << bar->tabText(i);
    }
  }
  for (const char* tab :
       {"Meter", "System", "Event Setup", "Harmonics", "Interharmonics ", "Flick", "SD Card"})
    EXPECT_TRUE(tabs.contains(QString::fromLatin1(tab))) << tab;
  QStatusBar* status = window->statusBar();
  EXPECT_TRUE(status->isVisible());
  EXPECT_TRUE(inside.contains(InWindow(status, status->rect(), window.get())));

  // The settings pages scroll up and down; nothing of them is cut at the side.
  for (QDockWidget* page : {window->dpSetting, window->dpSetup}) {
    const QScrollArea* scroller = ShowPage(page);
    ASSERT_NE(scroller, nullptr) << page->objectName().toStdString();
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible()) << page->objectName().toStdString();
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    const QWidget* viewport = scroller->viewport();
    // Every visible control at any depth must end within the viewport's right edge. The inner
    // parts of combo and spin boxes are skipped, since the boxes themselves are checked.
    for (const QWidget* control : scroller->widget()->findChildren<QWidget*>()) {
      if (!control->isVisible() || control->parentWidget()->inherits("QComboBox") ||
          control->parentWidget()->inherits("QAbstractSpinBox"))
        continue;
      EXPECT_LE(InWindow(control, control->rect(), viewport).right(), viewport->rect().right())
          << control->objectName().toStdString();
    }
  }
}

TEST_F(MainWindowLayout, OnAnOrdinaryDesktopTheSettingsPagesShowWholeAsEver) {
  window->resize(1600, 1000);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QTest::qWait(20);
  for (QDockWidget* page : {window->dpSetting, window->dpSetup}) {
    const QScrollArea* scroller = ShowPage(page);
    ASSERT_NE(scroller, nullptr) << page->objectName().toStdString();
    // At 1600 × 1000 the pages fit, so neither scroll bar may show.
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible()) << page->objectName().toStdString();
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    // No frame, no margin: the page fills its panel as it did without the
    // scroll area.
    EXPECT_EQ(scroller->viewport()->geometry(), scroller->rect());
    EXPECT_EQ(scroller->widget()->geometry(), scroller->rect());
  }
}

TEST_F(MainWindowLayout, SettingPanelsStartDisabledAndStatusBarHasTwoPanels) {
  EXPECT_FALSE(Find<QWidget>(window.get(), "pnlSet")->isEnabled());
  EXPECT_FALSE(Find<QWidget>(window.get(), "pnlSetup")->isEnabled());
  auto* status = Find<QStatusBar>(window.get(), "StatusBar1");
  // The two status labels share 250 pixels between them, and the third column of the error list is
  // Remark.
  const QList<QLabel*> labels = status->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->width() + labels[1]->width(), 250);
  auto* errors = Find<QTreeWidget>(window.get(), "lvError");
  EXPECT_EQ(errors->headerItem()->text(2), QStringLiteral("Remark"));
}

TEST_F(MainWindowLayout, MeasurementListStartsWithItsTwentySevenRows) {
  auto* list = Find<QTreeWidget>(window.get(), "lvMeasure200msData");
  ASSERT_NE(list, nullptr);
  // The rows are set up at construction: 27 of them, with the header hidden. Each row shows its
  // caption, a zero with that row's decimals, and its unit.
  ASSERT_EQ(list->topLevelItemCount(), 27);
  EXPECT_TRUE(list->isHeaderHidden());
  EXPECT_EQ(list->columnWidth(0), 60);
  EXPECT_EQ(list->columnWidth(1), 80);
  struct Row {
    int index;
    const char* caption;
    const char* value;
    const char* unit;
  };
  for (const Row& r :
       {Row{0, "Urms", "0.00", "V"}, Row{1, "Irms", "0.0", "A"}, Row{4, "Freq", "0.000", "Hz"},
        Row{17, "KF", "0.00", ""}, Row{18, "Q", "0.00", "KVAR"}, Row{23, "WP+", "0", "wh"},
        Row{26, "WQlead", "0", "VARh"}}) {
    const QTreeWidgetItem* item = list->topLevelItem(r.index);
    EXPECT_EQ(item->text(0), QString::fromLatin1(r.caption));
    EXPECT_EQ(item->text(1), QString::fromLatin1(r.value)) << r.caption;
    EXPECT_EQ(item->text(2), QString::fromLatin1(r.unit)) << r.caption;
  }
  // Only the horizontal part of the alignment is compared, so any vertical flag set with it does
  // not matter.
  EXPECT_EQ(list->topLevelItem(5)->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// Registered below as the handler of file URLs. QDesktopServices calls its open slot by name,
// which needs Q_OBJECT and the moc include at the end of the file.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

TEST_F(MainWindowLayout, ManualOpensBesideTheProgramAndNothingWhenMissing) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  const QString manual = QCoreApplication::applicationDirPath() + QStringLiteral("/UserManual.pdf");
  // The manual is removed first, so the first click meets a missing file even if an earlier run
  // left one.
  QFile::remove(manual);

  // With no manual present, nothing is opened and no message box is shown.
  window->mmHelpManualClick();
  EXPECT_TRUE(catcher.opened.isEmpty());
  EXPECT_TRUE(dialogs.boxes.empty());

  QFile file(manual);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The second attempt goes through the menu action, so it also checks that the action is
  // connected to the handler.
  Find<QAction>(window.get(), "mmHelpManual")->trigger();
  // The handler is unset and the file deleted before the assertions, so a failing ASSERT cannot
  // leave the catcher registered after it is destroyed.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QFile::remove(manual);
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0], QUrl::fromLocalFile(manual));
}

TEST_F(MainWindowLayout, ExitClosesTheWindow) {
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Triggering Exit closes the window, which leaves it hidden.
  Find<QAction>(window.get(), "mmFileExit")->trigger();
  EXPECT_FALSE(window->isVisible());
}

}  // namespace

#include "layout_test.moc"
