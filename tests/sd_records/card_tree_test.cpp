// The card tree on cards built on disk: which folders and files it shows,
// flat below each root, and what the size and date boxes read.

#include "sd_records/card_tree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "platform/date_time.h"
#include "tests/support/card_builder.h"

namespace {

using testsupport::CardBuilder;

// Gives the display texts of the nodes, in order.
QStringList Texts(const std::vector<TCardNode>& nodes) {
  QStringList texts;
  for (const TCardNode& node : nodes) texts << node.Text();
  return texts;
}

QStringList Sorted(QStringList texts) {
  texts.sort();
  return texts;
}

// Gives the first node with that text, or nullptr if there is none. The pointer points into the
// vector, so it is valid only while that vector is not changed.
const TCardNode* Child(const std::vector<TCardNode>& nodes, const QString& text) {
  const auto it = std::find_if(nodes.begin(), nodes.end(),
                               [&](const TCardNode& node) { return node.Text() == text; });
  return it == nodes.end() ? nullptr : &*it;
}

// Path holds the shown text, while Bytes keeps the name's raw bytes as they are on disk.
struct Found {
  QString Path;  // as shown
  QByteArray Bytes;
  bool IsDir;
  int Depth;
};

// Collects every entry FindFile reports. For each one it checks that the path bytes end in '/'
// plus the entry's name, and that the returned count equals the number of callbacks.
std::vector<Found> Walk(const QString& path, const QString& ext) {
  std::vector<Found> found;
  const int32_t count = FindFile(path, ext, [&](TFoundEntry&& entry) {
    EXPECT_TRUE(entry.Path.Bytes().endsWith('/' + entry.Name().toByteArray()));
    found.push_back({entry.Path.Text(), entry.Path.Bytes(), entry.IsDir, entry.Depth});
  });
  EXPECT_EQ(count, static_cast<int32_t>(found.size()));
  return found;
}

// Keeps only the folders, or only the files, in the order they were reported.
QStringList Paths(const std::vector<Found>& found, bool folders) {
  QStringList paths;
  for (const Found& f : found)
    if (f.IsDir == folders) paths << f.Path;
  return paths;
}

// Under TREND every folder at any depth becomes one flat child, including R0002/OLD, and it lists
// no files. Each child points back to the root as its parent, and the root itself has an empty
// path.
TEST(CardTree, ACardWithOnlyTrendHasTheSingleRootTrendWithFoldersOnly) {
  CardBuilder card;
  card.File("KQV71/TREND/R0001/NTDPRO.SET", "profile");
  card.Folder("KQV71/TREND/R0002/OLD");
  const TCardTree tree = GetSDContent(card.Drive());

  ASSERT_EQ(Texts(tree.Roots), QStringList{"TREND"});
  const TCardNode& trend = tree.Roots[0];
  EXPECT_EQ(trend.ImageIndex, CARD_IMAGE_FOLDER);
  EXPECT_TRUE(trend.Path.IsEmpty());
  EXPECT_EQ(Sorted(Texts(trend.Children)), (QStringList{"OLD", "R0001", "R0002"}));
  for (const TCardNode& folder : trend.Children) {
    EXPECT_EQ(folder.ImageIndex, CARD_IMAGE_TREND_FOLDER);
    EXPECT_TRUE(folder.Children.empty()) << "trend folders list no files";
    EXPECT_EQ(folder.Parent, &trend);
  }
  EXPECT_EQ(Child(trend.Children, "R0001")->Path, card.Path("KQV71/TREND/R0001"));
  EXPECT_EQ(Child(trend.Children, "OLD")->Path, card.Path("KQV71/TREND/R0002/OLD"));
}

// A first-level folder lists the screenshots of its whole subtree, so A holds x.bmp and y.bmp. The
// deeper folder B still appears, right after A, but its files are looked up in BMP/B, so it lists
// none. top.bmp, which sits directly under BMP, is not shown.
TEST(CardTree, FoldersAreFlatAndAFirstLevelFolderListsItsWholeSubtree) {
  CardBuilder card;
  card.Screenshot("KQV71/BMP/A/x.bmp");
  card.Screenshot("KQV71/BMP/A/B/y.bmp");
  card.Screenshot("KQV71/BMP/top.bmp");
  const TCardTree tree = GetSDContent(card.Drive());

  ASSERT_EQ(Texts(tree.Roots), QStringList{"BMP"});
  const TCardNode& bmp = tree.Roots[0];
  ASSERT_EQ(Texts(bmp.Children), (QStringList{"A", "B"}))
      << "B right after the folder that holds it";
  const TCardNode& a = bmp.Children[0];
  EXPECT_EQ(a.Path, card.Path("KQV71/BMP/A"));
  EXPECT_EQ(a.ImageIndex, CARD_IMAGE_FOLDER);
  EXPECT_EQ(Sorted(Texts(a.Children)), (QStringList{"x.bmp", "y.bmp"}));
  const TCardNode* y = Child(a.Children, "y.bmp");
  EXPECT_EQ(y->Path, card.Path("KQV71/BMP/A/B/y.bmp"));
  EXPECT_EQ(y->ImageIndex, CARD_IMAGE_SCREENSHOT);
  EXPECT_EQ(y->Parent, &a);
  EXPECT_TRUE(bmp.Children[1].Children.empty()) << "B is looked up beside A, where it is not";
}

// Both C nodes, the first-level C and the deeper A/C, list the files of BMP/C, and A lists the
// deep.bmp from below it.
TEST(CardTree, ADeeperFolderListsTheFirstLevelFolderOfItsName) {
  CardBuilder card;
  card.Screenshot("KQV71/BMP/A/C/deep.bmp");
  card.Screenshot("KQV71/BMP/C/first.bmp");
  const TCardTree tree = GetSDContent(card.Drive());

  const std::vector<TCardNode>& folders = tree.Roots.at(0).Children;
  ASSERT_EQ(Sorted(Texts(folders)), (QStringList{"A", "C", "C"}));
  for (const TCardNode& folder : folders) {
    if (folder.Text() != u"C") continue;
    EXPECT_EQ(Texts(folder.Children), QStringList{"first.bmp"}) << folder.Path.c_str();
  }
  EXPECT_EQ(Texts(Child(folders, "A")->Children), QStringList{"deep.bmp"});
}

// Roots come in the order BMP, EVENT, TREND whatever order they were made in, and an empty BMP is
// still a root. An event folder lists .kev files in any case but not the .txt.
TEST(CardTree, RootsComeInTheirOrderAndEventFoldersListEventFiles) {
  CardBuilder card;
  card.File("KQV71/EVENT/E1/a.kev");
  card.File("KQV71/EVENT/E1/b.KEV");
  card.File("KQV71/EVENT/E1/notes.txt");
  card.File("KQV71/EVENT/loose.kev");
  card.Folder("KQV71/TREND/R0001");
  card.Folder("KQV71/BMP");
  const TCardTree tree = GetSDContent(card.Drive());

  ASSERT_EQ(Texts(tree.Roots), (QStringList{"BMP", "EVENT", "TREND"}));
  EXPECT_TRUE(tree.Roots[0].Children.empty());
  const TCardNode& e1 = tree.Roots[1].Children.at(0);
  EXPECT_EQ(Sorted(Texts(e1.Children)), (QStringList{"a.kev", "b.KEV"}));
  EXPECT_EQ(e1.Children[0].ImageIndex, CARD_IMAGE_EVENT_FILE);
}

// The card folder and the root names match in any case, while the paths keep the spelling found on
// disk. KQV71X is not taken for the card folder.
TEST(CardTree, TheCardsFixedNamesMatchInAnyCaseAndKeepTheirSpelling) {
  CardBuilder card;
  card.Screenshot("kqv71/Bmp/A/x.bmp");
  card.Folder("kqv71/trend/R0001");
  card.Folder("KQV71X/BMP/Z");  // a longer name is another folder
  const TCardTree tree = GetSDContent(card.Drive());

  ASSERT_EQ(Texts(tree.Roots), (QStringList{"BMP", "TREND"}));
  EXPECT_EQ(tree.Roots[0].Children.at(0).Path, card.Path("kqv71/Bmp/A"));
  EXPECT_EQ(tree.Roots[0].Children[0].Children.at(0).Path, card.Path("kqv71/Bmp/A/x.bmp"));
  EXPECT_EQ(tree.Roots[1].Children.at(0).Path, card.Path("kqv71/trend/R0001"));
}

// The working folder holds a card here, so an empty drive would find it if it fell back to that
// folder. The old working folder is restored before the check runs.
TEST(CardTree, NoDriveChosenScansNothingNotEvenTheWorkingFolder) {
  CardBuilder card;
  card.Folder("KQV71/TREND/R0001");
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(card.Root()));
  const TCardTree tree = GetSDContent(QString());
  QDir::setCurrent(saved);
  EXPECT_TRUE(tree.Roots.empty());
}

// With no KQV71 folder on the drive, nothing is shown, even though a BMP folder exists.
TEST(CardTree, ADriveWithoutTheCardFolderHasNoRoots) {
  CardBuilder card;
  card.Folder("DCIM/BMP");
  EXPECT_TRUE(GetSDContent(card.Drive()).Roots.empty());
}

// The extension is compared, in any case, with the text after the last dot. ".bmp" matches, while
// "bmp", "x." and "x.bmp.txt" do not. "*" takes every file and "" takes none. Folders are reported
// whatever extension is asked for.
TEST(FindFile, MatchesTheExtensionAfterTheLastDotInAnyCase) {
  CardBuilder card;
  const QStringList names = {"x.bmp", "x.Bmp", "X.BMP",  ".bmp", "x.bmp.txt",
                             "bmp",   "x.",    "x.bmpx", "x.bm", "x.kev"};
  for (const QString& name : names) card.File("F/" + name);
  card.Folder("F/sub.bmp");  // a folder is reported as a folder, whatever its name

  struct Case {
    const char* ext;
    QStringList files;
  } const cases[] = {
      {"BMP", {".bmp", "X.BMP", "x.Bmp", "x.bmp"}},
      {"bmp", {".bmp", "X.BMP", "x.Bmp", "x.bmp"}},
      {"*", Sorted(names)},
      {"", {}},
  };
  for (const Case& c : cases) {
    const std::vector<Found> found = Walk(card.Path("F"), QString::fromLatin1(c.ext));
    QStringList files;
    // The folder prefix is cut off so that only the names are compared.
    for (const QString& path : Paths(found, false)) files << path.mid(card.Path("F/").size());
    EXPECT_EQ(Sorted(files), c.files) << "extension " << c.ext;
    EXPECT_EQ(Paths(found, true), QStringList{card.Path("F/sub.bmp")});
  }
}

// A folder's subfolders come right after it. Depth counts the '/' signs below W, so W/A has depth
// 1 and W/A/B/C/f.bmp has depth 4. Folders whose names begin with a dot are walked too.
TEST(FindFile, WalksDepthFirstAndReportsDepths) {
  CardBuilder card;
  card.Folder("W/A/B/C");
  card.Folder("W/D");
  card.File("W/A/B/C/f.bmp");
  card.File("W/.hidden/g.bmp");
  const std::vector<Found> found = Walk(card.Path("W"), "BMP");

  const QStringList folders = Paths(found, true);
  ASSERT_EQ(Sorted(folders),
            Sorted(QStringList{card.Path("W/A"), card.Path("W/A/B"), card.Path("W/A/B/C"),
                               card.Path("W/D"), card.Path("W/.hidden")}));
  const auto at = [&](const char* relative) { return folders.indexOf(card.Path(relative)); };
  EXPECT_EQ(at("W/A/B"), at("W/A") + 1);
  EXPECT_EQ(at("W/A/B/C"), at("W/A/B") + 1);
  for (const Found& f : found) {
    const int expected = static_cast<int>(f.Path.mid(card.Path("W").size()).count('/'));
    EXPECT_EQ(f.Depth, expected) << f.Path.toStdString();
  }
  EXPECT_EQ(Sorted(Paths(found, false)),
            Sorted(QStringList{card.Path("W/A/B/C/f.bmp"), card.Path("W/.hidden/g.bmp")}));
}

// The links up and self lead to folders and are reported neither as folders nor as files, so the
// walk ends. A link to a file, even one whose target is missing, is reported as a file.
TEST(FindFile, FollowsNoLinkToAFolderSoALinkLoopEnds) {
  CardBuilder card;
  card.Screenshot("KQV71/BMP/A/x.bmp");
  card.Link("KQV71/BMP/A/up", "../..");  // the card folder, which holds A
  card.Link("KQV71/BMP/A/self", ".");
  card.Link("KQV71/BMP/A/alias.bmp", "x.bmp");  // a link to a file is a file
  card.Link("KQV71/BMP/A/gone.bmp", "nowhere.bmp");
  const std::vector<Found> found = Walk(card.Path("KQV71/BMP"), "BMP");

  EXPECT_EQ(Paths(found, true), QStringList{card.Path("KQV71/BMP/A")});
  EXPECT_EQ(Sorted(Paths(found, false)),
            (QStringList{card.Path("KQV71/BMP/A/alias.bmp"), card.Path("KQV71/BMP/A/gone.bmp"),
                         card.Path("KQV71/BMP/A/x.bmp")}));
}

// The path bytes must be exactly those on disk: the encoded name for the wide name, and the
// unchanged bytes for the name that is not in UTF-8.
TEST(FindFile, NamesBeyondAsciiOrNotInUtf8KeepTheirBytes) {
  CardBuilder card;
  const QString folder = card.Folder(QString::fromUtf8("F/\u00dcbersicht"));
  const QString wide = card.File(QString::fromUtf8("F/\u00dcbersicht/\u6ce2\u5f62\U0001F50B.bmp"));
  const QByteArray odd = testsupport::RenameEntry(card.File("F/odd.bmp"), "bad\xff\xfe.bmp");

  const std::vector<Found> found = Walk(card.Path("F"), "BMP");
  EXPECT_EQ(Paths(found, true), QStringList{folder});
  QByteArrayList files;
  for (const Found& f : found)
    if (!f.IsDir) files << f.Bytes;
  std::sort(files.begin(), files.end());
  QByteArrayList expected{QFile::encodeName(wide), odd};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
}

// A missing folder, or a path to a plain file, reports nothing, so the null callback is never
// reached.
TEST(FindFile, AMissingFolderOrAFileReportsNothing) {
  CardBuilder card;
  const QString file = card.File("f.bmp");
  EXPECT_EQ(FindFile(card.Path("missing"), "*", nullptr), 0);
  EXPECT_EQ(FindFile(file, "*", nullptr), 0);
}

// The size is 5 GiB plus 7 bytes, and it must come back whole, not cut to 32 bits. A folder's size
// reads 0, its date is the local write time as a TDateTime, and a missing path gives no value.
TEST(FileProperty, SizeInFullBeyond4GiBFoldersZeroAndLocalLastWrite) {
  CardBuilder card;
  const qint64 size = (qint64{5} << 30) + 7;
  const QString big = card.SparseFile("big.bmp", size);
  const QString folder = card.Folder("R0001");
  const QDateTime written(QDate(2024, 3, 5), QTime(14, 30, 15));  // local time
  card.SetModified("R0001", written);

  const auto file = FileProperty(big);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->FileSize, static_cast<uint64_t>(size));
  const auto dir = FileProperty(folder);
  ASSERT_TRUE(dir.has_value());
  EXPECT_EQ(dir->FileSize, 0u);
  EXPECT_DOUBLE_EQ(dir->FileDate, platform::EncodeDateTime({2024, 3, 5, 14, 30, 15, 0}));
  EXPECT_FALSE(FileProperty(card.Path("gone")).has_value());
}

// The page depends only on the extension of the last part of the path. bmp in any case gives the
// BMP page, kev gives the EVENT page, and no extension gives the TREND page, even for a folder
// under BMP or one whose parent's name has a dot. Any other extension, or an empty one, gives -1.
TEST(SDDetailPage, ChosenByTheExtensionOfTheName) {
  struct Case {
    const char* path;
    int page;
  } const cases[] = {
      {"/m/KQV71/BMP/A/x.bmp", SD_PAGE_BMP},
      {"/m/KQV71/BMP/A/x.Bmp", SD_PAGE_BMP},
      {"/m/KQV71/EVENT/E/e.kev", SD_PAGE_EVENT},
      {"/m/KQV71/TREND/R0001", SD_PAGE_TREND},
      {"/m/KQV71/BMP/A/B", SD_PAGE_TREND},
      {"/m/x.y/R0001", SD_PAGE_TREND},
      {"/m/KQV71/BMP/A/x.bmp.txt", -1},
      {"/m/KQV71/TREND/R.1", -1},
      {"/m/KQV71/TREND/R.", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SDDetailPageOf(QString::fromLatin1(c.path)), c.page) << c.path;
}

}  // namespace
