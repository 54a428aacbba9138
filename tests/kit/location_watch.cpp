// Voice lines from the file look-ups of a harness run.
#include "kit/location_watch.h"

#include "data/file_system.h"

namespace qzt::test {

std::vector<std::string> spokenLines(const LocationHarness& harness, const std::vector<std::string>& watched) {
    std::vector<std::string> lines;
    const auto& lookups = harness.host.files.lookups;
    for (size_t i = 0; i < lookups.size(); ++i) {
        // A place that lacks the file is tried on the way to the one that has it.
        if (!lookups[i].found) continue;
        const std::string& path = lookups[i].path;
        if (i > 0 && equalsNoCase(lookups[i - 1].path, path)) continue;
        const size_t slash = path.find_last_of("/\\");
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        for (const std::string& key : watched)
            if (equalsNoCase(name, key + ".WAV")) lines.push_back(key);
    }
    return lines;
}

}  // namespace qzt::test
