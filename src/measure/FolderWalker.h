#pragma once
// A depth-first pre-order walk over a folder and, on request, every folder
// below it, holding only the chain to the current folder and the subfolders
// found but not yet visited. Nodes are plain pointers freed by the tree
// without recursion, so neither a deep nor a wide tree can exhaust the stack.

#include "measure/FolderListing.h"

#include <string>

class CFolderNode {
public:
    explicit CFolderNode(std::string& text, CFolderNode* parentNode);
    virtual ~CFolderNode() = default;

    std::string segment;               // the root path, or a subfolder's name; ends with '/'
    CFolderNode* parent = nullptr;
    CFolderNode* firstChild = nullptr; // first subfolder not yet visited
    CFolderNode* previousSibling = nullptr;
    CFolderNode* nextSibling = nullptr;
};

class CFolderTree {
public:
    // Appends '/' to rootPath when it does not end with one.
    explicit CFolderTree(std::string& rootPath);
    virtual ~CFolderTree();
    CFolderTree(const CFolderTree&) = delete;
    CFolderTree& operator=(const CFolderTree&) = delete;

    // Appends a subfolder of the current folder, in constant time.
    bool AddSubfolder(const char* name);
    // Moves to the next folder of the walk and writes its full path; false
    // when no folder is left.
    bool NextFolder(std::string& path);
    bool BuildCurrentPath(std::string& path) const;
    void FreeAll();

private:
    CFolderNode* root = nullptr;
    CFolderNode* current = nullptr;
    CFolderNode* lastParent = nullptr;
    CFolderNode* lastChild = nullptr;
    std::string nameBuffer;   // reused to build each subfolder's segment
};

class CFolderWalker {
public:
    explicit CFolderWalker(std::string& rootPath) : tree(rootPath) {}
    virtual ~CFolderWalker() = default;

    bool StartListing(const std::string& folderPath) { return listing.Open(folderPath); }
    CFolderListing& GetListing() { return listing; }
    CFolderTree& GetTree() { return tree; }

private:
    CFolderTree tree;
    CFolderListing listing;
};
