// CUE sheet parsing: only FILE and TRACK lines matter; INDEX lines are not
// read, so sectors always count from the start of the image file.
#include "data/cue_sheet.h"

#include "data/file_system.h"

#include <array>
#include <string_view>
#include <vector>

namespace qzt {

namespace {

// One track mode as the sheet names it, with the size of a stored sector and the offset of its
// user bytes. For example, MODE1/2352 keeps its 2048 user bytes at 16 to 2063 of each 2352.
struct DataMode {
    std::string_view name;
    uint32_t sectorSize;
    uint32_t dataOffset;
};

// Raw sectors carry sync, header and sub-header bytes before the user data.
constexpr std::array<DataMode, 4> kDataModes{{
    {"MODE1/2048", 2048, 0},
    {"MODE1/2352", 2352, 16},
    {"MODE2/2352", 2352, 24},
    {"MODE2/2336", 2336, 8},
}};

bool isCueBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

// The returned views point into the caller's text and must not outlive it. Runs of blanks produce
// no empty words, so a blank line gives an empty list.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isCueBlank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !isCueBlank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

}  // namespace

std::optional<CueTrack> parseCue(const std::string& text, const std::filesystem::path& folder) {
    std::optional<std::filesystem::path> currentFile;
    size_t start = 0;
    // The <= lets text without a final line break end normally: the last line ends at text.size()
    // and start then moves one past it. An empty text gives one empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty()) continue;
        const std::string keyword = toUpperAscii(words[0]);
        if (keyword == "FILE") {
            // Taking the outermost quotes keeps blanks inside a file name, which splitWords would
            // cut apart. A name without a pair of quotes is the second word.
            const size_t first = line.find('"');
            const size_t last = line.rfind('"');
            std::string_view name;
            if (first != std::string_view::npos && last != first) name = line.substr(first + 1, last - first - 1);
            else if (words.size() > 1) name = words[1];
            currentFile = folder / std::filesystem::path(std::u8string(name.begin(), name.end()));
        } else if (keyword == "TRACK") {
            // A TRACK line belongs to the FILE line before it, so one that comes first is skipped.
            // In "TRACK 01 MODE1/2352" the mode is words[2]; a mode outside kDataModes, such as
            // AUDIO, lets the search go on to the next track.
            if (words.size() < 3 || !currentFile) continue;
            const std::string mode = toUpperAscii(words[2]);
            for (const DataMode& m : kDataModes)
                if (mode == m.name) return CueTrack{*currentFile, std::string(words[2]), m.sectorSize, m.dataOffset};
        }
    }
    return std::nullopt;
}

std::optional<CueTrack> parseCueFile(const std::filesystem::path& sheet) {
    const std::optional<std::vector<uint8_t>> bytes = readFile(sheet);
    if (!bytes) return std::nullopt;
    return parseCue(std::string(bytes->begin(), bytes->end()), sheet.parent_path());
}

}  // namespace qzt
