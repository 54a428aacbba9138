// INI-style texts (scene descriptions, speech, labels, launcher.ini): parsed
// once, looked up without regard to ASCII case. Bytes are kept as they are.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qzt {

// One line of an INI text as `IniFile::parse` takes it, for a writer that
// changes a file in place and keeps everything else as it stands.
struct IniLine {
    enum class Kind { kOther, kSection, kEntry };  // other: blank, a comment, or before any section
    Kind kind = Kind::kOther;
    size_t begin = 0;  // the line's bytes, its "\n" left out
    size_t end = 0;
    size_t valueAt = 0;  // where an entry's value may start: after its "=", or `end` without one
    std::string name;    // the section's name or the entry's key
    std::string value;
};

std::vector<IniLine> iniLines(std::span<const uint8_t> bytes);

// What a writer puts after an entry's "=" so that `IniFile::getString` gives
// the value back whole: the value as it stands, or in double quotes where the
// reader would trim its blanks or take its own quotes off. A line feed in
// the value cannot be written in any form.
std::string iniValueText(std::string_view value);

class IniFile {
public:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
        std::map<std::string, size_t> keyIndex;
    };

    void parse(std::span<const uint8_t> bytes);

    const Section* section(std::string_view name) const;
    bool hasSection(std::string_view name) const;
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    std::string getString(std::string_view section, std::string_view key, std::string_view def,
                          size_t maxLen) const;
    int getInt(std::string_view section, std::string_view key, int def) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    std::vector<Section> sectionList;
    std::map<std::string, size_t> sectionIndex;
};

}  // namespace qzt
