// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/BreakdownWindow.h"
#include "ui/widgets/PathText.h"

#include "core/format/SizeFormatter.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/TreemapView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QMimeData>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The share-of-parent column: a bar under the percentage.
class ShareBarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        const double share = std::clamp(index.data(BreakdownModel::ShareRole).toDouble(), 0.0, 1.0);
        const QRect room = option.rect.adjusted(3, 3, -3, -3);
        QColor bar = option.palette.color(QPalette::Highlight);
        bar.setAlpha(option.state & QStyle::State_Selected ? 200 : 110);
        painter->fillRect(
            QRect(room.left(), room.top(), static_cast<int>(std::lround(room.width() * share)), room.height()), bar);
        painter->setPen(
            option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(room.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }
};

QString sizeText(const NumberOptions& numbers, uint64_t bytes)
{
    return QString::fromStdString(formatterFor(numbers).formatSize(bytes, numbers.kilo1024(), true));
}
}   // namespace

BreakdownWindow::BreakdownWindow(std::shared_ptr<const FolderTree> folderTree, const NumberOptions& options,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), tree(std::move(folderTree)), numbers(options),
      folders(new BreakdownModel(tree, numbers, this)), view(new QTreeView), map(new TreemapView),
      legend(new MapLegend), upButton(new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), tr("&Up"))),
      mapFolderLabel(new QLabel), summaryLabel(new QLabel), noteLabel(new QLabel)
{
    setObjectName("breakdownWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Folder Breakdown - %1").arg(folders->pathOf(0)));

    summaryLabel->setObjectName("summaryLabel");
    summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summaryLabel->setWordWrap(true);
    noteLabel->setObjectName("noteLabel");
    noteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noteLabel->setWordWrap(true);
    noteLabel->hide();

    view->setObjectName("breakdownTree");
    view->setAccessibleName(tr("Folders"));
    view->setModel(folders);
    view->setUniformRowHeights(true);
    view->setSortingEnabled(true);
    view->setAllColumnsShowFocus(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setItemDelegateForColumn(BreakdownModel::ShareOfParent, new ShareBarDelegate(view));
    view->header()->setSortIndicator(BreakdownModel::DiskUse, Qt::DescendingOrder);
    view->header()->setStretchLastSection(false);
    // Each column as wide as its heading or its widest likely figure.
    const QFontMetrics metrics = fontMetrics();
    view->setColumnWidth(BreakdownModel::Name, metrics.horizontalAdvance(QString(20, 'x')));
    for (int column = BreakdownModel::DiskUse; column < BreakdownModel::ColumnCount; ++column) {
        const QString widest = column <= BreakdownModel::Slack ? "999.99 MB"
            : column == BreakdownModel::ShareOfParent          ? "100.00%____"
                                                               : "100.00%";
        view->setColumnWidth(column,
                             std::max(metrics.horizontalAdvance(folders->headerData(column, Qt::Horizontal).toString()),
                                      metrics.horizontalAdvance(widest)) +
                                 metrics.height() + 4);
    }

    map->setObjectName("treemap");
    map->setAccessibleName(tr("Treemap"));
    map->setAccessibleDescription(tr("The shown folder's subfolders and largest files as rectangles sized by disk use, "
                                     "tinted by their share of slack"));
    map->setTree(tree, 0, numbers);
    legend->setObjectName("mapLegend");
    legend->setAccessibleName(tr("Legend: blue folders, green files, sand other files; redder means more slack"));
    upButton->setObjectName("upButton");
    upButton->setAccessibleName(tr("Up to the parent folder"));
    upButton->setToolTip(tr("Show the parent folder in the treemap (Backspace)"));
    mapFolderLabel->setObjectName("mapFolderLabel");
    mapFolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->addWidget(upButton);
    top->addWidget(mapFolderLabel, 1);
    if (tree->clusterSizes.size() > 1) {
        // All six sizes were measured: the figures are at the one chosen here.
        clusterSizeList = new QComboBox;
        clusterSizeList->setObjectName("clusterSizeList");
        const SizeFormatter formatter = formatterFor(numbers);
        for (uint32_t size : tree->clusterSizes)
            clusterSizeList->addItem(QString::fromStdString(formatter.formatSize(size, true, false)));
        auto* label = new QLabel(tr("Cluster &size:"));
        label->setBuddy(clusterSizeList);
        clusterSizeList->setAccessibleName(tr("Cluster size"));
        top->addWidget(label);
        top->addWidget(clusterSizeList);
        connect(clusterSizeList, &QComboBox::currentIndexChanged, this, [this](int index) {
            folders->setSizeIndex(static_cast<size_t>(index));
            map->setSizeIndex(static_cast<size_t>(index));
            updateSummary();
        });
    }
    auto* picture = new QWidget;
    auto* pictureLayout = new QVBoxLayout(picture);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addLayout(top);
    pictureLayout->addWidget(map, 1);
    pictureLayout->addWidget(legend);
    auto* splitter = new QSplitter;
    splitter->addWidget(view);
    splitter->addWidget(picture);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summaryLabel);
    layout->addWidget(noteLabel);
    layout->addWidget(splitter, 1);
    // Room for the tree's columns and a picture beside them, within the screen.
    const QRect screenRoom = screen()->availableGeometry();
    resize(std::min(1100, screenRoom.width() * 9 / 10), std::min(640, screenRoom.height() * 8 / 10));
    splitter->setSizes({width() * 3 / 5, width() * 2 / 5});

    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentChanged(current); });
    connect(view, &QTreeView::activated, this, [this](const QModelIndex& index) {
        showMapOf(folders->nodeOf(index));
        view->expand(index.siblingAtColumn(0));
    });
    connect(map, &TreemapView::folderClicked, this, &BreakdownWindow::selectNode);
    connect(map, &TreemapView::folderOpened, this, [this](uint32_t node) {
        showMapOf(node);
        selectNode(node);
        view->expand(folders->indexOf(node));
    });
    connect(upButton, &QPushButton::clicked, this, &BreakdownWindow::goUp);
    connect(new QShortcut(QKeySequence(Qt::Key_Backspace), this), &QShortcut::activated, this, &BreakdownWindow::goUp);
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this), &QShortcut::activated, this,
            &BreakdownWindow::goUp);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
    connect(view, &QWidget::customContextMenuRequested, this, &BreakdownWindow::openMenu);

    const QModelIndex root = folders->index(0, 0);
    view->expand(root);
    view->setCurrentIndex(root);
    showMapOf(0);
    updateSummary();
    view->setFocus();
}

void BreakdownWindow::setNote(const QString& text)
{
    noteLabel->setText(text);
    noteLabel->setVisible(!text.isEmpty());
}

void BreakdownWindow::updateSummary()
{
    const size_t size = folders->sizeIndex();
    const FolderFigures& all = tree->nodes[0].subtree;
    const SizeFormatter formatter = formatterFor(numbers);
    const uint64_t slack = tree->slack(all, size);
    const double share = 100 * shareOf(slack, all.diskUse[size]);
    summaryLabel->setText(tr("%1 of disk use at %2 clusters for %3 in %4 files and %5 folders: %6 of slack (%7%).")
                              .arg(sizeText(numbers, all.diskUse[size]),
                                   QString::fromStdString(formatter.formatSize(tree->clusterSizes[size], true, false)),
                                   sizeText(numbers, all.totalBytes),
                                   QString::fromStdString(formatter.formatCount64(all.files)),
                                   QString::fromStdString(formatter.formatCount64(all.folders)),
                                   sizeText(numbers, slack), QString::fromStdString(formatter.formatDecimal(share))));
}

void BreakdownWindow::showMapOf(uint32_t node)
{
    map->setFolder(node);
    map->setHighlighted(std::nullopt);
    upButton->setEnabled(node != 0);
    mapFolderLabel->setText(folders->pathOf(node));
}

void BreakdownWindow::currentChanged(const QModelIndex& current)
{
    if (!current.isValid())
        return;
    const uint32_t node = folders->nodeOf(current);
    const uint32_t parent = tree->nodes[node].parent;
    if (node == map->folder()) {
        map->setHighlighted(std::nullopt);
        return;
    }
    // A folder shows inside its parent's map, outlined.
    if (parent != map->folder())
        showMapOf(parent);
    map->setHighlighted(node);
}

void BreakdownWindow::selectNode(uint32_t node)
{
    const QModelIndex index = folders->indexOf(node);
    view->setCurrentIndex(index);
    view->scrollTo(index);
}

void BreakdownWindow::goUp()
{
    const uint32_t shown = map->folder();
    if (shown == 0)
        return;
    showMapOf(tree->nodes[shown].parent);
    selectNode(shown);
}

QMenu* BreakdownWindow::contextMenu(QWidget* parent)
{
    const uint32_t node = folders->nodeOf(view->currentIndex());
    const QString path = folders->pathOf(node);
    auto* menu = new QMenu(parent);
    menu->setObjectName("folderMenu");
    menu->addAction(tr("&Copy Path"), this, [path] {
        // The path's own bytes, which a name that is not UTF-8 keeps: a
        // paste into a terminal reaches the same folder.
        auto* copied = new QMimeData;
        const QByteArray bytes = QByteArray::fromStdString(pathBytes(path));
        copied->setData("text/plain", bytes);
        copied->setData("text/plain;charset=utf-8", bytes);
        QApplication::clipboard()->setMimeData(copied);
    });
    menu->addAction(tr("&Open in File Manager"), this, [path] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(pathBytes(path)))));
    });
    menu->addAction(tr("&Measure This Folder"), this, [this, path] { emit measureRequested(path); });
    return menu;
}

void BreakdownWindow::openMenu(const QPoint& viewportPos)
{
    if (!view->currentIndex().isValid())
        return;
    QMenu* menu = contextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(view->viewport()->mapToGlobal(viewportPos));
}
