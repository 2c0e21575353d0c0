#include "measure/FolderWalker.h"

#include <cstring>
#include <new>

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
        if (finished->previousSibling != nullptr) {
            current = finished->previousSibling;
            current->nextSibling = nullptr;
        } else if (finished->parent != nullptr) {
            current = finished->parent;
            current->firstChild = nullptr;
        } else {
            current = nullptr;
            root = nullptr;
        }
        delete finished;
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
        CFolderNode* next = nullptr;
        if (node->previousSibling != nullptr) {
            next = node->previousSibling;
            next->nextSibling = nullptr;
        } else if (node->parent != nullptr) {
            next = node->parent;
            next->firstChild = nullptr;
        }
        delete node;
        node = next;
    }
    root = current = lastParent = lastChild = nullptr;
}
