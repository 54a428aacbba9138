// Fixture writer for scene descriptions: GENERAL entries and named sections,
// with the numbered list keys (Layer1, Area1, ...) counted for the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qzt::test {

class SznWriter {
public:
    SznWriter& general(std::string_view key, std::string_view value);
    // Opens a section (again, if it exists); key() writes into the open one.
    SznWriter& section(std::string_view name);
    SznWriter& key(std::string_view key, std::string_view value);
    SznWriter& key(std::string_view key, int value);

    // Background1, the next LayerN, AreaN or CharacterN in GENERAL, then the
    // entry's section with its file name (or corners) opened for more keys.
    SznWriter& background(std::string_view name, std::string_view file);
    SznWriter& layer(std::string_view name, std::string_view file);
    SznWriter& area(std::string_view name, int x1, int y1, int x2, int y2);
    SznWriter& character(std::string_view name, std::string_view file);
    // A list entry with a value of its own ("NULL", a missing section, ...).
    SznWriter& nextLayer(std::string_view value);
    SznWriter& nextArea(std::string_view value);

    std::string text() const;
    std::vector<uint8_t> bytes() const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    Section& find(std::string_view name);

    std::vector<Section> sections_{Section{"GENERAL", {}}};
    size_t open_ = 0;
    int layers_ = 0;
    int areas_ = 0;
    int characters_ = 0;
};

}  // namespace qzt::test
