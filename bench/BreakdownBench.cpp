// SPDX-License-Identifier: GPL-3.0-or-later
// What the breakdown costs where a user waits for it: the walk of FOLDER
// keeping every folder's figures (its time and the process's peak memory),
// opening the breakdown window on that tree, Compare with Last Time against
// a scan of the same folder with a tenth of its files grown (the time, and
// the largest gap between two turns of the window's event loop while it
// runs), and sorting a folder of 10,000 subfolders by every column.
//     brimvale_breakdown_bench FOLDER     (QT_QPA_PLATFORM=offscreen works)

#include "core/measure/FileTypes.h"
#include "core/measure/FolderTree.h"
#include "core/measure/Measurement.h"
#include "core/scan/ScanCache.h"
#include "ui/app/Application.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/BreakdownViews.h"
#include "ui/breakdown/BreakdownWindow.h"
#include "ui/breakdown/MimeFileTypes.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// Compare with Last Time, the last scan being `tree` with a tenth of its
// files grown: how long it takes, and the largest gap between two turns of
// the event loop meanwhile (in ms).
std::pair<double, double> compareWithLastTime(const std::shared_ptr<const FolderTree>& tree)
{
    FolderTree older = *tree;
    for (size_t i = 0; i < older.files.size(); i += 10)
        older.files[i].size += 4096;
    // Kept as a walk keeps them: the older one, then this walk's, which
    // makes the older one the previous scan the button compares with.
    std::string error = rememberScan(older);
    if (error.empty())
        error = rememberScan(*tree);
    if (!error.empty()) {
        std::fprintf(stderr, "brimvale_breakdown_bench: cannot keep the last scan: %s\n", error.c_str());
        std::exit(1);
    }
    // A window opened now finds the last scan, as after a walk.
    BreakdownWindow window(tree, NumberOptions{});
    window.show();
    QCoreApplication::processEvents();
    auto* compare = window.findChild<QPushButton*>("compareButton");
    if (!compare->isEnabled()) {
        std::fprintf(stderr, "brimvale_breakdown_bench: Compare with Last Time found no last scan\n");
        std::exit(1);
    }
    bool done = false;
    QObject::connect(&window, &BreakdownWindow::compared, [&done] { done = true; });
    double largestGap = 0;
    auto lastTurn = Clock::now();
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        largestGap = std::max(largestGap, std::chrono::duration<double, std::milli>(now - lastTurn).count());
        lastTurn = now;
    });
    const auto start = Clock::now();
    turns.start();
    lastTurn = Clock::now();
    compare->click();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    // The rows shown, laid out and painted: the last turns count too.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const double ms = msSince(start);
    turns.stop();
    const auto now = Clock::now();
    largestGap = std::max(largestGap, std::chrono::duration<double, std::milli>(now - lastTurn).count());
    return {ms, largestGap};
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
    // The Largest Files tab filled anew, as a change of figure does it.
    {
        const auto start = Clock::now();
        window->largestFilesView()->show(*tree, 0, Figure::Allocated, NumberOptions{});
        QCoreApplication::processEvents();
        std::printf("breakdown: Largest Files of %zu files in %.1f ms (under 100 ms wanted)\n", tree->files.size(),
                    msSince(start));
    }
    // What deleting frees, counted again from every file as an edit does
    // (a walk counts it as it goes: one addition a file).
    {
        FolderTree counted = *tree;
        const auto start = Clock::now();
        countFreed(counted);
        const double ms = msSince(start);
        std::printf("breakdown: what deleting frees counted again from %zu files in %.1f ms (%.1f ns a file)\n",
                    counted.files.size(), ms,
                    counted.files.empty() ? 0.0 : ms * 1e6 / static_cast<double>(counted.files.size()));
    }
    // The comparison in a cache of the bench's own, never the user's.
    QTemporaryDir cache;
    ::setenv("XDG_CACHE_HOME", cache.path().toLocal8Bit().constData(), 1);
    const auto [compareMs, compareGap] = compareWithLastTime(tree);
    std::printf("breakdown: Compare with Last Time %.0f ms, largest event-loop gap %.0f ms (at most 50 ms wanted), "
                "peak memory %ld MB\n",
                compareMs, compareGap, peakMegabytes());
    // Every folder opened in the tree, which no one does: the view's own
    // row of each of a million lines comes on top (Qt's view takes most of
    // a minute over it).
    const auto expanding = Clock::now();
    window->treeView()->expandAll();
    std::printf("breakdown: every folder expanded in %.0f ms, peak memory %ld MB\n", msSince(expanding),
                peakMegabytes());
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
