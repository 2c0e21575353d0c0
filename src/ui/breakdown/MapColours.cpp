// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/MapColours.h"
#include "ui/breakdown/TreemapView.h"
#include "ui/widgets/Readability.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Chooses the treemap's colours by type, slack, growth or age, and draws the legend from the same
// functions. The colour functions take one set of numbers for dark palettes and another for light
// ones; slack and growth then blend two end colours with mix(). It works on red, green and blue
// separately, so 100 and 200 at t = 0.25 give 125, and its callers keep t within 0 to 1 because a
// channel could otherwise leave its range. MapLegend stores the chosen colouring, and one layout
// routine serves both for measuring its height and for painting.
QColor mix(const QColor& a, const QColor& b, double t)
{
    const auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

}   // namespace

// A free function has no tr() of its own, so the names are translated in TreemapView's context.
// Values without a case of their own are named "Other".
QString typeName(FileType type)
{
    switch (type) {
    case FileType::Pictures:
        return TreemapView::tr("Pictures");
    case FileType::Video:
        return TreemapView::tr("Video");
    case FileType::Audio:
        return TreemapView::tr("Audio");
    case FileType::Archives:
        return TreemapView::tr("Archives and disk images");
    case FileType::Documents:
        return TreemapView::tr("Documents");
    case FileType::Code:
        return TreemapView::tr("Code");
    case FileType::Programs:
        return TreemapView::tr("Programs and libraries");
    case FileType::Packages:
        return TreemapView::tr("Packages, caches and build output");
    default:
        return TreemapView::tr("Other");
    }
}

QColor slackColour(MapItem::Kind kind, double slackShare, const QPalette& palette)
{
    const bool dark = isDarkPalette(palette);
    const int lightness = dark ? 92 : 178;
    int hue = 212, saturation = dark ? 95 : 120;   // folders: blue
    if (kind == MapItem::Kind::File)
        hue = 150;   // files: green
    else if (kind == MapItem::Kind::OtherFiles)
        hue = 40, saturation = 25;   // the rest of a folder's files: a greyish sand
    const QColor base = QColor::fromHsl(hue, saturation, lightness);
    const QColor waste = QColor::fromHsl(4, dark ? 170 : 200, dark ? 100 : 150);
    // Without the clamp, a share outside 0 to 1 would carry the colour past the ends of the blend;
    // now 1.2 looks the same as 1.
    return mix(base, waste, std::clamp(slackShare, 0.0, 1.0));
}

QColor growthColour(double share, const QPalette& palette)
{
    const bool dark = isDarkPalette(palette);
    const QColor still = QColor::fromHsl(0, 0, dark ? 96 : 200);
    const QColor grew = QColor::fromHsl(0, dark ? 150 : 190, dark ? 100 : 150);
    const QColor shrank = QColor::fromHsl(130, dark ? 110 : 140, dark ? 90 : 150);
    share = std::clamp(share, -1.0, 1.0);
    // The sign picks the end colour and the size says how far to go from grey: -0.3 is 30% of the
    // way to green.
    return share >= 0 ? mix(still, grew, share) : mix(still, shrank, -share);
}

double ageOnScale(int64_t secondsAgo)
{
    constexpr double kTenYears = 10 * 365.25;
    // A time in the future gives a negative age, which counts as now. The result is thus 0 or more
    // and cannot be mistaken for the "not known" value below 0.
    const double days = std::max<double>(0, static_cast<double>(secondsAgo) / 86400);
    // The logarithm of days plus one, over that of ten years: 30 days give about 0.42, a year
    // 0.72, three years 0.85. Adding one makes 0 days come out as 0.
    return std::min(1.0, std::log1p(days) / std::log1p(kTenYears));
}

QColor ageColour(double age, const QPalette& palette)
{
    const bool dark = isDarkPalette(palette);
    // This has to come before the clamp, which would turn -1 into 0 and paint an unknown age as
    // changed just now.
    if (age < 0)
        return QColor::fromHsl(0, 0, dark ? 70 : 215);
    // One hue, blue, from pale (changed now) to deep (ten years and more);
    // on a dark palette the old ones fade toward the background instead.
    age = std::clamp(age, 0.0, 1.0);
    // Lightness runs from 215 down to 65 on a light palette and from 170 down to 60 on a dark one.
    // A month, at 0.42, gives about 152 and 124.
    const int lightness =
        dark ? static_cast<int>(std::lround(170 - 110 * age)) : static_cast<int>(std::lround(215 - 150 * age));
    return QColor::fromHsl(215, dark ? 90 : 120, lightness);
}

QColor typeColour(FileType type, const QPalette& palette)
{
    // Hues far apart for the types people hunt most (video, archives,
    // packages); other files a quiet grey.
    static constexpr int hues[kFileTypeCount] = {300, 0, 265, 30, 200, 120, 55, 170, 0};
    const bool dark = isDarkPalette(palette);
    if (type == FileType::Other)
        return QColor::fromHsl(0, 0, dark ? 96 : 190);
    // The type's numeric value is the index, so the table has to keep the order of FileType and
    // have an entry for each type. The entry for Other goes unread, as that type has returned
    // above.
    return QColor::fromHsl(hues[static_cast<size_t>(type)], dark ? 110 : 150, dark ? 90 : 170);
}

QColor mapColour(const MapItem& item, Colouring colouring, const QPalette& palette, std::optional<FileType> folderType)
{
    // Slack is the one colouring with its own branch and any other goes by type, so age and growth
    // colours come from calling ageColour() and growthColour() directly.
    if (colouring == Colouring::Slack)
        return slackColour(item.kind, item.slackShare(), palette);
    // The item's type is a plain number, held to the last type so that it cannot index past the
    // hue table.
    if (item.kind == MapItem::Kind::File)
        return typeColour(static_cast<FileType>(std::min<size_t>(item.type, kFileTypeCount - 1)), palette);
    if (item.kind == MapItem::Kind::OtherFiles)
        return slackColour(MapItem::Kind::OtherFiles, 0, palette);
    // A folder without a leading type takes the plain folder blue, which the legend shows as
    // "Folder of mixed types".
    return folderType ? typeColour(*folderType, palette) : slackColour(MapItem::Kind::Folder, 0, palette);
}

MapLegend::MapLegend(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MapLegend::setColouring(Colouring chosen)
{
    // Stored before the height is asked for, since layout() reads it: each colouring has its own
    // swatches and may need a different number of lines.
    colouring = chosen;
    setFixedHeight(heightForWidth(width()));
    update();
}

// Setting the height here can cause another resize, but the width stays the same and gives the
// same height, so it settles.
void MapLegend::resizeEvent(QResizeEvent* event)
{
    // As many lines as the swatches take at this width.
    setFixedHeight(heightForWidth(width()));
    QWidget::resizeEvent(event);
}

QSize MapLegend::sizeHint() const
{
    return {16 * fontMetrics().height(), heightForWidth(width() > 0 ? width() : 400)};
}

int MapLegend::heightForWidth(int width) const
{
    return layout(width, nullptr);
}

// With a null painter this just measures. Positions must advance in the same way with and without
// one, or the height set would not fit what is painted.
int MapLegend::layout(int width, QPainter* painter) const
{
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    int x = 2, top = 2;
    const auto swatch = [&](const QColor& colour, const QString& name) {
        const int room = line + metrics.horizontalAdvance(name) + line;
        if (x > 2 && x + room > width) {
            x = 2;
            top += line + 4;
        }
        if (painter != nullptr) {
            painter->fillRect(QRect(x, top + 2, line - 4, line - 4), colour);
            painter->drawText(QPoint(x + line, top + metrics.ascent()), name);
        }
        x += room;
    };
    if (colouring == Colouring::Age) {
        constexpr int64_t kDay = 86400;
        swatch(ageColour(ageOnScale(0), palette()), tr("Today"));
        swatch(ageColour(ageOnScale(30 * kDay), palette()), tr("A month ago"));
        swatch(ageColour(ageOnScale(365 * kDay), palette()), tr("A year ago"));
        swatch(ageColour(ageOnScale(3 * 365 * kDay), palette()), tr("Three years"));
        // The two ends are given straight on the scale: 1 for the oldest, -1 for the grey of an
        // unknown age.
        swatch(ageColour(1, palette()), tr("Ten years or more"));
        swatch(ageColour(-1, palette()), tr("Not known"));
        return top + line + 4;
    }
    if (colouring == Colouring::Growth) {
        swatch(growthColour(1, palette()), tr("New since last time"));
        swatch(growthColour(0.3, palette()), tr("Grew"));
        swatch(growthColour(0, palette()), tr("Unchanged"));
        swatch(growthColour(-0.3, palette()), tr("Shrank"));
        return top + line + 4;
    }
    if (colouring == Colouring::Type) {
        // Counts on the types' values running from 0 without gaps.
        for (size_t type = 0; type < kFileTypeCount; ++type)
            swatch(typeColour(static_cast<FileType>(type), palette()), typeName(static_cast<FileType>(type)));
        swatch(slackColour(MapItem::Kind::Folder, 0, palette()), tr("Folder of mixed types"));
        return top + line + 4;
    }
    swatch(slackColour(MapItem::Kind::Folder, 0, palette()), tr("Folder"));
    swatch(slackColour(MapItem::Kind::File, 0, palette()), tr("File"));
    swatch(slackColour(MapItem::Kind::OtherFiles, 0, palette()), tr("Other files"));
    // The slack scale: from none of a rectangle's disk use wasted to all of it.
    x = 2;
    top += line + 4;
    if (painter != nullptr) {
        const QString none = tr("Slack: none");
        const QString all = tr("all");
        painter->drawText(QPoint(x, top + metrics.ascent()), none);
        x += metrics.horizontalAdvance(none) + 6;
        // The bar takes what the two labels leave, but at least 20 pixels in a narrow widget and
        // at most 16 line heights in a wide one.
        const int barWidth = std::clamp(width - x - metrics.horizontalAdvance(all) - 10, 20, 16 * line);
        const QRect bar(x, top + 2, barWidth, line - 4);
        QLinearGradient gradient(bar.topLeft(), bar.topRight());
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0})
            gradient.setColorAt(t, slackColour(MapItem::Kind::Folder, t, palette()));
        painter->fillRect(bar, gradient);
        painter->drawText(QPoint(bar.right() + 6, top + metrics.ascent()), all);
    }
    return top + line + 4;
}

void MapLegend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    layout(width(), &painter);
}
