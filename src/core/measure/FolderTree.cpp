#include "core/measure/FolderTree.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

void FolderFigures::add(const FolderFigures& other)
{
    folders += other.folders;
    files += other.files;
    totalBytes += other.totalBytes;
    allocatedBytes += other.allocatedBytes;
    for (size_t i = 0; i < diskUse.size(); ++i)
        diskUse[i] += other.diskUse[i];
}

std::vector<uint32_t> FolderTree::childrenRanked(const FolderNode& node, size_t sizeIndex, Rank rank) const
{
    std::vector<uint32_t> sorted(children.begin() + node.firstChild,
                                 children.begin() + node.firstChild + node.childCount);
    std::stable_sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
        return key(nodes[a].subtree, sizeIndex, rank) > key(nodes[b].subtree, sizeIndex, rank);
    });
    return sorted;
}

std::string FolderTree::pathOf(uint32_t index) const
{
    std::vector<uint32_t> up;
    for (; index != 0; index = nodes[index].parent)
        up.push_back(index);
    std::string path = nodes[0].name;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    for (auto it = up.rbegin(); it != up.rend(); ++it) {
        if (path.back() != '/')
            path += '/';
        path += nodes[*it].name;
    }
    return path;
}

std::vector<uint32_t> FolderTree::topFolders(size_t count, size_t sizeIndex, Rank rank) const
{
    std::vector<uint32_t> all(nodes.size());
    for (uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    count = std::min(count, all.size());
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count), all.end(),
                      [&](uint32_t a, uint32_t b) {
                          const uint64_t keyA = key(nodes[a].own, sizeIndex, rank);
                          const uint64_t keyB = key(nodes[b].own, sizeIndex, rank);
                          return keyA != keyB ? keyA > keyB : a < b;
                      });
    all.resize(count);
    return all;
}

bool FileOrder::operator()(const LargeFile& a, const LargeFile& b) const
{
    const uint64_t keyA = rank == Rank::Size ? a.size : a.diskUse[0] - a.size;
    const uint64_t keyB = rank == Rank::Size ? b.size : b.diskUse[0] - b.size;
    return keyA != keyB ? keyA > keyB : a.path < b.path;
}

namespace {
// Byte order with '/' before every other byte, so that a folder's
// descendants follow it directly and "a" comes before "a b".
bool treeOrder(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] == '/' || (b[i] != '/' && static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]));
    return a.size() < b.size();
}
}   // namespace

void buildFolderTree(FolderTree& tree, std::vector<FolderRecord> records, const std::string& rootPath,
                     const std::string& rootName, std::vector<LargeFile> largest)
{
    tree.nodes.clear();
    tree.children.clear();
    std::sort(records.begin(), records.end(),
              [](const FolderRecord& a, const FolderRecord& b) { return treeOrder(a.path, b.path); });
    // Depth first: each record's parent is the nearest folder above it on the
    // stack whose path starts its own.
    std::vector<std::pair<std::string_view, uint32_t>> above;
    tree.nodes.reserve(records.size());
    for (const FolderRecord& record : records) {
        if (!record.path.starts_with(rootPath))
            continue;
        while (!above.empty() && !record.path.starts_with(above.back().first))
            above.pop_back();
        FolderNode node;
        if (above.empty()) {
            if (record.path != rootPath || !tree.nodes.empty())
                continue;   // only the root has no parent
            node.name = rootName;
        } else {
            const std::string_view parentPath = above.back().first;
            node.parent = above.back().second;
            node.name = record.path.substr(parentPath.size(), record.path.size() - parentPath.size() - 1);
        }
        node.own = record.own;
        node.subtree = record.own;
        const auto index = static_cast<uint32_t>(tree.nodes.size());
        tree.nodes.push_back(std::move(node));
        above.emplace_back(record.path, index);
    }
    // Children as index ranges, in the depth-first (name) order.
    for (size_t i = 1; i < tree.nodes.size(); ++i)
        ++tree.nodes[tree.nodes[i].parent].childCount;
    uint32_t offset = 0;
    for (FolderNode& node : tree.nodes) {
        node.firstChild = offset;
        offset += node.childCount;
        node.childCount = 0;
    }
    tree.children.resize(offset);
    for (size_t i = 1; i < tree.nodes.size(); ++i) {
        FolderNode& parent = tree.nodes[tree.nodes[i].parent];
        tree.children[parent.firstChild + parent.childCount++] = static_cast<uint32_t>(i);
    }
    // Descendants come after their folder: summing from the end adds each
    // whole subtree into its parent.
    for (size_t i = tree.nodes.size(); i-- > 1;)
        tree.nodes[tree.nodes[i].parent].subtree.add(tree.nodes[i].subtree);

    std::sort(largest.begin(), largest.end(), FileOrder{tree.fileRank});
    if (largest.size() > tree.largestFilesWanted)
        largest.resize(tree.largestFilesWanted);
    tree.largestFiles = std::move(largest);
}
