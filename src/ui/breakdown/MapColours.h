// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The treemap's colours, one place for the map and its legend: by file
// type, by slack, by growth since the last scan, each lighter or darker to
// suit the palette.

#include "core/measure/FileTypes.h"
#include "core/measure/Treemap.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <optional>

enum class Colouring { Type, Slack, Age, Growth };

// A rectangle's fill: by slack, a hue for its kind drawn toward red by its
// slack share (0 to 1); by type, the file type's hue (a folder's: the type
// that holds at least half of it, `folderType`). Lighter or darker to suit
// the palette. The legend uses the same.
QColor mapColour(const MapItem& item, Colouring colouring, const QPalette& palette,
                 std::optional<FileType> folderType = std::nullopt);
QColor typeColour(FileType type, const QPalette& palette);
QColor slackColour(MapItem::Kind kind, double slackShare, const QPalette& palette);
// By growth since the last scan: red the more of a rectangle is new since,
// green the more it shrank (`share`: growth over the larger of before and
// after, -1 to 1), grey when unchanged.
QColor growthColour(double share, const QPalette& palette);
// By age: how long ago a rectangle last changed (a folder: its newest
// file), light for today and darker the older, on a scale that spreads the
// first days, months and years alike (`age`: 0 now, 1 ten years or more);
// grey when not known (below 0).
QColor ageColour(double age, const QPalette& palette);
// Where `seconds` ago lies on that scale.
double ageOnScale(int64_t secondsAgo);
// A type's name as the window shows it ("Pictures").
QString typeName(FileType type);
// The key to the colours: the types (or the kinds and the slack share from
// none to all).
class MapLegend : public QWidget {
    Q_OBJECT
public:
    explicit MapLegend(QWidget* parent = nullptr);
    void setColouring(Colouring colouring);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the swatches out in `width`; gives the height used.
    int layout(int width, QPainter* painter) const;
    Colouring colouring = Colouring::Type;
};
