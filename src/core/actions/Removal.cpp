// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/actions/Removal.h"

#include "core/format/Translate.h"
#include "core/measure/FolderSource.h"

#include <algorithm>

namespace {
std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool isAtOrBelow(const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return true;
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
        (path.size() == folder.size() || path[folder.size()] == '/');
}

std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}
}   // namespace

RemovalItem folderItem(const FolderTree& tree, uint32_t node)
{
    return {tree.pathOf(node), true, FileKind::Regular, tree.nodes[node].identity};
}

RemovalItem fileItem(const FolderTree& tree, uint32_t file)
{
    const FileNode& f = tree.files[file];
    return {tree.filePath(file), false, f.kind, {tree.nodes[f.parent].identity.device, f.inode}};
}

std::string removalRefusal(Removal removal, const RemovalItem& item, const std::string& measuredRoot)
{
    const std::string path = withoutTrailingSlash(item.path);
    const std::string root = withoutTrailingSlash(measuredRoot);
    if (path.empty() || path.front() != '/' || path == root || !isAtOrBelow(path, root))
        return translate("Removal", "it is the measured folder or lies outside it");
    const PathStatus now = statusOf(path);
    if (!now.exists)
        return now.gone ? translate("Removal", "it is no longer there") : errorText(now.error);
    // A scan that does not say which file it was (ncdu's and gdu's name
    // inodes of hard links only): nothing can tell it from another.
    if (item.identity.inode == 0)
        return translate("Removal", "the scan does not say which file it was");
    // Another file in its place since the walk: never taken for it.
    const bool same =
        now.isFolder == item.isFolder && now.identity == item.identity && (item.isFolder || now.kind == item.kind);
    if (!same)
        return translate("Removal", "it changed since it was measured");
    if (now.isFolder && isMountPoint(path))
        return translate("Removal", "a filesystem is mounted there");
    if (now.isFolder && !mountPointsBelow(path).empty())
        return translate("Removal", "a filesystem is mounted inside it");
    for (const std::string& trash : trashFoldersFor(path))
        if (isAtOrBelow(path, trash) || isAtOrBelow(trash, path))
            return translate("Removal", "it is a trash folder or holds one");
    if (removal == Removal::Delete && (!mayWrite(parentOf(path)) || (item.kind != FileKind::Link && !mayWrite(path))))
        return translate("Removal", "you may not change it");
    return {};
}

RemovalOutcome removeItem(Removal removal, const RemovalItem& item, const std::string& measuredRoot,
                          const std::function<bool()>& shouldStop, std::atomic<uint64_t>& removed)
{
    RemovalOutcome outcome;
    outcome.reason = removalRefusal(removal, item, measuredRoot);
    if (!outcome.reason.empty())
        return outcome;
    const std::string path = withoutTrailingSlash(item.path);
    if (removal == Removal::Trash) {
        std::string why;
        if (moveToTrash(path, outcome.trashed, why)) {
            outcome.state = RemovalOutcome::Removed;
            ++removed;
        } else {
            outcome.state = RemovalOutcome::Failed;
            outcome.failures.push_back({path, why});
        }
        return outcome;
    }
    const uint64_t before = removed.load();
    if (removeTree(path, shouldStop, removed, outcome.failures))
        outcome.state = RemovalOutcome::Removed;
    else
        outcome.state = item.isFolder && removed.load() != before ? RemovalOutcome::Partly : RemovalOutcome::Failed;
    return outcome;
}
