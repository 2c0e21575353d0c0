#include "measure/FolderWalker.h"

#include <cstring>
#include <new>

namespace {
// Frees a node that has no children and no next sibling, unlinking it, and
// gives the node that comes before it: its previous sibling, else its parent
// (none for the root).
CFolderNode* FreeLeaf(CFolderNode* node)
{
    CFolderNode* before = node->previousSibling;
    if (before != nullptr)
        before->nextSibling = nullptr;
    else if ((before = node->parent) != nullptr)
        before->firstChild = nullptr;
    delete node;
    return before;
}
}  // namespace

CFolderNode::CFolderNode(std::string& text, CFolderNode* parentNode) : parent(parentNode)
{
    if (text.empty() || text.back() != '/')
        text += '/';
    segment = text;
}

CFolderTree::CFolderTree(std::string& rootPath)
{
    root = new CFolderNode(rootPath, nullptr);
    current = root;
}

CFolderTree::~CFolderTree()
{
    FreeAll();
}

bool CFolderTree::AddSubfolder(const char* name)
{
    if (current == nullptr)
        return false;
    CFolderNode* node = nullptr;
    try {
        nameBuffer.assign(name);
        node = new CFolderNode(nameBuffer, current);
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

bool CFolderTree::NextFolder(std::string& path)
{
    // Appends only ever go to the folder being listed; the next one starts
    // its own list.
    lastParent = lastChild = nullptr;
    while (current != nullptr) {
        if (current->firstChild != nullptr) {
            current = current->firstChild;
            return BuildCurrentPath(path);
        }
        CFolderNode* finished = current;
        if (finished->nextSibling != nullptr) {
            CFolderNode* sibling = finished->nextSibling;
            if (finished->parent != nullptr)
                finished->parent->firstChild = sibling;
            sibling->previousSibling = nullptr;
            current = sibling;
            delete finished;
            return BuildCurrentPath(path);
        }
        // This folder and everything below it are done.
        current = FreeLeaf(finished);
        if (current == nullptr)
            root = nullptr;
    }
    return false;
}

bool CFolderTree::BuildCurrentPath(std::string& path) const
{
    if (current == nullptr)
        return false;
    size_t length = 0;
    for (const CFolderNode* node = current; node != nullptr; node = node->parent)
        length += node->segment.size();
    try {
        path.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Segments from the current folder upward, each written before the last.
    size_t end = length;
    for (const CFolderNode* node = current; node != nullptr; node = node->parent) {
        end -= node->segment.size();
        std::memcpy(path.data() + end, node->segment.data(), node->segment.size());
    }
    return true;
}

void CFolderTree::FreeAll()
{
    CFolderNode* node = root;
    while (node != nullptr) {
        // Down to a node without children, along the last siblings.
        while (node->firstChild != nullptr || node->nextSibling != nullptr)
            node = node->firstChild != nullptr ? node->firstChild : node->nextSibling;
        node = FreeLeaf(node);
    }
    root = current = lastParent = lastChild = nullptr;
}
