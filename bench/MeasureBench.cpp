// SPDX-License-Identifier: GPL-3.0-or-later
// Measures one folder at all six cluster sizes and prints the figures: the
// bare cost of a walk, for comparing against du and find; with "tree", the
// walk also keeps every folder's figures (what the breakdown costs), with
// "target" it also predicts a copy onto exFAT at 128 KiB (what --target costs),
// with "export" it keeps every file and then renders the scan into memory
// (what --export costs beyond the walk, without the disk's writing).
//     brimvale_bench FOLDER [THREADS [tree|files|target|export]]     THREADS: 0 = one per core (default), 1 =
//     single-threaded

#include "core/measure/Measurement.h"
#include "core/scan/ScanFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    const std::string extra = argc == 4 ? argv[3] : "";
    if (argc < 2 || argc > 4 ||
        (argc == 4 && extra != "tree" && extra != "files" && extra != "target" && extra != "export")) {
        std::fprintf(stderr, "usage: brimvale_bench FOLDER [THREADS [tree|files|target|export]]\n");
        return 2;
    }
    MeasureOptions options;
    MeasureReport report;
    options.report = &report;
    options.threads = argc >= 3 ? static_cast<unsigned>(std::atoi(argv[2])) : 0;
    FolderTree tree;
    if (extra == "tree" || extra == "files" || extra == "export")
        options.tree = &tree;
    tree.keepsFiles = extra == "files" || extra == "export";
    if (extra == "target")
        options.target = TargetFs{TargetKind::Exfat, 131072};
    const auto start = std::chrono::steady_clock::now();
    const std::optional<FolderUse> result = measureFolderAllSizes(argv[1], options);
    const FolderUse table = result.value_or(FolderUse{});
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    if (extra == "export") {
        size_t bytes = 0;
        const auto rendering = std::chrono::steady_clock::now();
        writeScan(tree, ScanInfo{"brimvale", "bench", 0}, [&bytes](const char*, size_t size) {
            bytes += size;
            return true;
        });
        const std::chrono::duration<double> rendered = std::chrono::steady_clock::now() - rendering;
        std::printf("export %zu bytes in %.3f s; ", bytes, rendered.count());
    }
    std::printf("folders %u files %u bytes %llu", table.folders, table.files,
                static_cast<unsigned long long>(table.totalBytes));
    for (uint64_t use : table.diskUse)
        std::printf(" %llu", static_cast<unsigned long long>(use));
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf(" seconds %.3f peak-kb %ld workers %u\n", seconds.count(), usage.ru_maxrss, report.workers);
    return result ? 0 : 1;
}
