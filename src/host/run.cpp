// The start-up order of the program. Each step needs only those before it;
// the command line comes first so that a usage error has set up nothing.
#include "host/run.h"

#include "host/launcher_settings.h"
#include "host/options.h"
#include "host/platform.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace qzt {

namespace {

// On the command-line path the file's picture settings stand unless the
// command line names its own; full screen is never taken from the file here.
void applyPictureOptions(const Options& options, LauncherSettings& settings) {
    if (!options.filter.empty()) settings.display.filter = options.filter;
    if (!options.crt.empty()) settings.display.crt = options.crt;
    if (options.deband) settings.display.deband = true;
    if (options.noIntegerScale) settings.display.integerScale = false;
    settings.fullscreen = options.fullscreen;
}

}  // namespace

int run(int argc, char** argv) {
    Options options;
    const bool commandLine = argc > 1;
    if (commandLine) {
        const bool parsed = parseOptions(argc, argv, options);
        platformSetHidden(options.hidden);
        if (!parsed) {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
            return 2;
        }
    }

    const std::string userDir = userDataFolder();
    const std::filesystem::path settingsPath = pathFromUtf8(userDir) / "launcher.ini";
    LauncherSettings settings;
    loadLauncherSettings(settingsPath, settings);
    if (commandLine) applyPictureOptions(options, settings);

    // The start menu (no arguments), the data sources, SDL, the scene and the
    // main loop follow here.
    return 0;
}

}  // namespace qzt
