// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/BreakdownViews.h"

#include "core/format/SizeFormatter.h"
#include "core/measure/FileTypes.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/TreemapView.h"
#include "ui/widgets/NumberText.h"
#include "ui/widgets/PathText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kKeyRole = Qt::UserRole + 1, kRankRole = Qt::UserRole + 2;
// A Types row's type, and an extension row's extension (bytes).
constexpr int kTypeRole = Qt::UserRole + 3, kExtensionRole = Qt::UserRole + 4;

// A row of the tables beside the map: a figure's cell sorts by the number
// it keeps (Qt::UserRole), not by its text; a cell without one (a name, a
// path) by its text. Equal ones stay in their ranking's order (kRankRole),
// the first first.
class ValueRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, Qt::UserRole), theirs = other.data(column, Qt::UserRole);
        if (!mine.isValid() || !theirs.isValid())
            return text(column) < other.text(column);
        const double a = mine.toDouble(), b = theirs.toDouble();
        return a != b ? a < b : data(0, kRankRole).toInt() > other.data(0, kRankRole).toInt();
    }
};

// The Types view's last column: the share of the whole by the figure chosen.
constexpr int kFigureColumn = 3;   // disk use, or allocated when sized by it
constexpr int kShareColumn = 5;

}   // namespace

TypesView::TypesView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("typesView");
    setAccessibleName(tr("File types"));
    setHeaderLabels({tr("Type"), BreakdownModel::tr("Files"), BreakdownModel::tr("Size"),
                     BreakdownModel::tr("Disk Use"), BreakdownModel::tr("Slack"), tr("Share")});
    setSortingEnabled(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    // Every column as wide as its texts: the type names first of all.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setToolTip(tr("Double-click a type or an extension (or press Enter) to list its largest files"));
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) {
        FileFilter filter;
        filter.type = row->data(0, kTypeRole).toInt();
        if (row->parent() != nullptr) {
            filter.byExtension = true;
            filter.extension = row->data(0, kExtensionRole).toByteArray().toStdString();
        }
        emit filesAsked(filter, row->text(0));
    });
}

void TypesView::show(const FolderTree& tree, size_t sizeIndex, Figure figure, const NumberOptions& numbers)
{
    clear();
    // The figure the shares are of beside the size (disk use, when sized by size).
    const Figure shown = figure == Figure::Size ? Figure::DiskUse : figure;
    headerItem()->setText(kFigureColumn, BreakdownModel::figureTitle(shown));
    const size_t size = sizeIndex;
    const FolderFigures& all = tree.nodes[0].subtree;
    const SizeFormatter formatter = formatterFor(numbers);
    const uint64_t whole = FolderTree::amount(all, size, figure);
    const auto fill = [&](QTreeWidgetItem* row, const QString& name, const FolderFigures& figures) {
        const double share = 100 * shareOf(FolderTree::amount(figures, size, figure), whole);
        const uint64_t slack = tree.slack(figures, size);
        const uint64_t measured = FolderTree::amount(figures, size, shown);
        const QString cells[] = {name,
                                 QString::fromStdString(formatter.formatCount(figures.files)),
                                 sizeText(numbers, figures.totalBytes),
                                 sizeText(numbers, measured),
                                 sizeText(numbers, slack),
                                 QString::fromStdString(formatter.formatDecimal(share)) + "%"};
        const double values[] = {0,
                                 static_cast<double>(figures.files),
                                 static_cast<double>(figures.totalBytes),
                                 static_cast<double>(measured),
                                 static_cast<double>(slack),
                                 share};
        for (int column = 0; column <= kShareColumn; ++column) {
            row->setText(column, cells[column]);
            if (column > 0) {
                row->setData(column, Qt::UserRole, values[column]);
                row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
            }
        }
    };
    for (const TypeRow& type : typeTable(tree, size, figure, 8)) {
        auto* row = new ValueRow(this);
        fill(row, typeName(type.type), type.figures);
        row->setIcon(0, [&] {
            QPixmap swatch(12, 12);
            swatch.fill(typeColour(type.type, palette()));
            return QIcon(swatch);
        }());
        row->setData(0, kTypeRole, static_cast<int>(type.type));
        for (const ExtensionRow& extension : type.extensions) {
            auto* below = new ValueRow(row);
            fill(below, extension.extension.empty() ? tr("(no extension)") : "." + pathText(extension.extension),
                 extension.figures);
            below->setData(0, kTypeRole, static_cast<int>(type.type));
            below->setData(0, kExtensionRole, QByteArray::fromStdString(extension.extension));
        }
    }
    sortByColumn(kShareColumn, Qt::DescendingOrder);   // the share follows the figure
}

ChangesView::ChangesView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("changesView");
    setAccessibleName(tr("Changes since last time"));
    setHeaderLabels({tr("Change"), tr("Before"), tr("After"), tr("State"), tr("Path")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);
}

void ChangesView::show(const DisplayedChanges& shown, const std::string& root, const NumberOptions& numbers)
{
    clear();
    // The icons looked up once (each lookup asks the icon theme), and the
    // rows put in at once: a comparison may show thousands.
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QString newText = tr("new"), goneText = tr("gone");
    const std::string below = root.back() == '/' ? root : root + "/";
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(shown.rows.size()));
    for (const Change& change : shown.rows) {
        const int64_t growth = change.growth();
        const uint64_t magnitude = growth < 0 ? static_cast<uint64_t>(-growth) : static_cast<uint64_t>(growth);
        auto* row = new QTreeWidgetItem;
        row->setText(0, (growth > 0 ? "+" : growth < 0 ? "-" : "") + sizeText(numbers, magnitude));
        row->setText(1, change.before ? sizeText(numbers, change.sizeBefore) : QString());
        row->setText(2, change.after ? sizeText(numbers, change.sizeAfter) : QString());
        row->setText(3, !change.before ? newText : !change.after ? goneText : QString());
        // Below the measured folder, which the title names; the whole path
        // as its tooltip.
        row->setText(4, pathText(change.path) + (change.folder ? "/" : ""));
        row->setToolTip(4, pathText(below + change.path));
        row->setIcon(4, change.folder ? folderIcon : fileIcon);
        for (int column = 0; column < 3; ++column)
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // Growth red, shrinkage green: what the eye looks for first.
        row->setForeground(0, growth > 0 ? QColor(0xc0, 0x30, 0x30) : QColor(0x20, 0x90, 0x40));
        rows.append(row);
    }
    addTopLevelItems(rows);
    for (int column = 0; column < 4; ++column)
        resizeColumnToContents(column);
}

ItemMarks itemMarksOf(const DisplayedChanges& shown)
{
    ItemMarks marks;
    for (const DisplayedChanges::Mark& mark : shown.marks) {
        const MapKey key = mark.folder != FolderTree::kNotFound ? MapKey{mark.folder} : kFileItem | mark.file;
        if (mark.growth != 0)
            (*marks.growth)[key] = mark.growth;
        (*marks.changes)[key] = {mark.growth, mark.isNew};
    }
    return marks;
}

LargestFilesView::LargestFilesView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("largestFilesView");
    setAccessibleName(tr("Largest files"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A long path keeps its file's name in sight.
    setTextElideMode(Qt::ElideMiddle);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            emit fileChosen(current->data(0, kKeyRole).toULongLong());
    });
}

void LargestFilesView::show(const FolderTree& tree, size_t sizeIndex, Figure figure, const NumberOptions& numbers)
{
    // The figure's own heading first, then the size, then where it lies.
    const Figure second = figure == Figure::Size ? Figure::DiskUse : Figure::Size;
    setHeaderLabels({BreakdownModel::figureTitle(figure), BreakdownModel::figureTitle(second), tr("Path")});
    const QSignalBlocker quiet(this);
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    const std::string& root = tree.nodes.empty() ? std::string() : tree.nodes[0].name;
    const size_t below = root.empty() ? 0 : root.size() + (root.back() == '/' ? 0 : 1);
    QList<QTreeWidgetItem*> rows;
    for (uint32_t file : largestFiles(tree, kShown, sizeIndex, figure, filter)) {
        const FolderFigures figures = tree.fileFigures(tree.files[file]);
        const uint64_t first = FolderTree::amount(figures, sizeIndex, figure);
        const uint64_t other = FolderTree::amount(figures, sizeIndex, second);
        const std::string path = tree.filePath(file);
        auto* row = new ValueRow;
        row->setText(0, sizeText(numbers, first));
        row->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(first));
        row->setData(0, kKeyRole, QVariant::fromValue<qulonglong>(kFileItem | file));
        row->setData(0, kRankRole, static_cast<int>(rows.size()));
        row->setText(1, sizeText(numbers, other));
        row->setData(1, Qt::UserRole, QVariant::fromValue<qulonglong>(other));
        // Below the measured folder, which the title names; the whole path
        // as its tooltip.
        row->setText(2, pathText(path.size() > below ? path.substr(below) : path));
        row->setToolTip(2, pathText(path));
        row->setIcon(2, icon);
        for (int column = 0; column < 2; ++column)
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        rows.append(row);
    }
    addTopLevelItems(rows);
    sortItems(0, Qt::DescendingOrder);
    for (int column = 0; column < 2; ++column)
        resizeColumnToContents(column);
}

LargestFilesPane::LargestFilesPane(LargestFilesView* view, QWidget* parent)
    : QWidget(parent), files(view), onlyLabel(new QLabel), allButton(new QPushButton(tr("Show &All Files")))
{
    onlyLabel->setObjectName("largestOnlyLabel");
    allButton->setObjectName("allFilesButton");
    auto* row = new QHBoxLayout;
    row->addWidget(onlyLabel, 1);
    row->addWidget(allButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(files, 1);
    showOnly({}, {});
    connect(allButton, &QPushButton::clicked, this, [this] {
        showOnly({}, {});
        files->setFocus();
    });
}

void LargestFilesPane::showOnly(const FileFilter& filter, const QString& what)
{
    files->setFilter(filter);
    const bool narrowed = filter.type >= 0 || filter.byExtension;
    onlyLabel->setText(narrowed ? tr("Only %1: the largest of them.").arg(what) : QString());
    onlyLabel->setVisible(narrowed);
    allButton->setVisible(narrowed);
    emit filterChanged();
}
