// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/BreakdownWindow.h"
#include "ui/widgets/NumberText.h"
#include "ui/widgets/PathText.h"

#include "core/format/SizeFormatter.h"
#include "core/measure/FileTypes.h"
#include "core/scan/ScanCache.h"
#include "core/scan/TreeDiff.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/BreakdownSession.h"
#include "ui/breakdown/BreakdownViews.h"
#include "ui/breakdown/TreeViewState.h"
#include "ui/breakdown/TreemapView.h"
#include "ui/dialogs/SystemServices.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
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
        // The bar keeps left of the text, so a full one never runs under it.
        const int textWidth = option.fontMetrics.horizontalAdvance(QStringLiteral("100.00%")) + 6;
        const int barRoom = std::max(0, room.width() - textWidth);
        QColor bar = option.palette.color(QPalette::Highlight);
        bar.setAlpha(option.state & QStyle::State_Selected ? 200 : 110);
        painter->fillRect(QRect(room.left(), room.top(), static_cast<int>(std::lround(barRoom * share)), room.height()),
                          bar);
        painter->setPen(
            option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(room.adjusted(barRoom, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }
};

// The tabs beside the tree, in their order; Changes shows after a comparison.
enum Tab { MapTab, TypesTab, ChangesTab };
// The Colour by list's entries, in their order; Growth is there after a
// comparison. The Size by list holds the figures in Figure's order.
enum ColourChoice { ByType, BySlack, ByGrowth };
constexpr int kFigureCount = 3;

Figure figureAt(int index)
{
    return static_cast<Figure>(std::clamp(index, 0, kFigureCount - 1));
}

}   // namespace

BreakdownWindow::BreakdownWindow(std::shared_ptr<const FolderTree> folderTree, const NumberOptions& options,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), tree(std::move(folderTree)), numbers(options),
      folders(new BreakdownModel(tree, numbers, this)), view(new QTreeView), map(new TreemapView),
      legend(new MapLegend), upButton(new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), tr("&Up"))),
      mapFolderLabel(new QLabel), summaryLabel(new QLabel), noteLabel(new QLabel), sizeByList(new QComboBox),
      colourByList(new QComboBox), tabs(new QTabWidget), types(new TypesView), actionLabel(new QLabel),
      trashAction(new QAction(tr("Move to &Trash"), this)), deleteAction(new QAction(tr("&Delete..."), this)),
      openScanButton(new QPushButton(tr("O&pen Scan..."))), saveScanButton(new QPushButton(tr("Sa&ve Scan..."))),
      compareButton(new QPushButton(tr("Compare with &Last Time"))), changes(new ChangesView),
      session(new BreakdownSession(tree, numbers, this))
{
    setObjectName("breakdownWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Folder Breakdown - %1").arg(folders->pathOf(0)));

    setUpLabelsAndActions();
    setUpTree();
    QHBoxLayout* mapBar = setUpMap();
    QHBoxLayout* choices = setUpChoices();
    QSplitter* splitter = setUpTabs(mapBar);
    setUpProgressRow();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(progressRow);
    layout->addLayout(choices);
    layout->addWidget(noteLabel);
    layout->addWidget(actionLabel);
    layout->addWidget(splitter, 1);
    // Room for the tree's columns and a picture beside them, within the screen.
    const QRect screenRoom = screen()->availableGeometry();
    resize(std::min(1100, screenRoom.width() * 9 / 10), std::min(640, screenRoom.height() * 8 / 10));
    splitter->setSizes({width() * 3 / 5, width() * 2 / 5});

    connectViews();
    connectSession();
    showRoot();
    updateCompareButton();
    view->setFocus();
}

void BreakdownWindow::setUpLabelsAndActions()
{
    summaryLabel->setObjectName("summaryLabel");
    summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summaryLabel->setWordWrap(true);
    noteLabel->setObjectName("noteLabel");
    noteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noteLabel->setWordWrap(true);
    noteLabel->hide();
    actionLabel->setObjectName("actionLabel");
    actionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    actionLabel->setWordWrap(true);
    actionLabel->hide();
    // The desktop's keys for these, from the tree and the map alike.
    trashAction->setObjectName("trashAction");
    trashAction->setShortcut(QKeySequence::Delete);
    trashAction->setShortcutContext(Qt::WindowShortcut);
    deleteAction->setObjectName("deleteAction");
    deleteAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    deleteAction->setShortcutContext(Qt::WindowShortcut);
    addAction(trashAction);
    addAction(deleteAction);
    connect(trashAction, &QAction::triggered, this, &BreakdownWindow::moveSelectionToTrash);
    connect(deleteAction, &QAction::triggered, this, &BreakdownWindow::deleteSelection);
}

void BreakdownWindow::setUpTree()
{
    view->setObjectName("breakdownTree");
    view->setAccessibleName(tr("Folders and files"));
    showModel();
    view->setUniformRowHeights(true);
    view->setSortingEnabled(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setItemDelegateForColumn(BreakdownModel::ShareOfParent, new ShareBarDelegate(view));
    QHeaderView* header = view->header();
    header->setSortIndicator(BreakdownModel::DiskUse, Qt::DescendingOrder);
    header->setStretchLastSection(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each figure's column as wide as its heading (with the sort arrow) or
    // its widest likely figure; the name takes the rest.
    const QFontMetrics metrics = fontMetrics();
    header->setMinimumSectionSize(metrics.horizontalAdvance(QString(6, 'x')));
    for (int column = BreakdownModel::DiskUse; column < BreakdownModel::ColumnCount; ++column) {
        const QString widest = column <= BreakdownModel::Slack ? "999.99 MB"
            : column == BreakdownModel::Change                 ? "new 999.99 MB"
            : column == BreakdownModel::ShareOfParent          ? "100.00%_______"
                                                               : "100.00%";
        view->setColumnWidth(column,
                             std::max(header->sectionSizeHint(column) + metrics.height(),
                                      metrics.horizontalAdvance(widest) + metrics.height() + 4));
    }
    view->setColumnWidth(BreakdownModel::Name, metrics.horizontalAdvance(QString(24, 'x')));
    view->setColumnHidden(BreakdownModel::Change, true);   // until a comparison
    view->viewport()->installEventFilter(this);
    // The share bars beside the names, where the eye compares them; the
    // figures follow, the counts last.
    header->moveSection(header->visualIndex(BreakdownModel::ShareOfParent), 1);
    // The change since last time, when shown, beside them.
    header->moveSection(header->visualIndex(BreakdownModel::Change), 2);
}

QHBoxLayout* BreakdownWindow::setUpMap()
{
    map->setObjectName("treemap");
    map->setAccessibleName(tr("Treemap"));
    map->setAccessibleDescription(tr("The shown folder's subfolders and files as rectangles sized by the figure "
                                     "chosen, nested; arrow keys move, Enter opens, Backspace goes up"));
    map->setTree(tree, 0, numbers);
    legend->setObjectName("mapLegend");
    legend->setAccessibleName(tr("Legend of the treemap's colours"));
    upButton->setObjectName("upButton");
    upButton->setAccessibleName(tr("Up to the parent folder"));
    upButton->setToolTip(tr("Show the parent folder in the treemap (Backspace)"));
    mapFolderLabel->setObjectName("mapFolderLabel");
    mapFolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->addWidget(upButton);
    top->addWidget(mapFolderLabel, 1);
    // All six sizes measured (or read from a scan): the figures are at the
    // one chosen here; hidden with one size.
    clusterSizeList = new QComboBox;
    clusterSizeList->setObjectName("clusterSizeList");
    clusterSizeLabel = new QLabel(tr("Cluster &size:"));
    clusterSizeLabel->setBuddy(clusterSizeList);
    clusterSizeList->setAccessibleName(tr("Cluster size"));
    top->addWidget(clusterSizeLabel);
    top->addWidget(clusterSizeList);
    fillClusterSizes();
    connect(clusterSizeList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        forgetGrowth();   // compared at the size before
        folders->setSizeIndex(static_cast<size_t>(index));
        map->setSizeIndex(static_cast<size_t>(index));
        updateSummary();
        updateTypes();
    });
    return top;
}

QHBoxLayout* BreakdownWindow::setUpChoices()
{
    // What everything is sized by, and what the map's colours say.
    sizeByList->setObjectName("sizeByList");
    // The same words as the figures' headings.
    sizeByList->addItems({BreakdownModel::tr("Disk Use"), BreakdownModel::tr("Allocated"), BreakdownModel::tr("Size")});
    sizeByList->setAccessibleName(tr("Size by"));
    sizeByList->setToolTip(tr("Disk Use: what the files take at the cluster size, cluster by cluster.\n"
                              "Allocated: the blocks they hold on this disk now, as du counts them.\n"
                              "Size: their apparent size."));
    auto* sizeByLabel = new QLabel(tr("Si&ze by:"));
    sizeByLabel->setBuddy(sizeByList);
    colourByList->setObjectName("colourByList");
    // It gains "Growth" after a comparison: as wide as what it holds then.
    colourByList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    colourByList->addItems({tr("Type"), BreakdownModel::tr("Slack")});
    colourByList->setAccessibleName(tr("Colour by"));
    auto* colourByLabel = new QLabel(tr("Colou&r by:"));
    colourByLabel->setBuddy(colourByList);
    auto* choices = new QHBoxLayout;
    choices->addWidget(summaryLabel, 1);
    choices->addWidget(sizeByLabel);
    choices->addWidget(sizeByList);
    choices->addWidget(colourByLabel);
    choices->addWidget(colourByList);
    // Scans: this tree saved, or another opened (ncdu's and gdu's too).
    openScanButton->setObjectName("openScanButton");
    openScanButton->setToolTip(tr("Open a saved scan (Brimvale's, ncdu's or gdu's) in a window of its own"));
    saveScanButton->setObjectName("saveScanButton");
    saveScanButton->setToolTip(tr("Save what is shown as a scan that Brimvale, ncdu and gdu can open"));
    choices->addWidget(openScanButton);
    choices->addWidget(saveScanButton);
    compareButton->setObjectName("compareButton");
    compareButton->setToolTip(tr("What grew since this folder was last measured here"));
    choices->addWidget(compareButton);
    connect(compareButton, &QPushButton::clicked, this, &BreakdownWindow::compareWithLastTime);
    connect(openScanButton, &QPushButton::clicked, this, &BreakdownWindow::chooseScanToOpen);
    connect(saveScanButton, &QPushButton::clicked, this, &BreakdownWindow::saveScan);
    connect(sizeByList, &QComboBox::currentIndexChanged, this, [this](int index) { setFigure(figureAt(index)); });
    connect(colourByList, &QComboBox::currentIndexChanged, this, [this](int index) {
        const Colouring colouring = index == ByGrowth ? Colouring::Growth
            : index == BySlack                        ? Colouring::Slack
                                                      : Colouring::Type;
        map->setColouring(colouring);
        legend->setColouring(colouring);
    });
    return choices;
}

QSplitter* BreakdownWindow::setUpTabs(QHBoxLayout* mapBar)
{
    auto* picture = new QWidget;
    auto* pictureLayout = new QVBoxLayout(picture);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addLayout(mapBar);
    pictureLayout->addWidget(map, 1);
    pictureLayout->addWidget(legend);
    tabs->setObjectName("viewTabs");
    tabs->addTab(picture, tr("&Map"));
    tabs->addTab(types, tr("T&ypes"));
    tabs->addTab(changes, tr("C&hanges"));
    tabs->setTabVisible(ChangesTab, false);
    auto* splitter = new QSplitter;
    splitter->addWidget(view);
    splitter->addWidget(tabs);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    return splitter;
}

void BreakdownWindow::setUpProgressRow()
{
    // A walk of the window's own: what it has counted so far, and Stop.
    progressRow = new QWidget;
    progressRow->setObjectName("progressRow");
    auto* progressLayout = new QHBoxLayout(progressRow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressBar = new QProgressBar;
    progressBar->setRange(0, 0);
    progressBar->setTextVisible(false);
    progressBar->setMaximumWidth(fontMetrics().horizontalAdvance(QString(16, 'x')));
    progressLabel = new QLabel;
    progressLabel->setObjectName("progressLabel");
    stopButton = new QPushButton(tr("S&top"));
    stopButton->setObjectName("stopButton");
    progressLayout->addWidget(progressBar);
    progressLayout->addWidget(progressLabel, 1);
    progressLayout->addWidget(stopButton);
    progressRow->hide();
    connect(stopButton, &QPushButton::clicked, this, [this] {
        if (session->isWorking())
            session->stop();
        else
            session->isLoading() ? stopWalk() : startWalk();
    });
}

void BreakdownWindow::connectViews()
{
    QHeaderView* header = view->header();
    connect(view, &QTreeView::activated, this, [this](const QModelIndex& index) {
        showMapOf(folders->nodeOf(index));
        view->expand(index.siblingAtColumn(0));
    });
    connect(map, &TreemapView::itemClicked, this, &BreakdownWindow::selectKey);
    connect(map, &TreemapView::folderOpened, this, [this](uint32_t node) {
        showMapOf(node);
        selectNode(node);
        view->expand(folders->indexOf(node));
    });
    connect(map, &TreemapView::menuRequested, this, [this](MapKey key, const QPoint& globalPos) {
        selectKey(key);
        QMenu* menu = contextMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(globalPos);
    });
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& pos) {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        addSortMenu(menu);
        menu->popup(header->mapToGlobal(pos));
    });
    connect(upButton, &QPushButton::clicked, this, &BreakdownWindow::goUp);
    connect(new QShortcut(QKeySequence(Qt::Key_Backspace), this), &QShortcut::activated, this, &BreakdownWindow::goUp);
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this), &QShortcut::activated, this,
            &BreakdownWindow::goUp);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
    connect(view, &QWidget::customContextMenuRequested, this, &BreakdownWindow::openMenu);
}

void BreakdownWindow::showProgress(const QString& text)
{
    progressBar->show();
    stopButton->setText(tr("S&top"));
    progressRow->show();
    progressLabel->setText(text);
}

void BreakdownWindow::connectSession()
{
    connect(session, &BreakdownSession::loaded, this, &BreakdownWindow::loaded);
    connect(session, &BreakdownSession::loadFailed, this, [this](const QString& why) {
        endWalkWithout(why);
        if (fromScan)
            stopButton->hide();
    });
    connect(session, &BreakdownSession::saved, this, &BreakdownWindow::scanWritten);
    connect(session, &BreakdownSession::remembered, this, [this] {
        updateCompareButton();
        emit scanRemembered();
    });
    connect(session, &BreakdownSession::progressed, this, &BreakdownWindow::showProgress);
    connect(session, &BreakdownSession::pieceDone, progressRow, &QWidget::hide);
    connect(session, &BreakdownSession::edited, this, &BreakdownWindow::showEdited);
    connect(session, &BreakdownSession::told, this, &BreakdownWindow::setActionText);
    connect(session, &BreakdownSession::failed, this, &BreakdownWindow::tellFailures);
    connect(session, &BreakdownSession::workDone, this, &BreakdownWindow::workDone);
    connect(session, &BreakdownSession::compared, this,
            [this](const std::shared_ptr<const DisplayedChanges>& shown, const ScanInfo& info) {
                updateCompareButton();
                showChanges(*shown, info);
                emit compared();
            });
    connect(session, &BreakdownSession::compareFailed, this, [this](const QString& why) {
        updateCompareButton();
        showMessageBox(this, tr("Cannot read the last scan of this folder: %1").arg(why));
        emit compared();
    });
}

void BreakdownWindow::showModel()
{
    view->setModel(folders);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentChanged(current); });
}

void BreakdownWindow::showRoot()
{
    const QModelIndex root = folders->index(0, 0);
    view->expand(root);
    view->setCurrentIndex(root);
    showMapOf(0);
    updateSummary();
    updateTypes();
}

// The name column takes the room the figures leave, never less than a
// readable name; past that the tree scrolls sideways.
bool BreakdownWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view->viewport() && event->type() == QEvent::Resize) {
        int figures = 0;
        for (int column = BreakdownModel::DiskUse; column < BreakdownModel::ColumnCount; ++column)
            figures += view->isColumnHidden(column) ? 0 : view->columnWidth(column);
        view->setColumnWidth(
            BreakdownModel::Name,
            std::max(fontMetrics().horizontalAdvance(QString(24, 'x')), view->viewport()->width() - figures));
    }
    return QWidget::eventFilter(watched, event);
}

void BreakdownWindow::setFigure(Figure figure)
{
    // The list's change comes back here: the work is done once, then.
    if (sizeByList->currentIndex() != static_cast<int>(figure)) {
        sizeByList->setCurrentIndex(static_cast<int>(figure));
        return;
    }
    folders->setFigure(figure);
    view->sortByColumn(BreakdownModel::columnOf(figure), Qt::DescendingOrder);
    map->setFigure(figure);
    updateSummary();
    updateTypes();
}

void BreakdownWindow::updateTypes()
{
    types->show(*tree, folders->sizeIndex(), folders->figure(), numbers);
}

void BreakdownWindow::addSortMenu(QMenu* menu)
{
    QMenu* sortMenu = menu->addMenu(tr("&Sort By"));
    sortMenu->setObjectName("sortMenu");
    for (int column = 0; column < BreakdownModel::ColumnCount; ++column) {
        if (view->isColumnHidden(column))
            continue;
        QAction* action =
            sortMenu->addAction(folders->headerData(column, Qt::Horizontal).toString(), this, [this, column] {
                view->sortByColumn(column, column == BreakdownModel::Name ? Qt::AscendingOrder : Qt::DescendingOrder);
            });
        action->setCheckable(true);
        action->setChecked(folders->sortColumn() == column);
    }
    sortMenu->addSeparator();
    QAction* ascending = sortMenu->addAction(tr("&Ascending"), this,
                                             [this] { view->sortByColumn(folders->sortColumn(), Qt::AscendingOrder); });
    ascending->setCheckable(true);
    ascending->setChecked(folders->sortOrder() == Qt::AscendingOrder);
    QAction* descending = sortMenu->addAction(
        tr("&Descending"), this, [this] { view->sortByColumn(folders->sortColumn(), Qt::DescendingOrder); });
    descending->setCheckable(true);
    descending->setChecked(folders->sortOrder() == Qt::DescendingOrder);
}

BreakdownWindow::~BreakdownWindow() = default;

void BreakdownWindow::fillClusterSizes()
{
    const QSignalBlocker quiet(clusterSizeList);
    clusterSizeList->clear();
    const SizeFormatter formatter = formatterFor(numbers);
    for (uint32_t size : tree->clusterSizes)
        clusterSizeList->addItem(QString::fromStdString(formatter.formatSize(size, true, false)));
    const bool several = tree->clusterSizes.size() > 1;
    clusterSizeList->setVisible(several);
    clusterSizeLabel->setVisible(several);
}

BreakdownWindow* BreakdownWindow::measuring(const QString& path, const NumberOptions& numbers)
{
    // Until the walk ends, the folder alone, as an empty one.
    auto placeholder = std::make_shared<FolderTree>();
    placeholder->clusterSizes = {4096};
    placeholder->nodes.emplace_back().name = pathBytes(path);
    auto* window = new BreakdownWindow(std::move(placeholder), numbers);
    window->walkedPath = path;
    window->startWalk();
    return window;
}

BreakdownWindow* BreakdownWindow::openingScan(const QString& path, const NumberOptions& numbers)
{
    auto placeholder = std::make_shared<FolderTree>();
    placeholder->clusterSizes = {4096};
    placeholder->nodes.emplace_back().name = pathBytes(path);
    auto* window = new BreakdownWindow(std::move(placeholder), numbers);
    window->readScan(path);
    return window;
}

void BreakdownWindow::readScan(const QString& path)
{
    walkedPath = path;
    fromScan = true;
    setWindowTitle(tr("Folder Breakdown - %1").arg(path));
    session->readScan(pathBytes(path));
}

void BreakdownWindow::scanRead(const ScanInfo& info)
{
    updateCompareButton();
    // 4 KB, the commonest, to begin with.
    const auto at4K = std::find(tree->clusterSizes.begin(), tree->clusterSizes.end(), 4096U);
    if (at4K != tree->clusterSizes.end())
        clusterSizeList->setCurrentIndex(static_cast<int>(at4K - tree->clusterSizes.begin()));
    const FolderNode& root = tree->nodes[0];
    setWindowTitle(tr("Folder Breakdown - %1 (scan)").arg(pathText(root.name)));
    const QString made = info.timestamp > 0
        ? QLocale().toString(QDateTime::fromSecsSinceEpoch(info.timestamp), QLocale::ShortFormat)
        : tr("an unknown time");
    const QString program = QString::fromStdString(info.program + " " + info.version).trimmed();
    // A scan whose files may not be acted on from here says so from the start.
    const ScanHere here = scanIsHere(*tree);
    actsHere = here == ScanHere::Yes;
    QString note =
        tr("A scan of %1 made by %2 at %3, from %4.")
            .arg(pathText(root.name), program.isEmpty() ? tr("an unknown program") : program, made, walkedPath);
    if (!actsHere) {
        notHere = here == ScanHere::NamesNoIdentity
            ? tr("This scan does not say which folders it saw (it names no inodes): its files are not opened, "
                 "moved or deleted from here.")
            : tr("This scan's folder is not on this machine as it was scanned: its files are not opened, moved or "
                 "deleted from here.");
        note += ' ' + notHere;
    }
    setNote(note);
    emit walkEnded();
}

void BreakdownWindow::forgetGrowth()
{
    // The tree changed: its items are numbered anew, and the tint by growth
    // no longer knows them (the Changes list, by path, stays).
    map->setGrowth(nullptr);
    view->setColumnHidden(BreakdownModel::Change, true);
    if (folders->sortColumn() == BreakdownModel::Change)
        view->sortByColumn(BreakdownModel::columnOf(folders->figure()), Qt::DescendingOrder);
    if (colourByList->count() > ByGrowth) {
        if (colourByList->currentIndex() == ByGrowth)
            colourByList->setCurrentIndex(ByType);
        colourByList->removeItem(ByGrowth);
    }
}

bool BreakdownWindow::mayAct()
{
    if (actsHere)
        return true;
    setActionText(notHere);
    return false;
}

void BreakdownWindow::chooseScanToOpen()
{
    const QString path = chooseScanFile(this, false, QString());
    if (path.isEmpty())
        return;
    BreakdownWindow* window = openingScan(path, numbers);
    window->show();
    emit opened(window);
}

void BreakdownWindow::saveScan()
{
    if (isMeasuring() || session->isSaving())
        return;
    QString suggested = folders->pathOf(0);
    suggested = QFileInfo(suggested).fileName();
    if (suggested.isEmpty())
        suggested = "root";
    savingTo = chooseScanFile(this, true, suggested + ".json.zst");
    if (savingTo.isEmpty())
        return;
    session->saveScan(pathBytes(savingTo));
    saveScanButton->setEnabled(false);
}

void BreakdownWindow::scanWritten(const QString& error)
{
    saveScanButton->setEnabled(true);
    if (error.isEmpty())
        setActionText(tr("Saved the scan as %1.").arg(savingTo));
    else
        showMessageBox(this, tr("Cannot save the scan as %1: %2").arg(savingTo, error));
    emit scanSaved();
}

void BreakdownWindow::rememberScan()
{
    if (!session->remember())
        updateCompareButton();
}

void BreakdownWindow::updateCompareButton()
{
    // A scan is compared with another scan the user chooses; a walk with
    // its folder's last one.
    if (fromScan) {
        compareButton->setText(tr("Compare with Sc&an..."));
        compareButton->setToolTip(tr("What grew since an older scan of this folder"));
        compareButton->setEnabled(!session->isComparing() && !session->isLoading());
        return;
    }
    const bool known = !previousScanOf(tree->nodes[0].name).empty();
    compareButton->setEnabled(known && !session->isComparing());
}

void BreakdownWindow::compareWithLastTime()
{
    if (session->isComparing())
        return;
    const std::string previous =
        fromScan ? pathBytes(chooseScanFile(this, false, QString())) : previousScanOf(tree->nodes[0].name);
    if (previous.empty())
        return;
    session->compareWith(previous, folders->sizeIndex(), folders->figure());
    compareButton->setEnabled(false);
}

void BreakdownWindow::showChanges(const DisplayedChanges& shown, const ScanInfo& info)
{
    changes->show(shown, tree->nodes[0].name, numbers);
    const QString since = info.timestamp > 0
        ? QLocale().toString(QDateTime::fromSecsSinceEpoch(info.timestamp), QLocale::ShortFormat)
        : tr("last time");
    const uint64_t before = shown.before, after = shown.after;
    const QString difference =
        after >= before ? "+" + sizeText(numbers, after - before) : "-" + sizeText(numbers, before - after);
    setActionText(tr("Since %1: %2 (%3 then, %4 now); %5 items changed.")
                      .arg(since, difference, sizeText(numbers, before), sizeText(numbers, after))
                      .arg(shown.changedItems));
    tabs->setTabVisible(ChangesTab, true);
    tabs->setCurrentIndex(ChangesTab);
    // The map tinted by it, the tree marked: each item that grew, shrank or came.
    auto growth = std::make_shared<std::unordered_map<MapKey, int64_t>>();
    auto marks = std::make_shared<BreakdownModel::Changes>();
    for (const DisplayedChanges::Mark& mark : shown.marks) {
        const MapKey key = mark.folder != FolderTree::kNotFound ? MapKey{mark.folder} : kFileItem | mark.file;
        if (mark.growth != 0)
            (*growth)[key] = mark.growth;
        (*marks)[key] = {mark.growth, mark.isNew};
    }
    folders->setChanges(std::move(marks));
    view->setColumnHidden(BreakdownModel::Change, false);
    // Most grown first, as the question asks.
    view->sortByColumn(BreakdownModel::Change, Qt::DescendingOrder);
    map->setGrowth(std::move(growth));
    if (colourByList->count() <= ByGrowth)
        colourByList->addItem(tr("Growth"));
    colourByList->setCurrentIndex(ByGrowth);
}

void BreakdownWindow::startWalk()
{
    summaryLabel->setText(tr("Measuring %1...").arg(walkedPath));
    session->walk(pathBytes(walkedPath));
}

void BreakdownWindow::stopWalk()
{
    session->stopLoading();
    endWalkWithout(fromScan ? tr("Stopped: the scan was not read.") : tr("Stopped: nothing was measured."));
    if (fromScan)
        stopButton->hide();
}

void BreakdownWindow::endWalkWithout(const QString& why)
{
    progressBar->hide();
    progressLabel->setText(why);
    summaryLabel->clear();
    stopButton->setText(tr("Measure A&gain"));
    emit walkEnded();
}

void BreakdownWindow::loaded(const ScanInfo& info)
{
    progressRow->hide();
    setTree(session->tree());
    if (fromScan) {
        scanRead(info);
    } else {
        rememberScan();
        emit walkEnded();
    }
}

void BreakdownWindow::setTree(std::shared_ptr<const FolderTree> newTree)
{
    if (!newTree || newTree->nodes.empty())
        return;
    tree = std::move(newTree);
    session->setTree(tree);
    fillClusterSizes();
    BreakdownModel* old = folders;
    folders = new BreakdownModel(tree, numbers, this);
    folders->setFigure(figureAt(sizeByList->currentIndex()));
    showModel();
    old->deleteLater();
    view->sortByColumn(BreakdownModel::columnOf(folders->figure()), Qt::DescendingOrder);
    map->setTree(tree, 0, numbers);
    map->setFigure(folders->figure());
    forgetGrowth();
    showRoot();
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
    const QString counts = QString::fromStdString(formatter.formatCount(all.files));
    const QString folderCount = QString::fromStdString(formatter.formatCount(all.folders));
    switch (folders->figure()) {
    case Figure::Allocated:
        summaryLabel->setText(
            tr("%1 allocated on the disk for %2 in %3 files and %4 folders.")
                .arg(sizeText(numbers, all.allocatedBytes), sizeText(numbers, all.totalBytes), counts, folderCount));
        break;
    case Figure::Size:
        summaryLabel->setText(
            tr("%1 in %2 files and %3 folders.").arg(sizeText(numbers, all.totalBytes), counts, folderCount));
        break;
    default:
        summaryLabel->setText(
            tr("%1 of disk use at %2 clusters for %3 in %4 files and %5 folders: %6 of slack (%7%).")
                .arg(sizeText(numbers, all.diskUse[size]),
                     QString::fromStdString(formatter.formatSize(tree->clusterSizes[size], true, false)),
                     sizeText(numbers, all.totalBytes), counts, folderCount, sizeText(numbers, slack),
                     QString::fromStdString(formatter.formatDecimal(share))));
    }
}

void BreakdownWindow::showMapOf(uint32_t node)
{
    map->setFolder(node);
    map->setHighlighted(kNoKey);
    upButton->setEnabled(node != 0);
    mapFolderLabel->setText(folders->pathOf(node));
}

void BreakdownWindow::currentChanged(const QModelIndex& current)
{
    if (!current.isValid())
        return;
    const uint32_t node = folders->nodeOf(current);
    const bool file = folders->isFile(current);
    if (!file && node == map->folder()) {
        map->setHighlighted(kNoKey);
        return;
    }
    // An item shows inside its folder's map, outlined; a folder's is its
    // parent's, a file's the folder it lies in.
    const uint32_t parent = file ? node : tree->nodes[node].parent;
    const MapKey key = current.internalId();
    // Already in view in the nested map: nothing moves.
    const std::vector<NestedTile>& tiles = map->tiles();
    const bool drawn =
        std::any_of(tiles.begin(), tiles.end(), [key](const NestedTile& t) { return keyOf(t.item) == key; });
    if (!drawn && parent != map->folder())
        showMapOf(parent);
    map->setHighlighted(key);
}

void BreakdownWindow::selectKey(MapKey key)
{
    const QModelIndex index = folders->indexOfKey(key);
    if (!index.isValid())
        return;
    view->setCurrentIndex(index);
    view->scrollTo(index);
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
    const QModelIndex current = view->currentIndex();
    const bool file = folders->isFile(current);
    const QString path = folders->pathOf(current);
    const QString folderPath = folders->pathOf(folders->nodeOf(current));
    auto* menu = new QMenu(parent);
    menu->setObjectName(file ? "fileMenu" : "folderMenu");
    if (file)
        menu->addAction(tr("&Open"), this, [this, path] { openItem(path, true); });
    // A file's folder is what a file manager opens.
    menu->addAction(file ? tr("Open Containing &Folder") : tr("&Open in File Manager"), this,
                    [this, folderPath] { openItem(folderPath, false); });
    menu->addAction(tr("Open Ter&minal Here"), this, [this, folderPath] {
        if (!mayAct())
            return;
        if (!startTerminal(QFile::decodeName(QByteArray::fromStdString(pathBytes(folderPath)))))
            setActionText(tr("No terminal could be started in %1: set TERMINAL or install one that provides "
                             "x-terminal-emulator.")
                              .arg(folderPath));
    });
    menu->addAction(tr("&Copy Path"), this, [this] {
        // The paths' own bytes, which a name that is not UTF-8 keeps: a
        // paste into a terminal reaches the same folder.
        QByteArray bytes;
        QModelIndexList rows = view->selectionModel()->selectedRows();
        if (rows.isEmpty())
            rows = {view->currentIndex()};
        for (const QModelIndex& row : rows)
            bytes += QByteArray::fromStdString(pathBytes(folders->pathOf(row))) + (rows.size() > 1 ? "\n" : "");
        auto* copied = new QMimeData;
        copied->setData("text/plain", bytes);
        copied->setData("text/plain;charset=utf-8", bytes);
        QApplication::clipboard()->setMimeData(copied);
    });
    if (!file) {
        QAction* measure = menu->addAction(tr("Measure A&gain"), this, [this, path] { measureAgain(path); });
        measure->setEnabled(!isMeasuring() && actsHere);
    }
    menu->addSeparator();
    const bool onlyRoot = !file && folders->nodeOf(current) == 0 && view->selectionModel()->selectedRows().size() <= 1;
    // The window's keys for these work wherever the focus is; the menu
    // shows them.
    for (QAction* windowAction : {trashAction, deleteAction}) {
        QAction* action = menu->addAction(windowAction->text(), windowAction, &QAction::trigger);
        action->setObjectName(windowAction->objectName());
        action->setShortcut(windowAction->shortcut());
        action->setEnabled(!isMeasuring() && !onlyRoot && actsHere);
    }
    menu->addSeparator();
    addSortMenu(menu);
    return menu;
}

void BreakdownWindow::openItem(const QString& path, bool isFile)
{
    if (!mayAct())
        return;
    const QString local = QFile::decodeName(QByteArray::fromStdString(pathBytes(path)));
    QPointer<BreakdownWindow> self(this);
    openUrl(QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded), [self, path, isFile](bool opened) {
        if (self && !opened)
            self->setActionText(isFile ? tr("No application opened %1: none is set up for files of its type.").arg(path)
                                       : tr("No file manager opened %1.").arg(path));
    });
}

void BreakdownWindow::setActionText(const QString& text)
{
    actionLabel->setText(text);
    actionLabel->setVisible(!text.isEmpty());
}

std::vector<RemovalItem> BreakdownWindow::selectedItems(uint64_t& amount) const
{
    QModelIndexList rows = view->selectionModel()->selectedRows();
    if (rows.isEmpty() && view->currentIndex().isValid())
        rows = {view->currentIndex().siblingAtColumn(0)};
    std::vector<MapKey> keys;
    for (const QModelIndex& row : rows)
        if (folders->isFile(row) || folders->nodeOf(row) != 0)
            keys.push_back(row.internalId());
    const auto selectedFolder = [&](uint32_t node) {
        return std::find(keys.begin(), keys.end(), MapKey{node}) != keys.end();
    };
    // What lies below another selected folder goes with it.
    const auto below = [&](MapKey key) {
        uint32_t up = isFileKey(key) ? tree->files[fileOfKey(key)].parent : tree->nodes[key].parent;
        for (;; up = tree->nodes[up].parent) {
            if (up != 0 && selectedFolder(up))
                return true;
            if (up == 0)
                return false;
        }
    };
    std::vector<RemovalItem> items;
    amount = 0;
    for (MapKey key : keys) {
        if (below(key))
            continue;
        const bool isFile = isFileKey(key);
        const FolderFigures figures =
            isFile ? tree->fileFigures(tree->files[fileOfKey(key)]) : tree->nodes[static_cast<uint32_t>(key)].subtree;
        amount += FolderTree::amount(figures, folders->sizeIndex(), folders->figure());
        items.push_back(isFile ? fileItem(*tree, fileOfKey(key)) : folderItem(*tree, static_cast<uint32_t>(key)));
    }
    return items;
}

void BreakdownWindow::moveSelectionToTrash()
{
    if (isMeasuring() || !mayAct())
        return;
    uint64_t amount = 0;
    std::vector<RemovalItem> items = selectedItems(amount);
    if (items.empty()) {
        setActionText(tr("The measured folder itself stays: measure the folder above it to move it."));
        return;
    }
    session->trash(std::move(items), folders->sizeIndex(), folders->figure());
}

void BreakdownWindow::deleteSelection()
{
    if (isMeasuring() || !mayAct())
        return;
    uint64_t amount = 0;
    std::vector<RemovalItem> items = selectedItems(amount);
    if (items.empty()) {
        setActionText(tr("The measured folder itself stays: measure the folder above it to delete it."));
        return;
    }
    const QString what = items.size() == 1
        ? tr("Delete %1 (%2) for good?").arg(pathText(items.front().path), sizeText(numbers, amount))
        : tr("Delete these %1 items (%2) for good?").arg(countText(numbers, items.size()), sizeText(numbers, amount));
    if (!askToProceed(this, what + "\n\n" + tr("They do not go to the trash: this cannot be undone."), tr("&Delete")))
        return;
    session->remove(std::move(items), folders->sizeIndex(), folders->figure());
}

void BreakdownWindow::measureAgain(const QString& folderPath)
{
    if (isMeasuring() || !mayAct())
        return;
    session->measureAgain(pathBytes(folderPath));
}

bool BreakdownWindow::isMeasuring() const
{
    return session->isLoading();
}

bool BreakdownWindow::isBusy() const
{
    return session->isBusy();
}

void BreakdownWindow::tellFailures(const QString& heading, const QStringList& lines)
{
    constexpr int kMostLines = 20;
    QStringList shown = lines.mid(0, kMostLines);
    if (lines.size() > kMostLines)
        shown << tr("... and %1 more").arg(lines.size() - kMostLines);
    showMessageBox(this, heading + "\n\n" + shown.join("\n"));
}

void BreakdownWindow::showEdited()
{
    // Where the user was, kept by path while the model still shows the old
    // tree: the nodes are numbered anew.
    const TreeViewState state = TreeViewState::of(*view, *folders, *tree, map->folder());
    const size_t size = folders->sizeIndex();
    const Figure figure = folders->figure();
    tree = session->tree();
    BreakdownModel* old = folders;
    folders = new BreakdownModel(tree, numbers, this);
    folders->setFigure(figure);
    folders->setSizeIndex(size);
    showModel();
    old->deleteLater();
    state.restoreOutline(*view, *folders, *tree);
    map->setTree(tree, size, numbers);
    map->setFigure(figure);
    forgetGrowth();
    showMapOf(state.mapFolder(*tree));
    state.restoreCurrent(*view, *folders, *tree);
    updateSummary();
    updateTypes();
}

void BreakdownWindow::openMenu(const QPoint& viewportPos)
{
    if (!view->currentIndex().isValid())
        return;
    QMenu* menu = contextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(view->viewport()->mapToGlobal(viewportPos));
}
