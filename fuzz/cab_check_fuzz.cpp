// checkCabinet over a damaged cabinet, in memory and from its file, and
// libunshield opening and extracting what the check lets through, with the
// header file the install gives it.
#include "fuzz_support.h"

#include "data/cab_check.h"
#include "data/cab_install.h"
#include "kit/cab_writer.h"

#include <libunshield.h>

#include <string>
#include <system_error>

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    using namespace qzt::test;
    CabContents c;
    c.directories = {"<TARGETDIR>", "<TARGETDIR>\\Common"};
    c.files = {cabFile("Borkwin.exe", 0, "MZ exe"), cabFile("A.TCC", 1, "picture"), cabFile("B.WAV", 9, "sound")};
    c.files.back().invalid = true;
    seeds.add("game", writeCabinetV5(c));
    seeds.add("empty", writeCabinetV5({}));
    std::vector<uint8_t> looped = writeCabinetV5(c);
    addCabListNode(looped, CabList::FileGroups, kCabZeroEntry, true);
    seeds.add("looped-groups", looped);
    c.fileGroups = {{"Programmdateien", 0, 0}, {"Gemeinsame Dateien", 1, 2}};
    c.components = {{"Spiel", {"Programmdateien", "Gemeinsame Dateien"}}};
    seeds.add("installer", writeCabinetV5(c));
    seeds.add("installer-v6", writeCabinetV6(c));
    seeds.add("installer-v4", writeCabinetV6(c, kCabVersion4_159));
    c.files.push_back(cabFile("C.WAV", 1, "sound"));
    c.files.back().linkPrevious = 2;
    c.files.push_back(cabFile("D.WAV", 1, "sound"));
    c.files.back().linkPrevious = 3;
    seeds.add("linked-v6", writeCabinetV6(c));
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool passes = qzt::checkCabinet({data, size}, nullptr);
    // The library opens cabinets by path only.
    const std::filesystem::path folder = qzt::fuzz::scratchDir();
    // Each input starts from an empty folder: what an earlier input extracted
    // must not change what the library does with this one.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry, ec);
    const std::filesystem::path copy = folder / "data1.cab";
    if (!qzt::fuzz::writeScratchFile(copy, {data, size})) return 0;
    // As the install does: the check read from the file, which must judge as
    // the one in memory, and the library given only the header it checked.
    if (qzt::prepareCabinet(copy, nullptr) != passes) __builtin_trap();
    if (!passes) return 0;
    unshield_set_log_level(0);
    Unshield* unshield = unshield_open(copy.c_str());
    if (!unshield) return 0;
    const int total = unshield_file_count(unshield);
    const std::string out = (folder / "out").string();
    for (int index = 0; index < total && index < 16; ++index) {
        if (!unshield_file_is_valid(unshield, index)) continue;
        unshield_file_name(unshield, index);
        unshield_directory_name(unshield, unshield_file_directory(unshield, index));
        unshield_file_save(unshield, index, out.c_str());
    }
    unshield_close(unshield);
    return 0;
}
