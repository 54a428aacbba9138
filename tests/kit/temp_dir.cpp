/*
 * Gives a test its own folder on disk, with helpers to put files, folders and named pipes in it.
 * The constructor creates the folder and keeps its path, the helpers join relative names to that
 * path, and the destructor deletes the whole tree, so returned paths are of use only while the
 * object lives. Both write() forms end in writeHostFile, which also works alone on other paths.
 * Creation and write errors throw, while errors during removal are dropped.
 */
#include "kit/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qzt::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "borkwin-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the writable string, which afterwards holds
    // the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code form reports failure without throwing filesystem_error, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeHostFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path TempDir::write(std::string_view relative, std::span<const uint8_t> bytes) const {
    // Going through u8string makes the name be read as UTF-8.
    const auto target = path_ / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
    writeHostFile(target, bytes);
    return target;
}

std::filesystem::path TempDir::write(std::string_view relative, std::string_view text) const {
    return write(relative, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::filesystem::path TempDir::makeDir(std::string_view relative) const {
    const auto target = path_ / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
    std::filesystem::create_directories(target);
    return target;
}

}  // namespace qzt::test

namespace qzt::test {

std::filesystem::path TempDir::makeFifo(std::string_view relative) const {
    const auto target = path_ / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
    std::filesystem::create_directories(target.parent_path());
    if (mkfifo(target.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    return target;
}

}  // namespace qzt::test
