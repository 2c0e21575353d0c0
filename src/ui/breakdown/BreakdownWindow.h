// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the space of a measured folder goes: the tree of its folders and
// files with their disk use, allocated bytes, size and slack (sortable,
// opened lazily), and beside it the nested treemap of one folder, the table
// of file types and, after a comparison, what changed; all sized by the
// figure the user chooses and kept in step. Opened from the Measure dialog
// once a walk has given its tree, on a folder to walk, or on a saved scan;
// the tree is shared, never copied.
//
// The window puts its parts together and keeps them in step: the tree view
// (FolderTreeView), the Map tab (MapPane), the Types and Changes tabs
// (BreakdownViews.h), the actions on items (ItemActions), the rows above
// (BreakdownBars.h),
// and the session (BreakdownSession) that does the work, one piece at a
// time off the UI thread; the tree then changes in place with the window's
// navigation kept (TreeViewState).

#include "core/measure/FolderTree.h"
#include "core/measure/Treemap.h"
#include "core/scan/ScanFile.h"
#include "core/scan/TreeDiff.h"
#include "core/settings/Settings.h"
#include "ui/breakdown/BreakdownViews.h"
#include "ui/breakdown/FolderTreeView.h"
#include "ui/breakdown/ItemActions.h"
#include "ui/breakdown/MapPane.h"

#include <QWidget>

#include <memory>

class BreakdownModel;
class BreakdownSession;
class FigureChoices;
class ProgressRow;
class ScanButtons;
class QHBoxLayout;
class QLabel;
class QModelIndex;
class QTabWidget;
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
    bool actsOnFiles() const { return actions->actsHere(); }
    // A sentence under the summary (what a copy onto the reference drive
    // would take); none when empty.
    void setNote(const QString& text);
    // The figure the tree, the map and the types are sized by.
    void setFigure(Figure figure);

    // The parts, for those who drive them: the tree's model and view, the
    // map, the Types and Changes tabs, the actions on the items selected.
    BreakdownModel* model() const { return folders; }
    FolderTreeView* treeView() const { return view; }
    TreemapView* treemap() const { return mapPane->treemap(); }
    TypesView* typesView() const { return types; }
    AgeView* ageView() const { return ages; }
    OwnersView* ownersView() const { return owners; }
    LargestFilesView* largestFilesView() const { return largest; }
    ChangesView* changesView() const { return changes; }
    ItemActions* itemActions() const { return actions; }
    // Whether trash, delete or a walk again is running or waiting.
    bool isBusy() const;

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The size and the tree's columns as the last window left them, when
    // the user's options recall them; kept again when this one closes.
    void recallLayout();
    void keepLayout();
    // The window's parts, built in this order by the constructor.
    void setUpLabels();
    QHBoxLayout* setUpChoices();   // the summary, Size by, Colour by, the scan buttons
    void setUpTabs();
    void connectParts();
    void connectSession();

    // A model of `tree` in the tree view, at the figure and size chosen,
    // the map on the same tree.
    void showTree(std::shared_ptr<const FolderTree> newTree, size_t sizeIndex, Figure figure);
    // The measured folder, current in the tree and shown in the map.
    void showRoot();
    void chooseClusterSize(size_t sizeIndex);
    // The summary, the Types and Largest Files tabs, at the figure and the
    // size chosen; File Age and Owners too when one of them shows.
    void updateFigures();
    // File Age and Owners go through every file: made when their tab
    // shows, and again only after the figures changed.
    void showGroupsIfSeen();
    void startWalk();
    void stopWalk();
    // The walk ended with no tree, for the reason given.
    void endWalkWithout(const QString& why);
    // The session's walk or scan reading ended with a tree.
    void loaded(const ScanInfo& info);
    void readScan(const QString& path);
    // Keeps the tree shown as its folder's last scan (after a walk).
    void rememberScan();
    void scanRead(const ScanInfo& info);
    // Shows the tree the session's edit made, keeping what is expanded,
    // current and shown in the map, the sort and the figures chosen.
    void showEdited();
    void showChanges(const DisplayedChanges& shown, const ScanInfo& info);
    // The tree changed: the tint by growth and the Change column go.
    void forgetGrowth();
    void tellFailures(const QString& heading, const QStringList& lines);
    // One line under the summary: what was freed, or what failed to open.
    void setActionText(const QString& text);

    std::shared_ptr<const FolderTree> tree;
    NumberOptions numbers;
    BreakdownSession* session;   // the tree's work: walk, read, save, trash, delete, walk again, compare
    BreakdownModel* folders = nullptr;   // the model the tree view shows
    FolderTreeView* view;
    MapPane* mapPane;
    TypesView* types;
    AgeView* ages;
    OwnersView* owners;
    bool groupsStale = true;   // File Age and Owners not made for the figures shown
    LargestFilesView* largest;
    ChangesView* changes;
    ItemActions* actions;
    ProgressRow* progressRow;
    FigureChoices* choices;
    ScanButtons* scanButtons;
    QTabWidget* tabs;
    QLabel* summaryLabel;
    QLabel* noteLabel;
    QLabel* actionLabel;
    QString walkedPath;   // the folder walked, or the scan read
    bool fromScan = false;
};
