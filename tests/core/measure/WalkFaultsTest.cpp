// SPDX-License-Identifier: GPL-3.0-or-later
// The walk when the OS fails it part-way (through a folder source that fails
// where a case says) and when folders move while it runs.
#include "core/measure/FolderSource.h"
#include "core/measure/Measurement.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

// Where and how the fake source fails.
struct Fault {
    enum Kind { None, Listing, Open } kind = None;
    // Compared with the last part of a path only, so the fault strikes a folder of this name at
    // any depth.
    std::string folder;   // the folder's name
    int error = 0;
    // Listing: the names read before it fails (once with EINTR, for good
    // otherwise); Open: how many opens of the folder fail.
    int count = 0;
};

// The system's folders, failing as `fault` says; any thread may use it.
class FailingFolders final : public FolderSource {
public:
    // The count is read from the member, as f has been moved from by then. This relies on fault
    // being declared before opensLeft, since members are initialised in that order.
    explicit FailingFolders(Fault f) : fault(std::move(f)), opensLeft(fault.count) { }

    OpenedFolder openRoot(const std::string& path) override
    {
        // Keeps what follows the last slash, "tree" for "/x/tree". Without a slash, rfind gives
        // npos, and adding 1 wraps to 0, which takes the whole path.
        return remember(real.openRoot(path), path.substr(path.rfind('/') + 1));
    }
    OpenedFolder openSubfolder(FolderHandle parent, const char* name) override
    {
        // fetch_sub returns the value before the subtraction: from 2, two opens see 2 and 1 and
        // fail, and the third sees 0 and goes through. The name is tested first so that opens of
        // other folders use up none of the failures.
        if (fault.kind == Fault::Open && name == fault.folder && opensLeft.fetch_sub(1) > 0)
            return {FolderHandle::None, fault.error};
        return remember(real.openSubfolder(parent, name), name);
    }
    // The copy gets the same name, so a listing fault also strikes a folder that is read through a
    // duplicate. nameOf has released the mutex before remember takes it; holding it across both
    // would deadlock.
    OpenedFolder duplicate(FolderHandle folder) override { return remember(real.duplicate(folder), nameOf(folder)); }
    void close(FolderHandle folder) override
    {
        {
            // The name goes before the handle is closed. After the close another thread's open may
            // get the same handle value, and erasing then would remove that folder's name.
            const std::lock_guard lock(mutex);
            names.erase(folder);
        }
        real.close(folder);
    }
    FolderIdentity identity(FolderHandle folder) override { return real.identity(folder); }
    std::unique_ptr<FolderReader> reader() override { return std::make_unique<Reader>(*this); }
    bool readEntry(FolderHandle folder, const ListedName& listed, bool folderDevices, FolderEntry& entry) override
    {
        return real.readEntry(folder, listed, folderDevices, entry);
    }

private:
    // Passes on the real reader's names until the fault is due. It refers to the source that made
    // it, so that source must outlive it.
    class Reader final : public FolderReader {
    public:
        explicit Reader(FailingFolders& owner) : folders(owner), inner(owner.real.reader()) { }
        void start(FolderHandle folder) override
        {
            inner->start(folder);
            // Decided anew at each start, with the count and failure reset, so a reader used for
            // one folder after another carries nothing over.
            failing = folders.fault.kind == Fault::Listing && folders.nameOf(folder) == folders.fault.folder;
            read = 0;
            failure = 0;
        }
        bool nextName(ListedName& listed) override
        {
            // Tested before the real reader is asked, so a count of 2 gives two names and then the
            // failure, and a count of 0 fails at the first call. For errors other than EINTR both
            // conditions stay true, and each further call fails again.
            if (failing && read == folders.fault.count) {
                failure = folders.fault.error;
                if (failure == EINTR)
                    failing = false;   // once; the next call goes on
                return false;
            }
            // Clears an earlier interruption, so that error() tells what the real reader says and
            // a plain end of the folder is not taken for a failure.
            failure = 0;
            if (!inner->nextName(listed))
                return false;
            // Dot entries are not counted, so the number of real names read does not depend on
            // where the system lists them.
            read += listed.isDots ? 0 : 1;
            return true;
        }
        FolderError error() const override { return failure != 0 ? failure : inner->error(); }

    private:
        FailingFolders& folders;
        std::unique_ptr<FolderReader> inner;
        bool failing = false;
        int read = 0;
        FolderError failure = 0;
    };

    OpenedFolder remember(OpenedFolder opened, const std::string& name)
    {
        if (opened.folder != FolderHandle::None) {
            const std::lock_guard lock(mutex);
            names[opened.folder] = name;
        }
        return opened;
    }
    std::string nameOf(FolderHandle folder)
    {
        const std::lock_guard lock(mutex);
        // Adds an empty name for a handle it does not know, so even this lookup changes the map
        // and needs the lock.
        return names[folder];
    }

    FolderSource& real = systemFolders();
    const Fault fault;
    std::atomic<int> opensLeft;
    std::mutex mutex;
    std::map<FolderHandle, std::string> names;
};

}   // namespace

// Each fault, at one, two and eight workers: the figures of what could be
// read, and every folder that could not be read whole named with the reason.
TEST_F(TempTree, FaultsOfTheSystemAreReportedOrOvercome)
{
    // Without faults: folders a, b, c and d, the root not counted; 2 + 5 + 1 + 1 = 9 files; 30 +
    // 500 + 1000 + 7 = 1537 bytes.
    for (const char* made : {"tree/a", "tree/b", "tree/c/d"})
        folder(made);
    file("tree/a/f1", 10);
    file("tree/a/f2", 20);
    for (int i = 0; i < 5; ++i)
        file("tree/b/" + std::to_string(i), 100);
    file("tree/c/d/g", 1000);
    file("tree/h", 7);
    const std::string base = root + "/tree";
    struct Case {
        const char* what;
        Fault fault;
        uint32_t folders, files;
        uint64_t bytes;
        std::vector<std::pair<std::string, int>> unreadable;   // below the root, and why
    };
    // With b cut after two names, three files of 100 bytes are lost: 1537 - 300 = 1237. They are
    // all the same size, so the listing order does not matter. When c cannot be opened it still
    // counts as a folder, but d and its file g are lost: 3 folders, 8 files, 537 bytes.
    const Case cases[] = {
        {"nothing fails", {}, 4, 9, 1537, {}},
        {"b's listing fails after two names", {Fault::Listing, "b", EIO, 2}, 4, 6, 1237, {{"/b", EIO}}},
        {"the root's listing fails at once", {Fault::Listing, "tree", EIO, 0}, 0, 0, 0, {{"", EIO}}},
        {"b's listing is interrupted", {Fault::Listing, "b", EINTR, 2}, 4, 9, 1537, {}},
        {"c's open is interrupted twice", {Fault::Open, "c", EINTR, 2}, 4, 9, 1537, {}},
        {"no descriptor for c, three times", {Fault::Open, "c", EMFILE, 3}, 4, 9, 1537, {}},
        {"c gone between listing and opening", {Fault::Open, "c", ENOENT, 1}, 3, 8, 537, {{"/c", ENOENT}}},
        {"c replaced by a link", {Fault::Open, "c", ELOOP, 1}, 3, 8, 537, {{"/c", ELOOP}}},
    };
    for (const Case& c : cases)
        for (unsigned threads : {1u, 2u, 8u}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
            // A new source for each run, as the failing opens are used up by the run before.
            FailingFolders source(c.fault);
            MeasureReport report;
            MeasureOptions options;
            options.threads = threads;
            options.report = &report;
            options.source = &source;
            const std::optional<FolderUse> use = measureFolder(base, 512, options);
            if (!use) {
                ADD_FAILURE() << "no result";
                continue;
            }
            EXPECT_EQ(use->folders, c.folders);
            EXPECT_EQ(use->files, c.files);
            EXPECT_EQ(use->totalBytes, c.bytes);
            EXPECT_EQ(report.failure, "");
            EXPECT_EQ(report.unreadableFolders, c.unreadable.size());
            // Checked before the loop indexes the list; continue rather than an assertion lets the
            // other cases still run.
            if (report.unreadable.size() != c.unreadable.size()) {
                ADD_FAILURE() << report.unreadable.size() << " folders named unreadable";
                continue;
            }
            for (size_t i = 0; i < c.unreadable.size(); ++i) {
                EXPECT_EQ(report.unreadable[i].path, base + c.unreadable[i].first);
                EXPECT_EQ(report.unreadable[i].reason, errorText(c.unreadable[i].second));
            }
        }
}

// A folder moved elsewhere in the tree while workers walk below it (moved
// the moment the first folder below it is opened) is measured once, whole,
// as before the move, with nothing unreadable.
TEST_F(TempTree, FolderMovedDuringTheWalkIsMeasuredOnceWhole)
{
    const int count = 300;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) {
            folder("a/b/s" + std::to_string(i) + "/x");
            // The sizes run from 0 to 899, each used once, so a file missed or counted twice shows
            // in the totals.
            file("a/b/s" + std::to_string(i) + "/x/" + std::to_string(k), static_cast<uint64_t>(i * 3 + k));
        }
    for (unsigned threads : {1u, 2u, 8u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        // The watches are set before the walk starts, so its first open below b cannot be missed.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        for (int i = 0; i < count; ++i)
            ASSERT_GE(::inotify_add_watch(watch, (root + "/a/b/s" + std::to_string(i)).c_str(), IN_OPEN), 0);
        std::thread mover([&] {
            char events[4096];
            // Blocks until the walk opens one of the watched folders; only then is b renamed, with
            // the walk already below it.
            if (::read(watch, events, sizeof events) > 0)
                std::rename((root + "/a/b").c_str(), (root + "/moved").c_str());
        });
        MeasureReport report;
        MeasureOptions options;
        options.threads = threads;
        options.report = &report;
        const std::optional<FolderUse> use = measureFolder(root, 512, options);
        mover.join();
        ::close(watch);
        ASSERT_TRUE(std::filesystem::exists(root + "/moved")) << "the move was not made during the walk";
        ASSERT_TRUE(use);
        EXPECT_EQ(use->folders, 2u + 2 * count);   // a, b, and each s and x
        EXPECT_EQ(use->files, 3u * count);
        // The sum of 0 to 899: 900 × 899 / 2 = 404,550.
        EXPECT_EQ(use->totalBytes, uint64_t{3 * count} * (3 * count - 1) / 2);
        EXPECT_EQ(report.unreadableFolders, 0u) << (report.unreadable.empty() ? "" : report.unreadable[0].path);
        // Put back so that the next number of threads meets the same tree.
        std::rename((root + "/moved").c_str(), (root + "/a/b").c_str());
    }
}

// Two folders of the same child names swapped again and again while the
// walk runs: each comes out as one of the two, never holding children of both.
TEST_F(TempTree, FoldersSwappedDuringTheWalkAreNeverMixed)
{
    // Names and counts are alike on both sides, so only the bytes tell them apart: 64 for one,
    // 64,000,000 for the other. A single child from the wrong side would give 63 + 1,000,000.
    const int children = 64;
    for (int i = 0; i < children; ++i) {
        folder("a/n" + std::to_string(i) + "/m/o");
        folder("b/n" + std::to_string(i) + "/m/o");
        file("a/n" + std::to_string(i) + "/m/o/f", 1);
        file("b/n" + std::to_string(i) + "/m/o/f", 1000000);
    }
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        // RENAME_EXCHANGE swaps the two in one step, so a and b both exist at every moment and the
        // root always has two children to find.
        while (!done)
            ASSERT_EQ(::renameat2(AT_FDCWD, (root + "/a").c_str(), AT_FDCWD, (root + "/b").c_str(), RENAME_EXCHANGE),
                      0);
    });
    // Where a swap falls in the walk is a matter of timing, hence many runs.
    for (unsigned threads : {2u, 8u})
        for (int run = 0; run < 40; ++run) {
            FolderTree tree;
            MeasureOptions options;
            options.threads = threads;
            options.tree = &tree;
            ASSERT_TRUE(measureFolder(root, 512, options));
            const FolderNode& top = tree.nodes[0];
            ASSERT_EQ(top.childCount, 2u);
            for (uint32_t i = 0; i < 2; ++i) {
                const FolderFigures& figures = tree.nodes[tree.childAt(top, i)].subtree;
                EXPECT_EQ(figures.files, uint32_t{children});
                // Each folder is checked by itself: both may come out as the same one of the two,
                // as a swap can fall between reading them.
                EXPECT_TRUE(figures.totalBytes == children || figures.totalBytes == children * uint64_t{1000000})
                    << threads << " threads, run " << run << ": " << figures.totalBytes << " bytes";
            }
        }
    // Set before the join, as the swapper loops until it sees this.
    done = true;
    swapper.join();
}
