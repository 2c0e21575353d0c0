// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/TreeEdit.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>

namespace {
// Appends `from`'s files of `node` to `into` for its node `at`, skipping
// those `gone` marks.
void copyFiles(const FolderTree& from, const FolderNode& node, FolderTree& into, uint32_t at,
               const std::vector<bool>* gone)
{
    FolderNode& made = into.nodes[at];
    made.firstFile = static_cast<uint32_t>(into.files.size());
    made.fileCount = 0;
    for (uint32_t i = node.firstFile; i < node.firstFile + node.fileCount; ++i) {
        if (gone && (*gone)[i])
            continue;
        FileNode file = from.files[i];
        const std::string_view name = from.fileName(file);
        file.moveName(into.fileNames.size() - file.nameAt);
        file.parent = at;
        file.owner = into.owners.placeOf(from.ownerOf(file));
        into.fileNames.insert(into.fileNames.end(), name.begin(), name.end());
        into.files.push_back(file);
        ++into.nodes[at].fileCount;
    }
}

// What an edit does to each node and file of the tree it is made on.
struct EditMarks {
    std::vector<bool> removed;   // nodes
    std::vector<const FolderTree*> replacement;   // by node: its walk again
    std::vector<bool> covered;   // below something removed or replaced
    std::vector<bool> fileGone;
    // Whether a node's own files and figures are the old tree's.
    bool keptAsIs(uint32_t node) const { return !covered[node] && !removed[node] && !replacement[node]; }
};

// What goes or is replaced, and everything below it (a parent comes before
// its descendants, so one pass marks them).
EditMarks marksOf(const FolderTree& tree, const TreeEdit& edit)
{
    const auto count = static_cast<uint32_t>(tree.nodes.size());
    EditMarks marks{std::vector<bool>(count, false), std::vector<const FolderTree*>(count, nullptr),
                    std::vector<bool>(count, false), std::vector<bool>(tree.files.size(), false)};
    for (uint32_t node : edit.removedFolders)
        if (node != 0 && node < count)
            marks.removed[node] = true;
    for (const TreeEdit::Replacement& r : edit.replaced)
        if (r.node < count && r.walked && !r.walked->nodes.empty() && r.walked->clusterSizes == tree.clusterSizes)
            marks.replacement[r.node] = r.walked.get();
    for (uint32_t i = 1; i < count; ++i) {
        const uint32_t parent = tree.nodes[i].parent;
        marks.covered[i] = marks.covered[parent] || marks.removed[parent] || marks.replacement[parent] != nullptr;
    }
    for (uint32_t file : edit.removedFiles)
        if (file < marks.fileGone.size())
            marks.fileGone[file] = true;
    return marks;
}

// Each node's subtree figures after the edit: each ancestor's less what
// went and plus what changed below it.
std::vector<FolderFigures> figuresAfter(const FolderTree& tree, const EditMarks& marks)
{
    const auto count = static_cast<uint32_t>(tree.nodes.size());
    std::vector<FolderFigures> figures(count);
    for (uint32_t i = 0; i < count; ++i)
        figures[i] = tree.nodes[i].subtree;
    const auto upFrom = [&](uint32_t node, const auto& change) {
        for (;; node = tree.nodes[node].parent) {
            change(figures[node]);
            if (node == 0)
                break;
        }
    };
    for (uint32_t i = 1; i < count; ++i) {
        if (!marks.removed[i] || marks.covered[i])
            continue;
        FolderFigures gone = tree.nodes[i].subtree;
        ++gone.folders;   // itself, as its parent's listing counted it
        upFrom(tree.nodes[i].parent, [&](FolderFigures& f) { f.subtract(gone); });
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!marks.replacement[i] || marks.covered[i] || marks.removed[i])
            continue;
        const FolderFigures before = tree.nodes[i].subtree;
        const FolderFigures after = marks.replacement[i]->nodes[0].subtree;
        upFrom(i, [&](FolderFigures& f) {
            f.subtract(before);
            f.add(after);
        });
    }
    for (size_t f = 0; f < tree.files.size(); ++f) {
        const uint32_t parent = tree.files[f].parent;
        if (!marks.fileGone[f] || !marks.keptAsIs(parent))
            continue;
        const FolderFigures gone = tree.fileFigures(tree.files[f]);
        upFrom(parent, [&](FolderFigures& fig) { fig.subtract(gone); });
    }
    return figures;
}

// The nodes again into `made`, depth first in name order: each kept one
// with its figures and files, a replaced one as its walk's subtree.
// `placeOf` gets each kept or replaced node's place in `made`.
void rebuildNodes(const FolderTree& tree, const EditMarks& marks, const std::vector<FolderFigures>& figures,
                  FolderTree& made, std::vector<uint32_t>& placeOf)
{
    placeOf.assign(tree.nodes.size(), UINT32_MAX);
    made.nodes.reserve(tree.nodes.size());
    struct Step {
        uint32_t node;
        uint32_t parent;   // in `made`
    };
    std::vector<Step> stack{{0, 0}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        const FolderNode& old = tree.nodes[step.node];
        const auto at = static_cast<uint32_t>(made.nodes.size());
        placeOf[step.node] = at;
        if (const FolderTree* walked = marks.replacement[step.node]; walked && !marks.removed[step.node]) {
            for (uint32_t j = 0; j < walked->nodes.size(); ++j) {
                FolderNode node = walked->nodes[j];
                node.parent = j == 0 ? step.parent : at + node.parent;
                if (j == 0)
                    node.name = old.name;
                made.nodes.push_back(std::move(node));
                copyFiles(*walked, walked->nodes[j], made, at + j, nullptr);
            }
            continue;
        }
        FolderNode node = old;
        node.parent = step.parent;
        node.subtree = figures[step.node];
        made.nodes.push_back(std::move(node));
        copyFiles(tree, old, made, at, &marks.fileGone);
        for (uint32_t k = old.childCount; k-- > 0;) {
            const uint32_t child = tree.childAt(old, k);
            if (!marks.removed[child])
                stack.push_back({child, at});
        }
    }
}
// The names left out where they still are, and those the walks again left
// out in their place, in folder order as a walk lists them.
void carryLeftOut(const FolderTree& tree, const EditMarks& marks, const std::vector<uint32_t>& placeOf,
                  FolderTree& made)
{
    for (const LeftOutEntry& entry : tree.leftOut)
        if (entry.parent < tree.nodes.size() && marks.keptAsIs(static_cast<uint32_t>(entry.parent)))
            made.leftOut.push_back({placeOf[entry.parent], entry.name, entry.why});
    for (uint32_t node = 0; node < tree.nodes.size(); ++node)
        if (const FolderTree* walked = marks.replacement[node]; walked && placeOf[node] != UINT32_MAX)
            for (const LeftOutEntry& entry : walked->leftOut)
                made.leftOut.push_back({placeOf[node] + entry.parent, entry.name, entry.why});
    std::stable_sort(made.leftOut.begin(), made.leftOut.end(),
                     [](const LeftOutEntry& a, const LeftOutEntry& b) { return a.parent < b.parent; });
}

// The link counts the filesystem gives now: a walk again's own where it read
// them, and with names deleted each one less (those below a folder deleted,
// and those a folder deleted in part no longer holds).
void carryLinkCounts(const FolderTree& tree, const TreeEdit& edit, const EditMarks& marks, FolderTree& made)
{
    using Key = std::pair<uint64_t, uint64_t>;
    std::map<Key, uint32_t> links;
    for (const LinkCount& count : tree.linkCounts)
        links[{count.device, count.inode}] = count.links;
    std::set<Key> walkedCounts;
    for (const FolderTree* walked : marks.replacement)
        if (walked)
            for (const LinkCount& count : walked->linkCounts) {
                links[{count.device, count.inode}] = count.links;
                walkedCounts.insert({count.device, count.inode});
            }
    if (edit.namesGone) {
        // Each node's fate: kept, deleted, or walked again (at or below).
        enum Fate : uint8_t { Kept, Deleted, Walked };
        std::vector<Fate> fate(tree.nodes.size(), Kept);
        for (uint32_t i = 0; i < tree.nodes.size(); ++i)
            fate[i] = marks.removed[i] ? Deleted
                : marks.replacement[i] ? Walked
                : i == 0               ? Kept
                                       : fate[tree.nodes[i].parent];
        // The names a walk again still found, by identity.
        std::map<Key, uint32_t> stillThere;
        for (const FolderTree* walked : marks.replacement)
            if (walked)
                for (const FileNode& file : walked->files)
                    ++stillThere[{walked->nodes[file.parent].identity.device, file.inode}];
        std::map<Key, uint32_t> before;   // names below folders walked again
        for (size_t f = 0; f < tree.files.size(); ++f) {
            const FileNode& file = tree.files[f];
            const Key key{tree.nodes[file.parent].identity.device, file.inode};
            const auto found = links.find(key);
            if (found == links.end())
                continue;
            const Fate where = fate[file.parent];
            if (where == Deleted || (where == Kept && marks.fileGone[f]))
                found->second -= std::min<uint32_t>(found->second, 1);
            else if (where == Walked && !walkedCounts.contains(key))
                ++before[key];
        }
        for (const auto& [key, names] : before) {
            const uint32_t left = stillThere[key];
            uint32_t& count = links[key];
            count -= std::min(count, names > left ? names - left : 0);
        }
    }
    for (const auto& [key, count] : links)
        if (count > 1)
            made.linkCounts.push_back({key.first, key.second, count});
}
}   // namespace

FolderTree editedTree(const FolderTree& tree, const TreeEdit& edit)
{
    FolderTree made;
    made.clusterSizes = tree.clusterSizes;
    made.largestFilesWanted = tree.largestFilesWanted;
    made.fileRank = tree.fileRank;
    made.fileFigure = tree.fileFigure;
    made.keepsFiles = tree.keepsFiles;
    if (tree.nodes.empty())
        return made;
    const EditMarks marks = marksOf(tree, edit);
    std::vector<uint32_t> placeOf;
    rebuildNodes(tree, marks, figuresAfter(tree, marks), made, placeOf);
    indexChildren(made);
    carryLeftOut(tree, marks, placeOf, made);
    carryLinkCounts(tree, edit, marks, made);
    countFreed(made);
    countNewest(made);
    made.largestFiles = largestKeptFiles(made);
    return made;
}
