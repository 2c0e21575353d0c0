// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scan/ScanFigures.h"

#include "core/measure/SizeCounter.h"

#include <algorithm>
#include <vector>

namespace {
// The sizes of the hard-linked files met again after their first name.
std::vector<uint64_t> repeats(const FolderTree& tree)
{
    std::vector<LinkedFile> linked;
    for (const FileNode& file : tree.files)
        if (tree.linksOf(file) > 1)
            linked.push_back({tree.nodes[file.parent].identity.device, file.inode, file.size, tree.linksOf(file)});
    return repeatedSizes(linked);
}

// What a plain copy of the tree would take on `target`, folder by folder as
// a walk predicts it.
void predict(const FolderTree& tree, const TargetFs& target, FolderExtras& extras)
{
    for (uint32_t i = 0; i < tree.nodes.size(); ++i) {
        const FolderNode& node = tree.nodes[i];
        FolderEntries names;
        for (uint32_t k = 0; k < node.childCount; ++k)
            names.add(tree.nodes[tree.childAt(node, k)].name);
        for (uint32_t f = node.firstFile; f < node.firstFile + node.fileCount; ++f) {
            const FileNode& file = tree.files[f];
            extras.targetBytes += predictFile(target, file.size, names.add(tree.fileName(file)));
            if (file.size > largestFile(target.kind))
                ++extras.targetTooLarge;
        }
        std::string_view name = node.name;
        if (i == 0) {
            // The measured folder's own name, its path's last.
            while (name.size() > 1 && name.back() == '/')
                name.remove_suffix(1);
            name = name.substr(name.rfind('/') + 1);
        }
        extras.targetBytes += predictFolder(target, names, utf16Length(name));
    }
}
}   // namespace

namespace {
// The root's figures into `counter` (at the tree's first N cluster sizes),
// the hard-linked files counted once, and the prediction for `target`.
template <size_t N>
FolderUse useAt(const FolderTree& tree, SizeCounter<N> counter, const std::optional<TargetFs>& target)
{
    if (tree.nodes.empty())
        return {};
    const FolderFigures& all = tree.nodes[0].subtree;
    counter.folders = all.folders;
    counter.files = all.files;
    counter.totalBytes = widened(all.totalBytes);
    for (size_t i = 0; i < N; ++i)
        counter.diskUse[i] = widened(all.diskUse[i]);
    counter.allocatedBytes = widened(all.allocatedBytes);
    counter.countLinksOnce(repeats(tree));
    if (target)
        predict(tree, *target, counter.extras);
    return counter.use();
}
}   // namespace

FolderUse useOfTree(const FolderTree& tree, const std::optional<TargetFs>& target)
{
    SizeCounter<1> counter;
    counter.clusterSizes[0] = tree.clusterSizes.empty() ? 4096 : tree.clusterSizes[0];
    return useAt(tree, counter, target);
}

FolderUse tableOfTree(const FolderTree& tree)
{
    SizeCounter<6> counter;
    std::copy(std::begin(kTableClusterSizes), std::end(kTableClusterSizes), counter.clusterSizes.begin());
    return useAt(tree, counter, std::nullopt);
}
