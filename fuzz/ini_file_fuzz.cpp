// IniFile::parse over any bytes, then every lookup on what it found.
#include "fuzz_support.h"

#include "data/ini_file.h"

#include <string>

namespace {

constexpr size_t kMaxNames = 16;  // sections, and keys of each, looked at: a big file stays quick
// A limit counts one place beyond the longest value, so 1 leaves room for an empty string only.
constexpr size_t kMaxLens[] = {0, 1, 2, 8, 256, 4096};

}  // namespace

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    // Two section names that differ only in case, both with a File key, and a line starting with #
    // beside a real ; comment.
    seeds.add("scene", "[Szene]\r\nName = 7A\r\nLayers=3\r\n; Kommentar\r\n[Layer1]\r\nFile=\"BG 01.TCC\"\r\nDepth=+255\r\n"
                       "Pos=-12 40\r\n[layer1]\r\nFile=x\r\n#kein Kommentar\r\n");
    // 4294967297 is 2^32 + 1, one more than 32 bits can wrap to zero; the quoted values are
    // paired, lone and mismatched.
    seeds.add("odd", "vor dem Abschnitt=1\n[ Abschnitt ] Rest\nohne Gleich\n=leer\nZahl=4294967297\nZ2= 42abc\n"
                     "Q='a'\nQ2=\"\nQ3=\"a'\n[offen\nk=v");
    seeds.add("launcher", "[Launcher]\nSource1=/cd1\nSource3=/cd2.iso\nMusicVolume=150\nFilter=xbr\nCrt=lottes\n");
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qzt::IniFile ini;
    ini.parse({data, size});
    const std::vector<std::string> sections = ini.sections();
    for (size_t s = 0; s < sections.size() && s < kMaxNames; ++s) {
        const std::string& section = sections[s];
        if (!ini.hasSection(section)) __builtin_trap();  // every listed section can be looked up
        const std::vector<std::string> keys = ini.keys(section);
        for (size_t k = 0; k < keys.size() && k < kMaxNames; ++k) {
            // keys() and find() must agree: a name that was listed has to be found again.
            if (!ini.find(section, keys[k])) __builtin_trap();
            for (size_t maxLen : kMaxLens) {
                const std::string value = ini.getString(section, keys[k], "\"def\"", maxLen);
                // Limit 0 is left out because 0 - 1 wraps to the largest size_t and the test would
                // prove nothing. With 8, at most 7 characters may come back.
                if (maxLen != 0 && value.size() > maxLen - 1) __builtin_trap();
            }
            ini.getInt(section, keys[k], -1);
        }
        ini.getInt(section, "", 7);
    }
    // Runs whatever sections the input has, with a single unclosed quote as the default.
    ini.getString("Launcher", "Source1", "'", 4096);
    return 0;
}
