/*
 * Builds a small folder tree on disk in which each file holds one zero byte, and hands its root
 * back.
 */
#include "kit/game_cd_writer.h"

#include "kit/temp_dir.h"

#include <string>

namespace qzt::test {

std::filesystem::path writeGameCd(const std::filesystem::path& folder, std::span<const char* const> gameDirs,
                                  bool withCabinet) {
    static constexpr uint8_t kByte[] = {0};
    // Made up front, so the folder exists even with no names and no cabinet.
    std::filesystem::create_directories(folder);
    for (const char* name : gameDirs) writeHostFile(folder / "GAME" / name / "FILE.TXT", kByte);
    if (withCabinet) writeHostFile(folder / "SETUP" / "DATA1.CAB", kByte);
    return folder;
}

}  // namespace qzt::test
