// The command line: one record of everything a direct or unattended start can
// ask for, and its parser. Without arguments the start menu fills the record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qzt {

struct Options {
    struct TimedClick {
        int frame = 0;
        int x = 0;
        int y = 0;
        bool done = false;

        bool operator==(const TimedClick&) const = default;
    };

    std::vector<std::string> cds;
    std::string common;
    int loc = 1;
    std::string scene = "7A";
    uint32_t mask = 0xFFFF;
    int frames = -1;
    int frameMs = 1;
    int fixedStepMs = 0;  // 0: the game's clock is the wall clock
    std::string dump;
    bool hidden = false;
    bool debug = false;
    std::string exe;
    std::string font;
    int mouseX = -1, mouseY = -1;
    int clickX = -1, clickY = -1;
    std::vector<TimedClick> clickAt;
    int walkX = -1, walkY = -1;
    std::vector<int> items;
    std::string hint;
    int gameLoc = -1;
    int gameScene = 0;
    int gameOrigin = 0;
    bool subtitles = false;
    bool mute = false;
    bool audio3d = false;
    int musicVol = 100, sfxVol = 100, speechVol = 100;
    std::string audioDump;
    bool play = false;
    bool autoLoad = true;
    bool saveOnClose = false;
    std::string saveDir;
    std::string load;
    bool skipIntro = false;
    bool fixWalkJump = false;
    bool showHotspots = false;
    bool fullscreen = false;
    std::string filter;
    std::string crt;
    bool deband = false;
    bool noIntegerScale = false;
    std::string renderer;
    std::string shot;
    std::vector<std::pair<int, std::string>> sdlKeyAt;
    std::vector<int> keyAt;  // (frame, value) pairs; a used pair's frame becomes -1

    bool operator==(const Options&) const = default;
};

inline constexpr std::string_view kUsage =
    "borkwin --cd <Ordner|.iso|.cue> [--cd …] [--common <Ordner>]\n"
    "          [--loc <n>] [--scene <Name>] [--mask <n>]\n"
    "          [--frames <n>] [--frame-ms <n>] [--fixed-step <0-1000 ms>] [--dump <datei.ppm>] [--hidden] [--debug]\n"
    "          [--exe <Borkwin.exe>] [--font <datei.ttf>] [--mouse <x> <y>] [--click <x> <y>]"
    " [--click-at <bild> <x> <y>] [--walk <x> <y>]\n"
    "          [--items <id,id,…>] [--hint <HLP-Name, z. B. 04_006_A>]\n"
    "          [--game <Schauplatz> <Szene> [<Herkunftsszene>] (Intro: --game 40 114)] [--subtitles]\n"
    "          [--mute] [--music-vol <0-100>] [--sfx-vol <0-100>] [--speech-vol <0-100>]\n"
    "          [--audio3d] [--audio-dump <datei.wav>]\n"
    "          [--play] [--auto-load|--no-auto-load] [--save-on-close] [--save-dir <Ordner>]"
    " [--key-at <bild> <vk>]\n"
    "          [--load <spielstand.qzt>] [--skip-intro] [--fix-walk-jump] [--show-hotspots] [--fullscreen]\n"
    "          [--filter <original|smooth|sharp|fsr|xbr|xbrz|hq2x|hq4x|scalefx>] [--crt <off|lottes|geom>]\n"
    "          [--deband] [--no-integer-scale] [--renderer <gl|sdl>] [--shot <fenster.bmp>]"
    " [--sdl-key-at <bild> <alt+f>]\n"
    "Ohne Argumente: Startmenü (Datenquelle, Spielstände, Optionen; docs/LAUNCHER.md)\n";

// Parses argv[1] onwards into options. False is a usage error; options then
// hold what was read up to the error.
bool parseOptions(int argc, const char* const* argv, Options& options);

}  // namespace qzt
