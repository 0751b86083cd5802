#include "sd_records/card_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <iterator>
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
  const char16_t* RootText;
  int FolderImage;
  const char* ExtName;  // empty: no files listed
  int FileImage;
};

constexpr CardRow kCardRows[] = {
    {"BMP", u"BMP", CARD_IMAGE_FOLDER, "BMP", CARD_IMAGE_SCREENSHOT},
    {"EVENT", u"EVENT", CARD_IMAGE_FOLDER, "KEV", CARD_IMAGE_EVENT_FILE},
    {"TREND", u"TREND", CARD_IMAGE_TREND_FOLDER, "", 0},
};

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

enum class EntryKind { Folder, File, Skip };

// The entries of an open folder, read a block at a time as readdir reads
// them. The walk looks at each folder itself (fstat) to know it again;
// opendir would look once more, so a folder would cost one system call
// more than readdir alone.
class FolderEntries {
 public:
  explicit FolderEntries(int fd) : fd_(fd) {}
  ~FolderEntries() { ::close(fd_); }
  FolderEntries(const FolderEntries&) = delete;
  FolderEntries& operator=(const FolderEntries&) = delete;

  // The next entry; nullptr after the last, or when the folder cannot be
  // read further.
  const dirent64* Next() {
    if (at_ == filled_) {
      if (!block_) block_ = std::make_unique_for_overwrite<char[]>(kBlock);
      const ssize_t read = ::getdents64(fd_, block_.get(), kBlock);
      if (read <= 0) return nullptr;
      at_ = 0;
      filled_ = static_cast<std::size_t>(read);
    }
    const auto* entry = reinterpret_cast<const dirent64*>(block_.get() + at_);
    at_ += entry->d_reclen;
    return entry;
  }

 private:
  static constexpr std::size_t kBlock = 32768;

  int fd_;
  std::unique_ptr<char[]> block_;
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
};

class FolderWalk {
 public:
  FolderWalk(const QString& ExtName, const TFoundEvent& Found)
      : ext_(AsciiUpper(ExtName.toStdString())), found_(Found) {}

  // Reads the open folder `fd`, which it closes; `dirPath` ends in "/".
  void Walk(int fd, const QByteArray& dirPath, int depth) {
    FolderEntries entries(fd);
    // A folder met before (a bind mount of a folder above it, a damaged
    // file system) is not entered again.
    struct stat self;
    if (::fstat(fd, &self) != 0 || !seen_.emplace(self.st_dev, self.st_ino).second) return;
    while (const dirent64* entry = entries.Next()) {
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      switch (KindOf(fd, entry->d_name, entry->d_type)) {
        case EntryKind::Folder: {
          QByteArray path = Join(dirPath, name);
          const QByteArray subPath = path + '/';
          Report({std::move(path), true, depth});
          const int sub =
              ::openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
          if (sub >= 0) Walk(sub, subPath, depth + 1);
          break;
        }
        case EntryKind::File:
          if (Matches(name)) Report({Join(dirPath, name), false, depth});
          break;
        case EntryKind::Skip:
          break;
      }
    }
  }

  int32_t Count() const { return count_; }

 private:
  // Links to folders are not followed: a link on a card may point to a
  // folder that holds it.
  static EntryKind KindOf(int dir, const char* name, unsigned char type) {
    struct stat st;
    switch (type) {
      case DT_DIR:
        return EntryKind::Folder;
      case DT_LNK:
        return LinkKind(dir, name);
      case DT_UNKNOWN:
        if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Skip;
        if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
        return S_ISLNK(st.st_mode) ? LinkKind(dir, name) : EntryKind::File;
      default:
        return EntryKind::File;
    }
  }

  static EntryKind LinkKind(int dir, const char* name) {
    struct stat target;
    return ::fstatat(dir, name, &target, 0) == 0 && S_ISDIR(target.st_mode) ? EntryKind::Skip
                                                                            : EntryKind::File;
  }

  bool Matches(std::string_view name) const {
    if (ext_.empty()) return false;
    if (ext_ == "*") return true;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = name.substr(dot + 1);
    if (ext.size() != ext_.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
      if (AsciiUpper(ext[i]) != ext_[i]) return false;
    return true;
  }

  // `dirPath` followed by `name`, made in one allocation: a card holds many
  // thousand names.
  static QByteArray Join(const QByteArray& dirPath, std::string_view name) {
    QByteArray path(dirPath.size() + static_cast<qsizetype>(name.size()), Qt::Uninitialized);
    std::memcpy(path.data(), dirPath.constData(), static_cast<size_t>(dirPath.size()));
    std::memcpy(path.data() + dirPath.size(), name.data(), name.size());
    return path;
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

TCardNode Node(platform::FilePath&& Path, int ImageIndex) {
  TCardNode node;
  node.Path = std::move(Path);
  node.ImageIndex = ImageIndex;
  return node;
}

// One walk of a root's folder gives both its folder nodes and their files.
void FillRoot(TCardNode& Root, const platform::FilePath& Folder, const CardRow& Row) {
  std::vector<TCardNode>& folders = Root.Children;
  std::vector<std::size_t> firstLevel, deeper;
  // The walk is depth first: a file below the root's own level lies in the
  // subtree of the first-level folder met last. Its files are gathered in
  // one list that keeps its room, and handed over at their number, as a
  // card has folders of many files.
  std::vector<TCardNode> files;
  const auto handOver = [&] {
    if (files.empty()) return;
    folders[firstLevel.back()].Children.assign(std::make_move_iterator(files.begin()),
                                               std::make_move_iterator(files.end()));
    files.clear();
  };
  FindFile(Folder, QString::fromLatin1(Row.ExtName), [&](TFoundEntry&& found) {
    if (found.IsDir) {
      if (found.Depth == 1) {
        handOver();
        firstLevel.push_back(folders.size());
      } else {
        deeper.push_back(folders.size());
      }
      folders.push_back(Node(std::move(found.Path), Row.FolderImage));
    } else if (found.Depth > 1) {
      files.push_back(Node(std::move(found.Path), Row.FileImage));
    }
  });
  handOver();
  if (deeper.empty()) return;
  // A deeper folder is looked up as if it lay in the root's folder: it
  // lists the files of the first-level folder of its name, which share
  // their paths with it.
  QHash<QByteArrayView, std::size_t> firstLevelByName;
  for (const std::size_t i : firstLevel) firstLevelByName.insert(folders[i].Path.Name(), i);
  for (const std::size_t i : deeper) {
    const auto list = firstLevelByName.constFind(folders[i].Path.Name());
    if (list != firstLevelByName.cend()) folders[i].Children = folders[*list].Children;
  }
}

void LinkParents(std::vector<TCardNode>& nodes, const TCardNode* parent) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].Parent = parent;
    nodes[i].Row = static_cast<int>(i);
    LinkParents(nodes[i].Children, &nodes[i]);
  }
}

}  // namespace

int32_t FindFile(const platform::FilePath& Path, const QString& ExtName, const TFoundEvent& Found) {
  QByteArray dirPath = Path.Bytes();
  if (!dirPath.endsWith('/')) dirPath += '/';
  FolderWalk walk(ExtName, Found);
  const int fd = ::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) walk.Walk(fd, dirPath, 1);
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
    root.Caption = row.RootText;
    root.ImageIndex = CARD_IMAGE_FOLDER;
    // A name that is no valid UTF-8 matches none of the card's fixed
    // names, so the folder found as text names the bytes on the card.
    FillRoot(root, platform::FilePath(folder), row);
  }
  LinkParents(tree.Roots, nullptr);
  return tree;
}

QString TCardNode::Text() const { return Path.IsEmpty() ? Caption.toString() : Path.NameText(); }

int SDDetailPageOf(const platform::FilePath& Path) {
  const QByteArrayView name = Path.Name();
  const qsizetype dot = name.lastIndexOf('.');
  if (dot < 0) return SD_PAGE_TREND;
  const QByteArrayView ext = name.sliced(dot);
  if (ext.compare(".BMP", Qt::CaseInsensitive) == 0) return SD_PAGE_BMP;
  if (ext.compare(".KEV", Qt::CaseInsensitive) == 0) return SD_PAGE_EVENT;
  return -1;
}

std::optional<TFileProperty> FileProperty(const platform::FilePath& FileName) {
  struct stat st;
  if (::stat(FileName.c_str(), &st) != 0) return std::nullopt;
  TFileProperty property;
  property.FileSize = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  const qint64 ms = qint64{st.st_mtim.tv_sec} * 1000 + st.st_mtim.tv_nsec / 1000000;
  try {
    property.FileDate = platform::DateTimeFromQDateTime(QDateTime::fromMSecsSinceEpoch(ms));
  } catch (const platform::EConvertError&) {
    return std::nullopt;  // a time stamp outside the calendar the date text knows
  }
  return property;
}
