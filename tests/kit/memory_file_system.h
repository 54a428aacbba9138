// An in-memory FileSystem for tests: files by path, folders implied by them.
// Names are matched with the same fileNameKey rules as the real ones.
#pragma once

#include "data/file_system.h"

#include <map>
#include <string>
#include <vector>

namespace qzt::test {

class MemoryFileSystem : public FileSystem {
public:
    // Adds or replaces a file; the folders on its path come into being with it.
    void add(std::string_view path, std::vector<uint8_t> bytes);
    void add(std::string_view path, std::string_view text);
    void addDir(std::string_view path);
    // A file's bytes to change in place, for a fixture that rewrites a large
    // file per run; the file is made empty first if it is not there.
    std::vector<uint8_t>& fileBytes(std::string_view path);

    bool exists(std::string_view name) const override;
    std::optional<std::vector<uint8_t>> read(std::string_view name) const override;
    std::vector<std::string> list(std::string_view folder) const override;

    // How often exists/read were asked, for tests of search order and caching.
    mutable int existsCalls = 0;
    mutable int readCalls = 0;
    // Every path exists/read was asked for and whether it was there, while
    // recordLookups is on: the data keys a run asked for.
    struct Lookup {
        std::string path;
        bool found = false;
    };
    bool recordLookups = false;
    mutable std::vector<Lookup> lookups;

private:
    struct Node {
        std::string name;
        bool isDir = true;
        std::vector<uint8_t> bytes;
        std::vector<std::string> order;          // child keys in insertion order
        std::map<std::string, Node> children;    // by fileNameKey
    };
    static Node namedNode(const std::string& name) {
        Node node;
        node.name = name;
        return node;
    }
    const Node* find(std::string_view path) const;

    Node root_;
};

}  // namespace qzt::test
