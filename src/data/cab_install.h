// Extraction of the game's Common files and executable from the first CD's
// InstallShield cabinet into an install folder, once, with a marker file.
#pragma once

#include "data/file_system.h"

#include <functional>

namespace qzt {

// Written last, so that an extraction stopped half-way is taken up again.
constexpr std::string_view kInstallMarker = ".qzt-install-ok";

bool installComplete(const std::filesystem::path& folder);
// Checks a cabinet copied to the host and writes the part of it that the
// library reads into memory beside it as its header file ("DATA1.HDR"), so
// that opening it takes only that part and not the whole cabinet.
bool prepareCabinet(const std::filesystem::path& copy, std::string* error);
std::string installSubdir(const std::string& groupDir);
// progress counts the files unpacked; copyProgress, before it, the bytes of
// the cabinet copied from the CD, which takes long from a drive.
bool installFromCab(const FileSystem& fs, const std::filesystem::path& folder, std::string* error,
                    const std::function<void(int done, int total)>& progress,
                    const std::function<void(uint64_t copied, uint64_t size)>& copyProgress = {});

}  // namespace qzt
