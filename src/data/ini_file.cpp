// The INI reader. Only "[", "]", "=" and a leading ";" mean anything.
#include "data/ini_file.h"

#include "data/file_system.h"

namespace qzt {

namespace {

// Splits INI text into lines and builds section and key tables that ignore ASCII case. Bytes go
// through iniLines, which sorts each line into section, entry or other; IniFile::parse keeps the
// first two kinds in file order and indexes them by upper-case name. The getters go through
// section and find, so they share the rule that the first of several equal names wins.
// iniValueText is the counterpart for writers and must stay in step with the trimming in iniLines
// and the quote removal in getString.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A lone quote character does not count as enclosed, so taking off two characters never
// underflows.
bool enclosedInQuotes(std::string_view text) {
    return text.size() > 1 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
}

}  // namespace

std::vector<IniLine> iniLines(std::span<const uint8_t> bytes) {
    std::vector<IniLine> lines;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    bool inSection = false;
    size_t start = 0;
    // The "<=" yields one more, empty line after a final line feed, and one blank line for empty
    // input.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        IniLine& out = lines.emplace_back();
        out.begin = start;
        // A carriage return before the line feed stays inside begin and end; only the trimmed name
        // and value lose it.
        out.end = out.valueAt = end;
        const std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;

        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            // Without a "]" the rest of the line is the name; text after a "]" is ignored.
            if (size_t close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
            out.kind = IniLine::Kind::kSection;
            out.name = std::string(trim(name));
            inSection = true;
            continue;
        }
        // Entries before the first section stay kOther, which parse relies on. A ";" further along
        // a line is ordinary text.
        if (!inSection || line.front() == ';') continue;

        const size_t equals = line.find('=');
        out.kind = IniLine::Kind::kEntry;
        // Without "=" the whole line becomes the key, with an empty value.
        out.name = std::string(trim(line.substr(0, equals)));
        if (equals != std::string_view::npos) {
            // Counted from the start of the text, not of the trimmed line: "  a = 5" at offset 0
            // gives 2 + 2 + 1 = 5.
            out.valueAt = static_cast<size_t>(line.data() - text.data()) + equals + 1;
            out.value = std::string(trim(line.substr(equals + 1)));
        }
    }
    return lines;
}

std::string iniValueText(std::string_view value) {
    // A value already in quotes gets a second pair, because getString takes off just one.
    if (!enclosedInQuotes(value) && trim(value).size() == value.size()) return std::string(value);
    return '"' + std::string(value) + '"';
}

void IniFile::parse(std::span<const uint8_t> bytes) {
    sectionList.clear();
    sectionIndex.clear();
    for (IniLine& line : iniLines(bytes)) {
        if (line.kind == IniLine::Kind::kSection) {
            Section section;
            section.name = std::move(line.name);
            // emplace leaves an earlier index in place, so a repeated section is listed but its
            // entries are not found by name.
            sectionIndex.emplace(toUpperAscii(section.name), sectionList.size());
            sectionList.push_back(std::move(section));
        } else if (line.kind == IniLine::Kind::kEntry) {
            // There is a section here, since iniLines reports entries only after one.
            Section& current = sectionList.back();
            current.keyIndex.emplace(toUpperAscii(line.name), current.entries.size());
            current.entries.emplace_back(std::move(line.name), std::move(line.value));
        }
    }
}

// The pointer goes into sectionList and is void after the next parse.
const IniFile::Section* IniFile::section(std::string_view name) const {
    auto it = sectionIndex.find(toUpperAscii(name));
    return it == sectionIndex.end() ? nullptr : &sectionList[it->second];
}

bool IniFile::hasSection(std::string_view name) const { return section(name) != nullptr; }

std::optional<std::string> IniFile::find(std::string_view sectionName, std::string_view key) const {
    const Section* s = section(sectionName);
    if (!s) return std::nullopt;
    auto it = s->keyIndex.find(toUpperAscii(key));
    if (it == s->keyIndex.end()) return std::nullopt;
    return s->entries[it->second].second;
}

std::string IniFile::getString(std::string_view sectionName, std::string_view key, std::string_view def,
                               size_t maxLen) const {
    std::string text = find(sectionName, key).value_or(std::string(def));
    if (enclosedInQuotes(text)) text = text.substr(1, text.size() - 2);
    // A maxLen of 8 keeps at most 7 bytes, and 0 means no limit. The cut comes after the quotes
    // are gone and applies to the default too.
    if (maxLen != 0 && text.size() > maxLen - 1) text.resize(maxLen - 1);
    return text;
}

// The default is only for a missing key: "12abc" gives 12, while "abc" or a quoted number gives 0.
int IniFile::getInt(std::string_view sectionName, std::string_view key, int def) const {
    const std::optional<std::string> value = find(sectionName, key);
    if (!value) return def;
    size_t i = 0;
    while (i < value->size() && ((*value)[i] == ' ' || (*value)[i] == '\t')) ++i;
    bool negative = false;
    if (i < value->size() && ((*value)[i] == '-' || (*value)[i] == '+')) negative = (*value)[i++] == '-';
    // Unsigned, so that long digit runs wrap modulo 2^32 as the game's reader did.
    uint32_t number = 0;
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i)
        number = number * 10u + static_cast<uint32_t>((*value)[i] - '0');
    if (negative) number = 0u - number;
    return static_cast<int32_t>(number);
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    names.reserve(sectionList.size());
    for (const Section& s : sectionList) names.push_back(s.name);
    return names;
}

std::vector<std::string> IniFile::keys(std::string_view sectionName) const {
    std::vector<std::string> names;
    if (const Section* s = section(sectionName))
        for (const auto& entry : s->entries) names.push_back(entry.first);
    return names;
}

}  // namespace qzt
