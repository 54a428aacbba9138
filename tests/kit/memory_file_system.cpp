/*
 * Keeps files and folders as a tree of nodes, and every path is split and walked from root_ part
 * by part, each part looked up by its fileNameKey. The adding methods create the nodes missing on
 * the way, while exists, read and list share one walk, find, that creates nothing. exists and read
 * are const but still count their calls and, when asked to, log them in mutable fields.
 */
#include "kit/memory_file_system.h"

namespace qzt::test {

void MemoryFileSystem::add(std::string_view path, std::vector<uint8_t> bytes) {
    fileBytes(path) = std::move(bytes);
}

// The reference stays good while more paths are added, because the nodes of a std::map do not
// move.
std::vector<uint8_t>& MemoryFileSystem::fileBytes(std::string_view path) {
    Node* node = &root_;
    const auto parts = splitPath(path);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string key = fileNameKey(parts[i]);
        auto it = node->children.find(key);
        if (it == node->children.end()) {
            it = node->children.emplace(key, namedNode(parts[i])).first;
            // The map sorts by key, so the order of adding is kept apart for list(). The name
            // keeps the spelling it was first added with.
            node->order.push_back(key);
        }
        node = &it->second;
    }
    // Nodes start out as folders; only the last part of the path is turned into a file.
    node->isDir = false;
    return node->bytes;
}

void MemoryFileSystem::add(std::string_view path, std::string_view text) {
    add(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void MemoryFileSystem::addDir(std::string_view path) {
    Node* node = &root_;
    for (const std::string& part : splitPath(path)) {
        const std::string key = fileNameKey(part);
        auto it = node->children.find(key);
        if (it == node->children.end()) {
            it = node->children.emplace(key, namedNode(part)).first;
            node->order.push_back(key);
        }
        node = &it->second;
    }
}

const MemoryFileSystem::Node* MemoryFileSystem::find(std::string_view path) const {
    const Node* node = &root_;
    for (const std::string& part : splitPath(path)) {
        // A path that leads on through a file finds nothing.
        if (!node->isDir) return nullptr;
        auto it = node->children.find(fileNameKey(part));
        if (it == node->children.end()) return nullptr;
        node = &it->second;
    }
    return node;
}

bool MemoryFileSystem::exists(std::string_view name) const {
    ++existsCalls;
    const bool found = find(name) != nullptr;
    if (recordLookups) lookups.push_back({std::string(name), found});
    return found;
}

std::optional<std::vector<uint8_t>> MemoryFileSystem::read(std::string_view name) const {
    ++readCalls;
    const Node* node = find(name);
    const bool found = node && !node->isDir;
    if (recordLookups) lookups.push_back({std::string(name), found});
    if (!found) return std::nullopt;
    return node->bytes;
}

std::vector<std::string> MemoryFileSystem::list(std::string_view folder) const {
    const Node* node = find(folder);
    if (!node || !node->isDir) return {};
    std::vector<std::string> names;
    for (const std::string& key : node->order) names.push_back(node->children.at(key).name);
    return names;
}

}  // namespace qzt::test
