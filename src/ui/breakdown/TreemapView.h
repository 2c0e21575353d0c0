// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of where the space goes: one folder's subfolders and largest
// files as squarified rectangles sized by disk use, tinted by how much of
// each is slack (cluster rounding's waste). Click picks a folder, double-click
// opens it; the window keeps the tree beside it in step. The geometry is the
// core's (Treemap.h); this only paints it and answers the mouse.

#include "core/measure/FolderTree.h"
#include "core/measure/Treemap.h"
#include "core/settings/Settings.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

// A rectangle's fill: a hue for its kind, drawn toward red by its slack share
// (0 to 1), lighter or darker to suit the palette. The legend uses the same.
QColor mapColour(MapItem::Kind kind, double slackShare, const QPalette& palette);

class TreemapView : public QWidget {
    Q_OBJECT
public:
    explicit TreemapView(QWidget* parent = nullptr);

    void setTree(std::shared_ptr<const FolderTree> tree, size_t sizeIndex, const NumberOptions& numbers);
    void setSizeIndex(size_t sizeIndex);
    // The folder shown, and the one of its subfolders outlined.
    void setFolder(uint32_t node);
    uint32_t folder() const { return shown; }
    void setHighlighted(std::optional<uint32_t> node);
    // What is drawn, in the widget's pixels, for the tests.
    struct Tile {
        MapItem item;
        PixelRect rect;
    };
    const std::vector<Tile>& tiles() const;

signals:
    void folderClicked(uint32_t node);
    void folderOpened(uint32_t node);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    const Tile* tileAt(const QPoint& pos) const;
    QString describe(const MapItem& item) const;
    void invalidate();

    std::shared_ptr<const FolderTree> tree;
    size_t size = 0;
    NumberOptions numbers;
    uint32_t shown = 0;
    std::optional<uint32_t> highlighted;
    mutable std::vector<Tile> laidOut;
    mutable bool stale = true;
};

// The key to the colours: the kinds, and the slack share from none to all.
class MapLegend : public QWidget {
    Q_OBJECT
public:
    explicit MapLegend(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
