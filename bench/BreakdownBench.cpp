// SPDX-License-Identifier: GPL-3.0-or-later
// What the breakdown costs where a user waits for it: the walk of FOLDER
// keeping every folder's figures (its time and the process's peak memory),
// opening the breakdown window on that tree, and sorting a folder of 10,000
// subfolders by every column.
//     brimvale_breakdown_bench FOLDER     (QT_QPA_PLATFORM=offscreen works)

#include "core/measure/FileTypes.h"
#include "core/measure/FolderTree.h"
#include "core/measure/Measurement.h"
#include "ui/app/Application.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/BreakdownWindow.h"
#include "ui/breakdown/MimeFileTypes.h"

#include <QCoreApplication>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A root with `count` subfolders whose figures differ in every column.
std::shared_ptr<const FolderTree> wideTree(int count)
{
    RecordLot records;
    records.push_back({"", kNoParent, {}});
    uint32_t seed = 7;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245 + 12345;
        FolderFigures own;
        own.files = seed % 1000;
        own.totalBytes = (seed >> 4) % 100000000;
        own.diskUse[0] = own.totalBytes + uint64_t{own.files} * 2048;
        records.push_back({"folder " + std::to_string(seed % 100000) + "-" + std::to_string(i), recordId(0, 0), own});
    }
    auto tree = std::make_shared<FolderTree>();
    tree->clusterSizes = {4096};
    std::vector<RecordLot> lots;
    lots.push_back(std::move(records));
    buildFolderTree(*tree, std::move(lots), "/w", {});
    return tree;
}

// Opens the window on `tree` and lets it lay out and paint once.
double openWindow(const std::shared_ptr<const FolderTree>& tree, std::unique_ptr<BreakdownWindow>& window)
{
    const auto start = Clock::now();
    window = std::make_unique<BreakdownWindow>(tree, NumberOptions{});
    window->show();
    QCoreApplication::processEvents();
    return msSince(start);
}
}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: brimvale_breakdown_bench FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    int qtArgc = 1;
    Application app(qtArgc, argv);

    auto tree = std::make_shared<FolderTree>();
    tree->keepsFiles = true;   // as the window's walk keeps them
    MeasureOptions options;
    options.tree = tree.get();
    options.threads = 0;   // as the Measure dialog walks
    const auto walkStart = Clock::now();
    if (!measureFolder(folder, 4096, options)) {
        std::fprintf(stderr, "brimvale_breakdown_bench: cannot measure %s\n", folder.c_str());
        return 1;
    }
    const double walkMs = msSince(walkStart);
    assignFileTypes(*tree, typeOfExtensionByMime);
    std::printf("breakdown: walk keeping %zu folders and %zu files %.0f ms, peak memory %ld MB\n", tree->nodes.size(),
                tree->files.size(), walkMs, peakMegabytes());

    std::unique_ptr<BreakdownWindow> window;
    std::printf("breakdown: window open on it in %.1f ms, peak memory %ld MB "
                "(under 150 MB wanted for 1,000,000 files in 50,000 folders)\n",
                openWindow(tree, window), peakMegabytes());
    // Every folder opened in the tree, which no one does: the view's own
    // row of each of a million lines comes on top.
    window->treeView()->expandAll();
    std::printf("breakdown: peak memory with every folder expanded %ld MB\n", peakMegabytes());
    window.reset();

    const std::shared_ptr<const FolderTree> wide = wideTree(10000);
    openWindow(wide, window);
    double slowest = 0;
    int slowestColumn = 0;
    for (int column = 0; column < BreakdownModel::ColumnCount; ++column)
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const auto start = Clock::now();
            window->treeView()->sortByColumn(column, order);
            QCoreApplication::processEvents();
            const double ms = msSince(start);
            if (ms > slowest)
                slowest = ms, slowestColumn = column;
        }
    std::printf("breakdown: sorting a folder of 10,000 subfolders, slowest of every column both ways %.1f ms (%s)\n",
                slowest, qPrintable(window->model()->headerData(slowestColumn, Qt::Horizontal).toString()));
    return 0;
}
