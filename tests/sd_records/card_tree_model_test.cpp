// The card tree as its view shows it: the pictures of its nodes.

#include "sd_records/card_tree_model.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "tests/support/card_builder.h"

namespace {

// No icon theme to be found for the life of the object, as on a desktop
// that has none.
class NoIconTheme {
 public:
  // The default member initializers run before this body, so the current theme paths and name are
  // already saved when they are cleared here.
  NoIconTheme() {
    QIcon::setThemeSearchPaths({});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName(QStringLiteral("none"));
  }
  // Puts back the saved settings, so tests that run later see the theme as it was.
  ~NoIconTheme() {
    QIcon::setThemeSearchPaths(paths_);
    QIcon::setFallbackSearchPaths(fallbackPaths_);
    QIcon::setThemeName(name_);
  }

 private:
  QStringList paths_ = QIcon::themeSearchPaths();
  QStringList fallbackPaths_ = QIcon::fallbackSearchPaths();
  QString name_ = QIcon::themeName();
};

// The model is built from a card with one screenshot, one event file and one trend folder. Without
// a theme, each node kind must still get an icon that is not null. A root and an ordinary folder
// share one picture, and every other pair must differ.
TEST(CardTreeModel, WithoutAnIconThemeEachKindOfNodeHasAPictureOfItsOwn) {
  const NoIconTheme noTheme;
  testsupport::CardBuilder card;
  card.Screenshot("KQV71/BMP/A/x.bmp");
  card.File("KQV71/EVENT/E1/e.kev");
  card.Folder("KQV71/TREND/R0001");
  TCardTreeModel model;
  model.SetTree(GetSDContent(card.Drive()));
  ASSERT_EQ(model.rowCount(), 3);
  // The roots come in the order BMP, EVENT, TREND, so row 0 is BMP, row 1 is EVENT and row 2 is
  // TREND.
  const QModelIndex bmp = model.index(0, 0), events = model.index(1, 0), trend = model.index(2, 0);
  const QModelIndex nodes[] = {
      bmp, model.index(0, 0, bmp), model.index(0, 0, model.index(0, 0, bmp)),
      model.index(0, 0, model.index(0, 0, events)), model.index(0, 0, trend)};
  // In order: the BMP root, folder A, x.bmp, e.kev under E1, and R0001.
  const int expectedImages[] = {CARD_IMAGE_FOLDER, CARD_IMAGE_FOLDER, CARD_IMAGE_SCREENSHOT,
                                CARD_IMAGE_EVENT_FILE, CARD_IMAGE_TREND_FOLDER};

  QImage pictures[5];
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(model.Node(nodes[i])->ImageIndex, expectedImages[i]);
    const QIcon icon = model.data(nodes[i], Qt::DecorationRole).value<QIcon>();
    // Icons are compared by rendering them at 16x16, because QIcon objects are not compared by the
    // picture they show.
    pictures[i] = icon.pixmap(16, 16).toImage();
    ASSERT_FALSE(pictures[i].isNull()) << "node " << model.Node(nodes[i])->Text().toStdString();
  }
  EXPECT_EQ(pictures[0], pictures[1]) << "a root and a folder are folders alike";
  for (int i = 1; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) EXPECT_NE(pictures[i], pictures[j]) << i << " and " << j;
}

}  // namespace
