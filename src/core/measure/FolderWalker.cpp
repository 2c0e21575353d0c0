#include "core/measure/FolderWalker.h"

#include <cstring>
#include <new>

namespace {
// Frees a node that has no children and no next sibling, unlinking it, and
// gives the node that comes before it: its previous sibling, else its parent
// (none for the root).
FolderNode* freeLeaf(FolderNode* node)
{
    FolderNode* before = node->previousSibling;
    if (before != nullptr)
        before->nextSibling = nullptr;
    else if ((before = node->parent) != nullptr)
        before->firstChild = nullptr;
    delete node;
    return before;
}
}  // namespace

FolderNode::FolderNode(std::string& text, FolderNode* parentNode) : parent(parentNode)
{
    if (text.empty() || text.back() != '/')
        text += '/';
    segment = text;
}

FolderTree::FolderTree(std::string& rootPath)
{
    root = new FolderNode(rootPath, nullptr);
    current = root;
}

FolderTree::~FolderTree()
{
    freeAll();
}

bool FolderTree::addSubfolder(const char* name)
{
    if (current == nullptr)
        return false;
    FolderNode* node = nullptr;
    try {
        nameBuffer.assign(name);
        node = new FolderNode(nameBuffer, current);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (lastParent == current && lastChild != nullptr) {
        lastChild->nextSibling = node;
        node->previousSibling = lastChild;
    } else {
        current->firstChild = node;
        lastParent = current;
    }
    lastChild = node;
    return true;
}

bool FolderTree::nextFolder(std::string& path)
{
    // Appends only ever go to the folder being listed; the next one starts
    // its own list.
    lastParent = lastChild = nullptr;
    while (current != nullptr) {
        if (current->firstChild != nullptr) {
            current = current->firstChild;
            return buildCurrentPath(path);
        }
        FolderNode* finished = current;
        if (finished->nextSibling != nullptr) {
            FolderNode* sibling = finished->nextSibling;
            if (finished->parent != nullptr)
                finished->parent->firstChild = sibling;
            sibling->previousSibling = nullptr;
            current = sibling;
            delete finished;
            return buildCurrentPath(path);
        }
        // This folder and everything below it are done.
        current = freeLeaf(finished);
        if (current == nullptr)
            root = nullptr;
    }
    return false;
}

bool FolderTree::buildCurrentPath(std::string& path) const
{
    if (current == nullptr)
        return false;
    size_t length = 0;
    for (const FolderNode* node = current; node != nullptr; node = node->parent)
        length += node->segment.size();
    try {
        path.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Segments from the current folder upward, each written before the last.
    size_t end = length;
    for (const FolderNode* node = current; node != nullptr; node = node->parent) {
        end -= node->segment.size();
        std::memcpy(path.data() + end, node->segment.data(), node->segment.size());
    }
    return true;
}

void FolderTree::freeAll()
{
    FolderNode* node = root;
    while (node != nullptr) {
        // Down to a node without children, along the last siblings.
        while (node->firstChild != nullptr || node->nextSibling != nullptr)
            node = node->firstChild != nullptr ? node->firstChild : node->nextSibling;
        node = freeLeaf(node);
    }
    root = current = lastParent = lastChild = nullptr;
}
