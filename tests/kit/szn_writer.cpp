// Scene-description fixture writing.
#include "kit/szn_writer.h"

namespace qzt::test {

// Searches in creation order and appends an empty section when the name is new. Appending may move
// the vector's storage, so the returned reference holds only until the next new section.
SznWriter::Section& SznWriter::find(std::string_view name) {
    for (Section& s : sections_)
        if (s.name == name) return s;
    sections_.push_back(Section{std::string(name), {}});
    return sections_.back();
}

// Writes to the first section, which the member initializer makes GENERAL, and leaves `open_`
// alone, so it can be called between key() calls.
SznWriter& SznWriter::general(std::string_view key, std::string_view value) {
    sections_[0].entries.emplace_back(key, value);
    return *this;
}

SznWriter& SznWriter::section(std::string_view name) {
    Section& s = find(name);
    // Kept as an index because a pointer would dangle once `sections_` grows.
    open_ = size_t(&s - sections_.data());
    return *this;
}

SznWriter& SznWriter::key(std::string_view key, std::string_view value) {
    sections_[open_].entries.emplace_back(key, value);
    return *this;
}

SznWriter& SznWriter::key(std::string_view name, int value) { return key(name, std::to_string(value)); }

SznWriter& SznWriter::background(std::string_view name, std::string_view file) {
    return general("Background1", name).section(name).key("Filename", file);
}

SznWriter& SznWriter::nextLayer(std::string_view value) {
    // The counter is raised first, so numbering starts at Layer1; layer() comes through here too
    // and shares the count.
    return general("Layer" + std::to_string(++layers_), value);
}

SznWriter& SznWriter::nextArea(std::string_view value) { return general("Area" + std::to_string(++areas_), value); }

SznWriter& SznWriter::layer(std::string_view name, std::string_view file) {
    return nextLayer(name).section(name).key("Filename", file);
}

SznWriter& SznWriter::area(std::string_view name, int x1, int y1, int x2, int y2) {
    return nextArea(name).section(name).key("X1", x1).key("Y1", y1).key("X2", x2).key("Y2", y2);
}

SznWriter& SznWriter::character(std::string_view name, std::string_view file) {
    return general("Character" + std::to_string(++characters_), name).section(name).key("Filename", file);
}

// Sections come out in creation order and entries in call order. Repeated keys are all written,
// since nothing merges them.
std::string SznWriter::text() const {
    std::string out;
    for (const Section& s : sections_) {
        out += "[" + s.name + "]\r\n";
        for (const auto& [k, v] : s.entries) out += k + "=" + v + "\r\n";
        out += "\r\n";
    }
    return out;
}

std::vector<uint8_t> SznWriter::bytes() const {
    const std::string t = text();
    return {t.begin(), t.end()};
}

}  // namespace qzt::test
