/*
 * Starts a program as a child process, collects what it writes to standard output and standard
 * error, and turns its end into an exit code. runBorkwin only puts the game's usual options and
 * environment together and leaves the work to runProgram, which prepares all strings, forks,
 * drains both pipes until they close or time runs out, and then reaps the child. The other
 * functions help to judge a run: they find the binary, decode a save, count notes and add up
 * processor time.
 */
#include "kit/run_program.h"

#include "data/file_system.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace qzt::test {

std::optional<SaveFile> readSavedGame(const std::filesystem::path& path, std::string& error) {
    const auto bytes = readFile(path, &error);
    SaveFile file;
    if (!bytes || !decodeSave(*bytes, file, &error)) return std::nullopt;
    return file;
}

// A path fixed at build time wins over the environment variable. The bare name is the last resort
// and is not searched for in PATH, because execve takes it as a relative path.
std::filesystem::path programPath() {
#ifdef BORKWIN_BINARY
    return BORKWIN_BINARY;
#else
    if (const char* p = std::getenv("BORKWIN_BINARY")) return p;
    return "borkwin";
#endif
}

// Children count only once they have been waited for, so the cost of one run is the difference
// between a call before and one after it.
double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// If the pipes or the fork fail, the result keeps exit code -1 and empty output.
ProgramResult runProgram(const std::vector<std::string>& args, const ProgramOptions& options) {
    ProgramResult result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;

    std::vector<std::string> envStore;
    // The "=" is part of the comparison, so replacing DISPLAY leaves a variable such as DISPLAY_X
    // alone.
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const auto& [k, v] : options.env)
            if (entry.compare(0, k.size() + 1, k + "=") == 0) replaced = true;
        if (!replaced) envStore.push_back(entry);
    }
    for (const auto& [k, v] : options.env) envStore.push_back(k + "=" + v);
    std::vector<char*> envp;
    // The pointers lead into the strings of envStore, which must not grow from here on.
    for (auto& s : envStore) envp.push_back(s.data());
    envp.push_back(nullptr);

    const std::string binary = (options.binary.empty() ? programPath() : options.binary).string();
    std::vector<std::string> argStore{binary};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStore) argv.push_back(s.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    // The child leaves with _exit so that it does not flush output buffers copied from the parent;
    // 127 stands for a failed start.
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        if (options.closeStdout) close(1); else dup2(outPipe[1], 1);
        if (options.closeStderr) close(2); else dup2(errPipe[1], 2);
        close(outPipe[0]); close(outPipe[1]); close(errPipe[0]); close(errPipe[1]);
        if (!options.workingDir.empty() && chdir(options.workingDir.c_str()) != 0) _exit(127);
        // A test run started in the background or under nohup ignores the
        // signal, and the program would keep ignoring it.
        if (!options.terminateOn.empty()) signal(options.terminateSignal, SIG_DFL);
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // The parent has to give up its write ends, or its reads would never see the end of the
    // output.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }

    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    bool terminated = false;
    char buffer[4096];
    // Both pipes are read in turn so that the child cannot block on a full one. The 250 ms wait
    // lets the time limit be checked even when the child is silent.
    while (open > 0) {
        if (poll(fds, 2, 250) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // A hang-up counts as readable too, since the end of a stream may come without data;
            // the read then returns 0 and the pipe is closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
        // Searches everything received so far, so a text split over two reads is found; the flag
        // keeps the signal to one.
        if (!terminated && !options.terminateOn.empty() && result.err.find(options.terminateOn) != std::string::npos) {
            kill(pid, options.terminateSignal);
            terminated = true;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Whole seconds are compared: a limit of 60 trips when the difference reaches 61.
        if (now.tv_sec - start.tv_sec > options.timeoutSeconds) {
            kill(pid, SIGKILL);
            break;
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    // A run on the game's clock can play its last frames before the signal
    // comes; SDL, shut down by then, has given it back its default action
    // (a hang-up is a SIGTERM by then).
    else if (terminated && WIFSIGNALED(status) && (WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGINT))
        result.exitCode = 0;
    return result;
}

// The standard options go before the test's arguments, so that a later one can override them.
ProgramResult runBorkwin(const GameRun& run, std::vector<std::string> args, ProgramOptions options) {
    std::vector<std::string> front;
    auto path = [&](const char* option, const std::filesystem::path& value) {
        if (!value.empty()) front.insert(front.end(), {option, pathToUtf8(value)});
    };
    path("--cd", run.cd);
    path("--common", run.common);
    path("--save-dir", run.saveDir);
    front.insert(front.end(), {"--hidden", "--renderer", "sdl"});
    if (run.mute) front.push_back("--mute");
    front.insert(front.end(), kFixedStep.begin(), kFixedStep.end());
    args.insert(args.begin(), front.begin(), front.end());
    // Without a display of its own the run must not find the desktop's.
    options.env.insert(options.env.begin(), {{"XDG_DATA_HOME", pathToUtf8(run.home)},
                                             {"DISPLAY", ""},
                                             {"WAYLAND_DISPLAY", ""},
                                             {"SDL_VIDEO_DRIVER", "dummy"}});
    return runProgram(args, options);
}

size_t timesIn(std::string_view text, std::string_view part) {
    size_t times = 0;
    // Resuming one character on counts overlapping matches: "aa" is in "aaa" twice.
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++times;
    return times;
}

}  // namespace qzt::test
