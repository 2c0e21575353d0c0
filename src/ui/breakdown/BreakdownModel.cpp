// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/BreakdownModel.h"
#include "ui/widgets/PathText.h"

#include "core/format/SizeFormatter.h"
#include "core/measure/AgeAndOwners.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QStyle>

#include <algorithm>

namespace {
// For the formatter's output, which is read as UTF-8. File and folder names go through pathText()
// instead.
QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// Slack as a share of disk use, 0 to 1.
double slackShare(const FolderTree& tree, const FolderFigures& figures, size_t size)
{
    return shareOf(tree.slack(figures, size), figures.diskUse[size]);
}
}   // namespace

// The row tables get one slot per folder and per file of the tree, and stay zero until arrange()
// fills them. The initialisers after the first read `folders`, because `tree` has been moved from
// by then; members are initialised in declaration order, so `folders` has to be declared before
// those that use it.
BreakdownModel::BreakdownModel(std::shared_ptr<const FolderTree> tree, const NumberOptions& options, QObject* parent)
    : QAbstractItemModel(parent), folders(std::move(tree)), numbers(options), rowInParent(folders->nodes.size(), 0),
      fileRow(folders->files.size(), 0), folderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      fileIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon)),
      unreadIcon(QIcon::fromTheme("folder-locked", QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning))),
      partly(partlyRead(*folders))
{
}

void BreakdownModel::setChanges(std::shared_ptr<const Changes> changes)
{
    // Replaced before reorder(), because arrange() looks growth up in `changed`. No other column's
    // order depends on it, hence the test on sortedBy.
    changed = std::move(changes);
    if (sortedBy == Change)
        reorder();
    if (rowCount() > 0)
        emit dataChanged(index(0, Change), index(0, Change));
}

// An index past the tree's cluster sizes is ignored, since `size` is used unchecked to index
// diskUse here. It is set before reorder() because the sort keys for disk use, slack and share of
// parent read it.
void BreakdownModel::setSizeIndex(size_t index)
{
    if (index == size || index >= folders->clusterSizes.size())
        return;
    size = index;
    reorder();
    emit dataChanged(this->index(0, 0), this->index(0, ColumnCount - 1));
}

// The figure decides what a share is a share of: it affects Share of Parent, ShareRole and sorting
// by that column, while the other columns keep their own figures.
void BreakdownModel::setFigure(Figure figure)
{
    if (figure == sizedBy)
        return;
    sizedBy = figure;
    reorder();
    emit dataChanged(this->index(0, 0), this->index(0, ColumnCount - 1));
}

namespace {
// Indexed by column number, so the entries must stay in the order of the column enum. The macro
// only marks the words for translation; tr() looks them up when they are asked for, and its
// context has to match the class name given here.
const char* const kTitles[BreakdownModel::ColumnCount] = {
    QT_TRANSLATE_NOOP("BreakdownModel", "Name"),      QT_TRANSLATE_NOOP("BreakdownModel", "Disk Use"),
    QT_TRANSLATE_NOOP("BreakdownModel", "Allocated"), QT_TRANSLATE_NOOP("BreakdownModel", "Size"),
    QT_TRANSLATE_NOOP("BreakdownModel", "Frees"),     QT_TRANSLATE_NOOP("BreakdownModel", "Slack"),
    QT_TRANSLATE_NOOP("BreakdownModel", "Slack %"),   QT_TRANSLATE_NOOP("BreakdownModel", "Files"),
    QT_TRANSLATE_NOOP("BreakdownModel", "Folders"),   QT_TRANSLATE_NOOP("BreakdownModel", "Share of Parent"),
    QT_TRANSLATE_NOOP("BreakdownModel", "Change"),    QT_TRANSLATE_NOOP("BreakdownModel", "Last Changed")};
}   // namespace

QString BreakdownModel::figureTitle(Figure figure)
{
    return tr(kTitles[columnOf(figure)]);
}

// Disk Use is the default case, so a Figure value without a case of its own lands there too.
int BreakdownModel::columnOf(Figure figure)
{
    switch (figure) {
    case Figure::Allocated:
        return Allocated;
    case Figure::Size:
        return Size;
    case Figure::Frees:
        return Frees;
    default:
        return DiskUse;
    }
}

// An index's internal id is its MapKey: the plain node number for a folder, and the file number
// combined with kFileItem for a file. A file answers with the folder that holds it and an invalid
// index with the root, so callers that care about the difference must test isFile() first.
uint32_t BreakdownModel::nodeOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return 0;
    if (isFile(index))
        return folders->files[fileOf(index)].parent;
    return static_cast<uint32_t>(index.internalId());
}

QModelIndex BreakdownModel::indexOf(uint32_t node) const
{
    // Node 0 is the root, always at row 0. A number outside the tree also gives the root, unlike
    // indexOfFile(), which gives an invalid index.
    if (node == 0 || node >= folders->nodes.size())
        return createIndex(0, 0, quintptr{0});
    ordered(folders->nodes[node].parent);   // gives the node its row
    return createIndex(static_cast<int>(rowInParent[node]), 0, quintptr{node});
}

QModelIndex BreakdownModel::indexOfFile(uint32_t file) const
{
    if (file >= folders->files.size())
        return {};
    // Called for its side effect: arranging the folder's items writes fileRow, which the next line
    // reads.
    ordered(folders->files[file].parent);
    return createIndex(static_cast<int>(fileRow[file]), 0, quintptr{kFileItem | file});
}

QString BreakdownModel::pathOf(uint32_t node) const
{
    return pathText(folders->pathOf(node));
}

QString BreakdownModel::pathOf(const QModelIndex& index) const
{
    return isFile(index) ? pathText(folders->filePath(fileOf(index))) : pathOf(nodeOf(index));
}

QModelIndex BreakdownModel::indexOfKey(MapKey key) const
{
    if (key == kNoKey)
        return {};
    return isFileKey(key) ? indexOfFile(fileOfKey(key)) : indexOf(static_cast<uint32_t>(key));
}

// A file's figures are worked out from its entry; a folder's are the stored totals of everything
// below it. Sorting and display both come through here, so they agree on the numbers.
FolderFigures BreakdownModel::figuresOfItem(MapKey item) const
{
    if (isFileKey(item))
        return folders->fileFigures(folders->files[fileOfKey(item)]);
    return folders->nodes[item].subtree;
}

// An invalid index stands for the whole tree and gives the root's totals.
FolderFigures BreakdownModel::figuresOf(const QModelIndex& index) const
{
    return index.isValid() ? figuresOfItem(index.internalId()) : folders->nodes[0].subtree;
}

// Returns a reference so that arrange() can store a row through it. Files and folders are numbered
// separately, so each has its own table: folder 7 and file 7 do not collide.
uint32_t& BreakdownModel::rowOf(MapKey item) const
{
    return isFileKey(item) ? fileRow[fileOfKey(item)] : rowInParent[item];
}

// A folder's items are listed and sorted the first time they are asked for, then kept in `rows`.
// Folders nobody opens cost nothing, and a change of order only has to touch the lists already
// made.
const std::vector<MapKey>& BreakdownModel::ordered(uint32_t node) const
{
    auto found = rows.find(node);
    if (found != rows.end())
        return found->second;
    const FolderNode& folder = folders->nodes[node];
    std::vector<MapKey> children;
    children.reserve(folder.childCount + folder.fileCount);
    for (uint32_t i = 0; i < folder.childCount; ++i)
        children.push_back(folders->childAt(folder, i));
    // A folder's files are consecutive in the tree: with firstFile 40 and fileCount 3, the keys
    // carry the numbers 40, 41 and 42. The kFileItem mark tells them from node numbers.
    for (uint32_t i = 0; i < folder.fileCount; ++i)
        children.push_back(kFileItem | (folder.firstFile + i));
    arrange(children);
    return rows.emplace(node, std::move(children)).first->second;
}

// Puts one folder's items in the current order and records each one's row. It starts again from
// key order every time, so the result depends only on the column and direction, not on how the
// list was sorted before.
void BreakdownModel::arrange(std::vector<MapKey>& children) const
{
    const FolderTree& tree = *folders;
    const auto key = [&](MapKey item) -> double {
        const FolderFigures figures = figuresOfItem(item);
        switch (sortedBy) {
        case Allocated:
            return static_cast<double>(figures.allocatedBytes);
        case Size:
            return static_cast<double>(figures.totalBytes);
        case Frees:
            return static_cast<double>(figures.freedBytes);
        case Slack:
            return static_cast<double>(tree.slack(figures, size));
        case SlackShare:
            return slackShare(tree, figures, size);
        case Files:
            return figures.files;
        case Folders:
            return figures.folders;
        case ShareOfParent:
            // Siblings share one parent, so comparing their amounts gives the same order as
            // comparing their shares, without a division.
            return static_cast<double>(FolderTree::amount(figures, size, sizedBy));
        case LastChanged:
            // An item without a known time counts as the oldest: last in descending order and
            // first in ascending.
            return static_cast<double>(lastChangedOf(item).value_or(INT64_MIN));
        case Change: {
            if (!changed)
                return 0.0;
            const auto found = changed->find(item);
            // Items the comparison does not list count as unchanged, and so fall between those
            // that grew and those that shrank.
            return found == changed->end() ? 0.0 : static_cast<double>(found->second.growth);
        }
        default:
            return static_cast<double>(figures.diskUse[size]);
        }
    };
    // The tree keeps subfolders and each folder's files in name order, and
    // items are made folders first: sorting by name is that order, and
    // equal keys keep it.
    std::sort(children.begin(), children.end());
    if (sortedBy != Name) {
        // Each key is computed once, before sorting, since working out an item's figures at every
        // comparison would cost far more.
        std::vector<std::pair<double, MapKey>> keyed;
        keyed.reserve(children.size());
        for (MapKey child : children)
            keyed.emplace_back(key(child), child);
        // The comparison is strict, as the sort requires, and equal keys keep name order in both
        // directions. With folder 5 at 10 bytes, folder 9 at 30 and file 2 at 10, descending gives
        // folder 9, folder 5, file 2.
        std::stable_sort(keyed.begin(), keyed.end(), [descending = order == Qt::DescendingOrder](auto& a, auto& b) {
            return descending ? a.first > b.first : a.first < b.first;
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            children[i] = keyed[i].second;
    } else if (order == Qt::DescendingOrder) {
        // Name order turned round as a whole, so files then come before folders.
        std::reverse(children.begin(), children.end());
    }
    // Keeps rowOf() in step with the list; indexOf(), indexOfFile() and reorder() take rows from
    // these tables.
    for (size_t i = 0; i < children.size(); ++i)
        rowOf(children[i]) = static_cast<uint32_t>(i);
}

void BreakdownModel::sort(int column, Qt::SortOrder newOrder)
{
    // Qt uses column -1 for "not sorted"; it leaves the present order standing.
    if (column < 0 || column >= ColumnCount)
        return;
    sortedBy = column;
    order = newOrder;
    reorder();
}

void BreakdownModel::reorder()
{
    // Announced before anything moves, and before the persistent indexes are listed, because views
    // may make more of them in answer to this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Only lists already made are rearranged, in place. A list made later is sorted by the new
    // column from the start.
    for (auto& [node, children] : rows)
        arrange(children);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const MapKey item = index.internalId();
        // The item and its column stay and only the row changes: a selected folder that moves from
        // row 4 to row 1 keeps its id. The root is in no folder's list, so its row is written as 0
        // directly.
        after.push_back(createIndex(item == 0 ? 0 : static_cast<int>(rowOf(item)), index.column(), quintptr{item}));
    }
    // Done before layoutChanged(), so that views find selected and expanded items at their new
    // rows when they react.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The invalid parent has a single child, the root folder at row 0; folders hold items under column
// 0 only, and files hold none. Asking for a child is what makes ordered() build the folder's list.
QModelIndex BreakdownModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount || (parent.isValid() && parent.column() != 0))
        return {};
    if (!parent.isValid())
        return row == 0 && !folders->nodes.empty() ? createIndex(0, column, quintptr{0}) : QModelIndex();
    if (isFile(parent))
        return {};
    const std::vector<MapKey>& children = ordered(nodeOf(parent));
    if (static_cast<size_t>(row) >= children.size())
        return {};
    return createIndex(row, column, quintptr{children[static_cast<size_t>(row)]});
}

// A file finds its folder in the file table and a folder in the node table. Id 0 is the root,
// which has no parent. The result is in column 0, the only one index() and rowCount() accept as a
// parent.
QModelIndex BreakdownModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    const uint32_t up =
        isFile(child) ? folders->files[fileOf(child)].parent : folders->nodes[child.internalId()].parent;
    return createIndex(up == 0 ? 0 : static_cast<int>(rowInParent[up]), 0, quintptr{up});
}

// Answered from the tree's counts without calling ordered(), so a view can ask whether a folder
// can be expanded without having its contents sorted.
int BreakdownModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return folders->nodes.empty() ? 0 : 1;
    if (parent.column() != 0 || isFile(parent))
        return 0;
    const FolderNode& node = folders->nodes[nodeOf(parent)];
    return static_cast<int>(node.childCount + node.fileCount);
}

int BreakdownModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

bool BreakdownModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant BreakdownModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const FolderTree& tree = *folders;
    const bool file = isFile(index);
    const FolderFigures figures = figuresOf(index);
    const bool root = index.internalId() == 0;
    const uint32_t parentNode = file ? tree.files[fileOf(index)].parent : tree.nodes[nodeOf(index)].parent;
    const uint64_t whole = FolderTree::amount(tree.nodes[parentNode].subtree, size, sizedBy);
    // The root has nothing to be a share of and is set to 1. For others, 25 bytes in a parent of
    // 100 is 0.25, returned as such for ShareRole and multiplied by 100 for the column's text.
    const double share = root ? 1.0 : shareOf(FolderTree::amount(figures, size, sizedBy), whole);
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case Name: {
            // The root shows its full path, since no row above it says where it lies; the rest
            // show their own name only.
            const QString name = file ? pathText(std::string(tree.fileName(tree.files[fileOf(index)])))
                : root                ? pathOf(0)
                                      : pathText(tree.nodes[nodeOf(index)].name);
            // The mark the icon shows, said to a screen reader.
            if (role == Qt::AccessibleTextRole && unread(index))
                return file ? tr("%1 (could not be examined)").arg(name) : tr("%1 (could not be read)").arg(name);
            return name;
        }
        case DiskUse:
            return text(formatter.formatSize(figures.diskUse[size], base1024, true));
        case Allocated:
            return text(formatter.formatSize(figures.allocatedBytes, base1024, true));
        case Size:
            return text(formatter.formatSize(figures.totalBytes, base1024, true));
        case Frees:
            return text(formatter.formatSize(figures.freedBytes, base1024, true));
        case Slack:
            return text(formatter.formatSize(tree.slack(figures, size), base1024, true));
        case SlackShare:
            return text(formatter.formatDecimal(100 * slackShare(tree, figures, size)) + "%");
        case Files:
            // Counts mean nothing for a single file, so its cell stays empty rather than showing a
            // number.
            return file ? QVariant() : text(formatter.formatCount(figures.files));
        case Folders:
            return file ? QVariant() : text(formatter.formatCount(figures.folders));
        case ShareOfParent:
            return text(formatter.formatDecimal(100 * share) + "%");
        case Change: {
            if (!changed)
                return {};
            const auto found = changed->find(index.internalId());
            // An item missing from the comparison shows an empty cell, although arrange() sorts it
            // as a growth of 0.
            if (found == changed->end())
                return {};
            const int64_t growth = found->second.growth;
            // The formatter is given the size without its sign, which is put in front afterwards:
            // -2048 is formatted as 2048 and gets a "-". A new item says "new" in place of a sign.
            const uint64_t magnitude = growth < 0 ? static_cast<uint64_t>(-growth) : static_cast<uint64_t>(growth);
            const QString amount = text(formatter.formatSize(magnitude, base1024, true));
            if (found->second.isNew)
                return tr("new %1").arg(amount);
            return (growth > 0 ? "+" : growth < 0 ? "-" : "") + amount;
        }
        case LastChanged: {
            const std::optional<int64_t> when = lastChangedOf(index.internalId());
            return when ? QLocale().toString(QDateTime::fromSecsSinceEpoch(*when), QLocale::ShortFormat) : QVariant();
        }
        default:
            return {};
        }
    case ShareRole:
        return share;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(index.column() == Name ? Qt::AlignLeft | Qt::AlignVCenter
                                                          : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::DecorationRole:
        // The mark for unread items takes precedence over the file and folder icons.
        return index.column() != Name ? QVariant() : unread(index) ? unreadIcon : file ? fileIcon : folderIcon;
    case Qt::ToolTipRole: {
        if (index.column() != Name)
            return {};
        // The tip is built line by line: the full path, then at most one warning about reading,
        // then the note on hard links. A folder that itself could not be read gets that warning
        // and not the one about a folder inside it.
        QString tip = pathOf(index);
        if (unread(index))
            tip += "\n" +
                (file ? tr("Could not be examined: it counts 0 bytes.")
                      : tr("Could not be read: what it holds is not counted."));
        else if (!file && partly[nodeOf(index)])
            tip += "\n" + tr("A folder inside could not be read: it holds at least this much.");
        if (const QString shared = sharedText(index, formatter); !shared.isEmpty())
            tip += "\n" + shared;
        return tip;
    }
    default:
        return {};
    }
}

QString BreakdownModel::sharedText(const QModelIndex& index, const SizeFormatter& formatter) const
{
    const FolderTree& tree = *folders;
    const bool base1024 = numbers.kilo1024();
    if (isFile(index)) {
        const uint32_t links = tree.linksOf(tree.files[fileOf(index)]);
        return links > 1 ? tr("It has %1 names (hard links): deleting this one frees nothing.").arg(links) : QString();
    }
    // With freedBytes 300 and sharedBytes 200, the note says that deleting frees 300 and that 200
    // more is shared. A folder with no shared bytes gets no note.
    const FolderNode& node = tree.nodes[nodeOf(index)];
    if (node.sharedBytes == 0)
        return {};
    return tr("Deleting it frees %1; %2 more is shared by hard links with files elsewhere.")
        .arg(text(formatter.formatSize(node.subtree.freedBytes, base1024, true)),
             text(formatter.formatSize(node.sharedBytes, base1024, true)));
}

// None when no time is known; the column then stays empty. Used for both the text and the sort
// key, so the order matches what is shown.
std::optional<int64_t> BreakdownModel::lastChangedOf(MapKey item) const
{
    return isFileKey(item) ? lastChangeOfFile(*folders, fileOfKey(item))
                           : lastChangeOfFolder(*folders, static_cast<uint32_t>(item));
}

// Files and folders record a failed reading differently: a file by its kind, a folder by its flag.
// The icon, the tooltip and the screen reader's text all ask here, so they mark the same items. A
// folder with an unread one deeper inside does not count; `partly` covers that.
bool BreakdownModel::unread(const QModelIndex& index) const
{
    if (isFile(index))
        return folders->files[fileOf(index)].kind == FileKind::Unknown;
    return folders->nodes[nodeOf(index)].flag == FolderFlag::ReadError;
}

QVariant BreakdownModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    // A first click on a figure shows the largest first.
    if (role == Qt::InitialSortOrderRole)
        return section == Name ? Qt::AscendingOrder : Qt::DescendingOrder;
    // This test has to follow the one for the sort order, which would otherwise never be answered.
    if (role != Qt::DisplayRole)
        return {};
    return tr(kTitles[section]);
}
