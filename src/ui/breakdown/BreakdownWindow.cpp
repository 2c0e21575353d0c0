// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/BreakdownWindow.h"
#include "ui/breakdown/BreakdownBars.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/BreakdownSession.h"
#include "ui/breakdown/BreakdownTexts.h"
#include "ui/breakdown/TreeViewState.h"
#include "ui/breakdown/TreemapView.h"

#include "core/settings/BreakdownChoices.h"
#include "ui/app/QtProfileStore.h"
#include "ui/dialogs/SystemServices.h"
#include "ui/widgets/PathText.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The tabs beside the tree, in their order; Changes shows after a comparison.
enum Tab { MapTab, TypesTab, AgeTab, OwnersTab, LargestTab, ChangesTab };
// Until a walk or a scan gives the tree: the folder alone, as an empty one.
std::shared_ptr<FolderTree> placeholderFor(const QString& path)
{
    auto placeholder = std::make_shared<FolderTree>();
    // One cluster size and one node are the least a shown tree needs: the constructor goes on to
    // read size 0 and node 0 before anything is measured.
    placeholder->clusterSizes = {4096};
    placeholder->nodes.emplace_back().name = pathBytes(path);
    return placeholder;
}
}   // namespace

// Joins the tree view, the map and the tables to a BreakdownSession, which measures, reads and
// edits. The session reports by signals; loaded() and showEdited() then take its tree and
// showTree() gives it to the views. The model in `folders` holds the figure and the cluster size
// in use, and updateFigures() fills the summary and the tables from it. The order below matters:
// the tree is shown before the title asks for its path and before the signals of connectParts()
// and connectSession() can use the model.
BreakdownWindow::BreakdownWindow(std::shared_ptr<const FolderTree> folderTree, const NumberOptions& options,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), numbers(options), session(new BreakdownSession(folderTree, numbers, this)),
      view(new FolderTreeView), mapPane(new MapPane), types(new TypesView), ages(new AgeView), owners(new OwnersView),
      largest(new LargestFilesView), changes(new ChangesView), actions(new ItemActions(view, session, numbers, this)),
      progressRow(new ProgressRow), choices(new FigureChoices), scanButtons(new ScanButtons(session, view, this)),
      tabs(new QTabWidget), summaryLabel(new QLabel), noteLabel(new QLabel), actionLabel(new QLabel)
{
    setObjectName("breakdownWindow");
    // The window deletes itself when closed, so it has to be made with new, and a pointer to it is
    // not to be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setUpLabels();
    QHBoxLayout* choicesRow = setUpChoices();
    setUpTabs();
    auto* splitter = new QSplitter;
    splitter->addWidget(view);
    splitter->addWidget(tabs);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(progressRow);
    layout->addLayout(choicesRow);
    layout->addWidget(noteLabel);
    layout->addWidget(actionLabel);
    layout->addWidget(splitter, 1);
    // Room for the tree's columns and a picture beside them, within the screen.
    const QRect screenRoom = screen()->availableGeometry();
    // On a room of 1920 by 1080 this gives 1100 by 640; on one of 1024 by 768 it gives 921 by 614.
    resize(std::min(1100, screenRoom.width() * 9 / 10), std::min(640, screenRoom.height() * 8 / 10));
    // The views beside the tree take what their five tabs need.
    splitter->setSizes({width() - std::max(width() * 2 / 5, tabs->tabBar()->sizeHint().width() + 24),
                        std::max(width() * 2 / 5, tabs->tabBar()->sizeHint().width() + 24)});

    // Moved only now, because the session above was given a copy of the same pointer.
    showTree(std::move(folderTree), 0, Figure::DiskUse);
    // After showTree(), so that the view has its model when the columns' widths are restored.
    recallLayout();
    setWindowTitle(tr("Folder Breakdown - %1").arg(folders->pathOf(0)));
    connectParts();
    connectSession();
    showRoot();
    scanButtons->updateCompare();
    // Opened from the Measure dialog: its question, disk use at the cluster
    // size, unless the user chose another figure before.
    choices->chooseAsLastTime(Figure::DiskUse);
    view->setFocus();
}

void BreakdownWindow::recallLayout()
{
    QtProfileStore store;
    const StartupOptions startup = loadSettings(store).startup;
    const BreakdownChoices kept = loadBreakdownChoices(store, kFigureCount, 0);
    // A kept width of 0 means that no size was kept, and the one from the constructor stays.
    if (startup.recallsWindowPosition() && kept.width > 0) {
        const QRect room = screen()->availableGeometry();
        // A size kept on a larger screen is cut to this one: 2500 kept becomes 1920 where no more
        // is available.
        resize(std::clamp(kept.width, minimumSizeHint().width(), room.width()),
               std::clamp(kept.height, minimumSizeHint().height(), room.height()));
    }
    // The header's state is binary and the settings hold text, so keepLayout() writes it as hex
    // and this reads it back.
    if (startup.recallsColumnWidths() && !kept.treeColumns.empty())
        view->restoreColumns(QByteArray::fromHex(QByteArray::fromStdString(kept.treeColumns)));
}

void BreakdownWindow::keepLayout()
{
    QtProfileStore store;
    BreakdownChoices kept;
    // For a maximized window the size it would return to is kept; its size on the screen would
    // open the next window that large without it being maximized.
    const QSize size = isMaximized() || isFullScreen() ? normalGeometry().size() : this->size();
    kept.width = size.width();
    kept.height = size.height();
    kept.treeColumns = view->columnsState().toHex().toStdString();
    saveBreakdownChoices(store, kept);
}

// The layout is kept here, while the widgets still stand. A window deleted without being closed
// does not keep it.
void BreakdownWindow::closeEvent(QCloseEvent* event)
{
    keepLayout();
    QWidget::closeEvent(event);
}

// The model was made as a child of this window. Deleting it here takes it off the list of
// children, so it is not deleted a second time with them.
BreakdownWindow::~BreakdownWindow()
{
    // The model first: it lets go of the view's expanded rows at once, where
    // the view would give back each one's index to it in turn (a wait on
    // closing after many folders were opened).
    delete folders;
}

void BreakdownWindow::setUpLabels()
{
    for (QLabel* label : {summaryLabel, noteLabel, actionLabel}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
    }
    summaryLabel->setObjectName("summaryLabel");
    noteLabel->setObjectName("noteLabel");
    // Hidden until there is something to say, so that no blank line is left above the tree.
    // setNote() and setActionText() show the two again.
    noteLabel->hide();
    actionLabel->setObjectName("actionLabel");
    actionLabel->hide();
}

QHBoxLayout* BreakdownWindow::setUpChoices()
{
    auto* row = new QHBoxLayout;
    row->addWidget(summaryLabel, 1);
    row->addWidget(choices);
    row->addWidget(scanButtons);
    connect(choices, &FigureChoices::figureChosen, this, &BreakdownWindow::setFigure);
    connect(choices, &FigureChoices::colouringChosen, mapPane, &MapPane::setColouring);
    // A scan opens in a window of its own, and this one keeps its tree. The signal hands the new
    // window on once it is shown.
    connect(scanButtons, &ScanButtons::openChosen, this, [this](const QString& path) {
        BreakdownWindow* window = openingScan(path, numbers);
        window->show();
        emit opened(window);
    });
    connect(scanButtons, &ScanButtons::told, this, &BreakdownWindow::setActionText);
    connect(scanButtons, &ScanButtons::saved, this, &BreakdownWindow::scanSaved);
    // A comparison that failed ends in the same signal as one that was shown, so whoever waits for
    // compared() hears of both.
    connect(scanButtons, &ScanButtons::compareFailed, this, &BreakdownWindow::compared);
    return row;
}

void BreakdownWindow::setUpTabs()
{
    tabs->setObjectName("viewTabs");
    // Tabs are addressed by number, so they have to be added in the order of the Tab enum; one put
    // in elsewhere would shift LargestTab and ChangesTab.
    tabs->addTab(mapPane, tr("&Map"));
    tabs->addTab(types, tr("T&ypes"));
    tabs->addTab(ages, tr("File &Age"));
    tabs->addTab(owners, tr("O&wners"));
    auto* largestPane = new LargestFilesPane(largest);
    tabs->addTab(largestPane, tr("Largest &Files"));
    // Shared by the three views that ask for files. showOnly() refills the list by its signal, so
    // it holds the right files by the time its tab comes to the front.
    const auto listFiles = [this, largestPane](const FileFilter& filter, const QString& what) {
        largestPane->showOnly(filter, what);
        tabs->setCurrentIndex(LargestTab);
        largest->setFocus();
    };
    connect(types, &TypesView::filesAsked, this, listFiles);
    connect(ages, &AgeView::filesAsked, this, listFiles);
    connect(owners, &OwnersView::filesAsked, this, listFiles);
    // The File Age and Owners tables are filled late, when one of their tabs is seen; a change of
    // tab is one of the moments to check for that.
    connect(tabs, &QTabWidget::currentChanged, this, &BreakdownWindow::showGroupsIfSeen);
    // Connected after the pane was built: its constructor already emits this signal once, at a
    // time when there is no model to read the figure from.
    connect(largestPane, &LargestFilesPane::filterChanged, this,
            [this] { largest->show(*tree, folders->sizeIndex(), folders->figure(), numbers); });
    tabs->addTab(changes, tr("C&hanges"));
    // The tab keeps its place and number while hidden; showChanges() brings it out after the first
    // comparison.
    tabs->setTabVisible(ChangesTab, false);
}

void BreakdownWindow::connectParts()
{
    TreemapView* map = mapPane->treemap();
    // Whatever makes an item current in the tree, a click, a key or a choice in another view,
    // reaches the map through here. An invalid index, as when a model is replaced, is passed over.
    connect(view, &FolderTreeView::currentItemChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            mapPane->outline(current.internalId());
    });
    // A row may be activated in any column, but the rows below it hang on the first one, so that
    // is the one to expand.
    connect(view, &QTreeView::activated, this, [this](const QModelIndex& index) {
        mapPane->showFolder(folders->nodeOf(index));
        view->expand(index.siblingAtColumn(0));
    });
    // The position comes in the viewport's coordinates, and the menu needs them on the screen.
    // Without a current item there is nothing for the actions to act on.
    connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (view->currentIndex().isValid())
            actions->popUpMenu(this, view->viewport()->mapToGlobal(pos));
    });
    connect(map, &TreemapView::itemClicked, view, &FolderTreeView::selectKey);
    // A folder opened in the map becomes the current one in the tree as well and is expanded
    // there, so both show the same place.
    connect(map, &TreemapView::folderOpened, this, [this](uint32_t node) {
        mapPane->showFolder(node);
        view->selectNode(node);
        view->expand(folders->indexOf(node));
    });
    connect(map, &TreemapView::menuRequested, this, [this](MapKey key, const QPoint& globalPos) {
        // First the selection, then the menu: the actions work on the tree's current item, which
        // may be another than the one clicked in the map.
        view->selectKey(key);
        actions->popUpMenu(this, globalPos);
    });
    // A file chosen in Largest Files is the tree's current item: the
    // actions, their keys and the map follow it.
    connect(largest, &LargestFilesView::fileChosen, view, &FolderTreeView::selectKey);
    // A click on a row has made its file current in the tree by fileChosen(), so the same menu
    // serves here.
    connect(largest, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (largest->currentItem())
            actions->popUpMenu(this, largest->viewport()->mapToGlobal(pos));
    });
    connect(mapPane, &MapPane::clusterSizeChosen, this, &BreakdownWindow::chooseClusterSize);
    connect(mapPane, &MapPane::wentUpFrom, view, &FolderTreeView::selectNode);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::ALT | Qt::Key_Up)})
        connect(new QShortcut(key, this), &QShortcut::activated, mapPane, &MapPane::goUp);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
    connect(actions, &ItemActions::told, this, &BreakdownWindow::setActionText);
    // One button with three meanings. Work in progress is stopped first; otherwise a walk or a
    // reading under way is stopped, and with neither the folder is measured again.
    connect(progressRow, &ProgressRow::buttonClicked, this, [this] {
        if (session->isWorking())
            session->stop();
        else
            session->isLoading() ? stopWalk() : startWalk();
    });
}

void BreakdownWindow::connectSession()
{
    connect(session, &BreakdownSession::loaded, this, &BreakdownWindow::loaded);
    // A failure and a stop by the user end in the same method and differ only in the words shown.
    connect(session, &BreakdownSession::loadFailed, this, &BreakdownWindow::endWalkWithout);
    connect(session, &BreakdownSession::remembered, this, &BreakdownWindow::scanRemembered);
    connect(session, &BreakdownSession::progressed, progressRow, &ProgressRow::showProgress);
    connect(session, &BreakdownSession::pieceDone, progressRow, &QWidget::hide);
    connect(session, &BreakdownSession::edited, this, &BreakdownWindow::showEdited);
    connect(session, &BreakdownSession::told, this, &BreakdownWindow::setActionText);
    connect(session, &BreakdownSession::failed, this, &BreakdownWindow::tellFailures);
    connect(session, &BreakdownSession::workDone, this, &BreakdownWindow::workDone);
    // The changes are put on show before compared() goes out, so a listener finds them in place.
    connect(session, &BreakdownSession::compared, this,
            [this](const std::shared_ptr<const DisplayedChanges>& shown, const ScanInfo& info) {
                showChanges(*shown, info);
                emit compared();
            });
}

BreakdownWindow* BreakdownWindow::measuring(const QString& path, const NumberOptions& numbers)
{
    // The window opens at once on a tree of one empty folder, and loaded() puts the measured one
    // in its place.
    auto* window = new BreakdownWindow(placeholderFor(path), numbers);
    // Opened straight on a folder: what deleting would free leads, unless
    // the user chose another figure before.
    window->choices->chooseAsLastTime(Figure::Frees);
    // startWalk() takes the folder from here, now and each time the user measures again.
    window->walkedPath = path;
    window->startWalk();
    return window;
}

BreakdownWindow* BreakdownWindow::openingScan(const QString& path, const NumberOptions& numbers)
{
    // Here `path` is the scan's file, so the placeholder bears the file's name until the scan
    // itself gives the folder's.
    auto* window = new BreakdownWindow(placeholderFor(path), numbers);
    // Before the reading begins, since setTree() takes the figure for the new tree from these
    // choices.
    window->choices->chooseAsLastTime(Figure::Frees);
    window->readScan(path);
    return window;
}

// Changes what the views stand on but not the summary or the tables: a caller has to follow with
// updateFigures(), directly or through showRoot().
void BreakdownWindow::showTree(std::shared_ptr<const FolderTree> newTree, size_t sizeIndex, Figure figure)
{
    tree = std::move(newTree);
    BreakdownModel* old = folders;
    folders = new BreakdownModel(tree, numbers, this);
    // Figure and size are set before the view gets the model, so the view never reads it with the
    // defaults.
    folders->setFigure(figure);
    folders->setSizeIndex(sizeIndex);
    view->setBreakdownModel(folders);
    // The old model goes only after the view has the new one, and only back in the event loop, as
    // a call from it may still be running.
    if (old != nullptr)
        old->deleteLater();
    mapPane->setTree(tree, sizeIndex, numbers);
    mapPane->treemap()->setFigure(figure);
    // The marks of a comparison go by item number, and the numbers of the tree before mean other
    // items in this one.
    forgetGrowth();
}

void BreakdownWindow::setTree(std::shared_ptr<const FolderTree> newTree)
{
    // A missing or empty tree is ignored and the one on show stays, so node 0 can be read
    // everywhere without a check.
    if (!newTree || newTree->nodes.empty())
        return;
    session->setTree(newTree);
    const Figure figure = choices->figure();
    // Starts at the first cluster size, because an index into the old tree's list need not fit
    // this one. showEdited() keeps the index instead.
    showTree(std::move(newTree), 0, figure);
    view->sortByColumn(BreakdownModel::columnOf(figure), Qt::DescendingOrder);
    showRoot();
}

void BreakdownWindow::showEdited()
{
    // Where the user was, kept by path while the model still shows the old
    // tree: the nodes are numbered anew.
    const TreeViewState state = TreeViewState::of(*view, *folders, *tree, mapPane->treemap()->folder());
    // The size and the figure are read from the old model as arguments, before showTree() replaces
    // it.
    showTree(session->tree(), folders->sizeIndex(), folders->figure());
    state.restoreOutline(*view, *folders, *tree);
    // The map gets its folder before the current item is restored, since making an item current
    // outlines it in the map.
    mapPane->showFolder(state.mapFolder(*tree));
    state.restoreCurrent(*view, *folders, *tree);
    updateFigures();
}

void BreakdownWindow::showRoot()
{
    const QModelIndex root = folders->index(0, 0);
    view->expand(root);
    // With the signals connected, this also outlines the root in the map.
    view->setCurrentIndex(root);
    mapPane->showFolder(0);
    updateFigures();
}

// Takes a figure from the list as well as from a caller. If the list says Size and Allocated is
// asked for, the first call only sets the list; its signal calls again with both equal, and that
// call does the work.
void BreakdownWindow::setFigure(Figure figure)
{
    // The list's change comes back here: the work is done once, then.
    if (choices->figure() != figure) {
        choices->setFigure(figure);
        return;
    }
    folders->setFigure(figure);
    // The rows are ranked anew by the column of the figure chosen, the largest first.
    view->sortByColumn(BreakdownModel::columnOf(figure), Qt::DescendingOrder);
    mapPane->treemap()->setFigure(figure);
    updateFigures();
}

// `sizeIndex` is a place in the tree's clusterSizes, not a size in bytes. The model and the map
// both keep it, so both have to be told before the figures are updated.
void BreakdownWindow::chooseClusterSize(size_t sizeIndex)
{
    forgetGrowth();   // compared at the size before
    folders->setSizeIndex(sizeIndex);
    mapPane->treemap()->setSizeIndex(sizeIndex);
    updateFigures();
}

void BreakdownWindow::updateFigures()
{
    summaryLabel->setText(BreakdownTexts::summary(*tree, folders->sizeIndex(), folders->figure(), numbers));
    types->show(*tree, folders->sizeIndex(), folders->figure(), numbers);
    largest->show(*tree, folders->sizeIndex(), folders->figure(), numbers);
    // The tables of File Age and Owners are only marked as out of date here and built when seen,
    // so a change of figure does not pay for tabs that nobody looks at.
    groupsStale = true;
    showGroupsIfSeen();
}

void BreakdownWindow::showGroupsIfSeen()
{
    const int shown = tabs->currentIndex();
    // The check for a tree and a model is for the time of construction: the tabs are connected
    // before the first showTree().
    if (!groupsStale || (shown != AgeTab && shown != OwnersTab) || !tree || !folders)
        return;
    // Both tables are filled together although one is seen, which is why a single flag is enough
    // and going from one tab to the other costs nothing.
    ages->show(*tree, folders->sizeIndex(), folders->figure(), numbers);
    owners->show(*tree, folders->sizeIndex(), folders->figure(), numbers);
    groupsStale = false;
}

void BreakdownWindow::readScan(const QString& path)
{
    walkedPath = path;
    // Set before the reading starts: loaded(), stopWalk() and endWalkWithout() choose by it
    // between a scan and a walk.
    fromScan = true;
    scanButtons->setFromScan(true);
    setWindowTitle(tr("Folder Breakdown - %1").arg(path));
    session->readScan(pathBytes(path));
}

void BreakdownWindow::scanRead(const ScanInfo& info)
{
    scanButtons->updateCompare();
    // 4 KB, the commonest, to begin with.
    const auto at4K = std::find(tree->clusterSizes.begin(), tree->clusterSizes.end(), 4096U);
    if (at4K != tree->clusterSizes.end())
        mapPane->chooseClusterSize(static_cast<size_t>(at4K - tree->clusterSizes.begin()));
    setWindowTitle(tr("Folder Breakdown - %1 (scan)").arg(pathText(tree->nodes[0].name)));
    // A scan whose files may not be acted on from here says so from the start.
    const ScanHere here = scanIsHere(*tree);
    const QString whyNot = BreakdownTexts::whyNotHere(here);
    // The same reason goes to the actions and into the note, so a refused action and the window
    // give one answer.
    actions->setActsHere(here == ScanHere::Yes, whyNot);
    const QString origin = BreakdownTexts::scanOrigin(*tree, info, walkedPath);
    setNote(whyNot.isEmpty() ? origin : origin + ' ' + whyNot);
    // Last, so that a listener finds the size, the title and the note already set.
    emit walkEnded();
}

void BreakdownWindow::startWalk()
{
    // This text stands until updateFigures() writes the summary or endWalkWithout() clears it.
    summaryLabel->setText(tr("Measuring %1...").arg(walkedPath));
    session->walk(pathBytes(walkedPath));
}

void BreakdownWindow::stopWalk()
{
    session->stopLoading();
    // The window ends the walk itself here instead of waiting for the session to report.
    endWalkWithout(fromScan ? tr("Stopped: the scan was not read.") : tr("Stopped: nothing was measured."));
}

// The tree on show is left as it was. walkEnded() goes out from here as it does after a success,
// so a listener hears of the end in either case.
void BreakdownWindow::endWalkWithout(const QString& why)
{
    // A scan's window has nothing to walk again.
    progressRow->showEnded(why, fromScan ? QString() : tr("Measure A&gain"));
    summaryLabel->clear();
    emit walkEnded();
}

void BreakdownWindow::loaded(const ScanInfo& info)
{
    progressRow->hide();
    // Before the branches: scanRead() and the emitted signal both rely on the new tree being on
    // show.
    setTree(session->tree());
    if (fromScan) {
        scanRead(info);
    } else {
        // Only a folder measured here is remembered for a later comparison; a tree read from a
        // scan is not.
        rememberScan();
        emit walkEnded();
    }
}

void BreakdownWindow::rememberScan()
{
    if (!session->remember())
        scanButtons->updateCompare();
}

void BreakdownWindow::showChanges(const DisplayedChanges& shown, const ScanInfo& info)
{
    // The list is given the root's path because the changes name their items below it.
    changes->show(shown, tree->nodes[0].name, numbers);
    setActionText(BreakdownTexts::changesSince(shown, info, numbers));
    tabs->setTabVisible(ChangesTab, true);
    tabs->setCurrentIndex(ChangesTab);
    // The map tinted by it, the tree marked: each item that grew, shrank or came.
    ItemMarks marks = itemMarksOf(shown);
    // Each map is handed over whole: the model takes the changes and the treemap the growth, and
    // `marks` is not to be used afterwards.
    folders->setChanges(std::move(marks.changes));
    // The column comes after its data, so it does not appear with nothing in it.
    view->showChanges(true);
    mapPane->treemap()->setGrowth(std::move(marks.growth));
    choices->offerGrowth(true);
}

// Takes back the marks and the tint that showChanges() put on. chooseClusterSize() needs it too:
// the items keep their numbers there, but the growth was worked out at another cluster size.
void BreakdownWindow::forgetGrowth()
{
    // The tree changed: its items are numbered anew, and the tint by growth
    // no longer knows them (the Changes list, by path, stays).
    mapPane->treemap()->setGrowth(nullptr);
    view->showChanges(false);
    choices->offerGrowth(false);
}

void BreakdownWindow::tellFailures(const QString& heading, const QStringList& lines)
{
    constexpr int kMostLines = 20;
    // A shorter list is taken whole. Of 25 lines the first 20 show, followed by "... and 5 more",
    // which keeps the box within the screen.
    QStringList shown = lines.mid(0, kMostLines);
    if (lines.size() > kMostLines)
        shown << tr("... and %1 more").arg(lines.size() - kMostLines);
    showMessageBox(this, heading + "\n\n" + shown.join("\n"));
}

void BreakdownWindow::setNote(const QString& text)
{
    noteLabel->setText(text);
    // An empty text hides the line, so passing one is how a note is taken away.
    noteLabel->setVisible(!text.isEmpty());
}

void BreakdownWindow::setActionText(const QString& text)
{
    actionLabel->setText(text);
    actionLabel->setVisible(!text.isEmpty());
}

bool BreakdownWindow::isMeasuring() const
{
    // Also true while a scan is being read, as the session counts both as loading.
    return session->isLoading();
}

bool BreakdownWindow::isBusy() const
{
    return session->isBusy();
}
