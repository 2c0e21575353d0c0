// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/TreemapView.h"
#include "ui/widgets/PathText.h"
#include "ui/widgets/Readability.h"

#include "core/format/SizeFormatter.h"
#include "core/measure/AgeAndOwners.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {
// The top-level tiles, in drawing order: what the keyboard and a screen
// reader move between.
std::vector<int> topLevel(const std::vector<NestedTile>& tiles)
{
    // Holds places in `tiles`, not items, so the result is good only for the layout it was made
    // from.
    std::vector<int> top;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].depth == 0)
            top.push_back(static_cast<int>(i));
    return top;
}

// The top-level tiles the keyboard stops at: a folder's or a file's, not
// the "other files" together, which the tree has no line for.
std::vector<int> keyboardStops(const std::vector<NestedTile>& tiles)
{
    std::vector<int> stops = topLevel(tiles);
    // The tiles without a key go; the others keep their drawing order, so the first stop is also
    // the first one drawn.
    std::erase_if(stops, [&tiles](int tile) { return keyOf(tiles[static_cast<size_t>(tile)].item) == kNoKey; });
    return stops;
}

// One rectangle of the map, as a screen reader sees it: a list item named
// by the item, its figures as its description.
class TileAccessible : public QAccessibleInterface {
public:
    // Keeps a place in tiles(), which may be another item's after a new layout.
    // TreemapAccessible::child() therefore discards these objects when the layout generation has
    // changed.
    TileAccessible(TreemapView* view, int tile) : map(view), index(tile) { }
    bool isValid() const override { return map != nullptr && index < static_cast<int>(map->tiles().size()); }
    // A tile is only a rectangle in the map's list, with no QObject behind it; parent() is what
    // ties it to the widget.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return map->window()->windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(map); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const MapItem& item = map->tiles()[static_cast<size_t>(index)].item;
        if (t == QAccessible::Name)
            return map->itemName(item);
        if (t == QAccessible::Description)
            return map->describe(item);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Tile rectangles are in the widget's pixels, while accessibility wants screen
        // coordinates, hence the mapping of the corner.
        const PixelRect& r = map->tiles()[static_cast<size_t>(index)].rect;
        return QRect(map->mapToGlobal(QPoint(r.left, r.top)), QSize(r.width(), r.height()));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        // The map remembers its keyboard tile while another widget has the focus, so both
        // conditions are needed.
        state.focused = map->hasFocus() && map->focusedTile() == index;
        return state;
    }

private:
    TreemapView* map;
    int index;
};

// The map as a list of its top-level tiles. A child's number is its position among those, not its
// place in tiles(): with depths 0, 1, 1, 0, child 1 is tile 3. setFocusTile() counts the same way
// when it reports the focus, and the two must stay in step.
class TreemapAccessible : public QAccessibleWidget {
public:
    explicit TreemapAccessible(TreemapView* view) : QAccessibleWidget(view, QAccessible::List) { }
    ~TreemapAccessible() override { forget(); }
    TreemapView* map() const { return static_cast<TreemapView*>(widget()); }
    int childCount() const override { return static_cast<int>(topLevel(map()->tiles()).size()); }
    QAccessibleInterface* child(int i) const override
    {
        // Asked for before the generation is compared below: tiles() may lay the map out anew, and
        // that raises the generation.
        const std::vector<int> top = topLevel(map()->tiles());
        if (i < 0 || i >= static_cast<int>(top.size()))
            return nullptr;
        // Each tile's interface is made once per layout and kept in Qt's
        // registry until the layout changes.
        if (generation != map()->layoutGeneration()) {
            forget();
            generation = map()->layoutGeneration();
        }
        // New places are filled with 0, which stands for a tile whose interface is not registered
        // yet; ids already given stay as they are.
        ids.resize(top.size(), 0);
        QAccessible::Id& id = ids[static_cast<size_t>(i)];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(new TileAccessible(map(), top[static_cast<size_t>(i)]));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Searches only the interfaces child() has already made; it creates none, and an unknown
        // one gives -1.
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] != 0 && QAccessible::accessibleInterface(ids[i]) == child)
                return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        const int focused = map()->focusedTile();
        const std::vector<int> top = topLevel(map()->tiles());
        const auto found = std::find(top.begin(), top.end(), focused);
        // Goes through child(), so the focused tile's interface is registered on demand like the
        // others.
        return found == top.end() ? nullptr : child(static_cast<int>(found - top.begin()));
    }

private:
    // Deleting by id destroys the interface as well as its registration, so a pointer got earlier
    // from child() must not be used after this.
    void forget() const
    {
        for (QAccessible::Id id : ids)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        ids.clear();
    }
    mutable std::vector<QAccessible::Id> ids;
    // Starts at 0 while the view's own counter starts at 1, so the first child() call always takes
    // the view's number.
    mutable quint64 generation = 0;
};

QAccessibleInterface* treemapAccessible(const QString& className, QObject* object)
{
    // Null for other classes leaves them to Qt's other accessibility factories.
    if (className == QLatin1String("TreemapView") && object->isWidgetType())
        return new TreemapAccessible(static_cast<TreemapView*>(object));
    return nullptr;
}
}   // namespace

std::optional<FileType> TreemapView::mainTypeOf(uint32_t node) const
{
    if (!tree || tree->files.empty())
        return std::nullopt;
    // The table has one entry per node, and invalidate() empties it, so a differing size means it
    // has yet to be made for this tree, size and figure. It is built for all folders at once, then
    // only looked up.
    if (folderTypes.size() != tree->nodes.size())
        folderTypes = typeAmountsByFolder(*tree, size, figure);
    return node < folderTypes.size() ? mainType(folderTypes[node]) : std::nullopt;
}

TreemapView::TreemapView(QWidget* parent) : QWidget(parent)
{
    // A static's initialiser runs once, so the factory is installed with the first map and not
    // again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(treemapAccessible);
        return true;
    }();
    (void)installed;
    setMinimumSize(200, 150);
    // Qt then leaves the background alone, which holds only as long as paintEvent() fills the
    // whole widget before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void TreemapView::setTree(std::shared_ptr<const FolderTree> folders, size_t sizeIndex, const NumberOptions& options)
{
    tree = std::move(folders);
    size = sizeIndex;
    numbers = options;
    // Node numbers and keys belong to one tree, so the folder shown, the outline and the
    // keyboard's item cannot be carried over. Figure, colouring and growth stay as set.
    shown = 0;
    highlighted = focusKey = kNoKey;
    invalidate();
}

void TreemapView::setSizeIndex(size_t sizeIndex)
{
    size = sizeIndex;
    // The size index decides both the areas of the tiles and each folder's main type, so a repaint
    // alone would show the old ones.
    invalidate();
}

void TreemapView::setFigure(Figure chosen)
{
    figure = chosen;
    invalidate();
}

void TreemapView::setColouring(Colouring chosen)
{
    // Colours are chosen while painting and do not move any rectangle, so the layout and its
    // generation are kept.
    colouring = chosen;
    update();
}

void TreemapView::setGrowth(std::shared_ptr<const std::unordered_map<MapKey, int64_t>> growth)
{
    growthByKey = std::move(growth);
    update();
}

double TreemapView::ageOf(const MapItem& item) const
{
    if (!tree)
        return -1;
    // A file by its own time; a folder, or the rest of a folder's files, by
    // the folder's newest.
    const std::optional<int64_t> when =
        item.kind == MapItem::Kind::File && item.file != MapItem::kNoFile && item.file < tree->files.size()
        ? lastChangeOfFile(*tree, item.file)
        : item.node < tree->nodes.size() ? lastChangeOfFolder(*tree, item.node)
                                         : std::nullopt;
    // A negative result means the time is unknown, apart from the ages ageOnScale() gives for
    // known times.
    return when ? ageOnScale(QDateTime::currentSecsSinceEpoch() - *when) : -1;
}

double TreemapView::growthShare(const MapItem& item) const
{
    if (!growthByKey)
        return 0;
    // An item with no entry counts as unchanged.
    const auto found = growthByKey->find(keyOf(item));
    if (found == growthByKey->end())
        return 0;
    const auto after = static_cast<double>(item.amount(figure));
    // The old figure is worked back from the new one and the growth. Now 300 after growing by 100
    // means 200 before, so 100/300 gives about 0.33; now 300 after shrinking by 100 means 400
    // before, so -100/400 gives -0.25. A new item gives 1.
    const double before = after - static_cast<double>(found->second);
    const double larger = std::max(after, before);
    // Guards the division for an item that was 0 and still is.
    return larger <= 0 ? 0 : static_cast<double>(found->second) / larger;
}

void TreemapView::setFolder(uint32_t node)
{
    // A node outside the tree is ignored, and so is the folder already shown, which keeps its
    // layout and keyboard tile.
    if (!tree || node >= tree->nodes.size() || node == shown)
        return;
    shown = node;
    // The keyboard's tile belonged to the folder being left; the next arrow key or focus-in starts
    // again from the first stop.
    focusKey = kNoKey;
    invalidate();
}

void TreemapView::setHighlighted(MapKey key)
{
    if (key == highlighted)
        return;
    highlighted = key;
    update();
}

void TreemapView::invalidate()
{
    // Only marks the layout as out of date; tiles() makes the new one when next asked. Several
    // setters in a row thus cost one layout, unless something asks for the tiles in between.
    stale = true;
    // Main types are counted by the size and figure chosen, so they go with the layout.
    folderTypes.clear();
    update();
    if (QAccessible::isActive()) {
        // Tells a screen reader that the list's children have changed, so it does not go on with
        // the old ones.
        QAccessibleEvent changed(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
    }
}

const std::vector<NestedTile>& TreemapView::tiles() const
{
    // Painting, the mouse, the keys and accessibility all come through here, so they share one
    // layout. The reference stays the same object, but its contents are replaced by the first call
    // after the map is marked stale.
    if (!stale)
        return laidOut;
    laidOut.clear();
    // Cleared before the early return below, so a map without a tree is not laid out again, and
    // its generation not raised, on each call.
    stale = false;
    ++generation;
    if (!tree || tree->nodes.empty())
        return laidOut;
    NestOptions nesting;
    // Must agree with the band paintEvent() writes a folder's name in, which is also a line plus
    // 2. With a font 16 high, the header is 18 and the least side 48.
    nesting.header = fontMetrics().height() + 2;
    nesting.minSide = 3 * fontMetrics().height();
    laidOut = layoutNested(*tree, shown, size, figure, PixelRect{0, 0, width(), height()}, nesting);
    return laidOut;
}

int TreemapView::tileAt(const QPoint& pos) const
{
    int found = -1;
    const std::vector<NestedTile>& all = tiles();
    for (size_t i = 0; i < all.size(); ++i) {
        const PixelRect& r = all[i].rect;
        // Right and bottom edges are exclusive, so a point on a shared edge has one owner: of
        // tiles 0 to 50 and 50 to 80, x = 50 falls in the second.
        if (pos.x() >= r.left && pos.x() < r.right && pos.y() >= r.top && pos.y() < r.bottom)
            found = static_cast<int>(i);   // later tiles lie inside earlier ones
    }
    return found;
}

int TreemapView::topLevelOf(int tile) const
{
    const std::vector<NestedTile>& all = tiles();
    // A parent below 0 marks a top-level tile. A negative `tile`, meaning none, comes back
    // unchanged.
    while (tile >= 0 && all[static_cast<size_t>(tile)].parent >= 0)
        tile = all[static_cast<size_t>(tile)].parent;
    return tile;
}

int TreemapView::focusedTile() const
{
    const std::vector<NestedTile>& all = tiles();
    // Found by key each time, since a place does not outlast a layout. The kNoKey test matters:
    // without it, a keyless "other files" tile would pass for the focused one whenever nothing is
    // focused.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].depth == 0 && keyOf(all[i].item) == focusKey && focusKey != kNoKey)
            return static_cast<int>(i);
    return -1;
}

QString TreemapView::itemName(const MapItem& item) const
{
    if (item.kind == MapItem::Kind::OtherFiles)
        return item.files == 1 ? tr("1 other file") : tr("%1 other files").arg(QString::number(item.files));
    return pathText(item.name);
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
    text += tr("Allocated: %1").arg(sizeText(item.allocatedBytes)) + "\n";
    text += tr("Size: %1").arg(sizeText(item.totalBytes)) + "\n";
    text += tr("Frees: %1").arg(sizeText(item.freedBytes)) + "\n";
    // Both values go into one arg() call, so a percent sign in the first text cannot be mistaken
    // for the second's place.
    text += tr("Slack: %1 (%2%)").arg(sizeText(item.slack()), QString::fromStdString(formatter.formatDecimal(share)));
    if (item.kind == MapItem::Kind::File && item.file != MapItem::kNoFile)
        text += "\n" + tr("Type: %1").arg(typeName(static_cast<FileType>(item.type)));
    if (item.kind == MapItem::Kind::Folder)
        if (const std::optional<FileType> main = mainTypeOf(item.node))
            text += "\n" + tr("Mostly: %1").arg(typeName(*main));
    if (item.kind != MapItem::Kind::File)
        text += "\n" + tr("Files: %1").arg(QString::fromStdString(formatter.formatCount(item.files)));
    // What the tree's mark says, for the rectangle too (its tooltip and
    // what a screen reader reads).
    if (item.kind == MapItem::Kind::Folder && tree && item.node < tree->nodes.size() &&
        tree->nodes[item.node].flag == FolderFlag::ReadError)
        text += "\n" + tr("Could not be read: what it holds is not counted.");
    else if (item.kind == MapItem::Kind::File && tree && item.file < tree->files.size() &&
             tree->files[item.file].kind == FileKind::Unknown)
        text += "\n" + tr("Could not be examined: it counts 0 bytes.");
    return text;
}

void TreemapView::resizeEvent(QResizeEvent* event)
{
    // Not invalidate(): the main types do not depend on the widget's size and can stay. Qt sends
    // the repaint after a resize by itself.
    stale = true;
    QWidget::resizeEvent(event);
}

void TreemapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    // This call makes any layout that is due, so later calls to tiles() during the painting, as in
    // focusedTile(), leave the reference and its contents alone.
    const std::vector<NestedTile>& drawn = tiles();
    if (drawn.empty()) {
        painter.setPen(colours.color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter, tr("Nothing here takes disk space."));
        return;
    }
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    const SizeFormatter formatter = formatterFor(numbers);
    // Lightness runs from 0 to 255: a fill at 200 gets the dark ink, one at 100 the light.
    const auto ink = [](const QColor& fill) {
        return fill.lightness() > 140 ? QColor(20, 20, 20) : QColor(245, 245, 245);
    };
    for (const NestedTile& tile : drawn) {
        if (tile.rect.width() < 1 || tile.rect.height() < 1)
            continue;
        const QRect area(tile.rect.left, tile.rect.top, tile.rect.width(), tile.rect.height());
        // One pixel of the background between neighbours shows the edges.
        const QRect inner = area.adjusted(0, 0, area.width() > 2 ? -1 : 0, area.height() > 2 ? -1 : 0);
        // Growth and age come from what the view holds about each item, so they are worked out
        // here; the other colourings go to mapColour(), which gets a folder's main type as well.
        QColor fill = colouring == Colouring::Growth ? growthColour(growthShare(tile.item), colours)
            : colouring == Colouring::Age
            ? ageColour(ageOf(tile.item), colours)
            : mapColour(tile.item, colouring, colours,
                        tile.item.kind == MapItem::Kind::Folder ? mainTypeOf(tile.item.node) : std::nullopt);
        if (tile.opened) {
            // A folder drawn open: a darker frame and its name in the band;
            // its items cover the rest.
            fill = isDarkPalette(colours) ? fill.lighter(125) : fill.darker(125);
            // Filled whole rather than as a band only: tiles() lists parents before their items,
            // so the items are painted over it later in this loop.
            painter.fillRect(inner, fill);
            painter.setPen(ink(fill));
            const QRect band(inner.left() + 3, inner.top(), inner.width() - 6, line + 2);
            const QString label = itemName(tile.item) + "  " +
                QString::fromStdString(formatter.formatSize(tile.item.amount(figure), numbers.kilo1024(), true));
            painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(label, Qt::ElideMiddle, band.width()));
            continue;
        }
        painter.fillRect(inner, fill);
        // A label only where a few characters of it fit.
        if (area.width() >= metrics.horizontalAdvance(QStringLiteral("abcdef")) + 8 && area.height() >= line + 4) {
            painter.setPen(ink(fill));
            const QRect text = inner.adjusted(4, 2, -4, -2);
            QString label = metrics.elidedText(itemName(tile.item), Qt::ElideMiddle, text.width());
            if (text.height() >= 2 * line)
                label += "\n" +
                    metrics.elidedText(QString::fromStdString(
                                           formatter.formatSize(tile.item.amount(figure), numbers.kilo1024(), true)),
                                       Qt::ElideRight, text.width());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, label);
        }
    }
    const auto outline = [&](const NestedTile& tile, const QColor& colour, Qt::PenStyle style) {
        painter.setPen(QPen(colour, 3, style));
        painter.setBrush(Qt::NoBrush);
        // The pen is 3 wide and centred on its path, so the path is drawn one pixel in. For a tile
        // from 10 to 50, the sides run at 11 and 48 and cover 10 to 12 and 47 to 49, staying
        // inside the tile.
        painter.drawRect(QRect(tile.rect.left + 1, tile.rect.top + 1, tile.rect.width() - 3, tile.rect.height() - 3));
    };
    // Outlines wait until all tiles are filled, or a folder's own items would cover its outline.
    // The highlighted item can be at any depth.
    for (const NestedTile& tile : drawn)
        if (highlighted != kNoKey && keyOf(tile.item) == highlighted)
            outline(tile, colours.color(QPalette::Highlight), Qt::SolidLine);
    // The dotted outline is left out when the keyboard's tile is also the highlighted one, which
    // has its solid outline already.
    if (hasFocus())
        if (const int focused = focusedTile();
            focused >= 0 && keyOf(drawn[static_cast<size_t>(focused)].item) != highlighted)
            outline(drawn[static_cast<size_t>(focused)], colours.color(QPalette::Highlight), Qt::DotLine);
}

void TreemapView::setFocusTile(int tile)
{
    if (tile < 0)
        return;
    const MapItem& item = tiles()[static_cast<size_t>(tile)].item;
    // Stored before the signal goes out, so a slot that asks for focusedTile() is given the new
    // tile. Moving by keyboard picks the item just as a click does.
    focusKey = keyOf(item);
    if (focusKey != kNoKey)
        emit itemClicked(focusKey);
    update();
    if (QAccessible::isActive()) {
        const std::vector<int> top = topLevel(tiles());
        const auto found = std::find(top.begin(), top.end(), tile);
        if (found != top.end()) {
            QAccessibleEvent focused(this, QAccessible::Focus);
            // The event wants the child's number among the top-level tiles, as
            // TreemapAccessible::child() counts them, not the place in tiles().
            focused.setChild(static_cast<int>(found - top.begin()));
            QAccessible::updateAccessibility(&focused);
        }
    }
}

void TreemapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int tile = tileAt(event->position().toPoint());
        if (tile >= 0) {
            // The pick and the keyboard part ways here: clicking a file inside an opened folder
            // reports the file, while the keyboard's item becomes the top-level folder around it,
            // since the arrow keys move only between top-level tiles.
            const MapKey key = keyOf(tiles()[static_cast<size_t>(tile)].item);
            const int top = topLevelOf(tile);
            focusKey = keyOf(tiles()[static_cast<size_t>(top)].item);
            if (key != kNoKey)
                emit itemClicked(key);
            update();
        }
    }
    QWidget::mousePressEvent(event);
}

// Not passed on as a press: the new map's tile under the pointer stays as it is.
void TreemapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int tile = tileAt(event->position().toPoint());
    if (tile < 0)
        return;
    // The folder clicked in, or the one the file clicked lies in (a
    // folder's node is itself, a file's its folder).
    const MapItem& item = tiles()[static_cast<size_t>(tile)].item;
    // A file lying directly in the folder shown has that folder as its node, so there is nothing
    // new to open. One in a drawn subfolder opens that subfolder.
    if (item.kind == MapItem::Kind::Folder || item.node != shown)
        emit folderOpened(item.node);
}

void TreemapView::moveFocus(int dx, int dy)
{
    const std::vector<NestedTile>& all = tiles();
    const std::vector<int> top = keyboardStops(all);
    if (top.empty())
        return;
    const int current = focusedTile();
    // With no tile focused, any arrow key lands on the first stop, whatever its direction.
    if (current < 0) {
        setFocusTile(top.front());
        return;
    }
    const PixelRect& from = all[static_cast<size_t>(current)].rect;
    const double fx = (from.left + from.right) / 2.0, fy = (from.top + from.bottom) / 2.0;
    int best = -1;
    double bestDistance = 0;
    for (int candidate : top) {
        if (candidate == current)
            continue;
        const PixelRect& r = all[static_cast<size_t>(candidate)].rect;
        // Only tiles that lie that way, and the nearest of them, favouring
        // the ones in line.
        const bool ahead = dx > 0 ? r.left >= from.right
            : dx < 0              ? r.right <= from.left
            : dy > 0              ? r.top >= from.bottom
                                  : r.bottom <= from.top;
        if (!ahead)
            continue;
        const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
        const double along = dx != 0 ? std::abs(cx - fx) : std::abs(cy - fy);
        const double across = dx != 0 ? std::abs(cy - fy) : std::abs(cx - fx);
        // Distance to the side counts double: a tile 100 ahead and straight in line scores 100 and
        // beats one 60 ahead but 30 aside, which scores 120.
        const double distance = along + 2 * across;
        // On a tie the earlier tile in drawing order is kept.
        if (best < 0 || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    // At the edge of the map nothing lies ahead, and the focus stays where it is without a new
    // pick.
    if (best >= 0)
        setFocusTile(best);
}

void TreemapView::keyPressEvent(QKeyEvent* event)
{
    // Keys handled here return without reaching QWidget, even when they change nothing; the rest
    // go on so that the parent can use them.
    switch (event->key()) {
    case Qt::Key_Left:
        moveFocus(-1, 0);
        return;
    case Qt::Key_Right:
        moveFocus(1, 0);
        return;
    case Qt::Key_Up:
        moveFocus(0, -1);
        return;
    case Qt::Key_Down:
        moveFocus(0, 1);
        return;
    case Qt::Key_Home:
        if (const std::vector<int> top = keyboardStops(tiles()); !top.empty())
            setFocusTile(top.front());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a file does nothing, unlike a double-click, which may open the folder the file
        // lies in.
        if (const int tile = focusedTile(); tile >= 0) {
            const MapItem& item = tiles()[static_cast<size_t>(tile)].item;
            if (item.kind == MapItem::Kind::Folder)
                emit folderOpened(item.node);
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TreemapView::contextMenuEvent(QContextMenuEvent* event)
{
    int tile = -1;
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        tile = tileAt(event->pos());
    } else {
        // The Menu key has no point on the map to go by, so the focused tile is used and the menu
        // asked for at its centre. Unlike a right-click, this reaches top-level tiles only.
        tile = focusedTile();
        if (tile >= 0) {
            const PixelRect& r = tiles()[static_cast<size_t>(tile)].rect;
            at = mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        }
    }
    if (tile < 0)
        return;
    const MapKey key = keyOf(tiles()[static_cast<size_t>(tile)].item);
    // No menu for tiles without a key, such as the "other files" together.
    if (key != kNoKey)
        emit menuRequested(key, at);
}

void TreemapView::focusInEvent(QFocusEvent* event)
{
    // An item focused earlier and still drawn is kept; otherwise the first stop is taken. The key
    // is set directly, not by setFocusTile(), so that merely tabbing into the map does not emit
    // itemClicked and change the pick.
    if (focusedTile() < 0)
        if (const std::vector<int> top = keyboardStops(tiles()); !top.empty())
            focusKey = keyOf(tiles()[static_cast<size_t>(top.front())].item);
    QWidget::focusInEvent(event);
    update();
}

bool TreemapView::event(QEvent* event)
{
    // The text is made for the tile under the pointer when asked for, so it needs no refreshing
    // after a new layout. Off the tiles, a tooltip still showing is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const int tile = tileAt(help->pos()); tile >= 0)
            QToolTip::showText(help->globalPos(), describe(tiles()[static_cast<size_t>(tile)].item), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
