// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MeasureRequest.h"
#include "cli/CommandLine.h"

#include "core/format/SizeFormatter.h"
#include "core/volume/DriveTable.h"
#include "core/volume/MountTable.h"
#include "core/volume/VolumeQuery.h"
#include "platform/Accounts.h"
#include "platform/Console.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string_view>

namespace {
// --import reads a scan in place of a walk: none of the walk's options.
void checkImport(const MeasureRequest& request, bool driveMode, bool threads)
{
    // importFrom is dereferenced further down without a test, so the caller must come here only
    // when --import was given. The first check that fails throws, so the user hears of one
    // conflict at a time.
    if (!request.paths.empty())
        throw UsageError{"give a PATH to walk or --import a scan, not both"};
    if (request.importFrom->empty())
        throw UsageError{"--import needs a file"};
    // The chain picks the first walk option it finds, in this order, and names it in the message;
    // -x also stands for --one-file-system, since both set the same field. `threads` says whether
    // the option was given, not its value, so `--threads 0` is refused as well.
    const char* walkOnly = driveMode ? "--drive"
        : request.oneFileSystem      ? "-x"
        : !request.excluded.empty()  ? "--exclude"
        : !request.includeSubfolders ? "--no-subfolders"
        : threads                    ? "--threads"
                                     : nullptr;
    if (walkOnly)
        throw UsageError{std::string(walkOnly) + " goes with a walk, not --import"};
    if (request.total)
        throw UsageError{"--total adds up several PATHs, not --import"};
}

// What is walked and how: the paths, the patterns, the scan exported.
void checkWalk(const MeasureRequest& request)
{
    // With --import, checkImport has already made sure that paths is empty, so the tests on paths
    // below let such a request through, and --export may go with --import.
    if (!request.importFrom && request.paths.empty())
        throw UsageError{"measure needs a PATH (or --import FILE)"};
    // The second look at exportTo only chooses the message: an empty file name is told apart from
    // several PATHs or --total. --total is refused here even with a single PATH.
    if (request.exportTo && (request.exportTo->empty() || request.paths.size() > 1 || request.total))
        throw UsageError{request.exportTo->empty() ? "--export needs a file ('-' for standard output)"
                                                   : "--export saves the walk of one PATH"};
    if (request.exportTo && *request.exportTo == "-" && request.json)
        throw UsageError{"--export - writes the scan to standard output: --json has no room there"};
    // absolutePath would turn an empty PATH into the current folder, so that folder would be
    // measured instead of the mistake being reported.
    if (std::any_of(request.paths.begin(), request.paths.end(), [](const std::string& path) { return path.empty(); }))
        throw UsageError{"PATH is empty"};
    if (std::any_of(request.excluded.begin(), request.excluded.end(),
                    [](const std::string& pattern) { return pattern.empty(); }))
        throw UsageError{"--exclude needs a pattern"};
}

// The tree's views (--depth, --top, --by-type, --by-age, --by-owner) and
// what they are by.
void readTreeOptions(MeasureRequest& request, const std::optional<std::string>& sortText,
                     const std::optional<std::string>& sizeByText)
{
    // depth and top are optionals, so what counts is whether they were given, not their number: a
    // value of 0 would still be a view.
    if ((request.depth ? 1 : 0) + (request.top ? 1 : 0) + (request.byType ? 1 : 0) + (request.byAge ? 1 : 0) +
            (request.byOwner ? 1 : 0) >
        1)
        throw UsageError{"choose one of --depth, --top, --by-type, --by-age and --by-owner"};
    // The sum above leaves at most one view, so the order of this chain does not matter. A null
    // view means that none was asked for, and the tests below rely on that.
    const char* view = request.depth ? "--depth"
        : request.top                ? "--top"
        : request.byType             ? "--by-type"
        : request.byAge              ? "--by-age"
        : request.byOwner            ? "--by-owner"
                                     : nullptr;
    if (view && request.allSizes)
        throw UsageError{std::string(view) + " takes one cluster size, not --all-sizes"};
    if (request.topFiles && !request.top)
        throw UsageError{"--files goes with --top"};
    if (sizeByText) {
        if (!view)
            throw UsageError{"--size-by goes with --depth, --top, --by-type, --by-age or --by-owner"};
        request.figure = parseSizeBy(*sizeByText);
    }
    if (sortText) {
        if (!request.depth && !request.top)
            throw UsageError{"--sort goes with --depth or --top"};
        // disk-use is accepted but changes nothing: rank stays at its default, Rank::Size.
        if (*sortText == "slack")
            request.rank = Rank::Slack;
        else if (*sortText != "disk-use")
            throw UsageError{"--sort takes disk-use or slack, not '" + printable(*sortText) + "'"};
    }
}

// Which files count: --changed-before DATE|DURATION, --changed-within
// DURATION.
void readChanged(MeasureRequest& request, const std::optional<std::string>& beforeText,
                 const std::optional<std::string>& withinText)
{
    // With neither option, `changed` must stay empty: even a span without bounds would make
    // wantsTree() true.
    if (!beforeText && !withinText)
        return;
    ChangedSpan span;
    // The clock is read once, so that both bounds are counted from the same moment.
    const int64_t now = nowSeconds();
    // The assignment keeps the parsed moment and the test catches a text that could not be parsed.
    // Without --changed-before the && stops first, and span.before keeps its initial value.
    if (beforeText && !(span.before = parseMoment(*beforeText, now)))
        throw UsageError{"--changed-before takes a date (2020-01-01, 2020-01-01 12:30) or a duration (90d, 6mo, 2y), "
                         "not '" +
                         printable(*beforeText) + "'"};
    if (withinText) {
        const std::optional<int64_t> length = parseDuration(*withinText);
        if (!length)
            throw UsageError{"--changed-within takes a duration (12h, 90d, 6mo, 2y), not '" + printable(*withinText) +
                             "'"};
        // `12h` is 43200 seconds, so the span then starts at now - 43200.
        span.from = now - *length;
    }
    if (request.exportTo)
        throw UsageError{"--export saves the whole walk: it does not go with --changed-before or --changed-within"};
    request.changed = span;
}

// The prediction's filesystem: --target-fs TYPE[:SIZE], --target PATH.
void readTarget(MeasureRequest& request, const std::optional<std::string>& targetFsText)
{
    if (request.targetPath && request.targetPath->empty())
        throw UsageError{"--target needs a path"};
    if (targetFsText) {
        const size_t colon = targetFsText->find(':');
        // Without a colon, find gives npos and substr takes the whole text. In `exfat:128K` the
        // colon is at 5, so the type is read from `exfat` and the size from `128K`, which is
        // 131072 bytes.
        request.targetKind = targetKindNamed(std::string_view(*targetFsText).substr(0, colon));
        if (!request.targetKind)
            throw UsageError{"--target-fs takes fat32, exfat, ntfs or ext4 and a cluster size (exfat:128K), not '" +
                             printable(*targetFsText) + "'"};
        if (colon != std::string::npos) {
            request.targetClusterSize = parseClusterSize(targetFsText->substr(colon + 1));
            // parseClusterSize answers 0 for a text it cannot read, and this check has to refuse
            // that 0 too: kept in the request, it would mean the --target drive's own size.
            if (!allowsClusterSize(*request.targetKind, request.targetClusterSize))
                throw UsageError{std::string(targetName(*request.targetKind)) + " cannot have clusters of '" +
                                 printable(targetFsText->substr(colon + 1)) + "'"};
        } else if (!request.targetPath) {
            // targetClusterSize is still 0 here, and resolveTarget can replace that only with the
            // size of the drive that holds --target.
            throw UsageError{"--target-fs needs a cluster size (" + std::string(targetName(*request.targetKind)) +
                             ":4K) unless --target names the drive"};
        }
    }
    if ((request.targetPath || request.targetKind) && request.allSizes)
        throw UsageError{"--target takes one cluster size, not --all-sizes"};
}
}   // namespace

// The options are all taken from args first and checked together afterwards, so a check can look
// at any of them whatever their order on the command line. A check that fails throws, so no
// half-checked request is returned.
MeasureRequest parseMeasureRequest(Arguments& args)
{
    MeasureRequest request;
    const std::optional<std::string> clusterText = args.value("--cluster-size");
    const bool driveMode = args.flag("--drive");
    request.allSizes = args.flag("--all-sizes");
    request.includeSubfolders = !args.flag("--no-subfolders");
    // Kept as an optional for checkImport, which must tell `--threads 0` from no --threads; in the
    // request both become 0.
    const std::optional<int> threads = args.count("--threads", 1024, " (0: every core)");
    request.json = args.flag("--json");
    const bool progressOn = args.flag("--progress");
    const bool progressOff = args.flag("--no-progress");
    request.depth = args.count("--depth", 1000);
    request.top = args.count("--top", 1000000);
    request.topFiles = args.flag("--files");
    const std::optional<std::string> totalOfText = args.value("--total-of");
    const std::optional<std::string> sortText = args.value("--sort");
    const std::optional<std::string> sizeByText = args.value("--size-by");
    request.byType = args.flag("--by-type");
    request.byAge = args.flag("--by-age");
    request.byOwner = args.flag("--by-owner");
    const std::optional<std::string> changedBefore = args.value("--changed-before");
    const std::optional<std::string> changedWithin = args.value("--changed-within");
    request.targetPath = args.value("--target");
    const std::optional<std::string> targetFsText = args.value("--target-fs");
    request.total = args.flag("--total");
    // Both spellings are taken, so that neither is left over as unknown.
    const bool shortOneFileSystem = args.flag("-x");
    const bool longOneFileSystem = args.flag("--one-file-system");
    request.oneFileSystem = shortOneFileSystem || longOneFileSystem;
    request.excluded = args.values("--exclude");
    request.exportTo = args.value("--export");
    request.importFrom = args.value("--import");
    // The paths are what the options leave behind, so this has to come after the last of them is
    // taken; a new option belongs above it.
    request.paths = args.rest();
    if ((clusterText ? 1 : 0) + (driveMode ? 1 : 0) + (request.allSizes ? 1 : 0) > 1)
        throw UsageError{"choose one of --cluster-size, --drive and --all-sizes"};
    if (request.importFrom)
        checkImport(request, driveMode, threads.has_value());
    checkWalk(request);
    // 0 is both parseClusterSize's sign of failure and the request's value for the drive's own
    // size. Without this throw, `--cluster-size 3000` would quietly measure at the drive's size.
    if (clusterText && (request.clusterSize = parseClusterSize(*clusterText)) == 0)
        throw UsageError{"the cluster size must be a power of two from 512 to 64M, not '" + printable(*clusterText) +
                         "'"};
    request.threads = static_cast<unsigned>(threads.value_or(0));
    readTreeOptions(request, sortText, sizeByText);
    readChanged(request, changedBefore, changedWithin);
    if (totalOfText) {
        if (!request.top)
            throw UsageError{"--total-of goes with --top"};
        if (*totalOfText != "own" && *totalOfText != "subtree")
            throw UsageError{"--total-of takes own or subtree, not '" + printable(*totalOfText) + "'"};
        // Without --total-of the field stays false, which is also what `own` gives.
        request.topOfSubtree = *totalOfText == "subtree";
    }
    readTarget(request, targetFsText);
    // --progress wins when both are given. With neither, progress is shown only if standard error
    // is a terminal, which keeps it out of redirected output.
    request.showProgress = progressOn || (!progressOff && standardErrorIsTerminal());
    return request;
}

// A PATH as the system takes it: absolute against `current` when relative,
// "." and repeated '/' dropped (a trailing '/' kept), and ".." left to the
// system, so that after a link it goes where du and ls go (the parent of
// the link's target). None without a current folder.
std::optional<std::string> absolutePath(const std::string& given, const std::string& current)
{
    // Only a relative path needs `current`; an absolute one is resolved even when `current` is
    // empty.
    if (!given.starts_with('/') && !current.starts_with('/'))
        return std::nullopt;
    const std::string joined = given.starts_with('/') ? given : current + "/" + given;
    std::string path;
    // Each part kept brings its own leading '/'. With `./a//b/` in /home/u, the joined text is
    // /home/u/./a//b/ and the loop builds /home/u/a/b, to which the step after it gives back the
    // final '/'.
    for (size_t start = 0; start < joined.size();) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string_view part = std::string_view(joined).substr(start, end - start);
        if (!part.empty() && part != ".")
            (path += '/') += part;
        start = end + 1;
    }
    // An empty path means that no part was kept, as for `/`, `//` or `.` in the root folder, and
    // the root is the answer. Otherwise a trailing '/' matters to the system: it makes a link to a
    // folder resolve to the folder itself.
    if (path.empty() || (given.size() > 1 && given.ends_with('/')))
        path += '/';
    return path;
}

// The filesystem to predict for: --target-fs, or the drive holding --target
// (its type, probed from the device when the mount says only "fuseblk", its
// cluster size and free space). A problem is said on `err`.
std::optional<MeasureTarget> resolveTarget(const MeasureRequest& request, DriveSource& drives,
                                           const std::string& current, std::ostream& err)
{
    MeasureTarget target;
    if (request.targetKind)
        target.fs = {*request.targetKind, request.targetClusterSize};
    // Without --target the parser has made sure that a type comes with its size, so the target is
    // complete. A request with neither option also gets a default target here, not none: none is
    // kept for a problem already told on `err`.
    if (!request.targetPath)
        return target;
    const std::string given = printable(*request.targetPath);
    const std::optional<std::string> full = absolutePath(*request.targetPath, current);
    std::error_code missing;
    // The error_code overload does not throw: a path that cannot be examined, for want of
    // permission for example, counts as not existing.
    if (!full || !std::filesystem::exists(*full, missing)) {
        err << "brimvale: cannot use --target '" << given << "': no such file or folder\n";
        return std::nullopt;
    }
    const std::vector<Drive> listed = drives.listDrives();
    const Drive* holder = driveHolding(listed, *full);
    if (holder == nullptr) {
        err << "brimvale: cannot use --target '" << given << "': it is on no drive (a system or virtual filesystem)\n";
        return std::nullopt;
    }
    target.mountPoint = holder->rootPath;
    // A type named with --target-fs goes before the drive's own, which is then not looked at. That
    // is how a drive whose filesystem has no model can still be used.
    if (!request.targetKind) {
        const std::optional<TargetKind> kind = targetKindOfDrive(holder->fsType, holder->device);
        if (!kind) {
            err << "brimvale: cannot use --target '" << given << "': no model for its filesystem ("
                << printable(holder->fsType) << "); name one with --target-fs\n";
            return std::nullopt;
        }
        target.fs.kind = *kind;
    }
    // Asked even when both type and size were given, because the free space comes from here too.
    const std::optional<VolumeFigures> figures = drives.queryVolume(holder->rootPath);
    if (!figures) {
        err << "brimvale: cannot use --target '" << given << "': its drive did not answer\n";
        return std::nullopt;
    }
    target.freeBytes = figures->freeBytes;
    if (request.targetClusterSize == 0) {
        // The drive's cluster size is checked against the target's type, which --target-fs may
        // have made different from the drive's real one. A size that this type cannot have is
        // refused, not rounded.
        if (!allowsClusterSize(target.fs.kind, figures->clusterSize)) {
            err << "brimvale: cannot use --target '" << given << "': its cluster size is not known; give it with "
                << "--target-fs " << targetName(target.fs.kind) << ":SIZE\n";
            return std::nullopt;
        }
        target.fs.clusterSize = figures->clusterSize;
    }
    return target;
}
