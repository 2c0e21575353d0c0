// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of where the space goes: a folder's subfolders and files as
// squarified rectangles sized by the figure chosen, several levels at once
// (each large folder framed, its name in a band, its own items inside),
// coloured by file type or tinted by how much of each is slack (cluster
// rounding's waste). Click picks, double-click or Enter opens a folder, the
// arrow keys move between neighbours, the Menu key asks for the item's menu;
// every top-level rectangle is an accessible child. The geometry is the
// core's (Treemap.h); this only paints it and answers the mouse and keys.

#include "core/measure/FileTypes.h"
#include "core/measure/FolderTree.h"
#include "core/measure/Treemap.h"
#include "core/settings/Settings.h"
#include "ui/breakdown/MapColours.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class TreemapView : public QWidget {
    Q_OBJECT
public:
    explicit TreemapView(QWidget* parent = nullptr);

    void setTree(std::shared_ptr<const FolderTree> tree, size_t sizeIndex, const NumberOptions& numbers);
    void setSizeIndex(size_t sizeIndex);
    void setFigure(Figure figure);
    void setColouring(Colouring colouring);
    // Each item's growth since the last scan, by key (Colouring::Growth);
    // none: every item unchanged.
    void setGrowth(std::shared_ptr<const std::unordered_map<MapKey, int64_t>> growth);
    // The folder shown, and the item outlined.
    void setFolder(uint32_t node);
    uint32_t folder() const { return shown; }
    void setHighlighted(MapKey key);
    MapKey highlightedKey() const { return highlighted; }
    // What is drawn, in the widget's pixels, parents before their items.
    const std::vector<NestedTile>& tiles() const;
    // The top-level tile the keyboard is on; -1 for none.
    int focusedTile() const;
    // A tile's description, as its tooltip and accessible text give it.
    QString describe(const MapItem& item) const;
    QString itemName(const MapItem& item) const;
    // Counts the layouts made: a tile's place means nothing across them.
    quint64 layoutGeneration() const { return generation; }

signals:
    void itemClicked(MapKey key);
    void folderOpened(uint32_t node);
    // The item's menu, asked for at `globalPos` (right-click, Menu key).
    void menuRequested(MapKey key, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The deepest tile under a point, and the top-level one holding it.
    int tileAt(const QPoint& pos) const;
    int topLevelOf(int tile) const;
    // The type that holds at least half of a folder, by the figure shown.
    std::optional<FileType> mainTypeOf(uint32_t node) const;
    void moveFocus(int dx, int dy);
    void setFocusTile(int tile);
    void invalidate();

    std::shared_ptr<const FolderTree> tree;
    size_t size = 0;
    Figure figure = Figure::DiskUse;
    Colouring colouring = Colouring::Type;
    std::shared_ptr<const std::unordered_map<MapKey, int64_t>> growthByKey;
    // An item's growth over the larger of its figure before and now.
    double growthShare(const MapItem& item) const;
    // How long ago an item last changed, on the map's age scale; below 0
    // when not known.
    double ageOf(const MapItem& item) const;
    NumberOptions numbers;
    uint32_t shown = 0;
    MapKey highlighted = kNoKey;
    MapKey focusKey = kNoKey;   // the keyboard's item, kept across a new layout
    mutable std::vector<NestedTile> laidOut;
    mutable std::vector<TypeAmounts> folderTypes;   // by node, made when first asked
    mutable bool stale = true;
    mutable quint64 generation = 1;
};
