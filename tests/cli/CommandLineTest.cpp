// SPDX-License-Identifier: GPL-3.0-or-later
// The command line, run as a user or a script runs it: the built program,
// without a display, with a throw-away profile folder.

#include "cli/CommandLine.h"
#include "Version.h"
#include "cli/Json.h"
#include "core/measure/Measurement.h"
#include "core/measure/SizeTable.h"

#include "support/Shell.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    int status = -1;   // the exit status; -1 when a signal ended it
    int signal = 0;   // the signal that ended it, 0 when it exited
    std::string out;
    std::string err;
    // From the interrupt to the end: the program's own answer to Ctrl+C,
    // without its start.
    std::chrono::duration<double> afterInterrupt{};
};

// A folder made for the test process and removed when it ends.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* prefix)
    {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string path;
};

// Whether process `pid` takes SIGINT itself (a handler of its own, or the
// signal blocked for a thread that waits for it: what /proc shows once it
// has set that up), waiting up to ten seconds for it.
bool catchesInterrupt(pid_t pid)
{
    for (int waited = 0; waited < 10000; ++waited) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if ((line.starts_with("SigCgt:") || line.starts_with("SigBlk:")) &&
                (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1) & 1) != 0)
                return true;
        ::usleep(1000);
    }
    return false;
}

std::string readAll(int fd)
{
    std::string text;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

// Runs the program with `args`; `interruptAfterMs` >= 0 sends SIGINT then;
// `asNobody` drops root first; `fileLimit` > 0 sets RLIMIT_NOFILE (ulimit -n);
// `stdoutPath` sends standard output to that file instead.
Outcome run(const std::vector<std::string>& args, int interruptAfterMs = -1, bool asNobody = false, int fileLimit = -1,
            const char* stdoutPath = nullptr)
{
    static const ScratchFolder configFolder("brimvale-cli-config");
    const std::string& config = configFolder.path;
    // Run as nobody, the program must be where nobody reaches it: the build
    // may be in a folder of root's own (a clone in /root, mode 0700).
    static const ScratchFolder binaryFolder("brimvale-cli-binary");
    static const std::string forNobody = [] {
        const std::string& folder = binaryFolder.path;
        const std::string copy = folder + "/brimvale";
        std::filesystem::copy_file(BRIMVALE_BINARY, copy);
        using std::filesystem::perms;
        const perms everyoneReadsAndRuns = perms::owner_all | perms::group_read | perms::group_exec |
            perms::others_read | perms::others_exec;   // 0755
        std::filesystem::permissions(folder, everyoneReadsAndRuns);
        std::filesystem::permissions(copy, everyoneReadsAndRuns);
        return copy;
    }();
    const bool dropRoot = asNobody && ::geteuid() == 0;
    const char* const binary = dropRoot ? forNobody.c_str() : BRIMVALE_BINARY;
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (stdoutPath != nullptr) {
            const int fd = ::open(stdoutPath, O_WRONLY);
            ::dup2(fd, 1);
            ::close(fd);
        }
        for (int fd : {out[0], out[1], err[0], err[1]})
            ::close(fd);
        if (fileLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(fileLimit), static_cast<rlim_t>(fileLimit)};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        if (dropRoot && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        std::vector<char*> argv{const_cast<char*>(binary)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(binary, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The interrupt goes once the program listens for it: sent before, it
    // would end the program by the default action, which is not its answer.
    std::chrono::steady_clock::time_point interrupted;
    if (interruptAfterMs >= 0) {
        catchesInterrupt(child);
        ::usleep(static_cast<useconds_t>(interruptAfterMs) * 1000);
        interrupted = std::chrono::steady_clock::now();
        ::kill(child, SIGINT);
    }
    Outcome result;
    result.out = readAll(out[0]);
    result.err = readAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (interruptAfterMs >= 0)
        result.afterInterrupt = std::chrono::steady_clock::now() - interrupted;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A name's bytes back from the text every output writes (the man page's
// rule): "\\\\" is a backslash, "\\xNN" the byte NN, the rest as it is.
std::string namedBytes(std::string_view text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            bytes += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// A name as JSON gives it: its exact bytes from "<key>_bytes" when it is
// not UTF-8, else the string itself.
std::string jsonName(const Json& object, const std::string& key)
{
    if (!object.contains(key + "_bytes"))
        return object.at(key).get<std::string>();
    std::string bytes;
    for (const Json& b : object.at(key + "_bytes"))
        bytes += static_cast<char>(b.get<int>());
    return bytes;
}

uint64_t jsonNumber(const std::string& json, const std::string& key, size_t from = 0)
{
    const size_t at = json.find("\"" + key + "\": ", from);
    if (at == std::string::npos)
        return UINT64_MAX;
    return std::stoull(json.substr(at + key.size() + 4));
}

TEST(CommandLine, VersionAndHelp)
{
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Brimvale " BRIMVALE_VERSION "\n");
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: brimvale"), std::string::npos);
    EXPECT_NE(help.out.find("measure PATH"), std::string::npos);
}

// `brimvale FOLDER` opens the window on it, `brimvale FILE.json[.gz|.zst]`
// and `--open FILE` on a scan; commands, options, other files and anything
// more stay a command line.
TEST_F(TempTree, OneFolderOrScanOpensTheWindowOnIt)
{
    folder("drives");
    file("plain", 1);
    const auto opens = [](const std::vector<std::string>& args) {
        const std::optional<WindowTarget> target = windowTargetOf(args);
        return target ? (target->scan ? "scan " : "folder ") + target->path : std::string("command line");
    };
    EXPECT_EQ(opens({root}), "folder " + root);
    EXPECT_EQ(opens({"."}), "folder .");
    for (const char* scan : {"/srv/last.json", "week.json.gz", "x.json.zst"})
        EXPECT_EQ(opens({scan}), std::string("scan ") + scan);
    EXPECT_EQ(opens({"--open", "any name"}), "scan any name");
    const std::vector<std::vector<std::string>> commandLines = {
        {"drives"}, {"measure"}, {"--help"}, {"-v"},     {root + "/plain"}, {root + "/none"},     {root, root},
        {""},       {},          {".json"},  {"--open"}, {"--open", ""},    {"a.json", "b.json"},
    };
    for (const auto& args : commandLines)
        EXPECT_EQ(opens(args), "command line") << (args.empty() ? "(none)" : args[0]);
    // A folder named like a command is the command, in the folder holding it too.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(root);
    EXPECT_EQ(opens({"drives"}), "command line");
    std::filesystem::current_path(before);
}

// Qt's own options go to Qt, with their values, wherever they stand before
// or after the folder; a command's arguments are never taken.
TEST(CommandLine, QtOptionsAreQtsOwn)
{
    using Args = std::vector<std::string>;
    const struct {
        Args args, qt, rest;
    } cases[] = {
        {{"-style", "Fusion"}, {"-style", "Fusion"}, {}},
        {{"--style", "Fusion", "-reverse"}, {"--style", "Fusion", "-reverse"}, {}},
        {{"-platform", "offscreen", "/tmp", "-reverse"}, {"-platform", "offscreen", "-reverse"}, {"/tmp"}},
        {{"-qwindowgeometry", "640x480+0+0", "-platformtheme", "qt6ct"},
         {"-qwindowgeometry", "640x480+0+0", "-platformtheme", "qt6ct"},
         {}},
        {{"-style"}, {}, {"-style"}},   // no value: not Qt's, and a usage error
        {{"--style=Fusion"}, {}, {"--style=Fusion"}},   // not a form Qt reads
        {{"measure", "/", "-reverse"}, {}, {"measure", "/", "-reverse"}},
        {{"drives", "-style", "x"}, {}, {"drives", "-style", "x"}},
        {{"--help", "-reverse"}, {}, {"--help", "-reverse"}},
        {{"-x"}, {}, {"-x"}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        const QtOptionSplit split = splitQtOptions(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(split.qtOptions, c.qt) << shown;
        EXPECT_EQ(split.rest, c.rest) << shown;
    }
}

TEST(CommandLine, UsageErrorsSayWhatAndPointToHelp)
{
    const std::vector<std::vector<std::string>> cases = {
        {"frobnicate"},
        {"--platform=nosuch"},   // not how Qt reads its options
        {"drives", "--json", "--csv"},
        {"drives", "--bogus"},
        {"drives", "--inodes", "--json"},
        {"measure"},
        {"measure", "/", "--exclude"},
        {"measure", "/", "--exclude="},
        {"measure", "/", "--cluster-size", "3000"},
        {"measure", "/", "--cluster-size", "128M"},
        {"measure", "/", "--cluster-size"},
        {"measure", "/", "--drive", "--all-sizes"},
        {"measure", "/", "--threads", "x"},
        {"measure", ""},
        {"measure", "/", "--depth", "-1"},
        {"measure", "/", "--depth", "1", "--all-sizes"},
        {"measure", "/", "--depth", "1", "--top", "3"},
        {"measure", "/", "--files"},
        {"measure", "/", "--top", "3", "--sort", "size"},
        {"measure", "/", "--sort", "slack"},
        {"measure", "/", "--size-by", "size"},
        {"measure", "/", "--depth", "1", "--size-by", "apparent"},
        {"measure", "/", "--by-type", "--top", "3"},
        {"measure", "/", "--depth", "1", "--total-of", "subtree"},
        {"measure", "/", "--top", "3", "--total-of", "all"},
        {"measure", "/", "--by-type", "--sort", "slack"},
        {"measure", "/", "--by-type", "--all-sizes"},
        {"measure", "/", "--target-fs", "zfs:4K"},
        {"measure", "/", "--target-fs", "ext4:512"},
        {"measure", "/", "--target-fs", "fat32:128K"},
        {"measure", "/", "--target-fs", "exfat"},
        {"measure", "/", "--target-fs", "exfat:128K", "--all-sizes"},
        {"measure", "/", "--target", ""},
    };
    for (const auto& args : cases) {
        const Outcome r = run(args);
        std::string joined;
        for (const std::string& a : args)
            joined += a + " ";
        EXPECT_EQ(r.status, 2) << joined;
        EXPECT_TRUE(r.out.empty()) << joined;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << joined << r.err;
        EXPECT_NE(r.err.find("See 'brimvale --help'."), std::string::npos) << joined << r.err;
    }
}

TEST(CommandLine, ClusterSizesAndEscapes)
{
    const std::pair<const char*, uint32_t> sizes[] = {
        {"512", 512}, {"4096", 4096}, {"4K", 4096}, {"64k", 65536}, {"1M", 1048576}, {"64M", 64u << 20},
        {"256", 0},   {"3000", 0},    {"128M", 0},  {"4KB", 0},     {"", 0},         {"-4K", 0},
    };
    for (const auto& [text, size] : sizes)
        EXPECT_EQ(parseClusterSize(text), size) << text;
    // Names, and how each output writes them: lossless, and never a control
    // character to a terminal.
    const struct {
        std::string name, text, terminal;
    } names[] = {
        {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"bad\xff\xfe!", "bad\\xff\\xfe!", "bad\\xff\\xfe!"},
        {"a\\xff", "a\\\\xff", "a\\\\xff"},   // not the byte: its own backslash is doubled
        {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},   // a surrogate is no UTF-8
        {"mnt\x1b[31mred\n\x7f", "mnt\x1b[31mred\n\x7f", "mnt\\x1b[31mred\\x0a\\x7f"},
        {"csi\xc2\x9b"
         "2J \xc2\xa0",
         "csi\xc2\x9b"
         "2J \xc2\xa0",
         "csi\\xc2\\x9b"
         "2J \xc2\xa0"},   // C1, not NBSP
    };
    for (const auto& [name, text, terminal] : names) {
        EXPECT_EQ(utf8Text(name), text) << name;
        EXPECT_EQ(printable(name), terminal) << name;
        EXPECT_EQ(namedBytes(text), name);
        EXPECT_EQ(namedBytes(terminal), name);
    }
}

TEST_F(TempTree, MeasureCountsAllocatedAndHardLinksOnce)
{
    file("sparse", 10 << 20);   // 10 MiB of nothing: allocated far below its size
    {
        std::ofstream(root + "/data") << std::string(10000, 'x');
    }
    ASSERT_EQ(::link((root + "/data").c_str(), (root + "/data again").c_str()), 0);
    folder("line\nbreak/bad \xff name");
    file("line\nbreak/bad \xff name/f", 1);

    const Outcome r = run({"measure", root, "--cluster-size", "4K", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(jsonNumber(r.out, "folders"), 2u);
    EXPECT_EQ(jsonNumber(r.out, "files"), 4u);
    EXPECT_EQ(jsonNumber(r.out, "total_bytes"), (10u << 20) + 20001u);
    EXPECT_EQ(jsonNumber(r.out, "4096"), (10u << 20) + 2 * 12288u + 4096u);
    EXPECT_LT(jsonNumber(r.out, "allocated_bytes"), 1u << 20);
    const size_t once = r.out.find("hard_links_counted_once");
    EXPECT_EQ(jsonNumber(r.out, "files", once), 3u);
    EXPECT_EQ(jsonNumber(r.out, "total_bytes", once), (10u << 20) + 10001u);
    EXPECT_EQ(jsonNumber(r.out, "4096", once), (10u << 20) + 12288u + 4096u);

    // Valid JSON whatever the path holds: a line break and a byte that is no UTF-8.
    const Outcome odd = run({"measure", root + "/line\nbreak/bad \xff name", "--json"});
    ASSERT_EQ(odd.status, 0) << odd.err;
    const ScratchFolder scratch("brimvale-cli-check");   // another run of the suite may be beside this one
    const std::string check = scratch.path + "/check.json";
    std::ofstream(check) << odd.out;
    EXPECT_EQ(std::system(("python3 -m json.tool '" + check + "' >/dev/null").c_str()), 0) << odd.out;
    // As jq reads it: U+FFFD for the stray byte, the bytes themselves beside it.
    const Json oddDocument = Json::parse(odd.out);
    EXPECT_EQ(oddDocument.at("path"), root + "/line\nbreak/bad \xef\xbf\xbd name");
    EXPECT_EQ(jsonName(oddDocument, "path"), root + "/line\nbreak/bad \xff name");

    // The same figures through every thread count, and as text.
    for (const char* threads : {"1", "2", "8"}) {
        const Outcome again = run({"measure", root, "--cluster-size", "4K", "--json", "--threads", threads});
        EXPECT_EQ(jsonNumber(again.out, "4096"), jsonNumber(r.out, "4096")) << threads;
    }
    const Outcome text = run({"measure", root, "--cluster-size", "4096"});
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("Files:\t\t\t4\n"), std::string::npos) << text.out;
    const Outcome named = run({"measure", root + "/line\nbreak/bad \xff name", "--cluster-size", "4096"});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.out.find("/line\\x0abreak/bad \\xff name\n"), std::string::npos) << named.out;
}

// The other measure options: the drive's own cluster size by default, no
// subfolders, progress on standard error that is cleared at the end.
TEST_F(TempTree, MeasureOptions)
{
    folder("sub");
    file("sub/f", 5000);
    file("g", 1);
    struct statvfs fs { };
    ASSERT_EQ(::statvfs(root.c_str(), &fs), 0);
    const std::string cluster = std::to_string(fs.f_frsize);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"measure", root, "--json"}, {"measure", root, "--drive", "--json"}}) {
        const Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Json diskUse = Json::parse(r.out).at("disk_use");
        EXPECT_EQ(diskUse.size(), 1u) << r.out;
        EXPECT_TRUE(diskUse.contains(cluster)) << r.out;
    }
    const Outcome flat = run({"measure", root, "--no-subfolders", "--json", "--cluster-size", "512"});
    EXPECT_EQ(jsonNumber(flat.out, "folders"), 0u);
    EXPECT_EQ(jsonNumber(flat.out, "files"), 1u);
    const Outcome shown = run({"measure", "/usr/share", "--progress", "--cluster-size", "512"});
    ASSERT_EQ(shown.status, 0);
    EXPECT_TRUE(shown.err.ends_with("\r\033[K")) << shown.err;
    const Outcome quiet = run({"measure", root, "--cluster-size", "512"});
    EXPECT_TRUE(quiet.err.empty()) << "no progress when standard error is no terminal: " << quiet.err;
}

TEST_F(TempTree, AllSizesPrintsTheExportFileWithLineFeeds)
{
    folder("sub");
    file("sub/f", 5000);
    file("g", 1);
    const Outcome r = run({"measure", root, "--all-sizes"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::optional<FolderUse> table = measureFolderAllSizes(root);
    ASSERT_TRUE(table);
    const std::string exported = root + "/../" + root.substr(root.rfind('/') + 1) + ".txt";
    ASSERT_EQ(writeExportFile(exported, makeSizeTableTexts(root, *table, NumberOptions{})), ExportResult::Written);
    std::ifstream in(exported, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(exported.c_str());
    for (size_t at; (at = file.find("\r\n")) != std::string::npos;)
        file.erase(at, 1);
    EXPECT_TRUE(r.out.starts_with(file)) << r.out << "\n---\n" << file;
    EXPECT_NE(r.out.find("\nAllocated:"), std::string::npos);
}

TEST_F(TempTree, PathsThatCannotBeMeasured)
{
    const Outcome missing = run({"measure", root + "/missing"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("missing': No such file or directory"), std::string::npos) << missing.err;
    file("plain", 10);
    const Outcome notFolder = run({"measure", root + "/plain"});
    EXPECT_EQ(notFolder.status, 1);
    EXPECT_NE(notFolder.err.find("Not a directory"), std::string::npos) << notFolder.err;

    folder("locked");
    ::chmod(root.c_str(), 0755);
    ::chmod((root + "/locked").c_str(), 0);
    const Outcome locked = run({"measure", root + "/locked"}, -1, true);
    if (::geteuid() != 0 && locked.status == 0)
        GTEST_SKIP() << "cannot make a folder unreadable for this user";
    EXPECT_EQ(locked.status, 1) << locked.out;
    EXPECT_NE(locked.err.find("Permission denied"), std::string::npos) << locked.err;
}

// drives PATH... shows the filesystems holding the paths, as df PATH does:
// each once, whatever its kind; a path that is not there is named and the
// status is 1.
TEST(CommandLine, DrivesOfPathsAreThoseDfNames)
{
    for (const char* path : {"/", "/usr/share", "/tmp", "/dev/shm", "/proc/self/.."}) {
        const std::string df = capture("df --output=target -- " + quote(path) + " | tail -n 1").value_or("");
        const Outcome csv = run({"drives", "--csv", path});
        const std::vector<std::string> lines = linesOf(csv.out);
        if (df.empty() || csv.status != 0) {
            // Not a filesystem Brimvale lists (/proc): said, not shown.
            EXPECT_EQ(lines.size(), 1u) << path << ": " << csv.out;
            continue;
        }
        ASSERT_EQ(lines.size(), 2u) << path << ": " << csv.out;
        EXPECT_EQ(lines[1].substr(0, lines[1].find(',')) + "\n", df) << path;
    }
    const Outcome both = run({"drives", "--csv", "/", "/usr", "/"});
    EXPECT_EQ(linesOf(both.out).size(), 2u) << both.out;   // one filesystem, once
    const Outcome missing = run({"drives", "/", "/no/such/path"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("'/no/such/path': No such file or directory"), std::string::npos) << missing.err;
    EXPECT_NE(missing.out.find("\nTotals "), std::string::npos) << missing.out;
}

// The program's own answer to Ctrl+C: it exits with 130 (a program that let
// the signal end it would have no exit status at all).
TEST(CommandLine, InterruptedWalkGives130AndNoOutput)
{
    const Outcome r = run({"measure", "/", "--threads", "1", "--no-progress"}, 30);
    EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal;
    EXPECT_EQ(r.status, 130) << r.out << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

// Every drive's used and free space agree with df's Used and Avail, its
// use_percent with df's Use%, its inode figures with df -i's: to the byte,
// each filesystem read at a quiet moment of its own.
// df's figures for every filesystem it lists, by mount point.
struct DfRow {
    uint64_t used = 0, avail = 0, size = 0, percent = 0, inodes = 0, inodesUsed = 0;
    bool operator==(const DfRow&) const = default;
};
std::map<std::string, DfRow> dfByMountPoint()
{
    std::istringstream lines(
        capture("df -B1 --output=used,avail,size,pcent,itotal,iused,target | tail -n +2").value_or(""));
    std::map<std::string, DfRow> rows;
    DfRow row;
    char percentSign = 0;
    std::string mountPoint;
    while (lines >> row.used >> row.avail >> row.size >> row.percent >> percentSign >> row.inodes >> row.inodesUsed &&
           std::getline(lines >> std::ws, mountPoint))
        rows[mountPoint] = row;
    return rows;
}

// The same figures from `brimvale drives --all --json`, by mount point.
std::map<std::string, DfRow> drivesByMountPoint()
{
    const Outcome json = run({"drives", "--all", "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    const ScratchFolder folder("brimvale-cli-drives");
    const std::string script = folder.path + "/drives.json";
    std::ofstream(script) << json.out;
    std::istringstream lines(
        capture("python3 -c 'import json,sys; "
                "[print(d[\"used\"], d[\"free\"], d[\"fs_size\"], d[\"use_percent\"], d[\"inodes_total\"] or 0, "
                "d[\"inodes_used\"] or 0, d[\"mount_point\"]) for d in json.load(open(\"" +
                script + "\"))[\"drives\"]]'")
            .value_or(""));
    std::map<std::string, DfRow> rows;
    DfRow row;
    std::string mountPoint;
    while (lines >> row.used >> row.avail >> row.size >> row.percent >> row.inodes >> row.inodesUsed &&
           std::getline(lines >> std::ws, mountPoint))
        rows[mountPoint] = row;
    return rows;
}

TEST(CommandLine, DrivesAgreeWithDf)
{
    // Tests running beside this one make files and whole filesystem images.
    // A filesystem is compared in rounds where df read it the same before
    // and after brimvale did, and must agree in one of them (a write and its
    // undoing between the reads can still fool one round; a wrong figure
    // disagrees in every round). One that is never quiet is named and left
    // out. Rounds go on for up to fifteen seconds: a test beside this one may
    // churn a filesystem for several (the removal race makes and deletes
    // thousands of files).
    std::map<std::string, std::string> disagreements;   // of the last quiet round
    std::set<std::string> waiting, agreed;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (int round = 0; round == 0 || (!waiting.empty() && std::chrono::steady_clock::now() < end); ++round) {
        const std::map<std::string, DfRow> before = dfByMountPoint();
        const std::map<std::string, DfRow> ours = drivesByMountPoint();
        const std::map<std::string, DfRow> after = dfByMountPoint();
        ASSERT_FALSE(ours.empty());
        for (const auto& [mountPoint, row] : ours) {
            if (round == 0)
                waiting.insert(mountPoint);
            const auto a = before.find(mountPoint), b = after.find(mountPoint);
            if (!waiting.contains(mountPoint) || a == before.end() || b == after.end() || !(a->second == b->second))
                continue;
            const DfRow& df = a->second;
            if (row == df) {
                agreed.insert(mountPoint);
                waiting.erase(mountPoint);
                disagreements.erase(mountPoint);
                continue;
            }
            disagreements[mountPoint] = "used " + std::to_string(row.used) + "/" + std::to_string(df.used) + ", free " +
                std::to_string(row.avail) + "/" + std::to_string(df.avail) + ", size " + std::to_string(row.size) +
                "/" + std::to_string(df.size) + ", use% " + std::to_string(row.percent) + "/" +
                std::to_string(df.percent) + ", inodes " + std::to_string(row.inodes) + "/" +
                std::to_string(df.inodes) + ", used inodes " + std::to_string(row.inodesUsed) + "/" +
                std::to_string(df.inodesUsed);
        }
    }
    for (const auto& [mountPoint, what] : disagreements)
        ADD_FAILURE() << mountPoint << " (ours/df's): " << what;
    EXPECT_FALSE(agreed.empty());
    for (const std::string& mountPoint : waiting)
        if (!disagreements.contains(mountPoint))
            std::cout << "not compared (never quiet, or not listed by df): " << mountPoint << '\n';

    const Outcome text = run({"drives"});
    ASSERT_EQ(text.status, 0);
    EXPECT_TRUE(text.out.starts_with("Drive")) << text.out;
    EXPECT_NE(text.out.find("\nTotals "), std::string::npos) << text.out;
    // --si counts 1000 bytes to the kilobyte; --bytes whole bytes; the
    // filters add kinds, fixed drives are always there.
    const Outcome si = run({"drives", "--si"});
    EXPECT_EQ(si.status, 0);
    EXPECT_NE(si.out, text.out);
    const Outcome slots = run({"drives", "--inodes"});
    EXPECT_EQ(slots.status, 0);
    EXPECT_TRUE(slots.out.starts_with("Drive")) << slots.out;
    EXPECT_NE(slots.out.find("Inodes Used %\n"), std::string::npos) << slots.out;
    EXPECT_NE(slots.out.find("\nTotals "), std::string::npos) << slots.out;
    const Outcome bytes = run({"drives", "--bytes"});
    EXPECT_EQ(bytes.out.find(" GB"), std::string::npos) << bytes.out;
    for (const char* filter : {"--removable", "--network", "--cd-dvd", "--ram"}) {
        const Outcome more = run({"drives", filter, "--csv"});
        EXPECT_EQ(more.status, 0) << filter;
        EXPECT_GE(std::count(more.out.begin(), more.out.end(), '\n'), 1) << filter;
    }
    const Outcome csv = run({"drives", "--csv", "--bytes"});
    EXPECT_TRUE(csv.out.starts_with("mount_point,device,fs_type,kind,cluster_size,used,free,total,fs_size,late,"
                                    "use_percent,inodes_total,inodes_used,inodes_free\n"))
        << csv.out;
}

}   // namespace

namespace {

// Figures of a JSON measurement that must not depend on how it was walked.
std::string figuresOf(const std::string& json)
{
    std::string figures;
    for (const char* key : {"folders", "files", "total_bytes", "4096", "allocated_bytes", "unreadable_folders"})
        figures += std::string(key) + "=" + std::to_string(jsonNumber(json, key)) + " ";
    return figures;
}

// Whether the descriptors a walk may hold run short is never a reason to
// leave folders out: the figures under a small `ulimit -n` are the figures.
TEST_F(TempTree, FiguresEqualTheTruthWhateverTheDescriptorLimit)
{
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 6; ++b)
            for (int c = 0; c < 5; ++c) {
                const std::string leaf = "a" + std::to_string(a) + "/b" + std::to_string(b) + "/c" + std::to_string(c);
                folder(leaf + "/d/e");
                file(leaf + "/d/e/f", 100 + a + b + c);
            }
    const Outcome truth = run({"measure", root, "--json", "--cluster-size", "4K"});
    ASSERT_EQ(truth.status, 0) << truth.err;
    ASSERT_EQ(jsonNumber(truth.out, "folders"), 8u + 48u + 240u * 3u);
    for (int limit : {12, 16, 40})
        for (const char* threads : {"1", "2", "8", "16"}) {
            const Outcome r =
                run({"measure", root, "--json", "--cluster-size", "4K", "--threads", threads}, -1, false, limit);
            EXPECT_EQ(r.status, 0) << "ulimit -n " << limit << ", " << threads << " threads: " << r.err;
            EXPECT_EQ(figuresOf(r.out), figuresOf(truth.out)) << "ulimit -n " << limit << ", " << threads << " threads";
        }
        // Too few to walk at all: one clear line, no figure. (Not under the
        // sanitizers: their runtime needs descriptors of its own and stops the
        // program first.)
#ifndef __SANITIZE_ADDRESS__
    const Outcome starved = run({"measure", root, "--json", "--cluster-size", "4K"}, -1, false, 5);
    EXPECT_EQ(starved.status, 1);
    EXPECT_TRUE(starved.out.empty()) << starved.out;
    EXPECT_EQ(std::count(starved.err.begin(), starved.err.end(), '\n'), 1) << starved.err;
    EXPECT_NE(starved.err.find("too few file descriptors"), std::string::npos) << starved.err;
#endif
}

// Folders that cannot be listed: the figures of the rest, each folder named
// on standard error (the first 20, then a count), counted in JSON, status 1.
TEST_F(TempTree, UnreadableFoldersAreNamedAndTheStatusSaysSo)
{
    file("readable", 5000);
    for (int i = 0; i < 25; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "locked%02d", i);
        folder(std::string(name) + "/inside");
        file(std::string(name) + "/inside/hidden", 1);
        ::chmod((root + "/" + name).c_str(), 0);
    }
    ::chmod(root.c_str(), 0755);
    const Outcome json = run({"measure", root, "--json", "--cluster-size", "4K"}, -1, true);
    if (::geteuid() != 0 && json.status == 0)
        GTEST_SKIP() << "cannot make a folder unreadable for this user";
    EXPECT_EQ(json.status, 1) << json.err;
    EXPECT_EQ(jsonNumber(json.out, "unreadable_folders"), 25u) << json.out;
    EXPECT_EQ(jsonNumber(json.out, "files"), 1u);
    EXPECT_EQ(jsonNumber(json.out, "folders"), 25u);

    const Outcome text = run({"measure", root, "--cluster-size", "4K"}, -1, true);
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("Files:\t\t\t1\n"), std::string::npos) << text.out;
    std::istringstream lines(text.err);
    std::vector<std::string> told;
    for (std::string line; std::getline(lines, line);)
        told.push_back(line);
    ASSERT_EQ(told.size(), 21u) << text.err;
    EXPECT_EQ(told[0], "brimvale: cannot read '" + root + "/locked00': Permission denied");
    EXPECT_EQ(told[19], "brimvale: cannot read '" + root + "/locked19': Permission denied");
    EXPECT_EQ(told[20], "brimvale: 5 more folders could not be read");

    // A folder that can be listed but not searched: its files are counted,
    // each named, none measured.
    for (int i = 0; i < 25; ++i)
        ::chmod((root + "/locked" + (i < 10 ? "0" : "") + std::to_string(i)).c_str(), 0755);
    folder("listed/sub");
    file("listed/a", 100);
    file("listed/b", 100);
    ::chmod((root + "/listed").c_str(), 0444);
    const Outcome listed = run({"measure", root + "/listed", "--json", "--cluster-size", "4K"}, -1, true);
    ::chmod((root + "/listed").c_str(), 0755);
    EXPECT_EQ(listed.status, 1) << listed.err;
    EXPECT_EQ(jsonNumber(listed.out, "files"), 2u);
    EXPECT_EQ(jsonNumber(listed.out, "total_bytes"), 0u);
    EXPECT_EQ(jsonNumber(listed.out, "unexamined_files"), 2u) << listed.out;
    EXPECT_EQ(jsonNumber(listed.out, "unreadable_folders"), 1u) << listed.out;
    EXPECT_EQ(listed.err,
              "brimvale: cannot read '" + root + "/listed/sub': Permission denied\n" + "brimvale: cannot examine '" +
                  root + "/listed/a': Permission denied\n" + "brimvale: cannot examine '" + root +
                  "/listed/b': Permission denied\n");
}

// The output is part of the result: a write that fails is an error, a reader
// that has gone ends the program quietly. The path is the one given, to the
// byte, and "--" ends the options.
TEST_F(TempTree, OutputErrorsAndPathsAsGiven)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"drives"},
                                                 {"measure", root, "--json", "--cluster-size", "4K"},
                                                 {"--help"},
                                                 {"--version"},
                                                 {"measure", "--help"}}) {
        const Outcome full = run(args, -1, false, -1, "/dev/full");
        EXPECT_EQ(full.status, 1) << args[0];
        EXPECT_EQ(full.err, "brimvale: cannot write the output: No space left on device\n") << args[0];
    }
    const std::optional<std::string> piped =
        capture("{ " + quote(BRIMVALE_BINARY) + " drives --all 2>&1 >&3 | cat; } 3>&1 | head -c 1 >/dev/null; echo ok");
    EXPECT_EQ(piped.value_or(""), "ok\n") << "nothing on standard error when the reader goes";

    folder("data ");
    file("data /f", 10000);
    folder("data");
    folder("-odd name");
    file("-odd name/g", 7);
    ASSERT_EQ(::chdir(root.c_str()), 0);
    const Outcome blank = run({"measure", "data ", "--json", "--cluster-size", "4K"});
    EXPECT_EQ(blank.status, 0) << blank.err;
    EXPECT_EQ(jsonNumber(blank.out, "total_bytes"), 10000u) << "the folder with the trailing blank: " << blank.out;
    // An option given twice: the last counts, as with GNU tools.
    const Outcome twice =
        run({"measure", "data ", "--threads", "1", "--json", "--threads=2", "--json", "--cluster-size", "4K"});
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_EQ(jsonNumber(twice.out, "total_bytes"), 10000u) << twice.out;
    const Outcome odd = run({"measure", "--json", "--cluster-size", "4K", "--", "-odd name"});
    EXPECT_EQ(odd.status, 0) << odd.err;
    EXPECT_EQ(jsonNumber(odd.out, "total_bytes"), 7u) << odd.out;

    // ".." after a link is the parent of the link's target, as the system
    // (and du) has it, not the path's text with a name taken off.
    folder("x/real/inner");
    file("x/real/f", 3000);
    ASSERT_EQ(::symlink("real/inner", (root + "/x/lnk").c_str()), 0);
    const Outcome dots = run({"measure", "x/lnk/..", "--json", "--cluster-size", "4K"});
    EXPECT_EQ(dots.status, 0) << dots.err;
    EXPECT_EQ(jsonNumber(dots.out, "total_bytes"), 3000u) << dots.out;

    // A path longer than the system takes in one call: 24 folders of 200
    // bytes, made one below the other.
    std::string deep = root;
    for (int i = 0; i < 24; ++i) {
        const std::string name(200, static_cast<char>('a' + i));
        ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
        ASSERT_EQ(::chdir(name.c_str()), 0);
        deep += "/" + name;
    }
    std::ofstream("last") << std::string(1234, 'z');
    ASSERT_EQ(::chdir("/"), 0);
    ASSERT_GT(deep.size(), size_t{PATH_MAX});
    const Outcome longPath = run({"measure", deep, "--json", "--no-progress"});
    EXPECT_EQ(longPath.status, 0) << longPath.err.substr(0, 300);
    EXPECT_EQ(jsonNumber(longPath.out, "total_bytes"), 1234u);
    EXPECT_EQ(windowTargetOf({deep})->path, deep);   // the window opens with it too
}

// Ctrl+C ends a walk at once, even one listing a single huge folder on one
// thread (the walk's own check, in memory, is SyntheticTree.StopEndsAHugeFolderPartWay).
TEST_F(HeavyTree, InterruptEndsAHugeFolderAtOnce)
{
    folder("huge");
    const int dir = ::open((root + "/huge").c_str(), O_DIRECTORY | O_RDONLY);
    ASSERT_GE(dir, 0);
    for (int i = 0; i < 200000; ++i) {
        const int fd = ::openat(dir, std::to_string(i).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ::close(dir);
    const Outcome r = run({"measure", root, "--threads", "1", "--no-progress", "--cluster-size", "4K"}, 50);
    EXPECT_EQ(r.status, 130) << r.out << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_LT(r.afterInterrupt, std::chrono::milliseconds(400))
        << "ends within 200 ms of Ctrl+C (with room for a busy machine)";
}

}   // namespace

// Where the space goes: a line per folder to the depth asked, subfolders most
// disk use first, slack beside; the same as nested JSON, names escaped; and
// the folders (by their own files) and files that take or waste most.
TEST_F(TempTree, DepthAndTopShowWhereTheSpaceGoes)
{
    folder("small");
    file("small/a", 1);   // 4095 bytes of slack at 4 KB
    folder("big/inner");
    file("big/inner/b", 10000);
    file("big/c", 8192);
    const std::string odd = "line\nbreak \xff";
    folder(odd);
    file(odd + "/d", 5000);

    const Outcome text = run({"measure", root, "--cluster-size", "4K", "--depth", "1", "--no-progress"});
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = linesOf(text.out);
    ASSERT_EQ(lines.size(), 5u) << text.out;   // the headings, the root and its three subfolders; not big/inner
    EXPECT_NE(lines[0].find("Disk Use"), std::string::npos);
    EXPECT_NE(lines[0].find("Slack"), std::string::npos);
    EXPECT_TRUE(lines[1].ends_with("  " + root)) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(root + "/big")) << lines[2];   // 20 KB
    EXPECT_TRUE(lines[3].ends_with(root + "/line\\x0abreak \\xff")) << lines[3];   // 8 KB
    EXPECT_TRUE(lines[4].ends_with(root + "/small")) << lines[4];   // 4 KB
    // Disk use, allocated (as the filesystem holds it), size, frees (what
    // it allocated), slack (4,095 bytes), files, subfolders, the folder.
    std::istringstream cells(lines[4]);
    std::vector<std::string> words;
    for (std::string word; cells >> word;)
        words.push_back(word);
    ASSERT_EQ(words.size(), 13u) << lines[4];
    EXPECT_EQ(words[2] + words[3], words[6] + words[7]) << "a file of one name frees what it holds";
    words.erase(words.begin() + 6, words.begin() + 8);
    words.erase(words.begin() + 2, words.begin() + 4);
    EXPECT_EQ(words, (std::vector<std::string>{"4.00", "KB", "1", "B", "4.00", "KB", "1", "0", root + "/small"}));

    const Outcome json = run({"measure", root, "--cluster-size", "4K", "--depth", "2", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const Json breakdown = Json::parse(json.out).at("breakdown");
    EXPECT_EQ(breakdown.at("disk_use"), 4096u + 12288u + 8192u + 8192u);
    EXPECT_EQ(breakdown.at("folders"), 4u);
    const Json& children = breakdown.at("children");
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].at("name"), "big");
    EXPECT_EQ(children[0].at("slack"), 12288u + 8192u - 18192u);
    EXPECT_EQ(children[0].at("children")[0].at("name"), "inner");
    EXPECT_FALSE(children[0].at("children")[0].contains("children"));   // depth 2 ends there
    EXPECT_EQ(children[1].at("name"), "line\nbreak \xef\xbf\xbd");
    EXPECT_EQ(jsonName(children[1], "name"), "line\nbreak \xff");

    // A target that is not there, or on no drive.
    const Outcome nowhere = run({"measure", root, "--target", root + "/none", "--no-progress"});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "brimvale: cannot use --target '" + root + "/none': no such file or folder\n");
    const Outcome proc = run({"measure", root, "--target", "/proc", "--no-progress"});
    EXPECT_EQ(proc.status, 1);
    EXPECT_EQ(proc.err, "brimvale: cannot use --target '/proc': it is on no drive (a system or virtual filesystem)\n");
    // A file FAT32 cannot hold is said in the text, not only in JSON.
    folder("huge");
    std::ofstream(root + "/huge/5 GiB").close();
    ASSERT_EQ(::truncate((root + "/huge/5 GiB").c_str(), 5ll << 30), 0);
    const Outcome huge = run({"measure", root + "/huge", "--target-fs", "fat32:32K", "--no-progress"});
    EXPECT_NE(huge.out.find("\nCannot go there:\t1 file is larger than fat32 holds\n"), std::string::npos) << huge.out;
    std::filesystem::remove_all(root + "/huge");
    // Own disk use: big/inner 12 KB, then big and the odd folder at 8 KB (tree order).
    const Outcome top = run({"measure", root, "--cluster-size", "4K", "--top", "2", "--no-progress"});
    ASSERT_EQ(top.status, 0) << top.err;
    const std::vector<std::string> topLines = linesOf(top.out);
    ASSERT_EQ(topLines.size(), 3u) << top.out;
    EXPECT_TRUE(topLines[1].ends_with("  " + root + "/big/inner")) << top.out;
    EXPECT_TRUE(topLines[2].ends_with("  " + root + "/big")) << top.out;
    // By slack: small (4095 bytes wasted), then the odd folder (3192); files likewise.
    const Outcome slack =
        run({"measure", root, "--cluster-size", "4K", "--top", "2", "--files", "--sort", "slack", "--json"});
    ASSERT_EQ(slack.status, 0) << slack.err;
    const Json ranked = Json::parse(slack.out).at("top");
    EXPECT_EQ(ranked.at("ranked_by"), "slack");
    ASSERT_EQ(ranked.at("folders").size(), 2u);
    EXPECT_EQ(ranked.at("folders")[0].at("path"), root + "/small");
    EXPECT_EQ(ranked.at("folders")[0].at("slack"), 4095u);
    EXPECT_EQ(jsonName(ranked.at("folders")[1], "path"), root + "/line\nbreak \xff");
    ASSERT_EQ(ranked.at("files").size(), 2u);
    EXPECT_EQ(ranked.at("files")[0].at("path"), root + "/small/a");
    EXPECT_EQ(jsonName(ranked.at("files")[1], "path"), root + "/line\nbreak \xff/d");
    EXPECT_EQ(ranked.at("files")[1].at("slack"), 3192u);
    // By all a folder holds: the measured folder, then big with inner in it.
    const Outcome whole =
        run({"measure", root, "--cluster-size", "4K", "--top", "3", "--total-of", "subtree", "--json"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    const Json held = Json::parse(whole.out).at("top");
    EXPECT_EQ(held.at("total_of"), "subtree");
    ASSERT_EQ(held.at("folders").size(), 3u);
    EXPECT_EQ(held.at("folders")[0].at("path"), root);
    EXPECT_EQ(held.at("folders")[0].at("disk_use"), breakdown.at("disk_use"));
    EXPECT_EQ(held.at("folders")[1].at("path"), root + "/big");
    EXPECT_EQ(held.at("folders")[1].at("disk_use"), 12288u + 8192u);
    EXPECT_EQ(held.at("folders")[2].at("path"), root + "/big/inner");

    // Two names that differ only in how a byte is written come out apart,
    // and back as they are, in the text and in JSON.
    const std::set<std::string> twins = {"a\xff", "a\\xff"};
    for (const std::string& name : twins)
        folder("twins/" + name);
    const Outcome twinText = run({"measure", root + "/twins", "--cluster-size", "4K", "--depth", "1", "--no-progress"});
    const Outcome twinJson = run({"measure", root + "/twins", "--cluster-size", "4K", "--depth", "1", "--json"});
    std::set<std::string> fromText, fromJson;
    for (const std::string& line : linesOf(twinText.out))
        if (line.find(root + "/twins/") != std::string::npos)
            fromText.insert(namedBytes(line.substr(line.find(root + "/twins/") + root.size() + 7)));
    const Json twinDocument = Json::parse(twinJson.out);
    for (const Json& child : twinDocument.at("breakdown").at("children"))
        fromJson.insert(jsonName(child, "name"));
    EXPECT_EQ(fromText, twins) << twinText.out;
    EXPECT_EQ(fromJson, twins) << twinJson.out;

    // A name holding a backslash is itself in JSON, as jq -r prints it.
    folder("back\\slash");
    const Outcome slash = run({"measure", root + "/back\\slash", "--json"});
    EXPECT_EQ(Json::parse(slash.out).at("path"), root + "/back\\slash");
    EXPECT_FALSE(Json::parse(slash.out).contains("path_bytes"));
}

// --size-by ranks by the figure chosen: a sparse gigabyte leads by disk use
// and size, and falls to the end by what is allocated; --by-type adds the
// files up by kind, with shares of the figure chosen.
TEST_F(TempTree, SizeByAndByType)
{
    folder("sparse");
    folder("real");
    std::ofstream(root + "/sparse/disk.img").close();
    ASSERT_EQ(::truncate((root + "/sparse/disk.img").c_str(), 1ll << 30), 0);
    std::ofstream(root + "/real/film.mkv") << std::string(200000, 'x');
    std::ofstream(root + "/real/notes.txt") << "x";
    ASSERT_EQ(::symlink("notes.txt", (root + "/real/link").c_str()), 0);
    const auto firstChild = [&](const std::string& sizeBy) {
        const Outcome out =
            run({"measure", root, "--cluster-size", "4K", "--depth", "1", "--size-by", sizeBy, "--json"});
        EXPECT_EQ(out.status, 0) << out.err;
        return Json::parse(out.out).at("breakdown").at("children")[0].at("name").get<std::string>();
    };
    EXPECT_EQ(firstChild("disk-use"), "sparse");
    EXPECT_EQ(firstChild("size"), "sparse");
    EXPECT_EQ(firstChild("allocated"), "real");

    const Outcome types = run({"measure", root, "--cluster-size", "4K", "--by-type", "--size-by", "size", "--json"});
    ASSERT_EQ(types.status, 0) << types.err;
    const Json rows = Json::parse(types.out).at("types");
    ASSERT_EQ(rows.size(), 4u) << types.out;   // archives, video, other (the link), documents
    EXPECT_EQ(rows[0].at("type"), "archives");
    EXPECT_EQ(rows[0].at("total_bytes"), 1ull << 30);
    EXPECT_EQ(rows[0].at("extensions")[0].at("extension"), "img");
    EXPECT_EQ(rows[1].at("type"), "video");
    EXPECT_EQ(rows[1].at("total_bytes"), 200000u);
    EXPECT_EQ(rows[1].at("disk_use"), 200704u);
    EXPECT_EQ(rows[2].at("type"), "other");   // the link: 9 bytes of "notes.txt"
    EXPECT_EQ(rows[3].at("type"), "documents");
    double shares = 0;
    for (const Json& row : rows)
        shares += row.at("share").get<double>();
    EXPECT_NEAR(shares, 1.0, 0.001);
    const Outcome text = run({"measure", root, "--cluster-size", "4K", "--by-type", "--no-progress"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("  archives\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("    .mkv\n"), std::string::npos) << text.out;
}

// A scan saved, the folder changed, then diff of the scan and the folder:
// the change of each, most grown first, and the scan read back as a walk.
TEST_F(TempTree, DiffOfAScanAndTheFolderNow)
{
    folder("stays");
    folder("grows");
    folder("goes");
    file("grows/a", 1000);
    file("goes/b", 1);
    const std::string scan = root + ".json.gz";
    const Outcome saved = run({"measure", root, "--export", scan, "--cluster-size", "4096", "--no-progress"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const Outcome imported = run({"measure", "--import", scan, "--json"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(jsonNumber(imported.out, "total_bytes"), 1001u);
    file("grows/a", 30000);
    std::filesystem::remove_all(root + "/goes");
    const Outcome diff = run({"diff", scan, root});
    std::filesystem::remove(scan);
    ASSERT_EQ(diff.status, 0) << diff.err;
    // At 4 KB clusters: grows from 4 KB to 32 KB, goes from 4 KB to nothing,
    // the folder from 8 KB to 32 KB; most grown first, gone last.
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = diff.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(diff.out.substr(at, end - at));
    ASSERT_EQ(lines.size(), 5u) << diff.out;
    const auto columns = [](const std::string& line) {
        std::vector<std::string> words;
        for (size_t at = line.find_first_not_of(' '); at != std::string::npos; at = line.find_first_not_of(' ', at)) {
            const size_t end = std::min(line.find("  ", at), line.size());
            words.push_back(line.substr(at, end - at));
            at = end;
        }
        return words;
    };
    EXPECT_EQ(columns(lines[1]), (std::vector<std::string>{"+28.00 KB", "4.00 KB", "32.00 KB", root + "/grows/"}));
    EXPECT_EQ(columns(lines[2]), (std::vector<std::string>{"+24.00 KB", "8.00 KB", "32.00 KB", root}));
    EXPECT_EQ(columns(lines[3]), (std::vector<std::string>{"0 B", "0 B", "0 B", root + "/stays/"}));
    EXPECT_EQ(columns(lines[4]), (std::vector<std::string>{"-4.00 KB", "4.00 KB", "-", "gone", root + "/goes/"}));
    EXPECT_EQ(run({"diff", scan}).status, 2);
    EXPECT_EQ(run({"diff", root + "/none.json", root}).err,
              "brimvale: cannot read the scan '" + root + "/none.json': No such file or directory\n");
}

// Files of 2^63 - 1 bytes (sparse, on a RAM disk any user may fill so)
// add up past 2^64: every sum that passes it says so, in text, JSON and
// the breakdown, and none wraps to a small figure; a sum below it stays
// exact beside them.
TEST(CommandLine, SumsPast64BitsAreTooLargeNeverWrapped)
{
    char pattern[] = "/dev/shm/brimvale-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        GTEST_SKIP() << "no /dev/shm here";
    const std::string root = pattern;
    bool made = true;
    for (const char* name : {"a", "b", "c"}) {
        const int fd = ::open((root + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
        made = made && fd >= 0 && ::ftruncate(fd, INT64_MAX) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    ::mkdir((root + "/small").c_str(), 0755);
    const int small = ::open((root + "/small/f").c_str(), O_CREAT | O_WRONLY, 0644);
    EXPECT_EQ(::write(small, "12345", 5), 5);
    ::close(small);
    if (!made) {
        std::filesystem::remove_all(root);
        GTEST_SKIP() << "/dev/shm takes no file of 2^63 - 1 bytes here";
    }
    const Outcome text = run({"measure", root, "--cluster-size", "4K", "--no-progress"});
    const Outcome json = run({"measure", root, "--cluster-size", "4K", "--json", "--depth", "1"});
    const Outcome depth = run({"measure", root, "--cluster-size", "4K", "--depth", "1"});
    std::filesystem::remove_all(root);
    EXPECT_EQ(text.status, 0) << text.err;
    const std::string tooLarge = "too large (18,446,744,073,709,551,616 bytes or more)";
    EXPECT_NE(text.out.find("Total File Size:\t" + tooLarge + "\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Disk Use:\t\t" + tooLarge + "\n"), std::string::npos) << text.out;
    // (" EB": the folder's random name may hold the letters.)
    EXPECT_EQ(text.out.find(" EB"), std::string::npos) << "no wrapped figure: " << text.out;
    const Json document = Json::parse(json.out);
    EXPECT_TRUE(document["total_bytes"].is_null());
    EXPECT_TRUE(document["disk_use"]["4096"].is_null());
    EXPECT_EQ(document["files"], 4);
    const Json& children = document["breakdown"]["children"];
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]["total_bytes"], 5);
    EXPECT_EQ(children[0]["disk_use"], 4096);
    EXPECT_TRUE(document["breakdown"]["slack"].is_null());
    EXPECT_NE(depth.out.find("too large"), std::string::npos) << depth.out;
}
