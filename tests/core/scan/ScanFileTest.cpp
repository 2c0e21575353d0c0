// SPDX-License-Identifier: GPL-3.0-or-later
// Scans in the ncdu export format: a walk written and read back is the
// same tree; a scan as ncdu writes it reads as its figures say; what is
// broken or hostile stops with the place named.

#include "core/scan/ScanFile.h"
#include "core/measure/Measurement.h"
#include "support/TempTree.h"

#include "support/AsNobody.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Serves the text from memory through the interface a file would use, handing over at most piece
// bytes a call. At the default of 7, the eleven characters "timestamp":, quotes and colon
// included, cannot arrive in one call, so the reader has to carry a token from one call to the
// next.
ScanSource sourceOf(const std::string& text, size_t piece = 7)
{
    // Small pieces, so that every token meets a boundary somewhere.
    auto at = std::make_shared<size_t>(0);
    // The position sits behind a shared pointer because the lambda cannot change its own captures,
    // and because copies of the source then read on from one place instead of each starting over.
    return [text, piece, at](char* into, size_t room) -> long {
        // The smallest of the three bounds both the caller's buffer and the text. Once everything
        // has been sent the last of them is 0, and the 0 returned tells the reader that the input
        // has ended.
        const size_t n = std::min({room, piece, text.size() - *at});
        std::copy_n(text.data() + *at, n, into);
        *at += n;
        return static_cast<long>(n);
    };
}

// The header values are fixed, timestamp included, so two calls on equal trees can be compared
// byte for byte. The check is an EXPECT because the function returns a value, which ASSERT does
// not allow; on failure the partial text still comes back.
std::string written(const FolderTree& tree)
{
    std::string out;
    EXPECT_TRUE(writeScan(tree, {"brimvale", "test", 1700000000}, [&out](const char* bytes, size_t size) {
        out.append(bytes, size);
        return true;
    }));
    return out;
}

// Every folder by path: figures, flag, identity, files with their figures,
// kinds and link counts; what was left out.
std::map<std::string, std::string> flatten(const FolderTree& tree)
{
    // Keyed by path, so two trees compare equal even when their folders are stored in another
    // order. Files are appended in stored order, so a different order of files inside one folder
    // does show.
    std::map<std::string, std::string> all;
    for (uint32_t i = 0; i < tree.nodes.size(); ++i) {
        const FolderNode& node = tree.nodes[i];
        const FolderFigures& f = node.subtree;
        std::string line = std::to_string(f.folders) + " folders " + std::to_string(f.files) + " files " +
            std::to_string(f.totalBytes) + " bytes " + std::to_string(f.allocatedBytes) + " allocated";
        // One disk use figure for each cluster size, so two trees only compare equal here when
        // both were made with the same list of cluster sizes.
        for (size_t k = 0; k < tree.clusterSizes.size(); ++k)
            line += " " + std::to_string(f.diskUse[k]);
        line += " flag " + std::to_string(static_cast<int>(node.flag)) + " id " + std::to_string(node.identity.device) +
            ":" + std::to_string(node.identity.inode);
        line += " own " + std::to_string(node.ownSize) + "/" + std::to_string(node.ownAllocated) + " mtime " +
            std::to_string(node.details.mtime) + " owner " + std::to_string(node.details.uid) + ":" +
            std::to_string(node.details.gid) + " mode " + std::to_string(node.details.mode) + " newest " +
            std::to_string(node.newestMtime);
        // A folder's files lie side by side in the tree's one list of files, from firstFile on for
        // fileCount entries; a folder without files gives an empty range.
        for (uint32_t k = node.firstFile; k < node.firstFile + node.fileCount; ++k) {
            const FileNode& file = tree.files[k];
            line += "\n  " + std::string(tree.fileName(file)) + " " + std::to_string(file.size) + " " +
                std::to_string(file.allocated) + " kind " + std::to_string(static_cast<int>(file.kind)) + " links " +
                std::to_string(tree.linksOf(file)) + " mtime " + std::to_string(file.mtime) + " owner " +
                std::to_string(tree.ownerOf(file).uid) + ":" + std::to_string(tree.ownerOf(file).gid) + " mode " +
                std::to_string(file.mode);
        }
        // What was left out is one list for the whole tree, searched again for each folder and
        // matched by parent index. That is slow in a large tree but enough for the few entries
        // here.
        for (const LeftOutEntry& out : tree.leftOut)
            if (out.parent == i)
                line += "\n  left out " + out.name + " " + std::to_string(static_cast<int>(out.why));
        all[tree.pathOf(i)] = line;
    }
    return all;
}
}   // namespace

TEST_F(TempTree, AScanReadBackIsTheWalk)
{
    namespace fs = std::filesystem;
    folder("sub/deeper");
    folder("skipped");
    file("skipped/x", 100);
    file("plain", 5000);
    file("sub/deeper/sparse", 10000000);
    // One name with the bytes that are hard to write as JSON: 0xff, which is not valid UTF-8, a
    // quote, a backslash and the control character 0x01.
    file("odd \xff name \"quoted\" \\ back\x01slash", 3);
    file("line\nbreak", 1);
    file("sub/linked", 9000);
    ASSERT_EQ(::link((root + "/sub/linked").c_str(), (root + "/sub/deeper/again").c_str()), 0);
    ASSERT_EQ(::symlink("plain", (root + "/link").c_str()), 0);
    ASSERT_EQ(::mkfifo((root + "/pipe").c_str(), 0644), 0);
    // One file from the future: the newest thing in its folder and above.
    const struct timespec future[2] = {{4102444800, 0}, {4102444800, 0}};   // 2100-01-01
    // Changes the time of the file alone. Its folder keeps the present as its own time, which is
    // what lets the checks below tell a folder's own time from the newest one beneath it.
    ASSERT_EQ(::utimensat(AT_FDCWD, (root + "/sub/deeper/sparse").c_str(), future, 0), 0);
    // Set once the content is there, since a write by an ordinary user clears the set-user-ID bit.
    // The leading 4 checks that more than the nine permission bits survives.
    ASSERT_EQ(::chmod((root + "/plain").c_str(), 04751), 0);
    FolderTree walked;
    walked.keepsFiles = true;
    MeasureOptions options;
    options.tree = &walked;
    options.excludedNames = {"skipped"};
    ASSERT_TRUE(measureFolderAllSizes(root, options));
    const std::string text = written(walked);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // opening of the text without searching the rest.
    EXPECT_EQ(text.rfind("[1,2,{\"progname\":\"brimvale\",\"progver\":\"test\",\"timestamp\":1700000000},\n[", 0), 0u);
    EXPECT_NE(text.find("\"odd \xff name \\\"quoted\\\" \\\\ back\\u0001slash\""), std::string::npos) << "the bytes";
    EXPECT_NE(text.find("{\"name\":\"skipped\",\"excluded\":\"pattern\"}"), std::string::npos);
    EXPECT_NE(text.find("\"hlnkc\":true,\"nlink\":2"), std::string::npos);
    // Time, owner and mode as the status says, for files and folders.
    struct stat plain { };
    ASSERT_EQ(::lstat((root + "/plain").c_str(), &plain), 0);
    const FileNode& plainNode = walked.files[walked.fileAt(root + "/plain")];
    // The file type and permission bits together fit in 16 bits, so the mask loses nothing of the
    // mode.
    EXPECT_EQ(plainNode.mode, plain.st_mode & 0xffff);
    EXPECT_EQ(plainNode.mode & 07777, 04751u);
    EXPECT_EQ(walked.ownerOf(plainNode), (Owner{plain.st_uid, plain.st_gid}));
    EXPECT_EQ(plainNode.mtime, plain.st_mtim.tv_sec);
    EXPECT_TRUE(S_ISDIR(walked.nodes[walked.folderAt(root + "/sub")].details.mode));
    EXPECT_EQ(walked.nodes[0].newestMtime, 4102444800);
    EXPECT_EQ(walked.nodes[walked.folderAt(root + "/sub/deeper")].newestMtime, 4102444800);
    EXPECT_LT(walked.nodes[walked.folderAt(root + "/sub/deeper")].details.mtime, 4102444800) << "its own is older";

    FolderTree read;
    // Read with the cluster sizes of the walk, because disk use is worked out for the sizes asked
    // for and would otherwise differ in the comparison below.
    const ScanRead result = readScan(sourceOf(text), walked.clusterSizes, read);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.info.program, "brimvale");
    EXPECT_EQ(result.info.timestamp, 1700000000);
    EXPECT_EQ(flatten(read), flatten(walked));
    // Catches what flatten does not look at, such as the order in which folders are written.
    EXPECT_EQ(written(read), text) << "written again, the same bytes";
    // An ASSERT, since front() on an empty list is undefined.
    ASSERT_FALSE(read.largestFiles.empty());
    EXPECT_EQ(read.largestFiles.front().path, root + "/sub/deeper/sparse");
}

// A scan as ncdu 1.18 writes one (root, as -x, an excluded folder), read at
// 4 KB and at 64 KB: folders' own sizes are not counted, as a walk does not.
TEST(ScanFile, ReadsWhatNcduWrites)
{
    const std::string ncdu = R"([1,2,{"progname":"ncdu","progver":"1.18","timestamp":1799002040},
[{"name":"/tmp/fx","asize":4096,"dsize":4096,"dev":65024},
{"name":"odd)"
                             "\xff"
                             R"(name","asize":1,"dsize":4096},
{"name":"sparse","asize":1000000},
{"name":"pipe","notreg":true},
[{"name":"locked","read_error":true}],
{"name":"ex","excluded":"pattern"},
{"name":"proc","excluded":"kernfs"},
[{"name":"sys","dev":20,"uid":0,"gid":0,"mode":16877,"mtime":1,"excluded":"kernfs"}],
[{"name":"mnt","dev":48,"excluded":"othfs"}],
[{"name":"usb","excluded":"otherfs"},{"name":"junk inside"},[{"name":"deeper"}]],
{"name":"Volumes","excluded":"frmlnk"},
{"name":"link","asize":1,"notreg":true},
[{"name":"sub","asize":4096,"dsize":4096,"ino":7},
{"name":"b","asize":10000,"dsize":12288,"ino":11739791,"hlnkc":true,"nlink":2,"mtime":5,"uid":0}],
{"name":"hard","asize":10000,"dsize":12288,"ino":11739791,"hlnkc":true,"nlink":2},
{"name":"q\"uo\\te\u00e9\ud83d\ude00","asize":3,"dsize":4096}]])";
    for (uint32_t cluster : {4096u, 65536u}) {
        FolderTree tree;
        const ScanRead result = readScan(sourceOf(ncdu), {cluster}, tree);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.info.program, "ncdu");
        const FolderFigures& all = tree.nodes[0].subtree;
        // The files are odd, sparse, pipe, link, b, hard and the quoted name. The pipe and the
        // link count although they are not regular files, and "junk inside" does not, as its
        // folder was left out.
        EXPECT_EQ(all.files, 7u);
        EXPECT_EQ(all.folders, 4u) << "sub, locked and the kernel's two mounts; not another filesystem's";
        // The pipe gives no size and counts as 0. The 4096 bytes that the root and sub each give
        // for themselves are missing from the sum, which is 1,020,005.
        EXPECT_EQ(all.totalBytes, 1u + 1000000 + 0 + 1 + 10000 + 10000 + 3);
        // An entry without a dsize counts as nothing allocated, so sparse, pipe and link add 0 and
        // the sum is 32,768.
        EXPECT_EQ(all.allocatedBytes, 4096u + 12288 * 2 + 4096);
        // Rounds up to whole clusters. The 1,000,000 bytes of sparse take 245 clusters of 4 KB but
        // 16 of 64 KB; over all files that makes 254 clusters (1,040,384 bytes) and 21 clusters
        // (1,376,256 bytes).
        const auto round = [cluster](uint64_t b) { return (b + cluster - 1) / cluster * cluster; };
        EXPECT_EQ(all.diskUse[0], round(1) + round(1000000) + round(1) + 2 * round(10000) + round(3));
        EXPECT_EQ(tree.nodes[tree.folderAt("/tmp/fx/locked")].flag, FolderFlag::ReadError);
        EXPECT_EQ(tree.nodes[tree.folderAt("/tmp/fx/proc")].flag, FolderFlag::KernelMount);
        // The entry for sub gives an inode but no device, so it takes the 65024 of the folder that
        // holds it.
        EXPECT_EQ(tree.nodes[tree.folderAt("/tmp/fx/sub")].identity, (FolderIdentity{65024, 7}));
        ASSERT_NE(tree.fileAt("/tmp/fx/odd\xffname"), FolderTree::kNotFound);
        const uint32_t quoted = tree.fileAt("/tmp/fx/q\"uo\\te\xc3\xa9\xf0\x9f\x98\x80");
        ASSERT_NE(quoted, FolderTree::kNotFound);
        EXPECT_EQ(tree.linksOf(tree.files[tree.fileAt("/tmp/fx/hard")]), 2u);
        EXPECT_EQ(tree.files[tree.fileAt("/tmp/fx/pipe")].kind, FileKind::Other);
        EXPECT_EQ(tree.nodes[tree.folderAt("/tmp/fx/sys")].flag, FolderFlag::KernelMount);
        EXPECT_EQ(tree.folderAt("/tmp/fx/mnt"), FolderTree::kNotFound);
        std::map<std::string, LeftOut> leftOut;
        for (const LeftOutEntry& entry : tree.leftOut)
            leftOut[entry.name] = entry.why;
        // Comparing the whole map also shows that nothing inside usb is listed on its own, and
        // that proc and sys, kept as flagged folders, do not appear.
        EXPECT_EQ(leftOut,
                  (std::map<std::string, LeftOut>{{"ex", LeftOut::Pattern},
                                                  {"mnt", LeftOut::OtherFilesystem},
                                                  {"usb", LeftOut::OtherFilesystem},
                                                  {"Volumes", LeftOut::OtherFilesystem}}));
    }
}

// Broken, truncated and hostile scans: a clear error naming the place,
// never a crash or a tree.
TEST(ScanFile, BadScansSayWhereAndWhy)
{
    // These 23 characters open the scan and its root, so an entry added after them starts at
    // column 24. After {"name":"a","asize": a value starts at column 44, which is where the errors
    // about numbers point.
    const std::string head = R"([1,2,{},[{"name":"/r"},)";
    // The opening takes 22 characters and each further folder 14, so the sixteenth d opens at 22 +
    // 15 * 14 + 2 = column 234. The root counts as a level, which makes that folder the
    // seventeenth.
    std::string deep = R"([1,2,{},[{"name":"/r"})";
    for (int i = 0; i < 20; ++i)
        deep += R"(,[{"name":"d"})";
    // The brackets start at column 11, so the seventeenth stands at column 27. The depth limit
    // holds inside metadata too, not only for folders.
    std::string deepMetadata = R"([1,2,{"x":)" + std::string(5000, '[');
    const struct {
        const char* what;
        std::string scan;
        std::string error;
    } cases[] = {
        {"nothing", "", "line 1, column 1: the scan ends where '[' (a scan in the ncdu export format) was expected"},
        {"not a scan", "hello", "line 1, column 1: expected '[' (a scan in the ncdu export format)"},
        {"another major version", R"([2,0,{},[{"name":"/r"}]])",
         "line 1, column 3: a scan of format version 2, not 1 (the ncdu export format)"},
        {"cut short", head + R"({"name":"a","asi)", "line 1, column 40: the scan ends inside a string"},
        {"a folder not closed", head + R"({"name":"a"})", "line 1, column 36: the scan ends inside a folder"},
        {"a size past 64 bits", head + R"({"name":"a","asize":18446744073709551616})",
         "line 1, column 44: a number past 64 bits"},
        {"a negative size", head + R"({"name":"a","asize":-5}]])", "line 1, column 44: a negative size"},
        {"a fraction", head + R"({"name":"a","dsize":1.5}]])", "line 1, column 44: expected a whole number"},
        {"a name with a slash", head + R"({"name":"../../etc/passwd"}]])", "line 1, column 24: a name holding '/'"},
        {"a name of ..", head + R"([{"name":".."}]]])", "line 1, column 25: the name \"..\""},
        {"an empty name", head + R"({"name":""}]])", "line 1, column 24: an empty name"},
        {"a NUL in a name", head + R"({"name":"a\u0000b"}]])", "line 1, column 24: a name holding a NUL character"},
        {"no name", head + R"({"asize":1}]])", "line 1, column 24: an info object without a name"},
        {"a root not absolute", R"([1,2,{},[{"name":"r"}]])",
         "line 1, column 10: the measured folder is not named by an absolute path"},
        {"a NUL in the root", R"([1,2,{},[{"name":"/home/u/Photos\u0000/Downloads"}]])",
         "line 1, column 10: the measured folder's path holds a NUL character"},
        {"a root that climbs", R"([1,2,{},[{"name":"/home/u/../../etc"}]])",
         "line 1, column 10: the measured folder's path holds \"..\""},
        {"a root of two slashes", R"([1,2,{},[{"name":"/home//u"}]])",
         "line 1, column 10: the measured folder's path holds an empty name"},
        {"too deep", deep, "line 1, column 234: folders nested deeper than 16"},
        {"metadata too deep", deepMetadata, "line 1, column 27: nested deeper than 16"},
        {"junk after", R"([1,2,{},[{"name":"/r"}]] [)", "line 1, column 26: more after the end of the scan"},
        {"a raw control character", "[1,2,{},[{\"name\":\"/r\x02\"}]]",
         "line 1, column 21: a control character inside a string"},
        {"half a character", head + R"({"name":"\ud83d"}]])", "line 1, column 33: a \\u escape of half a character"},
        {"a megabyte of junk", std::string(1 << 20, 'x'),
         "line 1, column 1: expected '[' (a scan in the ncdu export format)"},
    };
    ScanLimits limits;
    // Low enough for a short text to pass it.
    limits.mostDepth = 16;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FolderTree tree;
        const ScanRead result = readScan(sourceOf(c.scan, 4096), {4096}, tree, limits);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        // Several cases fail only after the root or further entries were read, so this shows that
        // a failed read leaves no partial tree with the caller.
        EXPECT_TRUE(tree.nodes.empty());
    }
    // More entries than allowed, and an input that fails.
    limits.mostEntries = 3;
    FolderTree tree;
    // The root is not counted among the entries: a, b and c fill the limit of 3, and d at column
    // 63 is the one refused.
    EXPECT_EQ(
        readScan(sourceOf(head + R"({"name":"a"},{"name":"b"},{"name":"c"},{"name":"d"}]])"), {4096}, tree, limits)
            .error,
        "line 1, column 63: more than 3 entries");
    // A negative return means the input failed, unlike 0, which is its end, and the two give
    // different errors.
    const ScanRead broken = readScan([](char*, size_t) -> long { return -1; }, {4096}, tree);
    EXPECT_EQ(broken.error, "line 1, column 1: the scan could not be read further");
}

// A name given twice in a folder (gdu writes two names that differ only in
// bytes that are not UTF-8 as one) keeps both entries, the later renamed
// and said; past a thousand of them the scan is refused, early and in
// little memory, whatever its size.
TEST(ScanFile, NamesGivenTwiceAreKeptApart)
{
    const std::string head = R"([1,2,{},[{"name":"/r"},)";
    FolderTree tree;
    // The last piece holds (2)" in a name, whose )" would close a plain raw string, hence the x in
    // its delimiters.
    ScanRead result =
        readScan(sourceOf(head + R"({"name":"x\ufffd","asize":1},{"name":"b"},{"name":"x\ufffd","asize":2},)" +
                          R"x({"name":"x\ufffd (2)","asize":3},[{"name":"d"}],{"name":"d"}]])x"),
                 {4096}, tree);
    ASSERT_TRUE(result.ok) << result.error;
    const std::string x = "/r/x\xef\xbf\xbd";
    EXPECT_EQ(tree.files[tree.fileAt(x)].size, 1u);
    EXPECT_EQ(tree.files[tree.fileAt(x + " (2)")].size, 2u);
    // The third entry is really named "x (2)" in the scan, but the second had already been given
    // that name, so it gets a suffix of its own.
    EXPECT_EQ(tree.files[tree.fileAt(x + " (2) (2)")].size, 3u) << "a name the renaming took is kept apart too";
    EXPECT_NE(tree.folderAt("/r/d"), FolderTree::kNotFound);
    // Files and folders share one set of names: the folder d came first and keeps its name, and
    // the file is renamed.
    EXPECT_NE(tree.fileAt("/r/d (2)"), FolderTree::kNotFound);
    EXPECT_EQ(tree.nodes[0].subtree.files, 5u);
    ASSERT_EQ(result.info.warnings.size(), 3u);
    EXPECT_EQ(result.info.warnings[0],
              "In the measured folder, two entries are named \"x\xef\xbf\xbd\": the second is "
              "shown as \"x\xef\xbf\xbd (2)\"");

    // Twenty million of one name: refused at the thousand and first, having
    // held next to nothing (in a child, whose peak memory is its own).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rusage before { };
        ::getrusage(RUSAGE_SELF, &before);
        auto sent = std::make_shared<uint64_t>(0);
        const std::string entry = R"(,{"name":"same","asize":1})";
        // Makes the scan as it is asked for, so the input itself takes almost no memory. The first
        // call writes the opening, and sent counts it as 1. The scan is never closed, as the
        // refusal is expected long before its end.
        const ScanSource many = [&, sent](char* into, size_t room) -> long {
            size_t n = 0;
            if (*sent == 0) {
                const std::string start = R"([1,2,{},[{"name":"/r"})";
                std::copy(start.begin(), start.end(), into);
                n = start.size();
                ++*sent;
            }
            // Only whole entries are copied, so no state is kept for one cut in two. The buffer
            // has to hold at least one entry, or the 0 returned would look like the end of the
            // scan.
            for (; *sent <= 20'000'000 && n + entry.size() <= room; ++*sent, n += entry.size())
                std::copy(entry.begin(), entry.end(), into + n);
            return static_cast<long>(n);
        };
        FolderTree big;
        const ScanRead refused = readScan(many, {4096}, big);
        struct rusage after { };
        ::getrusage(RUSAGE_SELF, &after);
        // Linux gives the peak in KiB, so the limit is 64 MiB of growth. The child leaves through
        // _exit, which skips the exit handlers and buffered output it copied from the test
        // process.
        const bool small = after.ru_maxrss - before.ru_maxrss < 64 * 1024;   // KiB
        ::_exit(!refused.ok && refused.error.ends_with("more than 1000 names given twice in their folder") &&
                        *sent < 100'000 && small
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal fails here as well, since it did not exit by itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Deep trees: a chain of 10,000 folders written and read back; one deeper
// than a scan may nest is not written at all, since nothing would read it.
// A scan large enough to be made in many pieces, and its files sorted by
// several threads: the same bytes made on one thread or several, every
// folder's files in name order, every folder and file read back as it was,
// and a sink that fails part way gets nothing more (and nothing waits for
// it).
TEST(ScanFile, ALargeScanIsTheSameMadeOnOneThreadOrSeveral)
{
    // 200 folders nested three ways, 300 files each (listed last name
    // first), a folder the walk
    // could not read, another filesystem's mount, a kernel's, and names a
    // pattern left out.
    std::string text = R"([1,2,{"progname":"ncdu","progver":"1.18","timestamp":1},)"
                       "\n"
                       R"([{"name":"/big","dev":9,"ino":1,"uid":1,"gid":1,"mode":16877,"mtime":7})";
    // A stack of the folders not yet closed. Only its length matters: one closing bracket is
    // written for each element.
    std::vector<int> open;
    for (int folder = 0; folder < 200; ++folder) {
        // Every third folder first closes all that are open, giving the chains d0/d1/d2, d3/d4/d5
        // and so on, each directly under the root.
        if (folder % 3 == 0)
            for (; !open.empty(); open.pop_back())
                text += "]";
        text += ",\n[{\"name\":\"d" + std::to_string(folder) + "\",\"ino\":" + std::to_string(100 + folder) +
            (folder == 7 ? ",\"read_error\":true" : "") + "}";
        for (int file = 299; file >= 0; --file)
            text += ",\n{\"name\":\"f" + std::to_string(file) + "\",\"asize\":" + std::to_string(file * 37 + folder) +
                ",\"dsize\":4096,\"uid\":" + std::to_string(file % 3) +
                ",\"gid\":0,\"mode\":33188,\"mtime\":" + std::to_string(1600000000 + file) + "}";
        if (folder == 50)
            text += R"(,[{"name":"mnt","excluded":"othfs"}],[{"name":"proc","excluded":"kernfs"}],)"
                    R"({"name":"skip.o","excluded":"pattern"})";
        open.push_back(folder);
    }
    for (; !open.empty(); open.pop_back())
        text += "]";
    text += "]]";
    FolderTree tree;
    const ScanRead read = readScan(sourceOf(text, 65536), {4096}, tree);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(tree.files.size(), 60000u);
    // Names compare by bytes, so f10 comes before f2. Starting at the second file keeps a folder
    // with no files or one out of the loop, and the strict comparison rules out equal names too.
    for (const FolderNode& node : tree.nodes)
        for (uint32_t f = node.firstFile + 1; f < node.firstFile + node.fileCount; ++f)
            ASSERT_LT(tree.fileName(tree.files[f - 1]), tree.fileName(tree.files[f])) << node.name;

    // The sink appends without a lock, so the text only comes out right if its calls do not
    // overlap, however many threads make the pieces.
    const auto madeOn = [&](unsigned threads) {
        std::string out;
        EXPECT_TRUE(writeScan(
            tree, {"brimvale", "test", 1},
            [&out](const char* bytes, size_t size) {
                out.append(bytes, size);
                return true;
            },
            threads));
        return out;
    };
    const std::string one = madeOn(1), several = madeOn(4);
    // Makes sure the text is large enough for the comparison between threads to mean something.
    EXPECT_GT(one.size(), size_t{2} << 20);
    // Compared inside EXPECT_TRUE, so that a difference does not print megabytes of text.
    EXPECT_TRUE(one == several) << "the text made on four threads differs from one thread's";
    FolderTree again;
    const ScanRead back = readScan(sourceOf(several, 65536), {4096}, again);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(flatten(again), flatten(tree));
    // Folders sharing a path would fall together in the flattened map, so their number is compared
    // as well.
    EXPECT_EQ(again.nodes.size(), tree.nodes.size());
    EXPECT_NE(several.find(R"({"name":"proc","excluded":"kernfs"}])"), std::string::npos);

    // No thread to be had (a user at their process limit): the same bytes,
    // made on the calling thread.
    const int code = exitCodeAsNobody([&] {
        // Run as another user because Linux does not hold root to this limit. Only the soft limit
        // is lowered, so it can be raised again without privilege. Exit code 20 means the limit
        // could not be set, 21 that the write failed or its text differed.
        rlimit saved{};
        ::getrlimit(RLIMIT_NPROC, &saved);
        rlimit none = saved;
        none.rlim_cur = 0;
        if (::setrlimit(RLIMIT_NPROC, &none) != 0)
            return 20;
        std::string out;
        const bool written = writeScan(
            tree, {"brimvale", "test", 1},
            [&out](const char* bytes, size_t size) {
                out.append(bytes, size);
                return true;
            },
            4);
        ::setrlimit(RLIMIT_NPROC, &saved);
        return written && out == one ? 0 : 21;
    });
    EXPECT_EQ(code, 0);

    // The sink accepts two pieces and refuses the third, so exactly three calls means the writer
    // stopped at once, and also that the text was handed over in several pieces.
    for (unsigned threads : {1u, 4u}) {
        int calls = 0;
        EXPECT_FALSE(writeScan(
            tree, {"brimvale", "test", 1}, [&calls](const char*, size_t) { return ++calls < 3; }, threads));
        EXPECT_EQ(calls, 3) << threads << " threads: the sink was given more after it failed";
    }
}

TEST(ScanFile, DeepChainsRoundTripWithinTheSharedLimit)
{
    // Builds a root with depth folders below it, one inside the other, without touching the disk.
    // A depth of 2 gives three nodes whose counts of folders beneath them are 2, 1 and 0. The root
    // is its own parent.
    const auto chain = [](size_t depth) {
        FolderTree tree;
        tree.clusterSizes = {4096};
        tree.keepsFiles = true;
        for (size_t i = 0; i <= depth; ++i) {
            FolderNode& node = tree.nodes.emplace_back();
            node.name = i == 0 ? "/r" : "d";
            node.parent = i == 0 ? 0 : static_cast<uint32_t>(i - 1);
            node.subtree.folders = static_cast<uint32_t>(depth - i);
        }
        // Comes after the loop, when every node has its name and parent.
        indexChildren(tree);
        return tree;
    };
    const FolderTree deep = chain(10000);
    FolderTree read;
    const ScanRead result = readScan(sourceOf(written(deep), 4096), {4096}, read);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read.nodes.size(), 10001u);
    EXPECT_EQ(depthOf(read), 10000u);
    // With the root this is one level more than the limit allows, as in the reader.
    const FolderTree tooDeep = chain(kMostScanDepth);
    EXPECT_FALSE(writeScan(tooDeep, {}, [](const char*, size_t) { return true; }));
    // The target's folder does not exist either, yet the error is about the nesting, so the depth
    // is what stops the save.
    EXPECT_NE(saveScanFile(tooDeep, "/nonexistent/never.json").find("nested deeper than 65536"), std::string::npos);
}
