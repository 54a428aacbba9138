// Extraction of the game's Common files and executable from the first CD's
// InstallShield cabinet into an install folder, once, with a marker file.
#pragma once

#include "data/file_system.h"

#include <functional>

namespace qzt {

// Written last, so that an extraction stopped half-way is taken up again.
constexpr std::string_view kInstallMarker = ".qzt-install-ok";

bool installComplete(const std::filesystem::path& folder);
std::string installSubdir(const std::string& groupDir);
bool installFromCab(const FileSystem& fs, const std::filesystem::path& folder, std::string* error,
                    const std::function<void(int done, int total)>& progress);

}  // namespace qzt
