#pragma once
// A depth-first pre-order walk over a folder and, on request, every folder
// below it, holding only the chain to the current folder and the subfolders
// found but not yet visited. Nodes are plain pointers freed by the tree
// without recursion, so neither a deep nor a wide tree can exhaust the stack.

#include "core/measure/FolderListing.h"

#include <string>

class FolderNode {
public:
    explicit FolderNode(std::string& text, FolderNode* parentNode);
    virtual ~FolderNode() = default;

    std::string segment;               // the root path, or a subfolder's name; ends with '/'
    FolderNode* parent = nullptr;
    FolderNode* firstChild = nullptr; // first subfolder not yet visited
    FolderNode* previousSibling = nullptr;
    FolderNode* nextSibling = nullptr;
};

class FolderTree {
public:
    // Appends '/' to rootPath when it does not end with one.
    explicit FolderTree(std::string& rootPath);
    virtual ~FolderTree();
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    // Appends a subfolder of the current folder, in constant time.
    bool addSubfolder(const char* name);
    // Moves to the next folder of the walk and writes its full path; false
    // when no folder is left.
    bool nextFolder(std::string& path);
    bool buildCurrentPath(std::string& path) const;
    void freeAll();

private:
    FolderNode* root = nullptr;
    FolderNode* current = nullptr;
    FolderNode* lastParent = nullptr;
    FolderNode* lastChild = nullptr;
    std::string nameBuffer;   // reused to build each subfolder's segment
};

class FolderWalker {
public:
    explicit FolderWalker(std::string& rootPath) : folderTree(rootPath) {}
    virtual ~FolderWalker() = default;

    bool startListing(const std::string& folderPath) { return folderListing.open(folderPath); }
    FolderListing& listing() { return folderListing; }
    FolderTree& tree() { return folderTree; }

private:
    FolderTree folderTree;
    FolderListing folderListing;
};
