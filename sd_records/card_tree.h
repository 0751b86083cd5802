#pragma once
// What the SD card browser's tree shows, found without a window.
//
// The meter keeps its files below a drive R in "KQV71/BMP" (folders of
// screenshots, ".bmp"), "KQV71/EVENT" (folders of event files, ".kev") and
// "KQV71/TREND" (one folder per trend recording). The meter writes these
// names in capitals, but a card written elsewhere may not: they match in any
// case, and node texts and paths keep the names as stored.
//
// Paths are the file system's bytes, as the walk read them, so a name that
// is no valid UTF-8 opens as it is listed; only the texts shown are
// decoded.
//
// The tree is flat below each root, as the meter's users know it: every
// folder at any depth is a child of its root, in depth-first order, and a
// first-level folder lists the matching files of its whole subtree.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/date_time.h"
#include "platform/file_path.h"

// Image indexes of the tree's nodes; a node shows the same image selected.
inline constexpr int CARD_IMAGE_SCREENSHOT = 31;
inline constexpr int CARD_IMAGE_TREND_FOLDER = 39;
inline constexpr int CARD_IMAGE_EVENT_FILE = 50;
inline constexpr int CARD_IMAGE_FOLDER = 54;

struct TCardNode {
  platform::FilePath Path;  // full path of the folder or file; empty for a root
  QStringView Caption;      // a root's, a fixed text; below the roots empty
  int ImageIndex = CARD_IMAGE_FOLDER;
  int Row = 0;  // index in the parent's children, or among the roots
  // Links up: the tree view finds a node's parent, the popup its caption.
  const TCardNode* Parent = nullptr;
  std::vector<TCardNode> Children;

  // What the tree shows: a root's caption, else the folder's or file's
  // name as stored, the last part of its path, decoded. A card of many
  // thousand files keeps a single path per node and no text.
  QString Text() const;
};

// The roots "BMP", "EVENT" and "TREND", in this order, each only when its
// folder exists. Move-only: the parent links point into it.
struct TCardTree {
  std::vector<TCardNode> Roots;

  TCardTree() = default;
  TCardTree(TCardTree&&) = default;
  TCardTree& operator=(TCardTree&&) = default;
  TCardTree(const TCardTree&) = delete;
  TCardTree& operator=(const TCardTree&) = delete;
};

// One entry the folder walk found.
struct TFoundEntry {
  platform::FilePath Path;  // full path, the entry's name as stored last
  bool IsDir = false;
  int Depth = 1;  // 1 for an entry of the walked folder itself

  QByteArrayView Name() const { return Path.Name(); }
};
using TFoundEvent = std::function<void(TFoundEntry&& Entry)>;

// Walks the folder `Path` and everything below it, depth first (a folder's
// subtree right after the folder), the entries of each folder in the order
// the file system returns them, hidden ones included. Reports every folder
// and every file whose extension matches `ExtName`: "*" matches any file,
// an empty text none, anything else the part of the name after its last
// "." without regard to ASCII case ("x.Bmp" matches "BMP"; "bmp" and
// "x.bmp.txt" do not). Returns how many entries it reported; 0 when Path
// is no folder. Symbolic links to folders are neither reported nor entered,
// and no folder is entered twice, so the walk ends on any card. A folder
// that cannot be read counts as empty.
int32_t FindFile(const platform::FilePath& Path, const QString& ExtName, const TFoundEvent& Found);

// The tree of what the drive entry `Drive` (ending in "/") holds; an empty
// entry (no drive chosen) gives an empty tree without looking at anything.
//
// Below "BMP" and "EVENT": every folder, flat; under each first-level
// folder the screenshots or event files of its subtree, in the walk's
// order. A deeper folder lists the files of a first-level folder of the same
// name, if there is one, and otherwise nothing. Files lying directly in the
// root folder are not listed. Below "TREND": the folders only.
TCardTree GetSDContent(const QString& Drive);

// Pages of the detail side, by index.
inline constexpr int SD_PAGE_BMP = 0;
inline constexpr int SD_PAGE_EVENT = 1;
inline constexpr int SD_PAGE_TREND = 2;
// Passed for the page to show, hides them all.
inline constexpr int SD_PAGE_NONE = 99;

// The page that shows the entry at `Path`, by the extension of its name:
// ".bmp" the screenshot, ".kev" the event file, none at all (a folder such
// as a trend recording) the trend; -1 for any other.
int SDDetailPageOf(const platform::FilePath& Path);

// What the size and date boxes show of an entry.
struct TFileProperty {
  uint64_t FileSize = 0;             // 0 for a folder
  platform::TDateTime FileDate = 0;  // last write, in local time
};
// Looks up a file or folder; nothing when it can no longer be found.
std::optional<TFileProperty> FileProperty(const platform::FilePath& FileName);
