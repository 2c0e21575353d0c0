// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The breakdown's Map tab: the treemap of one folder with the bar above it
// (Up, the folder's path, the cluster size when a tree holds several) and
// the legend of its colours below.

#include "core/measure/FolderTree.h"
#include "core/measure/Treemap.h"
#include "core/settings/Settings.h"
#include "ui/breakdown/MapColours.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class TreemapView;

class MapPane : public QWidget {
    Q_OBJECT
public:
    explicit MapPane(QWidget* parent = nullptr);
    TreemapView* treemap() const { return map; }

    // A tree to show from its root: the map, and the cluster sizes it was
    // measured at to choose from.
    void setTree(std::shared_ptr<const FolderTree> tree, size_t sizeIndex, const NumberOptions& numbers);
    // The folder the map shows, nothing outlined, its path above.
    void showFolder(uint32_t node);
    // An item outlined inside its folder's map (a folder's is its parent's,
    // a file's the folder it lies in), the map moving only when the item is
    // not drawn already.
    void outline(MapKey key);
    // The parent of the folder shown.
    void goUp();
    void setColouring(Colouring colouring);
    // The cluster size the figures are at, chosen for the user.
    void chooseClusterSize(size_t sizeIndex);

signals:
    void clusterSizeChosen(size_t sizeIndex);
    // Up went from `node` to its parent.
    void wentUpFrom(uint32_t node);

private:
    std::shared_ptr<const FolderTree> tree;
    TreemapView* map;
    MapLegend* legend;
    QPushButton* upButton;
    QLabel* folderLabel;
    QLabel* clusterSizeLabel;
    QComboBox* clusterSizeList;
};
