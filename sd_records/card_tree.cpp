#include "sd_records/card_tree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/qt_date_time.h"

namespace {

constexpr char kCardFolder[] = "KQV71";

struct CardRow {
  const char* Folder;  // below the card folder
  const char* RootText;
  int FolderImage;
  const char* ExtName;  // empty: no files listed
  int FileImage;
};

constexpr CardRow kCardRows[] = {
    {"BMP", "BMP", CARD_IMAGE_FOLDER, "BMP", CARD_IMAGE_SCREENSHOT},
    {"EVENT", "EVENT", CARD_IMAGE_FOLDER, "KEV", CARD_IMAGE_EVENT_FILE},
    {"TREND", "TREND", CARD_IMAGE_TREND_FOLDER, "", 0},
};

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

enum class EntryKind { Folder, File, Skip };

class FolderWalk {
 public:
  FolderWalk(const QString& ExtName, const TFoundEvent& Found)
      : ext_(AsciiUpper(ExtName.toStdString())), found_(Found) {}

  // `dir` and `dirText` end in "/"; `dir` comes back as it went in.
  void Walk(std::string& dir, const QString& dirText, int depth) {
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(dir.c_str()), ::closedir);
    if (!stream) return;
    // A folder met before (a bind mount of a folder above it, a damaged
    // file system) is not entered again.
    struct stat self;
    if (::fstat(::dirfd(stream.get()), &self) != 0 ||
        !seen_.emplace(self.st_dev, self.st_ino).second)
      return;
    const std::size_t keep = dir.size();
    while (const dirent* entry = ::readdir(stream.get())) {
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      dir += name;
      switch (KindOf(dir, entry->d_type)) {
        case EntryKind::Folder: {
          QString name16 = QFile::decodeName(name);
          const QString path = dirText + name16;
          Report({std::move(name16), path, true, depth});
          dir += '/';
          Walk(dir, path + QLatin1Char('/'), depth + 1);
          break;
        }
        case EntryKind::File:
          if (Matches(name)) {
            QString name16 = QFile::decodeName(name);
            QString path = dirText + name16;
            Report({std::move(name16), std::move(path), false, depth});
          }
          break;
        case EntryKind::Skip:
          break;
      }
      dir.resize(keep);
    }
  }

  int32_t Count() const { return count_; }

 private:
  // Links to folders are not followed: a link on a card may point to a
  // folder that holds it.
  static EntryKind KindOf(const std::string& path, unsigned char type) {
    struct stat st;
    switch (type) {
      case DT_DIR:
        return EntryKind::Folder;
      case DT_LNK:
        return LinkKind(path);
      case DT_UNKNOWN:
        if (::lstat(path.c_str(), &st) != 0) return EntryKind::Skip;
        if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
        return S_ISLNK(st.st_mode) ? LinkKind(path) : EntryKind::File;
      default:
        return EntryKind::File;
    }
  }

  static EntryKind LinkKind(const std::string& path) {
    struct stat target;
    return ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode) ? EntryKind::Skip
                                                                         : EntryKind::File;
  }

  bool Matches(const char* name) const {
    if (ext_.empty()) return false;
    if (ext_ == "*") return true;
    const std::string_view text(name);
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = text.substr(dot + 1);
    if (ext.size() != ext_.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
      if (AsciiUpper(ext[i]) != ext_[i]) return false;
    return true;
  }

  void Report(TFoundEntry&& entry) {
    ++count_;
    if (found_) found_(std::move(entry));
  }

  std::string ext_;
  const TFoundEvent& found_;
  std::set<std::pair<dev_t, ino_t>> seen_;
  int32_t count_ = 0;
};

// The folder of `dir` (ending in "/") named `name` in any case, not a link:
// its full path as stored, or empty. The exact spelling wins; among other
// spellings (a case-sensitive file system may hold several) the first by
// name.
QString FindFolderAnyCase(const QString& dir, const QString& name) {
  const QFileInfo exact(dir + name);
  if (exact.isDir() && !exact.isSymLink()) return dir + name;
  const QStringList folders = QDir(dir).entryList(
      QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks,
      QDir::Name);
  for (const QString& folder : folders)
    if (folder.compare(name, Qt::CaseInsensitive) == 0) return dir + folder;
  return {};
}

TCardNode Node(TFoundEntry&& Found, int ImageIndex) {
  TCardNode node;
  node.Text = std::move(Found.Name);
  node.Path = std::move(Found.Path);
  node.ImageIndex = ImageIndex;
  return node;
}

// One walk of a root's folder gives both its folder nodes and their files.
void FillRoot(TCardNode& Root, const QString& Folder, const CardRow& Row) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // The files of each first-level folder's subtree, gathered as the walk
  // passes through it, and for each child of the root its list, if any.
  std::vector<std::vector<TCardNode>> files;
  std::vector<std::size_t> filesOf;
  QHash<QString, std::size_t> firstLevelByName;
  FindFile(Folder, QString::fromLatin1(Row.ExtName), [&](TFoundEntry&& found) {
    if (found.IsDir) {
      std::size_t list = kNone;
      if (found.Depth == 1) {
        list = files.size();
        firstLevelByName.insert(found.Name, list);
        files.emplace_back();
      }
      filesOf.push_back(list);
      Root.Children.push_back(Node(std::move(found), Row.FolderImage));
    } else if (found.Depth > 1) {
      files.back().push_back(Node(std::move(found), Row.FileImage));
    }
  });
  // A deeper folder is looked up as if it lay in the root's folder: it
  // lists a copy of the files of the first-level folder of its name.
  for (std::size_t i = 0; i < Root.Children.size(); ++i) {
    if (filesOf[i] != kNone) continue;
    const std::size_t list = firstLevelByName.value(Root.Children[i].Text, kNone);
    if (list != kNone) Root.Children[i].Children = files[list];
  }
  for (std::size_t i = 0; i < Root.Children.size(); ++i)
    if (filesOf[i] != kNone) Root.Children[i].Children = std::move(files[filesOf[i]]);
}

void LinkParents(std::vector<TCardNode>& nodes, const TCardNode* parent) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].Parent = parent;
    nodes[i].Row = static_cast<int>(i);
    LinkParents(nodes[i].Children, &nodes[i]);
  }
}

}  // namespace

int32_t FindFile(const QString& Path, const QString& ExtName, const TFoundEvent& Found) {
  QString dirText = Path;
  if (!dirText.endsWith(QLatin1Char('/'))) dirText += QLatin1Char('/');
  std::string dir = QFile::encodeName(dirText).toStdString();
  FolderWalk walk(ExtName, Found);
  walk.Walk(dir, dirText, 1);
  return walk.Count();
}

TCardTree GetSDContent(const QString& Drive) {
  TCardTree tree;
  if (Drive.isEmpty()) return tree;
  const QString card = FindFolderAnyCase(Drive, QString::fromLatin1(kCardFolder));
  if (card.isEmpty()) return tree;
  for (const CardRow& row : kCardRows) {
    const QString folder =
        FindFolderAnyCase(card + QLatin1Char('/'), QString::fromLatin1(row.Folder));
    if (folder.isEmpty()) continue;
    TCardNode& root = tree.Roots.emplace_back();
    root.Text = QString::fromLatin1(row.RootText);
    root.ImageIndex = CARD_IMAGE_FOLDER;
    FillRoot(root, folder, row);
  }
  LinkParents(tree.Roots, nullptr);
  return tree;
}

int SDDetailPageOf(const QString& Path) {
  const QString name = Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return SD_PAGE_TREND;
  const QString ext = name.mid(dot);
  if (ext.compare(QLatin1String(".BMP"), Qt::CaseInsensitive) == 0) return SD_PAGE_BMP;
  if (ext.compare(QLatin1String(".KEV"), Qt::CaseInsensitive) == 0) return SD_PAGE_EVENT;
  return -1;
}

std::optional<TFileProperty> FileProperty(const QString& FileName) {
  const QFileInfo info(FileName);
  if (!info.exists()) return std::nullopt;
  TFileProperty property;
  property.FileSize = info.isDir() ? 0 : static_cast<uint64_t>(info.size());
  try {
    property.FileDate = platform::DateTimeFromQDateTime(info.lastModified());
  } catch (const platform::EConvertError&) {
    return std::nullopt;  // a time stamp outside the calendar the date text knows
  }
  return property;
}
