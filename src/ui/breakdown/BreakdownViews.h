// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The breakdown's two tables beside the map, each a widget that shows what
// it is given: the Types tab (the space by type of file and by extension)
// and the Changes tab (what grew, shrank, came or went since an older scan).

#include "core/measure/FolderTree.h"
#include "core/scan/TreeDiff.h"
#include "core/settings/Settings.h"
#include "ui/breakdown/BreakdownModel.h"

#include <QTreeWidget>

#include <memory>
#include <string>
#include <unordered_map>

// A comparison's marks by item: the tree's Change column, the map's tint.
struct ItemMarks {
    std::shared_ptr<BreakdownModel::Changes> changes = std::make_shared<BreakdownModel::Changes>();
    std::shared_ptr<std::unordered_map<MapKey, int64_t>> growth =
        std::make_shared<std::unordered_map<MapKey, int64_t>>();
};
ItemMarks itemMarksOf(const DisplayedChanges& shown);

class TypesView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TypesView(QWidget* parent = nullptr);
    // The types of `tree`'s files, the eight largest extensions of each, by
    // `figure` at `sizeIndex`; the largest share first.
    void show(const FolderTree& tree, size_t sizeIndex, Figure figure, const NumberOptions& numbers);

signals:
    // A type's or an extension's row activated (double-click, Enter): its
    // files asked for, and their name in words.
    void filesAsked(const FileFilter& filter, const QString& what);
};

// The File Age tab: the files by the year of their last change and, below,
// by month for the last twelve months, with their figures and a bar of
// their share; a row activated lists its files.
class AgeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit AgeView(QWidget* parent = nullptr);
    void show(const FolderTree& tree, size_t sizeIndex, Figure figure, const NumberOptions& numbers);

signals:
    void filesAsked(const FileFilter& filter, const QString& what);
};

// The Owners tab: the files by user and by group, named from the system's
// user database, with their figures and a bar of their share; a row
// activated lists its files.
class OwnersView : public QTreeWidget {
    Q_OBJECT
public:
    explicit OwnersView(QWidget* parent = nullptr);
    void show(const FolderTree& tree, size_t sizeIndex, Figure figure, const NumberOptions& numbers);

signals:
    void filesAsked(const FileFilter& filter, const QString& what);
};

class ChangesView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ChangesView(QWidget* parent = nullptr);
    // The rows of a comparison of the folder at `root`, grown red and shrunk
    // green, each path below the root (the whole path as its tooltip).
    void show(const DisplayedChanges& shown, const std::string& root, const NumberOptions& numbers);
};

// The Largest Files tab: the largest files of the whole tree by the figure
// chosen (or of one type or extension of it), with their size and path,
// sortable by each column. A row made current asks for its file to be
// current in the tree, where the actions on items (and their keys) act on
// it.
class LargestFilesView : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr size_t kShown = 200;
    explicit LargestFilesView(QWidget* parent = nullptr);
    void show(const FolderTree& tree, size_t sizeIndex, Figure figure, const NumberOptions& numbers);
    // Which files show from the next show() on.
    void setFilter(const FileFilter& chosen) { filter = chosen; }
    const FileFilter& fileFilter() const { return filter; }

signals:
    void fileChosen(MapKey key);

private:
    FileFilter filter;
};

// The tab around it: when it shows one type's files, a line that says so
// and a button back to all of them.
class LargestFilesPane : public QWidget {
    Q_OBJECT
public:
    explicit LargestFilesPane(LargestFilesView* view, QWidget* parent = nullptr);
    // Only the files `filter` takes (all, for an empty one), named `what`.
    void showOnly(const FileFilter& filter, const QString& what);

signals:
    // The filter changed: the view is to be shown again.
    void filterChanged();

private:
    LargestFilesView* files;
    class QLabel* onlyLabel;
    class QPushButton* allButton;
};
