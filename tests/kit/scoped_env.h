// Sets or removes environment variables for one test and puts them back after.
// SDL reads its own copy of the environment, taken when it is first asked, so
// that copy is changed alike.
#pragma once

#include <SDL3/SDL_stdinc.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qzt::test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first, it->second);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // An empty optional removes the variable.
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        apply(name, value);
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        SDL_Environment* sdl = SDL_GetEnvironment();
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
            if (sdl) SDL_SetEnvironmentVariable(sdl, name.c_str(), value->c_str(), true);
        } else {
            unsetenv(name.c_str());
            if (sdl) SDL_UnsetEnvironmentVariable(sdl, name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace qzt::test
