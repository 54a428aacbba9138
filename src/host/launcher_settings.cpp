// Reading and writing "launcher.ini", and the data-source check of the start menu.
#include "host/launcher_settings.h"

#include "data/file_system.h"
#include "data/host_file.h"
#include "data/ini_file.h"
#include "data/iso_file_system.h"
#include "host/platform.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace qzt {

namespace {

constexpr const char* kSection = "Launcher";
constexpr size_t kMaxSources = 16;
constexpr size_t kPathBytes = 4096;  // buffer sizes: 4095 bytes and the terminating zero
constexpr size_t kIdBytes = 256;
// Far beyond anything the writer produces; a larger file is read only this far.
constexpr size_t kMaxFileBytes = size_t(1) << 20;

bool readFlag(const IniFile& ini, const char* key, bool def) { return ini.getInt(kSection, key, def ? 1 : 0) != 0; }

int32_t readVolume(const IniFile& ini, const char* key) { return std::clamp(ini.getInt(kSection, key, 100), 0, 100); }

std::string settingsText(const LauncherSettings& s) {
    std::string text = "; Borkwin (Port) – Startmenü (docs/LAUNCHER.md)\n[Launcher]\n";
    for (size_t i = 0; i < s.sources.size() && i < kMaxSources; ++i)
        text += "Source" + std::to_string(i + 1) + "=" + s.sources[i] + "\n";
    const auto line = [&text](const char* key, const std::string& value) {
        text += key;
        text += '=';
        text += value;
        text += '\n';
    };
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    line("Common", s.common);
    line("SaveDir", s.saveDir);
    line("SubTitles", flag(s.subtitles));
    line("Mute", flag(s.mute));
    line("Audio3D", flag(s.audio3d));
    line("MusicVolume", std::to_string(s.musicVolume));
    line("SfxVolume", std::to_string(s.sfxVolume));
    line("SpeechVolume", std::to_string(s.speechVolume));
    line("SaveOnClose", flag(s.saveOnClose));
    line("Fullscreen", flag(s.fullscreen));
    line("SkipIntro", flag(s.skipIntro));
    line("FixWalkJump", flag(s.fixWalkJump));
    line("HotspotKey", flag(s.hotspotKey));
    line("Filter", s.display.filter);
    line("Crt", s.display.crt);
    line("Deband", flag(s.display.deband));
    line("IntegerScale", flag(s.display.integerScale));
    return text;
}

}  // namespace

SettingsLoad loadLauncherSettings(const std::filesystem::path& path, LauncherSettings& settings, std::string* error) {
    if (hostFileKind(path) == HostFileKind::kMissing) return SettingsLoad::kMissing;
    const auto unusable = [error](const std::string& reason) {
        if (error) *error = reason;
        return SettingsLoad::kUnusable;
    };
    HostFile file;
    std::string reason;
    if (!file.open(path, &reason)) return unusable(reason);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(file.size(), kMaxFileBytes)));
    if (!file.readAt(0, bytes.data(), bytes.size())) return unusable("nicht lesbar");
    IniFile ini;
    ini.parse(bytes);
    // An empty file is what a broken-off write by an older version leaves;
    // taking it as "all defaults" would erase the user's sources later.
    if (ini.keys(kSection).empty()) return unusable("keine Einstellungen im Abschnitt [Launcher]");

    settings = LauncherSettings();
    for (size_t i = 1; i <= kMaxSources; ++i) {
        std::string source = ini.getString(kSection, "Source" + std::to_string(i), "", kPathBytes);
        if (!source.empty()) settings.sources.push_back(std::move(source));
    }
    settings.common = ini.getString(kSection, "Common", "", kPathBytes);
    settings.saveDir = ini.getString(kSection, "SaveDir", "", kPathBytes);
    settings.subtitles = readFlag(ini, "SubTitles", false);
    settings.mute = readFlag(ini, "Mute", false);
    settings.audio3d = readFlag(ini, "Audio3D", false);
    settings.musicVolume = readVolume(ini, "MusicVolume");
    settings.sfxVolume = readVolume(ini, "SfxVolume");
    settings.speechVolume = readVolume(ini, "SpeechVolume");
    settings.saveOnClose = readFlag(ini, "SaveOnClose", false);
    settings.fullscreen = readFlag(ini, "Fullscreen", false);
    settings.skipIntro = readFlag(ini, "SkipIntro", false);
    settings.fixWalkJump = readFlag(ini, "FixWalkJump", false);
    settings.hotspotKey = readFlag(ini, "HotspotKey", true);
    DisplaySettings& display = settings.display;
    display.filter = ini.getString(kSection, "Filter", "original", kIdBytes);
    display.crt = ini.getString(kSection, "Crt", "off", kIdBytes);
    display.deband = readFlag(ini, "Deband", false);
    display.integerScale = readFlag(ini, "IntegerScale", true);
    if (!findFilter(scalerFilters(), display.filter)) display.filter = scalerFilters()[0].id;
    if (!findFilter(crtFilters(), display.crt)) display.crt = crtFilters()[0].id;
    return SettingsLoad::kLoaded;
}

bool saveLauncherSettings(const std::filesystem::path& path, const LauncherSettings& settings, std::string* error) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::string text = settingsText(settings);
    return writeFileReplacing(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

void storeLauncherSettings(const std::filesystem::path& path, const LauncherSettings& settings) {
    if (path.empty()) return;
    std::string error;
    if (!saveLauncherSettings(path, settings, &error))
        std::fprintf(stderr, "Einstellungen nicht gespeichert: %s\n", error.c_str());
}

void storeMenuOptions(const std::filesystem::path& path, LauncherSettings& settings, const MenuOptions& before,
                      const MenuOptions& now) {
    const auto takeChanges = [&before, &now](LauncherSettings& s) {
        if (now.subtitles != before.subtitles) s.subtitles = now.subtitles;
        if (now.musicVolume != before.musicVolume) s.musicVolume = now.musicVolume;
        if (now.sfxVolume != before.sfxVolume) s.sfxVolume = now.sfxVolume;
        if (now.speechVolume != before.speechVolume) s.speechVolume = now.speechVolume;
    };
    takeChanges(settings);
    if (path.empty()) return;
    LauncherSettings file;
    std::string error;
    if (loadLauncherSettings(path, file, &error) == SettingsLoad::kUnusable) {
        std::fprintf(stderr, "Einstellungen nicht gespeichert: %s\n", error.c_str());
        return;
    }
    takeChanges(file);
    storeLauncherSettings(path, file);
}

DataCheck checkDataSources(const std::vector<std::string>& sources) {
    DataCheck check;
    Vfs vfs;
    for (const std::string& source : sources) {
        std::string error;
        if (!vfs.mountPath(pathFromUtf8(source), &error)) {
            check.unreadable.push_back(source + ": " + error);
            continue;
        }
        const FileSystem& mounted = *vfs.mounts.back().fs;
        const auto* image = dynamic_cast<const IsoFileSystem*>(&mounted);
        if (image && image->truncated()) check.truncated.push_back(source);
        if (mounted.list("GAME").empty()) check.withoutGame.push_back(source);
        // The game's folders have short names, most of its files long ones.
        else if (image && !image->jolietNames()) check.withoutLongNames.push_back(source);
    }
    checkGameFolders(vfs, check);
    return check;
}

void checkGameFolders(const FileSystem& sources, DataCheck& check) {
    check.total = static_cast<int32_t>(kGameDirs.size());
    for (const char* name : kGameDirs) {
        if (sources.list(std::string("GAME/") + name).empty()) check.missing.emplace_back(name);
        else ++check.found;
    }
    check.cabFound = sources.exists("SETUP/DATA1.CAB");
}

}  // namespace qzt
