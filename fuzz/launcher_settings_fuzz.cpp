// loadLauncherSettings of any "launcher.ini": whatever the file holds, the
// settings come out within their limits.
#include "fuzz_support.h"

#include "data/file_system.h"
#include "host/launcher_settings.h"

#include <string>

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    // The program's own writer makes the seeds, written and read back as it would.
    const std::filesystem::path file = scratchDir() / "launcher.ini";
    auto addWritten = [&](std::string_view name, const qzt::LauncherSettings& settings) {
        if (!qzt::saveLauncherSettings(file, settings)) return;
        const std::optional<std::vector<uint8_t>> bytes = qzt::readFile(file);
        if (bytes) seeds.add(name, *bytes);
    };
    addWritten("defaults", qzt::LauncherSettings());
    qzt::LauncherSettings changed;
    changed.sources = {"/media/cdrom", "/home/spieler/Borkwin CD2.iso", "D:\\borkwin.cue"};
    changed.common = "/opt/Borkwin/Common";
    changed.subtitles = true;
    changed.musicVolume = 35;
    changed.hotspotKey = false;
    changed.display.filter = "xbrz";
    changed.display.crt = "lottes";
    changed.display.deband = true;
    addWritten("changed", changed);
    seeds.add("hand-edited", "[launcher]\nsource2 = \"/cd 1\"\nSource17=/zu/viel\nMusicVolume=150\nSfxVolume=-5\n"
                             "SpeechVolume=laut\nHotspotKey=\nFilter=XBR\nCrt=\n");
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = qzt::fuzz::scratchDir() / "launcher.ini";
    if (!qzt::fuzz::writeScratchFile(file, {data, size})) return 0;
    qzt::LauncherSettings settings;
    // The file is there: it is read, or found unusable, never taken for missing.
    if (qzt::loadLauncherSettings(file, settings) == qzt::SettingsLoad::kMissing) __builtin_trap();
    const auto inRange = [](int32_t volume) { return volume >= 0 && volume <= 100; };
    if (settings.sources.size() > 16 || !inRange(settings.musicVolume) || !inRange(settings.sfxVolume) ||
        !inRange(settings.speechVolume) || !qzt::findFilter(qzt::scalerFilters(), settings.display.filter) ||
        !qzt::findFilter(qzt::crtFilters(), settings.display.crt))
        __builtin_trap();
    for (const std::string& source : settings.sources)
        if (source.empty() || source.size() > 4095) __builtin_trap();
    return 0;
}
