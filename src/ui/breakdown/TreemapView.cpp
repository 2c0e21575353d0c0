// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/TreemapView.h"
#include "ui/widgets/PathText.h"

#include "core/format/SizeFormatter.h"

#include <QFile>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {
bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    const auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

QString itemName(const MapItem& item)
{
    if (item.kind == MapItem::Kind::OtherFiles)
        return item.files == 1 ? TreemapView::tr("1 other file")
                               : TreemapView::tr("%1 other files").arg(QString::number(item.files));
    return pathText(item.name);
}
}   // namespace

QColor mapColour(MapItem::Kind kind, double slackShare, const QPalette& palette)
{
    const bool dark = isDark(palette);
    const int lightness = dark ? 92 : 178;
    int hue = 212, saturation = dark ? 95 : 120;   // folders: blue
    if (kind == MapItem::Kind::File)
        hue = 150;   // files: green
    else if (kind == MapItem::Kind::OtherFiles)
        hue = 40, saturation = 25;   // the rest of a folder's files: a greyish sand
    const QColor base = QColor::fromHsl(hue, saturation, lightness);
    const QColor waste = QColor::fromHsl(4, dark ? 170 : 200, dark ? 100 : 150);
    return mix(base, waste, std::clamp(slackShare, 0.0, 1.0));
}

TreemapView::TreemapView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(200, 150);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TreemapView::setTree(std::shared_ptr<const FolderTree> folders, size_t sizeIndex, const NumberOptions& options)
{
    tree = std::move(folders);
    size = sizeIndex;
    numbers = options;
    shown = 0;
    highlighted.reset();
    invalidate();
}

void TreemapView::setSizeIndex(size_t sizeIndex)
{
    size = sizeIndex;
    invalidate();
}

void TreemapView::setFolder(uint32_t node)
{
    if (!tree || node >= tree->nodes.size() || node == shown)
        return;
    shown = node;
    invalidate();
}

void TreemapView::setHighlighted(std::optional<uint32_t> node)
{
    if (node == highlighted)
        return;
    highlighted = node;
    update();
}

void TreemapView::invalidate()
{
    stale = true;
    update();
}

const std::vector<TreemapView::Tile>& TreemapView::tiles() const
{
    if (!stale)
        return laidOut;
    laidOut.clear();
    stale = false;
    if (!tree || tree->nodes.empty())
        return laidOut;
    std::vector<MapItem> items = mapItems(*tree, shown, size);
    std::vector<uint64_t> weights;
    weights.reserve(items.size());
    for (const MapItem& item : items)
        weights.push_back(item.diskUse);
    const std::vector<MapRect> rects =
        squarify(weights, MapRect{0, 0, static_cast<double>(width()), static_cast<double>(height())});
    laidOut.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        laidOut.push_back({std::move(items[i]), toPixels(rects[i])});
    return laidOut;
}

const TreemapView::Tile* TreemapView::tileAt(const QPoint& pos) const
{
    for (const Tile& tile : tiles())
        if (pos.x() >= tile.rect.left && pos.x() < tile.rect.right && pos.y() >= tile.rect.top &&
            pos.y() < tile.rect.bottom)
            return &tile;
    return nullptr;
}

QString TreemapView::describe(const MapItem& item) const
{
    const SizeFormatter formatter = formatterFor(numbers);
    const bool base1024 = numbers.kilo1024();
    const auto sizeText = [&](uint64_t bytes) {
        return QString::fromStdString(formatter.formatSize(bytes, base1024, true));
    };
    const double share = 100 * item.slackShare();
    QString text = itemName(item) + "\n";
    text += tr("Disk Use: %1").arg(sizeText(item.diskUse)) + "\n";
    text += tr("Size: %1").arg(sizeText(item.totalBytes)) + "\n";
    text += tr("Slack: %1 (%2%)").arg(sizeText(item.slack()), QString::fromStdString(formatter.formatDecimal(share)));
    if (item.kind != MapItem::Kind::File)
        text += "\n" + tr("Files: %1").arg(QString::fromStdString(formatter.formatCount64(item.files)));
    return text;
}

void TreemapView::resizeEvent(QResizeEvent* event)
{
    stale = true;
    QWidget::resizeEvent(event);
}

void TreemapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    const std::vector<Tile>& drawn = tiles();
    if (drawn.empty()) {
        painter.setPen(colours.color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter, tr("Nothing here takes disk space."));
        return;
    }
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    const SizeFormatter formatter = formatterFor(numbers);
    for (const Tile& tile : drawn) {
        if (tile.rect.width() < 1 || tile.rect.height() < 1)
            continue;
        const QRect area(tile.rect.left, tile.rect.top, tile.rect.width(), tile.rect.height());
        const QColor fill = mapColour(tile.item.kind, tile.item.slackShare(), colours);
        // One pixel of the background between neighbours shows the edges.
        const QRect inner = area.adjusted(0, 0, area.width() > 2 ? -1 : 0, area.height() > 2 ? -1 : 0);
        painter.fillRect(inner, fill);
        // A label only where a few characters of it fit.
        if (area.width() >= metrics.horizontalAdvance(QStringLiteral("abcdef")) + 8 && area.height() >= line + 4) {
            painter.setPen(fill.lightness() > 140 ? QColor(20, 20, 20) : QColor(245, 245, 245));
            const QRect text = inner.adjusted(4, 2, -4, -2);
            QString label = metrics.elidedText(itemName(tile.item), Qt::ElideMiddle, text.width());
            if (text.height() >= 2 * line)
                label += "\n" +
                    metrics.elidedText(
                        QString::fromStdString(formatter.formatSize(tile.item.diskUse, numbers.kilo1024(), true)),
                        Qt::ElideRight, text.width());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, label);
        }
    }
    if (highlighted)
        for (const Tile& tile : drawn)
            if (tile.item.kind == MapItem::Kind::Folder && tile.item.node == *highlighted) {
                painter.setPen(QPen(colours.color(QPalette::Highlight), 3));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(
                    QRect(tile.rect.left + 1, tile.rect.top + 1, tile.rect.width() - 3, tile.rect.height() - 3));
            }
}

void TreemapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (const Tile* tile = tileAt(event->position().toPoint()); tile && tile->item.kind == MapItem::Kind::Folder)
            emit folderClicked(tile->item.node);
    QWidget::mousePressEvent(event);
}

void TreemapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (const Tile* tile = tileAt(event->position().toPoint()); tile && tile->item.kind == MapItem::Kind::Folder)
            emit folderOpened(tile->item.node);
    QWidget::mouseDoubleClickEvent(event);
}

bool TreemapView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const Tile* tile = tileAt(help->pos()))
            QToolTip::showText(help->globalPos(), describe(tile->item), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

MapLegend::MapLegend(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize MapLegend::sizeHint() const
{
    // Two lines: the kinds, then the slack scale.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(tr("Folder") + tr("File") + tr("Other files")) + 7 * metrics.height(),
            2 * metrics.height() + 8};
}

void MapLegend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    int x = 2, top = 2;
    painter.setPen(palette().color(QPalette::WindowText));
    const auto swatch = [&](MapItem::Kind kind, const QString& name) {
        painter.fillRect(QRect(x, top + 2, line - 4, line - 4), mapColour(kind, 0, palette()));
        x += line;
        painter.drawText(QPoint(x, top + metrics.ascent()), name);
        x += metrics.horizontalAdvance(name) + line;
    };
    swatch(MapItem::Kind::Folder, tr("Folder"));
    swatch(MapItem::Kind::File, tr("File"));
    swatch(MapItem::Kind::OtherFiles, tr("Other files"));
    // The slack scale: from none of a rectangle's disk use wasted to all of it.
    x = 2;
    top += line + 4;
    const QString none = tr("Slack: none");
    const QString all = tr("all");
    painter.drawText(QPoint(x, top + metrics.ascent()), none);
    x += metrics.horizontalAdvance(none) + 6;
    const int barWidth = std::clamp(width() - x - metrics.horizontalAdvance(all) - 10, 20, 16 * line);
    const QRect bar(x, top + 2, barWidth, line - 4);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0})
        gradient.setColorAt(t, mapColour(MapItem::Kind::Folder, t, palette()));
    painter.fillRect(bar, gradient);
    painter.drawText(QPoint(bar.right() + 6, top + metrics.ascent()), all);
}
