// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The breakdown's two tables beside the map, each a widget that shows what
// it is given: the Types tab (the space by type of file and by extension)
// and the Changes tab (what grew, shrank, came or went since an older scan).

#include "core/measure/FolderTree.h"
#include "core/scan/TreeDiff.h"
#include "core/settings/Settings.h"

#include <QTreeWidget>

#include <string>

class TypesView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TypesView(QWidget* parent = nullptr);
    // The types of `tree`'s files, the eight largest extensions of each, by
    // `figure` at `sizeIndex`; the largest share first.
    void show(const FolderTree& tree, size_t sizeIndex, Figure figure, const NumberOptions& numbers);
};

class ChangesView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ChangesView(QWidget* parent = nullptr);
    // The rows of a comparison of the folder at `root`, grown red and shrunk
    // green, each path below the root (the whole path as its tooltip).
    void show(const DisplayedChanges& shown, const std::string& root, const NumberOptions& numbers);
};
