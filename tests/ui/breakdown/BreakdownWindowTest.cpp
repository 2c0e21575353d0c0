// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/BreakdownWindow.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/BreakdownViews.h"
#include "ui/breakdown/MapColours.h"
#include "ui/breakdown/TreemapView.h"

#include "support/Controls.h"
#include "support/PseudoTranslator.h"
#include "support/QtTestMain.h"
#include "ui/app/Application.h"
#include "ui/app/QtProfileStore.h"

#include "core/measure/FileTypes.h"
#include "core/measure/Measurement.h"
#include "ui/breakdown/MimeFileTypes.h"
#include "ui/breakdown/ScanJob.h"
#include "ui/dialogs/SystemServices.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <string>
#include <unistd.h>

namespace {
// A tree of `wide` folders under the root, each with `deep` subfolders, with
// figures that differ in every column and at each of `sizes` cluster sizes.
std::shared_ptr<const FolderTree> makeTree(int wide, int deep, size_t sizes = 1)
{
    RecordLot records;
    uint32_t seed = 1;
    const auto figures = [&] {
        seed = seed * 1103515245 + 12345;
        FolderFigures own;
        own.files = seed % 50;
        own.folders = 0;
        own.totalBytes = (seed >> 8) % 1000000;
        for (size_t k = 0; k < sizes; ++k)
            own.diskUse[k] = own.totalBytes + (uint64_t{own.files} << (9 + 2 * k));
        return own;
    };
    // The root's own files include the one large file below.
    FolderFigures rootOwn = figures();
    rootOwn.files += 1;
    rootOwn.totalBytes += 900000;
    for (size_t k = 0; k < sizes; ++k)
        rootOwn.diskUse[k] += 950272;
    records.push_back({"", kNoParent, rootOwn});
    for (int a = 0; a < wide; ++a) {
        const uint64_t top = recordId(0, records.size());
        records.push_back({"d" + std::to_string(a), recordId(0, 0), figures()});
        for (int b = 0; b < deep; ++b)
            records.push_back({"e" + std::to_string(b), top, figures()});
    }
    auto tree = std::make_shared<FolderTree>();
    for (size_t k = 0; k < sizes; ++k)
        tree->clusterSizes.push_back(512u << (2 * k));
    std::vector<RecordLot> lots;
    lots.push_back(std::move(records));
    buildFolderTree(*tree, std::move(lots), "/r",
                    {{"/r/big", 900000, 0, {950272, 950272, 950272, 950272, 950272, 950272}}});
    return tree;
}

// A walk of `root` that keeps every file, as the window's own walk does.
std::shared_ptr<const FolderTree> walkedTree(const QString& root)
{
    auto tree = std::make_shared<FolderTree>();
    tree->keepsFiles = true;
    MeasureOptions options;
    options.tree = tree.get();
    options.threads = 2;
    if (!measureFolder(root.toStdString(), 4096, options))
        return nullptr;
    assignFileTypes(*tree);
    return tree;
}

// A fixture: a few folders with files of assorted sizes, a large file on
// top, a sparse one deep down.
void makeFixture(const QString& root)
{
    QDir dir(root);
    for (const char* folder : {"a/b/c", "a/d", "e", "f g"})
        dir.mkpath(folder);
    const auto file = [&](const QString& name, qint64 size) {
        QFile out(root + "/" + name);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(static_cast<int>(std::min<qint64>(size, 1 << 20)), 'x'));
        out.resize(size);
    };
    file("big.mkv", 3 << 20);
    file("a/one.txt", 10);
    file("a/two.jpg", 70000);
    file("a/b/c/deep.iso", 1 << 21);
    file("a/d/x.o", 5000);
    file("e/empty", 0);
    for (int i = 0; i < 40; ++i)
        file(QString("f g/tiny%1.c").arg(i), i);
}

// What the window cuts at its default size: a label, button or list
// narrower than its text, a word-wrapped label lower than its lines, a
// column heading narrower than its text and sort arrow, a tab elided.
QStringList clippedIn(BreakdownWindow& window)
{
    QStringList clipped;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->isVisible() || child->window() != &window)
            continue;
        const QString name = child->objectName().isEmpty() ? child->property("text").toString() : child->objectName();
        auto* label = qobject_cast<QLabel*>(child);
        if (label != nullptr && label->wordWrap()) {
            if (label->height() < label->heightForWidth(label->width()))
                clipped << name;
        } else if (label != nullptr || qobject_cast<QAbstractButton*>(child) || qobject_cast<QComboBox*>(child)) {
            if (child->width() < child->sizeHint().width())
                clipped << name + QString(" (%1 < %2)").arg(child->width()).arg(child->sizeHint().width());
        }
    }
    QHeaderView* header = window.treeView()->header();
    for (int column = BreakdownModel::DiskUse; column < BreakdownModel::ColumnCount; ++column)
        if (!header->isSectionHidden(column) && header->sectionSize(column) < header->sectionSizeHint(column))
            clipped << "heading " + window.model()->headerData(column, Qt::Horizontal).toString();
    auto* tabs = window.findChild<QTabWidget*>("viewTabs");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (!tabs->isTabVisible(tab))
            continue;   // (the Changes tab, until a comparison)
        const QString shown = tabs->tabBar()->tabText(tab).remove('&');
        const int room = tabs->tabBar()->tabRect(tab).width();
        if (room < tabs->fontMetrics().horizontalAdvance(shown))
            clipped << "tab " + shown;
    }
    // The Types, File Age and Owners views' columns, names first, as wide
    // as their texts.
    for (QTreeWidget* groups :
         {static_cast<QTreeWidget*>(window.typesView()), static_cast<QTreeWidget*>(window.ageView()),
          static_cast<QTreeWidget*>(window.ownersView())}) {
        tabs->setCurrentWidget(groups);
        QCoreApplication::processEvents();
        for (int column = 0; column < groups->columnCount(); ++column)
            if (groups->header()->sectionSize(column) <
                static_cast<QAbstractItemView*>(groups)->sizeHintForColumn(column))
                clipped << groups->objectName() + " column " + groups->headerItem()->text(column);
    }
    tabs->setCurrentIndex(0);
    return clipped;
}

QModelIndex childWith(const BreakdownModel& model, const QModelIndex& parent, const QString& name)
{
    for (int row = 0; row < model.rowCount(parent); ++row)
        if (model.index(row, 0, parent).data().toString() == name)
            return model.index(row, 0, parent);
    return {};
}

// The messages shown while it lives, in place of message boxes.
struct ShownMessages {
    QStringList seen;
    SystemServices old = replaceSystemServices({[this](QWidget*, const QString& message, MessageIcon) {
        seen << message;
        return QMessageBox::Ok;
    }});
    ~ShownMessages() { replaceSystemServices(old); }
};

// `window`'s file `name` in its folder `folder` (below the root) made
// current, that folder expanded.
void makeFileCurrent(BreakdownWindow& window, const QString& folder, const QString& name)
{
    BreakdownModel* model = window.model();
    const QModelIndex at = childWith(*model, model->index(0, 0), folder);
    window.treeView()->expand(at);
    window.treeView()->setCurrentIndex(childWith(*model, at, name));
}

// The sort key of a row as the column shows it, as a number; the Change
// column's from `changes`.
double keyOf(const BreakdownModel& model, const QModelIndex& index, int column,
             const BreakdownModel::Changes* changes = nullptr)
{
    if (column == BreakdownModel::Change) {
        const auto found = changes ? changes->find(index.internalId()) : BreakdownModel::Changes::const_iterator{};
        return changes && found != changes->end() ? static_cast<double>(found->second.growth) : 0.0;
    }
    const FolderTree& tree = model.tree();
    const FolderFigures sub = model.figuresOf(index);
    switch (column) {
    case BreakdownModel::Allocated:
        return static_cast<double>(sub.allocatedBytes);
    case BreakdownModel::Size:
        return static_cast<double>(sub.totalBytes);
    case BreakdownModel::Frees:
        return static_cast<double>(sub.freedBytes);
    case BreakdownModel::Slack:
        return static_cast<double>(tree.slack(sub, model.sizeIndex()));
    case BreakdownModel::SlackShare:
        return static_cast<double>(tree.slack(sub, model.sizeIndex())) /
            static_cast<double>(sub.diskUse[model.sizeIndex()]);
    case BreakdownModel::Files:
        return sub.files;
    case BreakdownModel::Folders:
        return sub.folders;
    case BreakdownModel::LastChanged:
        return static_cast<double>(model.isFile(index) ? tree.files[model.fileOf(index)].mtime
                                                       : tree.nodes[model.nodeOf(index)].newestMtime);
    default:
        return static_cast<double>(sub.diskUse[model.sizeIndex()]);
    }
}
}   // namespace

class BreakdownWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt's own checks of the model's structure while a view opens folders,
    // sorts by every column both ways and changes the cluster size.
    void modelPassesQtsTester()
    {
        BreakdownModel model(makeTree(30, 4, 6), NumberOptions{});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTreeView view;
        view.setModel(&model);
        view.setSortingEnabled(true);
        view.expandAll();
        view.setCurrentIndex(model.index(3, 0, model.index(2, 0, model.index(0, 0))));
        for (int column = 0; column < BreakdownModel::ColumnCount; ++column)
            for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
                view.sortByColumn(column, order);
        model.setSizeIndex(5);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.rowCount(model.index(0, 0)), 30);
        QCOMPARE(model.rowCount(model.index(0, 1)), 0);   // only the first column has children
    }

    // Every column sorts both ways (names by bytes, figures by value, equal
    // ones by name), and the folder selected stays selected.
    void sortsEveryColumnKeepingTheSelection()
    {
        BreakdownModel model(makeTree(40, 2), NumberOptions{});
        QTreeView view;
        view.setModel(&model);
        view.setSortingEnabled(true);
        const QModelIndex root = model.index(0, 0);
        view.expand(root);
        const QModelIndex picked = childWith(model, root, "d17");
        QVERIFY(picked.isValid());
        view.setCurrentIndex(picked);
        // Changes since a last scan, for the Change column: grown, shrunk, new.
        auto changes = std::make_shared<BreakdownModel::Changes>();
        (*changes)[childWith(model, root, "d3").internalId()] = {5000, false};
        (*changes)[childWith(model, root, "d9").internalId()] = {-7000, false};
        (*changes)[childWith(model, root, "d30").internalId()] = {90000, true};
        model.setChanges(changes);
        QCOMPARE(childWith(model, root, "d30").siblingAtColumn(BreakdownModel::Change).data().toString(),
                 QString("new 87.89 KB"));
        QCOMPARE(childWith(model, root, "d9").siblingAtColumn(BreakdownModel::Change).data().toString(),
                 QString("-6.84 KB"));
        QCOMPARE(childWith(model, root, "d1").siblingAtColumn(BreakdownModel::Change).data().toString(), QString());
        for (int column = 0; column < BreakdownModel::ColumnCount; ++column) {
            for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                view.sortByColumn(column, order);
                QCOMPARE(view.currentIndex().data().toString(), QString("d17"));
                const int rows = model.rowCount(root);
                for (int row = 1; row < rows; ++row) {
                    const QModelIndex a = model.index(row - 1, 0, root), b = model.index(row, 0, root);
                    if (column == BreakdownModel::Name) {
                        const std::string& nameA = model.tree().nodes[model.nodeOf(a)].name;
                        const std::string& nameB = model.tree().nodes[model.nodeOf(b)].name;
                        QVERIFY2(order == Qt::AscendingOrder ? nameA < nameB : nameA > nameB, nameA.c_str());
                    } else {
                        const double keyA = keyOf(model, a, column, changes.get()),
                                     keyB = keyOf(model, b, column, changes.get());
                        QVERIFY2(order == Qt::AscendingOrder ? keyA <= keyB : keyA >= keyB,
                                 qPrintable(QString("column %1, row %2").arg(column).arg(row)));
                    }
                }
            }
        }
        // Shown with the program's number options, right-aligned.
        const QModelIndex disk = root.siblingAtColumn(BreakdownModel::DiskUse);
        QVERIFY(disk.data().toString().endsWith(" MB"));
        QCOMPARE(disk.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(root.siblingAtColumn(BreakdownModel::ShareOfParent).data().toString(), QString("100.00%"));
    }

    // Click in the map selects in the tree, double-click opens the folder in
    // the map, Up (and Backspace) goes back with the folder left selected.
    void treeAndMapStayInStep()
    {
        BreakdownWindow window(makeTree(12, 3), NumberOptions{});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TreemapView* map = window.treemap();
        QTreeView* view = window.treeView();
        BreakdownModel* model = window.model();
        QCOMPARE(map->folder(), 0u);
        QVERIFY(!control<QPushButton>(window, "upButton")->isEnabled());
        // The root's twelve folders and its one large file, tiling the map,
        // with the large folders' own items nested inside them.
        const std::vector<NestedTile> tiles = map->tiles();
        const auto topLevel = [](const std::vector<NestedTile>& all) {
            return std::count_if(all.begin(), all.end(), [](const NestedTile& t) { return t.depth == 0; });
        };
        QCOMPARE(topLevel(tiles), 12 + 1 + 1);   // and the rest of its files
        QVERIFY(std::any_of(tiles.begin(), tiles.end(), [](const NestedTile& t) { return t.depth == 1; }));
        qint64 covered = 0;
        for (const NestedTile& tile : tiles) {
            QVERIFY(tile.rect.left >= 0 && tile.rect.top >= 0);
            QVERIFY(tile.rect.right <= map->width() && tile.rect.bottom <= map->height());
            if (tile.depth == 0)
                covered += qint64{tile.rect.width()} * tile.rect.height();
        }
        QCOMPARE(covered, qint64{map->width()} * map->height());

        auto firstFolder = std::find_if(tiles.begin(), tiles.end(), [](const NestedTile& t) {
            return t.item.kind == MapItem::Kind::Folder && t.opened;
        });
        QVERIFY(firstFolder != tiles.end());
        const uint32_t node = firstFolder->item.node;
        // In the folder's name band: the folder itself, not one inside it.
        const QPoint band(firstFolder->rect.left + 6, firstFolder->rect.top + 4);
        QTest::mouseClick(map, Qt::LeftButton, {}, band);
        QCOMPARE(model->nodeOf(view->currentIndex()), node);
        QCOMPARE(map->folder(), 0u);   // still the root's map, the folder outlined

        QTest::mouseDClick(map, Qt::LeftButton, {}, band);
        QCOMPARE(map->folder(), node);
        QVERIFY(control<QPushButton>(window, "upButton")->isEnabled());
        QCOMPARE(text(window, "mapFolderLabel"), model->pathOf(node));
        QCOMPARE(topLevel(map->tiles()), 3 + 1);   // its three subfolders and its files
        // Opening selected the folder opened, not what now lies under the pointer.
        QCOMPARE(model->nodeOf(view->currentIndex()), node);

        // A folder deeper down, chosen in the tree: the map shows its parent.
        const QModelIndex deeper = model->index(0, 0, view->currentIndex());
        view->setCurrentIndex(deeper);
        QCOMPARE(map->folder(), node);

        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(map->folder(), 0u);
        QCOMPARE(model->nodeOf(view->currentIndex()), node);
    }

    // The menus of a folder and of a file, with what each item does; an
    // opener or terminal that does not start is said in the window.
    void folderAndFileMenus()
    {
        BreakdownWindow window(makeTree(3, 1), NumberOptions{});
        window.show();
        BreakdownModel* model = window.model();
        const QModelIndex folder = childWith(*model, model->index(0, 0), "d1");
        window.treeView()->setCurrentIndex(folder);
        const auto texts = [](const QMenu& menu) {
            QStringList all;
            for (const QAction* action : menu.actions())
                all << (action->isSeparator() ? "-" : action->text());
            return all;
        };
        std::unique_ptr<QMenu> menu(window.itemActions()->contextMenu(&window));
        QCOMPARE(texts(*menu),
                 QStringList({"&Open in File Manager", "Open Ter&minal Here", "&Copy Path", "Measure A&gain", "-",
                              "Move to &Trash", "&Delete...", "-", "&Sort By"}));
        QCOMPARE(menu->actions()[5]->shortcut(), QKeySequence(QKeySequence::Delete));
        QCOMPARE(menu->actions()[6]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
        menu->actions()[2]->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("/r/d1"));

        QStringList opened, terminals;
        const SystemServices old = replaceSystemServices({{},
                                                          {},
                                                          {},
                                                          [&opened](const QString& url, const UrlOpened& done) {
                                                              opened << url;
                                                              done(false);
                                                          },
                                                          {},
                                                          {},
                                                          [&terminals](const QString& where) {
                                                              terminals << where;
                                                              return false;
                                                          }});
        menu->actions()[0]->trigger();
        QCOMPARE(opened, QStringList{"file:///r/d1"});
        QCOMPARE(text(window, "actionLabel"), QString("No file manager opened /r/d1."));
        menu->actions()[1]->trigger();
        QCOMPARE(terminals, QStringList{"/r/d1"});
        QVERIFY(text(window, "actionLabel").startsWith("No terminal could be started in /r/d1"));

        // The measured folder alone cannot go; a file opens itself.
        window.treeView()->setCurrentIndex(model->index(0, 0));
        menu.reset(window.itemActions()->contextMenu(&window));
        QVERIFY(!menu->actions()[5]->isEnabled());
        QVERIFY(!menu->actions()[6]->isEnabled());
        window.treeView()->setCurrentIndex(childWith(*model, model->index(0, 0), "d1"));
        replaceSystemServices(old);
    }

    // Trash and delete of files and folders, several at once: the figures
    // of every folder left against a fresh walk, the navigation kept, what
    // was freed said, the trash's info written; delete asks first with the
    // count and size, Cancel the default, and a second request waits for
    // the first.
    void trashAndDeleteChangeTheFiguresInPlace()
    {
        QTemporaryDir dir;
        makeFixture(dir.path());
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (dir.path() + "/share").toUtf8());
        QDir(dir.path()).mkpath("m");
        for (const char* name : {"a", "e", "f g", "big.mkv"})
            QVERIFY(QDir(dir.path()).rename(name, QString("m/") + name));
        const QString root = dir.path() + "/m";
        BreakdownWindow window(walkedTree(root), NumberOptions{});
        window.show();
        BreakdownModel* model = window.model();
        QTreeView* view = window.treeView();
        const QModelIndex a = childWith(*model, model->index(0, 0), "a");
        view->expand(a);
        view->expand(childWith(*model, a, "b"));
        const QSize size = window.size();
        const auto select = [&](const QStringList& paths) {
            view->selectionModel()->clear();
            for (const QString& path : paths) {
                const std::string bytes = path.toStdString();
                const FolderTree& tree = window.model()->tree();
                const uint32_t file = tree.fileAt(bytes);
                const QModelIndex index = file != FolderTree::kNotFound ? window.model()->indexOfFile(file)
                                                                        : window.model()->indexOf(tree.folderAt(bytes));
                QVERIFY(index.isValid());
                view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            }
        };
        // Every folder's figures as a fresh walk gives them.
        const auto agreesWithAFreshWalk = [&] {
            const std::shared_ptr<const FolderTree> fresh = walkedTree(root);
            const FolderTree& shown = window.model()->tree();
            QCOMPARE(shown.nodes.size(), fresh->nodes.size());
            QCOMPARE(shown.files.size(), fresh->files.size());
            for (uint32_t i = 0; i < fresh->nodes.size(); ++i) {
                const uint32_t at = shown.folderAt(fresh->pathOf(i));
                QVERIFY(at != FolderTree::kNotFound);
                const FolderFigures &x = shown.nodes[at].subtree, &y = fresh->nodes[i].subtree;
                QCOMPARE(x.files, y.files);
                QCOMPARE(x.folders, y.folders);
                QCOMPARE(x.totalBytes, y.totalBytes);
                QCOMPARE(x.diskUse[0], y.diskUse[0]);
                QCOMPARE(x.allocatedBytes, y.allocatedBytes);
            }
            const QModelIndex top = window.model()->index(0, 0);
            QCOMPARE(top.siblingAtColumn(BreakdownModel::DiskUse).data().toString(),
                     BreakdownModel(fresh, NumberOptions{}).index(0, BreakdownModel::DiskUse).data().toString());
        };

        // A column the user widened stays so across the edits.
        view->setColumnWidth(BreakdownModel::Name, view->columnWidth(BreakdownModel::Name) + 57);
        view->setColumnWidth(BreakdownModel::Allocated, 131);
        const int nameWidth = view->columnWidth(BreakdownModel::Name);
        select({root + "/a/two.jpg", root + "/e", root + "/a/b/c"});
        QSignalSpy done(&window, &BreakdownWindow::workDone);
        window.itemActions()->moveSelectionToTrash();
        QVERIFY(done.wait(10000));
        agreesWithAFreshWalk();
        // What emptying the trash frees: the blocks the files hold (72 KB of
        // two.jpg, 1 MB of deep.iso, whose second megabyte is a hole), not
        // their 2.07 MB of disk use at 4 KB clusters.
        QCOMPARE(text(window, "actionLabel"),
                 QString("Moved to the trash: 3 items, 1.07 MB. The space is freed when the trash is emptied."));
        QVERIFY(QFile::exists(dir.path() + "/share/Trash/files/two.jpg"));
        QVERIFY(QFile::exists(dir.path() + "/share/Trash/info/c.trashinfo"));
        QVERIFY(view->isExpanded(childWith(*window.model(), window.model()->index(0, 0), "a")));
        QCOMPARE(window.size(), size);
        QCOMPARE(view->columnWidth(BreakdownModel::Name), nameWidth);
        QCOMPARE(view->columnWidth(BreakdownModel::Allocated), 131);

        // Delete: asked first, with the count and size; Cancel leaves all.
        QStringList asked;
        bool answer = false;
        const SystemServices old =
            replaceSystemServices({{}, {}, {}, {}, {}, [&](QWidget*, const QString& question, const QString& proceed) {
                                       asked << question << proceed;
                                       return answer;
                                   }});
        select({root + "/f g", root + "/big.mkv"});
        window.itemActions()->deleteSelection();
        QCOMPARE(asked.size(), 2);
        // What the disk gets back: the blocks the files hold, not their size.
        const FolderTree& shown = window.model()->tree();
        const uint64_t frees = shown.nodes[shown.folderAt((root + "/f g").toStdString())].subtree.freedBytes +
            shown.files[shown.fileAt((root + "/big.mkv").toStdString())].allocated;
        QVERIFY(frees < (2u << 20));
        QCOMPARE(asked[0],
                 QString("Delete these 2 items (3.15 MB) for good?\nThis frees %1 on the disk.\n\n"
                         "They do not go to the trash: this cannot be undone.")
                     .arg(QString::fromStdString(formatterFor({}).formatSize(frees, true, true))));
        QCOMPARE(asked[1], QString("&Delete"));
        QVERIFY(!window.isBusy());
        QVERIFY(QFile::exists(root + "/big.mkv"));
        answer = true;
        window.itemActions()->deleteSelection();
        // A second request while the first runs waits its turn.
        select({root + "/a/one.txt"});
        window.itemActions()->deleteSelection();
        QVERIFY(window.isBusy());
        QCOMPARE(asked[asked.size() - 2],
                 QString("Delete %1/a/one.txt (4.00 KB) for good?\nThis frees 4.00 KB on the disk.\n\n"
                         "They do not go to the trash: this cannot be undone.")
                     .arg(root));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 10000);
        QVERIFY(!QFile::exists(root + "/big.mkv"));
        QVERIFY(!QFile::exists(root + "/f g"));
        QVERIFY(!QFile::exists(root + "/a/one.txt"));
        agreesWithAFreshWalk();
        QCOMPARE(text(window, "actionLabel"), QString("Deleted: 1 item, 4.00 KB freed."));
        replaceSystemServices(old);
        qputenv("XDG_DATA_HOME", oldData);
    }

    // A deletion that fails part-way: the rest goes, each failure is listed
    // with the system's reason, and what is left is walked again, so the
    // figures are a fresh walk's. A file made immutable stops root too.
    void deletionThatFailsPartWay()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("d/locked");
        QDir(dir.path()).mkpath("d/free");
        for (const char* name : {"d/locked/one", "d/free/x", "d/top", "kept"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(5000, 'x'));
        }
        const bool root = ::geteuid() == 0;
        if (root) {
            if (QProcess::execute("chattr", {"+i", dir.filePath("d/locked/one")}) != 0)
                QSKIP("chattr +i does not work on this filesystem, and root may delete anything else");
        } else {
            QVERIFY(QFile::setPermissions(dir.filePath("d/locked"), QFile::ReadOwner | QFile::ExeOwner));
        }
        const auto unlock = qScopeGuard([&] {
            if (root)
                QProcess::execute("chattr", {"-i", dir.filePath("d/locked/one")});
            QFile::setPermissions(dir.filePath("d/locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        BreakdownWindow window(walkedTree(dir.path()), NumberOptions{});
        window.show();
        QStringList seen;
        const SystemServices old =
            replaceSystemServices({[&seen](QWidget*, const QString& message, MessageIcon) {
                                       seen << message;
                                       return QMessageBox::Ok;
                                   },
                                   {},
                                   {},
                                   {},
                                   {},
                                   [](QWidget*, const QString&, const QString&) { return true; }});
        const uint32_t d = window.model()->tree().folderAt(dir.filePath("d").toStdString());
        window.treeView()->setCurrentIndex(window.model()->indexOf(d));
        QSignalSpy done(&window, &BreakdownWindow::workDone);
        window.itemActions()->deleteSelection();
        QVERIFY(done.wait(10000));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0],
                 QString("Not everything was deleted:\n\n%1: %2")
                     .arg(dir.filePath("d/locked/one"), root ? "Operation not permitted" : "Permission denied"));
        QVERIFY(!QFile::exists(dir.filePath("d/free")));
        const std::shared_ptr<const FolderTree> fresh = walkedTree(dir.path());
        const FolderTree& shown = window.model()->tree();
        QCOMPARE(shown.nodes.size(), fresh->nodes.size());
        QCOMPARE(shown.files.size(), fresh->files.size());
        QCOMPARE(shown.nodes[0].subtree.diskUse[0], fresh->nodes[0].subtree.diskUse[0]);
        QCOMPARE(shown.nodes[0].subtree.folders, fresh->nodes[0].subtree.folders);
        QVERIFY(shown.fileAt(dir.filePath("d/locked/one").toStdString()) != FolderTree::kNotFound);
        replaceSystemServices(old);
    }

    // A saved scan: saved from one window, opened in another marked as a
    // scan with its figures, at the table's six sizes; acted on only where
    // its folder is; a broken one says where.
    void savesAndOpensScans()
    {
        QTemporaryDir dir;
        makeFixture(dir.path());
        BreakdownWindow window(walkedTree(dir.path()), NumberOptions{});
        window.show();
        QTemporaryDir scans;   // beside the folder, not in it
        const QString saved = scans.filePath("saved.json.zst");
        QStringList offered;
        const SystemServices old = replaceSystemServices(
            {{}, {}, {}, {}, {}, {}, {}, [&saved, &offered](QWidget*, bool save, const QString& suggested) {
                 offered << suggested;
                 return save ? saved : QString();
             }});
        QSignalSpy written(&window, &BreakdownWindow::scanSaved);
        click(window, "saveScanButton");
        QVERIFY(written.wait(10000));
        QCOMPARE(text(window, "actionLabel"), "Saved the scan as " + saved + ".");
        // Offered first in a folder the user may write to (documents, or
        // home), named after the folder; then where the last scan went.
        const QFileInfo first(offered.front());
        QCOMPARE(first.fileName(), QFileInfo(dir.path()).fileName() + ".json.zst");
        QVERIFY(first.absoluteDir().exists() && QFileInfo(first.absolutePath()).isWritable());
        click(window, "openScanButton");
        QCOMPARE(offered.back(), scans.path());

        std::unique_ptr<BreakdownWindow> shown(BreakdownWindow::openingScan(saved, NumberOptions{}));
        QSignalSpy opened(shown.get(), &BreakdownWindow::walkEnded);
        QVERIFY(opened.wait(10000));
        QVERIFY(shown->isScan());
        QVERIFY(shown->actsOnFiles());
        QCOMPARE(shown->windowTitle(), "Folder Breakdown - " + dir.path() + " (scan)");
        QVERIFY(text(*shown, "noteLabel").startsWith("A scan of " + dir.path() + " made by brimvale "));
        const FolderTree& scanned = shown->model()->tree();
        QCOMPARE(scanned.clusterSizes.size(), size_t{6});
        const std::shared_ptr<const FolderTree> walked = walkedTree(dir.path());
        QCOMPARE(scanned.nodes[0].subtree.files, walked->nodes[0].subtree.files);
        QCOMPARE(scanned.nodes[0].subtree.diskUse[2], walked->nodes[0].subtree.diskUse[0]);   // 4 KB, the third
        QVERIFY(control<QComboBox>(*shown, "clusterSizeList")->isVisibleTo(shown.get()));
        QCOMPARE(control<QComboBox>(*shown, "clusterSizeList")->count(), 6);
        // Opened straight on a scan: by what deleting frees; compared below at disk use.
        QCOMPARE(shown->model()->figure(), Figure::Frees);
        shown->setFigure(Figure::DiskUse);

        // Compared with an older scan of it, chosen.
        QFile older(scans.filePath("older.json"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write(QByteArray("[1,2,{},[{\"name\":\"") + dir.path().toUtf8() +
                    "\"},{\"name\":\"big.mkv\",\"asize\":1000000}]]");
        older.close();
        replaceSystemServices(
            {{}, {}, {}, {}, {}, {}, {}, [&older](QWidget*, bool, const QString&) { return older.fileName(); }});
        QCOMPARE(control<QPushButton>(*shown, "compareButton")->text(), QString("Compare with Sc&an..."));
        QSignalSpy comparedScans(shown.get(), &BreakdownWindow::compared);
        click(*shown, "compareButton");
        QVERIFY(comparedScans.wait(10000));
        const QModelIndex scanRoot = shown->model()->index(0, 0);
        QCOMPARE(
            childWith(*shown->model(), scanRoot, "big.mkv").siblingAtColumn(BreakdownModel::Change).data().toString(),
            QString("+2.04 MB"));   // 1,000,000 bytes then (980 KB at 4 KB), 3 MB now
        QCOMPARE(
            childWith(*shown->model(), scanRoot, "a").siblingAtColumn(BreakdownModel::Change).data().toString().left(4),
            QString("new "));

        // The same scan said to be of a folder this machine does not have.
        QFile plain(scans.filePath("elsewhere.json"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write(R"([1,2,{"progname":"ncdu","progver":"1.18"},
[{"name":"/srv/share","dev":1234},{"name":"a","asize":5000,"dsize":8192}]])");
        plain.close();
        std::unique_ptr<BreakdownWindow> other(BreakdownWindow::openingScan(plain.fileName(), NumberOptions{}));
        QSignalSpy otherOpened(other.get(), &BreakdownWindow::walkEnded);
        QVERIFY(otherOpened.wait(10000));
        QVERIFY(!other->actsOnFiles());
        QVERIFY(text(*other, "noteLabel").endsWith("its files are not opened, moved or deleted from here."));
        other->treeView()->setCurrentIndex(other->model()->indexOfFile(0));
        other->itemActions()->moveSelectionToTrash();
        QVERIFY(text(*other, "actionLabel").startsWith("This scan does not say which folders it saw"));
        std::unique_ptr<QMenu> menu(other->itemActions()->contextMenu(other.get()));
        for (QAction* action : menu->actions())
            if (action->text() == "Move to &Trash" || action->text() == "&Delete...")
                QVERIFY(!action->isEnabled());
        // The window's own, whose keys work anywhere in it, greyed too.
        for (const char* name : {"trashAction", "deleteAction"}) {
            auto* action = other->findChild<QAction*>(name);
            QVERIFY(action && !action->isEnabled());
            QVERIFY(action->toolTip().startsWith("This scan does not say which folders it saw"));
        }
        // One that names its folder's inode, of a folder this machine does not have.
        QFile named(scans.filePath("named.json"));
        QVERIFY(named.open(QIODevice::WriteOnly));
        named.write(R"([1,2,{},[{"name":"/srv/share","dev":1234,"ino":5},{"name":"a","asize":5000,"ino":6}]])");
        named.close();
        std::unique_ptr<BreakdownWindow> absent(BreakdownWindow::openingScan(named.fileName(), NumberOptions{}));
        QSignalSpy absentOpened(absent.get(), &BreakdownWindow::walkEnded);
        QVERIFY(absentOpened.wait(10000));
        QVERIFY(!absent->actsOnFiles());
        QVERIFY(text(*absent, "noteLabel").contains("This scan's folder is not on this machine as it was scanned"));

        // A broken scan: where, and nothing shown.
        QFile broken(scans.filePath("broken.json"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(R"([1,2,{},[{"name":"/r"},{"name":"a/b"}]])");
        broken.close();
        std::unique_ptr<BreakdownWindow> failing(BreakdownWindow::openingScan(broken.fileName(), NumberOptions{}));
        QSignalSpy ended(failing.get(), &BreakdownWindow::walkEnded);
        QVERIFY(ended.wait(10000));
        QCOMPARE(text(*failing, "progressLabel"),
                 "Cannot open the scan " + broken.fileName() + ": line 1, column 24: a name holding '/'");
        replaceSystemServices(old);
    }

    // A walk keeps its folder's scan; the next walk compares with it: what
    // grew, shrank, came and went, most grown first. Off by the setting.
    void comparesWithLastTime()
    {
        QTemporaryDir dir;
        makeFixture(dir.path());
        const auto walk = [&] {
            std::unique_ptr<BreakdownWindow> window(BreakdownWindow::measuring(dir.path(), NumberOptions{}));
            window->setFigure(Figure::DiskUse);
            QSignalSpy kept(window.get(), &BreakdownWindow::scanRemembered);
            QSignalSpy walked(window.get(), &BreakdownWindow::walkEnded);
            if (!walked.wait(10000) || (kept.isEmpty() && !kept.wait(10000)))
                return std::unique_ptr<BreakdownWindow>();
            return window;
        };
        std::unique_ptr<BreakdownWindow> first = walk();
        QVERIFY(first);
        QVERIFY(!control<QPushButton>(*first, "compareButton")->isEnabled());   // nothing before it

        QFile grown(dir.filePath("a/one.txt"));
        QVERIFY(grown.open(QIODevice::WriteOnly));
        grown.write(QByteArray(100000, 'x'));   // 4 KB to 100 KB
        grown.close();
        QVERIFY(QDir(dir.filePath("e")).removeRecursively());
        QFile added(dir.filePath("new.bin"));
        QVERIFY(added.open(QIODevice::WriteOnly));
        added.write(QByteArray(50000, 'y'));   // 52 KB
        added.close();
        std::unique_ptr<BreakdownWindow> second = walk();
        QVERIFY(second);
        QVERIFY(control<QPushButton>(*second, "compareButton")->isEnabled());
        QSignalSpy compared(second.get(), &BreakdownWindow::compared);
        click(*second, "compareButton");
        QVERIFY(compared.wait(10000));
        QMap<QString, QString> rows;
        QStringList order;
        for (int i = 0; i < second->changesView()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = second->changesView()->topLevelItem(i);
            const QString path = "/" + row->text(4);
            QCOMPARE(row->toolTip(4), dir.path() + (path.endsWith('/') ? path.chopped(1) : path));
            rows[path] = row->text(0) + " " + row->text(1) + " " + row->text(2) + " " + row->text(3);
            order << path;
        }
        QCOMPARE(rows.value("/a/"), QString("+96.00 KB 2.08 MB 2.18 MB "));
        QCOMPARE(rows.value("/a/one.txt"), QString("+96.00 KB 4.00 KB 100.00 KB "));
        QCOMPARE(rows.value("/new.bin"), QString("+52.00 KB  52.00 KB new"));
        QCOMPARE(rows.value("/e/"), QString("0 B 0 B  gone"));   // gone, if empty
        QCOMPARE(rows.value("/e/empty"), QString("0 B 0 B  gone"));
        QVERIFY(!rows.contains("/f g/"));   // unchanged: not listed
        QCOMPARE(order.front(), QString("/a/"));   // most grown first
        // In the tree too: a Change column, sorted by it.
        BreakdownModel* model = second->model();
        QCOMPARE(model->sortColumn(), int(BreakdownModel::Change));
        const QModelIndex top = model->index(0, 0);
        QCOMPARE(model->index(0, BreakdownModel::Name, top).data().toString(), QString("a"));
        QCOMPARE(model->index(0, BreakdownModel::Change, top).data().toString(), QString("+96.00 KB"));
        QCOMPARE(childWith(*model, top, "new.bin").siblingAtColumn(BreakdownModel::Change).data().toString(),
                 QString("new 52.00 KB"));
        QVERIFY(!second->treeView()->isColumnHidden(BreakdownModel::Change));
        QVERIFY(text(*second, "actionLabel").startsWith("Since "));
        // The map tinted by it, red for growth, green for shrinkage.
        QCOMPARE(control<QComboBox>(*second, "colourByList")->currentText(), QString("Growth"));
        const QPalette palette;
        QVERIFY(growthColour(1, palette).red() > growthColour(0, palette).red());
        QVERIFY(growthColour(-1, palette).green() > growthColour(-1, palette).red());
        // The tree walked again in part: the tint goes, the list stays.
        second->itemActions()->measureAgain(dir.filePath("a"));
        QSignalSpy againDone(second.get(), &BreakdownWindow::workDone);
        QVERIFY(againDone.wait(10000));
        QCOMPARE(control<QComboBox>(*second, "colourByList")->count(), 3);   // type, slack, age
        QVERIFY(second->treeView()->isColumnHidden(BreakdownModel::Change));
        QVERIFY(second->changesView()->topLevelItemCount() > 0);

        // Off by the setting: nothing kept.
        QSettings settings(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tarnwick Software/Brimvale.conf",
                           QSettings::NativeFormat);
        settings.setValue("Scans/Remember Last Scans", 0);
        settings.sync();
        QCOMPARE(ScanJob::remember(second->model()->tree().nodes.empty() ? nullptr : walkedTree(dir.path())), nullptr);
        settings.remove("Scans");
        settings.sync();
    }

    // A removal's own reasons are said in the window's language: here a
    // trash that is a file where its folder should be, in German.
    void aRemovalErrorIsInTheWindowsLanguage()
    {
        QTemporaryDir dir;
        makeFixture(dir.path());
        QVERIFY(QDir().mkpath(dir.path() + "/share"));
        QFile notAFolder(dir.path() + "/share/Trash");
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (dir.path() + "/share").toUtf8());
        Application::installTranslations(QLocale(QLocale::German, QLocale::Germany));
        const auto english = qScopeGuard([&] {
            Application::installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
            qputenv("XDG_DATA_HOME", oldData);
        });
        {
            BreakdownWindow window(walkedTree(dir.path()), NumberOptions{});
            window.show();
            const ShownMessages messages;
            makeFileCurrent(window, "a", "one.txt");
            QSignalSpy done(&window, &BreakdownWindow::workDone);
            window.itemActions()->moveSelectionToTrash();
            QVERIFY(done.wait(10000));
            const QStringList& seen = messages.seen;
            QCOMPARE(seen.size(), 1);
            QCOMPARE(seen[0],
                     QString("Nicht alles wurde in den Papierkorb verschoben:\n\n%1/a/one.txt: "
                             "%1/share/Trash ist kein Ordner von Ihnen")
                         .arg(dir.path()));
        }
        QVERIFY(QFile::exists(dir.path() + "/a/one.txt"));
    }

    // What changed since the walk is refused and listed, the figures left
    // as they are; Measure Again walks one folder and puts it in place,
    // also after the folder went.
    void refusedItemsAndMeasureAgain()
    {
        QTemporaryDir dir;
        makeFixture(dir.path());
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (dir.path() + "/share").toUtf8());
        BreakdownWindow window(walkedTree(dir.path()), NumberOptions{});
        window.show();
        const ShownMessages messages;
        const QStringList& seen = messages.seen;
        BreakdownModel* model = window.model();
        makeFileCurrent(window, "a", "one.txt");
        // Another file in its place since the walk. The old one stays under
        // another name, so that its inode cannot come back for the new one
        // (a deleted file's can, beside other tests).
        QVERIFY(QFile::rename(dir.path() + "/a/one.txt", dir.path() + "/a/placeholder"));
        QFile replacement(dir.path() + "/a/one.txt");
        QVERIFY(replacement.open(QIODevice::WriteOnly));
        replacement.close();
        const uint64_t before = model->figuresOf(model->index(0, 0)).files;
        QSignalSpy done(&window, &BreakdownWindow::workDone);
        window.itemActions()->moveSelectionToTrash();
        QVERIFY(done.wait(10000));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0],
                 QString("Not everything was moved to the trash:\n\n%1/a/one.txt: not touched, it changed "
                         "since it was measured")
                     .arg(dir.path()));
        QVERIFY(QFile::exists(dir.path() + "/a/one.txt"));
        QCOMPARE(window.model()->figuresOf(window.model()->index(0, 0)).files, before);

        // Walked again: a new file and the placeholder counted, in place.
        QFile grown(dir.path() + "/a/d/new.bin");
        QVERIFY(grown.open(QIODevice::WriteOnly));
        grown.write(QByteArray(9000, 'x'));
        grown.close();
        window.itemActions()->measureAgain(dir.path() + "/a");
        QVERIFY(done.wait(10000));
        const std::shared_ptr<const FolderTree> fresh = walkedTree(dir.path());
        QCOMPARE(window.model()->figuresOf(window.model()->index(0, 0)).files, fresh->nodes[0].subtree.files);
        QCOMPARE(window.model()->tree().nodes[0].subtree.diskUse[0], fresh->nodes[0].subtree.diskUse[0]);
        QVERIFY(window.treeView()->isExpanded(childWith(*window.model(), window.model()->index(0, 0), "a")));
        QCOMPARE(window.model()->pathOf(window.treeView()->currentIndex()), dir.path() + "/a/one.txt");

        // Gone since: walked again, it leaves the tree.
        QDir(dir.path() + "/e").removeRecursively();
        window.itemActions()->measureAgain(dir.path() + "/e");
        QVERIFY(done.wait(10000));
        QCOMPARE(window.model()->tree().folderAt((dir.path() + "/e").toStdString()), FolderTree::kNotFound);
        QCOMPARE(window.model()->tree().nodes[0].subtree.folders, walkedTree(dir.path())->nodes[0].subtree.folders);
        qputenv("XDG_DATA_HOME", oldData);
    }

    // Every file in its folder, once, with its figures, against an
    // independent listing; Qt's tester on a model with files.
    void filesInTheTreeAgreeWithTheFolder()
    {
        QTemporaryDir dir;
        makeFixture(dir.path());
        const std::shared_ptr<const FolderTree> tree = walkedTree(dir.path());
        QVERIFY(tree);
        BreakdownModel model(tree, NumberOptions{});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QMap<QString, qint64> listed, shown;
        QDirIterator all(dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QFileInfo info = all.nextFileInfo();
            listed[info.filePath()] = info.size();
        }
        std::vector<QModelIndex> folders{model.index(0, 0)};
        while (!folders.empty()) {
            const QModelIndex folder = folders.back();
            folders.pop_back();
            for (int row = 0; row < model.rowCount(folder); ++row) {
                const QModelIndex item = model.index(row, 0, folder);
                if (!model.isFile(item)) {
                    folders.push_back(item);
                    continue;
                }
                QVERIFY(!model.hasChildren(item));
                QCOMPARE(model.parent(item), folder);
                const QString path = model.pathOf(item);
                QVERIFY2(!shown.contains(path), qPrintable(path));
                shown[path] = static_cast<qint64>(model.figuresOf(item).totalBytes);
                QCOMPARE(model.indexOfFile(model.fileOf(item)), item);
                QCOMPARE(model.figuresOf(item).diskUse[0], roundToClusters(model.figuresOf(item).totalBytes, 4096));
            }
        }
        QCOMPARE(shown, listed);
        // Sorted by size, files and folders interleave, largest first.
        model.sort(BreakdownModel::Size, Qt::DescendingOrder);
        const QModelIndex root = model.index(0, 0);
        QCOMPARE(model.index(0, BreakdownModel::Name, root).data().toString(), QString("big.mkv"));
        QCOMPARE(model.index(1, BreakdownModel::Name, root).data().toString(), QString("a"));
    }

    // "Size by" moves the sort, the shares and the summary to the figure;
    // a first click on a figure's heading shows the largest first, and the
    // header's menu sorts without a mouse.
    void sizeByAndLargestFirst()
    {
        QTemporaryDir dir;
        makeFixture(dir.path());
        // A 1 GiB sparse file: nothing allocated, a gigabyte of size.
        QFile sparse(dir.path() + "/e/sparse");
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64{1} << 30));
        sparse.close();
        BreakdownWindow window(walkedTree(dir.path()), NumberOptions{});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BreakdownModel* model = window.model();
        const QModelIndex root = model->index(0, 0);
        const auto first = [&] { return model->index(0, 0, root).data().toString(); };
        QCOMPARE(first(), QString("e"));   // by disk use the sparse gigabyte leads
        auto* sizeBy = control<QComboBox>(window, "sizeByList");
        sizeBy->setCurrentIndex(1);   // Allocated
        QCOMPARE(model->figure(), Figure::Allocated);
        QCOMPARE(window.treeView()->header()->sortIndicatorSection(), int(BreakdownModel::Allocated));
        QCOMPARE(window.treeView()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(first() != QString("e"));
        const QModelIndex e = childWith(*model, root, "e");
        const double eShare =
            e.siblingAtColumn(BreakdownModel::ShareOfParent).data(BreakdownModel::ShareRole).toDouble();
        QVERIFY(eShare < 0.01);
        QVERIFY(text(window, "summaryLabel").contains("allocated"));

        // The first click on a heading: largest first.
        QHeaderView* header = window.treeView()->header();
        const int filesAt = header->sectionViewportPosition(BreakdownModel::Files) + 5;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(filesAt, header->height() / 2));
        QCOMPARE(header->sortIndicatorSection(), int(BreakdownModel::Files));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // The item menu's Sort By: by name, then descending.
        window.treeView()->setCurrentIndex(root);
        std::unique_ptr<QMenu> menu(window.itemActions()->contextMenu(&window));
        QMenu* sortMenu = menu->findChild<QMenu*>("sortMenu");
        QVERIFY(sortMenu);
        sortMenu->actions()[BreakdownModel::Name]->trigger();
        QCOMPARE(header->sortIndicatorSection(), int(BreakdownModel::Name));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(first(), QString("a"));
        sortMenu->actions().last()->trigger();   // Descending
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

        // The types: video (3 MB) and archives (2 MB) by size.
        sizeBy->setCurrentIndex(2);
        QTreeWidget* types = window.typesView();
        QVERIFY(types->topLevelItemCount() >= 4);
        QCOMPARE(types->topLevelItem(0)->text(0), QString("Other"));   // the sparse gigabyte
        QCOMPARE(types->topLevelItem(1)->text(0), QString("Video"));
        QCOMPARE(types->topLevelItem(2)->text(0), QString("Archives and disk images"));
        QCOMPARE(types->topLevelItem(1)->child(0)->text(0), QString(".mkv"));
        QCOMPARE(types->headerItem()->text(3), QString("Disk Use"));
        // By allocated, that column says what the share is of: the sparse
        // gigabyte holds nothing and goes last.
        sizeBy->setCurrentIndex(1);
        QCOMPARE(types->headerItem()->text(3), QString("Allocated"));
        QCOMPARE(types->topLevelItem(types->topLevelItemCount() - 1)->text(0), QString("Other"));
        const QList<QTreeWidgetItem*> video = types->findItems("Video", Qt::MatchExactly);
        QCOMPARE(video.size(), 1);
        QCOMPARE(video.front()->text(3), QString("1.00 MB"));   // big.mkv's written megabyte
    }

    // The map by keyboard and to a screen reader: a Tab stop, arrows move
    // between neighbours (the tree follows), Enter opens a folder,
    // Backspace goes up; each rectangle is an accessible child.
    void mapByKeyboardAndScreenReader()
    {
        QTemporaryDir dir;
        makeFixture(dir.path());
        BreakdownWindow window(walkedTree(dir.path()), NumberOptions{});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TreemapView* map = window.treemap();
        QCOMPARE(map->focusPolicy(), Qt::StrongFocus);
        map->setFocus();
        QVERIFY(map->focusedTile() >= 0);
        const std::vector<NestedTile> tiles = map->tiles();
        const int start = map->focusedTile();
        QCOMPARE(tiles[static_cast<size_t>(start)].item.name, std::string("big.mkv"));
        QTest::keyClick(map, Qt::Key_Right);
        QTest::keyClick(map, Qt::Key_Down);
        const int moved = map->focusedTile();
        QVERIFY(moved >= 0 && moved != start);
        QCOMPARE(tiles[static_cast<size_t>(moved)].depth, 0);
        // The tree follows the keyboard.
        BreakdownModel* model = window.model();
        QCOMPARE(model->index(window.treeView()->currentIndex().row(), 0, window.treeView()->currentIndex().parent())
                     .data()
                     .toString()
                     .toStdString(),
                 tiles[static_cast<size_t>(moved)].item.name);
        // Walk to a folder and open it.
        int folderTile = -1;
        for (int tries = 0; tries < 8 && folderTile < 0; ++tries) {
            const int at = map->focusedTile();
            if (tiles[static_cast<size_t>(at)].item.kind == MapItem::Kind::Folder)
                folderTile = at;
            else
                QTest::keyClick(map, tries % 2 ? Qt::Key_Down : Qt::Key_Right);
        }
        QVERIFY(folderTile >= 0);
        const uint32_t opened = tiles[static_cast<size_t>(folderTile)].item.node;
        QTest::keyClick(map, Qt::Key_Return);
        QCOMPARE(map->folder(), opened);
        QTest::keyClick(map, Qt::Key_Backspace);
        QCOMPARE(map->folder(), 0u);

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(map);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::List);
        const std::vector<NestedTile>& now = map->tiles();
        const auto top = std::count_if(now.begin(), now.end(), [](const NestedTile& t) { return t.depth == 0; });
        QCOMPARE(accessible->childCount(), int(top));
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface* child = accessible->child(i);
            QVERIFY(child && child->isValid());
            QCOMPARE(child->role(), QAccessible::ListItem);
            QVERIFY(!child->text(QAccessible::Name).isEmpty());
            QVERIFY(child->text(QAccessible::Description).contains("Disk Use: "));
            QCOMPARE(accessible->indexOfChild(child), i);
        }
        QCOMPARE(accessible->child(0)->text(QAccessible::Name), QString("big.mkv"));

        // A folder whose 10-byte file is too small to draw, by size: the
        // keyboard passes its "other files" by and never loses its place.
        window.setFigure(Figure::Size);
        const QModelIndex a = childWith(*model, model->index(0, 0), "a");
        map->setFolder(model->nodeOf(a));
        const std::vector<NestedTile>& inA = map->tiles();
        QVERIFY(std::any_of(inA.begin(), inA.end(), [](const NestedTile& t) {
            return t.depth == 0 && t.item.kind == MapItem::Kind::OtherFiles;
        }));
        QTest::keyClick(map, Qt::Key_Home);
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down,
                            Qt::Key_Down, Qt::Key_Right}) {
            QTest::keyClick(map, key);
            QVERIFY(map->focusedTile() >= 0);
        }
    }

    // What the user chose in one window is where the next one starts, in
    // this run and the next: Size by and Colour by as picked (not as a
    // window chose them for itself), the window's size and the tree's
    // columns; a hand-edited value out of range is left alone.
    void remembersChoicesForTheNextWindow()
    {
        const QString settings = QtProfileStore().fileName();
        QFile::remove(settings);
        const auto cleanUp = qScopeGuard([&] { QFile::remove(settings); });
        const auto tree = makeTree(3, 2);
        {
            BreakdownWindow first(tree, NumberOptions{});
            QCOMPARE(first.model()->figure(), Figure::DiskUse);   // the Measure dialog's question
            first.setFigure(Figure::Size);   // the window's doing: not kept
            auto* sizeBy = control<QComboBox>(first, "sizeByList");
            sizeBy->setCurrentIndex(static_cast<int>(Figure::Allocated));
            emit sizeBy->activated(sizeBy->currentIndex());
            auto* colourBy = control<QComboBox>(first, "colourByList");
            colourBy->setCurrentIndex(1);
            emit colourBy->activated(1);
            first.show();
            first.resize(700, 450);
            first.treeView()->setColumnWidth(BreakdownModel::Size, 211);
            first.close();
        }
        std::unique_ptr<BreakdownWindow> next(BreakdownWindow::openingScan("/nowhere.json", NumberOptions{}));
        QCOMPARE(next->model()->figure(), Figure::Allocated);
        QCOMPARE(control<QComboBox>(*next, "colourByList")->currentIndex(), 1);
        QCOMPARE(next->size(), QSize(700, 450));
        QCOMPARE(next->treeView()->columnWidth(BreakdownModel::Size), 211);
        QVERIFY(next->treeView()->isColumnHidden(BreakdownModel::Change));
        next.reset();

        // Edited by hand: nonsense is no choice, and the defaults hold.
        {
            QSettings edited(settings, QSettings::NativeFormat);
            edited.setValue("Breakdown/Size By", 9);
            edited.setValue("Breakdown/Colour By", -4);
            edited.setValue("Breakdown/Tree Columns", "not a state");
            edited.setValue("Breakdown/Width", 100000);
            edited.setValue("Breakdown/Height", 100000);
        }
        std::unique_ptr<BreakdownWindow> odd(BreakdownWindow::measuring("/nowhere", NumberOptions{}));
        QCOMPARE(odd->model()->figure(), Figure::Frees);   // opened straight on a folder
        QCOMPARE(control<QComboBox>(*odd, "colourByList")->currentIndex(), 0);
        QVERIFY(odd->width() <= odd->screen()->availableGeometry().width());
        QVERIFY(odd->height() <= odd->screen()->availableGeometry().height());
    }

    // Opened on a folder, the window walks it itself: the counts so far and
    // Stop, then the folder's files at its drive's cluster size; a folder
    // that is not there says so and offers to measure again.
    void measuresAFolderItself()
    {
        QTemporaryDir dir;
        makeFixture(dir.path());
        std::unique_ptr<BreakdownWindow> window(BreakdownWindow::measuring(dir.path(), NumberOptions{}));
        window->show();
        QCOMPARE(window->windowTitle(), "Folder Breakdown - " + dir.path());
        auto* row = control<QWidget>(*window, "progressRow");
        QVERIFY(row->isVisible());
        QVERIFY(window->isMeasuring());
        QSignalSpy ended(window.get(), &BreakdownWindow::walkEnded);
        QVERIFY(ended.wait(20000));
        QVERIFY(!window->isMeasuring());
        QVERIFY(!row->isVisible());
        const BreakdownModel* model = window->model();
        const QModelIndex root = model->index(0, 0);
        // Sized by what deleting frees: big.mkv holds 1 MB of its 3 MB,
        // a/b/c/deep.iso 1 MB of its 2 MB, and a holds more besides.
        QCOMPARE(model->figure(), Figure::Frees);
        QCOMPARE(model->index(0, 0, root).data().toString(), QString("a"));
        QCOMPARE(model->index(1, 0, root).data().toString(), QString("big.mkv"));
        QCOMPARE(model->figuresOf(root).files, 46u);

        // Stopped before it ends: nothing shown, and it can start again.
        std::unique_ptr<BreakdownWindow> stopped(BreakdownWindow::measuring(dir.path(), NumberOptions{}));
        click(*stopped, "stopButton");
        QVERIFY(!stopped->isMeasuring());
        QCOMPARE(text(*stopped, "progressLabel"), QString("Stopped: nothing was measured."));
        QCOMPARE(control<QPushButton>(*stopped, "stopButton")->text(), QString("Measure A&gain"));
        QCoreApplication::processEvents();
        QCOMPARE(stopped->model()->figuresOf(stopped->model()->index(0, 0)).files, 0u);
        QSignalSpy again(stopped.get(), &BreakdownWindow::walkEnded);
        click(*stopped, "stopButton");
        QVERIFY(stopped->isMeasuring());
        QVERIFY(again.wait(20000));
        QCOMPARE(stopped->model()->figuresOf(stopped->model()->index(0, 0)).files, 46u);

        std::unique_ptr<BreakdownWindow> missing(BreakdownWindow::measuring(dir.path() + "/none", NumberOptions{}));
        QSignalSpy failed(missing.get(), &BreakdownWindow::walkEnded);
        QVERIFY(failed.wait(20000));
        QVERIFY(text(*missing, "progressLabel").contains("No such file or directory"));
        QCOMPARE(control<QPushButton>(*missing, "stopButton")->text(), QString("Measure A&gain"));
    }

    // Extensions the name table leaves open, told by shared-mime-info.
    void typesOfExtensionsByMime()
    {
        const struct {
            const char* extension;
            FileType type;
        } cases[] = {
            {"m2ts", FileType::Video},      {"xcf", FileType::Pictures},  {"mka", FileType::Audio},
            {"cpio", FileType::Archives},   {"odg", FileType::Documents}, {"hs", FileType::Code},
            {"nosuchext", FileType::Other},
        };
        for (const auto& one : cases) {
            QCOMPARE(typeOfName(std::string("x.") + one.extension), FileType::Other);   // not the table's
            QCOMPARE(int(typeOfExtensionByMime(one.extension)), int(one.type));
        }
    }

    // At the default size, in English, German and a language 40% longer,
    // no text of the window is cut.
    void nothingIsClippedAtTheDefaultSize()
    {
        QTemporaryDir dir;
        makeFixture(dir.path());
        const std::shared_ptr<const FolderTree> tree = walkedTree(dir.path());
        PseudoTranslator pseudo;
        for (const QString& language : {QString("en"), QString("de"), QString("pseudo")}) {
            if (language == "de")
                Application::installTranslations(QLocale(QLocale::German, QLocale::Germany));
            if (language == "pseudo") {
                Application::installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
                QApplication::installTranslator(&pseudo);
            }
            BreakdownWindow window(tree, NumberOptions{});
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QStringList clipped = clippedIn(window);
            QVERIFY2(clipped.isEmpty(), qPrintable(language + ": " + clipped.join(", ")));
        }
        QApplication::removeTranslator(&pseudo);
        Application::installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // After All Sizes, the figures are at the size chosen.
    void clusterSizeChooser()
    {
        BreakdownWindow window(makeTree(5, 1, 6), NumberOptions{});
        auto* sizes = control<QComboBox>(window, "clusterSizeList");
        QCOMPARE(sizes->count(), 6);
        QCOMPARE(sizes->itemText(0), QString("512 B"));
        const QModelIndex slack = window.model()->index(0, BreakdownModel::Slack);
        const QString at512 = slack.data().toString();
        sizes->setCurrentIndex(5);
        QCOMPARE(window.model()->sizeIndex(), size_t{5});
        QVERIFY(slack.data().toString() != at512);
        QVERIFY(text(window, "summaryLabel").contains(" at 512 KB clusters"));
        // One size measured: nothing to choose.
        BreakdownWindow single(makeTree(5, 1), NumberOptions{});
        QVERIFY(!control<QComboBox>(single, "clusterSizeList")->isVisibleTo(&single));
    }

    // Largest Files: the largest files of the whole tree by the figure
    // chosen, reached, sorted and acted on from the keyboard alone.
    void largestFilesFromTheKeyboard()
    {
        QTemporaryDir dir, data;
        makeFixture(dir.path());
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });
        BreakdownWindow window(walkedTree(dir.path()), NumberOptions{});
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        LargestFilesView* largest = window.largestFilesView();
        const auto paths = [&] {
            QStringList shown;
            for (int i = 0; i < largest->topLevelItemCount(); ++i)
                shown << largest->topLevelItem(i)->text(2);
            return shown;
        };
        // By disk use: big.mkv, then the 2 MiB image, then the photo; the
        // 40 tiny ones at one cluster each follow.
        QCOMPARE(paths().mid(0, 3), (QStringList{"big.mkv", "a/b/c/deep.iso", "a/two.jpg"}));
        QCOMPARE(largest->topLevelItemCount(), 46);
        QCOMPARE(largest->headerItem()->text(0), QString("Disk Use"));
        // By allocated the holes count for nothing: both hold their one
        // written megabyte (equal ones in the tree's order, the measured
        // folder's own files first).
        window.setFigure(Figure::Allocated);
        QCOMPARE(largest->headerItem()->text(0), QString("Allocated"));
        QCOMPARE(paths().mid(0, 3), (QStringList{"big.mkv", "a/b/c/deep.iso", "a/two.jpg"}));
        QCOMPARE(largest->topLevelItem(1)->text(0), QString("1.00 MB"));
        largest->sortItems(2, Qt::DescendingOrder);   // by path
        QCOMPARE(paths().front(), QString("f g/tiny9.c"));
        largest->sortItems(1, Qt::DescendingOrder);   // by size: the 3 MiB film
        QCOMPARE(paths().front(), QString("big.mkv"));
        largest->sortItems(0, Qt::DescendingOrder);

        // Alt+F to the tab, Tab into the list, Down to the second file, Delete.
        auto* tabs = window.findChild<QTabWidget*>("viewTabs");
        QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(tabs->currentWidget(), largest->parentWidget());
        for (int i = 0; i < 10 && QApplication::focusWidget() != largest; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), largest);
        QTest::keyClick(largest, Qt::Key_Home);
        QTest::keyClick(largest, Qt::Key_Down);
        QCOMPARE(window.model()->pathOf(window.treeView()->currentIndex()), dir.path() + "/a/b/c/deep.iso");
        QSignalSpy done(&window, &BreakdownWindow::workDone);
        QTest::keyClick(largest, Qt::Key_Delete);
        QVERIFY(done.wait(10000));
        QVERIFY(!QFile::exists(dir.path() + "/a/b/c/deep.iso"));
        QVERIFY(QFile::exists(data.path() + "/Trash/files/deep.iso"));
        QVERIFY(!paths().contains("a/b/c/deep.iso"));

        // From a type to its files: Alt+Y to the Types tab, the row of the
        // type the .c files are, Enter; then one extension of it; then all.
        QTest::keyClick(&window, Qt::Key_Y, Qt::AltModifier);
        auto* types = window.typesView();
        QCOMPARE(tabs->currentWidget(), types);
        QTreeWidgetItem* code = nullptr;
        for (int i = 0; i < types->topLevelItemCount(); ++i)
            for (int k = 0; k < types->topLevelItem(i)->childCount(); ++k)
                if (types->topLevelItem(i)->child(k)->text(0) == ".c")
                    code = types->topLevelItem(i);
        QVERIFY(code != nullptr);
        types->setFocus();
        types->setCurrentItem(code);
        QTest::keyClick(types, Qt::Key_Return);
        QCOMPARE(tabs->currentWidget(), largest->parentWidget());
        QCOMPARE(QApplication::focusWidget(), largest);
        QCOMPARE(largest->topLevelItemCount(), 40);
        largest->sortItems(1, Qt::DescendingOrder);   // by size: each one byte more than the one before
        QCOMPARE(paths().front(), QString("f g/tiny39.c"));
        auto* only = control<QLabel>(window, "largestOnlyLabel");
        QVERIFY(only->isVisible());
        QVERIFY(only->text().contains(code->text(0)));
        const int typeRows = largest->topLevelItemCount();
        QTest::keyClick(&window, Qt::Key_Y, Qt::AltModifier);
        types->setCurrentItem(code->child(0));
        QTest::keyClick(types, Qt::Key_Return);
        QVERIFY(largest->topLevelItemCount() <= typeRows);
        for (const QString& path : paths())
            QVERIFY2(path.endsWith(code->child(0)->text(0)), qPrintable(path));
        click(window, "allFilesButton");
        QVERIFY(!only->isVisible());
        QCOMPARE(largest->topLevelItemCount(), 45);
    }

    // File Age and Owners: a year's and an owner's row list their files,
    // and only theirs; the tree's Last Changed column gives a folder its
    // newest file's time.
    void fileAgeAndOwnersListTheirFiles()
    {
        QTemporaryDir dir;
        const auto made = [&](const QString& name, int year, uint32_t uid) {
            QFile file(dir.path() + "/" + name);
            QVERIFY(QDir().mkpath(QFileInfo(file).path()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1000 + year, 'x'));
            file.close();
            const QDateTime when(QDate(year, 6, 15), QTime(12, 0));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
            file.close();
            if (::geteuid() == 0)
                QCOMPARE(::lchown(QFile::encodeName(file.fileName()).constData(), uid, uid), 0);
        };
        made("old/a.txt", 2012, 1000);
        made("old/b.txt", 2012, 0);
        made("old/c.txt", 2016, 1000);
        made("new/d.txt", 2024, 0);
        BreakdownWindow window(walkedTree(dir.path()), NumberOptions{});
        window.show();
        auto* tabs = window.findChild<QTabWidget*>("viewTabs");
        LargestFilesView* largest = window.largestFilesView();
        const auto listed = [&] {
            QStringList shown;
            for (int i = 0; i < largest->topLevelItemCount(); ++i)
                shown << largest->topLevelItem(i)->text(2);
            shown.sort();
            return shown;
        };
        const auto rowNamed = [](QTreeWidget* view, const QString& heading, const QString& name) -> QTreeWidgetItem* {
            for (int i = 0; i < view->topLevelItemCount(); ++i)
                if (view->topLevelItem(i)->text(0) == heading)
                    for (int k = 0; k < view->topLevelItem(i)->childCount(); ++k)
                        if (view->topLevelItem(i)->child(k)->text(0).startsWith(name))
                            return view->topLevelItem(i)->child(k);
            return nullptr;
        };

        AgeView* ages = window.ageView();
        tabs->setCurrentWidget(ages);
        QTreeWidgetItem* years = ages->topLevelItem(0);
        QCOMPARE(years->text(0), QString("By year"));
        QStringList shownYears;
        for (int k = 0; k < years->childCount(); ++k)
            shownYears << years->child(k)->text(0) + ":" + years->child(k)->text(1);
        QCOMPARE(shownYears, (QStringList{"2012:2", "2016:1", "2024:1"}));
        QTreeWidgetItem* year2012 = rowNamed(ages, "By year", "2012");
        QVERIFY(year2012 != nullptr);
        emit ages->itemActivated(year2012, 0);
        QCOMPARE(tabs->currentWidget(), largest->parentWidget());
        QCOMPARE(listed(), (QStringList{"old/a.txt", "old/b.txt"}));

        OwnersView* owners = window.ownersView();
        tabs->setCurrentWidget(owners);
        QTreeWidgetItem* users = owners->topLevelItem(0);
        QCOMPARE(users->text(0), QString("Users"));
        QCOMPARE(users->childCount(), ::geteuid() == 0 ? 2 : 1);
        if (::geteuid() == 0) {
            QTreeWidgetItem* other = nullptr;
            for (int k = 0; k < users->childCount(); ++k)
                if (users->child(k)->text(0).contains("1000"))
                    other = users->child(k);
            QVERIFY(other->text(0).contains("1000"));
            QCOMPARE(other->text(1), QString("2"));
            emit owners->itemActivated(other, 0);
            QCOMPARE(listed(), (QStringList{"old/a.txt", "old/c.txt"}));
        }

        // Coloured by age: older darker, step by step, and grey when not known.
        const QPalette palette = window.palette();
        int lighter = 256;
        for (int64_t days : {0, 3, 40, 400, 2000, 4000}) {
            const int lightness = ageColour(ageOnScale(days * 86400), palette).lightness();
            QVERIFY2(lightness < lighter, qPrintable(QString::number(days)));
            lighter = lightness;
        }
        QCOMPARE(ageColour(-1, palette).saturation(), 0);
        auto* colourBy = control<QComboBox>(window, "colourByList");
        colourBy->setCurrentIndex(colourBy->findText("Age"));
        QCOMPARE(colourBy->currentText(), QString("Age"));

        // The tree's column: a folder shows its newest file's time.
        BreakdownModel* model = window.model();
        const QModelIndex old = childWith(*model, model->index(0, 0), "old");
        const QString shownOld = old.siblingAtColumn(BreakdownModel::LastChanged).data().toString();
        QCOMPARE(shownOld, QLocale().toString(QDateTime(QDate(2016, 6, 15), QTime(12, 0)), QLocale::ShortFormat));
    }

    // A folder that could not be read is not an empty one: marked in the
    // tree (icon, the words a screen reader reads, the tooltip), its
    // parents "at least", and the summary says how many.
    void unreadFoldersAreMarked()
    {
        QTemporaryDir dir;
        makeFixture(dir.path());
        // Root reads everything: the walk's marks are set as an ordinary
        // user's walk would set them.
        auto tree = std::make_shared<FolderTree>(*walkedTree(dir.path()));
        const uint32_t locked = tree->folderAt((dir.path() + "/a/b").toStdString());
        tree->nodes[locked].flag = FolderFlag::ReadError;
        tree->files[tree->fileAt((dir.path() + "/e/empty").toStdString())].kind = FileKind::Unknown;
        BreakdownWindow window(tree, NumberOptions{});
        window.show();
        QVERIFY(text(window, "summaryLabel")
                    .endsWith("1 folder could not be read; 1 file could not be examined: the figures are at least "
                              "these."));
        BreakdownModel* model = window.model();
        const QModelIndex lockedRow = model->indexOf(locked);
        const QModelIndex plainRow = model->indexOf(tree->folderAt((dir.path() + "/a/d").toStdString()));
        QCOMPARE(lockedRow.data(Qt::AccessibleTextRole).toString(), QString("b (could not be read)"));
        QCOMPARE(plainRow.data(Qt::AccessibleTextRole).toString(), QString("d"));
        QVERIFY(
            lockedRow.data(Qt::ToolTipRole).toString().endsWith("Could not be read: what it holds is not counted."));
        QVERIFY(model->indexOf(tree->nodes[locked].parent)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .endsWith("A folder inside could not be read: it holds at least this much."));
        QVERIFY(!plainRow.data(Qt::ToolTipRole).toString().contains("could not"));
        QVERIFY(lockedRow.data(Qt::DecorationRole).value<QIcon>().cacheKey() !=
                plainRow.data(Qt::DecorationRole).value<QIcon>().cacheKey());
        // Owners says whose files it cannot tell, not guessing.
        OwnersView* owners = window.ownersView();
        window.findChild<QTabWidget*>("viewTabs")->setCurrentWidget(owners);
        QCOMPARE(owners->topLevelItem(owners->topLevelItemCount() - 1)->text(0),
                 QString("Not counted: the files in folders that could not be read (1), whoever owns them."));
        // What a screen reader is given: the tree's cell for the folder.
        window.treeView()->expandAll();
        QAccessibleInterface* tree_ = QAccessible::queryAccessibleInterface(window.treeView());
        QVERIFY(tree_);
        bool heard = false;
        for (int i = 0; i < tree_->childCount() && !heard; ++i)
            if (QAccessibleInterface* cell = tree_->child(i))
                heard = cell->text(QAccessible::Name) == "b (could not be read)";
        QVERIFY(heard);
    }
};

BRIMVALE_TEST_MAIN(BreakdownWindowTest)
#include "BreakdownWindowTest.moc"
