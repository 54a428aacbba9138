// The command-line parser: whole-word options, switches first, values taken
// verbatim from the following arguments.
#include "host/options.h"

#include <climits>
#include <cstdlib>

namespace qzt {

namespace {

// Numbers read like atoi, but saturated instead of undefined when out of range.
int readInt(const char* text, int base) {
    // strtoll stops at the ends of the long long range, so even a 30-digit number arrives here as
    // a value that the two tests below bring back to int. Text without a leading number gives 0:
    // "--loc abc" is location 0 and not a usage error.
    const long long value = std::strtoll(text, nullptr, base);
    if (value < INT_MIN) return INT_MIN;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

int readDecimal(const char* text) { return readInt(text, 10); }

// Base 0 lets the prefix choose the base: 0xFFFF and 65535 are the same mask, and a leading 0
// means octal. Values beyond 32 bits end at UINT32_MAX.
uint32_t readUnsigned(const char* text) {
    const unsigned long long value = std::strtoull(text, nullptr, 0);
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

// The game time of a frame step: more would mix that much sound at every
// step, so a step is at most a second; 0 leaves the game on the wall clock.
constexpr int kMaxFixedStepMs = 1000;

// Stricter than readDecimal: digits only, with no sign, blank or unit. False turns into a usage
// error through the option table, and stepMs is written only on success.
bool readFixedStep(const char* text, int& stepMs) {
    int value = 0;
    const char* at = text;
    for (; *at >= '0' && *at <= '9'; ++at) {
        value = value * 10 + (*at - '0');
        // Tested after every digit, so value cannot overflow however long the text is: it is at
        // most 1000 before the next digit and 10009 after it. "1000" passes, "1001" fails at its
        // last digit.
        if (value > kMaxFixedStepMs) return false;
    }
    // Refuses an empty argument and anything left behind the digits, such as "16ms".
    if (at == text || *at != '\0') return false;
    stepMs = value;
    return true;
}

// Appends a comma-separated list: "3,7,12" adds 3, 7 and 12, and a second --items adds to the
// first. A trailing comma and an empty text are accepted; "3,,4" is refused at the second comma,
// with the 3 already in the list.
bool readItems(const char* text, std::vector<int>& items) {
    const char* at = text;
    while (*at != '\0') {
        char* end = nullptr;
        const long long value = std::strtoll(at, &end, 10);
        // No number was read, so at would stay where it is and the loop would never end.
        if (end == at) return false;
        items.push_back(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value));
        at = end;
        if (*at == ',') ++at;
    }
    return true;
}

// A bare word that sets one flag to a fixed value. Two names may share a member with opposite
// values, as --auto-load and --no-auto-load do; the later one on the command line wins.
struct Switch {
    std::string_view name;
    bool Options::*member;
    bool value;
};

constexpr Switch kSwitches[] = {
    {"--hidden", &Options::hidden, true},
    {"--debug", &Options::debug, true},
    {"--subtitles", &Options::subtitles, true},
    {"--mute", &Options::mute, true},
    {"--audio3d", &Options::audio3d, true},
    {"--play", &Options::play, true},
    {"--auto-load", &Options::autoLoad, true},
    {"--no-auto-load", &Options::autoLoad, false},
    {"--save-on-close", &Options::saveOnClose, true},
    {"--skip-intro", &Options::skipIntro, true},
    {"--fix-walk-jump", &Options::fixWalkJump, true},
    {"--show-hotspots", &Options::showHotspots, true},
    {"--fullscreen", &Options::fullscreen, true},
    {"--deband", &Options::deband, true},
    {"--no-integer-scale", &Options::noIntegerScale, true},
};

// An option with arguments. apply gets a pointer to the first of them and may read count entries,
// which parseOptions has checked to exist; its false ends the parse as a usage error. The lambdas
// below capture nothing, so they convert to plain function pointers.
struct ValueOption {
    std::string_view name;
    int count;  // arguments that must follow
    bool (*apply)(Options& options, const char* const* values);
};

constexpr ValueOption kValueOptions[] = {
    {"--cd", 1, [](Options& o, const char* const* v) { o.cds.emplace_back(v[0]); return true; }},
    {"--common", 1, [](Options& o, const char* const* v) { o.common = v[0]; return true; }},
    {"--loc", 1, [](Options& o, const char* const* v) { o.loc = readDecimal(v[0]); return true; }},
    {"--scene", 1, [](Options& o, const char* const* v) { o.scene = v[0]; return true; }},
    {"--mask", 1, [](Options& o, const char* const* v) { o.mask = readUnsigned(v[0]); return true; }},
    {"--frames", 1, [](Options& o, const char* const* v) { o.frames = readDecimal(v[0]); return true; }},
    {"--frame-ms", 1, [](Options& o, const char* const* v) { o.frameMs = readDecimal(v[0]); return true; }},
    {"--fixed-step", 1, [](Options& o, const char* const* v) { return readFixedStep(v[0], o.fixedStepMs); }},
    {"--dump", 1, [](Options& o, const char* const* v) { o.dump = v[0]; return true; }},
    {"--exe", 1, [](Options& o, const char* const* v) { o.exe = v[0]; return true; }},
    {"--font", 1, [](Options& o, const char* const* v) { o.font = v[0]; return true; }},
    {"--mouse", 2,
     [](Options& o, const char* const* v) {
         o.mouseX = readDecimal(v[0]);
         o.mouseY = readDecimal(v[1]);
         return true;
     }},
    {"--click", 2,
     [](Options& o, const char* const* v) {
         o.clickX = readDecimal(v[0]);
         o.clickY = readDecimal(v[1]);
         return true;
     }},
    {"--click-at", 3,
     [](Options& o, const char* const* v) {
         o.clickAt.push_back({readDecimal(v[0]), readDecimal(v[1]), readDecimal(v[2]), false});
         return true;
     }},
    {"--walk", 2,
     [](Options& o, const char* const* v) {
         o.walkX = readDecimal(v[0]);
         o.walkY = readDecimal(v[1]);
         return true;
     }},
    {"--items", 1, [](Options& o, const char* const* v) { return readItems(v[0], o.items); }},
    {"--hint", 1, [](Options& o, const char* const* v) { o.hint = v[0]; return true; }},
    // The optional origin scene is taken by the loop below.
    {"--game", 2,
     [](Options& o, const char* const* v) {
         o.gameLoc = readDecimal(v[0]);
         o.gameScene = readDecimal(v[1]);
         // Set back here so that a second --game without an origin does not keep the first one's.
         o.gameOrigin = 0;
         return true;
     }},
    {"--music-vol", 1, [](Options& o, const char* const* v) { o.musicVol = readDecimal(v[0]); return true; }},
    {"--sfx-vol", 1, [](Options& o, const char* const* v) { o.sfxVol = readDecimal(v[0]); return true; }},
    {"--speech-vol", 1, [](Options& o, const char* const* v) { o.speechVol = readDecimal(v[0]); return true; }},
    {"--audio-dump", 1, [](Options& o, const char* const* v) { o.audioDump = v[0]; return true; }},
    {"--save-dir", 1, [](Options& o, const char* const* v) { o.saveDir = v[0]; return true; }},
    {"--key-at", 2,
     [](Options& o, const char* const* v) {
         o.keyAt.push_back(readDecimal(v[0]));
         o.keyAt.push_back(readInt(v[1], 0));  // 0x70 and 112 are the same key
         return true;
     }},
    {"--load", 1, [](Options& o, const char* const* v) { o.load = v[0]; return true; }},
    {"--filter", 1, [](Options& o, const char* const* v) { o.filter = v[0]; return true; }},
    {"--crt", 1, [](Options& o, const char* const* v) { o.crt = v[0]; return true; }},
    {"--renderer", 1, [](Options& o, const char* const* v) { o.renderer = v[0]; return true; }},
    {"--shot", 1, [](Options& o, const char* const* v) { o.shot = v[0]; return true; }},
    {"--sdl-key-at", 2,
     [](Options& o, const char* const* v) {
         o.sdlKeyAt.emplace_back(readDecimal(v[0]), v[1]);
         return true;
     }},
};

// 15 switches and 30 value options. A new or removed entry stops the build until the total is
// changed with it.
static_assert(std::size(kSwitches) + std::size(kValueOptions) == 45);

const Switch* findSwitch(std::string_view name) {
    for (const Switch& s : kSwitches)
        if (s.name == name) return &s;
    return nullptr;
}

const ValueOption* findValueOption(std::string_view name) {
    for (const ValueOption& v : kValueOptions)
        if (v.name == name) return &v;
    return nullptr;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Looks a word up among the switches, then among the options with arguments; an unknown word is an
// error. i stands on the option's name until its arguments are consumed.
bool parseOptions(int argc, const char* const* argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (const Switch* s = findSwitch(name)) {
            options.*(s->member) = s->value;
            continue;
        }
        const ValueOption* option = findValueOption(name);
        // argc - 1 - i is the number of arguments after the name. For "--mouse 10" at the end that
        // is 1, less than the 2 needed, so apply never reads past the end of argv.
        if (!option || argc - 1 - i < option->count) return false;
        if (!option->apply(options, argv + i + 1)) return false;
        i += option->count;
        // i now stands on the last argument taken. In "--game 40 114 7" that is 114, and the 7
        // after it becomes the origin scene; in "--game 40 114 --mute" the next word starts with
        // no digit and is left for the next turn.
        if (name == "--game" && i + 1 < argc && isDigit(argv[i + 1][0])) {
            options.gameOrigin = readDecimal(argv[i + 1]);
            ++i;
        }
    }
    // Well-formed options are not enough: without at least one --cd the command line counts as a
    // usage error.
    return !options.cds.empty();
}

}  // namespace qzt
