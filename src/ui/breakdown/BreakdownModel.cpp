// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/BreakdownModel.h"
#include "ui/widgets/PathText.h"

#include "core/format/SizeFormatter.h"

#include <QApplication>
#include <QFile>
#include <QStyle>

#include <algorithm>

namespace {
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

BreakdownModel::BreakdownModel(std::shared_ptr<const FolderTree> tree, const NumberOptions& options, QObject* parent)
    : QAbstractItemModel(parent), folders(std::move(tree)), numbers(options), rowInParent(folders->nodes.size(), 0),
      folderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon))
{
}

void BreakdownModel::setSizeIndex(size_t index)
{
    if (index == size || index >= folders->clusterSizes.size())
        return;
    size = index;
    reorder();
}

uint32_t BreakdownModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<uint32_t>(index.internalId()) : 0;
}

QModelIndex BreakdownModel::indexOf(uint32_t node) const
{
    if (node == 0 || node >= folders->nodes.size())
        return createIndex(0, 0, quintptr{0});
    ordered(folders->nodes[node].parent);   // gives the node its row
    return createIndex(static_cast<int>(rowInParent[node]), 0, quintptr{node});
}

QString BreakdownModel::pathOf(uint32_t node) const
{
    return pathText(folders->pathOf(node));
}

const std::vector<uint32_t>& BreakdownModel::ordered(uint32_t node) const
{
    auto found = rows.find(node);
    if (found != rows.end())
        return found->second;
    const FolderNode& folder = folders->nodes[node];
    std::vector<uint32_t> children(folders->children.begin() + folder.firstChild,
                                   folders->children.begin() + folder.firstChild + folder.childCount);
    order(children);
    return rows.emplace(node, std::move(children)).first->second;
}

void BreakdownModel::order(std::vector<uint32_t>& children) const
{
    const FolderTree& tree = *folders;
    const auto key = [&](uint32_t n) -> double {
        const FolderFigures& sub = tree.nodes[n].subtree;
        switch (sortColumn) {
        case Size:
            return static_cast<double>(sub.totalBytes);
        case Slack:
            return static_cast<double>(tree.slack(sub, size));
        case SlackShare:
            return slackShare(tree, sub, size);
        case Files:
            return sub.files;
        case Folders:
            return sub.folders;
        default:   // disk use, and the share of the parent's, which follows it
            return static_cast<double>(sub.diskUse[size]);
        }
    };
    // The tree keeps children in name order: sorting by name is that order,
    // and equal keys keep it.
    std::sort(children.begin(), children.end());
    if (sortColumn != Name) {
        std::vector<std::pair<double, uint32_t>> keyed;
        keyed.reserve(children.size());
        for (uint32_t child : children)
            keyed.emplace_back(key(child), child);
        std::stable_sort(keyed.begin(), keyed.end(), [descending = sortOrder == Qt::DescendingOrder](auto& a, auto& b) {
            return descending ? a.first > b.first : a.first < b.first;
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            children[i] = keyed[i].second;
    } else if (sortOrder == Qt::DescendingOrder) {
        std::reverse(children.begin(), children.end());
    }
    for (size_t i = 0; i < children.size(); ++i)
        rowInParent[children[i]] = static_cast<uint32_t>(i);
}

void BreakdownModel::sort(int column, Qt::SortOrder newOrder)
{
    if (column < 0 || column >= ColumnCount)
        return;
    sortColumn = column;
    sortOrder = newOrder;
    reorder();
}

void BreakdownModel::reorder()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    for (auto& [node, children] : rows)
        order(children);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const uint32_t node = nodeOf(index);
        after.push_back(
            createIndex(node == 0 ? 0 : static_cast<int>(rowInParent[node]), index.column(), quintptr{node}));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QModelIndex BreakdownModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount || (parent.isValid() && parent.column() != 0))
        return {};
    if (!parent.isValid())
        return row == 0 && !folders->nodes.empty() ? createIndex(0, column, quintptr{0}) : QModelIndex();
    const std::vector<uint32_t>& children = ordered(nodeOf(parent));
    if (static_cast<size_t>(row) >= children.size())
        return {};
    return createIndex(row, column, quintptr{children[static_cast<size_t>(row)]});
}

QModelIndex BreakdownModel::parent(const QModelIndex& child) const
{
    const uint32_t node = nodeOf(child);
    if (!child.isValid() || node == 0)
        return {};
    const uint32_t up = folders->nodes[node].parent;
    return createIndex(up == 0 ? 0 : static_cast<int>(rowInParent[up]), 0, quintptr{up});
}

int BreakdownModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return folders->nodes.empty() ? 0 : 1;
    if (parent.column() != 0)
        return 0;
    return static_cast<int>(folders->nodes[nodeOf(parent)].childCount);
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
    const uint32_t node = nodeOf(index);
    const FolderFigures& sub = tree.nodes[node].subtree;
    const uint64_t parentUse = tree.nodes[tree.nodes[node].parent].subtree.diskUse[size];
    const double share = node == 0 ? 1.0 : shareOf(sub.diskUse[size], parentUse);
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case Name:
            return node == 0 ? pathOf(0) : pathText(tree.nodes[node].name);
        case DiskUse:
            return text(formatter.formatSize(sub.diskUse[size], base1024, true));
        case Size:
            return text(formatter.formatSize(sub.totalBytes, base1024, true));
        case Slack:
            return text(formatter.formatSize(tree.slack(sub, size), base1024, true));
        case SlackShare:
            return text(formatter.formatDecimal(100 * slackShare(tree, sub, size)) + "%");
        case Files:
            return text(formatter.formatCount64(sub.files));
        case Folders:
            return text(formatter.formatCount64(sub.folders));
        case ShareOfParent:
            return text(formatter.formatDecimal(100 * share) + "%");
        default:
            return {};
        }
    case ShareRole:
        return share;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(index.column() == Name ? Qt::AlignLeft | Qt::AlignVCenter
                                                          : Qt::AlignRight | Qt::AlignVCenter);
    case Qt::DecorationRole:
        return index.column() == Name ? folderIcon : QVariant();
    case Qt::ToolTipRole:
        return index.column() == Name ? pathOf(node) : QVariant();
    default:
        return {};
    }
}

QVariant BreakdownModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const titles[ColumnCount] = {
        QT_TR_NOOP("Name"),    QT_TR_NOOP("Disk Use"), QT_TR_NOOP("Size"),    QT_TR_NOOP("Slack"),
        QT_TR_NOOP("Slack %"), QT_TR_NOOP("Files"),    QT_TR_NOOP("Folders"), QT_TR_NOOP("Share of Parent")};
    return section >= 0 && section < ColumnCount ? tr(titles[section]) : QVariant();
}
