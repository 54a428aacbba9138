// The console and log-file layer. A terminal, pipe or file on standard output
// counts as the console; only a closed standard output sends both streams into
// "borkwin-log.txt", so that a start from a desktop loses nothing.
#include "host/platform.h"

#include "game/box_text.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif
// The sanitizers bring allocators of their own, which glibc's heap does not serve.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QZT_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QZT_OWN_ALLOCATOR 1
#endif
#endif

namespace qzt {

namespace {

std::string g_log;
bool g_console = false;
bool g_hidden = false;

constexpr size_t kLogTailBytes = 3000;

// The boxes' fonts are not the program's to measure: a character is taken as
// 10 pixels, more than they draw but for the widest letters, and the box
// keeps clear of the window's and the screen's edges with its margins and
// frame. A very wide window still gets lines short enough to read.
constexpr int kBoxCharPx = 10;
constexpr int kBoxFramePx = 80;
constexpr int kRoomWithoutWindowPx = 640;
constexpr size_t kMaxBoxColumns = 100;

bool hasOutputHandle() {
    struct stat info;
    return fstat(STDOUT_FILENO, &info) == 0;
}

// Without a display server a message box could only fail or, through some
// fallback, wait for nobody; an unattended run must end.
bool hasDisplay() {
#if defined(_WIN32) || defined(__APPLE__)
    return true;
#else
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
#endif
}

// Every room frees pictures, films and sound of the sizes the next one takes
// again. glibc would hand each freed picture back to the system and map
// fresh zeroed pages for the next, which costs far more than reuse; kept in
// the process, the memory of one room serves the next.
//
// The first touch of every fresh page costs a fault, and in a virtual
// machine a dear one: the window's framebuffer, the screens and the first
// room's pictures took about 2,700 of them, half the time to the first
// frame. The heap's first 24 MB are therefore taken once and marked for
// huge pages before anything uses them, so that they fault in 2 MB at a
// time; start-up and the rooms after it take most of their memory there.
void keepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#if defined(MADV_HUGEPAGE) && !defined(QZT_OWN_ALLOCATOR)
    constexpr uintptr_t kReserve = 24 << 20, kHugePage = 2 << 20;  // below the mmap threshold: heap memory
    if (void* block = std::malloc(kReserve)) {
        const uintptr_t begin = (uintptr_t(block) + kHugePage - 1) & ~(kHugePage - 1);
        const uintptr_t end = (uintptr_t(block) + kReserve) & ~(kHugePage - 1);
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
        std::free(block);
    }
#endif
#endif
}

// A closing terminal hangs up on the program. That is its player's end as
// much as SIGTERM is, so it goes the same way: SDL turns SIGTERM into its
// quit, and the game saves on close. Where the hang-up is ignored (nohup),
// it stays ignored.
void hangUpAsTerminate(int) {
    const int saved = errno;
    raise(SIGTERM);
    errno = saved;
}

void treatHangUpAsTerminate() {
    struct sigaction action {};
    if (sigaction(SIGHUP, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) return;
    action.sa_handler = hangUpAsTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

std::string userDataFolder() {
    char* pref = SDL_GetPrefPath(nullptr, "BorkwinNativ");
    if (!pref) return {};
    std::string folder = pref;
    SDL_free(pref);
    return folder;
}

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

void platformInit() {
    keepFreedMemory();
    treatHangUpAsTerminate();
    if (hasOutputHandle()) {
        g_console = true;
        return;
    }
    const std::string folder = userDataFolder();
    if (folder.empty()) return;
    g_log = folder + "borkwin-log.txt";
    if (!std::freopen(g_log.c_str(), "w", stdout)) {
        g_log.clear();
        return;
    }
    dup2(fileno(stdout), fileno(stderr));
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

void platformSetHidden(bool hidden) { g_hidden = hidden; }

size_t boxColumns(SDL_Window* window) {
    int room = 0;
    SDL_Rect usable{};
    const SDL_DisplayID display = window ? SDL_GetDisplayForWindow(window) : SDL_GetPrimaryDisplay();
    if (display && SDL_GetDisplayUsableBounds(display, &usable) && usable.w > 0) room = usable.w;
    int width = 0, height = 0;
    if (window && SDL_GetWindowSize(window, &width, &height) && width > 0)
        room = room > 0 ? std::min(room, width) : width;
    if (room <= 0) room = kRoomWithoutWindowPx;
    return std::min(kMaxBoxColumns, static_cast<size_t>(std::max(0, room - kBoxFramePx) / kBoxCharPx));
}

std::string failureMessage(const std::string& logPath, size_t columns) {
    std::string message = "Borkwin (Port) wurde mit Fehler beendet.";
    if (logPath.empty()) return message;
    // Cut by bytes: the tail may begin inside a UTF-8 sequence. A long debug
    // run's log can be large, so only the tail is read.
    std::string log;
    if (std::ifstream in(pathFromUtf8(logPath), std::ios::binary | std::ios::ate); in) {
        const std::streamoff size = in.tellg();
        if (size > 0) {
            const std::streamoff start = size > std::streamoff(kLogTailBytes) ? size - std::streamoff(kLogTailBytes) : 0;
            log.resize(static_cast<size_t>(size - start));
            in.seekg(start);
            in.read(log.data(), static_cast<std::streamsize>(log.size()));
            log.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
        }
    }
    message += "\n\n";
    message += log;
    message += "\nProtokoll: ";
    message += logPath;
    BoxText box;
    box.lines = std::move(message);
    return fitBoxText(box, columns);
}

void platformExit(int code) {
    if (code == 0 || g_console) return;
    if (!g_log.empty()) std::fflush(stdout);
    if (g_hidden || !hasDisplay()) return;
    // The run has shut SDL down: its screen is asked for once more, for the
    // box's width alone.
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO);
    const size_t columns = boxColumns(nullptr);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const std::string message = failureMessage(g_log, columns);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Borkwin", message.c_str(), nullptr);
}

}  // namespace qzt
