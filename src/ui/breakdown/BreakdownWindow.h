// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the space of a measured folder goes: the tree of its folders and
// files with their disk use, allocated bytes, size and slack (sortable,
// opened lazily), and beside it the nested treemap of one folder and the
// table of file types, all sized by the figure the user chooses and kept in
// step. Opened from the Measure dialog once a walk has given its tree; the
// tree is shared, never copied.
//
// What the user finds can be moved to the trash, deleted, opened, or walked
// again; the tree then changes in place (core/measure/TreeEdit.h) with the
// window's navigation kept. Such work runs one piece at a time, off the UI
// thread; a request made meanwhile waits its turn.

#include "core/actions/Removal.h"
#include "core/measure/FolderTree.h"
#include "core/measure/TreeEdit.h"
#include "core/measure/Treemap.h"
#include "core/settings/Settings.h"
#include "ui/breakdown/BreakdownViews.h"
#include "ui/breakdown/ScanJob.h"
#include "ui/measure/MeasureJob.h"

#include <QWidget>

#include <deque>
#include <memory>
#include <vector>

class BreakdownModel;
class BreakdownSession;
class QAction;
class ScanJob;
class MapLegend;
class QComboBox;
class QHBoxLayout;
class QSplitter;
class QLabel;
class QMenu;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeView;
class QTreeWidget;
class TreemapView;

class BreakdownWindow : public QWidget {
    Q_OBJECT
public:
    BreakdownWindow(std::shared_ptr<const FolderTree> tree, const NumberOptions& numbers, QWidget* parent = nullptr);
    // A window on `path` that walks it itself, at its drive's cluster size,
    // with the counts so far and Stop: what opening the program on a folder
    // shows.
    static BreakdownWindow* measuring(const QString& path, const NumberOptions& numbers);
    // A window that reads the saved scan at `path` (the ncdu export format,
    // plain, gzip or zstd) and shows it, marked as a scan: what `brimvale
    // FILE.json` shows.
    static BreakdownWindow* openingScan(const QString& path, const NumberOptions& numbers);
    ~BreakdownWindow() override;

    // Shows another tree of the same folder (a walk's result).
    void setTree(std::shared_ptr<const FolderTree> tree);
    bool isMeasuring() const;
    // Shown from a saved scan; and whether its files may be acted on here
    // (its folder is this machine's, on the same device).
    bool isScan() const { return fromScan; }
    bool actsOnFiles() const { return actsHere; }
    // Save Scan...: the tree shown, as a scan; Open Scan...: a scan in a
    // window of its own.
    void saveScan();
    void chooseScanToOpen();
    // Keeps the tree shown as its folder's last scan (after a walk).
    void rememberScan();
    // Compare with Last Time: the folder's previous scan against the tree
    // shown, in the Changes tab, most grown first.
    void compareWithLastTime();
    QTreeWidget* changesView() const { return changes; }

    BreakdownModel* model() const { return folders; }
    QTreeView* treeView() const { return view; }
    TreemapView* treemap() const { return map; }
    // A sentence under the summary (what a copy onto the reference drive
    // would take); none when empty.
    void setNote(const QString& text);
    QTreeWidget* typesView() const { return types; }
    // The current item's context menu (a folder's or a file's).
    QMenu* contextMenu(QWidget* parent);
    // The figure the tree, the map and the types are sized by.
    void setFigure(Figure figure);
    // The selected items (the current one when none is) to the trash, or
    // deleted after the user confirms; a folder walked again in place.
    void moveSelectionToTrash();
    void deleteSelection();
    void measureAgain(const QString& folderPath);
    // Whether trash, delete or a walk again is running or waiting.
    bool isBusy() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A walk of the window's own has ended, with a tree or without (also
    // the reading of a scan).
    void walkEnded();
    // A Save Scan has ended, written or not.
    void scanSaved();
    // Open Scan... opened another window.
    void opened(BreakdownWindow* window);
    // The last scan has been kept; the comparison has been shown (or failed).
    void scanRemembered();
    void compared();
    // The trash, delete or walk-again work asked for has all been done.
    void workDone();

private:
    // The model in the tree view, its current item followed.
    void showModel();
    // The measured folder, current in the tree and shown in the map.
    void showRoot();
    void showMapOf(uint32_t node);
    void currentChanged(const QModelIndex& current);
    void goUp();
    void selectNode(uint32_t node);
    void selectKey(MapKey key);
    void updateSummary();
    void updateTypes();
    void openMenu(const QPoint& viewportPos);
    void addSortMenu(QMenu* menu);
    void startWalk();
    void stopWalk();
    // The walk ended with no tree, for the reason given.
    void endWalkWithout(const QString& why);
    // The session's walk or scan reading ended with a tree.
    void loaded(const ScanInfo& info);
    void readScan(const QString& path);
    void scanRead(const ScanInfo& info);
    void scanWritten(const QString& error);
    // Whether the actions on files may run, saying why not when not.
    bool mayAct();
    // The cluster size list, for the tree's sizes (shown with several).
    void fillClusterSizes();

    // The selected items, none below another selected folder, without the
    // measured folder.
    std::vector<RemovalItem> selectedItems(uint64_t& amount) const;
    // The window's parts, built in this order by the constructor.
    void setUpLabelsAndActions();
    void setUpTree();
    QHBoxLayout* setUpMap();   // the bar above the map
    QHBoxLayout* setUpChoices();   // the summary, Size by, Colour by, the scan buttons
    QSplitter* setUpTabs(QHBoxLayout* mapBar);   // the tree beside the tabs
    void setUpProgressRow();
    void connectViews();
    void connectSession();
    // The progress row with what the session says a job has done so far.
    void showProgress(const QString& text);
    // Shows the tree the session's edit made, keeping what is expanded,
    // current and shown in the map, the sort and the figures chosen.
    void showEdited();
    void tellFailures(const QString& heading, const QStringList& lines);
    // One line under the summary: what was freed, or what failed to open.
    void setActionText(const QString& text);
    void openItem(const QString& path, bool isFile);
    std::shared_ptr<const FolderTree> tree;
    NumberOptions numbers;
    BreakdownModel* folders;
    QTreeView* view;
    TreemapView* map;
    MapLegend* legend;
    QPushButton* upButton;
    QLabel* mapFolderLabel;
    QLabel* summaryLabel;
    QLabel* noteLabel;
    QComboBox* clusterSizeList = nullptr;
    QLabel* clusterSizeLabel = nullptr;
    QComboBox* sizeByList;
    QComboBox* colourByList;
    QTabWidget* tabs;
    TypesView* types;
    // With a walk of its own: the folder, the walk, and its progress line.
    QString walkedPath;
    QWidget* progressRow = nullptr;
    QLabel* progressLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* stopButton = nullptr;
    QLabel* actionLabel;
    QAction* trashAction;
    QAction* deleteAction;
    QPushButton* openScanButton;
    QPushButton* saveScanButton;
    QPushButton* compareButton;
    ChangesView* changes;
    void updateCompareButton();
    void forgetGrowth();
    void showChanges(const DisplayedChanges& shown, const ScanInfo& info);
    QString savingTo;   // Save Scan's file
    bool fromScan = false;
    bool actsHere = true;
    QString notHere;   // why a scan's files are not acted on
    BreakdownSession* session;   // the tree's work: trash, delete, walk again, compare
};
