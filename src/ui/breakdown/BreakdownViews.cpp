// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/BreakdownViews.h"

#include "core/format/SizeFormatter.h"
#include "core/measure/AgeAndOwners.h"
#include "core/measure/FileTypes.h"
#include "platform/Accounts.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/FolderTreeView.h"
#include "ui/breakdown/TreemapView.h"
#include "ui/widgets/NumberText.h"
#include "ui/widgets/PathText.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Fills the tables beside the map from a tree or a comparison handed to their show(), which clears
// the rows and builds them anew. Rows keep in their data roles what they stand for: a type, an
// extension, a span of time, an owner or a file. Activating a row of the Types, File Age or Owners
// view reads those roles back into a FileFilter and emits filesAsked().
// LargestFilesPane::showOnly() hands such a filter to LargestFilesView, then asks by
// filterChanged() for a new show(). itemMarksOf() turns a comparison's marks into maps by item.
constexpr int kKeyRole = Qt::UserRole + 1, kRankRole = Qt::UserRole + 2;
// A Types row's type, and an extension row's extension (bytes).
constexpr int kTypeRole = Qt::UserRole + 3, kExtensionRole = Qt::UserRole + 4;
// A File Age row's span, an Owners row's id and whether it is a group's.
constexpr int kFromRole = Qt::UserRole + 5, kBeforeRole = Qt::UserRole + 6;
constexpr int kOwnerRole = Qt::UserRole + 7, kGroupRole = Qt::UserRole + 8;

// A row of the tables beside the map: a figure's cell sorts by the number
// it keeps (Qt::UserRole), not by its text; a cell without one (a name, a
// path) by its text. Equal ones stay in their ranking's order (kRankRole),
// the first first.
class ValueRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // A row not yet in a widget has no sort column to ask for, so the first is taken.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, Qt::UserRole), theirs = other.data(column, Qt::UserRole);
        // One missing number is enough to compare by text, so names and paths sort as words.
        if (!mine.isValid() || !theirs.isValid())
            return text(column) < other.text(column);
        const double a = mine.toDouble(), b = theirs.toDouble();
        // The ranks compare the other way round because the tables are first sorted descending: of
        // two files of 4,096 bytes ranked 0 and 1, the second counts as less and so lands below.
        // Rows without a rank read as 0 and count as equal.
        return a != b ? a < b : data(0, kRankRole).toInt() > other.data(0, kRankRole).toInt();
    }
};

// The Types, File Age and Owners views' columns: a name, the files, their
// size, the figure chosen (disk use when sized by size), slack and the
// share of the whole by the figure chosen.
constexpr int kFigureColumn = 3;
// Also the last column: the loop in ShareFill runs up to it, so a column added after it needs that
// loop changed too.
constexpr int kShareColumn = 5;

// Fills a row of those views with a group of files' figures.
struct ShareFill {
    // References, not copies: a ShareFill must not outlive the tree and the options it was made
    // from. Each show() keeps its own as a local.
    const FolderTree& tree;
    size_t size;
    Figure figure;
    const NumberOptions& numbers;

    // Size has a column of its own already, so when it is the figure chosen the fourth column
    // shows disk use instead of the same number twice. The heading set in show() and the cells
    // filled below both ask here, and so agree.
    static Figure shownBeside(Figure figure) { return figure == Figure::Size ? Figure::DiskUse : figure; }
    void operator()(QTreeWidgetItem* row, const QString& name, const FolderFigures& figures) const
    {
        const SizeFormatter formatter = formatterFor(numbers);
        // The share goes by the figure chosen itself, even where the fourth column shows disk use
        // in its place. A group with 250 MB of a tree's 1,000 MB gets 25.
        const uint64_t whole = FolderTree::amount(tree.nodes[0].subtree, size, figure);
        const double share = 100 * shareOf(FolderTree::amount(figures, size, figure), whole);
        const uint64_t slack = tree.slack(figures, size);
        const uint64_t measured = FolderTree::amount(figures, size, shownBeside(figure));
        // The texts here and the numbers below stand in the same column order as the labels in
        // setUpShareColumns(); a column added to one has to be added to all three.
        const QString cells[] = {name,
                                 QString::fromStdString(formatter.formatCount(figures.files)),
                                 sizeText(numbers, figures.totalBytes),
                                 sizeText(numbers, measured),
                                 sizeText(numbers, slack),
                                 QString::fromStdString(formatter.formatDecimal(share)) + "%"};
        // The 0 only fills the name's place: the loop skips column 0, so a name has no number and
        // ValueRow sorts it by its text.
        const double values[] = {0,
                                 static_cast<double>(figures.files),
                                 static_cast<double>(figures.totalBytes),
                                 static_cast<double>(measured),
                                 static_cast<double>(slack),
                                 share};
        for (int column = 0; column <= kShareColumn; ++column) {
            row->setText(column, cells[column]);
            if (column > 0) {
                // The bare number under the role that ValueRow compares. Without it "9 KB" would
                // sort after "10 MB", as text does.
                row->setData(column, Qt::UserRole, values[column]);
                row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
            }
        }
        // The same share as a fraction for the bar: 25% is kept as 0.25.
        row->setData(kShareColumn, BreakdownModel::ShareRole, share / 100);
    }
};

// The columns of a view of groups of files, the first named `first`.
void setUpShareColumns(QTreeWidget* view, const QString& first)
{
    // The labels go by logical column. Moving the share beside the name at the end changes only
    // where it is seen, so kShareColumn stays its number for texts, data and sorting. The fourth
    // label is replaced in each show().
    view->setHeaderLabels({first, BreakdownModel::tr("Files"), BreakdownModel::tr("Size"),
                           BreakdownModel::tr("Disk Use"), BreakdownModel::tr("Slack"), TypesView::tr("Share")});
    view->setUniformRowHeights(true);
    // Otherwise the section at the right edge would take all the spare width.
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The share leaves the sizing by contents: a section in that mode takes no width set from
    // outside, and the bar needs more room than its text.
    view->header()->setSectionResizeMode(kShareColumn, QHeaderView::Interactive);
    view->header()->setMinimumSectionSize(view->fontMetrics().horizontalAdvance("100.00%") + 12);
    view->setColumnWidth(kShareColumn, view->fontMetrics().horizontalAdvance("100.00%__________________"));
    // A view does not own its delegates, so the view is given as the parent that deletes this one.
    view->setItemDelegateForColumn(kShareColumn, new ShareBarDelegate(view));
    // The share bars beside the names, where the eye compares them, as in
    // the tree.
    view->header()->moveSection(kShareColumn, 1);
}

// A heading row of those views: its groups below it, open.
QTreeWidgetItem* headingRow(QTreeWidget* view, const QString& text)
{
    // Made in the view from the start, because spanning and expansion are kept by the view and
    // would be lost on a row outside it.
    auto* row = new QTreeWidgetItem(view, {text});
    QFont bold = row->font(0);
    bold.setBold(true);
    row->setFont(0, bold);
    row->setFirstColumnSpanned(true);
    // Enabled but not selectable: a heading stands for no files.
    row->setFlags(Qt::ItemIsEnabled);
    row->setExpanded(true);
    return row;
}

}   // namespace

TypesView::TypesView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("typesView");
    setAccessibleName(tr("File types"));
    setUpShareColumns(this, tr("Type"));
    // Only this one of the three share views sorts by a click on a header. The other two have
    // headings and notes among their rows, which a sort would move about.
    setSortingEnabled(true);
    setRootIsDecorated(true);
    setToolTip(tr("Double-click a type or an extension (or press Enter) to list its largest files"));
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) {
        FileFilter filter;
        // show() writes the type on the extension rows too, so this holds for both kinds of row.
        filter.type = row->data(0, kTypeRole).toInt();
        // A row with a parent is an extension's. The flag is set apart from the extension itself
        // because an empty extension is a real choice: the files without one.
        if (row->parent() != nullptr) {
            filter.byExtension = true;
            // Taken from the bytes kept in the row, not from its text, which has a dot in front or
            // says "(no extension)".
            filter.extension = row->data(0, kExtensionRole).toByteArray().toStdString();
        }
        emit filesAsked(filter, row->text(0));
    });
}

void TypesView::show(const FolderTree& tree, size_t sizeIndex, Figure figure, const NumberOptions& numbers)
{
    clear();
    headerItem()->setText(kFigureColumn, BreakdownModel::figureTitle(ShareFill::shownBeside(figure)));
    const size_t size = sizeIndex;
    const ShareFill fill{tree, size, figure, numbers};
    // Each type becomes a top row and its extensions the rows below it, at most eight of them.
    for (const TypeRow& type : typeTable(tree, size, figure, 8)) {
        auto* row = new ValueRow(this);
        fill(row, typeName(type.type), type.figures);
        // The colour comes from the palette of the moment, so a changed palette shows here from
        // the next show() on.
        row->setIcon(0, [&] {
            QPixmap swatch(12, 12);
            swatch.fill(typeColour(type.type, palette()));
            return QIcon(swatch);
        }());
        row->setData(0, kTypeRole, static_cast<int>(type.type));
        for (const ExtensionRow& extension : type.extensions) {
            auto* below = new ValueRow(row);
            fill(below, extension.extension.empty() ? tr("(no extension)") : "." + pathText(extension.extension),
                 extension.figures);
            below->setData(0, kTypeRole, static_cast<int>(type.type));
            // Kept as bytes, since an extension comes from a file name and need not be valid text.
            below->setData(0, kExtensionRole, QByteArray::fromStdString(extension.extension));
        }
    }
    // Done on each show(), so an order the user clicked lasts until the figures are shown again.
    sortByColumn(kShareColumn, Qt::DescendingOrder);   // the share follows the figure
}

AgeView::AgeView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("ageView");
    setAccessibleName(tr("File age"));
    setUpShareColumns(this, BreakdownModel::tr("Last Changed"));
    setToolTip(tr("Double-click a year or a month (or press Enter) to list its largest files"));
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) {
        // Top rows are the two headings and the files with no time known; none of them has a span
        // to filter by.
        if (row->parent() == nullptr)
            return;
        FileFilter filter;
        const QVariant from = row->data(0, kFromRole), before = row->data(0, kBeforeRole);
        // An end that the row does not have is left unset in the filter, which keeps the span open
        // on that side.
        if (from.isValid())
            filter.changedFrom = from.toLongLong();
        if (before.isValid())
            filter.changedBefore = before.toLongLong();
        emit filesAsked(filter, tr("changed in %1").arg(row->text(0)));
    });
}

void AgeView::show(const FolderTree& tree, size_t sizeIndex, Figure figure, const NumberOptions& numbers)
{
    clear();
    headerItem()->setText(kFigureColumn, BreakdownModel::figureTitle(ShareFill::shownBeside(figure)));
    const ShareFill fill{tree, sizeIndex, figure, numbers};
    QTreeWidgetItem* years = headingRow(this, tr("By year"));
    // Made at the first row of a month, so a tree without such rows shows no empty heading.
    QTreeWidgetItem* months = nullptr;
    for (const AgeRow& age : ageTable(tree, nowSeconds())) {
        // Year 0 marks the files whose time is not known. Their row stands at the top level, where
        // activating it does nothing.
        if (age.year == 0) {
            fill(new QTreeWidgetItem(this), tr("(no time known)"), age.figures);
            continue;
        }
        if (age.month != 0 && months == nullptr)
            months = headingRow(this, tr("The last twelve months"));
        // Month 0 means a whole year: 2024 with month 0 goes under the years as "2024", and with
        // month 3 under the months as "March 2024", in the words of the user's locale.
        auto* row = new QTreeWidgetItem(age.month != 0 ? months : years);
        const QString name = age.month != 0
            ? QLocale().toString(QDate(age.year, age.month, 1), QStringLiteral("MMMM yyyy"))
            : QString::number(age.year);
        fill(row, name, age.figures);
        // Set only where the span has that end: the missing data is what tells the activation
        // above that the side is open.
        if (age.span.from)
            row->setData(0, kFromRole, static_cast<qlonglong>(*age.span.from));
        if (age.span.before)
            row->setData(0, kBeforeRole, static_cast<qlonglong>(*age.span.before));
    }
    expandAll();
}

OwnersView::OwnersView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("ownersView");
    setAccessibleName(tr("Owners"));
    setUpShareColumns(this, tr("Owner"));
    setToolTip(tr("Double-click a user or a group (or press Enter) to list their largest files"));
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) {
        const QVariant id = row->data(0, kOwnerRole);
        // Headings and the note at the end have no parent, and the "(not known)" row has one but
        // no id; there is nothing to list for them.
        if (row->parent() == nullptr || !id.isValid())
            return;
        // The choice below picks which member is assigned. User 1000 and group 1000 share a number
        // but not their files, so the row's own flag has to decide.
        FileFilter filter;
        (row->data(0, kGroupRole).toBool() ? filter.gid : filter.uid) = id.toUInt();
        emit filesAsked(filter, row->text(0));
    });
}

void OwnersView::show(const FolderTree& tree, size_t sizeIndex, Figure figure, const NumberOptions& numbers)
{
    clear();
    headerItem()->setText(kFigureColumn, BreakdownModel::figureTitle(ShareFill::shownBeside(figure)));
    const ShareFill fill{tree, sizeIndex, figure, numbers};
    for (const bool group : {false, true}) {
        QTreeWidgetItem* heading = headingRow(this, group ? tr("Groups") : tr("Users"));
        for (const OwnerRow& owner : ownerTable(tree, group, sizeIndex, figure)) {
            auto* row = new QTreeWidgetItem(heading);
            QString name = tr("(not known)");
            if (owner.id) {
                // An id may have no entry in the system's database, as for an account since
                // removed; the row then shows the number alone, "1000" in place of "name (1000)".
                const std::optional<std::string> known = group ? groupName(*owner.id) : userName(*owner.id);
                name = known ? tr("%1 (%2)").arg(QString::fromStdString(*known)).arg(*owner.id)
                             : QString::number(*owner.id);
                // Written only for a known id, so that the row without one cannot be activated
                // into a filter.
                row->setData(0, kOwnerRole, *owner.id);
                row->setData(0, kGroupRole, group);
            }
            fill(row, name, owner.figures);
        }
    }
    // Whose files lie in what could not be read is not known: said, not guessed.
    if (const Unread unread = unreadIn(tree); unread.folders > 0) {
        auto* note =
            new QTreeWidgetItem(this,
                                {tr("Not counted: the files in folders that could not be read (%1), whoever owns them.")
                                     .arg(QString::fromStdString(formatterFor(numbers).formatCount(unread.folders)))});
        // The sentence runs across all the columns, as a heading does; in the first column alone
        // it would widen the column of names.
        note->setFirstColumnSpanned(true);
        note->setFlags(Qt::ItemIsEnabled);
    }
    expandAll();
}

ChangesView::ChangesView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("changesView");
    setAccessibleName(tr("Changes since last time"));
    setHeaderLabels({tr("Change"), tr("Before"), tr("After"), tr("State"), tr("Path")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    // The path is the last column and takes the width that the others leave.
    header()->setStretchLastSection(true);
}

void ChangesView::show(const DisplayedChanges& shown, const std::string& root, const NumberOptions& numbers)
{
    clear();
    // The icons looked up once (each lookup asks the icon theme), and the
    // rows put in at once: a comparison may show thousands.
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QString newText = tr("new"), goneText = tr("gone");
    // `root` must not be empty, as back() needs a character. "/" stays as it is and "/srv/data"
    // becomes "/srv/data/", so that the tooltips have exactly one slash between root and path.
    const std::string below = root.back() == '/' ? root : root + "/";
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(shown.rows.size()));
    for (const Change& change : shown.rows) {
        const int64_t growth = change.growth();
        // sizeText() is given an unsigned amount, so the sign is taken off here and written in
        // front of the text: a growth of -300 shows as "-" and 300, and one of 0 has no sign.
        const uint64_t magnitude = growth < 0 ? static_cast<uint64_t>(-growth) : static_cast<uint64_t>(growth);
        auto* row = new QTreeWidgetItem;
        row->setText(0, (growth > 0 ? "+" : growth < 0 ? "-" : "") + sizeText(numbers, magnitude));
        // An item missing on one side has an empty cell there, which tells it apart from an item
        // of no size.
        row->setText(1, change.before ? sizeText(numbers, change.sizeBefore) : QString());
        row->setText(2, change.after ? sizeText(numbers, change.sizeAfter) : QString());
        row->setText(3, !change.before ? newText : !change.after ? goneText : QString());
        // Below the measured folder, which the title names; the whole path
        // as its tooltip.
        row->setText(4, pathText(change.path) + (change.folder ? "/" : ""));
        row->setToolTip(4, pathText(below + change.path));
        row->setIcon(4, change.folder ? folderIcon : fileIcon);
        for (int column = 0; column < 3; ++column)
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // Growth red, shrinkage green: what the eye looks for first.
        row->setForeground(0, growth > 0 ? QColor(0xc0, 0x30, 0x30) : QColor(0x20, 0x90, 0x40));
        rows.append(row);
    }
    // Until here the rows belong to nobody; the widget takes them over and deletes them with the
    // next clear().
    addTopLevelItems(rows);
    // Only after the rows are in, since the widths are taken from them. The path, column 4, is
    // left to stretch.
    for (int column = 0; column < 4; ++column)
        resizeColumnToContents(column);
}

ItemMarks itemMarksOf(const DisplayedChanges& shown)
{
    ItemMarks marks;
    for (const DisplayedChanges::Mark& mark : shown.marks) {
        // A folder's key is its node number and a file's its index with kFileItem set, so folder 5
        // and file 5 do not meet in one map.
        const MapKey key = mark.folder != FolderTree::kNotFound ? MapKey{mark.folder} : kFileItem | mark.file;
        // The growth map leaves out the zeros, while the other keeps each mark: an empty new file
        // is marked as new but has no growth to tint.
        if (mark.growth != 0)
            (*marks.growth)[key] = mark.growth;
        (*marks.changes)[key] = {mark.growth, mark.isNew};
    }
    return marks;
}

LargestFilesView::LargestFilesView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("largestFilesView");
    setAccessibleName(tr("Largest files"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(true);
    // The view has no menu itself: this makes it emit customContextMenuRequested(), which
    // BreakdownWindow answers with the menu of the item actions.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A long path keeps its file's name in sight.
    setTextElideMode(Qt::ElideMiddle);
    header()->setStretchLastSection(true);
    // There is no current row after the list is emptied, hence the check.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            emit fileChosen(current->data(0, kKeyRole).toULongLong());
    });
}

void LargestFilesView::show(const FolderTree& tree, size_t sizeIndex, Figure figure, const NumberOptions& numbers)
{
    // The figure's own heading first, then the size, then where it lies.
    const Figure second = figure == Figure::Size ? Figure::DiskUse : Figure::Size;
    setHeaderLabels({BreakdownModel::figureTitle(figure), BreakdownModel::figureTitle(second), tr("Path")});
    // Clearing and filling the list can change its current row. With signals let through,
    // fileChosen() would move the tree's current item although the user chose nothing. It holds
    // until the end of this method.
    const QSignalBlocker quiet(this);
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    const std::string& root = tree.nodes.empty() ? std::string() : tree.nodes[0].name;
    // How many bytes to cut from a path: "/srv/data" has 9 and its slash makes 10, so
    // "/srv/data/a.txt" shows as "a.txt". A root of "/" ends in its slash already and cuts 1.
    const size_t below = root.empty() ? 0 : root.size() + (root.back() == '/' ? 0 : 1);
    QList<QTreeWidgetItem*> rows;
    // The files come ranked by the figure, at most kShown of them and only those the filter takes,
    // so a click on a header sorts these files and does not bring in others.
    for (uint32_t file : largestFiles(tree, kShown, sizeIndex, figure, filter)) {
        const FolderFigures figures = tree.fileFigures(tree.files[file]);
        const uint64_t first = FolderTree::amount(figures, sizeIndex, figure);
        const uint64_t other = FolderTree::amount(figures, sizeIndex, second);
        const std::string path = tree.filePath(file);
        auto* row = new ValueRow;
        row->setText(0, sizeText(numbers, first));
        row->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(first));
        // The key that fileChosen() sends out, with kFileItem marking it as a file's. The number
        // to sort by has its own role above.
        row->setData(0, kKeyRole, QVariant::fromValue<qulonglong>(kFileItem | file));
        // The row's place in the ranking, counted before it is appended: 0 for the first. ValueRow
        // settles equal amounts by it.
        row->setData(0, kRankRole, static_cast<int>(rows.size()));
        row->setText(1, sizeText(numbers, other));
        row->setData(1, Qt::UserRole, QVariant::fromValue<qulonglong>(other));
        // Below the measured folder, which the title names; the whole path
        // as its tooltip.
        row->setText(2, pathText(path.size() > below ? path.substr(below) : path));
        row->setToolTip(2, pathText(path));
        row->setIcon(2, icon);
        for (int column = 0; column < 2; ++column)
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        rows.append(row);
    }
    addTopLevelItems(rows);
    // Back to the ranking after each filling, whichever column was sorted by before.
    sortItems(0, Qt::DescendingOrder);
    for (int column = 0; column < 2; ++column)
        resizeColumnToContents(column);
}

LargestFilesPane::LargestFilesPane(LargestFilesView* view, QWidget* parent)
    : QWidget(parent), files(view), onlyLabel(new QLabel), allButton(new QPushButton(tr("Show &All Files")))
{
    onlyLabel->setObjectName("largestOnlyLabel");
    allButton->setObjectName("allFilesButton");
    auto* row = new QHBoxLayout;
    row->addWidget(onlyLabel, 1);
    row->addWidget(allButton);
    // The view, the label and the button come without a parent; this layout makes them children of
    // the pane, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(files, 1);
    // Begins with all files, the label and the button hidden. The signal this emits reaches
    // nobody, as nothing can be connected to the pane before it is built.
    showOnly({}, {});
    connect(allButton, &QPushButton::clicked, this, [this] {
        showOnly({}, {});
        // The button has just hidden itself, so the keyboard goes to the list and not to whatever
        // widget comes next.
        files->setFocus();
    });
}

void LargestFilesPane::showOnly(const FileFilter& filter, const QString& what)
{
    // Set before the signal at the end, because the view reads its filter in the show() that the
    // signal asks for.
    files->setFilter(filter);
    const bool narrowed = !filter.takesAll();
    onlyLabel->setText(narrowed ? tr("Only %1: the largest of them.").arg(what) : QString());
    onlyLabel->setVisible(narrowed);
    allButton->setVisible(narrowed);
    emit filterChanged();
}
