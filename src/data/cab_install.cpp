// Copies SETUP/DATA1.CAB from the mounted CDs into a work folder and unpacks
// it with libunshield, which only opens cabinets that are host files. The
// library reads a cabinet's header file whole into memory, and without one
// the whole cabinet: the copy gets a header file beside it.
#include "data/cab_install.h"

#include "data/cab_check.h"
#include "data/host_file.h"

#include <libunshield.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>

namespace qzt {

namespace {

constexpr std::string_view kCabinet = "SETUP/DATA1.CAB";

// libunshield finds the volume number after the last "/", so it must see
// forward slashes on every host.
std::string unshieldPath(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// A cabinet's file names are joined to the install folder: anything that
// could name a place outside it (separators, drive letters, dot names) is
// not extracted.
bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos;
}

// The files and folders one extraction made. Unless kept, they go when the
// extraction ends, the work folder always; folders only when nothing else
// has come into them.
struct ExtractionTrail {
    explicit ExtractionTrail(std::filesystem::path workFolder) : work(std::move(workFolder)) {}
    ~ExtractionTrail() {
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
        if (kept) return;
        // Only files: a folder of a file's name was in the way, not written.
        for (const std::filesystem::path& file : files)
            if (hostFileKind(file) == HostFileKind::kRegular) std::filesystem::remove(file, ec);
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) std::filesystem::remove(*folder, ec);
    }
    ExtractionTrail(const ExtractionTrail&) = delete;
    ExtractionTrail& operator=(const ExtractionTrail&) = delete;

    void makeFolder(const std::filesystem::path& folder) {
        std::error_code ec;
        if (std::filesystem::exists(folder, ec) || ec) return;
        std::filesystem::create_directories(folder, ec);
        if (!ec) folders.push_back(folder);
    }
    void keep() { kept = true; }

    std::filesystem::path work;
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> folders;
    bool kept = false;
};

}  // namespace

bool prepareCabinet(const std::filesystem::path& copy, std::string* error) {
    std::string damage;
    const std::optional<uint64_t> headerBytes = checkCabinetFile(copy, &damage);
    if (!headerBytes) {
        if (error) *error = "DATA1.CAB beschädigt: " + damage;
        return false;
    }
    std::filesystem::path header = copy;
    header.replace_extension(copy.extension() == ".CAB" ? ".HDR" : ".hdr");
    HostFile in;
    std::ofstream out(header, std::ios::binary | std::ios::trunc);
    std::vector<uint8_t> piece(kReadPieceBytes);
    bool read = in.open(copy, nullptr);
    for (uint64_t at = 0; read && out && at < *headerBytes; at += piece.size()) {
        piece.resize(static_cast<size_t>(std::min<uint64_t>(piece.size(), *headerBytes - at)));
        read = in.readAt(at, piece.data(), piece.size());
        if (read) out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    }
    out.close();
    if (!read || !out) {
        if (error) *error = "Schreiben von " + pathToUtf8(header) + " fehlgeschlagen";
        return false;
    }
    return true;
}

bool installComplete(const std::filesystem::path& folder) {
    // No folder would mean the working folder; a marker that is no file was
    // not written by an extraction.
    if (folder.empty() || hostFileKind(folder / kInstallMarker) != HostFileKind::kRegular) return false;
    std::error_code ec;
    const bool common = std::filesystem::is_directory(folder / "Common", ec);
    return !ec && common;
}

std::string installSubdir(const std::string& groupDir) {
    std::string dir = groupDir;
    for (char& c : dir)
        if (c == '\\') c = '/';
    const size_t slash = dir.rfind('/');
    const std::string last = slash == std::string::npos ? dir : dir.substr(slash + 1);
    return toUpperAscii(last) == "COMMON" ? "Common" : "";
}

bool installFromCab(const FileSystem& fs, const std::filesystem::path& folder, std::string* error,
                    const std::function<void(int done, int total)>& progress,
                    const std::function<void(uint64_t copied, uint64_t size)>& copyProgress) {
    auto fail = [error](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("Ordner " + pathToUtf8(folder) + ": " + hostErrorText(ec.value()));
    std::filesystem::remove(folder / kInstallMarker, ec);

    if (!fs.exists(kCabinet)) return fail("SETUP/DATA1.CAB nicht gefunden (CD1 angeben)");

    const std::filesystem::path work = folder / ".cab";
    const std::filesystem::path copy = work / "DATA1.CAB";
    // What this run made, so that a failure takes it away again: a half
    // extraction on a full disk must not stay behind.
    ExtractionTrail trail(work);
    std::filesystem::create_directories(work, ec);
    // Read and written piece by piece, so that the copy can show how far it
    // has got and holds no more than a piece in memory.
    {
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        uint64_t copied = 0;
        const bool read = fs.readPieces(kCabinet, [&](std::span<const uint8_t> piece, uint64_t size) {
            copied += piece.size();
            out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
            if (copyProgress && out) copyProgress(copied, size);
            return static_cast<bool>(out);
        });
        out.close();
        if (!out) return fail("Schreiben von " + pathToUtf8(copy) + " fehlgeschlagen");
        // A cut-off image still lists the cabinet; only its bytes are gone.
        if (!read) return fail("SETUP/DATA1.CAB nicht lesbar: Lesefehler, Abbild beschädigt?");
    }
    if (!prepareCabinet(copy, error)) return false;

    unshield_set_log_level(0);
    Unshield* unshield = unshield_open(unshieldPath(copy).c_str());
    if (!unshield) return fail("DATA1.CAB lässt sich nicht öffnen (libunshield)");

    const int total = unshield_file_count(unshield);
    int done = 0;
    for (int index = 0; index < total; ++index) {
        if (!unshield_file_is_valid(unshield, index)) continue;
        const char* name = unshield_file_name(unshield, index);
        const char* directory = unshield_directory_name(unshield, unshield_file_directory(unshield, index));
        if (!name || !isPlainFileName(name)) continue;
        const std::filesystem::path target = folder / installSubdir(directory ? directory : "");
        trail.makeFolder(target);
        const std::string targetFile = unshieldPath(target) + "/" + name;
        trail.files.push_back(target / name);
        if (!unshield_file_save(unshield, index, targetFile.c_str())) {
            const std::string failed = name;
            unshield_close(unshield);
            return fail("Entpacken von " + failed + " fehlgeschlagen");
        }
        ++done;
        if (progress) progress(done, total);
    }
    unshield_close(unshield);
    std::filesystem::remove_all(work, ec);

    const bool exe = std::filesystem::exists(folder / "Borkwin.exe", ec);
    const bool common = std::filesystem::is_directory(folder / "Common", ec);
    if (!exe || !common) return fail("DATA1.CAB enthielt nicht Borkwin.exe und Common/");

    const std::string count = std::to_string(done) + "\n";
    std::string reason;
    if (!writeFileReplacing(folder / kInstallMarker,
                            std::span(reinterpret_cast<const uint8_t*>(count.data()), count.size()), &reason))
        return fail("Markierung nicht geschrieben: " + reason);
    trail.keep();
    return true;
}

}  // namespace qzt
