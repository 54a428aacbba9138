/*
 * Makes AVI fixtures by running ffmpeg as a child process in a temporary folder and reading the
 * result back. makeAvi turns its options into an argument list, joins that list into a key and
 * asks the film cache for it; on a miss it runs ffmpeg and hands the bytes to the cache.
 * numberedColour repeats in C++ the colour formula that makeAvi gives to ffmpeg's geq filter, so
 * the two have to change together. setAviFrameSize works on finished bytes in memory and needs
 * neither ffmpeg nor the cache.
 */
#include "kit/avi_writer.h"

#include "kit/temp_dir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace qzt::test {

namespace {

// A file that cannot be opened gives an empty vector instead of an exception; keptFilm takes that
// as a film not yet made.
std::vector<uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void runFfmpeg(const std::vector<std::string>& args, const std::filesystem::path& log) {
    std::vector<std::string> store{"ffmpeg", "-nostdin", "-v", "error", "-y"};
    store.insert(store.end(), args.begin(), args.end());
    // The pointers lead into the strings of store, so store must not change from here until the
    // child has been spawned.
    std::vector<char*> argv;
    for (auto& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("ffmpeg cannot be started");
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal is
    // caught by the first test.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const auto message = readAll(log);
        throw std::runtime_error("ffmpeg failed: " + std::string(message.begin(), message.end()));
    }
}

// ffmpeg takes a tenth of a second and more per film, and every test process
// would make the same films again: they are kept in a folder of the build
// tree by their arguments, which stand in the file's first line.
#ifdef BORKWIN_FILM_CACHE
std::filesystem::path filmPath(const std::string& key) {
    // 64-bit FNV-1a, which gives the same name in every process. Two keys with one hash share a
    // file name; the key in the first line tells them apart.
    uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : key) hash = (hash ^ uint8_t(c)) * 0x100000001b3u;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.avi", static_cast<unsigned long long>(hash));
    return std::filesystem::path(BORKWIN_FILM_CACHE) / name;
}

std::optional<std::vector<uint8_t>> keptFilm(const std::string& key) {
    std::vector<uint8_t> bytes = readAll(filmPath(key));
    const size_t head = key.size() + 1;
    // The length is tested first, which keeps the comparison and the newline's index in range; a
    // file with a key but no film after it counts as a miss.
    if (bytes.size() <= head || !std::equal(key.begin(), key.end(), bytes.begin()) || bytes[key.size()] != '\n')
        return std::nullopt;
    bytes.erase(bytes.begin(), bytes.begin() + ptrdiff_t(head));
    return bytes;
}

// Written beside and renamed, so that a process that reads it at the same
// time sees the whole file or none; a folder that cannot be written keeps nothing.
void keepFilm(const std::string& key, const std::vector<uint8_t>& bytes) {
    std::error_code error;
    const std::filesystem::path path = filmPath(key);
    std::filesystem::create_directories(path.parent_path(), error);
    // The process id keeps two writers of the same film off each other's part file, and the shared
    // folder lets rename replace the target in one step.
    const std::filesystem::path part = path.string() + "." + std::to_string(getpid()) + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << key << '\n';
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(part, error);
            return;
        }
    }
    std::filesystem::rename(part, path, error);
    if (error) std::filesystem::remove(part, error);
}
#else
std::optional<std::vector<uint8_t>> keptFilm(const std::string&) { return std::nullopt; }
void keepFilm(const std::string&, const std::vector<uint8_t>&) {}
#endif

}  // namespace

// With the default step, frame 20 has red 320 mod 256 = 64. Frames from a lossy codec come only
// near these values.
Rgb numberedColour(int n, int x, int y, int redStep) {
    return {static_cast<uint8_t>(n * redStep % 256), static_cast<uint8_t>(y * 4 % 256), static_cast<uint8_t>(x * 4 % 256)};
}

std::vector<uint8_t> makeAvi(const AviOptions& options) {
    TempDir dir;
    const double seconds = double(options.frames) / options.fps;
    std::vector<std::string> args;
    if (options.audioOnly) {
        args = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:d=" + std::to_string(seconds),
                "-c:a", "pcm_s16le"};
    } else {
        std::ostringstream source;
        source << (options.testCard ? "testsrc2=" : "color=c=black:") << "s=" << options.width << "x" << options.height
               << ":r=" << options.fps;
        // solid wins over testCard, since geq repaints the card's pixels; the int casts make the
        // stream print numbers, not characters.
        if (options.solid)
            source << ",format=gbrp,geq=r='" << int(options.solid->r) << "':g='" << int(options.solid->g) << "':b='"
                   << int(options.solid->b) << "'";
        else if (!options.testCard)
            source << ",format=gbrp,geq=r='mod(N*" << options.redStep << ",256)':g='mod(Y*4,256)':b='mod(X*4,256)'";
        // timing counts in frames: dividing by FRAME_RATE gives seconds and by TB gives timestamp
        // ticks, so N*2 at 25 fps shows frame 3 at 6/25 = 0.24 s.
        if (!options.timing.empty()) source << ",setpts='(" << options.timing << ")/FRAME_RATE/TB'";
        args = {"-f", "lavfi", "-i", source.str()};
        if (options.withAudio) {
            args.insert(args.end(), {"-f", "lavfi", "-i",
                                     "sine=frequency=440:sample_rate=22050:d=" + std::to_string(seconds)});
        }
        args.insert(args.end(), {"-frames:v", std::to_string(options.frames), "-c:v", options.codec});
        if (options.codec == "rawvideo") args.insert(args.end(), {"-pix_fmt", "bgr24"});
        if (options.codec == "mjpeg") args.insert(args.end(), {"-pix_fmt", "yuvj420p", "-q:v", "2"});
        if (options.codec == "mpeg4") args.insert(args.end(), {"-q:v", "2"});
        if (options.keyFrameInterval > 0) args.insert(args.end(), {"-g", std::to_string(options.keyFrameInterval)});
        if (!options.timing.empty()) args.insert(args.end(), {"-fps_mode", "passthrough", "-r", std::to_string(options.fps)});
        if (options.withAudio) args.insert(args.end(), {"-c:a", "pcm_s16le"});
    }
    // The key is built before the output path is added, because the temporary folder's name
    // differs from call to call and would defeat the cache.
    std::string key;
    for (const std::string& a : args) key += a + ' ';
    if (auto kept = keptFilm(key)) return *std::move(kept);
    const auto out = dir / "out.avi";
    args.insert(args.end(), {"-f", "avi", out.string()});
    runFfmpeg(args, dir / "ffmpeg.log");
    std::vector<uint8_t> bytes = readAll(out);
    keepFilm(key, bytes);
    return bytes;
}

namespace {

void patchLe32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(uint32_t(value) >> (8 * i));
}

bool tagAt(const std::vector<uint8_t>& bytes, size_t at, const char* tag) {
    return at + 4 <= bytes.size() && std::equal(tag, tag + 4, bytes.begin() + ptrdiff_t(at));
}

}  // namespace

void setAviFrameSize(std::vector<uint8_t>& avi, int width, int height) {
    // The main header has the size at 32 and 36 bytes into its data; a video
    // stream's format (after its "strh" of type "vids") is a bitmap header
    // with the size at 4 and 8.
    bool video = false;
    // Tags are searched at every byte offset instead of walking the chunks; at + 8 skips a tag and
    // its size. The search ends at movi so that frame data that happens to look like a tag is left
    // alone.
    for (size_t at = 0; at + 8 <= avi.size(); ++at) {
        if (tagAt(avi, at, "avih")) {
            patchLe32(avi, at + 8 + 32, width);
            patchLe32(avi, at + 8 + 36, height);
        } else if (tagAt(avi, at, "strh")) {
            video = tagAt(avi, at + 8, "vids");
        } else if (tagAt(avi, at, "strf") && video) {
            patchLe32(avi, at + 8 + 4, width);
            patchLe32(avi, at + 8 + 8, height);
            video = false;
        } else if (tagAt(avi, at, "movi")) {
            break;
        }
    }
}

}  // namespace qzt::test
