/*
 * Presents a TCardTree to Qt views as a one-column item model. Each index carries a pointer to its
 * TCardNode. index walks down through a parent's Children, or through the roots for an invalid
 * parent. parent walks up through the node's Parent link and Row. These pointers stay valid only
 * while FTree is unchanged, so SetTree replaces the tree inside a model reset. Icons are built
 * once per image index and cached.
 */
#include "sd_records/card_tree_model.h"

namespace {

// The desktop's icon theme where it has one, else pictures of our own: the
// style's would show screenshots and event files alike.
QIcon CardIcon(int ImageIndex) {
  struct Choice {
    const char* ThemeName;
    const char* Fallback;
  };
  // The folder icon serves CARD_IMAGE_FOLDER and any index the switch does not list.
  Choice choice{"folder", ":/sd_records/icons/folder.svg"};
  switch (ImageIndex) {
    case CARD_IMAGE_SCREENSHOT:
      choice = {"image-x-generic", ":/sd_records/icons/screenshot.svg"};
      break;
    case CARD_IMAGE_EVENT_FILE:
      choice = {"text-x-generic", ":/sd_records/icons/event_file.svg"};
      break;
    case CARD_IMAGE_TREND_FOLDER:
      choice = {"media-record", ":/sd_records/icons/trend_record.svg"};
      break;
    default:
      break;
  }
  const QString name = QString::fromLatin1(choice.ThemeName);
  // The desktop theme's icon is used when it has one; otherwise the picture comes from the
  // application's resources.
  if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  return QIcon(QString::fromLatin1(choice.Fallback));
}

}  // namespace

TCardTreeModel::TCardTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void TCardTreeModel::SetTree(TCardTree&& Tree) {
  // The reset makes views drop indexes whose internal pointers still point into the old tree
  // before it is moved away.
  beginResetModel();
  FTree = std::move(Tree);
  endResetModel();
}

const TCardNode* TCardTreeModel::Node(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  return static_cast<const TCardNode*>(index.internalPointer());
}

const std::vector<TCardNode>& TCardTreeModel::ChildrenOf(const QModelIndex& parent) const {
  const TCardNode* node = Node(parent);
  // An invalid parent stands for the top level, so its children are the roots.
  return node ? node->Children : FTree.Roots;
}

QModelIndex TCardTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const std::vector<TCardNode>& children = ChildrenOf(parent);
  // Only column 0 exists; any other column, or a row outside the children, gives an invalid index.
  if (column != 0 || row < 0 || static_cast<std::size_t>(row) >= children.size()) return {};
  // createIndex takes a non-const pointer; the model only reads through it, since Node hands it
  // back as const.
  return createIndex(row, 0, const_cast<TCardNode*>(&children[static_cast<std::size_t>(row)]));
}

QModelIndex TCardTreeModel::parent(const QModelIndex& child) const {
  const TCardNode* node = Node(child);
  if (node == nullptr || node->Parent == nullptr) return {};
  // The parent's Row is its position among its own siblings, so this index equals the one index()
  // makes for it.
  return createIndex(node->Parent->Row, 0, const_cast<TCardNode*>(node->Parent));
}

int TCardTreeModel::rowCount(const QModelIndex& parent) const {
  // Only items in column 0 have children.
  if (parent.isValid() && parent.column() != 0) return 0;
  return static_cast<int>(ChildrenOf(parent).size());
}

int TCardTreeModel::columnCount(const QModelIndex& /*parent*/) const { return 1; }

QVariant TCardTreeModel::data(const QModelIndex& index, int role) const {
  const TCardNode* node = Node(index);
  if (node == nullptr) return {};
  if (role == Qt::DisplayRole) return node->Text();
  if (role == Qt::DecorationRole) return Icon(node->ImageIndex);
  return {};
}

QIcon TCardTreeModel::Icon(int ImageIndex) const {
  auto it = FIcons.find(ImageIndex);
  // FIcons is mutable so that the const data() path can fill the cache on first use of each index.
  if (it == FIcons.end()) it = FIcons.insert(ImageIndex, CardIcon(ImageIndex));
  return *it;
}
