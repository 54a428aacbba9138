/*
 * Checks on temporary folders what the host-file functions promise: which sizes may be read whole,
 * and what writeFileReplacing leaves on disk when it succeeds, fails or runs in parallel. The
 * write tests put a first content in place, write again, then read the path back and count the
 * entries of the folder. That count is how a leftover temporary file shows, so each write test
 * works in a TempDir of its own.
 */
#include "data/host_file.h"

#include "kit/byte_writer.h"
#include "kit/file_size_limit.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <sys/stat.h>
#include <thread>

namespace qzt::host_file_test {
namespace {

using test::TempDir;

using test::bytesOf;

// The braces become an end iterator, as std::distance takes its type from the first argument. A
// subfolder counts as one entry and is not entered.
size_t entriesIn(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// The temporary folders lie on the disk, where a folder opened as a file
// reports a size of 2^63 - 1; tmpfs reports another, so the size rule is
// checked on its own (see also ReadFile.OnlyRegularFilesAreRead).
TEST(HostFile, SizesThatCannotBeRead) {
    constexpr int64_t kFolderOnDisk = INT64_MAX;
    const struct {
        HostFileKind kind;
        int64_t size;
        std::optional<size_t> result;
    } cases[] = {
        {HostFileKind::kRegular, 0, 0},
        {HostFileKind::kRegular, 17122, 17122},
        {HostFileKind::kRegular, int64_t(kMaxWholeFileBytes), size_t(kMaxWholeFileBytes)},
        {HostFileKind::kRegular, int64_t(kMaxWholeFileBytes) + 1, std::nullopt},
        {HostFileKind::kRegular, kFolderOnDisk, std::nullopt},
        {HostFileKind::kRegular, -1, std::nullopt},
        {HostFileKind::kFolder, kFolderOnDisk, std::nullopt},
        {HostFileKind::kFolder, 4096, std::nullopt},
        {HostFileKind::kOther, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wholeFileSize(c.kind, c.size), c.result) << static_cast<int>(c.kind) << " " << c.size;
}

TEST(WriteFileReplacing, ReplacesWholeAndKeepsWhoMayRead) {
    TempDir dir;
    const auto path = dir / "SaveGame00.qzt";
    ASSERT_TRUE(writeFileReplacing(path, bytesOf("alt"), nullptr));
    // Set between the two writes, so the second one has to hand the mode on to whatever file ends
    // up at the path.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(writeFileReplacing(path, bytesOf("neu und länger"), &error)) << error;
    EXPECT_EQ(readFile(path), bytesOf("neu und länger"));
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type that st_mode also holds and keeps the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(WriteFileReplacing, FailuresKeepTheOldFileAndSayWhy) {
    TempDir dir;
    const auto kept = dir.write("kept.qzt", "alt");
    dir.makeDir("folder.qzt/inside");
    const std::vector<uint8_t> big(4096, 7);
    const struct {
        std::filesystem::path path;
        uint64_t sizeLimit;  // 0: none
        std::string error;
    } cases[] = {
        {dir / "folder.qzt", 0,
         "Umbenennen nach " + pathToUtf8(dir / "folder.qzt") + " fehlgeschlagen: ist ein Ordner"},
        {dir / "fehlt/x.qzt", 0, "Datei " + pathToUtf8(dir / "fehlt/x.qzt") + " nicht anlegbar: nicht vorhanden"},
        {kept, 64, "Schreiben von " + pathToUtf8(kept) + " fehlgeschlagen: Datei zu groß"},
    };
    for (const auto& c : cases) {
        std::string error;
        bool written = true;
        {
            // The limit lasts for this block alone: it is gone before the checks run and before
            // the next case writes. One case sets it, to 64 bytes against the 4096 of big.
            std::optional<test::ScopedFileSizeLimit> full;
            if (c.sizeLimit) full.emplace(c.sizeLimit);
            written = writeFileReplacing(c.path, big, &error);
        }
        EXPECT_FALSE(written) << c.path;
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(readFile(kept), bytesOf("alt"));
    // These are kept.qzt and folder.qzt: neither a temporary file nor the missing folder fehlt was
    // left behind.
    EXPECT_EQ(entriesIn(dir.path()), 2u);
    EXPECT_EQ(entriesIn(dir / "folder.qzt"), 1u);
}

// Two instances saving into one slot while a third reads it: every read
// sees one whole file, and no write fails for another's temporary file.
TEST(WriteFileReplacing, ConcurrentWritersAndReadersSeeWholeFiles) {
    TempDir dir;
    const auto path = dir / "SaveGame00.qzt";
    constexpr int kWriters = 3, kWrites = 80;
    std::vector<std::vector<uint8_t>> contents;
    // Each writer has its own length and fill byte (17122 times 1, 17222 times 2, 17322 times 3),
    // so a cut or mixed file equals none of them.
    for (int w = 0; w < kWriters; ++w) contents.emplace_back(17122 + w * 100, static_cast<uint8_t>(w + 1));
    // The file has to exist before the reader starts, or an early read would find nothing and
    // count as bad.
    ASSERT_TRUE(writeFileReplacing(path, contents[0], nullptr));
    std::atomic<int> failedWrites{0}, badReads{0}, writersLeft{kWriters};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < kWrites; ++i)
                if (!writeFileReplacing(path, contents[w], nullptr)) ++failedWrites;
            --writersLeft;
        });
    threads.emplace_back([&] {
        // The reader ends with the last writer, or after 3000 reads if that comes first.
        for (int i = 0; i < 3000 && writersLeft.load() > 0; ++i) {
            const auto bytes = readFile(path);
            if (!bytes || std::find(contents.begin(), contents.end(), *bytes) == contents.end()) ++badReads;
        }
    });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failedWrites.load(), 0);
    EXPECT_EQ(badReads.load(), 0);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

}  // namespace
}  // namespace qzt::host_file_test
