// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/BreakdownWindow.h"
#include "ui/breakdown/TreemapView.h"

#include "support/Controls.h"
#include "support/QtTestMain.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>

#include <string>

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

QModelIndex childWith(const BreakdownModel& model, const QModelIndex& parent, const QString& name)
{
    for (int row = 0; row < model.rowCount(parent); ++row)
        if (model.index(row, 0, parent).data().toString() == name)
            return model.index(row, 0, parent);
    return {};
}

// The sort key of a row as the column shows it, as a number.
double keyOf(const BreakdownModel& model, const QModelIndex& index, int column)
{
    const FolderTree& tree = model.tree();
    const FolderFigures& sub = tree.nodes[model.nodeOf(index)].subtree;
    switch (column) {
    case BreakdownModel::Size:
        return static_cast<double>(sub.totalBytes);
    case BreakdownModel::Slack:
        return static_cast<double>(tree.slack(sub, model.sizeIndex()));
    case BreakdownModel::SlackShare:
        return static_cast<double>(tree.slack(sub, model.sizeIndex())) /
            static_cast<double>(sub.diskUse[model.sizeIndex()]);
    case BreakdownModel::Files:
        return sub.files;
    case BreakdownModel::Folders:
        return sub.folders;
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
                        const double keyA = keyOf(model, a, column), keyB = keyOf(model, b, column);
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
        // The root's twelve folders and its one large file, tiling the map.
        const std::vector<TreemapView::Tile>& tiles = map->tiles();
        QCOMPARE(tiles.size(), size_t{12 + 1 + 1});   // and the rest of its files
        qint64 covered = 0;
        for (const TreemapView::Tile& tile : tiles) {
            QVERIFY(tile.rect.left >= 0 && tile.rect.top >= 0);
            QVERIFY(tile.rect.right <= map->width() && tile.rect.bottom <= map->height());
            covered += qint64{tile.rect.width()} * tile.rect.height();
        }
        QCOMPARE(covered, qint64{map->width()} * map->height());

        auto firstFolder = std::find_if(tiles.begin(), tiles.end(), [](const TreemapView::Tile& t) {
            return t.item.kind == MapItem::Kind::Folder;
        });
        QVERIFY(firstFolder != tiles.end());
        const uint32_t node = firstFolder->item.node;
        const QPoint centre((firstFolder->rect.left + firstFolder->rect.right) / 2,
                            (firstFolder->rect.top + firstFolder->rect.bottom) / 2);
        QTest::mouseClick(map, Qt::LeftButton, {}, centre);
        QCOMPARE(model->nodeOf(view->currentIndex()), node);
        QCOMPARE(map->folder(), 0u);   // still the root's map, the folder outlined

        QTest::mouseDClick(map, Qt::LeftButton, {}, centre);
        QCOMPARE(map->folder(), node);
        QVERIFY(control<QPushButton>(window, "upButton")->isEnabled());
        QCOMPARE(text(window, "mapFolderLabel"), model->pathOf(node));
        QCOMPARE(map->tiles().size(), size_t{3 + 1});   // its three subfolders and its files

        // A folder deeper down, chosen in the tree: the map shows its parent.
        const QModelIndex deeper = model->index(0, 0, view->currentIndex());
        view->setCurrentIndex(deeper);
        QCOMPARE(map->folder(), node);

        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(map->folder(), 0u);
        QCOMPARE(model->nodeOf(view->currentIndex()), node);
    }

    // The folder menu: copy the path, open it, measure it.
    void folderMenu()
    {
        BreakdownWindow window(makeTree(3, 1), NumberOptions{});
        window.show();
        BreakdownModel* model = window.model();
        const QModelIndex folder = childWith(*model, model->index(0, 0), "d1");
        window.treeView()->setCurrentIndex(folder);
        std::unique_ptr<QMenu> menu(window.contextMenu(&window));
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QString("&Copy Path"));
        QCOMPARE(actions[1]->text(), QString("&Open in File Manager"));
        QCOMPARE(actions[2]->text(), QString("&Measure This Folder"));
        actions[0]->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("/r/d1"));
        QSignalSpy measured(&window, &BreakdownWindow::measureRequested);
        actions[2]->trigger();
        QCOMPARE(measured.size(), 1);
        QCOMPARE(measured[0][0].toString(), QString("/r/d1"));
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
        QCOMPARE(single.findChild<QComboBox*>("clusterSizeList"), nullptr);
    }
};

BRIMVALE_TEST_MAIN(BreakdownWindowTest)
#include "BreakdownWindowTest.moc"
