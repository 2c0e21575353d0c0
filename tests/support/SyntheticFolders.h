// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folders that exist only in memory, for walks whose shape would take a real
// disk seconds to make: chains thousands deep, a folder of a million names.
// Every folder is a node with its subfolders by name and a number of files
// ("f0", "f1", ...) of one size; the source counts what the walk asked of it
// (opens, names read), so a test checks the walk's own work, not the clock.
// Any thread may use it, as the walk's workers do.

#include "core/measure/FolderSource.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class SyntheticFolders final : public FolderSource {
public:
    struct Node {
        std::vector<std::pair<std::string, uint32_t>> folders;   // name, node
        uint32_t files = 0;
        uint64_t fileSize = 0;
    };

    // A new empty folder below `parent` (the root is node 0); its node.
    uint32_t addFolder(uint32_t parent, const std::string& name)
    {
        nodes.push_back({});
        const auto index = static_cast<uint32_t>(nodes.size() - 1);
        nodes[parent].folders.emplace_back(name, index);
        return index;
    }

    std::vector<Node> nodes{Node{}};
    std::atomic<uint64_t> opens{0};
    std::atomic<uint64_t> namesRead{0};

    OpenedFolder openRoot(const std::string&) override { return open(0); }
    OpenedFolder openSubfolder(FolderHandle parent, const char* name) override
    {
        for (const auto& [folderName, node] : nodes[nodeOf(parent)].folders)
            if (folderName == name)
                return open(node);
        return {FolderHandle::None, ENOENT};
    }
    OpenedFolder duplicate(FolderHandle folder) override { return open(nodeOf(folder)); }
    void close(FolderHandle folder) override
    {
        const std::lock_guard lock(mutex);
        handles.erase(folder);
    }
    FolderIdentity identity(FolderHandle folder) override { return {1, uint64_t{nodeOf(folder)} + 1}; }
    std::unique_ptr<FolderReader> reader() override { return std::make_unique<Reader>(*this); }
    bool readEntry(FolderHandle folder, const ListedName& listed, bool, FolderEntry& entry) override
    {
        entry = FolderEntry{};
        entry.name = listed.name;
        entry.isDots = listed.isDots;
        entry.isFolder = listed.kind == ListedName::Folder;
        entry.device = 1;
        if (!entry.isFolder) {
            const Node& node = nodes[nodeOf(folder)];
            entry.size = node.fileSize;
            entry.allocated = (node.fileSize + 4095) / 4096 * 4096;
            entry.inode = (uint64_t{nodeOf(folder)} << 32) + std::stoull(listed.name + 1) + nodes.size() + 1;
        }
        return true;
    }

private:
    class Reader final : public FolderReader {
    public:
        explicit Reader(SyntheticFolders& owner) : folders(owner) { }
        void start(FolderHandle folder) override
        {
            node = &folders.nodes[folders.nodeOf(folder)];
            next = 0;
        }
        bool nextName(ListedName& listed) override
        {
            const size_t dots = 2, subfolders = node->folders.size();
            if (next >= dots + subfolders + node->files)
                return false;
            if (next < dots) {
                name = next == 0 ? "." : "..";
                listed = {name.c_str(), true, ListedName::Folder};
            } else if (next < dots + subfolders) {
                name = node->folders[next - dots].first;
                listed = {name.c_str(), false, ListedName::Folder};
            } else {
                name = "f" + std::to_string(next - dots - subfolders);
                listed = {name.c_str(), false, ListedName::Other};
                ++folders.namesRead;
            }
            ++next;
            return true;
        }
        FolderError error() const override { return 0; }

    private:
        SyntheticFolders& folders;
        const Node* node = nullptr;
        size_t next = 0;
        std::string name;
    };

    OpenedFolder open(uint32_t node)
    {
        ++opens;
        const std::lock_guard lock(mutex);
        const auto handle = static_cast<FolderHandle>(++lastHandle);
        handles[handle] = node;
        return {handle, 0};
    }
    uint32_t nodeOf(FolderHandle folder)
    {
        const std::lock_guard lock(mutex);
        return handles.at(folder);
    }

    std::mutex mutex;
    std::map<FolderHandle, uint32_t> handles;
    int lastHandle = 0;
};
