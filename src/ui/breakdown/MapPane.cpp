// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/MapPane.h"
#include "ui/breakdown/TreemapView.h"

#include "core/format/SizeFormatter.h"
#include "ui/widgets/NumberText.h"
#include "ui/widgets/PathText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

// Shows one folder of a tree as a treemap, with a bar for going up and choosing the cluster size
// above it and the legend below. The map knows which folder is shown, and the pane asks it instead
// of keeping a second copy. setTree() has to come first, as the other steps read the tree without
// checking for null, and showFolder() after it, since setTree() leaves the path and the Up button
// as they were. Choosing a size and going up are reported by signals.
MapPane::MapPane(QWidget* parent)
    : QWidget(parent), map(new TreemapView), legend(new MapLegend),
      upButton(new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), tr("&Up"))), folderLabel(new QLabel),
      clusterSizeLabel(new QLabel(tr("Cluster &size:"))), clusterSizeList(new QComboBox)
{
    map->setObjectName("treemap");
    map->setAccessibleName(tr("Treemap"));
    map->setAccessibleDescription(tr("The shown folder's subfolders and files as rectangles sized by the figure "
                                     "chosen, nested; arrow keys move, Enter opens, Backspace goes up"));
    legend->setObjectName("mapLegend");
    legend->setAccessibleName(tr("Legend of the treemap's colours"));
    upButton->setObjectName("upButton");
    upButton->setAccessibleName(tr("Up to the parent folder"));
    upButton->setToolTip(tr("Show the parent folder in the treemap (Backspace)"));
    folderLabel->setObjectName("mapFolderLabel");
    folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // All six sizes measured (or read from a scan): the figures are at the
    // one chosen here; hidden with one size.
    clusterSizeList->setObjectName("clusterSizeList");
    clusterSizeLabel->setBuddy(clusterSizeList);
    clusterSizeList->setAccessibleName(tr("Cluster size"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(upButton);
    bar->addWidget(folderLabel, 1);
    bar->addWidget(clusterSizeLabel);
    bar->addWidget(clusterSizeList);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(map, 1);
    layout->addWidget(legend);

    connect(upButton, &QPushButton::clicked, this, &MapPane::goUp);
    connect(clusterSizeList, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An emptied list reports index -1, which would become a huge number as size_t.
        if (index >= 0)
            emit clusterSizeChosen(static_cast<size_t>(index));
    });
}

void MapPane::setTree(std::shared_ptr<const FolderTree> shown, size_t sizeIndex, const NumberOptions& numbers)
{
    tree = std::move(shown);
    {
        // Clearing and refilling the list changes its current index, which would otherwise be
        // announced as a size the user chose. The block ends with these braces.
        const QSignalBlocker quiet(clusterSizeList);
        clusterSizeList->clear();
        const SizeFormatter formatter = formatterFor(numbers);
        for (uint32_t size : tree->clusterSizes)
            clusterSizeList->addItem(QString::fromStdString(formatter.formatSize(size, true, false)));
        clusterSizeList->setCurrentIndex(static_cast<int>(sizeIndex));
        const bool several = tree->clusterSizes.size() > 1;
        clusterSizeList->setVisible(several);
        clusterSizeLabel->setVisible(several);
    }
    map->setTree(tree, sizeIndex, numbers);
}

void MapPane::showFolder(uint32_t node)
{
    map->setFolder(node);
    map->setHighlighted(kNoKey);
    upButton->setEnabled(node != 0);
    folderLabel->setText(pathText(tree->pathOf(node)));
}

void MapPane::outline(MapKey key)
{
    const bool file = isFileKey(key);
    const uint32_t node = file ? tree->files[fileOfKey(key)].parent : static_cast<uint32_t>(key);
    // The shown folder is the map's whole area and not an item inside it, so choosing it just
    // clears the outline.
    if (!file && node == map->folder()) {
        map->setHighlighted(kNoKey);
        return;
    }
    const uint32_t parent = file ? node : tree->nodes[node].parent;
    // Already in view in the nested map: nothing moves.
    const std::vector<NestedTile>& tiles = map->tiles();
    const bool drawn =
        std::any_of(tiles.begin(), tiles.end(), [key](const NestedTile& t) { return keyOf(t.item) == key; });
    // Whether the item is drawn was worked out above from the present tiles, before the map may
    // change folder here.
    if (!drawn && parent != map->folder())
        showFolder(parent);
    // This has to follow showFolder(), which clears the outline.
    map->setHighlighted(key);
}

void MapPane::goUp()
{
    // Kept before the map moves, because the signal names the folder that was left and not the one
    // now shown.
    const uint32_t shown = map->folder();
    if (shown == 0)
        return;
    showFolder(tree->nodes[shown].parent);
    emit wentUpFrom(shown);
}

void MapPane::setColouring(Colouring colouring)
{
    map->setColouring(colouring);
    legend->setColouring(colouring);
}

void MapPane::chooseClusterSize(size_t sizeIndex)
{
    // Signals are not blocked here: a size other than the current one is announced through
    // clusterSizeChosen() as if picked by hand, while the same size announces nothing.
    clusterSizeList->setCurrentIndex(static_cast<int>(sizeIndex));
}
