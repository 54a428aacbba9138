// Reading and writing "launcher.ini", and the data-source check of the start menu.
#include "host/launcher_settings.h"

#include "data/file_system.h"
#include "data/host_file.h"
#include "data/ini_file.h"
#include "data/iso_file_system.h"
#include "host/platform.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>

namespace qzt {

namespace {

// The two places that write a fresh section header spell "[Launcher]" out themselves, so a new
// name here has to go there too, or the reader no longer finds what the writer made.
constexpr const char* kSection = "Launcher";
// Also the offset of the kKeys slots: slots 0 to 15 are sources and slot 16 is the first row of
// kKeys. A seventeenth source in the settings is neither written nor read back.
constexpr size_t kMaxSources = 16;
constexpr size_t kPathBytes = 4096;  // buffer sizes: 4095 bytes and the terminating zero
constexpr size_t kIdBytes = 256;
// A larger file is read only this far, so the writer makes none.
constexpr size_t kMaxFileBytes = size_t(1) << 20;

// A number other than 0 counts as on, so a line like "Mute=7" is a valid way to say yes.
bool readFlag(const IniFile& ini, const char* key, bool def) { return ini.getInt(kSection, key, def ? 1 : 0) != 0; }

// A hand-edited number outside the range is pulled in, so 250 reads as 100.
int32_t readVolume(const IniFile& ini, const char* key) { return std::clamp(ini.getInt(kSection, key, 100), 0, 100); }

std::string flagText(bool on) { return on ? "1" : "0"; }

// The keys after the sources, in the order a new file has them.
struct KeyText {
    const char* key;
    std::string (*text)(const LauncherSettings&);
};
// The row number is part of the slot number, so keySlot, keyLines and mergedText all follow this
// order. A new setting needs a row here and a read in settingsOf: without the row its line is
// treated as a foreign key, and without the read mergedText compares against the default instead
// of the file's value.
constexpr KeyText kKeys[] = {
    {"Common", [](const LauncherSettings& s) { return s.common; }},
    {"SaveDir", [](const LauncherSettings& s) { return s.saveDir; }},
    {"SubTitles", [](const LauncherSettings& s) { return flagText(s.subtitles); }},
    {"Mute", [](const LauncherSettings& s) { return flagText(s.mute); }},
    {"Audio3D", [](const LauncherSettings& s) { return flagText(s.audio3d); }},
    {"MusicVolume", [](const LauncherSettings& s) { return std::to_string(s.musicVolume); }},
    {"SfxVolume", [](const LauncherSettings& s) { return std::to_string(s.sfxVolume); }},
    {"SpeechVolume", [](const LauncherSettings& s) { return std::to_string(s.speechVolume); }},
    {"SaveOnClose", [](const LauncherSettings& s) { return flagText(s.saveOnClose); }},
    {"Fullscreen", [](const LauncherSettings& s) { return flagText(s.fullscreen); }},
    {"SkipIntro", [](const LauncherSettings& s) { return flagText(s.skipIntro); }},
    {"FixWalkJump", [](const LauncherSettings& s) { return flagText(s.fixWalkJump); }},
    {"HotspotKey", [](const LauncherSettings& s) { return flagText(s.hotspotKey); }},
    {"Filter", [](const LauncherSettings& s) { return s.display.filter; }},
    {"Crt", [](const LauncherSettings& s) { return s.display.crt; }},
    {"Deband", [](const LauncherSettings& s) { return flagText(s.display.deband); }},
    {"IntegerScale", [](const LauncherSettings& s) { return flagText(s.display.integerScale); }},
};

// Keys count from 1, the vector from 0: index 0 is "Source1" and index 15 is "Source16".
std::string sourceKey(size_t index) { return "Source" + std::to_string(index + 1); }

// The lines of the section's keys, as a new file has them.
std::string keyLines(const LauncherSettings& s, bool sources, const std::vector<bool>& present, const char* end) {
    std::string text;
    // `present` is indexed by slot and must have kMaxSources + std::size(kKeys) entries. With
    // `sources` false no source key is added, however many are absent from the file.
    for (size_t i = 0; sources && i < s.sources.size() && i < kMaxSources; ++i)
        if (!present[i]) text += sourceKey(i) + "=" + iniValueText(s.sources[i]) + end;
    for (size_t k = 0; k < std::size(kKeys); ++k)
        if (!present[kMaxSources + k]) text += std::string(kKeys[k].key) + "=" + iniValueText(kKeys[k].text(s)) + end;
    return text;
}

std::string settingsText(const LauncherSettings& s) {
    return "; Borkwin (Port) – Startmenü (docs/LAUNCHER.md)\n[Launcher]\n" +
           keyLines(s, true, std::vector<bool>(kMaxSources + std::size(kKeys), false), "\n");
}

// The slot of a key the writer owns: sources first, then kKeys; none for
// the keys it leaves alone.
std::optional<size_t> keySlot(std::string_view name) {
    // Both sides are folded, so "source3" gives slot 2 and "MUTE", the fourth row of kKeys, gives
    // 16 + 3 = 19. "Source17" matches nothing and its line is left alone.
    const std::string upper = toUpperAscii(name);
    for (size_t i = 0; i < kMaxSources; ++i)
        if (upper == toUpperAscii(sourceKey(i))) return i;
    for (size_t k = 0; k < std::size(kKeys); ++k)
        if (upper == toUpperAscii(kKeys[k].key)) return kMaxSources + k;
    return std::nullopt;
}

// The file as it was with the settings in it: the keys the reader takes
// (the first of each in the first "Launcher" section) get the new values in
// their lines, missing ones follow the section's last key, and every other
// line stays as it stands. A line whose value already reads as the setting
// is left alone too. The sources go together, as the reader skips empty ones.
// Later lines of those keys go: dropping a first line would wake them.
std::string mergedText(std::string_view old, const LauncherSettings& was, const LauncherSettings& s) {
    const std::vector<IniLine> lines = iniLines(std::span(reinterpret_cast<const uint8_t*>(old.data()), old.size()));
    // lines.size() stands for "no such section"; the loop condition ends the search at the first
    // match.
    size_t header = lines.size();
    for (size_t i = 0; i < lines.size() && header == lines.size(); ++i)
        if (lines[i].kind == IniLine::Kind::kSection && toUpperAscii(lines[i].name) == toUpperAscii(kSection)) header = i;
    // A line's end lies in front of its '\n', so only a last line without a break ends at
    // old.size().
    const auto hasLineBreak = [&](const IniLine& line) { return line.end < old.size(); };
    // The '\r' of a CRLF file still belongs to the line, so a rewritten line has to put it back.
    const auto endsInCr = [&](const IniLine& line) { return line.end > line.begin && old[line.end - 1] == '\r'; };
    std::vector<bool> present(kMaxSources + std::size(kKeys), false);
    if (header == lines.size()) {
        if (old.find_first_not_of(" \t\r\n") == std::string_view::npos) return settingsText(s);
        std::string text(old);
        // Without this the new header would be glued to an unterminated last line and not start a
        // section. The text is not empty here, as the test above found a visible character.
        if (text.back() != '\n') text += '\n';
        return text + "[Launcher]\n" + keyLines(s, true, present, "\n");
    }

    const bool sourcesChanged = was.sources != s.sources;
    std::vector<std::optional<std::string>> replaced(lines.size());
    std::vector<bool> dropped(lines.size(), false);
    // Starts at the header, so a section without entries gets its keys directly below it. Foreign
    // and dropped entries move it on as well; comments after the last entry stay below the added
    // keys.
    size_t last = header;
    for (size_t i = header + 1; i < lines.size() && lines[i].kind != IniLine::Kind::kSection; ++i) {
        const IniLine& line = lines[i];
        if (line.kind != IniLine::Kind::kEntry) continue;
        last = i;
        const std::optional<size_t> slot = keySlot(line.name);
        if (!slot) continue;
        if (present[*slot]) {
            dropped[i] = true;
            continue;
        }
        // Set before the value is looked at, so later lines of the same key are dropped even when
        // this one stays unchanged.
        present[*slot] = true;
        std::optional<std::string> value;
        if (*slot < kMaxSources) {
            // The reader closes gaps, so changed sources are renumbered as a whole. With Source1=A
            // and Source3=C in the file and A, C, D in the settings, Source3 becomes D and
            // keyLines adds Source2=C.
            if (!sourcesChanged) continue;
            // The list got shorter: with two sources left, an old Source3 line goes.
            if (*slot >= s.sources.size()) {
                dropped[i] = true;
                continue;
            }
            value = s.sources[*slot];
        } else {
            const KeyText& key = kKeys[*slot - kMaxSources];
            // Compared as parsed values, not as file text: "MusicVolume=250" reads as 100 and
            // stays as written while the setting is 100.
            if (key.text(was) == key.text(s)) continue;
            value = key.text(s);
        }
        // A key may stand without '='. The first test keeps the index from running in front of the
        // line.
        const bool equals = line.valueAt > line.begin && old[line.valueAt - 1] == '=';
        // Blanks after '=' are kept as the user's layout: "Mute = 0" becomes "Mute = 1".
        size_t valueAt = line.valueAt;
        while (equals && valueAt < line.end && (old[valueAt] == ' ' || old[valueAt] == '\t')) ++valueAt;
        std::string_view before = old.substr(line.begin, valueAt - line.begin);
        // Without '=' the name loses its trailing blanks and '\r' before "=value" is added;
        // otherwise the '\r' would end up in the middle of the line.
        while (!equals && !before.empty() && (before.back() == '\r' || before.back() == ' ' || before.back() == '\t'))
            before.remove_suffix(1);
        replaced[i] = std::string(before) + (equals ? "" : "=") + iniValueText(*value) + (endsInCr(line) ? "\r" : "");
    }

    std::string text;
    text.reserve(old.size() + 1024);
    for (size_t i = 0; i < lines.size(); ++i) {
        const IniLine& line = lines[i];
        // A dropped line takes its line break with it, so no blank line is left behind.
        if (!dropped[i]) {
            if (replaced[i]) text += *replaced[i];
            else text += old.substr(line.begin, line.end - line.begin);
            if (hasLineBreak(line)) text += '\n';
        }
        // Checked for dropped lines too, since the last entry may itself be a duplicate or a
        // surplus source.
        if (i != last) continue;
        // New keys take the header's line ending, so a CRLF section stays CRLF.
        const std::string added = keyLines(s, sourcesChanged, present, endsInCr(lines[header]) ? "\r\n" : "\n");
        if (!added.empty() && !text.empty() && text.back() != '\n') text += '\n';
        text += added;
    }
    return text;
}

// The settings a parsed file holds; every key it lacks takes its default.
LauncherSettings settingsOf(const IniFile& ini) {
    LauncherSettings settings;
    // Empty keys leave no hole: Source1 and Source3 become sources[0] and sources[1], so an index
    // does not tell the key number.
    for (size_t i = 0; i < kMaxSources; ++i) {
        std::string source = ini.getString(kSection, sourceKey(i), "", kPathBytes);
        if (!source.empty()) settings.sources.push_back(std::move(source));
    }
    settings.common = ini.getString(kSection, "Common", "", kPathBytes);
    settings.saveDir = ini.getString(kSection, "SaveDir", "", kPathBytes);
    // The defaults here repeat the member initializers of LauncherSettings. They have to agree, or
    // a missing file and a file lacking the key would start the program differently.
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
    // An unknown id falls back to the first filter, so that list must not be empty. The same
    // fallback applies to the old values in saveLauncherSettings, so the unknown id stays in its
    // line as long as the setting is that first filter.
    if (!findFilter(scalerFilters(), display.filter)) display.filter = scalerFilters()[0].id;
    if (!findFilter(crtFilters(), display.crt)) display.crt = crtFilters()[0].id;
    return settings;
}

}  // namespace

SettingsLoad loadLauncherSettings(const std::filesystem::path& path, LauncherSettings& settings, std::string* error) {
    // Asked before opening, so a first start is told apart from a file that fails to open.
    if (hostFileKind(path) == HostFileKind::kMissing) return SettingsLoad::kMissing;
    const auto unusable = [error](const std::string& reason) {
        if (error) *error = reason;
        return SettingsLoad::kUnusable;
    };
    HostFile file;
    std::string reason;
    if (!file.open(path, &reason)) return unusable(reason);
    // The minimum is taken in 64 bits, before the cast, so a huge size cannot wrap to a small one.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(file.size(), kMaxFileBytes)));
    if (!file.readAt(0, bytes.data(), bytes.size())) return unusable("nicht lesbar");
    IniFile ini;
    ini.parse(bytes);
    // An empty file is what a broken-off write by an older version leaves;
    // taking it as "all defaults" would erase the user's sources later.
    if (ini.keys(kSection).empty()) return unusable("keine Einstellungen im Abschnitt [Launcher]");
    // The only write to the caller's settings; the failing paths have all returned by now.
    settings = settingsOf(ini);
    return SettingsLoad::kLoaded;
}

bool saveLauncherSettings(const std::filesystem::path& path, const LauncherSettings& settings, std::string* error) {
    const auto fail = [error](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    // Only keeps create_directories from throwing; its result is not looked at.
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Through a link to the file it names: the link is the user's.
    const std::optional<std::filesystem::path> target = replacedFile(path, error);
    if (!target) return false;
    // What the file holds besides the settings stays; a file that cannot be
    // read whole is not written over.
    std::string old;
    // A missing file leaves `old` empty, which mergedText turns into a complete new file.
    if (hostFileKind(*target) != HostFileKind::kMissing) {
        HostFile file;
        std::string reason;
        if (!file.open(*target, &reason)) return fail("Datei " + pathToUtf8(*target) + " nicht lesbar: " + reason);
        if (file.size() > kMaxFileBytes)
            return fail("Datei " + pathToUtf8(*target) + " ist größer als 1 MB und bleibt unverändert");
        old.resize(static_cast<size_t>(file.size()));
        if (!file.readAt(0, old.data(), old.size())) return fail("Datei " + pathToUtf8(*target) + " nicht lesbar");
    }
    IniFile ini;
    ini.parse(std::span(reinterpret_cast<const uint8_t*>(old.data()), old.size()));
    // The old values come from the bytes just read, not from what was loaded at the start. A key
    // that was changed in the file meanwhile is therefore set back to the value in `settings`.
    const std::string text = mergedText(old, settingsOf(ini), settings);
    if (text.size() > kMaxFileBytes)
        return fail("Datei " + pathToUtf8(*target) + " würde größer als 1 MB werden und bleibt unverändert");
    return writeFileReplacing(*target, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

void storeLauncherSettings(const std::filesystem::path& path, const LauncherSettings& settings) {
    if (path.empty()) return;
    std::string error;
    if (!saveLauncherSettings(path, settings, &error))
        std::fprintf(stderr, "Einstellungen nicht gespeichert: %s\n", error.c_str());
}

void storeMenuOptions(const std::filesystem::path& path, LauncherSettings& settings, const MenuOptions& before,
                      const MenuOptions& now) {
    // Run once on the settings in memory and once on a fresh copy of the file. If only the music
    // volume goes from 100 to 80, an effects volume of 70 in the file survives, whatever memory
    // holds.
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
    // kMissing goes on: `file` then holds the defaults, and a new file is made from them and the
    // changes.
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
        // The mount that has just succeeded is the last one; failed sources have already left the
        // loop.
        const FileSystem& mounted = *vfs.mounts.back().fs;
        // Null for a source that is not mounted as an ISO image, so the checks for truncation and
        // long names skip it.
        const auto* image = dynamic_cast<const IsoFileSystem*>(&mounted);
        // Independent of the tests below: a truncated image can be listed under withoutGame or
        // withoutLongNames as well.
        if (image && image->truncated()) check.truncated.push_back(source);
        if (mounted.list("GAME").empty()) check.withoutGame.push_back(source);
        // The game's folders have short names, most of its files long ones.
        else if (image && !image->jolietNames()) check.withoutLongNames.push_back(source);
    }
    // Runs after the loop because the folders are looked up across all mounts together, as the
    // game's CDs may be separate sources.
    checkGameFolders(vfs, check);
    return check;
}

void checkGameFolders(const FileSystem& sources, DataCheck& check) {
    // `total` is set, but `found` and `missing` only grow, so the check has to come in fresh; a
    // second call on it would count twice.
    check.total = static_cast<int32_t>(kGameDirs.size());
    for (const char* name : kGameDirs) {
        // A folder that exists but is empty counts as missing. With only LOC05 absent the result
        // is found 34 of total 35, and `missing` holds "LOC05".
        if (sources.list(std::string("GAME/") + name).empty()) check.missing.emplace_back(name);
        else ++check.found;
    }
    check.cabFound = sources.exists("SETUP/DATA1.CAB");
}

}  // namespace qzt
